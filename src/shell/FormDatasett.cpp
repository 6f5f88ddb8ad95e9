#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/os/document.h"
#include "platform/ui/services.h"
#include "shell/directories.h"
#include "shell/windows.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;

// The ditto record: the data set last saved on any thread.
fw::HistoryRecord dittoDatasett;

struct Directory {
  const char* id;
  const char* prompt;
  const char* dialogTitle;
  Str<200> DatasettRecord::*field;
  bool required;
};

// In the order the form shows them and OK tests them.
constexpr Directory kDirectories[] = {
    {"DAT_DATAKATALOG", "Katalog datafiler *:", "Katalog datafiler", &DatasettRecord::DATAKATALOG, true},
    {"DAT_FELLESFILER", "Katalog fellesfiler *:", "Katalog fellesfiler", &DatasettRecord::FELLESFILER, true},
    {"DAT_OPPDRAGFILER", "Oppdragfiler *:", "Katalog oppdragfiler", &DatasettRecord::OPPDRAGFILER, true},
    {"DAT_DOKUMENTFILER", "Katalog dokumentfiler:", "Katalog dokumentfiler", &DatasettRecord::DOKUMENTFILER, false},
    {"DAT_TEGNINGSFILER", "Katalog tegningsfiler:", "Katalog tegningsfiler", &DatasettRecord::TEGNINGSFILER, false},
    {"DAT_BILDEFILER", "Katalog bildefiler:", "Katalog bildefiler", &DatasettRecord::BILDEFILER, false},
};

std::string buttonOf(const Directory& d) { return std::string(d.id) + "_BUTTON"; }

class DatasettForm final : public fw::UpdateForm {
 public:
  // The data set is the form's own image of the record, taken from the
  // shared buffer where the list left it.
  DatasettForm() : UpdateForm("Datasett", tav::dict::DAT) {
    ownRecord(&dat_);
    files = {File_Datasett};
    // Start-up may need a data set before anybody has logged in; at any
    // other time only the administrator edits data sets.
    checkAccess = GLO_OPPSTARTDATASETT != 1;
    right = std::string("S");
    checkOnInsert = true;
    actionInStatus = true;
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoDatasett;
    closing = Closing::Ask33;
    updateFlag = 1;  // a change by another station is warning 38
    duplicateKeyText = "Nøkkel på datasett_navn";
    updateEntry = UpdateCascadeDatasett;
    deleteEntry = DeleteCascadeDatasett;
    snapshot = SnapshotLinksDatasett;
    rememberKey = "FormDatasett";
  }

 private:
  void build(ui::Window& w) override {
    w.help("Skjema datasett").icon("Tavrik.ico");
    w.prompt("DAT_DATASETT_NAVN_PROMPT", "Datasett navn:");
    field(w.root(), "DAT_DATASETT_NAVN", dat_.DATASETT_NAVN, "@s50").required().width(40);
    for (const Directory& d : kDirectories) {
      w.prompt(std::string(d.id) + "_PROMPT", d.prompt);
      ui::Control& row = w.row(std::string(d.id) + "_ROW");
      field(row, d.id, dat_.*d.field, "@s200").required(d.required).width(40);
      row.button(buttonOf(d), "...");
      if (d.field == &DatasettRecord::DATAKATALOG) row.button("EXPLORER_BUTTON", "").icon("Explorer.ico").tip("Åpne explorer");
    }
    ui::Control& info = w.row("INFO_ROW");
    info.image("INFO_ICON", "Info.ico");
    info.string("INFO_TEXT", "Kataloger merket med * må angis!");
    ui::Control& buttons = w.row("BUTTON_ROW");
    actionMessage(buttons);
    buttons.button(okId, "OK").defaultButton();
    buttons.button(cancelId, "Avbryt");
    buttons.button("HELPBUTTON", "Hjelp");
  }

  bool handle(const ui::Event& ev) override {
    if (!ev.is(Ev::Accepted)) return false;
    for (const Directory& d : kDirectories) {
      if (ev.control != buttonOf(d)) continue;
      std::string dir = (dat_.*d.field).clip();
      if (ui::fileDialog(d.dialogTitle, dir, {}, ui::FileMode::Directory)) {
        dat_.*d.field = dir;
        window().display();
      }
      return true;
    }
    if (ev.control == "EXPLORER_BUTTON") {
      tav::os::openDirectory(dat_.DATAKATALOG.clip());
      return true;
    }
    return false;
  }

  // Every directory named must exist before the data set is saved; the
  // user may have it made. The first that is still missing keeps the form.
  bool completed() override {
    for (const Directory& d : kDirectories) {
      const Str<200>& dir = dat_.*d.field;
      if (!d.required && dir.blank()) continue;
      if (EnsureDirectory(dir.clip()) == 1) continue;
      ui::beep();
      window().select(d.id);
      return false;
    }
    return true;
  }

  DatasettRecord dat_{};  // DAT: the data set on the form
};

}  // namespace

void FormDatasett() {
  DatasettForm form;
  form.run();
}

}  // namespace tav::shell
