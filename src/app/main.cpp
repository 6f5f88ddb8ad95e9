// tavrik: the program.
//
//   tavrik [IDENT] [OPPDRAG=<project>] [/V]
//
// Run it in the program directory (the one holding "Datasett.tps" and
// "Versjon.ini"); that directory is where it finds its data sets.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrinterInfo>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "app/procedures.h"
#include "app/icon/program_icon.h"
#include "budget/windows.h"
#include "changes/windows.h"
#include "contracts/integrity_window.h"
#include "dictionary/messages.h"
#include "framework/procedures.h"
#include "framework/ui_messages.h"
#include "platform/os/printer.h"
#include "platform/print/qt/preview.h"
#include "platform/print/qt/render.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/services.h"
#include "projects/projects.h"
#include "reports/run_rapport.h"
#include "registers/registers.h"
#include "reports/exports.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"

namespace {

// TAVRIK_SCREENSHOT=<file.png> (and TAVRIK_SCREENSHOT_MS, default 3000):
// after that long, writes the screen (or, without one, the frame) to the
// file, names the frame's title on stderr (no window manager draws it there)
// and ends the program. For looking at the program where nobody sits.
void armScreenshot(QApplication& app, tav::ui::qt::QtBackend& backend) {
  const QString file = qEnvironmentVariable("TAVRIK_SCREENSHOT");
  if (file.isEmpty()) return;
  bool ok = false;
  int ms = qEnvironmentVariableIntValue("TAVRIK_SCREENSHOT_MS", &ok);
  if (!ok || ms <= 0) ms = 3000;
  QTimer::singleShot(ms, &app, [&app, &backend, file] {
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen()) shot = screen->grabWindow(0);
    if (shot.isNull() && backend.frame()) shot = backend.frame()->grab();
    if (shot.isNull() || !shot.save(file)) std::fprintf(stderr, "tavrik: no screenshot written to %s\n", qPrintable(file));
    if (backend.frame()) std::fprintf(stderr, "tavrik: frame title: %s\n", qPrintable(backend.frame()->windowTitle()));
    app.exit(0);
  });
}

// TAVRIK_START=<procedure>: once the frame is open, starts that procedure
// as the frame's menu or toolbar would (one no command names on a thread of
// its own). With TAVRIK_SCREENSHOT, for a picture of one window.
void armStart(tav::ui::qt::QtBackend& backend) {
  const std::string name = qEnvironmentVariable("TAVRIK_START").toStdString();
  if (name.empty()) return;
  auto started = std::make_shared<bool>(false);
  // The start-up questions (due alerts, due change orders) come before the
  // frame opens; they are answered No, so the window asked for is the one
  // on screen.
  auto* quiet = new QTimer(&backend);
  QObject::connect(quiet, &QTimer::timeout, quiet, [started, quiet] {
    if (*started) {
      quiet->stop();
      return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->reject();
  });
  quiet->start(50);
  QObject::connect(&backend, &tav::ui::qt::QtBackend::opened, &backend, [&backend, name, started](quint64 h) {
    if (*started || !backend.frame() || backend.widget(h) != backend.frame()) return;
    *started = true;
    for (const tav::shell::FrameCommand& c : tav::shell::FrameCommands()) {
      if (!c.id || name != c.procedure) continue;
      tav::ui::Input in;
      in.ev.kind = tav::ui::Ev::Accepted;
      in.ev.control = c.id;
      tav::ui::deliver(h, std::move(in));
      return;
    }
    tav::framework::StartProcedure(name, 25000);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  // The program ends with its frame procedure, not with its last window: a
  // question answered at start-up, before the frame opens, closes the only
  // window there is.
  app.setQuitOnLastWindowClosed(false);

  tav::ui::qt::QtBackend backend;
  backend.setIconPath({QDir::currentPath()});
  tav::ui::setBackend(&backend);
  tav::app::InstallProgramIcon(backend);

  // Printed reports: the preview over the frame, and text measured in the
  // fonts the pages are rendered with.
  tav::print::qt::QtPreview preview(&backend);
  tav::print::qt::QtMeasure measure;
  tav::print::setPreviewService(&preview);
  tav::print::setMeasureService(&measure);
  // The platform's current printer is the desktop's default one, asked once
  // here on the GUI thread ("Print Setup" replaces it for the run).
  tav::os::setCurrentPrinterProvider(
      [name = QPrinterInfo::defaultPrinterName().toStdString()] { return name; });

  tav::framework::UiMessages messages;
  tav::dict::SetMessageService(&messages);
  tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
  tav::app::RegisterAllProcedures();

  tav::shell::StartupOptions options;
  for (int i = 1; i < argc; ++i) options.args.emplace_back(argv[i]);
  tav::shell::SetStartupOptions(options);

  armStart(backend);
  const tav::ThreadId frameThread = tav::START([&app] {
    // However the frame ends (closed, start-up ended, halted), the program ends with it.
    struct Quit {
      QApplication* app;
      ~Quit() { QMetaObject::invokeMethod(app, [a = app] { a->quit(); }, Qt::QueuedConnection); }
    } quit{&app};
    tav::shell::Main();
  });
  armScreenshot(app, backend);

  int rc = app.exec();

  // An exit ends the frame only once every other procedure has closed its
  // windows and files, so normally nothing is left here. What can be: the
  // procedures of a halt ("Disk Error"), one the user chose to end the
  // program over (it neither ended nor asked anything), a screenshot run.
  // They are asked once more; a thread that does not end cannot be waited
  // for, and the process leaves without running the destructors it may
  // still be using, its work removed for it. The screen serves them
  // meanwhile: a window asked to close goes through it.
  auto closing = std::async(std::launch::async, [] { return tav::shell::EndProcedures(); });
  while (closing.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const bool left = closing.get();
  // A start that failed (a data set that cannot be used, a login cancelled)
  // or a run that ended on an error ends with a failure status, so a script
  // or a desktop launcher can tell.
  if (rc == 0 && (tav::ui::halted() || !tav::thread::failure(frameThread).empty())) rc = 1;
  tav::dict::SetMessageService(nullptr);
  if (left) {
    std::fflush(nullptr);
    std::_Exit(rc);
  }
  tav::print::setPreviewService(nullptr);
  tav::print::setMeasureService(nullptr);
  tav::ui::setBackend(nullptr);
  return rc;
}
