// The program's own icon, drawn in the source tree (tavrik.svg) and compiled
// into the program.
#pragma once

#include <QIcon>

namespace tav::ui::qt {
class QtBackend;
}

namespace tav::app {

QIcon ProgramIcon();
// Makes it the picture of "Tavrik.ico" and of every window that names no
// picture of its own.
void InstallProgramIcon(tav::ui::qt::QtBackend& backend);

}  // namespace tav::app
