#include "framework/ui_messages.h"

#include "platform/ui/services.h"

namespace tav::framework {

// The dictionary numbers its buttons as the window layer does (Ok 1, Yes 2,
// No 4, Retry 16, Cancel 64), so sums and answers pass through unchanged.
static_assert(tav::dict::Button_Ok == ui::Button::Ok && tav::dict::Button_Yes == ui::Button::Yes &&
              tav::dict::Button_No == ui::Button::No && tav::dict::Button_Retry == ui::Button::Retry &&
              tav::dict::Button_Cancel == ui::Button::Cancel);

int UiMessages::message(const std::string& title, const std::string& text, tav::dict::Icon icon,
                        int buttons, int defaultButton) {
  const ui::Icon shown = icon == tav::dict::Icon::Information ? ui::Icon::Information
                         : icon == tav::dict::Icon::None      ? ui::Icon::None
                                                              : ui::Icon::Exclamation;
  return ui::message(text, title, shown, buttons, defaultButton);
}

void UiMessages::halt(const std::string& message) { ui::halt(message); }

}  // namespace tav::framework
