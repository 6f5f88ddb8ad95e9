// What a user sees of the real program on the Qt screen: the frame's status
// bar, its menus from the keyboard, Esc in forms and lists, the supplier
// list's rows, the pictures. The frame with the supplier form and the about
// window are grabbed to PNG files under the build directory for people to
// look at; nothing compares them.
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include "platform/ui/qt/list.h"
#include "program.h"
#include "shell/frame_commands.h"

namespace tav::testing {
namespace {

TEST_F(ProgramOnScreen, TheFrameWithTheSupplierFormAndTheAboutWindowGrabbedToPng) {
  // The date stands in zone 3 from the start, not only once the frame has had the focus.
  EXPECT_EQ(zone(3).size(), 8) << zone(3).toStdString();

  press(frameWin, "FILELEVERANDØRER");
  const ui::WindowHandle list = waitWindow("Tabell Leverandører");
  ASSERT_NE(list, 0u);
  auto* table = backend.widget(list)->findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 0; }));
  QCoreApplication::processEvents();
  save(backend.widget(list), out / "list.png");

  press(list, "CHANGE_3");
  const ui::WindowHandle form = waitWindow("Skjema leverandør");
  ASSERT_NE(form, 0u);
  // The form's action message also stands in the frame's zone 2, and the
  // clock's ticks (zone 4) leave it there.
  ASSERT_TRUE(spinUntil([&] { return zone(2) == "Posten vil bli endret"; })) << zone(2).toStdString();
  const QString before = zone(4);
  ASSERT_TRUE(spinUntil([&] { return zone(4) != before; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(zone(2), "Posten vil bli endret");
  save(backend.widget(form), out / "form.png");
  save(frame, out / "frame.png");

  // The postcode picker, a new row open in its editor.
  press(form, "POSTNR_BUTTON");
  const ui::WindowHandle codes = waitWindow("Postadresser");
  ASSERT_NE(codes, 0u);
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
  ASSERT_TRUE(waitClosed("Postadresser"));
  press(form, "CANCEL");
  ASSERT_TRUE(waitClosed("Skjema leverandør"));
  press(list, "CLOSE");
  ASSERT_TRUE(waitClosed("Tabell Leverandører"));

  press(frameWin, "HELPOMLUMOFENVALD");
  const ui::WindowHandle about = waitWindow("Om Lumo Fenvald");
  ASSERT_NE(about, 0u);
  QCoreApplication::processEvents();
  save(backend.widget(about), out / "about.png");
  // The product name in large type, the program's icon as its picture.
  auto* product = qobject_cast<QLabel*>(backend.control(about, "PRODUCT"));
  auto* version = qobject_cast<QLabel*>(backend.control(about, "VERSION"));
  ASSERT_TRUE(product && version);
  EXPECT_GE(product->fontInfo().pixelSize(), 2 * version->fontInfo().pixelSize());
  auto* icon = qobject_cast<QLabel*>(backend.control(about, "ICON"));
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
  press(about, "CLOSEBUTTON");
  ASSERT_TRUE(waitClosed("Om Lumo Fenvald"));
}

// Alt and a menu's letter open the menu, although toolbar buttons carry the
// same letters; the buttons keep their texts and tips for the mouse.
TEST_F(ProgramOnScreen, AltAndALetterOpenTheFramesMenus) {
  QApplication::setActiveWindow(frame);
  const struct {
    Qt::Key key;
    const char* menu;
  } menus[] = {{Qt::Key_F, "&File"}, {Qt::Key_E, "&Edit"}, {Qt::Key_P, "&Prosjekt"}, {Qt::Key_H, "&Hjelp"}};
  for (const auto& m : menus) {
    // Keys sent to a widget pass by the window's hold of what is typed
    // ahead (the window system's would wait for the frame's answer, and
    // their shortcuts with them): they go once the frame has answered.
    ASSERT_TRUE(spinUntil([&] { return backend.answered(frameWin); }));
    QTest::keyClick(frame, m.key, Qt::AltModifier);
    QMenu* open = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
        << m.menu;
    EXPECT_EQ(open->menuAction()->text(), m.menu);
    if (std::string(m.menu) == "&File") {
      // A highlighted item shows its status text in zone 1.
      for (QAction* a : open->actions())
        if (a->text() == "E&xit") open->setActiveAction(a);
      EXPECT_EQ(zone(1), "Exit this application");
      for (QAction* a : open->actions())
        if (a->text() == "P&rint Setup...") open->setActiveAction(a);
      EXPECT_EQ(zone(1), "Setup Printer");
    }
    open->close();
    ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() == nullptr; }));
  }

  const struct {
    const char* id;
    const char* text;
    const char* tip;
  } buttons[] = {{"FORVENTET", "Forventet", "Forventede endringer"},
                 {"ENDRING", "Endring", "Endringer"},
                 {"PROSJEKT", "Prosjekt", "Prosjekt"},
                 {"BUDSJETT", "&Budsjett", "Budsjett"}};
  for (const auto& b : buttons) {
    auto* tb = qobject_cast<QToolButton*>(backend.control(frameWin, b.id));
    ASSERT_NE(tb, nullptr) << b.id;
    EXPECT_EQ(tb->text(), b.text);
    EXPECT_EQ(tb->toolTip(), b.tip);
    EXPECT_TRUE(tb->isEnabled());
  }
}

// Esc is the form's Cancel button: the closing question its rule asks
// (33 for customers, 23 for case officers), then the list's Close.
TEST_F(ProgramOnScreen, EscClosesAFormWithItsClosingQuestionAndThenTheList) {
  QApplication::setActiveWindow(frame);
  const struct {
    const char* command;
    const char* list;
    const char* form;
    const char* field;
    const char* question;
    QMessageBox::StandardButton answer;
  } cases[] = {
      {"FILEKUNDER", "Tabell kunder", "Skjema kunder", "KUN_NAVN", "Do you want to save the changes to this record?",
       QMessageBox::No},
      {"FILESAKSBEHANDLERE", "Tabell saksbehandlere", "Saksbehandler", "SBH_NAVN", "Are you sure you want to cancel?",
       QMessageBox::Yes},
  };
  for (const auto& c : cases) {
    press(frameWin, c.command);
    const ui::WindowHandle list = waitWindow(c.list);
    ASSERT_NE(list, 0u) << c.list;
    auto* table = backend.widget(list)->findChild<QTableView*>();
    ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 0; })) << c.list;
    press(list, "CHANGE_3");
    const ui::WindowHandle form = waitWindow(c.form);
    ASSERT_NE(form, 0u) << c.form;
    auto* edit = qobject_cast<QLineEdit*>(backend.control(form, c.field));
    ASSERT_NE(edit, nullptr) << c.field;
    ASSERT_TRUE(spinUntil([&] { return edit->isEnabled(); }));
    edit->setFocus();
    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_Escape);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr; })) << c.form;
    EXPECT_EQ(box->text(), c.question);
    box->button(c.answer)->click();
    ASSERT_TRUE(waitClosed(c.form)) << c.form;

    table->setFocus();
    QTest::keyClick(table, Qt::Key_Escape);
    ASSERT_TRUE(waitClosed(c.list)) << c.list;
  }
}

// There is no help file: the toolbar's "Hjelp", the help menu's items and a
// window's help button each say so in one box. A form's action text stands
// in zone 2 while the form is open and goes with it. Buttons by the mouse.
TEST_F(ProgramOnScreen, HelpSaysThereIsNoHelpFileAndZone2GoesWithTheForm) {
  QApplication::setActiveWindow(frame);
  auto expectNoHelp = [&](const std::string& from) {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr; })) << from;
    EXPECT_EQ(box->text(), "Programmet har ingen hjelpefil.") << from;
    EXPECT_EQ(box->windowTitle(), "Hjelp") << from;
    ASSERT_EQ(box->buttons().size(), 1) << from;
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([] { return openMessage() == nullptr; })) << from;
  };
  auto* toolbarHelp = qobject_cast<QToolButton*>(backend.control(frameWin, "HJELPBUTTON"));
  ASSERT_NE(toolbarHelp, nullptr);
  QTest::mouseClick(toolbarHelp, Qt::LeftButton);
  expectNoHelp("HJELPBUTTON");
  for (QAction* menu : frame->menuBar()->actions())
    if (menu->text() == "&Hjelp")
      for (QAction* item : menu->menu()->actions())
        if (item->text() == "&Innhold" || item->text() == "&Søk etter hjelp for ..." ||
            item->text() == "&Hvordan bruke windows-hjelp") {
          item->trigger();
          expectNoHelp(item->text().toStdString());
        }

  // A form's help button (the customer form's "&Help").
  press(frameWin, "FILEKUNDER");
  const ui::WindowHandle customers = waitWindow("Tabell kunder");
  ASSERT_NE(customers, 0u);
  auto* rows = backend.widget(customers)->findChild<QTableView*>();
  ASSERT_TRUE(spinUntil([&] { return rows->model()->rowCount() > 0; }));
  press(customers, "CHANGE_3");
  const ui::WindowHandle customer = waitWindow("Skjema kunder");
  ASSERT_NE(customer, 0u);
  auto* formHelp = qobject_cast<QAbstractButton*>(backend.control(customer, "HELP"));
  ASSERT_NE(formHelp, nullptr);
  ASSERT_TRUE(spinUntil([&] { return formHelp->isEnabled(); }));
  QTest::mouseClick(formHelp, Qt::LeftButton);
  expectNoHelp("the form's help button");
  press(customer, "CANCEL");
  ASSERT_TRUE(waitClosed("Skjema kunder"));
  press(customers, "CLOSE");
  ASSERT_TRUE(waitClosed("Tabell kunder"));

  press(frameWin, "FILELEVERANDØRER");
  const ui::WindowHandle list = waitWindow("Tabell Leverandører");
  ASSERT_NE(list, 0u);
  auto* table = backend.widget(list)->findChild<QTableView*>();
  ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 0; }));
  auto* change = qobject_cast<QAbstractButton*>(backend.control(list, "CHANGE_3"));
  ASSERT_NE(change, nullptr);
  QTest::mouseClick(change, Qt::LeftButton);
  const ui::WindowHandle form = waitWindow("Skjema leverandør");
  ASSERT_NE(form, 0u);
  ASSERT_TRUE(spinUntil([&] { return zone(2) == "Posten vil bli endret"; })) << zone(2).toStdString();
  auto* cancel = qobject_cast<QAbstractButton*>(backend.control(form, "CANCEL"));
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(spinUntil([&] { return cancel->isEnabled(); }));
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_TRUE(waitClosed("Skjema leverandør"));
  EXPECT_TRUE(spinUntil([&] { return zone(2).isEmpty(); })) << zone(2).toStdString();
  press(list, "CLOSE");
  ASSERT_TRUE(waitClosed("Tabell Leverandører"));
}

// Each row of the supplier list is three lines high, and a line is cut
// short only where it is wider than its column.
TEST_F(ProgramOnScreen, SupplierRowsHoldTheirThreeLines) {
  press(frameWin, "FILELEVERANDØRER");
  const ui::WindowHandle list = waitWindow("Tabell Leverandører");
  ASSERT_NE(list, 0u);
  auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(list, "BROWSE_1"));
  ASSERT_NE(box, nullptr);
  ui::qt::ListView* view = box->view();
  auto* model = static_cast<ui::qt::ListModel*>(view->model());
  ASSERT_TRUE(spinUntil([&] { return model->rowCount() > 0; }));
  for (const QFont& f : model->fonts(view->font()))
    EXPECT_GE(view->rowHeight(0), 3 * QFontMetrics(f).lineSpacing()) << f.family().toStdString();
  const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  for (int r = 0; r < model->rowCount(); ++r) {
    const auto lines = model->lines(model->index(r, 1), view->font());
    ASSERT_EQ(lines.size(), 3u);  // name, address, postcode with the postal place
    for (const auto& l : lines)
      EXPECT_LE(QFontMetrics(l.font).horizontalAdvance(l.text), view->columnWidth(1) - margin) << l.text.toStdString();
  }
  press(list, "CLOSE");
  ASSERT_TRUE(waitClosed("Tabell Leverandører"));
}

TEST_F(ProgramOnScreen, EveryPictureOfTheMenuAndToolbarIsThere) {
  EXPECT_FALSE(backend.icon("Tavrik.ico").isNull());
  EXPECT_FALSE(frame->windowIcon().isNull());
  for (const tav::shell::FrameCommand& c : tav::shell::FrameCommands())
    if (c.id && *c.icon) {
      EXPECT_FALSE(backend.icon(c.icon).isNull()) << c.icon;
      auto* tb = qobject_cast<QToolButton*>(backend.control(frameWin, c.id));
      ASSERT_NE(tb, nullptr) << c.id;
      EXPECT_FALSE(tb->icon().isNull()) << c.id;
    }
}

}  // namespace
}  // namespace tav::testing
