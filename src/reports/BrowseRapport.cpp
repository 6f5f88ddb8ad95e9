// The report catalogue: the reports by category, the criteria the chosen
// report asks for, printer and copies, printing through RunRapport; the
// catalogue kept through FormRapport; the report writer's settings.
#include <algorithm>

#include "budget/budget.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/warnings.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "platform/ini/ini.h"
#include "platform/text/date.h"
#include "platform/ui/services.h"
#include "reports/catalogue.h"
#include "reports/printed.h"
#include "reports/run_rapport.h"
#include "shell/core/paths.h"
#include "shell/settings.h"

namespace tav::reports {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;

// The inner tabs: the category letters each lists.
struct Category {
  const char* id;
  const char* tab;
  // Whole codes as stored in RAPPKAT, compared for equality: "PE" is one code, not P and E.
  std::vector<std::string> letters;
};
// The position ties a tab to its order number: the constructor adds one order per entry, and
// keep() turns the current order, counted from 1, into an index here. Order 2 is thus the entry at
// index 1, PROSJEKT_TAB.
const std::vector<Category>& Categories() {
  static const std::vector<Category> c = {
      {"OPPDRAG_TAB", "&Oppdrag", {"O"}},        {"PROSJEKT_TAB", "&Prosjekt", {"P", "PE"}},
      {"BUDSJETT_TAB", "&Budsjett", {"B"}},      {"KONTRAKTER_TAB", "&Kontrakter", {"K"}},
      {"FORVENTET_TAB", "&Forventet", {"F"}},    {"FAKTURERT_TAB", "&Fakturert", {"T"}},
      {"ENDRINGER_TAB", "&Endringer", {"E"}},    {"ANNET_TAB", "&Annet", {"A", ""}}};
  return c;
}

// Works on whatever project is in the OPP buffer, so the record must be read first. Place "Bergen"
// and case "Skole" give "Bergen - Skole"; without a place the case stands alone, with no dash.
std::string StedSak() {
  const std::string sted = OPP.STED.clip();
  return sted.empty() ? OPP.SAK.clip() : sted + " - " + OPP.SAK.clip();
}

// The report list with its criteria. The entries edit thread and program values or members of this
// class; beforeReset() looks up the names beside them and stores the members back, keep() filters
// the rows by tab, and rowChanged() shows the criteria the current row asks for. The look-ups
// share the thread's file buffers, so a value needed from a buffer must be taken out before the
// next look-up.
class RapportList final : public fw::Browse {
 public:
  RapportList() : Browse("Rapporter", RAP) {
    ids.list = "LIST";
    // The window prints rather than chooses: its select button is never shown.
    ids.select = "SELECT";
    // Skriv ut is made the default button in build().
    selectIsDefault = false;
    ids.insert = "INSERT";
    ids.change = "CHANGE";
    ids.remove = "DELETE";
    ids.close = "CLOSE";
    ids.sheet = "KATEGORI_SHEET";
    ids.filter.clear();
    deleteItem = "&Slett";
    // The data-set record is the frame's, and RunRapport reads the case
    // officer into a copy of its own.
    files = {File_Gruppetype, File_Kontr_P, File_Kontrakt, File_Oppdrag, File_PostAdr, File_Prosjekt,
             File_Prosjektdeltaker, File_Rapport};
    // The orders all use the same key and differ only in number; the sorting into categories is
    // done by keep().
    for (size_t i = 0; i < Categories().size(); ++i) addOrder({&RAP.RAPPORTKEY, 0, {}, false, true});
    // What this window starts from; the account range, copies, account and
    // period are the program's and keep their values.
    Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.get();
    // Both ends of the range start at the program's current project, so an untouched range covers
    // that one project.
    THR_OPPDRAG_NR2 = GLO_OPPDRAG_NR.get();
    THR_KODE_GRUPPETYPE = GLO_KODE_GRUPPETYPE.get();
    THR_KONTR_P_NR = "";
    THR_KONTRAKT_NR.clear();
    // The controls edit these members, not the program's values; beforeReset() writes them back.
    kopier_ = GLO_KOPIER.load();
    xlsx_ = GLO_XLSX.load();
    docx_ = GLO_DOCX.load();
  }

 private:
  void build(ui::Window& w) override {
    w.help("Rapporter").icon("Print.ico");
    auto& outer = w.sheet("OUTER_SHEET");
    auto& reports = outer.tab("RAPPORTER_TAB", "&Rapporter");
    criteria(reports);
    auto& cats = reports.sheet(ids.sheet);
    for (const Category& c : Categories()) cats.tab(c.id, c.tab);
    ui::ListFormat f;
    f.add({"Rapport", 80, ui::Align::Left, "@s80"}).add({"Rapportnavn", 50, ui::Align::Left, "@s50"})
        .add({"Rapport File", 200, ui::Align::Left, "@s200"});
    // formatRow() picks among these by number, counted from 1, so their order must not change.
    makeList(reports, f, 10).icons({"RWRITER.ICO", "Dok.ico", "EXCEL.ICO"});
    settings(outer.tab("INNSTILLINGER_TAB", "&Innstillinger"));
    // Bound to the record buffer, so it follows the current row; disabled because it is edited in
    // FormRapport, not here.
    w.memo("RAP_KOMMENTAR", ui::bind(RAP.KOMMENTAR), 4).tip("Kommentar til de enkelte rapporter").disable();
    auto& b = w.row("ACTIONGROUP");
    b.button("SKRIVUT", "&Skriv ut").defaultButton();
    b.button(ids.select, "&Velg").hide();
    b.button("SKRIVERBUTTON", "S&kriver").tip("Skriverinnstillinger");
    b.button(ids.insert, "&Ny");
    b.button(ids.change, "&Endre");
    b.button("KOPI", "Kopi");
    b.button(ids.remove, "&Slett");
    b.button(ids.close, "Lukk");
  }

  // The highlighted report shows the criteria it asks for. Hidden ones
  // keep their room: a list that moved when a row was clicked would put
  // another report under the double click's second press.
  void criteria(ui::Control& p) {
    // Builds the ids that rowChanged() uses later: "THR_OPPDRAG_NR" gives the row
    // "THR_OPPDRAG_NR_ROW", which is hidden or shown as a whole, and the prompt
    // "THR_OPPDRAG_NR_PROMPT", whose text changes with the report.
    auto row = [&](const std::string& id, const std::string& prompt) -> ui::Control& {
      auto& r = p.row(id + "_ROW").keepSpace();
      r.prompt(id + "_PROMPT", prompt);
      return r;
    };
    auto& fra = row("THR_OPPDRAG_NR", "Fra oppdrag nr:");
    fra.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8");
    fra.button("FRA_OPPDRAG_BUTTON", "...");
    fra.string("LOC_STEDSAK1", ui::bind(stedsak1_), "@s80");
    auto& til = row("THR_OPPDRAG_NR2", "Til oppdrag nr:");
    til.entry("THR_OPPDRAG_NR2", ui::bind(THR_OPPDRAG_NR2), "@s8");
    til.button("TIL_OPPDRAG_BUTTON", "...");
    til.string("LOC_STEDSAK2", ui::bind(stedsak2_), "@s80");
    auto& part = row("THR_KONTR_P_NR", "Kontrpart nr:");
    part.entry("THR_KONTR_P_NR", ui::bind(THR_KONTR_P_NR), "@s15");
    part.button("KONTR_P_BUTTON", "...");
    part.string("K_P_KONTR_PART", ui::bind(partName_), "@s50");
    // Both ends of the account range sit in one row, so a single hide covers them.
    auto& konto = p.row("KONTO_GOUP_1").keepSpace();
    konto.prompt("THR_FRAKONTO_PROMPT", "Fra Konto:");
    konto.entry("THR_FRAKONTO", ui::bind(THR_FRAKONTO), "@s10");
    konto.prompt("THR_TILKONTO_PROMPT", "Til Konto:");
    konto.entry("THR_TILKONTO", ui::bind(THR_TILKONTO), "@s10");
    auto& grt = row("THR_KODE_GRUPPETYPE", "Gruppetype:");
    // The choices are filled by groupTypes(), and handle() refuses a typed code that is not among
    // them.
    grt.combo("THR_KODE_GRUPPETYPE", ui::bind(THR_KODE_GRUPPETYPE), "@s4").tip("Gruppetyper");
    grt.string("LOC_GRUPPETYPE", ui::bind(groupName_), "@s50");
    auto& kon = row("THR_KONTRAKT_NR", "Kontrakt nr:");
    kon.entry("THR_KONTRAKT_NR", ui::bind(THR_KONTRAKT_NR), "@s4");
    kon.button("KONTRAKT_BUTTON", "...");
    kon.string("KON_TEKST", ui::bind(contractText_), "@s60");
    auto& cop = row("GLO_KOPIER", "Kopier:");
    cop.spin("GLO_KOPIER", ui::bind(kopier_), "@n3", 1, 999);
    // The period number beside the year it belongs to, the account's
    // look-up beside the account.
    auto& line = p.row("PERIODE_KONTO_ROW");
    // Period and account are separate regions because a report can ask for one without the other,
    // and each is hidden on its own.
    auto& per = line.region("PERIODE_GROUP").keepSpace().row("PERIODE_ROW");
    per.prompt("GLO_B_P_AAR_PROMPT", "Periode:");
    per.dropList("GLO_B_P_AAR", ui::bind(periodChoice_));
    // Shows a copy that periodChoices() refreshes; the number itself follows from the year chosen.
    per.string("GLO_B_P_PERIODE", ui::bind(periode_), "@n2B");
    auto& acc = line.region("KONTO_GROUP").keepSpace().row("KONTO_ROW");
    acc.prompt("GLO_KONTO_NR_PROMPT", "Konto nr:");
    acc.entry("GLO_KONTO_NR", ui::bind(GLO_KONTO_NR), "@s8");
    acc.button("KONTO_BUTTON", "...").tip("Kontoplan");
  }

  void settings(ui::Control& t) {
    struct File {
      const char* id;
      const char* prompt;
      const char* tip;
    };
    // The button's id must be the entry's id plus "_BUTTON": handle() cuts that ending off to find
    // the entry again.
    auto fileRow = [&](const std::string& id, const char* prompt, auto& global, const char* picture,
                       const char* buttonTip) {
      auto& r = t.row(id + "_ROW");
      r.prompt(id + "_PROMPT", prompt);
      // Bound straight to the program's value, so a typed path needs no storing afterwards.
      r.entry(id, ui::bind(global), picture);
      r.button(id + "_BUTTON", "...").tip(buttonTip);
      return &r;
    };
    fileRow("GLO_CWPRINTFILE", "CwPrint File:", GLO_CWPRINTFILE, "@s200", "Velg programfile runtime-rapportgenerator");
    fileRow("GLO_STANDARDRAPPORTFILE", "Standard Rapport File:", GLO_STANDARDRAPPORTFILE, "@s200",
            "Velg standard rapportfile");
    fileRow("GLO_CWRWFILE", "CwRw File:", GLO_CWRWFILE, "@s200", "Velg programfile rapportgenerator");
    fileRow("GLO_REGNEARKFILE", "Programfile regneark:", GLO_REGNEARKFILE, "@s255", "Velg programfile Excel regneark");
    t.check("GLO_XLSX", "Excel Xlsx-format", ui::bind(xlsx_));
    t.check("GLO_DOCX", "Word i Docx-Format", ui::bind(docx_));
    // Read once, when the window is built. handle() writes each value back under the same section
    // and key when its entry is accepted, so the names must agree in both places.
    organisation_ = ini::GetIni("RAPPORT", "Organisasjon", "", shell::DataSetIniPath());
    postnr_ = ini::GetIni("RAPPORT", "Postnr", "", shell::DataSetIniPath());
    t.prompt("ORGANISASJON_PROMPT", "Organisasjon:");
    t.entry("ORGANISASJON", ui::bind(organisation_), "@s40");
    t.prompt("POSTNR_PROMPT", "Postnr:");
    t.entry("POSTNR", ui::bind(postnr_), "@s4");
    t.button("CWRWBUTTON", "").icon("RWRITER.ICO").tip("Start rapportgenerator");
  }

  ui::Row formatRow() override {
    // INTERN is tested first: when it is 0 the icon is 1, whatever EXCEL holds. INTERN 1 with
    // EXCEL 0 gives 2, Dok.ico, and INTERN 1 with EXCEL 1 gives 3, EXCEL.ICO.
    const int icon = RAP.INTERN.get() == 0 ? 1 : RAP.EXCEL.get() != 0 ? 3 : 2;
    ui::Cell name{RAP.RAPPORT.clip()};
    name.icon = icon;
    return {name, ui::Cell{RAP.RAPPORTNAVN.clip()}, ui::Cell{RAP.RAPPFILE.clip()}};
  }

  // The category of the chosen tab; "PE" only for a periodised project.
  bool keep() override {
    // The clamp keeps the index inside the table: an order of 0 is treated as the first tab.
    const int tab = std::clamp(list().order(), 1, static_cast<int>(Categories().size()));
    const std::string kat = RAP.RAPPKAT.clip();
    // A "PE" report is left out while periodised_ is false, so beforeReset() must have read the
    // project before the rows are filtered.
    for (const std::string& l : Categories()[tab - 1].letters)
      if (kat == l && (l != "PE" || periodised_)) return true;
    return false;
  }

  void form() override { FormRapport(); }

  // popupChoice() goes by position, so both texts must hold the same items in the same order. On
  // an empty list the items that need a row carry the ~ mark and only Ny is plain.
  std::string popupMenu() override {
    return list().empty() ? "&Ny|~&Endre|~&Slett|-|~&Skriv ut" : "&Ny|&Endre|&Slett|-|&Skriv ut";
  }
  void popupChoice(int item) override {
    switch (item) {
      case 1: insertAction(); break;
      case 2: changeAction(); break;
      case 3: deleteAction(); break;
      // The separator takes no number: Skriv ut is the fifth part of the menu text but choice 4.
      case 4: print(); break;
      default: break;
    }
  }

  // Looks up the text beside each criterion and hands the edited members back to the program. It
  // overwrites the OPP, K_P, KON, PRO and GRT buffers, so handle() copies a picker's result out of
  // them before it refreshes. Each buffer is cleared before its key is set, so that nothing of an
  // earlier record is left in it.
  void beforeReset() override {
    auto get = [](tav::store::File& f, const tav::store::Key& k) { GetOrClear(f, k); };
    OPP.clear();
    OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
    get(OPP, OPP.OPPDRAG_KEY1);
    // Must be taken now: the second project is read into the same buffer.
    stedsak1_ = StedSak();
    OPP.clear();
    OPP.OPPDRAG_NR = THR_OPPDRAG_NR2;
    get(OPP, OPP.OPPDRAG_KEY1);
    stedsak2_ = StedSak();
    K_P.clear();
    K_P.OPPDRAG_NR = Thr_Oppdrag_Nr;
    K_P.KONTR_P_NR = THR_KONTR_P_NR.get();
    get(K_P, K_P.KONTR_P_KEY);
    partName_ = K_P.KONTR_PART.clip();
    KON.clear();
    KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
    // The entry holds text and the key a number; blank text or text without leading digits becomes
    // 0.
    KON.KONTRAKT_NR = std::atoi(THR_KONTRAKT_NR.clip().c_str());
    get(KON, KON.KONTR_KEY);
    contractText_ = KON.TEKST.clip();
    PRO.clear();
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    get(PRO, PRO.PROSJEKT_KEY);
    // Follows the first project of the range, not the second. keep() and rowChanged() both rely on
    // it.
    periodised_ = PRO.PERIODISERT_BUDSJETT.get() != 0;
    GRT.clear();
    GRT.OPPDRAG_NR = Thr_Oppdrag_Nr;
    GRT.KODE = THR_KODE_GRUPPETYPE;
    get(GRT, GRT.GRUPPETYPE_KEY);
    groupName_ = GRT.GRUPPETYPE.clip();
    // RunRapport() takes no arguments, so what was edited here has to be in the program's values
    // before it is called.
    GLO_KOPIER = kopier_;
    GLO_XLSX = xlsx_;
    GLO_DOCX = docx_;
  }

  // The criteria the highlighted report asks for, and the buttons of the tab.
  void rowChanged() override {
    ui::Window& w = window();
    // With no rows there is no report to ask for anything, so the criteria tied to a report are
    // hidden.
    const bool any = !list().empty();
    auto show = [&](const std::string& id, bool on) { w[id].hide(!on); };
    show("THR_OPPDRAG_NR_ROW", any && RAP.FRA_OPPDRAG.get());
    // A report for a single project has no "to" entry, so "Fra" is dropped from the prompt.
    w["THR_OPPDRAG_NR_PROMPT"].text(RAP.TIL_OPPDRAG.get() ? "Fra oppdrag nr:" : "Oppdrag nr:");
    show("THR_OPPDRAG_NR2_ROW", any && RAP.TIL_OPPDRAG.get());
    show("THR_KONTR_P_NR_ROW", any && RAP.KONTRAKTSPART.get());
    show("THR_KONTRAKT_NR_ROW", any && RAP.KONTRAKT.get());
    show("THR_KODE_GRUPPETYPE_ROW", any && RAP.GRUPPETYPE.get());
    // KONTO_NR governs the account range and also the single account below, which needs a
    // periodised project as well.
    show("KONTO_GOUP_1", any && RAP.KONTO_NR.get());
    show("PERIODE_GROUP", any && periodised_ && RAP.PERIODE.get());
    const bool single = any && periodised_ && RAP.KONTO_NR.get();
    show("KONTO_GROUP", single);
    // Empties an account that the user can no longer see, so that one chosen for another report
    // does not linger. Without a periodised project the value is left as it was.
    if (!single && periodised_) GLO_KONTO_NR = "";
    ShowChosenPrinter(w);
    // The sheet counts from 1, so 2 is the Innstillinger tab, built second.
    const bool settingsTab = w["OUTER_SHEET"].choice() == 2;
    for (const std::string& id : {std::string("SKRIVUT"), ids.insert, ids.change, std::string("KOPI"), ids.remove})
      w[id].disable(settingsTab);
    w["ACTIONGROUP"].hide(settingsTab);
    // The report writer's button needs both a program and a standard report to open; with either
    // path blank it is hidden.
    w["CWRWBUTTON"].hide(GLO_STANDARDRAPPORTFILE.get().blank() || GLO_CWRWFILE.get().blank());
    periodChoices();
  }

  // Fills the year list, then refreshes the number shown beside it, which is a copy and would
  // otherwise keep the old period.
  void periodChoices() {
    FillPeriodChoices(window());
    periode_ = GLO_B_P_PERIODE.load();
  }

  // Reads the group types of the first project into the drop list and makes sure a code is chosen
  // when there are any. A code already set is kept without being checked, so a caller that changes
  // project clears it first, as newProject() does.
  void groupTypes() {
    std::vector<std::pair<std::string, std::string>> rows;
    GRT.clear();
    GRT.OPPDRAG_NR = Thr_Oppdrag_Nr;
    // Only the project is set in the cleared buffer, so the read starts ahead of the project's
    // first code; the loop then stops at the first record of another project or at the end of the
    // file.
    GRT.setAt(GRT.GRUPPETYPE_KEY);
    for (GRT.next(); tav::store::errorCode() == 0 && SameProject(GRT.OPPDRAG_NR, Thr_Oppdrag_Nr); GRT.next())
      rows.emplace_back(GRT.KODE.clip(), GRT.GRUPPETYPE.clip());
    // A list cut short by a failed read would offer a wrong choice of groups.
    if (const int e = tav::store::errorCode(); e != tav::store::NoError && e != tav::store::NoRecErr) {
      // Leaves before the list and groupCodes_ are touched, and the window is closed by a posted
      // event once this one has been handled.
      ShowWarningText(35, "Gruppetype");
      window().post(Ev::CloseWindow);
      return;
    }
    // Pairs sort by code first, then by name.
    std::sort(rows.begin(), rows.end());
    groupCodes_.clear();
    std::vector<std::string> texts;
    // The two lists must stay in step: the text at a position is what the user sees, the code at
    // the same position is what is stored.
    for (auto& r : rows) {
      groupCodes_.push_back(r.first);
      texts.push_back(r.first + "\t" + r.second);  // the code and its name, in two columns
    }
    window()["THR_KODE_GRUPPETYPE"].choices(texts, groupCodes_);
    if (rows.empty())
      THR_KODE_GRUPPETYPE.clear();
    else if (THR_KODE_GRUPPETYPE.blank())
      THR_KODE_GRUPPETYPE = rows.front().first;
  }

  // Follows a change of the first project. The code is cleared before groupTypes() runs, so the
  // new project's first group type is taken instead of one from the old project. The refresh comes
  // last because it looks up the name of that code.
  void newProject(bool picked) {
    THR_KODE_GRUPPETYPE.clear();
    PRO.clear();
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    GetOrClear(PRO, PRO.PROSJEKT_KEY);
    if (PRO.PERIODISERT_BUDSJETT.get() != 0) {
      budget::FillPeriodeListe(PRO.OPPDRAG_NR.clip());
      // From the picker button the period is worked out from today's date and the project's number
      // of periods; after a typed number, year and period are reset and the user chooses them.
      if (picked) {
        GLO_B_P_PERIODE = static_cast<uint8_t>(budget::CalcPeriodeNr(PRO.ANTALL_PERIODER.get(), Today()));
      } else {
        GLO_B_P_AAR = "";
        GLO_B_P_PERIODE = 0;
      }
    }
    groupTypes();
    refreshWindow(true);
  }

  // Prints the current row. beforeReset() runs first so that RunRapport() finds the latest
  // entries, and the row is taken again after its look-ups; if either attempt fails, nothing is
  // printed.
  void print() {
    if (list().empty() || !list().watchRow()) return;
    beforeReset();
    if (!list().watchRow()) return;
    GLO_KOPIER = kopier_;
    RunRapport();
    refreshWindow(false);
  }

  // The picker is found by its registered name. True means that a record was chosen and is in its
  // file's buffer; on false the callers leave their criterion as it was.
  bool pick(const char* picker) { return fw::CallPicker(picker); }

  // True means the event is finished here; false at the end passes it on. Branches that change a
  // criterion end with a refresh, since the names and the visible rows depend on it.
  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    // The period list and the group types must be in place before the first refresh shows them.
    // The code from the last use is not cleared here, so it stays chosen.
    if (ev.is(Ev::OpenWindow)) {
      PRO.clear();
      PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
      GetOrClear(PRO, PRO.PROSJEKT_KEY);
      budget::FillPeriodeListe(Thr_Oppdrag_Nr.clip());
      groupTypes();
      refreshWindow(false);
      w.select("THR_OPPDRAG_NR");
      return true;
    }
    // A double click on a row prints it, the same as the button.
    if (ev.accepted("SKRIVUT") || (ev.is(Ev::AlertKey, ids.list) && ev.key == ui::Key::MouseLeft2)) {
      print();
      return true;
    }
    if (ev.accepted("KOPI")) {
      copyAction();
      return true;
    }
    if (ev.accepted("THR_OPPDRAG_NR")) {
      newProject(false);
      return true;
    }
    if (ev.accepted("FRA_OPPDRAG_BUTTON")) {
      // Hands the current number to the picker through the record buffer; the criterion changes
      // only if a project is chosen.
      PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
      if (pick("SelectProsjekt")) Thr_Oppdrag_Nr = PRO.OPPDRAG_NR;
      newProject(true);
      return true;
    }
    if (ev.accepted("TIL_OPPDRAG_BUTTON")) {
      PRO.OPPDRAG_NR = THR_OPPDRAG_NR2;
      if (pick("SelectProsjekt")) THR_OPPDRAG_NR2 = PRO.OPPDRAG_NR;
      THR_KODE_GRUPPETYPE.clear();
      groupTypes();
      refreshWindow(true);
      return true;
    }
    if (ev.accepted("KONTR_P_BUTTON")) {
      K_P.KONTR_P_NR = THR_KONTR_P_NR.get();
      // Taken before the refresh, because beforeReset() clears K_P for its own look-up.
      if (pick("SelectKontr_P")) THR_KONTR_P_NR = K_P.KONTR_P_NR;
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("KONTRAKT_BUTTON")) {
      KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
      KON.KONTRAKT_NR = std::atoi(THR_KONTRAKT_NR.clip().c_str());
      if (pick("SelectKontrakt")) THR_KONTRAKT_NR = static_cast<int>(KON.KONTRAKT_NR.get());
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("KONTO_BUTTON")) {
      if (pick("SelectBudsjett")) GLO_KONTO_NR = BUD.KONTO_NR;
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("THR_KODE_GRUPPETYPE")) {
      // Only a group type of the project can be chosen.
      if (std::find(groupCodes_.begin(), groupCodes_.end(), THR_KODE_GRUPPETYPE.clip()) == groupCodes_.end()) {
        // The program's value is left untouched and the focus goes back to the entry.
        ui::beep();
        w.select("THR_KODE_GRUPPETYPE");
        return true;
      }
      // Only a code that passed the test gets this far; the constructor starts from it the next
      // time the window opens.
      GLO_KODE_GRUPPETYPE = THR_KODE_GRUPPETYPE;
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("GLO_B_P_AAR") || ev.is(Ev::NewSelection, "GLO_B_P_AAR")) {
      ApplyPeriodChoice(periodChoice_);
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("SKRIVERBUTTON")) {
      ChoosePrinter();
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("ORGANISASJON") || ev.accepted("POSTNR")) {
      // The two entries share this branch, and the control's id decides both the key and the value
      // written.
      ini::PutIni("RAPPORT", ev.control == "POSTNR" ? "Postnr" : "Organisasjon",
                  ev.control == "POSTNR" ? postnr_ : organisation_, shell::DataSetIniPath());
      return true;
    }
    if (ev.accepted("CWRWBUTTON")) {
      if (!GLO_STANDARDRAPPORTFILE.get().blank()) StartDesignProgram(GLO_STANDARDRAPPORTFILE.get().clip());
      return true;
    }
    struct Dialog {
      const char* button;
      const char* title;
      const char* filter;
    };
    static const Dialog dialogs[] = {
        {"GLO_CWPRINTFILE_BUTTON", "Velg en file", "Program filer|*.exe|All Files|*.*"},
        {"GLO_STANDARDRAPPORTFILE_BUTTON", "Velg en rapportfile", "Rapport filer|*.txr|Alle Filer|*.*"},
        {"GLO_CWRWFILE_BUTTON", "Velg en programfile", "Programfiler|*.exe|Alle Filer|*.*"},
        {"GLO_REGNEARKFILE_BUTTON", "Velg en programfile", "Programfiler|*.exe|Alle filer|*.*"}};
    // A further file setting needs an entry in the table, a fileRow() in settings() and an
    // assignment below.
    for (const Dialog& d : dialogs)
      if (ev.accepted(d.button)) {
        // 7 is the length of "_BUTTON": "GLO_CWRWFILE_BUTTON" has 19 characters, and the first 12
        // are "GLO_CWRWFILE", the id of the entry.
        const std::string id = std::string(d.button).substr(0, std::string(d.button).size() - 7);
        std::string path = w[id].value();
        // The dialog starts at the path in the entry, or in the program's folder when there is
        // none.
        if (path.empty()) path = GLO_PROGRAMPATH.get().clip();
        // A cancelled dialog assigns nothing, so the earlier path stays.
        if (ui::fileDialog(d.title, path, d.filter)) {
          if (id == "GLO_CWPRINTFILE") GLO_CWPRINTFILE = path;
          if (id == "GLO_STANDARDRAPPORTFILE") GLO_STANDARDRAPPORTFILE = path;
          if (id == "GLO_CWRWFILE") GLO_CWRWFILE = path;
          if (id == "GLO_REGNEARKFILE") GLO_REGNEARKFILE = path;
        }
        refreshWindow(false);
        return true;
      }
    // These values are already in place through their bindings, or come from a change of tab, so a
    // refresh is enough to update names, program values and visible controls.
    if (ev.is(Ev::NewSelection, "OUTER_SHEET") || ev.accepted("THR_OPPDRAG_NR2") ||
        ev.accepted("THR_KONTR_P_NR") || ev.accepted("THR_KONTRAKT_NR") || ev.accepted("GLO_KOPIER") ||
        ev.accepted("GLO_XLSX") || ev.accepted("GLO_DOCX") ||
        // Both paths typed: the design program's button shows at once.
        ev.accepted("GLO_STANDARDRAPPORTFILE") || ev.accepted("GLO_CWRWFILE")) {
      refreshWindow(false);
      return true;
    }
    return false;
  }

  std::string stedsak1_, stedsak2_, partName_, groupName_, contractText_, periodChoice_;
  std::string organisation_, postnr_;
  // The codes now in the drop list, in its order; typed codes are checked against them.
  std::vector<std::string> groupCodes_;
  uint8_t kopier_ = 1, xlsx_ = 0, docx_ = 0;
  int periode_ = 0;
  // Whether the first project has a periodised budget; set in beforeReset().
  bool periodised_ = false;
};

}  // namespace

// A new list is made for each call, so the project range starts again from the program's current
// project.
void BrowseRapport() {
  RapportList list;
  list.run();
}

}  // namespace tav::reports
