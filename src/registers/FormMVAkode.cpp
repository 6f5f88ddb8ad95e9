#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/ui/services.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The ditto record: the VAT code last saved by any thread.
fw::HistoryRecord dittoMVAkode;

// One VAT code: code, description and a factor that only this form shows.
// Every request needs the administrator.
class MVAkodeForm final : public fw::UpdateForm {
 public:
  MVAkodeForm() : UpdateForm("Skjema MVA-kode", MVA) {
    files = {File_MVAkode};
    checkAccess = true;
    right = std::string("S");
    checkOnInsert = true;
    insertText = "Ny post vil bli lagret";
    changeText = "Posten vil bli endret";
    deleteText = "Tast Ok for å slette!";
    actionInStatus = true;
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoMVAkode;
    closing = Closing::Ask33;
    rememberKey = "FormMVAkode";
    updateFlag = 1;
    duplicateKeyText = "Nøkkel på kode";
    updateEntry = UpdateCascadeMVAkode;
    deleteEntry = DeleteCascadeMVAkode;
    snapshot = SnapshotLinksMVAkode;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Skjema MVA-kode").icon("Tavrik.ico");
    w.prompt("MVA_MVAKODE_PROMPT", "MVA kode:");
    field(w.root(), "MVA_MVAKODE", MVA.MVAKODE, "@s2").msg("MVA kode");
    w.prompt("MVA_BESKRIVELSE_PROMPT", "Beskrivelse:");
    field(w.root(), "MVA_BESKRIVELSE", MVA.BESKRIVELSE, "@s40").msg("Beskrivelse kode");
    w.prompt("MVA_FAKTOR_PROMPT", "Faktor:");
    field(w.root(), "MVA_FAKTOR", MVA.FAKTOR, "@n-9`4B").msg("Faktor for beregning av avgift");
    ui::Control& bottom = w.row("BUTTON_ROW");
    bottom.button(okId, "OK").defaultButton().msg("Bekreft Ok/Slett");
    bottom.button(cancelId, "Avbryt").msg("Avbryt");
    bottom.button("HJELP", "").icon("Help.ico").msg("Hjelp for dette vinduet");
    actionMessage(w.root());
  }

  // A blank code would be stored outside the key the list reads, and never
  // be seen again.
  bool checks() override {
    if (request() == fw::kDelete || !MVA.MVAKODE.blank()) return true;
    ui::message("MVA kode må fylles ut!", "Advarsel", ui::Icon::Exclamation);
    window().select("MVA_MVAKODE");
    return false;
  }
};

}  // namespace

void FormMVAkode() {
  MVAkodeForm form;
  form.run();
}

}  // namespace tav::registers
