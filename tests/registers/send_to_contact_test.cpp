// "Send til forbindelse" from the supplier and the customer forms: a blank
// contact person is refused; a named one is added, then updated on request.
#include "framework/fixture.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;

// Filled by position, like the two rows at the end. `contactField` also tells the test which form
// it is on when it picks the telephone field.
struct Sender {
  const char* name;
  void (*browse)();
  const char* browseCaption;
  const char* formCaption;
  const char* sendButton;
  const char* contactField;
  const char* firm;  // the record's name, the contact's firm
  const char* url;   // what the contact's web address becomes
};

void PrintTo(const Sender& s, std::ostream* os) { *os << s.name; }

class SendToContactTest : public WindowTest, public ::testing::WithParamInterface<Sender> {
 protected:
  // Supplier and customer share the firm name, but only the supplier gets a web address, so the
  // customer's contact is expected with a blank one. The put relies on AddLever leaving the new
  // supplier in the buffer.
  void SetUp() override {
    WindowTest::SetUp();
    AddLever("L1", "Alfa Bygg");
    LEV.URL = "www.alfa.no";
    LEV.put();
    Open(KUN);
    KUN.clear();
    KUN.KUNDE_NR = "K1";
    KUN.NAVN = "Alfa Bygg";
    KUN.add();
  }
  static std::vector<std::string> Contacts() {
    return All(FRB, FRB.FORBINDELSESE_KEY,
               [] { return FRB.NAVN.clip() + "/" + FRB.FIRMA.clip() + "/" + FRB.TELEFON.clip() + "/" + FRB.URL.clip(); });
  }
};

TEST_P(SendToContactTest, ABlankNameIsRefusedANamedOneAddedThenUpdated) {
  const Sender& s = GetParam();
  tav::START(s.browse);
  Win w = drv->waitWindow(s.browseCaption);
  drv->key(w, "BROWSE_1", ui::Key::CtrlEnter);
  Win f = drv->waitWindow(s.formCaption);
  // Pressed twice because the refusal must hold on a repeat; the first attempt may not leave
  // anything behind that lets the second one through.
  for (int press = 0; press < 2; ++press) {
    drv->press(f, s.sendButton);
    Answer("Kontaktperson er ikke fylt ut.|Forbindelsen kan ikke lagres uten navn.", ui::Button::Ok);
  }
  EXPECT_EQ(drv->focus(f), s.contactField);
  Open(FRB);
  EXPECT_EQ(FRB.records(), 0u);  // no nameless contact beside the key either

  drv->set(f, s.contactField, "Kari Nord");
  drv->press(f, s.sendButton);
  Answer("Ny forbindelse er lagret", ui::Button::Ok);
  drv->press(f, s.sendButton);
  Answer("Forbindelsen finnes fra før.|Ønsker du å oppdatere denne?", ui::Button::No);
  // Still one contact with no telephone: the second press after the add saved no copy.
  EXPECT_EQ(Contacts(), (std::vector<std::string>{std::string("Kari Nord/") + s.firm + "//" + s.url}));
  // One side is made a std::string so that the texts are compared; two plain char pointers would
  // compare addresses.
  drv->set(f, s.contactField == std::string("KUN_KONTAKTPERSON") ? "KUN_TELEFON" : "LEV_TELEFON", "22222222");
  drv->press(f, s.sendButton);
  Answer("Forbindelsen finnes fra før.|Ønsker du å oppdatere denne?", ui::Button::Yes);
  Answer("Forbindelsen er oppdatert", ui::Button::Ok);
  // The list still has a single entry, so Yes changed the existing contact and added none.
  EXPECT_EQ(Contacts(), (std::vector<std::string>{std::string("Kari Nord/") + s.firm + "/22222222/" + s.url}));
  // The key field is filled first, since get looks the record up by what the buffer holds.
  FRB.NAVN = "Kari Nord";
  FRB.get(FRB.FORBINDELSESE_KEY);
  EXPECT_EQ(FRB.REG_IDENT.clip(), "VEVOZU");
  drv->press(f, "CANCEL");
  // The form still holds the typed contact person and telephone, so Cancel may ask about saving;
  // No leaves the supplier or customer record as it was.
  if (drv->pending()) Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(f);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SendToContactTest,
    ::testing::Values(Sender{"Leverand", tav::registers::BrowseLeverand, "Tabell Leverandører", "Skjema leverandør",
                             "SEND_BUTTON", "LEV_KONTAKTPERSON", "Alfa Bygg", "www.alfa.no"},
                      Sender{"Kunde", tav::registers::BrowseKunder, "Tabell kunder", "Skjema kunder",
                             "SENDFORBINDELSE_BUTTON", "KUN_KONTAKTPERSON", "Alfa Bygg", ""}),
    [](const ::testing::TestParamInfo<Sender>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fwtest
