/*
 * Edits one member of a project, MED, whom the user names by a case officer's ident. The lookup
 * checks the ident against the case officers and can fetch one from BrowseSaksbeh. Each refresh
 * reads the officer again so that the name beside the ident follows it.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/shared.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "projects/projects.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

fw::HistoryRecord dittoMedarbeider;

class MedarbeiderForm final : public fw::UpdateForm {
 public:
  MedarbeiderForm() : UpdateForm("Skjema medarbeider", MED) {
    actionInStatus = true;
    files = {File_Medarbeider, File_Saksbeh};
    // Whoever reaches the project form's member list may keep its members.
    checkAccess = false;
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoMedarbeider;
    closing = Closing::Ask33;
    duplicateKeyText = "Nøkkel på Oppdrag + Ident";
    updateEntry = UpdateCascadeMedarbeider;
    deleteEntry = DeleteCascadeMedarbeider;
    snapshot = SnapshotLinksMedarbeider;
    rememberKey = "FormMedarbeider";
    // The lookup and its picker work in the shared SBH buffer, while the name on the form comes
    // from sbh_. The name therefore changes with the next refresh, not with what is read into SBH.
    lookup(codeLookup(InPass::Skipped, "MED_IDENT", "IDENT_BUTTON", MED.IDENT, SBH.IDENT, SBH.SAKSBEH_KEY,
                      [] { fw::CallProcedure("BrowseSaksbeh"); }));
  }

 private:
  void build(ui::Window& w) override {
    w.help("FormMedarbeider");
    w.prompt("MED_IDENT_PROMPT", "Ident:");
    ui::Control& r = w.row("IDENT_ROW");
    field(r, "MED_IDENT", MED.IDENT, "@s10").upper().tip("Saksbehandler Ident");
    r.button("IDENT_BUTTON", "...").tip("Tabell saksbehandlere");
    r.string("SBH_NAVN", ui::bind(sbh_.NAVN), "@s30");
    ui::Control& b = w.row("BUTTON_ROW");
    actionMessage(b);
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "").icon("Help.ico");
  }

  // Reads into the form's own record, so refreshing does not disturb SBH.
  void refresh() override { ReadSaksbeh(MED.IDENT, sbh_); }

  SaksbehRecord sbh_{};  // SBH: the member's case officer, as shown
};

}  // namespace

void FormMedarbeider() {
  MedarbeiderForm form;
  form.run();
}

}  // namespace tav::projects
