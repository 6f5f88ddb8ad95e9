// A double click acts on the row the user clicked, though the window
// refreshed its page between the two clicks (it came back to the front).
#include <QLineEdit>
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

}  // namespace
}  // namespace tav::testing
