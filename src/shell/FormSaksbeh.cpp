#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/shared.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "shell/core/access.h"
#include "shell/windows.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;

class SaksbehForm final : public fw::UpdateForm {
 public:
  // The officer is the form's own image of the record: another thread's read
  // of the shared buffer never reaches what the form shows and saves. It
  // starts from the record the list of this thread left.
  SaksbehForm() : UpdateForm("Saksbehandler", tav::dict::SBH) {
    ownRecord(&sbh_, &ThreadSaksbeh());
    LOC_KONTROLL.clear();
    LOC_PASSORD_VED_START.clear();
    files = {File_Avdeling, File_Saksbeh, File_Seksjon};
    insertText = "Ny post vil bli lagret";
    changeText = "Posten vil bli endret";
    deleteText = "Posten vil bli slettet";
    actionInStatus = true;
    closing = Closing::Ask23;
    updateFlag = 0;  // a change by another station is warning 15
    duplicateKeyText = "Sbh:SAKSBEH_KEY";
    updateEntry = UpdateCascadeSaksbeh;
    deleteEntry = DeleteCascadeSaksbeh;
    snapshot = SnapshotLinksSaksbeh;
    lookup(codeLookup(InPass::Skipped, "SBH_AVDELING", "AVDELING_BUTTON", sbh_.AVDELING, AVD.AVDELINGSNAVN,
                      AVD.AVDELING_KEY, [] { tav::framework::CallProcedure("BrowseAvdeling"); }));
    lookup(sectionLookup());
  }

 private:
  // A section is found by its department and its name together; choosing
  // one sets both fields, so the department may change with it.
  Lookup sectionLookup() {
    Lookup l(InPass::Skipped);
    l.field = "SBH_SEKSJON";
    l.button = "SEKSJON_BUTTON";
    l.blank = [this] { return sbh_.SEKSJON.blank(); };
    l.start = [this] {
      SEK.AVDELINGSNAVN = sbh_.AVDELING;
      SEK.SEKSJONSNAVN = sbh_.SEKSJON;
    };
    l.found = [start = l.start] {
      start();
      SEK.get(SEK.KEYSEKSJONSNAVN);
      return tav::store::errorCode() == tav::store::NoError;
    };
    l.picker = [] { tav::framework::CallProcedure("BrowseSeksjon"); };
    l.take = [this] {
      sbh_.AVDELING = SEK.AVDELINGSNAVN;
      sbh_.SEKSJON = SEK.SEKSJONSNAVN;
    };
    return l;
  }

  // A new case officer could carry any ident, the administrator's too: only
  // the administrator adds one, whether new, copied or dropped.
  bool prime() override {
    return CheckAccess(GLO_OPPDRAG_NR.clip(), Glo_Ident.clip(), "S") == 1;
  }

  void build(ui::Window& w) override {
    LOC_KONTROLL = sbh_.PASSORD;
    LOC_PASSORD_VED_START = sbh_.PASSORD;
    w.help("Skjema Saksbehandler").icon("Tavrik.ico");
    w.prompt("SBH_IDENT_PROMPT", "Ident:");
    field(w.root(), "SBH_IDENT", sbh_.IDENT, "@s10").upper().required();
    w.prompt("SBH_NAVN_PROMPT", "Navn:");
    field(w.root(), "SBH_NAVN", sbh_.NAVN, "@s30").required();
    field(w.root(), "SBH_STILLING", "Stilling:", sbh_.STILLING, "@s20");
    w.prompt("SBH_AVDELING_PROMPT", "Avdeling:");
    ui::Control& department = w.row("AVDELING_ROW");
    field(department, "SBH_AVDELING", sbh_.AVDELING, "@s60");
    department.button("AVDELING_BUTTON", "...").tip("Tabell avdelinger");
    w.prompt("SBH_SEKSJON_PROMPT", "Seksjon:");
    ui::Control& section = w.row("SEKSJON_ROW");
    field(section, "SBH_SEKSJON", sbh_.SEKSJON, "@s60");
    section.button("SEKSJON_BUTTON", "...").tip("Tabell seksjoner");
    w.prompt("SBH_PASSORD_PROMPT", "Passord:");
    field(w.root(), "SBH_PASSORD", sbh_.PASSORD, "@s10").upper().password();
    w.prompt("LOC_KONTROLL_PROMPT", "Kontroll Passord:");
    w.entry("LOC_KONTROLL", ui::bind(LOC_KONTROLL), "@s10").upper().password();
    ui::Control& buttons = w.row("BUTTON_ROW");
    actionMessage(buttons);
    buttons.button(okId, "OK").defaultButton();
    buttons.button(cancelId, "Avbryt");
    buttons.button("HELPBUTTON", "Hjelp");
  }

  bool checks() override {
    if (request() == fw::kInsert) return passwordConfirmed();
    // Only the officer himself or the administrator; anybody else's OK does
    // nothing at all.
    const Str<10> user = Glo_Ident.get();
    if (!(user == kAdministratorIdent) && !(user == sbh_.IDENT)) return false;
    if (sbh_.PASSORD == LOC_PASSORD_VED_START) return true;
    return passwordConfirmed();
  }

  bool passwordConfirmed() {
    if (sbh_.PASSORD == LOC_KONTROLL) return true;
    window().select("SBH_PASSORD");
    return false;
  }

  SaksbehRecord sbh_{};           // SBH: the case officer on the form
  Str<20> LOC_KONTROLL;           // the password typed again
  Str<32> LOC_PASSORD_VED_START;  // the password when the form opened
};

}  // namespace

void FormSaksbeh() {
  SaksbehForm form;
  form.run();
}

}  // namespace tav::shell
