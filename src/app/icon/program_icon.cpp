#include "app/icon/program_icon.h"

#include <QApplication>

#include "platform/ui/qt/backend.h"

// The resource lives in a static library: naming it here keeps the linker
// from dropping it.
static void initResource() { Q_INIT_RESOURCE(tavrik); }

namespace tav::app {

QIcon ProgramIcon() {
  initResource();
  return QIcon(QStringLiteral(":/tavrik/tavrik.svg"));
}

void InstallProgramIcon(tav::ui::qt::QtBackend& backend) {
  const QIcon icon = ProgramIcon();
  backend.addIcon("Tavrik.ico", icon);
  // A file the site put in the program directory still wins.
  QApplication::setWindowIcon(backend.icon("Tavrik.ico"));
}

}  // namespace tav::app
