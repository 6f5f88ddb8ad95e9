// The customers: the filter entry, the list's columns, the form's invoice
// tab, mail button, stamps and postcode look-up.
#include "framework/fixture.h"
#include "platform/os/document.h"
#include "platform/text/date.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;

// Each test starts from the same three customers, which differ in the fields the tests look at: K1
// is the fullest, K2 has only a local e-mail address and K3 has just a number and a name.
class KunderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tav::os::setDocumentService(&documents);
    AddPostAdr("5003", "Bergen");
    Add("K1", "Alfa AS", [] {
      KUN.KONTAKTPERSON = "Kari Nord";
      KUN.TELEFON = "11111111";
      KUN.MOBILTELEFON = "99999999";
      KUN.AVDELING = "Salg";
      KUN.EMAIL = "post@alfa.no";
    });
    Add("K2", "Beta Bygg", [] { KUN.LOKAL_EMAIL = "ola@beta.no"; });
    Add("K3", "Gamma AS", [] {});
  }
  void TearDown() override {
    WindowTest::TearDown();
    // The registered pointer refers to a member of the fixture and must not outlive it.
    tav::os::setDocumentService(nullptr);
  }
  // Clears the shared buffer first, so nothing carries over from the previous customer, then lets
  // the callback add fields before the record is stored.
  template <class F>
  static void Add(const std::string& nr, const std::string& name, F more) {
    Open(KUN);
    KUN.clear();
    KUN.KUNDE_NR = nr;
    KUN.NAVN = name;
    more();
    KUN.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  Win Start() {
    tav::START(tav::registers::BrowseKunder);
    return drv->waitWindow("Tabell kunder");
  }
  // The button acts on the selected row, so the row is chosen first. Rows count from 1.
  Win Change(Win w, int row) {
    drv->choose(w, "BROWSE_1", row);
    drv->press(w, "CHANGE_3");
    return drv->waitWindow("Skjema kunder");
  }
  void Cancel(Win f) {
    drv->press(f, "CANCEL");
    // The question comes only when the form counts as changed, so it is answered only if a message
    // is waiting; the helper thus serves both cases.
    if (drv->pending()) Answer("Do you want to save the changes to this record?", ui::Button::No);
    drv->waitClosed(f);
  }

  tav::os::RecordingDocumentService documents;
};

TEST_F(KunderTest, TheFilterEntryRestrictsTheListAndTheMobileColumnShowsTheMobile) {
  Win w = Start();
  EXPECT_EQ(drv->focus(w), "GLO_FILTER");
  auto rows = drv->rows(w, "BROWSE_1");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"K1", "Alfa AS", "Kari Nord", "11111111", "99999999"}));
  // The first four columns alternate; the mobile number keeps the list's look.
  auto shown = drv->control(w, "BROWSE_1").list.rows;
  // Row index 1 is the second row, where the alternating style shows.
  EXPECT_EQ(shown[1][0].style, 2);
  EXPECT_EQ(shown[1][3].style, 2);
  EXPECT_EQ(shown[1][4].style, 0);

  // "bygg" finds "Beta Bygg", so case is ignored, and the leading blank in " AS" takes part in the
  // match. "salg" is found in the department, which the list does not show.
  struct Case {
    const char* filter;
    std::vector<std::string> listed;
  } cases[] = {
      {"bygg", {"K2"}},
      {" AS", {"K1", "K3"}},
      {"salg", {"K1"}},  // anywhere in the record
      {"ingen slik", {}},
      {"", {"K1", "K2", "K3"}},
  };
  for (const Case& c : cases) {
    drv->set(w, "GLO_FILTER", c.filter);
    EXPECT_EQ(Column(w, "BROWSE_1"), c.listed) << c.filter;
    // With nothing listed there is no record to change, so the button must be disabled.
    EXPECT_EQ(drv->disabled(w, "CHANGE_3"), c.listed.empty()) << c.filter;
  }
}

TEST_F(KunderTest, TheInvoiceTabFollowsItsBoxAndTheMailButtonWritesToTheEmailAlone) {
  Win w = Start();
  Win f = Change(w, 2);  // only a local address, which the button does not use
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Posen vil bli endret");
  EXPECT_TRUE(drv->hidden(f, "TAB2"));
  for (const char* email : {"", "ola@beta.no"}) {
    SCOPED_TRACE(email);
    drv->set(f, "KUN_EMAIL", email);
    EXPECT_FALSE(drv->disabled(f, "INTERNETLINK"));  // always: a blank address opens a mail with none
    drv->press(f, "INTERNETLINK");
    // Exactly one request for each press; the recorder is emptied at the end of each round to keep
    // this count true.
    ASSERT_EQ(documents.requests().size(), 1u);
    EXPECT_EQ(documents.requests()[0].target, "mailto:" + std::string(email));
    documents.clear();
  }

  drv->set(f, "KUN_ADRESSE", "Kaien 2");
  drv->set(f, "KUN_POSTNR", "5003");
  drv->check(f, "KUN_FAKTURAADRESSE", true);
  drv->answer(drv->waitMessage(), 1);  // "Ja": copied
  EXPECT_FALSE(drv->hidden(f, "TAB2"));
  EXPECT_EQ(drv->value(f, "KUN_FAK_NAVN"), "Beta Bygg");
  // The postcode was copied with the address, and its place was looked up for the invoice tab too.
  EXPECT_EQ(drv->value(f, "LOC_FAK_POSTSTED"), "Bergen");
  drv->check(f, "KUN_FAKTURAADRESSE", false);
  // Clearing the box both hides the tab and blanks what was copied to it.
  EXPECT_TRUE(drv->hidden(f, "TAB2"));
  EXPECT_EQ(drv->value(f, "KUN_FAK_ADRESSE"), "");
  Cancel(f);
}

TEST_F(KunderTest, OkStampsTheCustomerAndABlankNumberIsRefused) {
  Open(KUN);
  KUN.KUNDE_NR = "K3";
  KUN.get(KUN.KUNDER_KEY);
  KUN.REG_IDENT = "ANNE";
  // An old date and another ident, so that the new stamps can be told from the stored ones.
  KUN.REG_DATO = tav::Today() - 3;
  KUN.put();
  Win w = Start();
  Win f = Change(w, 3);
  drv->press(f, "OK");  // nothing typed: the stamp alone makes it a change
  drv->waitClosed(f);
  // The key is set again and the record read afresh, so the checks see the file and not the values
  // put in the buffer above.
  KUN.KUNDE_NR = "K3";
  KUN.get(KUN.KUNDER_KEY);
  EXPECT_EQ(KUN.REG_IDENT.clip(), "VEVOZU");
  EXPECT_EQ(KUN.REG_DATO.get(), tav::Today());

  drv->press(w, "INSERT_3");
  f = drv->waitWindow("Skjema kunder");
  drv->set(f, "KUN_NAVN", "Uten nummer");
  drv->press(f, "OK");
  Answer("Kundenr må fylles ut!", ui::Button::Ok);
  // The refusal keeps the form open and moves to the field that has to be filled in.
  EXPECT_EQ(drv->focus(f), "KUN_KUNDE_NR");
  Cancel(f);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"K1", "K2", "K3"}));
}

TEST_F(KunderTest, ThePostcodeLookUpOpensThePickerAndCopiesTheChoice) {
  AddPostAdr("0150", "Oslo");
  Win w = Start();
  Win f = Change(w, 1);
  drv->set(f, "KUN_POSTNR", "4000");  // no such code
  Win p = drv->waitWindow("Postadresser");
  // The picker opens at the first code not below the typed one: "4000" lies between "0150" and
  // "5003".
  EXPECT_EQ(Current(p, "BROWSE_1"), "5003");
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(f, "KUN_POSTNR"), "5003");
  EXPECT_EQ(drv->value(f, "LOC_POSTSTED"), "Bergen");
  drv->press(f, "POSTNR_BUTTON");
  p = drv->waitWindow("Postadresser");
  // "0150" sorts first, so row 1 is Oslo.
  drv->choose(p, "BROWSE_1", 1);
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(f, "LOC_POSTSTED"), "Oslo");
  drv->press(f, "OK");
  drv->waitClosed(f);
  KUN.KUNDE_NR = "K1";
  KUN.get(KUN.KUNDER_KEY);
  // The code chosen through the button replaced the earlier "5003" and was saved with the form.
  EXPECT_EQ(KUN.POSTNR.clip(), "0150");
}

}  // namespace
}  // namespace fwtest
