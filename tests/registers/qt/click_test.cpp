// A double click acts on the row the user clicked, though the window
// refreshed its page between the two clicks (it came back to the front):
// while the page is held for the second click, and when a slow event loop
// let that hold run out before it got to the second press. Typing into a
// list right after a click goes to its locator, whatever the click held.
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTableView>
#include <QtTest/QTest>

#include "platform/thread/mailbox.h"
#include "platform/ui/qt/list.h"
#include "input_clock.h"
#include "program.h"

namespace tav::testing {
namespace {

// Waits until the window's thread waits for input again.
bool settled(ui::qt::QtBackend& backend, ui::WindowHandle h) {
  auto mb = tav::thread::mailboxOf(backend.owner(h));
  return spinUntil([&] { return !mb || mb->idle(); });
}

// The list `id` of window `h`, once it shows `rows` rows or more and the
// window's thread waits for input again; null, the failure added, when not.
ui::qt::ListView* listShowing(ui::qt::QtBackend& backend, ui::WindowHandle h, const char* id, int rows) {
  auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(h, id));
  if (!box) {
    ADD_FAILURE() << "no list " << id;
    return nullptr;
  }
  ui::qt::ListView* view = box->view();
  if (!spinUntil([&] { return view->model()->rowCount() >= rows; })) {
    ADD_FAILURE() << id << " shows " << view->model()->rowCount() << " rows, not " << rows;
    return nullptr;
  }
  if (!settled(backend, h)) {
    ADD_FAILURE() << "the list's window does not settle";
    return nullptr;
  }
  return view;
}

// How the event loop gets to the second click.
enum class Loop {
  Quick,  // while the page is still held for it
  Slow,   // after the hold ran out and the refreshed page is shown
};

const char* name(Loop l) { return l == Loop::Quick ? "quick loop" : "slow loop"; }

// A user's double click on `pos` of a list, with `between` (a refresh) after
// its first click. The presses go through the platform stamped 100 ms apart,
// as the window system stamps a user's, so the platform makes the second a
// double click however long the test took in between.
class DoubleClick {
 public:
  DoubleClick(ui::qt::ListView* view, QPoint pos) : view_(view), pos_(pos) {
    // Past the double-click interval from any press sent before.
    at_ = tav::testing::inputNow();
    press(at_);
  }
  void second() {
    press(at_ + 100);
  }

 private:
  void press(unsigned long at) {
    QWidget* vp = view_->viewport();
    QWindow* win = vp->window()->windowHandle();
    ASSERT_NE(win, nullptr);
    const QPointF global = vp->mapToGlobal(QPointF(pos_));
    const QPointF local = win->mapFromGlobal(global);
    qt_handleMouseEvent(win, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, at);
    qt_handleMouseEvent(win, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, at + 10);
    QCoreApplication::processEvents();
  }

  ui::qt::ListView* view_;
  QPoint pos_;
  unsigned long at_ = 0;
};

// The window comes back to the front: its page is read again from the row
// now current.
void refresh(ui::WindowHandle h) {
  ui::Input gain;
  gain.ev.kind = ui::Ev::GainFocus;
  ui::deliver(h, std::move(gain));
}

// Between the clicks: held, the row under the mouse stays; run out, the
// refreshed page is shown.
void between(ui::qt::QtBackend& backend, ui::WindowHandle h, ui::qt::ListView* view, int row, const QString& clicked,
             Loop loop) {
  ASSERT_TRUE(settled(backend, h));
  if (loop == Loop::Quick) {
    QCoreApplication::processEvents();  // what the procedure sent the screen
    ASSERT_TRUE(view->clickPending());
    EXPECT_EQ(view->model()->index(row, 0).data().toString().trimmed(), clicked)
        << "the row under the pending click moved";
  } else {
    ASSERT_TRUE(spinUntil([&] {
      return !view->clickPending() && view->model()->index(row, 0).data().toString().trimmed() != clicked;
    })) << "the refreshed page never came";
  }
}

TEST_F(ProgramOnScreen, ADoubleClickInThePostcodePickerTakesTheCodeClickedThoughARefreshCameBetween) {
  press(frameWin, "FILELEVERANDØRER");
  const ui::WindowHandle list = waitWindow("Tabell Leverandører");
  ASSERT_NE(list, 0u);
  press(list, "CHANGE_3");
  const ui::WindowHandle form = waitWindow("Skjema leverandør");
  ASSERT_NE(form, 0u);
  auto* postnr = qobject_cast<QLineEdit*>(backend.control(form, "LEV_POSTNR"));
  ASSERT_NE(postnr, nullptr);
  for (Loop loop : {Loop::Quick, Loop::Slow}) {
    SCOPED_TRACE(name(loop));
    // Quick: room for both clicks on any machine. Slow: the usual interval,
    // which the test outlasts on purpose.
    QApplication::setDoubleClickInterval(loop == Loop::Quick ? 60000 : 400);
    press(form, "POSTNR_BUTTON");
    const ui::WindowHandle codes = waitWindow("Postadresser");
    ASSERT_NE(codes, 0u);
    ui::qt::ListView* view = listShowing(backend, codes, "BROWSE_1", 6);
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();

    // The fourth row is clicked once; the window then comes back to the
    // front, which re-reads its page from the row now current.
    const QModelIndex fourth = view->model()->index(3, 0);
    const QString clicked = fourth.data().toString().trimmed();
    DoubleClick dclick(view, view->visualRect(fourth).center());
    ASSERT_TRUE(settled(backend, codes));
    refresh(codes);
    between(backend, codes, view, 3, clicked, loop);

    // The second click of the double click: the picker answers the code clicked.
    dclick.second();
    ASSERT_TRUE(waitClosed("Postadresser"));
    EXPECT_TRUE(spinUntil([&] { return postnr->text().trimmed() == clicked; }))
        << "took " << postnr->text().toStdString() << ", clicked " << clicked.toStdString();
  }
}

// In an edit-in-place list, after a refused new name (warning 24) and the
// new row given up, a double click renames the department clicked, though
// the list came back to the front between the two clicks.
TEST_F(ProgramOnScreen, ADoubleClickInAnEditInPlaceListAfterARefusedNameEditsTheRowClicked) {
  press(frameWin, "FILEAVDELINGER");
  const ui::WindowHandle list = waitWindow("Avdelinger");
  ASSERT_NE(list, 0u);
  ui::qt::ListView* view = listShowing(backend, list, "BROWSE_1", 4);
  ASSERT_NE(view, nullptr);
  // More departments than the page holds, so a refresh can move the rows.
  for (int i = 1; i <= 8; ++i) {
    press(list, "INSERT_3");
    ASSERT_TRUE(spinUntil([&] { return view->editor() != nullptr; }));
    view->editor()->setText(QStringLiteral("Avd %1").arg(i, 2, 10, QLatin1Char('0')));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return view->editor() == nullptr; }));
    ASSERT_TRUE(settled(backend, list));
  }
  QCoreApplication::processEvents();
  const QString taken = view->model()->index(2, 0).data().toString().trimmed();

  // A new department with a name that is taken: warning 24, then Esc gives
  // the new row up and the list is read again.
  press(list, "INSERT_3");
  ASSERT_TRUE(spinUntil([&] { return view->editor() != nullptr; }));
  view->editor()->setText(taken);
  QTest::keyClick(view->editor(), Qt::Key_Return);
  QMessageBox* warning = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (warning = openMessage()) != nullptr; }));
  QTest::mouseClick(warning->buttons().front(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return openMessage() == nullptr && view->editor() != nullptr; }));
  QTest::keyClick(view->editor(), Qt::Key_Escape);
  ASSERT_TRUE(spinUntil([&] { return view->editor() == nullptr; }));
  ASSERT_TRUE(settled(backend, list));
  QCoreApplication::processEvents();

  // The taken name's own row, clicked once; the window comes back to the
  // front and re-reads its page; then the second click.
  QApplication::setDoubleClickInterval(60000);
  const QModelIndex row = view->model()->index(2, 0);
  ASSERT_EQ(row.data().toString().trimmed(), taken);
  DoubleClick dclick(view, view->visualRect(row).center());
  ASSERT_TRUE(settled(backend, list));
  refresh(list);
  ASSERT_TRUE(settled(backend, list));
  QCoreApplication::processEvents();
  dclick.second();
  ASSERT_TRUE(spinUntil([&] { return view->editor() != nullptr; }));
  EXPECT_TRUE(spinUntil([&] { return view->editor()->text().trimmed() == taken; }))
      << "editing " << view->editor()->text().toStdString() << ", clicked " << taken.toStdString();
  QTest::keyClick(view->editor(), Qt::Key_Escape);
}

// Typed into the contacts right after a click on a row, a name's first
// letters find it: the click's hold of the page ends at the first key, and
// keys typed faster than the locator's pages reach the screen are none of
// them lost (typed with no click before too).
TEST_F(ProgramOnScreen, TypingANameRightAfterAClickFindsIt) {
  const struct {
    const char* what;
    int interval;  // 0: no click before the typing
  } cases[] = {{"typed during the click's hold", 60000}, {"typed with no click before", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    press(frameWin, "FILEFORBINDELSER");
    const ui::WindowHandle list = waitWindow("Tabell forbindelser");
    ASSERT_NE(list, 0u);
    ui::qt::ListView* view = listShowing(backend, list, "LIST", 6);
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    // A row's first line is the name.
    auto nameAt = [&](const QModelIndex& i) {
      return i.isValid() ? i.siblingAtColumn(0).data().toString().section('\n', 0, 0).trimmed() : QString();
    };
    // The first page holds names from A; the name typed lies pages further.
    const QString target = QStringLiteral("Gunn Paulsen");
    for (int r = 0; r < view->model()->rowCount(); ++r)
      ASSERT_NE(nameAt(view->model()->index(r, 0)).toStdString(), target.toStdString());
    view->setFocus();
    if (c.interval) {
      QApplication::setDoubleClickInterval(c.interval);
      const QModelIndex second = view->model()->index(1, 0);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
      ASSERT_TRUE(settled(backend, list));
      ASSERT_TRUE(view->clickPending());
    }
    // All the keys at once: none waits for the page the one before brought.
    QTest::keyClicks(view, "gunn p");
    EXPECT_FALSE(view->clickPending());
    EXPECT_TRUE(spinUntil([&] { return nameAt(view->currentIndex()) == target; }))
        << "landed on " << nameAt(view->currentIndex()).toStdString();
    ASSERT_TRUE(settled(backend, list));
    QCoreApplication::processEvents();
    EXPECT_EQ(nameAt(view->currentIndex()).toStdString(), target.toStdString());
    press(list, "CLOSE");
    ASSERT_TRUE(waitClosed("Tabell forbindelser"));
  }
}

}  // namespace
}  // namespace tav::testing
