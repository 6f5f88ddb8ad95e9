// The sections: the department look-up that holds up OK, the names that
// repeat across departments, and the step locator within a department.
#include "framework/fixture.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;

class SeksjonTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Open(AVD);
    for (const char* d : {"Bygg", "Vei"}) {
      AVD.clear();
      AVD.AVDELINGSNAVN = d;
      AVD.add();
    }
  }
  static void Add(const char* department, const char* section) {
    Open(SEK);
    SEK.clear();
    SEK.AVDELINGSNAVN = department;
    SEK.SEKSJONSNAVN = section;
    SEK.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static std::vector<std::string> Sections() {
    return All(SEK, SEK.KEYSEKSJONSNAVN, [] {
      return SEK.AVDELINGSNAVN.clip() + "/" + SEK.SEKSJONSNAVN.clip() + "/" + SEK.REG_IDENT.clip() +
             std::to_string(SEK.REG_DATO.get());
    });
  }
  Win Start() {
    tav::START(tav::registers::BrowseSeksjon);
    return drv->waitWindow("Seksjoner");
  }
};

TEST_F(SeksjonTest, AnUnknownDepartmentMustBeChosenBeforeTheSectionIsSaved) {
  Win w = Start();
  drv->press(w, "INSERT");
  Win f = drv->waitWindow("Seksjon");
  drv->set(f, "SEK_SEKSJONSNAVN", "Anlegg");
  drv->set(f, "SEK_AVDELINGSNAVN", "Byg");  // not a department: the picker
  Win p = drv->waitWindow("Avdelinger");
  EXPECT_EQ(Current(p, "BROWSE_1"), "Bygg");  // at the next name
  drv->press(p, "CLOSE");
  drv->waitClosed(p);
  EXPECT_EQ(drv->focus(f), "SEK_AVDELINGSNAVN");
  EXPECT_EQ(drv->value(f, "SEK_AVDELINGSNAVN"), "Byg");

  drv->press(f, "OK");  // OK looks it up again and waits for a choice
  p = drv->waitWindow("Avdelinger");
  drv->press(p, "CLOSE");
  drv->waitClosed(p);
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_TRUE(Sections().empty());

  drv->press(f, "OK");
  p = drv->waitWindow("Avdelinger");
  drv->choose(p, "BROWSE_1", 2);
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  drv->waitClosed(f);  // the choice let the save go on
  EXPECT_EQ(Sections(), (std::vector<std::string>{"Vei/Anlegg/0"}));  // no stamps written
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"Anlegg"}));

  drv->press(w, "CHANGE");
  f = drv->waitWindow("Seksjon");
  drv->press(f, "CALLLOOKUP");  // the button always asks
  p = drv->waitWindow("Avdelinger");
  drv->choose(p, "BROWSE_1", 1);
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(f, "SEK_AVDELINGSNAVN"), "Bygg");
  drv->press(f, "OK");
  drv->waitClosed(f);

  drv->press(w, "INSERT");  // a blank department is not looked up
  f = drv->waitWindow("Seksjon");
  drv->set(f, "SEK_SEKSJONSNAVN", "Felles");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Sections(), (std::vector<std::string>{"/Felles/0", "Bygg/Anlegg/0"}));
}

TEST_F(SeksjonTest, NamesRepeatAcrossDepartmentsAndTheLocatorKeepsToTheDepartment) {
  for (auto [d, s] : {std::pair{"Bygg", "Drift"}, {"Bygg", "Plan"}, {"Bygg", "Prosjekt"}, {"Vei", "Drift"},
                      {"Vei", "Prosjekt"}})
    Add(d, s);
  Win w = Start();
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"Drift", "Plan", "Prosjekt", "Drift", "Prosjekt"}));
  drv->choose(w, "LIST", 1);
  drv->type(w, "LIST", "p");
  EXPECT_EQ(drv->selected(w, "LIST"), 2);  // Bygg/Plan
  drv->type(w, "LIST", "p");
  EXPECT_EQ(drv->selected(w, "LIST"), 3);  // Bygg/Prosjekt
  drv->choose(w, "LIST", 4);               // Vei/Drift
  drv->type(w, "LIST", "p");
  EXPECT_EQ(drv->selected(w, "LIST"), 5);  // Vei/Prosjekt, not Bygg/Plan

  drv->press(w, "INSERT");  // the same name in another department is no duplicate
  Win f = drv->waitWindow("Seksjon");
  drv->set(f, "SEK_AVDELINGSNAVN", "Vei");
  drv->set(f, "SEK_SEKSJONSNAVN", "Plan");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Sections().size(), 6u);

  drv->press(w, "INSERT");  // nothing at all: would vanish from the list
  f = drv->waitWindow("Seksjon");
  drv->press(f, "OK");
  Answer("Seksjonsnavn må fylles ut!", ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(f));
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  EXPECT_EQ(Sections().size(), 6u);
}

}  // namespace
}  // namespace fwtest
