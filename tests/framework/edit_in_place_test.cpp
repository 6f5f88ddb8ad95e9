// Rows edited in place: the manager's keys, its questions and the row moves
// its dispatch follows, over the index types.
#include "fixture.h"
#include "other_station_lock.h"
#include "windows.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
using ui::Key;

class EditInPlaceTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Open(I_T);
    for (auto [t, b] : {std::pair{"A", "Alfa"}, {"B", "Beta"}, {"C", "Gamma"}}) {
      I_T.clear();
      I_T.INDEKS_TYPE = t;
      I_T.BETEGNELSE = b;
      I_T.add();
    }
    tav::START(TypeListRun);
    w = drv->waitWindow("Tabell indekstyper");
  }
  // The list as "A=Alfa B=Beta", the row being edited marked "[row.field]".
  std::string Shown() {
    std::string s;
    for (auto& r : drv->rows(w, "BROWSE_1")) s += (s.empty() ? "" : " ") + r[0] + "=" + r[1];
    auto e = drv->control(w, "BROWSE_1").list.edit;
    if (e.row) s += " [" + std::to_string(e.row) + "." + std::to_string(e.field) + "]";
    return s;
  }
  static std::string Stored() {
    std::string s;
    for (auto& t : All(I_T, I_T.I_TYPE, [] { return I_T.INDEKS_TYPE.clip() + "=" + I_T.BETEGNELSE.clip(); }))
      s += (s.empty() ? "" : " ") + t;
    return s;
  }
  void Edit(const std::string& value, Key k) { drv->edit(w, "BROWSE_1", value, k); }

  Win w = 0;
};

TEST_F(EditInPlaceTest, ANewRowIsTypedAndSavedWithEnter) {
  drv->key(w, "BROWSE_1", Key::Insert);
  EXPECT_EQ(Shown(), "A=Alfa = B=Beta C=Gamma [2.1]");  // below the current row
  Edit("D", Key::Tab);
  EXPECT_EQ(Shown(), "A=Alfa D= B=Beta C=Gamma [2.2]");
  Edit("Delta", Key::Enter);
  EXPECT_EQ(Stored(), "A=Alfa B=Beta C=Gamma D=Delta");
  EXPECT_EQ(Shown(), "A=Alfa B=Beta C=Gamma D=Delta");  // from the start of the register
  EXPECT_FALSE(drv->pending());
}

TEST_F(EditInPlaceTest, ANewRowLeftEmptyOrEscapedAddsNothing) {
  for (Key k : {Key::Esc, Key::Enter}) {
    drv->key(w, "BROWSE_1", Key::Insert);
    Edit("", k);
    EXPECT_EQ(Shown(), "A=Alfa B=Beta C=Gamma") << ui::keyName(k);
  }
  drv->key(w, "BROWSE_1", Key::Insert);
  Edit("E", Key::Esc);  // typed, then escaped
  EXPECT_EQ(Shown(), "A=Alfa B=Beta C=Gamma");
  EXPECT_EQ(Stored(), "A=Alfa B=Beta C=Gamma");
  EXPECT_FALSE(drv->pending());
}

TEST_F(EditInPlaceTest, DownSavesAndOpensAFurtherNewRow) {
  drv->key(w, "BROWSE_1", Key::Insert);
  Edit("D", Key::Tab);
  Edit("Delta", Key::Down);
  EXPECT_EQ(Stored(), "A=Alfa B=Beta C=Gamma D=Delta");
  EXPECT_EQ(Shown(), "A=Alfa D=Delta = B=Beta C=Gamma [3.1]");
  Edit("", Key::Down);  // left empty: removed, and another follows
  EXPECT_EQ(Shown(), "A=Alfa D=Delta = B=Beta C=Gamma [3.1]");
  Edit("", Key::Esc);
  EXPECT_EQ(Shown(), "A=Alfa B=Beta C=Gamma D=Delta");
}

TEST_F(EditInPlaceTest, UpSavesAndTheNextRowStartsFromTheFirstRecordADuplicate) {
  drv->key(w, "BROWSE_1", Key::End);
  drv->key(w, "BROWSE_1", Key::Insert);
  Edit("D", Key::Tab);
  Edit("Delta", Key::Up);
  EXPECT_EQ(Stored(), "A=Alfa B=Beta C=Gamma D=Delta");
  // The page starts again at the register's start; a new row below its
  // first row carries that row's values, and saving them is a duplicate.
  EXPECT_EQ(Shown(), "A=Alfa A=Alfa B=Beta C=Gamma D=Delta [2.1]");
  Edit("A", Key::Enter);
  Answer("Adding this record creates a duplicate entry for the key:I_T:I_TYPE", ui::Button::Ok);
  EXPECT_EQ(Shown(), "A=Alfa A=Alfa B=Beta C=Gamma D=Delta [2.1]");  // still editing
  Edit("E", Key::Enter);  // a new key saves
  EXPECT_EQ(Stored(), "A=Alfa B=Beta C=Gamma D=Delta E=Alfa");
}

TEST_F(EditInPlaceTest, AChangeStartsInTheColumnClickedAndMovesWithTheArrows) {
  drv->doubleClick(w, "BROWSE_1", 2, 2);
  EXPECT_EQ(Shown(), "A=Alfa B=Beta C=Gamma [2.2]");
  Edit("Beta 2", Key::Down);
  EXPECT_EQ(Stored(), "A=Alfa B=Beta 2 C=Gamma");
  EXPECT_EQ(Shown(), "A=Alfa B=Beta 2 C=Gamma [3.2]");  // the next row, the same column
  Edit("Gamma", Key::Up);  // nothing typed: nothing written, on to the row above
  EXPECT_EQ(Shown(), "A=Alfa B=Beta 2 C=Gamma [2.2]");
  Edit("Beta 3", Key::Esc);
  EXPECT_EQ(Shown(), "A=Alfa B=Beta 2 C=Gamma");
  EXPECT_EQ(Stored(), "A=Alfa B=Beta 2 C=Gamma");
}

TEST_F(EditInPlaceTest, TabInTheLastColumnAsksWhetherToSave) {
  const char* question = "Do you want to save the changes to this record?";
  drv->press(w, "CHANGE_3");
  EXPECT_EQ(Shown(), "A=Alfa B=Beta C=Gamma [1.1]");
  Edit("A", Key::Tab);
  Edit("Alfa?", Key::Tab);
  ui::Request q = drv->waitMessage();
  EXPECT_EQ(q.text, question);
  EXPECT_EQ(q.title, "Update Cancelled");
  EXPECT_EQ(q.defaultButton, ui::Button::No);
  drv->answer(q, ui::Button::Cancel);  // stays, from the first column
  EXPECT_EQ(Shown(), "A=Alfa? B=Beta C=Gamma [1.1]");
  Edit("A", Key::Tab);
  Edit("Alfa?", Key::Tab);
  Answer(question, ui::Button::No);  // the row shows the record again
  EXPECT_EQ(Shown(), "A=Alfa B=Beta C=Gamma");
  drv->press(w, "CHANGE_3");
  Edit("A", Key::Tab);
  Edit("Alfa!", Key::Tab);
  Answer(question, ui::Button::Yes);
  EXPECT_EQ(Stored(), "A=Alfa! B=Beta C=Gamma");
}

// A click into another cell of the row is no way its row ends: the editing
// moves there with what was typed kept, and the row is saved once, by Enter.
TEST_F(EditInPlaceTest, AClickIntoAnotherCellOfTheRowMovesTheEditingThere) {
  drv->key(w, "BROWSE_1", Key::Insert);
  drv->editClick(w, "BROWSE_1", "D", 2);
  EXPECT_EQ(Shown(), "A=Alfa D= B=Beta C=Gamma [2.2]");
  drv->editClick(w, "BROWSE_1", "Delta", 1);
  EXPECT_EQ(Shown(), "A=Alfa D=Delta B=Beta C=Gamma [2.1]");
  EXPECT_EQ(Stored(), "A=Alfa B=Beta C=Gamma");
  Edit("E", Key::Enter);
  EXPECT_EQ(Stored(), "A=Alfa B=Beta C=Gamma E=Delta");
  EXPECT_FALSE(drv->pending());
}

TEST_F(EditInPlaceTest, LeavingTheRowSavesIt) {
  drv->press(w, "CHANGE_3");
  Edit("A", Key::Tab);
  drv->leaveEdit(w, "BROWSE_1", "Alfa 2", "CLOSE");
  EXPECT_EQ(Stored(), "A=Alfa 2 B=Beta C=Gamma");
  EXPECT_FALSE(drv->control(w, "BROWSE_1").list.edit.row);
}

// A row in editing holds typed input as a form does: a list started on
// another thread under another station's lock does not open (said once)
// rather than end the program with the row.
TEST_F(EditInPlaceTest, AListOnAnotherThreadUnderALockIsRefusedWhileARowIsEdited) {
  tav::testing::OtherStationLock other(root + "/felles/Tavrik.db");
  drv->key(w, "BROWSE_1", Key::Insert);
  Edit("D", Key::Tab);
  other.hold();
  EXPECT_EQ(ListRefusedOnAnotherThread(*drv).title, "File Access Error");
  EXPECT_FALSE(drv->halted());
  EXPECT_FALSE(drv->pending()) << "said once";
  EXPECT_EQ(Shown(), "A=Alfa D= B=Beta C=Gamma [2.2]");
  other.release();
  Edit("Delta", Key::Enter);
  EXPECT_EQ(Stored(), "A=Alfa B=Beta C=Gamma D=Delta");
  EXPECT_FALSE(UnsavedInput::held()) << "the row's mark went with it";
}

TEST_F(EditInPlaceTest, AnotherStationsChangeIsShownNotWrittenOverAndOursOfferedOnAFreshEdit) {
  drv->choose(w, "BROWSE_1", 2);
  drv->press(w, "CHANGE_3");
  const tav::ThreadId t = tav::START([] {
    OpenDataFile(I_T);
    I_T.INDEKS_TYPE = "B";
    I_T.get(I_T.I_TYPE);
    I_T.BETEGNELSE = "Beta X";
    I_T.put();
    I_T.close();
  });
  ASSERT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  Edit("B", Key::Tab);
  Edit("Beta 2", Key::Enter);
  EXPECT_EQ(drv->waitMessage().title, "Update Operation Error");  // warning 15
  drv->answer(drv->waitMessage(), ui::Button::Ok);
  drv->settle(w);
  // Enter again cannot write over it: the row shows the stored version.
  EXPECT_EQ(Shown(), "A=Alfa B=Beta X C=Gamma");
  EXPECT_EQ(Stored(), "A=Alfa B=Beta X C=Gamma");
  // A fresh edit of that row offers what was typed; saving it is a choice.
  drv->press(w, "CHANGE_3");
  EXPECT_EQ(Shown(), "A=Alfa B=Beta 2 C=Gamma [2.1]");
  Edit("B", Key::Enter);
  EXPECT_EQ(Stored(), "A=Alfa B=Beta 2 C=Gamma");
}

TEST_F(EditInPlaceTest, DeleteAsksNothing) {
  drv->choose(w, "BROWSE_1", 2);
  drv->key(w, "BROWSE_1", Key::Delete);
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(Stored(), "A=Alfa C=Gamma");
  EXPECT_EQ(Shown(), "A=Alfa C=Gamma");
  EXPECT_EQ(Current(w, "BROWSE_1"), "C");
}

// Rows edited in place in an update form, whose events are acts (a read
// that fails stops the act it is in). A row whose save met another
// station's lock stays in editing with what was typed, taking keys: each
// Enter under the lock says it again, and the first Enter once the lock is
// gone writes the row, whatever the list's AfterSave puts back.
using EditInPlaceInFormTest = WindowTest;

TEST_F(EditInPlaceInFormTest, ARowWhoseSaveMetALockStaysInEditingAndTheNextEnterWritesIt) {
  using tav::testing::LockedRead;
  using tav::testing::OtherStationLock;
  const std::vector<std::string> writeRefused = {
      "An error (File Is Locked (32)) was experienced when attempting to update a record from the file.  Probable "
      "Cause: I_Type.",
      "An error was experienced changing this record.  Do you want to try to save again?"};
  struct Case {
    const char* what;
    TypeRowsSetup setup;
    std::vector<std::string> said;  // by Enter under the lock
  } cases[] = {
      {"the write refused", {true, false}, writeRefused},
      {"the write refused, the list putting nothing back", {false, false}, writeRefused},
      {"the link snapshot's read refused", {true, true}, {LockedRead("PostAdr")}},
  };
  AddLever("S01", "Første");
  AddPostAdr("0150", "Oslo");
  Open(I_T);
  for (auto [t, b] : {std::pair{"A", "Alfa"}, {"B", "Beta"}}) {
    I_T.clear();
    I_T.INDEKS_TYPE = t;
    I_T.BETEGNELSE = b;
    I_T.add();
  }
  const auto stored = [] {
    std::string s;
    for (auto& t : All(I_T, I_T.I_TYPE, [] { return I_T.INDEKS_TYPE.clip() + "=" + I_T.BETEGNELSE.clip(); }))
      s += (s.empty() ? "" : " ") + t;
    return s;
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    typeRowsSetup = c.setup;
    StartChangeOfFirstSupplier(TypesFormRun);
    Win f = drv->waitWindow("Skjema med typer");
    const auto editing = [&] { return drv->control(f, "TYPES").list.edit; };
    // What is said until nothing more is; questions answered No.
    const auto said = [&] {
      std::vector<std::string> texts;
      while (drv->pending()) {
        ui::Request m = drv->waitMessage();
        texts.push_back(m.text);
        drv->answer(m, m.buttons & ui::Button::No ? ui::Button::No : ui::Button::Ok);
      }
      return texts;
    };
    const std::string typed = "Beta " + std::to_string(++n);
    drv->doubleClick(f, "TYPES", 2, 2);
    {
      OtherStationLock other(root + "/felles/Tavrik.db");
      other.hold();
      for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        drv->edit(f, "TYPES", typed, ui::Key::Enter);
        EXPECT_EQ(said(), c.said);
        drv->settle(f);
        EXPECT_EQ(editing().row, 2) << "the row left editing";
        EXPECT_EQ(drv->rows(f, "TYPES")[1][1], typed);
        drv->edit(f, "TYPES", editing().value, ui::Key::Tab);  // the editor takes keys
        EXPECT_EQ(editing().field, 2);
      }
    }
    drv->edit(f, "TYPES", typed, ui::Key::Enter);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(editing().row, 0);
    EXPECT_EQ(stored(), "A=Alfa B=" + typed);
    drv->press(f, "CANCEL");
    drv->waitClosed(f);
  }
}

}  // namespace
}  // namespace fwtest
