/*
 * Edits one supplier in the global LEV buffer, with a general tab, an invoice address tab and
 * contact fields common to both. BrowseLeverand opens it, also for a contract party dropped on its
 * list, in which case LEV is already filled in. refresh derives the place names and decides which
 * link buttons are enabled; handle opens mail and web links, applies the invoice address and sends
 * the contact person to the contact register.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/ui/services.h"
#include "registers/registers.h"
#include "registers/party_address.h"
#include "registers/send_to_contact.h"
#include "shell/core/documents.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
using ui::Ev;

// The ditto record: the supplier last saved by any thread.
fw::HistoryRecord dittoLever;

// Reads the postal register through the shared PAD buffer. The result is a copy, so it survives
// the next call, and a failed read gives an empty string instead of the place found last.
std::string placeOf(const Str<4>& code) {
  PAD.POSTNUMMER = code;
  PAD.get(PAD.POSTADR_KEY1);
  return tav::store::errorCode() == tav::store::NoError ? PAD.POSTADRESSE.clip() : std::string();
}

class LeverandForm final : public fw::UpdateForm {
 public:
  LeverandForm() : UpdateForm("Skjema leverandør", LEV) {
    // The three LOC fields belong to the form and not to the record, so they start blank and are
    // not saved with the supplier.
    LOC_POSTSTED.clear();
    LOC_FAK_POSTSTED.clear();
    LOC_EMAIL.clear();
    files = {File_Lever, File_PostAdr, File_Forbindelser};
    // Everyone may add a supplier; only the administrator changes one.
    checkAccess = true;
    right = std::string("S");  // (a literal here trips a false -Wrestrict in GCC 12)
    checkOnInsert = false;
    insertText = "Ny post viol bli lagret";
    changeText = "Posten vil bli endret";
    deleteText = "Tast Ok for å slette!";
    viewText = "View Record";
    actionInStatus = true;
    historyKey = ui::Key::CtrlApostrophe;
    // Points at an object outside the form, so the values outlive this window and are there the
    // next time a supplier form opens.
    history = &dittoLever;
    closing = Closing::None;
    updateFlag = 1;
    duplicateKeyText = "Lev:LEVER_KEY1";
    updateEntry = UpdateCascadeLever;
    deleteEntry = DeleteCascadeLever;
    snapshot = SnapshotLinksLever;
    firstControl = "URL_BUTTON";
    lookup(codeLookup(InPass::Skipped, "LEV_POSTNR", "POSTNR_BUTTON", LEV.POSTNR, PAD.POSTNUMMER, PAD.POSTADR_KEY1,
                      BrowsePostAdr));
    // Same key and picker as the lookup above, but its own entry field and button, so a choice
    // made here goes to the invoice code and leaves LEV.POSTNR alone.
    lookup(codeLookup(InPass::Skipped, "LEV_FAK_POSTNR", "FAK_POSTNR_BUTTON", LEV.FAK_POSTNR, PAD.POSTNUMMER,
                      PAD.POSTADR_KEY1, BrowsePostAdr));
  }

 private:
  void build(ui::Window& w) override {
    w.help("FormLeverand").icon("Tavrik.ico").resizable(true);
    ui::Control& sheet = w.sheet("SHEET1");
    ui::Control& general = sheet.tab("TAB1", "Generelt");
    field(general, "LEV_LEVER_NR", "Lever nr:", LEV.LEVER_NR, "@s15");
    field(general, "LEV_NAVN", "Navn:", LEV.NAVN, "@s50");
    field(general, "LEV_KONTAKTPERSON", "Kontaktperson:", LEV.KONTAKTPERSON, "@s50");
    field(general, "LEV_FUNKSJON", "Funksjon:", LEV.FUNKSJON, "@s50");
    field(general, "LEV_AVDELING", "Avdeling:", LEV.AVDELING, "@s50");
    field(general, "LEV_ADRESSE", "Adresse:", LEV.ADRESSE, "@s50");
    general.prompt("LEV_POSTNR_PROMPT", "Postnr:");
    ui::Control& post = general.row("POSTNR_ROW");
    field(post, "LEV_POSTNR", LEV.POSTNR, "@s4");
    post.button("POSTNR_BUTTON", "...").tip("Tabell postadresser");
    post.string("LOC_POSTSTED", ui::bind(LOC_POSTSTED), "@s20");
    checkField(general, "LEV_FAKTURAADRESSE", "Fakturaadresse", LEV.FAKTURAADRESSE);

    ui::Control& invoice = sheet.tab("TAB2", "Fakturaadresse");
    field(invoice, "LEV_FAK_NAVN", "Navn:", LEV.FAK_NAVN, "@s50");
    field(invoice, "LEV_FAK_KONTAKTPERSON", "Kontaktperson:", LEV.FAK_KONTAKTPERSON, "@s50");
    field(invoice, "LEV_FAK_FUNKSJON", "Funksjon:", LEV.FAK_FUNKSJON, "@s50");
    field(invoice, "LEV_FAK_AVDELING", "Avdeling:", LEV.FAK_AVDELING, "@s50");
    field(invoice, "LEV_FAK_ADRESSE", "Adresse:", LEV.FAK_ADRESSE, "@s50");
    invoice.prompt("LEV_FAK_POSTNR_PROMPT", "Postnr:");
    ui::Control& fakPost = invoice.row("FAK_POSTNR_ROW");
    field(fakPost, "LEV_FAK_POSTNR", LEV.FAK_POSTNR, "@s4");
    fakPost.button("FAK_POSTNR_BUTTON", "...").tip("Tabell postadresser");
    fakPost.string("LOC_FAK_POSTSTED", ui::bind(LOC_FAK_POSTSTED), "@s20");

    // Sits below the sheet on the window itself, so the contact fields show with either tab.
    ui::Control& common = w.group("CONTACT_GROUP", "");
    field(common, "LEV_TELEFON", "Telefon:", LEV.TELEFON, "@s20");
    field(common, "LEV_MOBILTELEFON", "Mobiltelefon:", LEV.MOBILTELEFON, "@s20");
    field(common, "LEV_TELEFAX", "Telefax:", LEV.TELEFAX, "@s20");
    field(common, "LEV_LOKAL_EMAIL", "Lokal Email:", LEV.LOKAL_EMAIL, "@s50");
    common.prompt("LEV_EMAIL_PROMPT", "Email:");
    ui::Control& mail = common.row("EMAIL_ROW");
    field(mail, "LEV_EMAIL", LEV.EMAIL, "@s50");
    mail.button("EPOST_BUTTON", "").icon("Mail.ico").tip("Send e-post til leverandør");
    common.prompt("LEV_URL_PROMPT", "URL:");
    ui::Control& web = common.row("URL_ROW");
    field(web, "LEV_URL", LEV.URL, "@s255");
    web.button("URL_BUTTON", "").icon("IntExplorer.ico").tip("Åpne web-side");
    field(common, "LEV_GIRO", "Giro:", LEV.GIRO, "@P###########PB");

    ui::Control& bottom = w.row("BUTTON_ROW");
    bottom.button("SEND_BUTTON", "").icon("Sendto.ico").tip("Send til forbindelse");
    actionMessage(bottom);
    bottom.button(okId, "OK").defaultButton();
    bottom.button(cancelId, "Avbryt");
  }

  void refresh() override {
    ui::Window& w = window();
    // One address is enough. With LOKAL_EMAIL blank and EMAIL filled in, the button is enabled and
    // handle uses EMAIL; only with both blank is it disabled.
    w["EPOST_BUTTON"].disable(LEV.LOKAL_EMAIL.blank() && LEV.EMAIL.blank());
    w["URL_BUTTON"].disable(LEV.URL.blank());
    // Each call reuses PAD, so the first name has to be stored before the second lookup runs.
    LOC_POSTSTED = placeOf(LEV.POSTNR);
    LOC_FAK_POSTSTED = placeOf(LEV.FAK_POSTNR);
  }

  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.accepted("LEV_FAKTURAADRESSE")) {
      // The tick box also reports in when the window accepts all controls together. Applying the
      // invoice address then would change the record without a click by the user, so that pass is
      // left out.
      if (!w.acceptingAll()) invoiceAddress();
      return true;
    }
    if (ev.accepted("EPOST_BUTTON")) {
      // The internal address wins when both are filled in, the same choice as the mail button in
      // BrowseLeverand makes.
      if (!LEV.LOKAL_EMAIL.blank())
        LOC_EMAIL = LEV.LOKAL_EMAIL.clip();
      else if (!LEV.EMAIL.blank())
        LOC_EMAIL = LEV.EMAIL.clip();
      tav::shell::OpenDocument(static_cast<int32_t>(w.handle()), tav::shell::MailLink({LOC_EMAIL.clip()}));
      return true;
    }
    if (ev.accepted("URL_BUTTON")) {
      // Takes the address from the buffer, so a URL typed just now is used before the supplier is
      // saved.
      tav::shell::OpenDocument(static_cast<int32_t>(w.handle()), tav::shell::WebLink(LEV.URL.clip()));
      return true;
    }
    if (ev.accepted("SEND_BUTTON")) {
      sendToContact();
      return true;
    }
    // The three fields decide whether the mail and web buttons are enabled, so a change in one
    // must run refresh. Typing the first URL, for example, turns URL_BUTTON on without leaving the
    // form.
    if (ev.accepted("LEV_EMAIL") || ev.accepted("LEV_LOKAL_EMAIL") || ev.accepted("LEV_URL") ||
        ev.is(Ev::NewSelection, "SHEET1")) {
      refreshForm();
      return true;
    }
    return false;
  }

  // Change first, refresh second: the refresh looks up the place for the invoice code that LEV
  // holds after the change.
  void invoiceAddress() {
    ApplyInvoiceAddress(LEV);
    refreshForm();
  }

  // The supplier's contact person as a contact of the register.
  void sendToContact() {
    // The function needs no capture because LEV is global; SendToContact uses it to fill the
    // contact from the supplier. If nothing was sent and the contact person is blank, the focus
    // goes to that field so the user can fill it in.
    const bool sent = SendToContact(LEV.KONTAKTPERSON, [] { FillContactFrom(LEV); });
    if (!sent && LEV.KONTAKTPERSON.blank()) window().select("LEV_KONTAKTPERSON");
  }

  Str<20> LOC_POSTSTED;
  Str<20> LOC_FAK_POSTSTED;
  // Holds the address picked for the mail link; at 200 characters it has ample room for either
  // entry, which takes 50.
  Str<200> LOC_EMAIL;
};

}  // namespace

// The form works on whatever LEV holds at the call, so the caller must load or fill the buffer
// first.
void FormLeverand() {
  LeverandForm form;
  form.run();
}

}  // namespace tav::registers
