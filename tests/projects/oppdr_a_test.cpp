// The assignment kinds: edited in place by the administrator only, a kind
// number once, and a look-up that hands the chosen kind back.
#include "around_fixture.h"
#include "framework/procedures.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Key;

const char* const kCaption = "Tabell oppdragsart";

class Oppdr_aTest : public AroundProjectTest {
 protected:
  // The base set-up runs first, as the kinds and the project need what it prepares. Three kinds
  // are added with gaps between their numbers, so a test can put 150 between 100 and 200. Each
  // record is cleared before it is filled, so nothing is carried over from the one before.
  void SetUp() override {
    AroundProjectTest::SetUp();
    Open(O_A);
    for (auto [nr, text] : {std::pair{"100", "Nybygg"}, {"200", "Rehabilitering"}, {"300", "Vedlikehold"}}) {
      O_A.clear();
      O_A.OPPDR_A_NR = nr;
      O_A.OPPDRAG_ART = text;
      O_A.add();
    }
    // An assignment of kind 200: a deleted kind leaves it as it is.
    AddProject("P1");
    OPP.OPPDRAG_NR = "P1";
    OPP.get(OPP.OPPDRAG_KEY1);
    OPP.OPPDRAG_ART = "200";
    OPP.put();
  }
  // Joins the kinds in key order as number=text, so one comparison shows additions, deletions and
  // order together.
  static std::string Kinds() {
    return Joined(All(O_A, O_A.OPDR_A_KEY, [] { return O_A.OPPDR_A_NR.clip() + "=" + O_A.OPPDRAG_ART.clip(); }));
  }
  Win OpenList(int request = 0, const std::string& primed = "") {
    return Start(tav::projects::BrowseOppdr_a, kCaption, request, "", [primed] { O_A.OPPDR_A_NR = primed; },
                 [] { return O_A.OPPDR_A_NR.clip(); });
  }
};

TEST_F(Oppdr_aTest, TheAdministratorAddsAndDeletesKinds) {
  Win w = OpenList();
  drv->key(w, "BROWSE_1", Key::Insert);
  drv->edit(w, "BROWSE_1", "150", Key::Tab);
  drv->edit(w, "BROWSE_1", "Tilbygg", Key::Enter);
  EXPECT_EQ(Kinds(), "100=Nybygg 150=Tilbygg 200=Rehabilitering 300=Vedlikehold");
  // Number 200 is taken, so the add is refused, and the row must still be in edit afterwards. Esc
  // then drops it.
  drv->key(w, "BROWSE_1", Key::Insert);
  drv->edit(w, "BROWSE_1", "200", Key::Tab);
  drv->edit(w, "BROWSE_1", "Kopi", Key::Enter);
  Answer("Adding this record creates a duplicate entry for the key:O_a:OPDR_A_KEY", ui::Button::Ok);
  EXPECT_NE(drv->control(w, "BROWSE_1").list.edit.row, 0);
  drv->edit(w, "BROWSE_1", "200", Key::Esc);
  // With 150 added the rows are 100, 150, 200 and 300, so row 3 is kind 200, the one the
  // assignment uses.
  drv->choose(w, "BROWSE_1", 3);
  drv->press(w, "DELETE_3");  // at once
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(Kinds(), "100=Nybygg 150=Tilbygg 300=Vedlikehold");
  Open(OPP);
  OPP.OPPDRAG_NR = "P1";
  OPP.get(OPP.OPPDRAG_KEY1);
  EXPECT_EQ(OPP.OPPDRAG_ART.clip(), "200");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

TEST_F(Oppdr_aTest, OthersChooseButDoNotEdit) {
  for (const char* ident : {"LEDER", "MEDLEM", "ANDRE"}) {
    SCOPED_TRACE(ident);
    Glo_Ident = ident;
    GLO_OPPDRAG_NR = "P1";
    // No kind 150 exists in this test, so the list opens at the next higher number, 200, and the
    // selection below must hand that one back.
    Win w = OpenList(fw::kSelect, "150");
    EXPECT_EQ(Current(w, "BROWSE_1"), "200");
    for (Key k : {Key::Insert, Key::CtrlEnter, Key::Delete}) {
      drv->key(w, "BROWSE_1", k);
      Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
      EXPECT_TRUE(drv->isOpen(w));
    }
    drv->press(w, "SELECT_2");
    drv->waitClosed(w);
    EXPECT_EQ(outcome->response, fw::kCompleted);
    EXPECT_EQ(outcome->text, "200");
  }
  // Checked after all three users, so a refused key that still wrote something would show here.
  EXPECT_EQ(Kinds(), "100=Nybygg 200=Rehabilitering 300=Vedlikehold");
}

TEST_F(Oppdr_aTest, TheFrameCommandOpensTheRealWindow) {
  fw::StartProcedure("BrowseOppdr_a", 25000);
  Win w = drv->waitWindow(kCaption);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"100", "200", "300"}));
  drv->closeBox(w);
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest
