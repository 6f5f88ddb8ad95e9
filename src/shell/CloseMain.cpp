#include "dictionary/globals.h"
#include "shell/settings.h"
#include "shell/startup.h"

namespace tav::shell {

void CloseMain(MainState& state) {
  if (state.filesOpened) {
    SaveInnstillinger();
    state.frameFiles.reset();  // each through its use counter
    state.filesOpened = false;
  }
  // The frame never completes a request.
  tav::dict::Thr_Response = 2;
  state.bindings.release();
}

}  // namespace tav::shell
