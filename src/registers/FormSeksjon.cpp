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

// The ditto record: the section last saved by any thread.
fw::HistoryRecord dittoSeksjon;

// One section. Its department must be one of the register's departments
// (or blank): a name that is not found opens the department picker, also
// when OK checks the fields, and the save waits until one is chosen. The
// stamps are shown but never written.
class SeksjonForm final : public fw::UpdateForm {
 public:
  SeksjonForm() : UpdateForm("Seksjon", SEK) {
    // Avdeling for the department look-up; the browse has it open already.
    files = {File_Seksjon, File_Avdeling};
    viewText = "View Record";
    insertText = "Ny post vil bli lagret";
    changeText = "Posten vil bli endret";
    deleteText = "Tast Ok for å slette";
    actionInStatus = true;
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoSeksjon;
    closing = Closing::Ask33;
    rememberKey = "FormSeksjon";
    updateFlag = 1;
    duplicateKeyText = "SEK:KeySeksjonsnavn";
    updateEntry = UpdateCascadeSeksjon;
    deleteEntry = DeleteCascadeSeksjon;
    snapshot = SnapshotLinksSeksjon;
    lookup(codeLookup(InPass::Runs, "SEK_AVDELINGSNAVN", "CALLLOOKUP", SEK.AVDELINGSNAVN, AVD.AVDELINGSNAVN,
                      AVD.AVDELING_KEY, BrowseAvdeling));
  }

 private:
  void build(ui::Window& w) override {
    w.help("Skjema Seksjon").icon("Tavrik.ico");
    w.prompt("SEK_AVDELINGSNAVN_PROMPT", "Avdelingsnavn:");
    ui::Control& department = w.row("AVDELING_ROW");
    field(department, "SEK_AVDELINGSNAVN", SEK.AVDELINGSNAVN, "@s60").tip("Avdelingsnavn");
    department.button("CALLLOOKUP", "...").tip("Tabell avdelinger");
    w.prompt("SEK_SEKSJONSNAVN_PROMPT", "&Seksjonsnavn:");
    field(w.root(), "SEK_SEKSJONSNAVN", SEK.SEKSJONSNAVN, "@s60").tip("Seksjonsnavn");
    actionMessage(w.root());
    ui::Control& bottom = w.row("BUTTON_ROW");
    // The save's stamp changes what it shows: the buttons after it stay put.
    bottom.string("SEK_REG_IDENT", ui::bind(SEK.REG_IDENT), "@s10").width(10);
    bottom.button(okId, "OK").defaultButton();
    bottom.button(cancelId, "Avbryt");
    bottom.string("SEK_REG_DATO", ui::bind(SEK.REG_DATO), "@d5.B").width(10);
    bottom.button("HJELP", "").icon("Help.ico");
  }

  // A section without department and name would be stored outside the key
  // the list reads, and never be seen again.
  bool checks() override {
    if (request() == fw::kDelete || !SEK.AVDELINGSNAVN.blank() || !SEK.SEKSJONSNAVN.blank()) return true;
    ui::message("Seksjonsnavn må fylles ut!", "Advarsel", ui::Icon::Exclamation);
    window().select("SEK_SEKSJONSNAVN");
    return false;
  }
};

}  // namespace

void FormSeksjon() {
  SeksjonForm form;
  form.run();
}

}  // namespace tav::registers
