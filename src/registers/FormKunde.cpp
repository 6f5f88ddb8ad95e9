/*
 * Edits one customer in the global KUN buffer, with a general tab, an invoice address tab and
 * contact fields shared by both. refresh derives what is not stored in the record: the two place
 * names and whether the invoice tab shows. checks refuses a customer without a number and stamps
 * the record before it is saved. handle deals with the buttons and with the fields whose change
 * calls for a new refresh.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/procedures.h"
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

// Gives the place for a postal code, or an empty string when the read fails, so that an old name
// never stays beside a new code. It overwrites PAD but returns a copy, which is why two calls in a
// row do not disturb each other.
std::string placeOf(const Str<4>& code) {
  PAD.POSTNUMMER = code;
  PAD.get(PAD.POSTADR_KEY1);
  return tav::store::errorCode() == tav::store::NoError ? PAD.POSTADRESSE.clip() : std::string();
}

class KundeForm final : public fw::UpdateForm {
 public:
  KundeForm() : UpdateForm("Skjema kunder", KUN) {
    LOC_POSTSTED.clear();
    LOC_FAK_POSTSTED.clear();
    files = {File_Kunder, File_PostAdr, File_Forbindelser};
    viewText = "Se på posten";
    insertText = "Ny post vil bli lagret";
    changeText = "Posen vil bli endret";
    deleteText = "Tast Ok for å slette";
    closing = Closing::Ask33;
    // Flag 0: a record another station changed meanwhile gives warning 15.
    updateFlag = 0;
    duplicateKeyText = "Nøkkel på kundenr";
    updateEntry = UpdateCascadeKunder;
    deleteEntry = DeleteCascadeKunder;
    snapshot = SnapshotLinksKunder;
    // Ties the entry field and its button to the postal register: KUN.POSTNR is matched against
    // PAD.POSTNUMMER through POSTADR_KEY1, and BrowsePostAdr is the list to pick from. The invoice
    // code below uses the same key and list with its own field and button.
    lookup(codeLookup(InPass::Skipped, "KUN_POSTNR", "POSTNR_BUTTON", KUN.POSTNR, PAD.POSTNUMMER, PAD.POSTADR_KEY1,
                      BrowsePostAdr));
    lookup(codeLookup(InPass::Skipped, "KUN_FAK_POSTNR", "FAK_POSTNR_BUTTON", KUN.FAK_POSTNR, PAD.POSTNUMMER,
                      PAD.POSTADR_KEY1, BrowsePostAdr));
  }

 private:
  void build(ui::Window& w) override {
    w.help("FormKunde").icon("Tavrik.ico");
    ui::Control& sheet = w.sheet("SHEET1");
    ui::Control& general = sheet.tab("TAB1", "Generelt");
    field(general, "KUN_KUNDE_NR", "Kundenr:", KUN.KUNDE_NR, "@s15");
    field(general, "KUN_NAVN", "Navn:", KUN.NAVN, "@s50");
    field(general, "KUN_KONTAKTPERSON", "Kontaktperson:", KUN.KONTAKTPERSON, "@s50");
    field(general, "KUN_FUNKSJON", "Funksjon:", KUN.FUNKSJON, "@s50");
    field(general, "KUN_AVDELING", "Avdeling:", KUN.AVDELING, "@s50");
    field(general, "KUN_ADRESSE", "Adresse:", KUN.ADRESSE, "@s50");
    general.prompt("KUN_POSTNR_PROMPT", "Postnr:");
    ui::Control& post = general.row("POSTNR_ROW");
    field(post, "KUN_POSTNR", KUN.POSTNR, "@s4");
    post.button("POSTNR_BUTTON", "...").tip("Tabell postadresser");
    post.string("LOC_POSTSTED", ui::bind(LOC_POSTSTED), "@s30");
    checkField(general, "KUN_FAKTURAADRESSE", "Fakturaadresse", KUN.FAKTURAADRESSE);

    ui::Control& invoice = sheet.tab("TAB2", "Fakturaadresse");
    field(invoice, "KUN_FAK_NAVN", "Navn:", KUN.FAK_NAVN, "@s50");
    field(invoice, "KUN_FAK_KONTAKTPERSON", "Kontaktperson:", KUN.FAK_KONTAKTPERSON, "@s50");
    field(invoice, "KUN_FAK_FUNKSJON", "Funksjon:", KUN.FAK_FUNKSJON, "@s50");
    field(invoice, "KUN_FAK_AVDELING", "Avdeling:", KUN.FAK_AVDELING, "@s50");
    field(invoice, "KUN_FAK_ADRESSE", "Adresse:", KUN.FAK_ADRESSE, "@s50");
    invoice.prompt("KUN_FAK_POSTNR_PROMPT", "Postnr:");
    ui::Control& fakPost = invoice.row("FAK_POSTNR_ROW");
    field(fakPost, "KUN_FAK_POSTNR", KUN.FAK_POSTNR, "@s4");
    fakPost.button("FAK_POSTNR_BUTTON", "...").tip("Tabell postadresser");
    fakPost.string("LOC_FAK_POSTSTED", ui::bind(LOC_FAK_POSTSTED), "@s30");

    // Placed on the window and not on a tab, so these fields stay in view whichever tab is chosen.
    ui::Control& common = w.group("CONTACT_GROUP", "");
    field(common, "KUN_TELEFON", "Telefon:", KUN.TELEFON, "@s20");
    field(common, "KUN_MOBILTELEFON", "Mobiltelefon:", KUN.MOBILTELEFON, "@s20");
    field(common, "KUN_TELEFAX", "Telefax:", KUN.TELEFAX, "@s20");
    field(common, "KUN_LOKAL_EMAIL", "Lokal_Email:", KUN.LOKAL_EMAIL, "@s50");
    common.prompt("KUN_EMAIL_PROMPT", "Email:");
    ui::Control& mail = common.row("EMAIL_ROW");
    field(mail, "KUN_EMAIL", KUN.EMAIL, "@s50");
    mail.button("INTERNETLINK", "").icon("Mail.ico").tip("Send e-post til kunde");
    field(common, "KUN_GIRO", "Giro:", KUN.GIRO, "@P###########PB");

    ui::Control& stamp = w.row("STAMP_ROW");
    // Shown as plain strings, not entry fields: the values come from checks, not from the user.
    stamp.string("KUN_REG_DATO", ui::bind(KUN.REG_DATO), "@d06.B");
    stamp.string("KUN_REG_IDENT", ui::bind(KUN.REG_IDENT), "@s10");

    ui::Control& bottom = w.row("BUTTON_ROW");
    bottom.button("SENDFORBINDELSE_BUTTON", "").icon("Sendtil.ico").tip("Send data til forbindelse");
    actionMessage(bottom);
    bottom.button(okId, "OK").defaultButton();
    bottom.button(cancelId, "Avbryt");
    bottom.button("HELP", "&Help").tip("See this window help");
  }

  void refresh() override {
    ui::Window& w = window();
    // The invoice address is a tab of its own only while the customer has one.
    w["TAB2"].hide(KUN.FAKTURAADRESSE == 0);
    // Both names are looked up at every refresh, also while the invoice tab is hidden. PAD is left
    // with the result of the second lookup.
    LOC_POSTSTED = placeOf(KUN.POSTNR);
    LOC_FAK_POSTSTED = placeOf(KUN.FAK_POSTNR);
  }

  // OK stamps the record first, so a save by another user or on another day
  // always writes it.
  bool checks() override {
    // A customer without a number would be stored outside the key the list
    // reads, and never be seen again.
    if (request() != fw::kDelete && KUN.KUNDE_NR.blank()) {
      // A refused save returns before the stamp below, so the record keeps its old date and ident.
      // A delete skips this test, so a record with a blank number can still be removed.
      ui::message("Kundenr må fylles ut!", "Advarsel", ui::Icon::Exclamation);
      window().select("KUN_KUNDE_NR");
      return false;
    }
    KUN.REG_DATO = tav::Today();
    KUN.REG_IDENT = Glo_Ident.get();
    return true;
  }

  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.accepted("KUN_FAKTURAADRESSE")) {
      // When the window accepts all its controls in one go, the tick box reports in without a
      // click. The invoice address is then left alone, and only the user's own change applies it.
      if (!w.acceptingAll()) invoiceAddress();
      return true;
    }
    if (ev.accepted("INTERNETLINK")) {
      // KUN:EMAIL alone; without it the mail program opens with no address.
      tav::shell::OpenDocument(static_cast<int32_t>(w.handle()), tav::shell::MailLink({KUN.EMAIL.clip()}));
      return true;
    }
    if (ev.accepted("SENDFORBINDELSE_BUTTON")) {
      // The focus moves only when nothing was sent and the contact person is blank. With a name
      // filled in, a send that returns false leaves the focus where it was.
      if (!SendToContact(KUN.KONTAKTPERSON, fillContact) && KUN.KONTAKTPERSON.blank()) w.select("KUN_KONTAKTPERSON");
      return true;
    }
    // A tab change or a new e-mail address runs refresh again, which brings the place names and
    // the invoice tab in line with the buffer.
    if (ev.accepted("KUN_EMAIL") || ev.is(Ev::NewSelection, "SHEET1")) {
      refreshForm();
      return true;
    }
    return false;
  }

  // The refresh must come after the change to KUN, since it shows or hides the invoice tab by the
  // new value and looks up the new invoice code.
  void invoiceAddress() {
    ApplyInvoiceAddress(KUN);
    refreshForm();
  }

  // Static, so it can be handed to SendToContact as a plain function; it needs no form object
  // because KUN is global.
  static void fillContact() { FillContactFrom(KUN); }

  Str<30> LOC_POSTSTED;
  Str<30> LOC_FAK_POSTSTED;
};

}  // namespace

void FormKunde() {
  KundeForm form;
  form.run();
}

}  // namespace tav::registers
