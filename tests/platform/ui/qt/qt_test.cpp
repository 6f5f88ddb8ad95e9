// The Qt screen, offscreen: a frame with one MDI child holding a form and a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <mutex>

#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace ui = tav::ui;
using ui::Ev;

namespace {

QApplication& app() {
  static int argc = 1;
  static char arg0[] = "ui_qt_test";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Runs the GUI thread's events until `done` or five seconds have passed.
bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

ui::Row row(std::initializer_list<const char*> texts) {
  ui::Row r;
  for (auto t : texts) r.push_back(ui::Cell{t});
  return r;
}

}  // namespace

TEST(QtBackend, FrameWithAnMdiChildFormAndList) {
  app();
  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  std::atomic<ui::WindowHandle> frameWin{0}, formWin{0};

  auto frameThread = tav::START([&] {
    ui::Window w("Lumo Fenvald");
    w.frame().help("Hovedmeny").status({100, 100, 60, 60});
    w.statusText(4, "12:00:00");
    auto& file = w.menu("FILEMENU", "&File");
    file.item("PRINTSETUP", "P&rint Setup...").msg("Setup Printer");
    file.separator();
    file.item("EXIT", "E&xit").shortcut("Ctrl+X").msg("Exit this application");
    w.toolbar("TOOLBAR1").button("PROSJEKT", "&Prosjekt").tip("Prosjekt");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) frameWin = w.handle();
      if (ev->accepted("EXIT")) w.close();
    }
  });
  ASSERT_TRUE(spinUntil([&] { return backend.frame() != nullptr; }));

  std::mutex m;
  std::string typed;
  auto formThread = tav::START([&] {
    tav::Str<20> name, postnr, sted;
    tav::Byte invoice;
    name.clear();
    postnr.clear();
    sted = "OSLO";
    invoice = 0;
    ui::Window w("Skjema leverandør");
    w.prompt("LEV_NAVN_PROMPT", "Navn:");
    w.entry("LEV_NAVN", ui::bind(name), "@s20");
    w.prompt("LEV_POSTNR_PROMPT", "Postnr:");
    auto& post = w.row("POSTROW");
    post.entry("LEV_POSTNR", ui::bind(postnr), "@s4");
    post.button("LOOKUP", "...").tip("Tabell postadresser");
    post.string("LOC_POSTSTED", ui::bind(sted));
    w.check("LEV_FAKTURAADRESSE", "Fakturaadresse", ui::bind(invoice));
    ui::ListFormat f;
    f.add({"Postnr", 4}).add({"Sted", 20}).below({"Kommune", 20});
    w.list("LIST", f, 5)
        .rows({row({"0150", "Oslo", "Oslo"}), row({"5003", "Bergen", "Bergen"}), row({"7010", "Trondheim", "Trondheim"})})
        .select(1);
    w.button("OK", "OK").defaultButton();
    w.button("CANCEL", "Avbryt");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) formWin = w.handle();
      if (ev->accepted("LEV_NAVN")) {
        std::lock_guard<std::mutex> g(m);
        typed = name.clip();
      }
      if (ev->accepted("OK") && ui::message("Lagre?", "Skjema", ui::Icon::Question, "Ja|Nei") == 1) w.close();
      if (ev->accepted("CANCEL")) w.close();
    }
  });
  auto listRows = [&] {
    auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(formWin, "LIST"));
    return box ? box->view()->model()->rowCount() : -1;
  };
  ASSERT_TRUE(spinUntil([&] { return formWin != 0 && listRows() == 3; }));

  // The frame: menu, toolbar, status zones, one MDI child.
  QMainWindow* frame = backend.frame();
  EXPECT_EQ(frame->windowTitle(), "Lumo Fenvald");
  ASSERT_FALSE(frame->menuBar()->actions().isEmpty());
  EXPECT_EQ(frame->menuBar()->actions().front()->text(), "&File");
  EXPECT_NE(qobject_cast<QToolButton*>(backend.control(frameWin, "PROSJEKT")), nullptr);
  EXPECT_EQ(frame->statusBar()->findChildren<QLabel*>().size(), 4);
  ASSERT_EQ(backend.mdiArea()->subWindowList().size(), 1);
  QMdiSubWindow* sub = backend.mdiArea()->subWindowList().front();
  EXPECT_EQ(sub->windowTitle(), "Skjema leverandør");

  // The form: prompts beside their fields, the row with its lookup, the list.
  auto* form = sub->widget()->findChild<QFormLayout*>();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->rowCount(), 2);
  EXPECT_EQ(qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget())->text(), "Navn:");
  EXPECT_EQ(form->itemAt(0, QFormLayout::FieldRole)->widget(), backend.control(formWin, "LEV_NAVN"));
  EXPECT_EQ(qobject_cast<QLabel*>(backend.control(formWin, "LOC_POSTSTED"))->text(), "OSLO");
  auto* view = qobject_cast<ui::qt::ListBox*>(backend.control(formWin, "LIST"))->view();
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Sted\nKommune");
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Bergen\nBergen");
  EXPECT_EQ(view->currentIndex().row(), 0);

  // Typing reaches the procedure's variable; OK asks, and "Ja" closes the child.
  auto* name = qobject_cast<QLineEdit*>(backend.control(formWin, "LEV_NAVN"));
  ASSERT_NE(name, nullptr);
  name->setText("Bygg AS");
  name->setModified(true);
  emit name->editingFinished();
  ASSERT_TRUE(spinUntil([&] {
    std::lock_guard<std::mutex> g(m);
    return typed == "Bygg AS";
  }));
  qobject_cast<QPushButton*>(backend.control(formWin, "OK"))->click();
  QMessageBox* box = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    return box != nullptr;
  }));
  EXPECT_EQ(box->text(), "Lagre?");
  EXPECT_FALSE(name->isEnabled()) << "the asking thread's window waits for the answer";
  ASSERT_EQ(box->buttons().size(), 2);
  for (QAbstractButton* b : box->buttons())
    if (b->text() == "Ja") b->click();
  ASSERT_TRUE(spinUntil([&] { return backend.widget(formWin) == nullptr; }));
  EXPECT_TRUE(backend.mdiArea()->subWindowList().isEmpty());

  // Closing the frame asks its procedure, which closes.
  frame->close();
  ASSERT_TRUE(spinUntil([&] { return tav::thread::ended(frameThread) && backend.frame() == nullptr; }));
  EXPECT_TRUE(tav::thread::join(frameThread, std::chrono::seconds(5)));
  EXPECT_TRUE(tav::thread::join(formThread, std::chrono::seconds(5)));
  ui::setBackend(nullptr);
}
