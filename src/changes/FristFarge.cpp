/*
 * Colours a deadline by how near it is to today.
 */
#include "changes/windows.h"
#include "platform/ui/state.h"

namespace tav::changes {

int32_t FristFarge(int32_t frist, int32_t today) {
  namespace ui = tav::ui;
  if (frist == 0) return ui::kDefaultColor;
  if (frist <= today) return ui::bgr(0xFF);
  // With today at 100, deadlines 101 to 114 turn yellow.
  if (frist < today + 15) return ui::bgr(0xFFFF);
  return ui::kDefaultColor;
}

}  // namespace tav::changes
