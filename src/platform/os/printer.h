// The printer the platform currently prints on.
//
// The print layer knows the desktop's printers and installs a provider; until
// then the printer named by $PRINTER (or $LPDEST) serves, as for lp(1).
#pragma once

#include <functional>
#include <string>

namespace tav::os {

// The current printer's device name; "" when none is known.
std::string currentPrinterName();

// Installs `provider` for the whole program; an empty one restores the
// environment's.
void setCurrentPrinterProvider(std::function<std::string()> provider);

}  // namespace tav::os
