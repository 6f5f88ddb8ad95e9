#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/procedures.h"
#include "framework/browse.h"
#include "registers/registers.h"
#include "shell/core/documents.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
using ui::Ev;

// The letter templates of one document type: the one Glo_Dokumenttype
// holds, program-wide. The list follows that variable at every refresh, so a
// picker on another thread that sets it ("Endring") changes what this list
// shows when it next gains the focus.
class Standard_dokumentList final : public fw::Browse {
 public:
  Standard_dokumentList() : Browse("Tabell standarddokumenter", S_D) {
    ids = Ids::Plain();
    deleteItem = "&Slett";
    files = {File_Standard_dokument};
    // The type leads the key: the documents of the current type, letter case
    // ignored, are one range of it, and a new document takes that type.
    addOrder({&S_D.DOKUMENTTYPE_KEY, 1, [] { S_D.DOKUMENTTYPE = Glo_Dokumenttype.get(); }, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell standarddokumenter").icon("Tavrik.ico");
    w.combo("GLO_DOKUMENTTYPE", ui::bind(Glo_Dokumenttype), "@s50").choices({"Endring"});
    ui::ListFormat f;
    f.add({"Dokumentnavn", 50, ui::Align::Left, "@s50"}).hidden({"DOKUMENTTYPE", 50});
    makeList(w.root(), f, 10);
    ui::Control& buttons = w.row();
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.remove, "&Slett");
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.close, "Lukk");
    buttons.button("HELP", "Hjelp").icon("Help.ico").msg("Hjelp til dette vinduet");
    buttons.button("DOKUMENT_BUTTON", "").icon("Doc.ICO").msg("Åpne dokument");
  }

  ui::Row formatRow() override { return {ui::Cell{S_D.DOKUMENTNAVN.clip()}, ui::Cell{S_D.DOKUMENTTYPE.clip()}}; }

  void form() override { FormStandard_dokument(); }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("GLO_DOKUMENTTYPE") || ev.is(Ev::NewSelection, "GLO_DOKUMENTTYPE")) {
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("DOKUMENT_BUTTON")) {
      // The current document's template; on an empty list the cleared buffer
      // passes a blank name.
      if (!list().watchRow()) {
        if (list().watchFailed()) return true;  // a lock, said: no document
        S_D.clear();
      }
      tav::shell::OpenDocumentMaximized(static_cast<int32_t>(window().handle()), "Open", S_D.BREVMAL.clip());
      if (!list().empty()) list().loadRowRecord();
      return true;
    }
    return false;
  }
};

}  // namespace

void BrowseStandard_dokument() {
  Standard_dokumentList list;
  list.run();
}

}  // namespace tav::registers
