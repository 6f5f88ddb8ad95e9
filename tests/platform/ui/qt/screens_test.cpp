// The calendar, a tree, a list with a scrolled column group and a progress
// window on the Qt screen (offscreen),
// each used as a user would and grabbed to PNG under the build directory
// for people to look at; nothing compares the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/text/date.h"
#include "platform/ui/progress.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"

namespace ui = tav::ui;
namespace fs = std::filesystem;
using ui::Ev;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

// The directory is made on each call, so a fresh build directory works and one already there is no
// error. TAVRIK_ARTIFACTS has to come from the build as a string.
fs::path artifacts() {
  const fs::path dir = fs::path(TAVRIK_ARTIFACTS) / "ui";
  fs::create_directories(dir);
  return dir;
}

// Returns nothing because ASSERT_NE needs a void function. A null widget ends just this helper,
// with the test failed but still running. Pending events are handled before the grab, so the
// picture has the latest layout. The same name overwrites the picture from an earlier run.
void save(QWidget* w, const std::string& name) {
  ASSERT_NE(w, nullptr) << name;
  QCoreApplication::processEvents();
  const QPixmap shot = w->grab();
  EXPECT_FALSE(shot.isNull()) << name;
  const fs::path file = artifacts() / name;
  EXPECT_TRUE(shot.save(QString::fromStdString(file.string()))) << file;
}

// A window made but not yet shown is passed over. Null therefore means "not there yet", which lets
// callers poll with it until the title turns up.
QWidget* topLevel(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

// Puts a Qt backend in place for the length of one test. Each test declares it first, so it is
// destroyed after the test's other locals, and the procedure's thread is joined before that.
struct Installed {
  ui::qt::QtBackend backend;
  Installed() {
    app();
    ui::setBackend(&backend);
  }
  // The destructor's body runs before the member is destroyed, so the library lets go of the
  // backend while it still exists.
  ~Installed() { ui::setBackend(nullptr); }
};

// Makes a tree row of a single cell, in the default colour unless one is given. The level is
// passed on as it stands, negative ones included.
ui::TreeRow node(int level, std::string text, int32_t fg = ui::kDefaultColor) {
  ui::Cell c{std::move(text)};
  c.fg = fg;
  return {level, {c}};
}

}  // namespace

TEST(QtScreens, TheCalendarOpensOnTheDateAndAnswersTheDayPicked) {
  Installed s;
  // picked is a plain optional shared by two threads. It is written before done is set and read
  // after done is seen true, and that order is what keeps the read from racing the write.
  std::atomic<bool> done{false};
  std::optional<int32_t> picked;
  const auto t = tav::START([&] {
    // tav::Date takes month, day, year, while QDate below takes year, month, day: 17 May 2024 is
    // (5, 17, 2024) here and (2024, 5, 17) there. The call holds its thread until the dialog is
    // answered, hence the separate thread.
    picked = ui::calendar("Velg en dato", tav::Date(5, 17, 2024));
    done = true;
  });
  QWidget* dlg = nullptr;
  // The assignment inside the condition keeps the dialog found by the last poll for use below.
  ASSERT_TRUE(spinUntil([&] { return (dlg = topLevel("Velg en dato")) != nullptr; }));
  auto* cal = dlg->findChild<QCalendarWidget*>();
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->selectedDate(), QDate(2024, 5, 17));
  save(dlg, "calendar.png");
  // A date other than the opening one, so the answer checked below must come from the widget and
  // not from the date passed in.
  cal->setSelectedDate(QDate(2024, 6, 3));
  dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  ASSERT_TRUE(spinUntil([&] { return done.load(); }));
  EXPECT_EQ(picked, tav::Date(6, 3, 2024));
  EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
}

TEST(QtScreens, ATreeOpensAndClosesByKeyAndByItsBox) {
  Installed s;
  // Zero until the procedure has seen OpenWindow. The test's thread polls it to learn when the
  // window can be looked up.
  std::atomic<ui::WindowHandle> handle{0};
  std::atomic<int> expanded{0}, contracted{0};
  const auto t = tav::START([&] {
    ui::Window w("Varsler");
    w.icon("Fare.ico");
    ui::ListFormat f;
    f.add({"", 70});
    auto& tree = w.list("RELTREE", f, 12).tree();
    std::vector<ui::TreeRow> rows{node(0, " Saker med varsler")};
    // Red sits in the low byte and green in the next, so 0xFF is red, 0x8000 green, and 0xC6C6 has
    // equal parts of both, which gives yellow.
    const int32_t red = ui::bgr(0xFF), green = ui::bgr(0x8000), yellow = ui::bgr(0xC6C6);
    rows.push_back(node(1, "Sak: 12/2019 Kontr: 3 - Grunnforhold - Endr. nr. 7 - Fundament", green));
    rows.push_back(node(2, "Varsel nr. 1 Type: Frist Mottatt: 02.01.24  Frist: 15.01.24 - Grunn"));
    rows.push_back(node(2, "Varsel nr. 2 Type: Frist Mottatt: 03.01.24  Frist: 16.01.24 - Pæling", yellow));
    // Row 4 counted from zero, with a negative level: it starts closed, and its child is not among
    // these rows but handed over when Expanded arrives.
    rows.push_back(node(-1, "Sak: 13/2019 - Tilkomst", red));
    rows.push_back(node(1, "Sak: 14/2019 - Uten varsler", red));
    tree.treeRows(rows).select(2);
    w.row().button("CANCELBUTTON", "Lukk");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) handle = w.handle();
      if (ev->is(Ev::Expanded, "RELTREE")) {
        // Counted before the rows change, so once the test sees the new row count the counter is
        // already up to date. The same holds for contracted below.
        ++expanded;
        tree.openRow(ev->row, {node(2, "Varsel nr. 1 Type: Frist Mottatt: 05.02.24  Frist: 01.03.24 - Adkomst", red)});
      }
      if (ev->is(Ev::Contracted, "RELTREE")) {
        ++contracted;
        tree.closeRow(ev->row);
      }
      // Closing the window is what ends the accept loop, and with it the thread that the test
      // joins.
      if (ev->accepted("CANCELBUTTON")) w.close();
    }
  });
  // Looked up afresh on each call, and null until the control exists, so it can be polled while
  // the window is still being built.
  auto view = [&]() -> ui::qt::ListView* {
    auto* box = qobject_cast<ui::qt::ListBox*>(s.backend.control(handle, "RELTREE"));
    return box ? box->view() : nullptr;
  };
  // The order of the conditions matters: no lookup before there is a handle, and no model before
  // there is a view. Six rows are the heading, three cases and two notices.
  ASSERT_TRUE(spinUntil([&] { return handle != 0 && view() && view()->model()->rowCount() == 6; }));

  // Ctrl+Right on the closed case opens it; Ctrl+Left closes it again.
  view()->selectRow(4);
  // The key acts on the current row, so the move to row 4 has to have taken hold first.
  ASSERT_TRUE(spinUntil([&] { return view()->currentIndex().row() == 4; }));
  QTest::keyClick(view(), Qt::Key_Right, Qt::ControlModifier);
  // The procedure answers Expanded on its own thread, so the row count is waited for: 6 rows and
  // the one child make 7.
  ASSERT_TRUE(spinUntil([&] { return view()->model()->rowCount() == 7; }));
  save(s.backend.widget(handle), "tree.png");
  QTest::keyClick(view(), Qt::Key_Left, Qt::ControlModifier);
  ASSERT_TRUE(spinUntil([&] { return view()->model()->rowCount() == 6; }));

  // The box in front of the first case closes it.
  const QRect cell = view()->visualRect(view()->model()->index(1, 0));
  // visualRect gives viewport coordinates, so the click goes to the viewport and not to the view.
  // It lands 27 pixels in from the cell's left edge, at half its height.
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 18 + 9, cell.center().y()));
  // Closing the first case takes away its two notices: 6 - 2 = 4.
  ASSERT_TRUE(spinUntil([&] { return view()->model()->rowCount() == 4; }));
  EXPECT_EQ(expanded, 1);
  // One from Ctrl+Left and one from the click on the box.
  EXPECT_EQ(contracted, 2);

  // The button's event is delivered straight to the window instead of clicking it; the loop treats
  // it as an accepted CANCELBUTTON and closes.
  ui::Input in;
  in.ev.kind = Ev::Accepted;
  in.ev.control = "CANCELBUTTON";
  ui::deliver(handle, std::move(in));
  EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
}

TEST(QtScreens, AProgressWindowShowsItsBarAndStopsOnCancel) {
  Installed s;
  std::atomic<int> outcome{-1};
  const auto t = tav::START([&] {
    ui::ProgressWindow p("Generating Report");
    p.text("Lager rapport").percentText("0% Completed");
    int done = 0;
    // run calls this step again and again. Each call adds one percent up to 40, and returning true
    // keeps the run going, so nothing but Cancel ends it here.
    outcome = static_cast<int>(p.run([&] {
      if (done < 40) p.percent(++done);  // then waits at 40 % for Cancel
      return true;
    }));
  });
  QWidget* win = nullptr;
  QProgressBar* bar = nullptr;
  // Window and bar are found anew on each poll. Waiting for 40 means the bar has stopped moving,
  // so the picture does not depend on timing.
  ASSERT_TRUE(spinUntil([&] {
    win = topLevel("Generating Report");
    bar = win ? win->findChild<QProgressBar*>() : nullptr;
    return bar && bar->value() == 40;
  }));
  save(win, "progress.png");
  // The button is found by its text. If none reads "Cancel" nothing is clicked, and the run goes
  // on.
  for (QPushButton* b : win->findChildren<QPushButton*>())
    if (b->text() == "Cancel") b->click();
  EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  // Read after the join, when run has returned and its result is stored.
  EXPECT_EQ(outcome, static_cast<int>(ui::ProgressWindow::Outcome::Cancelled));
}

// Columns 2 to 6 shown within the width of the second under a bar of their
// own: scrolling it moves them, and only them, sideways.
TEST(QtScreens, AScrolledColumnGroupMovesOnlyItsColumnsUnderItsOwnBar) {
  Installed s;
  std::atomic<ui::WindowHandle> handle{0};
  const auto t = tav::START([&] {
    ui::Window w("Budsjett");
    ui::ListFormat f;
    // scroll(5, 30) covers the five columns added just before it, 1 to 5 in the view. Their 30 + 7
    // + 4 + 4 + 4 = 49 characters share a space of 30. "Budsjett" is view column 6, outside the
    // group.
    f.add({"Konto", 8}).add({"Konto tekst", 30}).add({"Ansvar", 7}).add({"Tjeneste", 4}).add({"Art", 4})
        .add({"Fri", 4}).scroll(5, 30).add({"Budsjett", 12}).add({"Inn", 2}).add({"Ut", 2}).group("MVA", 2);
    std::vector<ui::Row> rows;
    for (int i = 0; i < 4; ++i) {
      ui::Row r;
      for (std::string c : std::initializer_list<std::string>{"10" + std::to_string(i), "Konto tekst nummer " + std::to_string(i), "1100", "120",
                            "1001", "9", "12.000", "*", ""})
        r.push_back(ui::Cell{c});
      r[7].fg = ui::bgr(0x0000FF);
      rows.push_back(r);
    }
    w.list("LIST", f, 6).rows(rows).select(1);
    w.row().button("CLOSE", "Lukk");
    // Nothing in this loop closes the window; it ends when the test delivers CloseWindow.
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) handle = w.handle();
    }
  });
  ASSERT_TRUE(spinUntil([&] { return handle != 0 && s.backend.widget(handle) && s.backend.widget(handle)->isVisible(); }));
  auto* box = qobject_cast<ui::qt::ListBox*>(s.backend.control(handle, "LIST"));
  ASSERT_NE(box, nullptr);
  ui::qt::ListView* view = box->view();
  QScrollBar* bar = box->groupBar(0);
  ASSERT_NE(bar, nullptr);
  // There is one scrolled group; the "MVA" heading over the last two columns gets no bar.
  EXPECT_EQ(box->groupBar(1), nullptr);
  ASSERT_TRUE(spinUntil([&] { return bar->isVisible(); }));
  // Unscrolled: the text column fills the group, the others wait beyond it.
  const int shown = view->columnWidth(1);
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->width(), shown);
  // The bar and the viewport have different origins, so both points go through global coordinates
  // into the box's before they are compared. The bar must start where column 1 starts.
  EXPECT_EQ(box->mapFromGlobal(bar->mapToGlobal(QPoint(0, 0))).x(),
            box->mapFromGlobal(view->viewport()->mapToGlobal(QPoint(view->columnViewportPosition(1), 0))).x());
  for (int col = 2; col <= 5; ++col) EXPECT_TRUE(view->isColumnHidden(col)) << col;
  // Kept from before the scrolling, to show afterwards that the column after the group has neither
  // moved nor changed width.
  const int budsjettAt = view->columnViewportPosition(6), budsjettWidth = view->columnWidth(6);
  save(s.backend.widget(handle), "scrolled-group.png");
  // At the end: the text column is out of sight, the last ones show whole,
  // and the columns after the group stay where they were.
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->isColumnHidden(1));
  EXPECT_FALSE(view->isColumnHidden(5));
  int sum = 0;
  // What is visible of the group must still add up to the width it had at the start, whichever
  // columns fill it.
  for (int col = 1; col <= 5; ++col) sum += view->isColumnHidden(col) ? 0 : view->columnWidth(col);
  EXPECT_EQ(sum, shown);
  EXPECT_EQ(view->columnViewportPosition(6), budsjettAt);
  EXPECT_EQ(view->columnWidth(6), budsjettWidth);
  save(s.backend.widget(handle), "scrolled-group-end.png");
  // Partway: the text column shows its end only.
  bar->setValue(bar->maximum() / 2);
  QCoreApplication::processEvents();
  // cutOf tells how much of a column is scrolled away: some of the text column halfway along, none
  // of a column outside the group.
  EXPECT_GT(view->cutOf(1), 0);
  EXPECT_EQ(view->cutOf(6), 0);
  save(s.backend.widget(handle), "scrolled-group-middle.png");
  ui::Input in;
  in.ev.kind = Ev::CloseWindow;
  ui::deliver(handle, std::move(in));
  EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
}

// A group of stacked columns wider than their characters (padding, their
// headings) ends at the edge of the last column its characters hold, whole
// with its heading, not inside it; the columns after it come into sight by
// its bar.
TEST(QtScreens, AScrolledGroupEndsAtAColumnsEdge) {
  Installed s;
  std::atomic<ui::WindowHandle> handle{0};
  const auto t = tav::START([&] {
    ui::Window w("Tabell Faktura");
    ui::ListFormat f;
    // below and beside stack further fields in the same view column, so 14 fields make 8 columns.
    // The row's cells follow the order in which the fields are added. scroll(5, 60) covers view
    // columns 1 to 5.
    f.add({"Bilagnr.", 8}).below({"Periode", 5}).beside({"", 3})
        .add({"Fakt.nr", 10}).below({"Kontr.part nr.", 15})
        .add({"Fakturatekst", 30}).below({"Kontraktspart", 30})
        .add({"Fakt. dato", 10}).below({"Kontr. nr.", 10})
        .add({"Indeks Dato", 10}).below({"Tekst", 30})
        .add({"Indeks", 8})
        .scroll(5, 60)
        .add({"Beløp", 18}).add({"Sf", 2});
    ui::Row r;
    for (const char* c : {"1", "2024", "4", "78342", "10010", "Avdrag 1", "Pedersen Rør AS", "03.12.24", "7", "",
                          "Hovedkontrakt", "", "87.836,33", ""})
      r.push_back(ui::Cell{c});
    w.list("LIST", f, 6).rows({r}).select(1);
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) handle = w.handle();
    }
  });
  ASSERT_TRUE(spinUntil([&] { return handle != 0 && s.backend.widget(handle) && s.backend.widget(handle)->isVisible(); }));
  auto* box = qobject_cast<ui::qt::ListBox*>(s.backend.control(handle, "LIST"));
  ASSERT_NE(box, nullptr);
  ui::qt::ListView* view = box->view();
  QScrollBar* bar = box->groupBar(0);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(spinUntil([&] { return bar->isVisible(); }));
  save(s.backend.widget(handle), "scrolled-group-edge.png");
  // "Fakt.nr", "Fakturatekst" and "Fakt. dato" (15 + 30 + 10 characters of
  // the 60) whole; "Indeks Dato" (30 more) waits beyond the edge.
  int whole = 0;
  for (int col = 1; col <= 3; ++col) {
    EXPECT_FALSE(view->isColumnHidden(col)) << col;
    EXPECT_EQ(view->cutOf(col), 0) << col;
    // Not hidden and not cut is not enough: a column could still be narrowed at the group's right
    // edge, so its width is compared with its whole width too.
    EXPECT_EQ(view->columnWidth(col), view->wholeWidth(col)) << col;
    EXPECT_GE(view->columnWidth(col), view->horizontalHeader()->sectionSizeHint(col)) << col << ": its heading shows";
    whole += view->columnWidth(col);
  }
  EXPECT_TRUE(view->isColumnHidden(4));
  // The bar spans the three whole columns, 55 characters' worth, and not the 60 asked for: "Indeks
  // Dato" would bring it to 85.
  EXPECT_EQ(bar->width(), whole);
  EXPECT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->isColumnHidden(5)) << "the last column comes into sight";
  EXPECT_EQ(view->columnWidth(5), view->wholeWidth(5));
  ui::Input in;
  in.ev.kind = Ev::CloseWindow;
  ui::deliver(handle, std::move(in));
  EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
}

// An editor opened on a column of the group out of sight scrolls the group
// to it, and the bar follows.
TEST(QtScreens, AnEditorInAScrolledGroupBringsItsColumnIntoSight) {
  Installed s;
  std::atomic<ui::WindowHandle> handle{0};
  // Bound to the editor by the procedure, so it is declared outside the thread and outlives it
  // through the join at the end.
  std::string fri = "9";
  const auto t = tav::START([&] {
    ui::Window w("Budsjett");
    ui::ListFormat f;
    // The group is view columns 1 to 3, 30 + 7 + 4 = 41 characters in a space of 30, so "Fri"
    // starts out of sight.
    f.add({"Konto", 8}).add({"Konto tekst", 30}).add({"Ansvar", 7}).add({"Fri", 4}).scroll(3, 30)
        .add({"Budsjett", 12});
    auto& list = w.list("LIST", f, 4).rows({{ui::Cell{"100"}, ui::Cell{"Grunnarbeid"}, ui::Cell{"1100"},
                                              ui::Cell{"9"}, ui::Cell{"12.000"}}}).select(1);
    // Rows and columns count from one here and from zero in the view: column 4 is "Fri", view
    // column 3 in the checks below.
    list.edit(1, 4, ui::bind(fri));
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) handle = w.handle();
    }
  });
  ASSERT_TRUE(spinUntil([&] { return handle != 0 && s.backend.widget(handle) && s.backend.widget(handle)->isVisible(); }));
  auto* box = qobject_cast<ui::qt::ListBox*>(s.backend.control(handle, "LIST"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(spinUntil([&] { return box->view()->editor() != nullptr && box->view()->editor()->isVisible(); }));
  ui::qt::ListView* view = box->view();
  EXPECT_FALSE(view->isColumnHidden(3));
  EXPECT_EQ(view->cutOf(3), 0);
  EXPECT_EQ(view->columnWidth(3), view->wholeWidth(3));
  // The test never touches the bar, so a value above zero shows that opening the editor scrolled
  // the group.
  EXPECT_GT(box->groupBar(0)->value(), 0);
  // The editor has to sit on the column where it ended up after the scrolling, not where it was
  // before.
  EXPECT_EQ(view->editor()->geometry().x(), view->columnViewportPosition(3));
  save(s.backend.widget(handle), "scrolled-group-editor.png");
  ui::Input in;
  in.ev.kind = Ev::CloseWindow;
  ui::deliver(handle, std::move(in));
  EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
}
