// The VAT codes: their order, the factor's picture, and no blank code.
#include "framework/fixture.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;

// Stores three VAT codes through the global MVA record, then lets the browse and its form change
// each factor and reads the results back through the same record. Add and Factor touch the data
// directly, while everything between them goes through the windows. The codes must be stored
// before the browse starts, since its list is checked as soon as it opens.
class MVAkodeTest : public WindowTest {
 protected:
  static void Add(const char* code, double factor) {
    Open(MVA);
    MVA.clear();
    MVA.MVAKODE = code;
    MVA.BESKRIVELSE = std::string("Kode ") + code;
    MVA.FAKTOR = factor;
    MVA.add();
    // A fatal assertion leaves only this helper, so the test itself runs on after a failed add.
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static double Factor(const char* code) {
    MVA.MVAKODE = code;
    MVA.get(MVA.MVAKODE_KEY);
    return MVA.FAKTOR.get();
  }
};

TEST_F(MVAkodeTest, CodesSortWithoutLetterCaseAndTheFactorShowsFourDecimals) {
  Add("MA", -1.5);
  Add("ab", 0);
  Add("HØ", 25);
  tav::START(tav::registers::BrowseMVAkode);
  Win w = drv->waitWindow("Tabell MVA-koder");
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"ab", "HØ", "MA"}));
  EXPECT_TRUE(drv->hidden(w, "SELECT"));

  struct Case {
    int row;
    const char* shown;  // as the entry shows it, blanks trimmed
    const char* typed;
    double stored;
  } cases[] = {
      {1, "", "0,25", 0.25},  // zero shows blank
      {2, "25,0000", "-2", -2},
      {3, "-1,5000", "12,3456", 12.3456},
  };
  // Only the factor changes, so the rows keep their places: row 2 stays HØ, shown as 25,0000 and
  // stored as -2.
  for (const Case& c : cases) {
    drv->choose(w, "LIST", c.row);
    drv->press(w, "CHANGE");
    Win f = drv->waitWindow("Skjema MVA-kode");
    std::string shown = drv->value(f, "MVA_FAKTOR");
    // For a value of blanks only, find_first_not_of gives npos and the erase empties the string,
    // matching row 1's "".
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(shown, c.shown) << c.row;
    drv->set(f, "MVA_FAKTOR", c.typed);
    drv->press(f, "OK");
    drv->waitClosed(f);
  }
  drv->press(w, "INSERT");  // a blank code would vanish from the list
  Win f = drv->waitWindow("Skjema MVA-kode");
  drv->press(f, "OK");
  Answer("MVA kode må fylles ut!", ui::Button::Ok);
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  // Stored as "ab" but looked up as "AB", so the key itself must ignore letter case.
  EXPECT_DOUBLE_EQ(Factor("AB"), 0.25);
  EXPECT_DOUBLE_EQ(Factor("HØ"), -2);
  EXPECT_DOUBLE_EQ(Factor("MA"), 12.3456);
}

}  // namespace
}  // namespace fwtest
