// The text colours the contract and invoice windows share: blue for an
// amount within its bounds, red for one past them.
#pragma once

#include <cstdint>

#include "platform/ui/state.h"

namespace tav::contracts {

inline constexpr int32_t kBlue = ui::bgr(0xFF0000);
inline constexpr int32_t kRed = ui::bgr(0x0000FF);
inline constexpr int32_t kBlack = ui::bgr(0x000000);

}  // namespace tav::contracts
