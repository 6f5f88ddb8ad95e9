// The real program's frame on the Qt screen (offscreen), with the supplier
// list and its form open, grabbed to PNG files under the build directory.
// The pictures are kept for people to look at; nothing compares them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <functional>

#include "demo/demo.h"
#include "dictionary/messages.h"
#include "framework/ui_messages.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "registers/registers.h"
#include "shell/frame.h"

namespace ui = tav::ui;
namespace fs = std::filesystem;

namespace {

QApplication& app() {
  static int argc = 1;
  static char arg0[] = "registers_qt_test";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// The open window with this caption; 0 when there is none.
ui::WindowHandle windowNamed(ui::qt::QtBackend& b, const QString& caption) {
  for (ui::WindowHandle h : b.windows())
    if (QWidget* w = b.widget(h); w && w->windowTitle() == caption) return h;
  return 0;
}

// What a click on a button or menu item posts.
void press(ui::WindowHandle h, const std::string& id) {
  ui::Input in;
  in.ev.kind = ui::Ev::Accepted;
  in.ev.control = id;
  ui::deliver(h, std::move(in));
}

void save(QWidget* w, const fs::path& file) {
  ASSERT_NE(w, nullptr);
  const QPixmap shot = w->grab();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(file.string()))) << file;
}

TEST(RegistersOnScreen, TheFrameTheSupplierListAndItsFormGrabbedToPng) {
  app();
  const fs::path out = fs::path(TAVRIK_ARTIFACTS) / "registers";
  const fs::path dir = out / "program";
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out / "tmp");
  tav::demo::Options o;
  o.dir = dir.string();
  o.projects = 2;
  tav::demo::Summary summary;
  std::string error;
  ASSERT_TRUE(tav::demo::Generate(o, summary, error)) << error;
  std::ofstream(out / "tmp" / "Tavrik.ini") << "[Datasett]\nDatasett_navn=Demo\n";

  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  tav::framework::UiMessages messages;
  tav::dict::SetMessageService(&messages);
  tav::thread::onThreadEnd(tav::store::closeThreadConnection);
  tav::shell::RegisterShellProcedures();
  tav::registers::RegisterRegisterProcedures();
  tav::shell::StartupOptions options;
  options.args = {"VEVOZU"};
  options.programPath = dir.string();
  options.tempPath = (out / "tmp").string() + "/";
  tav::shell::SetStartupOptions(options);
  tav::START(tav::shell::Main);

  ASSERT_TRUE(spinUntil([&] { return backend.frame() && backend.frame()->isVisible(); }));
  QMainWindow* frame = backend.frame();
  frame->resize(1200, 800);
  ui::WindowHandle frameWin = 0;
  for (ui::WindowHandle h : backend.windows())
    if (backend.widget(h) == frame) frameWin = h;
  ASSERT_NE(frameWin, 0u);

  press(frameWin, "FILELEVERANDØRER");
  ui::WindowHandle list = 0;
  ASSERT_TRUE(spinUntil([&] { return (list = windowNamed(backend, "Tabell Leverandører")) != 0; }));
  auto* table = backend.widget(list)->findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 0; }));
  QCoreApplication::processEvents();
  save(backend.widget(list), out / "list.png");

  press(list, "CHANGE_3");
  ui::WindowHandle form = 0;
  ASSERT_TRUE(spinUntil([&] { return (form = windowNamed(backend, "Skjema leverandør")) != 0; }));
  QCoreApplication::processEvents();
  save(backend.widget(form), out / "form.png");
  save(frame, out / "frame.png");

  // The postcode picker, a new row open in its editor.
  press(form, "POSTNR_BUTTON");
  ui::WindowHandle codes = 0;
  ASSERT_TRUE(spinUntil([&] { return (codes = windowNamed(backend, "Postadresser")) != 0; }));
  press(codes, "INSERT_3");
  auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(codes, "BROWSE_1"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(spinUntil([&] { return box->view()->editor() != nullptr; }));
  QCoreApplication::processEvents();
  save(backend.widget(codes), out / "postadr.png");
  ui::Input esc;
  esc.ev.kind = ui::Ev::EditKey;
  esc.ev.control = "BROWSE_1";
  esc.ev.key = ui::Key::Esc;
  esc.value = "";
  ui::deliver(codes, std::move(esc));
  press(codes, "CLOSE");
  ASSERT_TRUE(spinUntil([&] { return windowNamed(backend, "Postadresser") == 0; }));

  press(form, "CANCEL");
  ASSERT_TRUE(spinUntil([&] { return windowNamed(backend, "Skjema leverandør") == 0; }));
  press(list, "CLOSE");
  ASSERT_TRUE(spinUntil([&] { return windowNamed(backend, "Tabell Leverandører") == 0; }));
  press(frameWin, "EXIT");
  ASSERT_TRUE(spinUntil([&] { return tav::thread::running().empty(); }));
  tav::dict::SetMessageService(nullptr);
  ui::setBackend(nullptr);
}

}  // namespace
