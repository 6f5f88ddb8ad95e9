// The group types of a project edited in place: which project the list
// shows (caller tag, look-up) and what a recode or delete does to the
// project's group members.
#include "around_fixture.h"
#include "framework/procedures.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Key;

const char* const kCaption = "Tabell gruppetype";

// Both projects have members coded "A" but only P1 has a type of that code, so a recode or delete
// that ignored the project would show up as a change to P2's Eva.
class GruppetypeTest : public AroundProjectTest {
 protected:
  void SetUp() override {
    AroundProjectTest::SetUp();
    AddProject("P1");
    AddProject("P2");
    AddType("P1", "A", "Arkitekter");
    AddType("P1", "B", "Byggherre");
    AddType("P2", "R", "Rådgivere");
    AddMember("P1", "A", 1, "Ola");
    AddMember("P1", "A", 2, "Kari");
    AddMember("P1", "B", 1, "Per");
    AddMember("P2", "A", 1, "Eva");  // another project's member of the same code
  }
  Win OpenList(const std::string& project, int request = 0) {
    return Start(tav::projects::BrowseGruppetype, kCaption, request, project, {},
                 [] { return GRT.KODE.clip(); });
  }
  void Close(Win w) {
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
  }
};

// The thread is handed P1 while the global number says P2. The single row "R" therefore shows
// that, with the tag "Main", the global project wins over the thread's.
TEST_F(GruppetypeTest, StartedFromTheFrameShowsTheCurrentProjectAndClearsTheTag) {
  GLO_OPPDRAG_NR = "P2";
  GLO_KALLER = "Main";
  Win w = OpenList("P1");
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"R"}));
  EXPECT_EQ(drv->value(w, "THR_OPPDRAG_NR"), "P2");
  EXPECT_EQ(drv->value(w, "OPP_SAK"), "Skole P2");
  EXPECT_EQ(GLO_KALLER.clip(), "");
  EXPECT_TRUE(drv->hidden(w, "SELECT_2"));
  Close(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);  // "Lukk" of a window that is no look-up
}

// The reverse of the frame start: the global number says P2, but the tag is not set and the
// request is a selection, so the thread's P1 must stand.
TEST_F(GruppetypeTest, ALookUpKeepsItsCallersProjectAndHandsBackTheChosenType) {
  GLO_OPPDRAG_NR = "P2";
  // The result is kept in a local object here, shared with the thread so that it lives as long as
  // either side holds it.
  outcome = nullptr;
  auto o = std::make_shared<Outcome>();
  tav::START([o] {
    Thr_Oppdrag_Nr = "P1";
    tav::dict::OpenFiles f{File_Gruppetype};
    GRT.clear();
    GRT.OPPDRAG_NR = "P1";
    GRT.KODE = "B";
    Thr_Request = fw::kSelect;
    tav::projects::BrowseGruppetype();
    o->response = Thr_Response;
    // Only the project and code were filled in before the call, so "Byggherre" can come only from
    // the record the list handed back.
    o->text = GRT.KODE.clip() + "=" + GRT.GRUPPETYPE.clip();
  });
  Win w = drv->waitWindow(kCaption);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"A", "B"}));
  // The list opens on the code the caller had in the record, not on its first row "A".
  EXPECT_EQ(Current(w, "BROWSE_1"), "B");
  EXPECT_FALSE(drv->hidden(w, "SELECT_2"));
  drv->press(w, "SELECT_2");
  drv->waitClosed(w);
  EXPECT_EQ(o->response, fw::kCompleted);
  EXPECT_EQ(o->text, "B=Byggherre");
}

TEST_F(GruppetypeTest, ANewTypeBelongsToTheListsProject) {
  Win w = OpenList("P1");
  // Only the code and the description are typed; the project in the stored "P1:C" has to come from
  // the list.
  drv->key(w, "BROWSE_1", Key::Insert);
  drv->edit(w, "BROWSE_1", "C", Key::Tab);
  drv->edit(w, "BROWSE_1", "Entreprenør", Key::Enter);
  EXPECT_EQ(Types(), "P1:A=Arkitekter P1:B=Byggherre P1:C=Entreprenør P2:R=Rådgivere");
  Close(w);
}

// Recoding or deleting a type carries on to the members of its code in its
// project, unless a second type of the project keeps the code.
struct CascadeCase {
  const char* name;
  bool second;  // a second type "A" in P1
  bool remove;  // delete instead of recoding to "X"
  // The whole store as expected afterwards, both projects included. In "Recode", A1 and A2 become
  // X1 and X2 with their numbers kept; in "RecodeSharedCode", "Annen" still holds "A", so both
  // members stay there.
  const char* types;
  const char* members;
};
const CascadeCase kCascades[] = {
    {"Recode", false, false, "P1:B=Byggherre P1:X=Arkitekter P2:R=Rådgivere",
     "P1:B1=Per P1:X1=Ola P1:X2=Kari P2:A1=Eva"},
    {"Delete", false, true, "P1:B=Byggherre P2:R=Rådgivere", "P1:B1=Per P2:A1=Eva"},
    {"RecodeSharedCode", true, false, "P1:A=Annen P1:B=Byggherre P1:X=Arkitekter P2:R=Rådgivere",
     "P1:A1=Ola P1:A2=Kari P1:B1=Per P2:A1=Eva"},
    {"DeleteSharedCode", true, true, "P1:A=Annen P1:B=Byggherre P2:R=Rådgivere",
     "P1:A1=Ola P1:A2=Kari P1:B1=Per P2:A1=Eva"},
};

class GruppetypeCascade : public GruppetypeTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(GruppetypeCascade, MembersFollowTheirTypeUnlessAnotherTypeKeepsTheCode) {
  const CascadeCase& c = GetParam();
  if (c.second) AddType("P1", "A", "Annen");
  Win w = OpenList("P1");
  // With two types coded "A" the code does not tell the rows apart, so the description is checked
  // before anything is changed or deleted.
  ASSERT_EQ(Current(w, "BROWSE_1", 1), "Arkitekter");
  if (c.remove) {
    drv->press(w, "DELETE_3");
  } else {
    drv->press(w, "CHANGE_3");
    drv->edit(w, "BROWSE_1", "X", Key::Enter);
  }
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(Types(), c.types);
  EXPECT_EQ(Members(), c.members);
  Close(w);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Types, GruppetypeCascade, ::testing::ValuesIn(kCascades),
                         [](const auto& i) { return std::string(i.param.name); });

// Moving "A" to "C" would suit Ola, as C1 is free, but Kari's C2 is taken by Nils. Neither may
// move, and the type must keep its code.
TEST_F(GruppetypeTest, ARecodeThatCannotMoveEveryMemberChangesNothing) {
  AddType("P1", "C", "Entreprenør");
  AddMember("P1", "C", 2, "Nils");  // number 2 is Kari's under "A"
  Win w = OpenList("P1");
  drv->press(w, "CHANGE_3");
  drv->edit(w, "BROWSE_1", "C", Key::Enter);
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Update Operation Error");
  drv->answer(m, ui::Button::Ok);
  // The failed write gives two boxes in turn: its own error first, then the retry question.
  Answer("An error was experienced changing this record.  Do you want to try to save again?", ui::Button::No);
  // The row is still being edited after No, so the old code is typed back and Esc leaves the entry
  // before the store is compared.
  drv->edit(w, "BROWSE_1", "A", Key::Esc);
  EXPECT_EQ(Types(), "P1:A=Arkitekter P1:B=Byggherre P1:C=Entreprenør P2:R=Rådgivere");
  EXPECT_EQ(Members(), "P1:A1=Ola P1:A2=Kari P1:B1=Per P1:C2=Nils P2:A1=Eva");
  Close(w);
}

TEST_F(GruppetypeTest, TheFrameCommandOpensTheRealWindow) {
  GLO_OPPDRAG_NR = "P1";
  GLO_KALLER = "Main";
  // Started by name instead of by function, so the name must lead to the same list window. The
  // project and tag are set first because the new thread reads them.
  fw::StartProcedure("BrowseGruppetype", 25000);
  Win w = drv->waitWindow(kCaption);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"A", "B"}));
  drv->closeBox(w);
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest
