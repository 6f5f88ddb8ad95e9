#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/ui/services.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
using tav::dict::Thr_Request;
using tav::dict::Thr_Response;

// The ditto record: the contact last saved by any thread.
fw::HistoryRecord dittoForbindelser;

// One contact. An insert starts from whatever the browse left in the
// buffer: blank after "&Ny", filled after "&Kopier" or a dropped supplier.
class ForbindelseForm final : public fw::UpdateForm {
 public:
  ForbindelseForm() : UpdateForm("Skjema forbindelse", FRB) {
    LOC_POSTADRESSE.clear();
    files = {File_Forbindelser, File_PostAdr};
    viewText = "View Record";
    insertText = "Ny post vil bli lagret";
    changeText = "Posten vil bli endret";
    deleteText = "Tast Ok for å slette!";
    actionInStatus = true;
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoForbindelser;
    closing = Closing::Ask33;
    rememberKey = "FormForbindelser";
    updateFlag = 1;
    duplicateKeyText = "Frb:Forbindelsese_Key";
    updateEntry = UpdateCascadeForbindelser;
    deleteEntry = DeleteCascadeForbindelser;
    snapshot = SnapshotLinksForbindelser;
    lookup(codeLookup(InPass::Skipped, "FRB_POSTNR", "CALLLOOKUP", FRB.POSTNR, PAD.POSTNUMMER, PAD.POSTADR_KEY1,
                      BrowsePostAdr));
  }

 private:
  void build(ui::Window& w) override {
    w.help("Skjema forbindelse").icon("Tavrik.ico");
    w.prompt("FRB_NAVN_PROMPT", "Forbindelse:");
    ui::Control& name = w.row("NAVN_ROW");
    field(name, "FRB_NAVN", FRB.NAVN, "@s50");
    name.button("LEVERANDBUTTON", "...").tip("Tabell leverandører");
    field(w.root(), "FRB_FUNKSJON", "Funksjon:", FRB.FUNKSJON, "@s50");
    field(w.root(), "FRB_FIRMA", "Firma/virksomhet:", FRB.FIRMA, "@s50");
    field(w.root(), "FRB_AVDELING", "Avdeling:", FRB.AVDELING, "@s50");
    field(w.root(), "FRB_ADRESSE", "Adresse:", FRB.ADRESSE, "@s50");
    w.prompt("FRB_POSTNR_PROMPT", "Postnummer:");
    ui::Control& post = w.row("POSTNR_ROW");
    field(post, "FRB_POSTNR", FRB.POSTNR, "@s4");
    post.button("CALLLOOKUP", "...").tip("Tabell postadresser");
    post.string("PAD_POSTADRESSE", ui::bind(LOC_POSTADRESSE), "@s20");
    field(w.root(), "FRB_TELEFON", "Telefon:", FRB.TELEFON, "@s20");
    field(w.root(), "FRB_MOBILTELEFON", "Mobiltelefon:", FRB.MOBILTELEFON, "@s20");
    field(w.root(), "FRB_TELEFAX", "Telefaks:", FRB.TELEFAX, "@s20");
    field(w.root(), "FRB_LOKAL_EMAIL", "Intern Email:", FRB.LOKAL_EMAIL, "@s50");
    field(w.root(), "FRB_EMAIL", "Email:", FRB.EMAIL, "@s50");
    field(w.root(), "FRB_URL", "URL:", FRB.URL, "@s255");
    actionMessage(w.root());
    ui::Control& bottom = w.row("BUTTON_ROW");
    bottom.button(okId, "OK").defaultButton();
    bottom.button(cancelId, "Avbryt");
    bottom.button("HJELP", "").icon("Help.ico").tip("Hjelp for dette vindu");
    ui::Control& stamp = w.row("STAMP_ROW");
    stamp.string("FRB_REG_DATO", ui::bind(FRB.REG_DATO), "@d06.B");
    stamp.string("FRB_REG_IDENT", ui::bind(FRB.REG_IDENT), "@s10");
  }

  void refresh() override {
    PAD.POSTNUMMER = FRB.POSTNR;
    PAD.get(PAD.POSTADR_KEY1);
    LOC_POSTADRESSE = tav::store::errorCode() == tav::store::NoError ? PAD.POSTADRESSE.clip() : std::string();
  }

  bool checks() override {
    // A contact without a name would be stored outside the key the list
    // reads, and never be seen again.
    if (request() != fw::kDelete && FRB.NAVN.blank()) {
      ui::message("Forbindelse må fylles ut!", "Advarsel", ui::Icon::Exclamation);
      window().select("FRB_NAVN");
      return false;
    }
    // Stamped before the change test: a save by another user or on another
    // day always writes.
    FRB.REG_DATO = tav::Today();
    FRB.REG_IDENT = Glo_Ident.get();
    return true;
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("LEVERANDBUTTON")) {
      fromSupplier();
      return true;
    }
    return false;
  }

  // The supplier picker: a chosen supplier's contact person and address
  // replace the contact's. The internal e-mail address stays as it is.
  void fromSupplier() {
    Thr_Request = fw::kSelect;
    BrowseLeverand();
    const int r = Thr_Response;
    Thr_Response = fw::kCancelled;
    if (r == fw::kCompleted) {
      FRB.NAVN = LEV.KONTAKTPERSON;
      FRB.FIRMA = LEV.NAVN;
      FRB.ADRESSE = LEV.ADRESSE;
      FRB.POSTNR = LEV.POSTNR;
      FRB.TELEFON = LEV.TELEFON;
      FRB.MOBILTELEFON = LEV.MOBILTELEFON;
      FRB.TELEFAX = LEV.TELEFAX;
      FRB.EMAIL = LEV.EMAIL;
    }
    refreshForm();
  }

  Str<20> LOC_POSTADRESSE;
};

}  // namespace

void FormForbindelser() {
  ForbindelseForm form;
  form.run();
}

}  // namespace tav::registers
