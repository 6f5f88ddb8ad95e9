/*
 * Edits one alert type, held in the shared record V_T: its standard, deadline, days of warning and
 * the files for two standard replies. build() lays out two tabs and ends by filling the list of
 * standards from the register. refresh() keeps the days of warning in step with the warning tick,
 * and handle() checks the standard and runs the file and template pickers, which write straight
 * into V_T.
 */
#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/ui/services.h"

namespace tav::alerts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The last type a type form saved or deleted, for the history key.
fw::HistoryRecord historyVarsel_Type;

// One alert type. Anybody may add one; changing or deleting one is the
// administrator's.
class Varsel_TypeForm final : public fw::UpdateForm {
 public:
  Varsel_TypeForm() : UpdateForm("Varseltype", V_T) {
    files = {File_Standard, File_Standard_dokument, File_Varsel_Type};
    checkAccess = true;
    right = "S";
    checkOnInsert = false;
    deleteText = "Tast Ok for å slette";
    historyKey = ui::Key::CtrlApostrophe;
    history = &historyVarsel_Type;
    closing = Closing::Ask33;
    duplicateKeyText = "V_t:Varsel_T_Key";
    updateEntry = UpdateCascadeVarsel_Type;
    deleteEntry = DeleteCascadeVarsel_Type;
    snapshot = SnapshotLinksVarsel_Type;
    firstControl = "V_T_STANDARD";
  }

 private:
  // A new type, a copy too, counts in days.
  bool prime() override {
    V_T.FRISTTYPE = "Dager";
    return true;
  }

  void build(ui::Window& w) override {
    w.help("Skjema varseltype").icon("Tavrik.ico");
    ui::Control& sheet = w.sheet("SHEET");
    ui::Control& gen = sheet.tab("GENERELT", "&Generelt");
    gen.prompt("V_T_STANDARD_PROMPT", "Standard:");
    // A drop list is not made through field(), so its record field is tied to the control name by
    // hand. FRISTTYPE below needs the same.
    track("V_T_STANDARD", fw::fieldOf(V_T, V_T.STANDARD));
    gen.dropList("V_T_STANDARD", ui::bind(V_T.STANDARD));
    field(gen, "V_T_TYPE", "Type:", V_T.TYPE, "@s20");
    field(gen, "V_T_TEKST", "Tekst:", V_T.TEKST, "@s150");
    gen.prompt("V_T_FRIST_PROMPT", "Frist:");
    ui::Control& f = gen.row("FRIST_ROW");
    field(f, "V_T_FRIST", V_T.FRIST, "@n4B").tip("Frist for handling (antall dager)");
    track("V_T_FRISTTYPE", fw::fieldOf(V_T, V_T.FRISTTYPE));
    // The word itself is stored as the unit, so prime() must use one spelled exactly as in this
    // list.
    f.dropList("V_T_FRISTTYPE", ui::bind(V_T.FRISTTYPE))
        .choices({"Dager", "Uker", "Måneder", "År"})
        .tip("Type frist Dager/Uker/Mnd/År");
    checkField(gen, "V_T_VARSEL", "Varsel", V_T.VARSEL);
    field(gen, "V_T_VARSELDAGER", "Antall dager før:", V_T.VARSELDAGER, "@n3B").tip("Hvor lenge varsle før");
    ui::Control& a = gen.row("ABSOLUTT_ROW");
    checkField(a, "V_T_ABSOLUTT", "Absolutt frist", V_T.ABSOLUTT).tip("Er fristen absolutt");
    a.image("ABSOLUTT_ICON", "Fare.ico");
    gen.prompt("V_T_KOMMENTAR_PROMPT", "Kommentar:");
    gen.memo("V_T_KOMMENTAR", ui::bind(V_T.KOMMENTAR), 4);

    ui::Control& act = sheet.tab("HANDLINGER", "&Handlinger");
    act.prompt("V_T_FILNAVNSVAR1_PROMPT", "Filnavn mal Svar alt. 1:");
    ui::Control& r1 = act.row("SVAR1_ROW");
    field(r1, "V_T_FILNAVNSVAR1", V_T.FILNAVNSVAR1, "@s200");
    r1.button("LOOKUPFILE_ALT1", "...").tip("Velg file for svar alt. 1");
    r1.button("MAL1_BUTTON", "").icon("Bibliotek.ico").tip("Standardfiler");
    field(act, "V_T_BETEGNELSEFILNAVNSVAR1", "Betegnelse mal alt. 1:", V_T.BETEGNELSEFILNAVNSVAR1, "@s60");
    act.prompt("V_T_FILNAVNSVAR2_PROMPT", "Filnavn mal Svar alt. 2:");
    ui::Control& r2 = act.row("SVAR2_ROW");
    field(r2, "V_T_FILNAVNSVAR2", V_T.FILNAVNSVAR2, "@s200");
    r2.button("LOOKUPFILE_ALT2", "...").tip("Velg file for svar alt. 2");
    r2.button("MAL2_BUTTON", "").icon("Bibliotek.ico").tip("Standarddokumenter");
    field(act, "V_T_BETEGNELSEFILNAVNSVAR2", "Betegnelse mal alt. 2:", V_T.BETEGNELSEFILNAVNSVAR2, "@s60");
    act.prompt("V_T_PROGRAMNAVN_PROMPT", "Program Navn:");
    ui::Control& p = act.row("PROGRAM_ROW");
    field(p, "V_T_PROGRAMNAVN", V_T.PROGRAMNAVN, "@s200").tip("Program som skal kjøres");
    p.button("LOOKUPFILE_PROGRAM", "...").tip("Velg file for program som skal kjøres");

    actionMessage(w.root());
    ui::Control& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    // Last, because it looks up V_T_STANDARD, which must already have been made.
    fillStandards(w);
  }

  void fillStandards(ui::Window& w) {
    std::vector<std::string> names;
    // StandardNames() has shown its warning by now. Without a complete list no standard could be
    // checked, so the window closes.
    if (!StandardNames(names)) {
      w.close();
      return;
    }
    // With no standards registered, the record must not keep a name that the list cannot show.
    if (names.empty()) V_T.STANDARD = "";
    w["V_T_STANDARD"].choices(names);
  }

  // Days before count only while notices are announced.
  void refresh() override {
    // The number is lost, not just hidden: with 14 days entered, unticking the warning sets 0, and
    // ticking it again leaves 0.
    if (V_T.VARSEL == 0) V_T.VARSELDAGER = 0;
    window()["V_T_VARSELDAGER"].disable(V_T.VARSEL == 0);
    // build() does not name this prompt; it comes from the caption given to field(), under the
    // control's name with _PROMPT added.
    window()["V_T_VARSELDAGER_PROMPT"].disable(V_T.VARSEL == 0);
    window()["ABSOLUTT_ICON"].disable(V_T.ABSOLUTT == 0);
  }

  // The dialog opens on the present path, and the field is written only when a file was chosen, so
  // cancelling changes nothing.
  template <size_t N>
  void chooseFile(Str<N>& field, const char* filter) {
    std::string path = field.clip();
    if (ui::fileDialog("Velg en file", path, filter, ui::FileMode::Open)) field = path;
    window().display();
  }
  template <size_t N, size_t M>
  void chooseTemplate(Str<N>& file, Str<M>& label) {
    // Set before the call, as the picker takes no arguments. The chosen document is then found in
    // S_D, and file name and label are taken together so that they stay a pair; a cancelled pick
    // leaves both as they were.
    Glo_Dokumenttype = "Endring";
    if (fw::CallPicker("BrowseStandard_dokument")) {
      file = S_D.BREVMAL;
      label = S_D.DOKUMENTNAVN;
    }
    // The values were changed in the record behind the controls, so the window has to be drawn
    // again to show them.
    window().display();
  }

  bool handle(const ui::Event& ev) override {
    // The standard is one of its list's, checked also when OK accepts every
    // field once more: a type whose standard has left the register is not
    // saved under it.
    if (ev.accepted("V_T_STANDARD")) {
      if (!window()["V_T_STANDARD"].offers(V_T.STANDARD.clip())) window().select("V_T_STANDARD");
      return true;
    }
    // The rest answers the user's own actions. The standard's check stands above this line because
    // it has to run in OK's pass too.
    if (window().acceptingAll()) return false;
    if (ev.accepted("V_T_VARSEL") || ev.accepted("V_T_ABSOLUTT")) {
      refreshForm();
    } else if (ev.accepted("LOOKUPFILE_ALT1")) {
      chooseFile(V_T.FILNAVNSVAR1, "Alle filer|*.*");
    } else if (ev.accepted("LOOKUPFILE_ALT2")) {
      chooseFile(V_T.FILNAVNSVAR2, "Alle filer|*.*");
    } else if (ev.accepted("LOOKUPFILE_PROGRAM")) {
      // The filter is pairs of caption and pattern, split by bars; the second pair admits programs
      // that are not .exe files.
      chooseFile(V_T.PROGRAMNAVN, "Program filer|*.exe|Alle filer|*.*");
    } else if (ev.accepted("MAL1_BUTTON")) {
      chooseTemplate(V_T.FILNAVNSVAR1, V_T.BETEGNELSEFILNAVNSVAR1);
    } else if (ev.accepted("MAL2_BUTTON")) {
      chooseTemplate(V_T.FILNAVNSVAR2, V_T.BETEGNELSEFILNAVNSVAR2);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

void FormVarsel_Type() {
  Varsel_TypeForm form;
  form.run();
}

}  // namespace tav::alerts
