/*
 * Edits one contract party in the shared K_P buffer through a window built on UpdateForm. The
 * constructor hands the base form its files, cascade functions, ditto record and postal code
 * lookup; build binds controls to the buffers, and refresh rereads the rows that hang on the
 * party's keys. Two buttons move data between the party and the supplier register in LEV: one
 * fills the form's buffer, which is written when the form is saved, while the other writes the
 * supplier row at once. All records are globals, so a key has to be set in its buffer before each
 * read.
 */
#include <string>

#include "budget/upkeep.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/warnings.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "platform/ui/services.h"
#include "shell/core/documents.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

// The ditto record: the party last saved by any thread.
fw::HistoryRecord dittoKontr_P;

using fw::ReadOk;

class Kontr_PForm final : public fw::UpdateForm {
 public:
  Kontr_PForm() : UpdateForm("Skjema Kontraktspart", K_P) {
    files = {File_Kontr_P, File_Lever, File_Oppdrag, File_PostAdr, File_Prosjekt};
    checkAccess = true;
    right = "";
    deleteText = "Posten vil bli slettet";
    actionInStatus = true;
    historyKey = ui::Key::CtrlApostrophe;
    // Points at a record outside the form, because FormKontr_P builds a new form for each call and
    // the ditto values have to outlast it.
    history = &dittoKontr_P;
    updateFlag = 1;
    duplicateKeyText = "K_P:Kontr_P_Key";
    updateEntry = UpdateCascadeKontr_P;
    deleteEntry = DeleteCascadeKontr_P;
    snapshot = SnapshotLinksKontr_P;
    firstControl = "K_P_KONTR_P_NR";
    lookup(codeLookup(InPass::Skipped, "K_P_POSTNR", "POSTNR_BUTTON", K_P.POSTNR, PAD.POSTNUMMER, PAD.POSTADR_KEY1,
                      [] { fw::CallProcedure("BrowsePostAdr"); }));
  }

 private:
  std::string accessProject() override { return K_P.OPPDRAG_NR.clip(); }

  void build(ui::Window& w) override {
    w.help("Skjema Kontraktspart").icon("Tavrik.ico").resizable(true);
    auto& head = w.row("HEAD_ROW");
    head.string("OPP_STED", ui::bind(OPP.STED), "@s40");
    head.prompt("K_P_OPPDRAG_NR_PROMPT", "Oppdrag nr.:");
    head.string("K_P_OPPDRAG_NR", ui::bind(K_P.OPPDRAG_NR), "@s8");
    // This control is a plain string, not one made by field(), so it is tied to its record field
    // separately; the two stamps at the bottom are handled the same way.
    track("K_P_OPPDRAG_NR", fw::fieldOf(K_P, K_P.OPPDRAG_NR));
    head.string("OPP_SAK", ui::bind(OPP.SAK), "@s40");
    auto& nr = w.row("NR_ROW");
    field(nr, "K_P_KONTR_P_NR", "Kontrpart Nr:", K_P.KONTR_P_NR, "@s15").required();
    nr.button("LEVERAND_BUTTON", "...").tip("Tabell over leverandører");
    field(w.root(), "K_P_KONTR_PART", K_P.KONTR_PART, "@s50");
    field(w.root(), "K_P_KONTAKTPERSON", "Kontaktperson:", K_P.KONTAKTPERSON, "@s50");
    field(w.root(), "K_P_ADRESSE", "Adresse:", K_P.ADRESSE, "@s50");
    auto& post = w.row("POSTNR_ROW");
    field(post, "K_P_POSTNR", "Postnr:", K_P.POSTNR, "@s4");
    post.button("POSTNR_BUTTON", "...").tip("Tabell postadresser");
    post.string("PAD_POSTADRESSE", ui::bind(PAD.POSTADRESSE), "@s20");
    field(w.root(), "K_P_TELEFON", "Telefon:", K_P.TELEFON, "@s20");
    field(w.root(), "K_P_MOBILTELEFON", "Mobiltelefon:", K_P.MOBILTELEFON, "@s20");
    field(w.root(), "K_P_TELEFAX", "Telefax:", K_P.TELEFAX, "@s20");
    field(w.root(), "K_P_LOKAL_EMAIL", "Intern Email:", K_P.LOKAL_EMAIL, "@s50");
    auto& mail = w.row("EMAIL_ROW");
    field(mail, "K_P_EMAIL", "Email:", K_P.EMAIL, "@s50");
    mail.button("EMAIL_BUTTON", "").icon("Mail.ico").tip("Send e-post");
    auto& web = w.row("URL_ROW");
    field(web, "K_P_URL", "URL:", K_P.URL, "@s255");
    web.button("URL_BUTTON", "").icon("IntExplorer.ico").tip("Slå opp på web-side");
    field(w.root(), "K_P_GIRO", "Giro:", K_P.GIRO, "@P###########PB");
    auto& b = w.row("BUTTON_ROW");
    actionMessage(b);
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "Hjelp");
    auto& reg = w.row("REG_ROW");
    reg.string("K_P_REG_IDENT", ui::bind(K_P.REG_IDENT), "@s10");
    track("K_P_REG_IDENT", fw::fieldOf(K_P, K_P.REG_IDENT));
    reg.string("K_P_REG_DATO", ui::bind(K_P.REG_DATO), "@d5.");
    track("K_P_REG_DATO", fw::fieldOf(K_P, K_P.REG_DATO));
    reg.button("SENDTO_BUTTON", "").icon("Sendto.ico").tip("Overfør til leverandørregister");
  }

  bool deleteGuard() override {
    // True lets the deletion go on. A party still named by a contract in the same project is kept,
    // and the user is told why.
    if (!ExistsKontrakt(K_P.OPPDRAG_NR.clip(), K_P.KONTR_P_NR.clip())) return true;
    ui::message("Det er registrert kontrakter til denne kontraktsparten. |Disse må slettes før kontraktsparten "
                "slettes!",
                "Advarsel!", ui::Icon::Information);
    return false;
  }

  // The place, case text and postal place follow the fields.
  void refresh() override {
    // OPP and PAD are shared buffers, so a row that is not found has to blank them; otherwise the
    // window would show the place or postal name of an earlier record.
    fw::ReadOrClear(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = K_P.OPPDRAG_NR; });
    fw::ReadOrClear(PAD, PAD.POSTADR_KEY1, [] { PAD.POSTNUMMER = K_P.POSTNR; });
  }

  bool checks() override {
    // The stamps are renewed at each check, so the stored row names the day and user of the latest
    // save. Nothing is refused here.
    K_P.REG_DATO = tav::budget::Today();
    K_P.REG_IDENT = Glo_Ident.clip();
    return true;
  }

  // A supplier's data into the party, its own URL and stamps kept.
  void fromSupplier() {
    // The picker leaves its choice in LEV, where the copy below finds it. Without a choice the
    // party is left untouched.
    if (!fw::CallPicker("BrowseLeverand")) return;
    // Both stamps are taken before the copy and put back after it, so the form goes on showing the
    // party's own until checks renews them.
    const int32_t dato = K_P.REG_DATO.get();
    const std::string ident = K_P.REG_IDENT.clip();
    CopyLeverandToKontr_P(K_P.OPPDRAG_NR.clip());
    K_P.REG_DATO = dato;
    K_P.REG_IDENT = ident;
    refreshForm();
  }

  // The party into the supplier register, under the same number. Outside
  // any save: a failed write is said.
  void toSupplier() {
    LEV.clear();
    LEV.LEVER_NR = K_P.KONTR_P_NR;
    LEV.get(LEV.LEVER_KEY1);
    // Held in a variable because later store calls change what ReadOk reports. It decides the
    // question, the choice of put or add, and the closing message.
    const bool exists = ReadOk();
    if (exists && ui::message("Posten finnes fra før. Skal den erstattes?", "Advarsel", ui::Icon::Information,
                              ui::Button::Yes | ui::Button::No, ui::Button::No) != ui::Button::Yes)
      return;
    // A new supplier starts from an empty record. An existing one is not cleared, so fields not
    // assigned below keep their stored values when it is replaced.
    if (!exists) LEV.clear();
    // The number is set again because the clear above wipes it for a new supplier.
    LEV.LEVER_NR = K_P.KONTR_P_NR;
    LEV.NAVN = K_P.KONTR_PART;
    LEV.KONTAKTPERSON = K_P.KONTAKTPERSON;
    LEV.ADRESSE = K_P.ADRESSE;
    LEV.POSTNR = K_P.POSTNR;
    LEV.TELEFON = K_P.TELEFON;
    LEV.MOBILTELEFON = K_P.MOBILTELEFON;
    LEV.TELEFAX = K_P.TELEFAX;
    LEV.LOKAL_EMAIL = K_P.LOKAL_EMAIL;
    LEV.EMAIL = K_P.EMAIL;
    LEV.URL = K_P.URL;
    LEV.GIRO = K_P.GIRO;
    LEV.REG_DATO = tav::budget::Today();
    LEV.REG_IDENT = Glo_Ident.clip();
    if (exists)
      LEV.put();
    else
      LEV.add();
    // Despite its name, ReadOk judges the put or add just made here.
    if (!ReadOk()) {
      ErrorTold();
      ui::message("Leverandørposten ble ikke lagret: " + std::string(st::errorText()), "Advarsel",
                  ui::Icon::Exclamation);
      return;
    }
    ui::message(exists ? "Leverandørpost oppdatert!" : "Ny leverandørpost lagret!", {}, ui::Icon::Information);
  }

  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.accepted("LEVERAND_BUTTON")) {
      fromSupplier();
      return true;
    }
    if (ev.accepted("EMAIL_BUTTON")) {
      // The internal address goes before the ordinary one, so with both filled in the mail is made
      // out to LOKAL_EMAIL.
      if (!K_P.LOKAL_EMAIL.blank())
        mail_ = K_P.LOKAL_EMAIL.clip();
      else if (!K_P.EMAIL.blank())
        mail_ = K_P.EMAIL.clip();
      tav::shell::OpenDocument(static_cast<int32_t>(w.handle()), tav::shell::MailLink({mail_}));
      return true;
    }
    if (ev.accepted("URL_BUTTON")) {
      tav::shell::OpenDocument(static_cast<int32_t>(w.handle()), tav::shell::WebLink(K_P.URL.clip()));
      return true;
    }
    if (ev.accepted("SENDTO_BUTTON")) {
      toSupplier();
      return true;
    }
    return false;
  }

  std::string mail_;
};

}  // namespace

void FormKontr_P() {
  Kontr_PForm f;
  f.run();
}

}  // namespace tav::contracts
