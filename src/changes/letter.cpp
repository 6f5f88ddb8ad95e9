/*
 * Gives each thread its own letter choice, blank until one is set.
 */
#include "changes/letter.h"

namespace tav::changes {

thread_local char Thr_Endringsbrev = ' ';

}  // namespace tav::changes
