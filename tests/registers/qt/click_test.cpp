// A double click acts on the row the user clicked, though the window
// refreshed its page between the two clicks (it came back to the front).
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTableView>
#include <QtTest/QTest>

#include "platform/thread/mailbox.h"
#include "platform/ui/qt/list.h"
#include "program.h"

namespace tav::testing {
namespace {

// Waits until the window's thread waits for input again.
bool settled(ui::qt::QtBackend& backend, ui::WindowHandle h) {
  auto mb = tav::thread::mailboxOf(backend.owner(h));
  return spinUntil([&] { return !mb || mb->idle(); });
}

TEST_F(ProgramOnScreen, ADoubleClickInThePostcodePickerTakesTheCodeClickedThoughARefreshCameBetween) {
  // Room for both clicks, whatever the machine's speed.
  QApplication::setDoubleClickInterval(3000);
  press(frameWin, "FILELEVERANDØRER");
  const ui::WindowHandle list = waitWindow("Tabell Leverandører");
  ASSERT_NE(list, 0u);
  press(list, "CHANGE_3");
  const ui::WindowHandle form = waitWindow("Skjema leverandør");
  ASSERT_NE(form, 0u);
  press(form, "POSTNR_BUTTON");
  const ui::WindowHandle codes = waitWindow("Postadresser");
  ASSERT_NE(codes, 0u);
  auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(codes, "BROWSE_1"));
  ASSERT_NE(box, nullptr);
  QTableView* view = box->view();
  ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() >= 6; }));
  ASSERT_TRUE(settled(backend, codes));

  // The fourth row is clicked once; the window then comes back to the
  // front, which re-reads its page from the row now current.
  const QModelIndex fourth = view->model()->index(3, 0);
  const QString clicked = fourth.data().toString().trimmed();
  const QPoint at = view->visualRect(fourth).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(settled(backend, codes));
  ui::Input gain;
  gain.ev.kind = ui::Ev::GainFocus;
  ui::deliver(codes, std::move(gain));
  ASSERT_TRUE(settled(backend, codes));
  QCoreApplication::processEvents();  // what the procedure sent the screen
  EXPECT_EQ(view->model()->index(3, 0).data().toString().trimmed(), clicked)
      << "the row under the pending click moved";

  // The second click of the double click: the picker answers the code clicked.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(waitClosed("Postadresser"));
  auto* postnr = qobject_cast<QLineEdit*>(backend.control(form, "LEV_POSTNR"));
  ASSERT_NE(postnr, nullptr);
  EXPECT_TRUE(spinUntil([&] { return postnr->text().trimmed() == clicked; }))
      << "took " << postnr->text().toStdString() << ", clicked " << clicked.toStdString();
  QApplication::setDoubleClickInterval(400);
}

// In an edit-in-place list, after a refused new name (warning 24) and the
// new row given up, a double click renames the department clicked, though
// the list came back to the front between the two clicks.
TEST_F(ProgramOnScreen, ADoubleClickInAnEditInPlaceListAfterARefusedNameEditsTheRowClicked) {
  QApplication::setDoubleClickInterval(3000);
  press(frameWin, "FILEAVDELINGER");
  const ui::WindowHandle list = waitWindow("Avdelinger");
  ASSERT_NE(list, 0u);
  auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(list, "BROWSE_1"));
  ASSERT_NE(box, nullptr);
  ui::qt::ListView* view = box->view();
  ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() >= 4; }));
  ASSERT_TRUE(settled(backend, list));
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
  const QModelIndex row = view->model()->index(2, 0);
  ASSERT_EQ(row.data().toString().trimmed(), taken);
  const QPoint at = view->visualRect(row).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(settled(backend, list));
  ui::Input gain;
  gain.ev.kind = ui::Ev::GainFocus;
  ui::deliver(list, std::move(gain));
  ASSERT_TRUE(settled(backend, list));
  QCoreApplication::processEvents();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(spinUntil([&] { return view->editor() != nullptr; }));
  EXPECT_TRUE(spinUntil([&] { return view->editor()->text().trimmed() == taken; }))
      << "editing " << view->editor()->text().toStdString() << ", clicked " << taken.toStdString();
  QTest::keyClick(view->editor(), Qt::Key_Escape);
  QApplication::setDoubleClickInterval(400);
}

}  // namespace
}  // namespace tav::testing
