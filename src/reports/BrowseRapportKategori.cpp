// The small print window of the working tables: the catalogue's reports of
// one category (GLO_RAPPKAT), narrowed by a selection word, printed with
// the caller's criteria.
#include "budget/budget.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "platform/ui/services.h"
#include "reports/catalogue.h"
#include "reports/printed.h"
#include "reports/run_rapport.h"

namespace tav::reports {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;

// The category letters a category word lists; empty: every report.
std::vector<std::string> LettersOf(const std::string& word) {
  // "Annet" also lists the blank category, so a report with no RAPPKAT is found there. "Prosjekt"
  // takes both "P" and "PE". The word must match the table exactly.
  static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"Oppdrag", {"O"}},   {"Prosjekt", {"P", "PE"}}, {"Budsjett", {"B"}},  {"Kontrakter", {"K"}},
      {"Forventet", {"F"}}, {"Fakturert", {"T"}},      {"Endringer", {"E"}}, {"Annet", {"A", ""}}};
  for (const auto& [w, letters] : table)
    if (w == word) return letters;
  // A word outside the table gives no letters, which keep() reads as no category filter: the list
  // then shows reports of every category, not an empty list.
  return {};
}

// Only the text is turned to capitals, so `word` must be passed in capitals to be found.
bool Contains(const std::string& text, const char* word) { return upperUtf8(text).find(word) != std::string::npos; }

class KategoriList final : public fw::Browse {
 public:
  KategoriList() : Browse("Rapporter", RAP) {
    ids = Ids::Plain();
    selectIsDefault = false;
    setsDataFileNames = false;
    files = {File_Budsjett, File_Rapport};
    addOrder({&RAP.RAPPORTKEY, 0, {}, false, true});
    // keep() tests these copies and not the globals, so the filter stays the same if the globals
    // change while the window is open.
    kategori_ = GLO_RAPPKAT.clip();
    utvalg_ = GLO_RAPPORTUTVALG.clip();
    periodised_ = PRO.PERIODISERT_BUDSJETT.get() != 0;
    // Year and period are blanked so that a choice from an earlier window does not follow into
    // this one. Without a periodised budget they are left alone, and rowChanged() keeps both
    // groups hidden.
    if (periodised_) {
      budget::FillPeriodeListe(PRO.OPPDRAG_NR.clip());
      GLO_B_P_AAR = "";
      GLO_B_P_PERIODE = 0;
    }
  }

 private:
  void build(ui::Window& w) override {
    w.prompt("GLO_RAPPKAT_PROMPT", "Rapportkategori:");
    w.string("GLO_RAPPKAT", ui::bind(kategori_), "@s20");
    w.prompt("GLO_RAPPORTUTVALG_PROMPT", "Utvalg:");
    w.string("GLO_RAPPORTUTVALG", ui::bind(utvalg_), "@s20");
    auto& per = w.group("PERIODE_GROUP", "");
    per.prompt("GLO_B_P_AAR_PROMPT", "Periode:");
    per.dropList("GLO_B_P_AAR", ui::bind(periodChoice_));
    per.string("GLO_B_P_PERIODE", ui::bind(periode_), "@n2B");
    auto& acc = w.group("KONTO_GROUP", "");
    acc.prompt("GLO_KONTO_NR_PROMPT", "Konto nr:");
    // The entry is bound to the global itself, so the typed account is already in GLO_KONTO_NR
    // when handle() checks it against the budget.
    acc.entry("GLO_KONTO_NR", ui::bind(GLO_KONTO_NR), "@s8");
    acc.button("CALLLOOKUP", "...").tip("Tabell budsjettkonti");
    ui::ListFormat f;
    f.add({"Rapport", 80, ui::Align::Left, "@s80"});
    makeList(w.root(), f, 8).icons({"RWRITER.ICO", "DOK.ICO"});
    auto& b = w.row();
    b.button("SKRIVUT", "&Skriv ut").defaultButton();
    b.button(ids.select, "&Velg").hide();
    b.button(ids.insert, "&Ny").hide();
    b.button(ids.change, "&Endre").hide();
    b.button(ids.remove, "&Slett").hide();
    b.button(ids.close, "Lukk");
    b.button("SKRIVERBUTTON", "").icon("Print.ico");
    w.memo("RAP_KOMMENTAR", ui::bind(RAP.KOMMENTAR), 4).tip("Kommentar til de enkelte rapporter").disable();
    FillPeriodChoices(w);
  }

  ui::Row formatRow() override {
    ui::Cell name{RAP.RAPPORT.clip()};
    name.icon = RAP.INTERN.get() == 0 ? 1 : 2;
    return {name};
  }

  // Both filters must let a report through. With "Prosjekt" and "Gruppe", a report of category
  // "PE" named "Sum per gruppe" is kept, while the same name under "B" falls at the letters.
  bool keep() override {
    const std::vector<std::string> letters = LettersOf(kategori_);
    if (!letters.empty() && std::find(letters.begin(), letters.end(), RAP.RAPPKAT.clip()) == letters.end())
      return false;
    if (utvalg_ == "Gruppe") return Contains(RAP.RAPPORT.clip(), "GRUPPE");
    // This word is also sought in the report's comment, whereas "Gruppe" looks at the name alone.
    // A blank or other selection word narrows nothing.
    if (utvalg_ == "Finansiering")
      return Contains(RAP.RAPPORT.clip(), "FINANSIERING") || Contains(RAP.KOMMENTAR.clip(), "FINANSIERING");
    return true;
  }

  std::string popupMenu() override { return list().empty() ? "~&Skriv ut" : "&Skriv ut"; }
  void popupChoice(int item) override {
    if (item == 1) print();
  }

  void rowChanged() override {
    ui::Window& w = window();
    ShowChosenPrinter(w);
    // With an empty list the RAP fields belong to no row, so `any` must hold before they decide
    // what is shown.
    const bool any = !list().empty();
    w["PERIODE_GROUP"].hide(!(periodised_ && any && RAP.PERIODE.get()));
    const bool account = periodised_ && any && RAP.KONTO_NR.get();
    w["KONTO_GROUP"].hide(!account);
    // An account typed for one report must not follow to a report that takes none, so it is
    // blanked as soon as such a row is current.
    if (periodised_ && !account) GLO_KONTO_NR = "";
    // The period field shows a copy of the global, which has to be loaded again to show the value
    // in force.
    periode_ = GLO_B_P_PERIODE.load();
  }

  // The device and copies stay as the caller left them.
  void print() {
    if (list().empty() || !list().watchRow()) return;
    RunRapport();
    refreshWindow(false);
  }

  // BUD.KONTO_NR carries the account both ways: it holds the current one when the picker is called
  // and the chosen one afterwards. If the picker returns false, GLO_KONTO_NR keeps its value.
  bool pickAccount() {
    BUD.KONTO_NR = GLO_KONTO_NR.get();
    if (!fw::CallPicker("BrowseBudsjettKonto")) return false;
    GLO_KONTO_NR = BUD.KONTO_NR;
    return true;
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("SKRIVUT") || (ev.is(Ev::AlertKey, ids.list) && ev.key == ui::Key::MouseLeft2)) {
      print();
      return true;
    }
    if (ev.accepted("GLO_KONTO_NR")) {
      // A blank account is accepted without a lookup, and so is any value while the window is
      // accepting all its fields.
      if (!window().acceptingAll() && !GLO_KONTO_NR.get().blank()) {
        BUD.clear();
        BUD.OPPDRAG_NR = Thr_Oppdrag_Nr;
        BUD.KONTO_NR = GLO_KONTO_NR.get();
        BUD.get(BUD.BUDSJETT_KEY);
        // An account not found in the project's budget opens the picker. If nothing is picked
        // there, the cursor goes back to the field and the window is not refreshed.
        if (tav::store::errorCode() != 0 && !pickAccount()) {
          window().select("GLO_KONTO_NR");
          return true;
        }
      }
      refreshWindow(false);
      return true;
    }
    if (ev.accepted("CALLLOOKUP")) {
      pickAccount();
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
    return false;
  }

  std::string kategori_, utvalg_, periodChoice_;
  int periode_ = 0;
  bool periodised_ = false;
};

}  // namespace

void BrowseRapportKategori() {
  KategoriList list;
  list.run();
}

}  // namespace tav::reports
