// The postal codes end to end: the picker the address forms call, and the
// register kept in its own rows.
#include "framework/fixture.h"
#include "framework/requests.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Key;

// Runs the postal code browse against three stored codes, both as a picker and as an ordinary
// register. Call starts it with a request and a code in the buffer, and the started procedure
// leaves its response and final code in the shared outcome. Closed reads that outcome once the
// window is gone, while Shown reads the rows on the screen. Each Call replaces the outcome, so a
// window has to be finished with before the next one is opened.
class PostAdrTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    AddPostAdr("0150", "Oslo");
    AddPostAdr("5003", "Bergen");
    AddPostAdr("7010", "Trondheim");
  }
  // Calls the browse as a form's postcode field does, with `code` in the
  // buffer; `request` 4 makes it the picker.
  Win Call(int request, std::string code = "") {
    // A fresh object for each call, captured by value as a shared pointer, so it outlives Call
    // while the browse is still open.
    outcome = std::make_shared<Outcome>();
    tav::START([request, code, o = outcome] {
      OpenFiles files{File_PostAdr};
      PAD.clear();
      PAD.POSTNUMMER = code;
      // Request and buffer are set inside the started procedure, just before the browse that reads
      // them, and the response is taken right after it returns.
      Thr_Request = request;
      tav::registers::BrowsePostAdr();
      o->response = Thr_Response;
      o->text = PAD.POSTNUMMER.clip();
    });
    return drv->waitWindow("Postadresser");
  }
  // Gives response and code as one string: a chosen 5003 with response 1 becomes "1 5003".
  std::string Closed(Win w) {
    drv->waitClosed(w);
    return std::to_string(outcome->response) + " " + outcome->text;
  }
  std::string Shown(Win w) {
    std::string s;
    for (auto& r : drv->rows(w, "BROWSE_1")) s += (s.empty() ? "" : " ") + r[0] + "=" + r[1];
    return s;
  }

  std::shared_ptr<Outcome> outcome;
};

TEST_F(PostAdrTest, ThePickerOpensOnTheNextCodeAndHandsBackTheChoice) {
  // No 4000 is stored, so the picker stands on the next higher code, 5003.
  Win w = Call(fw::kSelect, "4000");
  EXPECT_EQ(Current(w, "BROWSE_1"), "5003");
  EXPECT_TRUE(drv->control(w, "SELECT_2").isDefault);
  drv->press(w, "SELECT_2");
  EXPECT_EQ(Closed(w), "1 5003");

  w = Call(fw::kSelect, "9999");  // beyond every code: the end of the register
  EXPECT_EQ(Current(w, "BROWSE_1"), "7010");
  drv->rightClick(w, "BROWSE_1", 1);
  ui::Request p = drv->waitPopup();
  EXPECT_EQ(p.text, "&Velg");
  drv->choosePopup(p, 1);
  EXPECT_EQ(Closed(w), "1 0150");

  // The unary plus turns each lambda into a plain function pointer, giving the list one common
  // element type.
  for (auto close : {+[](Driver& d, Win w) { d.press(w, "CLOSE"); }, +[](Driver& d, Win w) { d.closeBox(w); },
                     +[](Driver& d, Win w) { d.key(w, "BROWSE_1", Key::Esc); }}) {
    w = Call(fw::kSelect, "0150");
    close(*drv, w);
    drv->waitClosed(w);
    EXPECT_EQ(outcome->response, fw::kCancelled);
  }
}

TEST_F(PostAdrTest, OutsideSelectModeVelgIsHiddenAndLukkCompletes) {
  Win w = Call(0);
  EXPECT_EQ(Shown(w), "0150=Oslo 5003=Bergen 7010=Trondheim");
  EXPECT_TRUE(drv->hidden(w, "SELECT_2"));
  drv->rightClick(w, "BROWSE_1", 2);
  ui::Request p = drv->waitPopup();
  // The picker's menu read "&Velg"; here the same item carries a leading ~.
  EXPECT_EQ(p.text, "~&Velg");
  // Choosing 0 picks no item, and the window stays open for the press on CLOSE.
  drv->choosePopup(p, 0);
  drv->press(w, "CLOSE");
  EXPECT_EQ(Closed(w).substr(0, 1), "1");
  w = Call(0);
  drv->closeBox(w);
  // Only the response digit is compared: CLOSE gives 1, the window's close box 2.
  EXPECT_EQ(Closed(w).substr(0, 1), "2");
}

TEST_F(PostAdrTest, RowsAreAddedChangedAndDeletedInPlace) {
  Win w = Call(0);
  drv->key(w, "BROWSE_1", Key::Insert);
  drv->edit(w, "BROWSE_1", "0151", Key::Tab);
  drv->edit(w, "BROWSE_1", "Oslo", Key::Enter);  // a second code for one place
  EXPECT_EQ(Shown(w), "0150=Oslo 0151=Oslo 5003=Bergen 7010=Trondheim");

  drv->key(w, "BROWSE_1", Key::Insert);
  drv->edit(w, "BROWSE_1", "5003", Key::Tab);
  drv->edit(w, "BROWSE_1", "Bergen 2", Key::Enter);
  Answer("Adding this record creates a duplicate entry for the key:Pad:POSTADR_KEY1", ui::Button::Ok);
  // The refused row is still in its editor with the place kept, so retyping the code alone stores
  // 5004=Bergen 2.
  drv->edit(w, "BROWSE_1", "5004", Key::Enter);
  EXPECT_EQ(Codes(), "0150=Oslo 0151=Oslo 5003=Bergen 5004=Bergen 2 7010=Trondheim");

  // With 0151 added, row 3 is 5003, and column 2 is its place.
  drv->doubleClick(w, "BROWSE_1", 3, 2);
  drv->edit(w, "BROWSE_1", "Bergen sentrum", Key::Enter);
  drv->choose(w, "BROWSE_1", 2);
  drv->key(w, "BROWSE_1", Key::Delete);  // at once, without a question
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(Codes(), "0150=Oslo 5003=Bergen sentrum 5004=Bergen 2 7010=Trondheim");

  drv->key(w, "BROWSE_1", Key::Insert);
  drv->edit(w, "BROWSE_1", "ab", Key::Enter);  // not a code: refused, still editing
  EXPECT_GE(drv->beeps(), 1);
  EXPECT_TRUE(drv->control(w, "BROWSE_1").list.edit.row);
  // Esc gives the new row up, so the register below is the same as before the insert.
  drv->edit(w, "BROWSE_1", "", Key::Esc);
  EXPECT_EQ(Codes(), "0150=Oslo 5003=Bergen sentrum 5004=Bergen 2 7010=Trondheim");
}

TEST_F(PostAdrTest, ACodeAddedInThePickerIsLocatedAndChosen) {
  Win w = Call(fw::kSelect, "6000");
  drv->key(w, "BROWSE_1", Key::Insert);
  drv->edit(w, "BROWSE_1", "6000", Key::Tab);
  drv->edit(w, "BROWSE_1", "Ålesund", Key::Enter);
  EXPECT_EQ(Current(w, "BROWSE_1"), "0150");  // the list starts again at the first code
  // The new row is not current after the insert, so the locator has to find it before it can be
  // selected.
  drv->type(w, "BROWSE_1", "6");
  EXPECT_EQ(Current(w, "BROWSE_1"), "6000");
  drv->press(w, "SELECT_2");
  EXPECT_EQ(Closed(w), "1 6000");
}

TEST_F(PostAdrTest, TheFilterHoldsOnBothTabs) {
  Win w = Call(0);
  // The match ignores letter case, and "o" below also finds Trondheim, so it looks inside the name
  // and not only at its start.
  drv->set(w, "LOC_FILTER", "berg");
  EXPECT_EQ(Shown(w), "5003=Bergen");
  drv->chooseTab(w, "TAB2");
  EXPECT_EQ(Shown(w), "5003=Bergen");
  drv->set(w, "LOC_FILTER", "o");  // Oslo, Trondheim
  EXPECT_EQ(Shown(w), "0150=Oslo 7010=Trondheim");
}

TEST_F(PostAdrTest, AnEmptyRegisterOffersOnlyInsert) {
  Open(PAD);
  // Creating the file anew drops the three codes SetUp stored.
  PAD.create();
  Win w = Call(0);
  EXPECT_EQ(Shown(w), "");
  EXPECT_TRUE(drv->disabled(w, "CHANGE_3"));
  EXPECT_TRUE(drv->disabled(w, "DELETE_3"));
  drv->press(w, "INSERT_3");
  drv->edit(w, "BROWSE_1", "0150", Key::Tab);
  drv->edit(w, "BROWSE_1", "Oslo", Key::Enter);
  EXPECT_EQ(Shown(w), "0150=Oslo");
  EXPECT_FALSE(drv->disabled(w, "CHANGE_3"));
}

}  // namespace
}  // namespace fwtest
