#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "dictionary/warnings.h"
#include "framework/update_form.h"
#include "platform/ui/services.h"
#include "registers/registers.h"
#include "shell/core/documents.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The ditto record: the document last saved by any thread.
fw::HistoryRecord dittoStandard_dokument;

// One letter template: its name and file under the type the list showed
// (shown, never edited). A delete asks and deletes without this window.
class Standard_dokumentForm final : public fw::UpdateForm {
 public:
  Standard_dokumentForm() : UpdateForm("Skjema standarddokument", S_D) {
    // Datasett for the document directory the file dialog starts in.
    files = {File_Standard_dokument, File_Datasett};
    insertText = "Record will be Added";
    changeText = "Record will be Changed";
    historyKey = ui::Key::CtrlH;
    history = &dittoStandard_dokument;
    closing = Closing::Ask33;
    rememberKey = "FormStandard_dokument";
    updateFlag = 1;
    duplicateKeyText = "S_d:Dokumenttype_Key";
    updateEntry = UpdateCascadeStandard_dokument;
    deleteEntry = DeleteCascadeStandard_dokument;
    snapshot = SnapshotLinksStandard_dokument;
  }

 private:
  void build(ui::Window& w) override {
    w.icon("Tavrik.ico");
    w.prompt("S_D_DOKUMENTTYPE_PROMPT", "Dokumenttype:");
    w.string("S_D_DOKUMENTTYPE", ui::bind(S_D.DOKUMENTTYPE), "@s50");
    field(w.root(), "S_D_DOKUMENTNAVN", "Dokumentnavn:", S_D.DOKUMENTNAVN, "@s50");
    w.prompt("S_D_BREVMAL_PROMPT", "Brevmal:");
    ui::Control& file = w.row("BREVMAL_ROW");
    field(file, "S_D_BREVMAL", S_D.BREVMAL, "@s200").msg("Filnavn for brevmal");
    file.button("LOOKUPFILE", "...").msg("Velg en file");
    file.button("AAPNE_BUTTON", "").icon("Doc.ICO").msg("Åpne dokument");
    ui::Control& bottom = w.row("BUTTON_ROW");
    bottom.button(okId, "OK").defaultButton();
    bottom.button(cancelId, "Avbryt");
    actionMessage(w.root());
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("LOOKUPFILE")) {
      chooseFile();
      return true;
    }
    if (ev.accepted("AAPNE_BUTTON")) {
      // The template as the form shows it, saved or not.
      tav::shell::OpenDocumentMaximized(static_cast<int32_t>(window().handle()), "Open", S_D.BREVMAL.clip());
      return true;
    }
    return false;
  }

  void chooseFile() {
    std::string path = !S_D.BREVMAL.blank() ? S_D.BREVMAL.clip() : DatasettInForce().DOKUMENTFILER.clip();
    if (!ui::fileDialog("Velg en file", path, "Dokument-filer|*.doc|All Files|*.*", ui::FileMode::Open)) return;
    S_D.BREVMAL = path;
    window().display();
  }

  // A document without type and name would be stored outside the key the
  // list reads, and never be seen again.
  bool checks() override {
    if (request() == fw::kDelete || !S_D.DOKUMENTTYPE.blank() || !S_D.DOKUMENTNAVN.blank()) return true;
    ui::message("Dokumentnavn må fylles ut!", "Advarsel", ui::Icon::Exclamation);
    window().select("S_D_DOKUMENTNAVN");
    return false;
  }
};

// The delete: standard warning 32 asks, then the delete is tried until it
// succeeds or the user gives up on warning 18.
void DeleteDocument() {
  Thr_Request = 0;
  Thr_Response = 0;
  int answer = fw::kCancelled;
  {
    OpenFiles opened{File_Standard_dokument, File_Datasett};
    // Refused for a lock (said): nothing deleted.
    if (!opened.opened()) {
      Thr_Response = answer;
      return;
    }
    SnapshotLinksStandard_dokument();
    if (ShowWarning(32) == Button_Ok) {
      for (;;) {
        if (DeleteCascadeStandard_dokument() == 0) {
          answer = fw::kCompleted;
          break;
        }
        if (ShowWarning(18) != Button_Yes) break;
      }
    }
  }
  Thr_Response = answer;
}

}  // namespace

void FormStandard_dokument() {
  if (Thr_Request == fw::kDelete) {
    DeleteDocument();
    return;
  }
  Standard_dokumentForm form;
  form.run();
}

}  // namespace tav::registers
