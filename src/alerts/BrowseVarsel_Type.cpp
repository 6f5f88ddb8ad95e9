/*
 * Lists the alert types of the standard chosen in a drop list, with insert, change, copy and
 * delete through FormVarsel_Type. The choice is bound straight to Glo_Standard, which the list
 * order reads to limit the rows and primeInsert reads to fill in a new type. A new choice
 * therefore needs only a refresh of the window.
 */
#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"

namespace tav::alerts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
using ui::Ev;

// The alert types of one standard, the one in Glo_Standard: a value for
// the whole program, so the standard chosen here is the one the next list
// shows on any thread.
class Varsel_TypeList final : public fw::Browse {
 public:
  Varsel_TypeList() : Browse("Varseltyper", V_T) {
    ids = Ids::Plain();
    selectButton = SelectButton::ShownEnabledWhenPicking;
    files = {File_Standard, File_Varsel_Type};
    // The standard is read when the function runs, not when the list is constructed, so a later
    // choice is followed.
    addOrder({&V_T.VARSEL_T_KEY, 1, [] { V_T.STANDARD = Glo_Standard.get(); }, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell varseltyper").icon("Tavrik.ico");
    w.prompt("GLO_STANDARD_PROMPT", "Standard:");
    w.dropList("GLO_STANDARD", ui::bind(Glo_Standard));
    ui::ListFormat f;
    f.add({"Type", 20, ui::Align::Left, "@s20"})
        .add({"Frist", 4, ui::Align::Right, "@n4"})
        .add({"", 10, ui::Align::Left, "@s10"})
        .add({"Tekst", 60, ui::Align::Left, "@s150"});
    makeList(w.root(), f, 10).icons({"~Fare2.ico"});
    ui::Control& b = w.row();
    b.button(ids.insert, "&Ny");
    b.button(ids.change, "&Endre");
    b.button("KOPI", "&Kopi");
    b.button(ids.remove, "&Slette");
    b.button(ids.select, "&Velg");
    b.button(ids.close, "Lukk");
    w.string("V_T_KOMMENTAR", ui::bind(V_T.KOMMENTAR), "@s200");
    // Comes after the drop list is created, because the entries are put into that control.
    fillStandards(w);
  }

  // The standards register, sorted, as the drop list's entries.
  void fillStandards(ui::Window& w) {
    std::vector<std::string> names;
    // When the register cannot be read the window closes rather than offer an incomplete choice.
    if (!StandardNames(names)) {
      w.close();
      return;
    }
    if (names.empty()) Glo_Standard = "";
    w["GLO_STANDARD"].choices(names);
  }

  ui::Row formatRow() override {
    ui::Cell text{V_T.TEKST.clip()};
    // Icons count from 1, so this is the one icon given to the list in build. Types that are not
    // absolute get none.
    if (V_T.ABSOLUTT != 0) text.icon = 1;
    return {ui::Cell{V_T.TYPE.clip()}, ui::Cell{std::to_string(V_T.FRIST.get())}, ui::Cell{V_T.FRISTTYPE.clip()},
            text};
  }

  // A new type belongs to the standard the list is showing.
  void primeInsert() override { V_T.STANDARD = Glo_Standard.get(); }
  void form() override { FormVarsel_Type(); }

  bool handle(const ui::Event& ev) override {
    // A choice counts both when it is accepted and when the selection moves in the drop list.
    if (ev.accepted("GLO_STANDARD") || ev.is(Ev::NewSelection, "GLO_STANDARD")) {
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("KOPI")) {
      copyAction();
      return true;
    }
    return false;
  }
};

}  // namespace

void BrowseVarsel_Type() {
  Varsel_TypeList list;
  list.run();
}

}  // namespace tav::alerts
