/*
 * Colours a deadline red once past, yellow for the last varslingsfrist days, and not at all when
 * bestilt is set.
 */
#include "changes/windows.h"
#include "platform/ui/state.h"

namespace tav::changes {

int32_t EndringFarge(int32_t frist, int32_t bestilt, int32_t today, int varslingsfrist) {
  namespace ui = tav::ui;
  if (bestilt != 0 || frist == 0) return ui::kDefaultColor;
  if (today > frist) return ui::bgr(0xFF);
  if (today > frist - varslingsfrist) return ui::bgr(0xFFFF);
  return ui::kDefaultColor;
}

}  // namespace tav::changes
