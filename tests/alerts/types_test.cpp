// The alert types of a standard and the change types.
#include "fixture.h"

namespace alertstest {
namespace {

// Starts each test with two types under NS 8405 and one under NS 8406, and with NS 8405 as the
// standard the list opens on. The tests drive the windows from outside and then compare the whole
// register through Types().
class TypesTest : public AlertTest {
 protected:
  void SetUp() override {
    AlertTest::SetUp();
    AddStandard("NS 8405");
    AddStandard("NS 8406");
    // In order: standard, name, days before, count, unit. This one runs for 2 weeks and warns 10
    // days ahead.
    AddType({"NS 8405", "Ukentlig", 10, 2, "Uker"});
    AddType({"NS 8405", "Daglig", 0, 3, "Dager"});
    AddType({"NS 8406", "Annen", 0, 1, "År"});
    Glo_Standard = "NS 8405";
  }
  // The list runs on a thread of its own, so the test thread is free to press its buttons.
  Win StartList() {
    tav::START(tav::alerts::BrowseVarsel_Type);
    return drv->waitWindow("Varseltyper");
  }
  // Every type as "standard/type:count unit/days before".
  static std::string Types() {
    std::string s;
    // Walks the register by its key, so the text comes out by standard and then name, whatever
    // order the types were added in: Daglig stands before Ukentlig.
    for (auto& t : All(V_T, V_T.VARSEL_T_KEY, [] {
           return V_T.STANDARD.clip() + "/" + V_T.TYPE.clip() + ":" + std::to_string(V_T.FRIST.get()) + " " +
                  V_T.FRISTTYPE.clip() + "/" + std::to_string(V_T.VARSELDAGER.get());
         }))
      s += (s.empty() ? "" : " ") + t;
    return s;
  }
};

// Follows one list through a change of standard, a new type, a copy and an edit. The row numbers
// used depend on the records saved before them, because the list stays sorted by name.
TEST_F(TypesTest, TheListShowsOneStandardAndItsFormKeepsTheRules) {
  Win w = StartList();
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"Daglig", "Ukentlig"}));
  // Outside picking "&Velg" shows, greyed.
  EXPECT_FALSE(drv->hidden(w, "SELECT"));
  EXPECT_TRUE(drv->disabled(w, "SELECT"));
  drv->set(w, "GLO_STANDARD", "NS 8406");
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"Annen"}));
  // The field writes through to the global standard, so the choice outlives the list.
  EXPECT_EQ(Glo_Standard.clip(), "NS 8406");
  drv->set(w, "GLO_STANDARD", "NS 8405");

  // A new type: counted in days, both boxes off, under the standard shown.
  drv->press(w, "INSERT");
  Win f = drv->waitWindow("Varseltype");
  EXPECT_EQ(drv->value(f, "V_T_FRISTTYPE"), "Dager");
  EXPECT_EQ(drv->value(f, "V_T_STANDARD"), "NS 8405");
  // The days before can only be filled in while the "Varsel" box is ticked, and a new type starts
  // without it.
  EXPECT_TRUE(drv->disabled(f, "V_T_VARSELDAGER"));
  drv->set(f, "V_T_TYPE", "Ny");
  drv->press(f, "OK");
  drv->waitClosed(f);

  // A copy of a type counted in weeks counts in days; its name is taken.
  drv->choose(w, "LIST", 3);
  EXPECT_EQ(Current(w, "LIST"), "Ukentlig");
  drv->press(w, "KOPI");
  f = drv->waitWindow("Varseltype");
  EXPECT_EQ(drv->value(f, "V_T_FRISTTYPE"), "Dager");
  EXPECT_EQ(drv->value(f, "V_T_TYPE"), "Ukentlig");
  drv->press(f, "OK");
  // Refusing the duplicate leaves the form open with its values, on the first field of the key, so
  // a new name is enough to save it.
  Answer("Adding this record creates a duplicate entry for the key:V_t:Varsel_T_Key", ui::Button::Ok);
  EXPECT_EQ(drv->focus(f), "V_T_STANDARD");
  drv->set(f, "V_T_TYPE", "Kopi");
  drv->press(f, "OK");
  drv->waitClosed(f);

  // Unticking "Varsel" stores no days before.
  drv->choose(w, "LIST", 4);
  EXPECT_EQ(Current(w, "LIST"), "Ukentlig");
  drv->press(w, "CHANGE");
  f = drv->waitWindow("Varseltype");
  EXPECT_FALSE(drv->disabled(f, "V_T_VARSELDAGER"));
  drv->check(f, "V_T_VARSEL", false);
  EXPECT_TRUE(drv->disabled(f, "V_T_VARSELDAGER"));
  drv->press(f, "OK");
  drv->waitClosed(f);
  // Kopi kept the count 2 and the 10 days before of its source and changed only the unit, while
  // Ukentlig lost its 10 days with the tick.
  EXPECT_EQ(Types(),
            "NS 8405/Daglig:3 Dager/0 NS 8405/Kopi:2 Dager/10 NS 8405/Ny:0 Dager/0 NS 8405/Ukentlig:2 Uker/0 "
            "NS 8406/Annen:1 År/0");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

TEST_F(TypesTest, OthersAddTypesButOnlyTheAdministratorChangesThem) {
  Glo_Ident = "OLA";
  Win w = StartList();
  // The refusal comes as a message before any form opens, so there is only the message to answer.
  drv->press(w, "CHANGE");
  Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
  drv->press(w, "DELETE");
  Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
  drv->press(w, "INSERT");
  Win f = drv->waitWindow("Varseltype");
  drv->set(f, "V_T_TYPE", "Olas");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Types(), "NS 8405/Daglig:3 Dager/0 NS 8405/Olas:0 Dager/0 NS 8405/Ukentlig:2 Uker/10 NS 8406/Annen:1 År/0");
}

// A type whose standard has left the register is saved only under one of
// the register's: OK keeps the form on the standard until one is chosen.
TEST_F(TypesTest, ATypeIsSavedOnlyUnderAStandardOfTheRegister) {
  // The list is opened first, while NS 8405 is still in the register; the standard is then removed
  // behind its back, and its types stay stored.
  Win w = StartList();
  Open(STD);
  STD.clear();
  STD.STANDARD = "NS 8405";
  STD.get(STD.STANDARD_KEY);
  STD.erase();
  Stored("Standard");
  // Taken after the removal, to show that the refused OK below stores nothing, not even the new
  // count.
  const std::string before = Types();
  drv->choose(w, "LIST", 1);
  ASSERT_EQ(Current(w, "LIST"), "Daglig");
  drv->press(w, "CHANGE");
  Win f = drv->waitWindow("Varseltype");
  drv->set(f, "V_T_FRIST", "4");
  drv->press(f, "OK");
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(drv->focus(f), "V_T_STANDARD");
  EXPECT_EQ(Types(), before);
  drv->set(f, "V_T_STANDARD", "NS 8406");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // The standard is part of the key, so Daglig moves instead of being doubled. Ukentlig keeps the
  // missing standard, since only a type being saved is checked.
  EXPECT_EQ(Types(), "NS 8405/Ukentlig:2 Uker/10 NS 8406/Annen:1 År/0 NS 8406/Daglig:4 Dager/0");
}

TEST_F(TypesTest, ThePickerHandsBackTheChosenType) {
  // Shared between the two threads. The response and the chosen record live in the picker's own
  // thread, so they have to be copied out there.
  auto o = std::make_shared<Outcome>();
  tav::START([o] {
    // Opened by the caller, so that V_T can still be read after the list has returned.
    OpenFiles files{File_Varsel_Type};
    Thr_Request = fw::kSelect;
    tav::alerts::BrowseVarsel_Type();
    o->response = Thr_Response;
    o->text = V_T.TYPE.clip();
  });
  Win w = drv->waitWindow("Varseltyper");
  EXPECT_FALSE(drv->disabled(w, "SELECT"));
  drv->choose(w, "LIST", 2);
  drv->press(w, "SELECT");
  drv->waitClosed(w);
  EXPECT_EQ(o->response, fw::kCompleted);
  EXPECT_EQ(o->text, "Ukentlig");
}

// The change types: kept in their rows by the administrator only, codes
// unique whatever their letter case.
TEST_F(TypesTest, ChangeTypesAreEditedInPlaceByTheAdministrator) {
  // A procedure must be registered under its name before StartProcedure can find it.
  fw::RegisterProcedure("BrowseEndring_Type", tav::alerts::BrowseEndring_Type);
  fw::StartProcedure("BrowseEndring_Type", 25000);
  Win w = drv->waitWindow("Endringstyper");
  EXPECT_TRUE(drv->disabled(w, "CHANGE"));
  EXPECT_FALSE(drv->hidden(w, "SELECT"));
  EXPECT_TRUE(drv->disabled(w, "SELECT"));
  drv->rightClick(w, "LIST", 0);
  ui::Request p = drv->waitPopup();
  // The list is still empty, so only "&Ny" can be chosen; the ~ marks the greyed items.
  EXPECT_EQ(p.text, "&Ny|~&Endre|~&Slette|-|~&Velg");
  drv->choosePopup(p, 1);
  // Tab goes on to the next column of the row, Enter saves the row.
  drv->edit(w, "LIST", "TR", Key::Tab);
  drv->edit(w, "LIST", "Tilleggsarbeid", Key::Enter);
  drv->press(w, "INSERT");
  drv->edit(w, "LIST", "tr", Key::Tab);
  drv->edit(w, "LIST", "Kopi", Key::Enter);
  Answer("Adding this record creates a duplicate entry for the key:E_t:Endring_Type_Key", ui::Button::Ok);
  // The row stays in editing after the refusal; Esc gives it up, leaving only TR.
  drv->edit(w, "LIST", "tr", Key::Esc);
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"TR"}));
  drv->press(w, "CLOSE");
  drv->waitClosed(w);

  // Unlike the alert types, which others may add, even a new change type is refused here.
  Glo_Ident = "OLA";
  tav::START(tav::alerts::BrowseEndring_Type);
  w = drv->waitWindow("Endringstyper");
  drv->press(w, "INSERT");
  Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

}  // namespace
}  // namespace alertstest
