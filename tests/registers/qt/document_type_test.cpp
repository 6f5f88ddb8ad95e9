// The standard documents' type box completes what is typed from its choice
// ("E" shows "Endring"): however the user then leaves the box, by a click
// into the list or on "&Ny", the list follows the type shown and a new
// document takes it. Real keys and clicks on the real program; the stored
// document read back from the data file.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/thread/mailbox.h"
#include "platform/ui/qt/list.h"
#include "program.h"
#include "qt_windows.h"
#include "wait_until.h"

namespace tav::testing {
namespace {

using namespace tav::dict;

// Waits until the window's thread waits for input again.
bool settled(ui::qt::QtBackend& backend, ui::WindowHandle h) {
  auto mb = tav::thread::mailboxOf(backend.owner(h));
  return spinUntil([&] { return !mb || mb->idle(); });
}

void clickInto(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(spinUntil([w] { return w->hasFocus(); }));
}

// The type of the stored document of this name; "(none)" when there is none.
std::string StoredType(const std::string& name) {
  OpenFiles f{File_Standard_dokument};
  S_D.clear();
  S_D.set(S_D.DOKUMENTTYPE_KEY);
  for (S_D.next(); tav::store::errorCode() == 0; S_D.next())
    if (S_D.DOKUMENTNAVN.clip() == name) return S_D.DOKUMENTTYPE.clip();
  return "(none)";
}

TEST_F(ProgramOnScreen, ATypeCompletedInTheBoxIsTheTypeOfTheNewDocumentHoweverTheBoxIsLeft) {
  press(frameWin, "FILESTANDARDDOKUMENTER");
  const ui::WindowHandle h = waitWindow("Tabell standarddokumenter");
  ASSERT_NE(h, 0u);
  QWidget* top = backend.widget(h);
  top->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
  auto* box = qobject_cast<QComboBox*>(backend.control(h, "GLO_DOKUMENTTYPE"));
  ASSERT_NE(box, nullptr);
  auto* view = qobject_cast<ui::qt::ListBox*>(backend.control(h, "LIST"))->view();

  enum class Leave { ClickIntoList, ClickNy };
  struct Road {
    const char* what;
    Leave leave;
    std::string name;  // of the new document
  };
  for (const Road& r : {Road{"a click into the list", Leave::ClickIntoList, "Fra listen"},
                        Road{"a click on \"&Ny\"", Leave::ClickNy, "Fra knappen"}}) {
    SCOPED_TRACE(r.what);
    // The type blanked and handed over: the list shows the documents of no type.
    ASSERT_TRUE(settled(backend, h));
    clickInto(box->lineEdit());
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(spinUntil([&] { return settled(backend, h) && Glo_Dokumenttype.clip().empty(); }));
    EXPECT_EQ(waitRows(top, {}, 0), "");

    clickInto(box->lineEdit());
    QTest::keyClicks(box->lineEdit(), "E");
    ASSERT_EQ(box->currentText(), "Endring") << "the box did not complete it";
    if (r.leave == Leave::ClickIntoList) {
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
      EXPECT_EQ(waitRows(top, {"Endringsbrev"}), "");
    }
    QTest::mouseClick(backend.control(h, "INSERT"), Qt::LeftButton);
    const ui::WindowHandle form = waitWindow("Skjema standarddokument");
    ASSERT_NE(form, 0u);
    EXPECT_TRUE(spinUntil([&] {
      auto* type = qobject_cast<QLabel*>(backend.control(form, "S_D_DOKUMENTTYPE"));
      return type && type->text() == "Endring";
    })) << "the form does not show the type";
    ASSERT_TRUE(settled(backend, form));
    auto* name = qobject_cast<QLineEdit*>(backend.control(form, "S_D_DOKUMENTNAVN"));
    clickInto(name);
    QTest::keyClicks(name, QString::fromStdString(r.name));
    QTest::mouseClick(backend.control(form, "OK"), Qt::LeftButton);
    ASSERT_TRUE(waitClosed("Skjema standarddokument"));
    EXPECT_EQ(StoredType(r.name), "Endring");
  }
  backend.widget(h)->close();
  EXPECT_TRUE(waitClosed("Tabell standarddokumenter"));
}

}  // namespace
}  // namespace tav::testing
