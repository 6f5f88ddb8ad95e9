/*
 * Runs the project window: a main list of projects on the first tab, and on the other tabs the
 * current project's comment, groups, financing, budget, expected changes, parties, contracts and
 * invoices. Highlighting a project copies its number to Thr_Oppdrag_Nr and GLO_OPPDRAG_NR, and the
 * child lists limit themselves by that number or by the PRO buffer. beforeReset prepares filters
 * and controls, the lists' afterReset functions add up their rows, and rowChanged shows the budget
 * totals and colours the sums. handle sends events to the action methods, whose own writes go
 * through tav::budget::RunWork. Lists and actions share one buffer per file, so several methods
 * save a buffer before a read of their own and put it back.
 */
#include <cmath>
#include <string>
#include <vector>

#include "budget/save.h"
#include "budget/upkeep.h"
#include "contracts/integrity_window.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "dictionary/warnings.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "projects/browse_rows.h"
#include "projects/projects.h"
#include "shell/core/access.h"
#include "shell/core/documents.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;
using ui::Ev;
using namespace rowcolour;

// Sort states of the project list: own projects, one leader's, all.
enum State { Own = 1, Leader = 2, All = 3 };

// The own-projects switch wins over a chosen leader: with GLO_KUNEGNE set and a leader also chosen
// the answer is Own (1). With the switch off, a chosen leader gives Leader (2) and a blank one All
// (3).
int ProsjektState() {
  if (GLO_KUNEGNE) return Own;
  return Glo_Prosjektleder.clip().empty() ? All : Leader;
}

// Judges the latest store call, so ask it right after the read in question; another store call in
// between would replace the answer.
bool Found() { return st::errorCode() == st::NoError; }

// The tabs, their captions and what printing from each hands the report
// catalogue (category, selection; "" where the tab prints nothing).
struct Tab {
  const char* id;
  const char* caption;
  const char* rappkat;
  const char* utvalg;
};
// build takes the captions by position, kTabs[0] to kTabs[8], while printAction looks a tab up by
// its id. A row moved or inserted here puts captions on the wrong tabs unless build is changed
// with it.
const Tab kTabs[] = {
    {"TAB_PROSJEKT", "&Prosjekt", "Prosjekt", "Prosjekt"},
    {"TAB_KOMMENTAR", "Kommentar/bilde", "", ""},
    {"TAB_GRUPPE", "Grupper/Utvalg", "Prosjekt", "Gruppe"},
    {"TAB_FINANS", "F&inansiering/Framdrift", "Prosjekt", "Finansiering"},
    {"TAB_BUDSJETT", "&Budsjett", "Budsjett", "Prosjekt"},
    {"TAB_FORVENTET", "F&orventet", "Forventet", "Prosjekt"},
    {"TAB_KONTR_P", "Kontrakts&parter", "Kontrakter", "Prosjekt"},
    {"TAB_KONTRAKT", "&Kontrakter", "Kontrakter", "Prosjekt"},
    {"TAB_FAKTURA", "&Faktura", "Fakturert", "Prosjekt"},
};

// The constructor declares the lists, and build then gives each its control. The build methods
// fetch a list by its id, such as "FIN_LIST", or through a pointer its declare method kept, so a
// list must be declared before its tab is built.
class ProsjektBrowse final : public fw::Browse {
 public:
  ProsjektBrowse() : Browse("Prosjekter i fenvaldet", PRO) {
    files = {File_Budsjett, File_Fakt_L,     File_Faktura, File_Finans,  File_Forbindelser, File_Forventet,
             File_Framdrift, File_Gruppe,    File_Gruppetype, File_Kontr_L, File_Kontr_P,   File_Kontrakt,
             File_Oppdrag,  File_PostAdr,    File_Prosjekt, File_Prosjektdeltaker, File_Rapport, File_Saksbeh};
    // No select button is built in this window, so its id is emptied.
    ids.select.clear();
    LOC_FILTER.clear();
    LOC_STEDSAK.clear();
    LOC_KONTO_NR.clear();
    LOC_FROVENTET_KONTO_TEKST.clear();
    declareProsjekt();
    declareKontrakt();
    declareBudsjett();
    declareFaktura();
    declareKontr_P();
    declareFinans();
    declareForventet();
    declareGruppe();
    declareFramdrift();
    lists().refreshFlag = &GLO_OPPDATERPROSJEKT;
  }

 private:
  // ---- the lists ------------------------------------------------------------------

  void declareProsjekt() {
    // The three orders must stand in the sequence of State, since chooseOrder returns 1, 2 or 3 to
    // pick one. The first two limit PROSJEKT_KEY2 by one key part, the leader; the third has 0
    // limiting parts and runs over the whole file.
    addOrder({&PRO.PROSJEKT_KEY2, 1, [] { PRO.PROSJEKTLEDER = Glo_Ident.clip(); }, false, true});
    addOrder({&PRO.PROSJEKT_KEY2, 1, [] { PRO.PROSJEKTLEDER = Glo_Prosjektleder.clip(); }, false, true});
    addOrder({&PRO.PROSJEKT_KEY, 0, {}, true, true});
    fw::BrowseList& l = list();
    // The joined assignment decides which rows are shown: keep tests OPP.FERDIG_DATO and searches
    // the OPP record for the filter text. Without the join those tests would read whatever
    // assignment was last in the buffer.
    l.join(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = PRO.OPPDRAG_NR; });
    l.chooseOrder = [] { return ProsjektState(); };
    l.onTab(ids.sheet, "TAB_PROSJEKT");
    l.locateFirst = true;  // opens at the program's current project
    // lists().resetAll() therefore leaves the project list out. Code that changes what a project
    // row shows calls list().markChanged() for it.
    l.resetAllReaches = false;
    l.restyle = fw::ColourRows;
    // Moves the rest of the window to the highlighted project: child ranges, the report selection
    // and the drops read Thr_Oppdrag_Nr. The kept comment edits belong to the row just left, so
    // they are let go here; otherwise lagreAction would write them into the newly highlighted
    // project.
    l.selected = [this] {
      GLO_OPPDRAG_NR = PRO.OPPDRAG_NR.clip();
      Thr_Oppdrag_Nr = PRO.OPPDRAG_NR.clip();
      commentKept_ = false;
    };
  }

  // A list of the current project's records on tab `tab`.
  fw::BrowseList& child(tav::store::File& f, const std::string& prefix, const char* tab, const tav::store::Key& key,
                        std::function<void()> range, bool thumb) {
    // The ids are built from the prefix: "FIN" gives FIN_LIST, FIN_INSERT, FIN_CHANGE and
    // FIN_DELETE. ButtonRow makes its buttons from the same prefix, so both must be given the same
    // one. The range function fills the one limiting key part, the project number.
    fw::BrowseList& l = addList(f, prefix + "_LIST");
    l.ids = {prefix + "_LIST", prefix + "_INSERT", prefix + "_CHANGE", prefix + "_DELETE"};
    l.addOrder({&key, 1, std::move(range), thumb, true});
    l.onTab(ids.sheet, tab);
    return l;
  }

  void declareKontrakt() {
    fw::BrowseList& l = child(KON, "KON", "TAB_KONTRAKT", KON.KONTR_KEY, [] { KON.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true);
    l.deleteItem = "&Slette hele kontrakten";
    l.join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
    });
    l.restyle = fw::ColourRows;
    l.formatRow = FormatKontraktRow;
    l.form = [] { fw::CallProcedure("FormKontrakt"); };
    l.updated = [this](int, int r) { economySaved(r); };
    // The function runs long after this method has returned and holds the list by reference, so
    // the list must stay where addList put it. The sums start from 0 in locals and are assigned at
    // the end: two contracts of 100 and 250 show 350 however often the list is refilled.
    l.afterReset = [this, &l] {
      double sum = 0, fakturert = 0;
      // Sums of the contracts' own fields: their parties are not read.
      l.walk(
          [&] {
            sum += KON.SUM.get();
            fakturert += KON.FAKTURERT.get();
          },
          true);
      LOC_KONTRAKT_SUM = sum;
      LOC_KONTRAKT_FAKTURERT = fakturert;
    };
  }

  void declareBudsjett() {
    fw::BrowseList& l = child(BUD, "BUD", "TAB_BUDSJETT", BUD.BUDSJETT_KEY, [] { BUD.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true);
    l.deleteItem = "&Slett";
    l.formatRow = FormatBudsjettRow;
    l.form = [] { fw::CallProcedure("FormBudjsett"); };
    // A saved budget line changes the project's totals: the project list
    // is refilled when its tab is shown again.
    l.updated = [this](int, int r) {
      if (r == fw::kCompleted) list().markChanged();
    };
    // The lines are added up in a fresh BudsjettSummer and copied to summer_ when the walk is
    // done, so a refill never adds to the earlier totals. rowChanged reads summer_ to fill the
    // fields below the budget list.
    l.afterReset = [this, &l] {
      BudsjettSummer s;
      l.walk([&s] { s.add(); });
      summer_ = s;
    };
  }

  void declareFaktura() {
    fw::BrowseList& l = child(FAK, "FAK", "TAB_FAKTURA", FAK.FAKT_KEY, [] { FAK.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true);
    l.deleteItem = "&Slette hele fakturaen";
    l.join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
      K_P.KONTR_P_NR = FAK.KONTR_P_NR;
    });
    l.restyle = fw::ColourRows;
    l.formatRow = FormatFakturaRow;
    l.form = [] { fw::CallProcedure("FormFaktura"); };
    l.updated = [this, &l](int request, int r) {
      economySaved(r);
      // "Automatisk ny faktura": one further new invoice after a saved one.
      if (request == fw::kInsert && r == fw::kCompleted && GLO_AUTONYFAKTURA && !furtherInvoice_) {
        // Saving the further invoice can come back through this same function with kInsert and
        // kCompleted. The flag is up during insertAction, so that second round stops here: one
        // saved invoice leads to one extra form, not to an endless row of them.
        furtherInvoice_ = true;
        l.insertAction();
        furtherInvoice_ = false;
      }
    };
    l.afterReset = [this, &l] {
      double sum = 0;
      l.walk([&sum] { sum += FAK.SUM.get(); }, true);  // the parties are not read
      LOC_FAKTURA_SUM = sum;
    };
  }

  void declareKontr_P() {
    fw::BrowseList& l = child(K_P, "K_P", "TAB_KONTR_P", K_P.KONTR_P_KEY, [] { K_P.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true);
    l.join(PAD, PAD.POSTADR_KEY1, [] { PAD.POSTNUMMER = K_P.POSTNR; });
    l.restyle = fw::ColourRows;
    l.formatRow = FormatKontr_PRow;
    l.form = [] { fw::CallProcedure("FormKontr_P"); };
    // Kept because buildKontr_P, rowChanged and the mail button all need this list.
    kontr_p_ = &l;
  }

  void declareFinans() {
    fw::BrowseList& l = child(FIN, "FIN", "TAB_FINANS", FIN.FINANS_L_KEY, [] { FIN.OPPDRAG_NR = Thr_Oppdrag_Nr; }, false);
    l.formatRow = FormatFinansRow;
    l.form = [] { fw::CallProcedure("FormFinans"); };
    l.afterReset = [this, &l] {
      double sum = 0;
      l.walk([&sum] { sum += FIN.BELOP.get(); });
      // The amounts are added with their decimals and made whole once, at the end: 100.50 and
      // 100.50 reach WholeOf as 201, not as two amounts made whole one by one.
      SUMFINANSIERT = WholeOf(sum);
    };
  }

  void declareForventet() {
    fw::BrowseList& l = child(FOR, "FOR", "TAB_FORVENTET", FOR.FORVENTET_KEY, [] { FOR.OPPDRAG_NR = Thr_Oppdrag_Nr; }, false);
    l.join(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = FOR.OPPDRAG_NR;
      BUD.KONTO_NR = FOR.KONTO_NR;
    });
    // Tests the last accepted account, not the entry field. LOC_KONTO_NR may hold text that
    // kontoAccepted has not approved, and the list must not change for that.
    l.keep = [this] { return kontoFilter_.empty() || kontoFilter_ == FOR.KONTO_NR.clip(); };
    l.formatRow = [] { return FormatForventetRow(tav::budget::Today()); };
    l.form = [] { fw::CallProcedure("FormForventet"); };
    l.updated = [this](int, int r) { economySaved(r); };
    l.afterReset = [this, &l] {
      double sum = 0;
      // The account filter and the sum read the change itself, not its budget line.
      l.walk([&sum] { sum += FOR.BELOP.get(); }, true);
      LOC_FORVENTET = WholeOf(sum);
    };
    // The entry is greyed when the list is empty. It answers as item 4 in popupChoice, after the
    // standard entries, with the separator not counted; if standardPopup gets more or fewer
    // entries, that number must follow.
    l.popupMenu = [&l] { return l.standardPopup() + (l.empty() ? "|-|~Kontrakt" : "|-|Kontrakt"); };
    l.popupChoice = [this, &l](int item) {
      if (item == 4) {
        if (!l.empty()) kontraktAction();
        return;
      }
      l.standardChoice(item);
    };
    forventet_ = &l;
  }

  void declareGruppe() {
    fw::BrowseList& l = child(GRU, "GRU", "TAB_GRUPPE", GRU.GRUPPE_KEY, [] { GRU.OPPDRAG_NR = PRO.OPPDRAG_NR; }, false);
    l.deleteItem = "&Slett";
    l.join(P_D, P_D.PROSJEKTDELTAGER_KEY, [] {
      P_D.OPPDRAG_NR = GRU.OPPDRAG_NR;
      P_D.NAVN = GRU.NAVN;
    });
    // A blank type shows the members of all types; a type such as "A" shows the members with code
    // A. primeInsert gives a new member the same code, so it is visible in the list it was added
    // from. With a blank type the insert button is disabled in beforeReset.
    l.keep = [] { return THR_KODE_GRUPPETYPE.blank() || THR_KODE_GRUPPETYPE.clip() == GRU.KODE.clip(); };
    l.primeInsert = [] { GRU.KODE = THR_KODE_GRUPPETYPE.clip(); };
    l.formatRow = FormatGruppeRow;
    l.form = [] { fw::CallProcedure("FormGruppe"); };
    gruppe_ = &l;
  }

  void declareFramdrift() {
    // This list shares TAB_FINANS with the financing list; buildFinans places both there.
    fw::BrowseList& l = child(FRA, "FRA", "TAB_FINANS", FRA.FRAMDRIFT_KEY, [] { FRA.OPPDRAG_NR = PRO.OPPDRAG_NR; }, true);
    l.deleteItem = "&Slett";
    l.formatRow = FormatFramdriftRow;
    l.form = [] { fw::CallProcedure("FormFramdrift"); };
  }

  // An expected change, contract or invoice saved: its totals moved, so
  // every list but the project list is refilled at the refresh that follows.
  void economySaved(int response) {
    if (response == fw::kCompleted) lists().resetAll();
  }

  // ---- the window --------------------------------------------------------------------

  void build(ui::Window& w) override {
    w.help("Tabell Prosjekter").icon("Tavrik.ico").resizable(true);
    ui::Control& top = w.row("TOP_ROW");
    top.string("AUTO_RESERVE_TEXT", "Automatisk beregning av reserver!").fontColor(kRed);
    top.button("PRINT_BUTTON", "").icon("Print.ico");
    top.button("FERDIG_BUTTON", "&Slå på/av avsluttet");
    top.button("INTEGRITET_BUTTON", "&Integritetstest");
    top.prompt("LOC_FILTER_PROMPT", "Filter:");
    top.entry(ids.filter, ui::bind(LOC_FILTER), "@s40");
    top.button("ETIKETT_BUTTON", "").icon("Printer.ico");
    ui::Control& header = w.row("HEADER_ROW");
    header.prompt("GLO_PROSJEKTLEDER_PROMPT", "Prosjektleder:");
    header.dropList("GLO_PROSJEKTLEDER", ui::bind(Glo_Prosjektleder));
    header.check("GLO_IKKEAVSLUTTET", "Kun IKKE avsluttet",
                 ui::Binding::number([] { return double(GLO_IKKEAVSLUTTET.load()); },
                                     [](double v) { GLO_IKKEAVSLUTTET = v != 0; }));
    header.check("GLO_KUNEGNE", "Kun egne saker", ui::bind(GLO_KUNEGNE));

    ui::Control& sheet = w.sheet(ids.sheet);
    buildProsjekt(sheet.tab("TAB_PROSJEKT", kTabs[0].caption));
    buildKommentar(sheet.tab("TAB_KOMMENTAR", kTabs[1].caption));
    buildGruppe(sheet.tab("TAB_GRUPPE", kTabs[2].caption));
    buildFinans(sheet.tab("TAB_FINANS", kTabs[3].caption));
    buildBudsjett(sheet.tab("TAB_BUDSJETT", kTabs[4].caption));
    buildForventet(sheet.tab("TAB_FORVENTET", kTabs[5].caption));
    buildKontr_P(sheet.tab("TAB_KONTR_P", kTabs[6].caption));
    buildKontrakt(sheet.tab("TAB_KONTRAKT", kTabs[7].caption));
    buildFaktura(sheet.tab("TAB_FAKTURA", kTabs[8].caption));

    ui::Control& bottom = w.row("BUTTON_ROW");
    bottom.button(ids.close, "Lukk");
    bottom.button("HELP", "").icon("Help.ico");
    // Comes last because it fills the GLO_PROSJEKTLEDER control, which must have been made by
    // then.
    fillProsjektlederList();
  }

  // "Oppdrag nr:" with the current project, on every tab but the first.
  void projectLine(ui::Control& tab, const std::string& n, const char* prompt = "Oppdrag nr:") {
    // The suffix keeps control ids apart, since the same line stands on eight tabs: "2" gives
    // OPPDRAG_ROW_2 and LOC_STEDSAK_2, "3" gives OPPDRAG_ROW_3 and so on. Each caller must pass a
    // suffix of its own.
    ui::Control& r = tab.row("OPPDRAG_ROW_" + n);
    r.prompt("THR_OPPDRAG_NR_PROMPT_" + n, prompt);
    r.string("THR_OPPDRAG_NR_" + n, ui::bind(Thr_Oppdrag_Nr), "@s8");
    r.string("LOC_STEDSAK_" + n, ui::bind(LOC_STEDSAK), "@s80");
  }

  // tips is either null or an array of exactly three texts, in the order insert, change, delete.
  // The prefix must be the one given to child, or the list will not find its buttons.
  static void ButtonRow(ui::Control& tab, const std::string& prefix, const char* removeText,
                        const char* tips[3] = nullptr) {
    ui::Control& b = tab.row(prefix + "_BUTTONS");
    ui::Control& i = b.button(prefix + "_INSERT", "&Ny");
    ui::Control& c = b.button(prefix + "_CHANGE", "&Endre");
    ui::Control& d = b.button(prefix + "_DELETE", removeText);
    if (tips) {
      i.tip(tips[0]);
      c.tip(tips[1]);
      d.tip(tips[2]);
    }
  }

  void buildProsjekt(ui::Control& t) {
    // An entry added with below or beside is a column of its own, even though it is drawn under or
    // next to another. The row formatter has to deliver its cells in exactly this sequence, so a
    // column added here needs a cell at the same place there.
    ui::ListFormat f;
    f.add({"Oppdrag", 8})
        .add({"Sted/Sak", 50})
        .below({"", 50})
        .add({"Budsjett", 15, ui::Align::Right, "@n-15.B"})
        .add({"Pr. Enhet", 14, ui::Align::Right, "@n-14`2B"})
        .add({"Kontrakt", 18, ui::Align::Right, "@n-18`2B"})
        .add({"Forventet", 15, ui::Align::Right, "@n-15.B"})
        .add({"Disponert", 15, ui::Align::Right, "@n-15.B"})
        .add({"Avvik", 15, ui::Align::Right, "@n-15.B"})
        .add({"Avvik i %", 7, ui::Align::Right, "@n-7`2B"})
        .add({"Fakturert", 18, ui::Align::Right, "@n-18`2B"})
        .add({"Pr. Enhet", 14, ui::Align::Right, "@n-14`2B"})
        .add({"", 2})
        .beside({"", 2})
        .below({"", 2})
        .beside({"", 2});
    ui::Control& l = makeList(t, f, 12);
    // Cells name an icon by its number in this list, counted from 1. An icon put in anywhere but
    // at the end would change the pictures of rows that use later numbers.
    l.icons({"~Blank.ico", "~Image.ico", "~Mark.ico", "~Rapport.ico", "~books.ico"});
    // Lets rows dragged from a list with this id be dropped here. The drop arrives in handle as
    // Ev::Drop and goes on to dropProsjekt.
    l.dropId("OppdrList");
    fw::RowColours(l);
    ui::Control& b = t.row("PROSJEKT_BUTTONS");
    b.button(ids.insert, "&Ny");
    b.button(ids.change, "&Endre");
    b.button(ids.remove, "&Slette");
  }

  void buildKommentar(ui::Control& t) {
    projectLine(t, "2");
    // The fields on this tab are bound straight to the PRO buffer, so an edit lives in the buffer
    // only until the project is read again. That is why handle copies the fields with keepComment
    // each time one is accepted.
    t.memo("PRO_KOMMENTAR", ui::bind(PRO.KOMMENTAR), 10);
    t.picture("PRO_BILDE", ui::bind(PRO.BILDEFILE)).at(-1, -1, 240, 120);
    ui::Control& g = t.group("BILDE_GROUP", "");
    g.prompt("PRO_BILDEFILE_PROMPT", "Bildefile:");
    ui::Control& r = g.row("BILDEFILE_ROW");
    r.entry("PRO_BILDEFILE", ui::bind(PRO.BILDEFILE), "@s200");
    r.button("BILDE_BUTTON", "...").tip("Velg billedfile");
    g.prompt("PRO_BILDETEKST_PROMPT", "Bildetekst:");
    g.entry("PRO_BILDETEKST", ui::bind(PRO.BILDETEKST), "@s200");
    g.check("PRO_STATUSRAPPORT", "Skal prosjektet medtas i statusrapport", ui::bind(PRO.STATUSRAPPORT));
    g.check("PRO_SIDE_ETTER", "Sideskift etter prosjektet i statusrapport", ui::bind(PRO.SIDE_ETTER));
    t.button("LAGRE_BUTTON", "Lagre").tip("Lagre kommenar");
  }

  void buildGruppe(ui::Control& t) {
    projectLine(t, "3");
    ui::Control& type = t.row("GRUPPETYPE_ROW");
    type.prompt("THR_KODE_GRUPPETYPE_PROMPT", "Gruppetype:");
    type.entry("THR_KODE_GRUPPETYPE", ui::bind(THR_KODE_GRUPPETYPE), "@s4").upper();
    type.button("GRUPPETYPE_BUTTON", "...").tip("Tabell gruppetyper");
    // The type's name keeps its width whatever it says: the step buttons
    // after it stay under the mouse that steps through the types.
    type.string("GRT_GRUPPETYPE", ui::bind(GRT.GRUPPETYPE), "@s50").width(50);
    type.button("NESTE_GRUPPETYPE", "").icon("Vcrnext.ico").tip("Neste gruppetype");
    type.button("FORRIGE_GRUPPETYPE", "").icon("Vcrprior.ico").tip("Forrige gruppetype");
    ui::ListFormat f;
    f.add({"Navn", 50}).add({"Funksjon", 50}).add({"Firma/virksomhet", 50}).add({"Adresse", 50});
    f.add({"Telefon", 20}).add({"Mobiltelefon", 20}).add({"Telefaks", 20}).add({"Email", 50});
    ui::Control& l = gruppe_->makeList(t, f, 10);
    for (const char* id : {"PrdList", "FrbList", "K_pList"}) l.dropId(id);
    t.string("GRUPPE_INFO",
             "Kopier fra Tabell forbindelser, Tabell prosjektdeltager eller Tabell kontraktspart ved dra og slipp!")
        .icon("Info.ico");
    const char* tips[3] = {"Ny post", "Endre", "Slett post"};
    ButtonRow(t, "GRU", "&Slett", tips);
    ui::Control& b = t.row("GRUPPE_MORE");
    b.button("ENDRE_DELTAKER", "&Endre Prosjektdeltaker");
    b.button("TABELL_DELTAKER", "&Tabell Prosjektdeltaker");
    b.button("FLYTT_OPP", "").icon("Abuprow.ico").tip("Flytt deltager opp");
    b.button("FLYTT_NED", "").icon("Abdnrow.ico").tip("Flytt deltager ned");
    b.button("MAIL_DELTAKER", "").icon("Mail.ico").tip("Send E-mail til prosjektdeltager");
    b.button("MAIL_GRUPPE", "").icon("GruppeMail.ico").tip("Send E-mail til hele gruppen");
  }

  void buildFinans(ui::Control& t) {
    projectLine(t, "4");
    ui::ListFormat f;
    f.add({"Konto", 4}).add({"Tekst", 30}).add({"Beløp", 18, ui::Align::Right, "@N-18`2B"});
    // Two lists stand on this tab, financing above and progress below, each with buttons named by
    // its own prefix, FIN and FRA.
    lists().byList("FIN_LIST")->makeList(t, f, 5);
    ButtonRow(t, "FIN", "&Slette");
    ui::Control& s = t.row("FINANS_SUM_ROW");
    s.prompt("SUMFINANSIERT_PROMPT", "Finansiering:");
    s.string("SUMFINANSIERT", ui::bind(SUMFINANSIERT), "@n-15.B");
    ui::ListFormat p;
    p.add({"Fase nr", 10}).add({"Fase", 50}).add({"Start", 8, ui::Align::Left, "@d05.B"});
    p.add({"Slutt", 8, ui::Align::Left, "@d05.B"}).add({"MP", 2}).add({"", 2});
    ui::Control& l = lists().byList("FRA_LIST")->makeList(t, p, 6);
    l.icons({"~Blyant.ico", "~FARE2.ICO", "~Varsel.ico"});
    const char* tips[3] = {"Ny framdriftpost", "Endre framdriftspost", "Slett framdriftpost"};
    ButtonRow(t, "FRA", "&Slett", tips);
  }

  void buildBudsjett(ui::Control& t) {
    projectLine(t, "5");
    ui::Control& r = t.row("BUDSJETT_HEAD");
    r.prompt("PRO_FINANSIERT_PROMPT", "Finansiert:");
    r.string("PRO_FINANSIERT", ui::bind(PRO.FINANSIERT), "@n-15.B");
    r.prompt("PRO_PROSJEKTLEDER_PROMPT", "Saksbeh:");
    r.string("PRO_PROSJEKTLEDER", ui::bind(PRO.PROSJEKTLEDER), "@s10");
    ui::ListFormat f;
    f.add({"Konto nr", 8})
        .add({"Konto tekst", 30})
        .add({"Oppr. budsj.", 15, ui::Align::Right, "@N-15.B"})
        .add({"Godkj. budsj.", 15, ui::Align::Right, "@N-15.B"})
        .add({"Kontrakt", 18, ui::Align::Right, "@N-18`2B"})
        .add({"Forventet", 15, ui::Align::Right, "@N-15.B"})
        .add({"Disponert", 15, ui::Align::Right, "@N-15.B"})
        .add({"Avvik", 15, ui::Align::Right, "@N-15.B"})
        .add({"Fakturert", 18, ui::Align::Right, "@N-18`2B"})
        .add({"", 2});
    ui::Control& l = lists().byList("BUD_LIST")->makeList(t, f, 10);
    l.icons({"~Blank.ico", "~books.ico"});
    const char* tips[3] = {"Ny budsjettpost", "Endre budsjettpost", "Slett budsjettpost"};
    ButtonRow(t, "BUD", "&Slett", tips);
    // These fields show members that rowChanged copies from summer_, so they follow the budget
    // list's latest refill and not the highlighted budget line.
    ui::Control& s = t.row("BUDSJETT_SUMS");
    s.string("LOC_TOTBUDSJETT_1", ui::bind(LOC_TOTBUDSJETT_1), "@N-15.B");
    s.string("LOC_TOTBUDSJETT_2", ui::bind(LOC_TOTBUDSJETT_2), "@N-15.B");
    s.string("LOC_TOTKONTRAKT", ui::bind(LOC_TOTKONTRAKT), "@N-18`2B");
    s.string("LOC_TOTFORVENTET", ui::bind(LOC_TOTFORVENTET), "@N-15.B");
    s.string("SUMBUDDISPONERT", ui::bind(SUMBUDDISPONERT), "@N-15.B");
    s.string("LOC_AVVIK_BUDSJETT_SUM", ui::bind(LOC_AVVIK_BUDSJETT_SUM), "@N-15.B");
    s.string("LOC_TOTFAKTURERT", ui::bind(LOC_TOTFAKTURERT), "@N-18`2B");
    t.button("AVSTEM_BUTTON", "Avstem reserver");
  }

  void buildForventet(ui::Control& t) {
    projectLine(t, "6");
    ui::Control& a = t.row("KONTO_ROW");
    a.prompt("LOC_KONTO_NR_PROMPT", "Konto nr:");
    a.entry("LOC_KONTO_NR", ui::bind(LOC_KONTO_NR), "@s10");
    a.button("KONTO_BUTTON", "...").tip("Tabell budsjettkonti");
    a.string("LOC_FROVENTET_KONTO_TEKST", ui::bind(LOC_FROVENTET_KONTO_TEKST), "@s20");
    ui::ListFormat f;
    f.add({"Forv.Nr", 4, ui::Align::Right, "@N4"})
        .add({"Konto Nr", 4})
        .add({"", 20})
        .add({"Endring Nr", 4, ui::Align::Right, "@n_4B"})
        .add({"Tekst", 40})
        .add({"Frist bestilling", 8, ui::Align::Left, "@d05.B"})
        .add({"Beløp", 15, ui::Align::Right, "@N-15.B"});
    // The Kontrakt button further down works on the highlighted row of this list; rowChanged
    // disables it when the list is empty.
    forventet_->makeList(t, f, 10);
    ButtonRow(t, "FOR", "&Slette");
    ui::Control& s = t.row("FORVENTET_SUM_ROW");
    s.prompt("LOC_FORVENTET_PROMPT", "Sum:");
    s.string("LOC_FORVENTET", ui::bind(LOC_FORVENTET), "@N-15.B");
    s.button("KONTRAKT_BUTTON", "Kontrakt").icon("Sendto.ico").tip("Overfør forventet til ny kontraktslinje");
    t.string("KONTRAKT_INFO",
             "Gjør om forventet til en ny kontraktslinje. Obs! kontrakten må være opprettet! på forhånd!");
  }

  void buildKontr_P(ui::Control& t) {
    projectLine(t, "7");
    ui::ListFormat f;
    f.add({"Kontraktpart nr.", 15})
        .add({"Kontraktspart/", 30})
        .below({"Adresse/", 30})
        .below({"Postnr", 4})
        .beside({"Poststed", 20})
        .add({"Telefon", 9})
        .add({"Telefax", 9})
        .add({"Email", 50});
    fw::RowColours(kontr_p_->makeList(t, f, 8));
    ButtonRow(t, "K_P", "&Slette");
    t.button("MAIL_KONTR_P", "").icon("Mail.ico").tip("Send E-mail til kontraktspart");
  }

  void buildKontrakt(ui::Control& t) {
    projectLine(t, "8");
    ui::ListFormat f;
    f.add({"Kontr. Nr.", 4, ui::Align::Right, "@n4"})
        .add({"Dato", 8, ui::Align::Left, "@d5.B"})
        .below({"Kontraktspartnr.", 15})
        .add({"Kontrakttekst", 60})
        .below({"Kontraktspart", 50})
        .add({"Sum", 17, ui::Align::Right, "@N-17`2B"})
        .add({"Fakturert", 17, ui::Align::Right, "@n-17`2B"})
        .add({"A", 2})
        .add({"K", 2});
    ui::Control& l = lists().byList("KON_LIST")->makeList(t, f, 8);
    l.icons({"~Blank.ico", "~Blyant.ico", "~Mark.ico"});
    fw::RowColours(l);
    ButtonRow(t, "KON", "&Slette hele kontrakten");
    ui::Control& s = t.row("KONTRAKT_SUMS");
    s.string("LOC_KONTRAKT_SUM", ui::bind(LOC_KONTRAKT_SUM), "@N-17`2B");
    s.string("LOC_KONTRAKT_FAKTURERT", ui::bind(LOC_KONTRAKT_FAKTURERT), "@N-17`2B");
  }

  void buildFaktura(ui::Control& t) {
    projectLine(t, "9", "Oppdrag nr.:");
    ui::ListFormat f;
    f.add({"Bilagnr", 4, ui::Align::Right, "@n4"})
        .add({"Kontrakt Nr", 4, ui::Align::Right, "@n4"})
        .below({"Kontraktp. Nr", 15})
        .add({"Tekst", 50})
        .below({"Kontrakt part", 50})
        .add({"Fakt Nr", 10})
        .add({"Dato", 8, ui::Align::Left, "@d5.B"})
        .add({"Sum", 20})
        .add({"Sf", 2});
    ui::Control& l = lists().byList("FAK_LIST")->makeList(t, f, 8);
    l.icons({"~Blank.ico", "~Mark.ico"});
    fw::RowColours(l);
    ButtonRow(t, "FAK", "&Slette hele fakturaen");
    ui::Control& s = t.row("FAKTURA_SUM_ROW");
    s.string("LOC_FAKTURA_SUM", ui::bind(LOC_FAKTURA_SUM), "@N-17`2B");
  }

  // ---- FillProsjektlederList ---------------------------------------------------------

  void fillProsjektlederList() {
    std::vector<SaksbehRecord> officers;
    // Without the officers the leader choice cannot be offered, so the user is warned and the
    // window is asked to close. The close is only posted here: build ends normally first.
    if (!SaksbehRows(officers)) {
      ShowWarningText(35, "Saksbeh");
      window().post(Ev::CloseWindow);
      return;
    }
    leaders_.clear();
    std::vector<std::string> texts;
    for (const SaksbehRecord& o : officers) {
      const std::string ident = o.IDENT.clip(), navn = o.NAVN.clip();
      leaders_.push_back(ident);
      std::string shown = ident;
      // Pads the ident to ten characters so that the names line up: a three-letter ident gets
      // seven blanks, then two more, and the name starts at the thirteenth character. A longer
      // ident would be cut in the shown text, but leaders_ holds it whole.
      shown.resize(10, ' ');
      texts.push_back(shown + "  " + navn);
    }
    // With no officers a leader left from before could match nothing that can be chosen. Emptying
    // it makes ProsjektState give All, unless the own-projects switch is on.
    if (officers.empty()) Glo_Prosjektleder = "";
    // texts and leaders_ run in step: the entry shown at one position stores the ident at the same
    // position.
    window()["GLO_PROSJEKTLEDER"].choices(texts, leaders_);
  }

  // An exact comparison with the idents last loaded. handle asks it because the leader field may
  // hold an ident that is not among the choices.
  bool knownLeader(const std::string& ident) const {
    for (const std::string& l : leaders_)
      if (l == ident) return true;
    return false;
  }

  // ---- RefreshBrowseProsjekt ---------------------------------------------------------

  bool on(const char* tab) { return window()[ids.sheet].chosenTab() == tab; }

  void beforeReset() override {
    ui::Window& w = window();
    // A blank user ident would equal a blank project leader, so the second test is needed to keep
    // a project without a leader from counting as one's own.
    const bool leader = Glo_Ident.clip() == PRO.PROSJEKTLEDER.clip() && !Glo_Ident.clip().empty();
    const bool admin = Glo_Ident.clip() == tav::shell::kAdministratorIdent;
    GRU.OPPDRAG_NR = PRO.OPPDRAG_NR;
    w["GRU_INSERT"].disable(THR_KODE_GRUPPETYPE.blank());
    // The project's leader may always reconcile. The administrator may do so only when the project
    // has a reserve account and FINANSIERT is not 0: with an account but FINANSIERT 0, the button
    // is disabled for an administrator who is not the leader.
    w["AVSTEM_BUTTON"].disable(!(leader || (admin && !PRO.KTO_RESERVE.blank() && PRO.FINANSIERT != 0)));
    w["AUTO_RESERVE_TEXT"].hide(PRO.AUTO_RESERVE == 0);
    // The filtered account's text shows on the expected-change tab only:
    // read when that tab is chosen, not on every step of another list.
    if (forventet_->shown() || lists().resetAllPending()) LOC_FROVENTET_KONTO_TEKST = kontoTekst();
    // STED "Bergen" and SAK "Ny skole" give "Bergen - Ny skole"; with STED blank only SAK is
    // shown, without the dash.
    LOC_STEDSAK = OPP.STED.blank() ? OPP.SAK.clip() : OPP.STED.clip() + " - " + OPP.SAK.clip();
    w["TAB_KOMMENTAR"].text(PRO.KOMMENTAR.blank() ? "Kommentar/bilde" : "Kommentar/bilde...");
    w["BILDE_GROUP"].disable(!(leader || admin));
    w["TAB_BUDSJETT"].text(PRO.PERIODISERT_BUDSJETT ? "&Budsjett [P]" : "&Budsjett");
    w["PRINT_BUTTON"].disable(on("TAB_KOMMENTAR")).tip("Skriv ut valgt utvalg til " + GLO_PRINTERDEVICE.clip());
    const std::string label = GLO_PRINTERDEVICE_ETIKETT.clip();
    w["ETIKETT_BUTTON"].disable(label.empty());
    if (!label.empty()) w["ETIKETT_BUTTON"].tip("Skriver ut Mappeetikett til " + label);
    // The leader choice and the text filter concern the project list, so they are settled while
    // its tab is in front. The own-projects switch also empties the chosen leader: when it is
    // switched off again, ProsjektState finds no leader and gives All until one is chosen.
    if (on("TAB_PROSJEKT")) {
      if (GLO_KUNEGNE) Glo_Prosjektleder = "";
      w["GLO_PROSJEKTLEDER"].disable(GLO_KUNEGNE != 0);
      filter_.set(LOC_FILTER.clip());
    }
    // The group type's name beside its code (blank when the project has
    // no such type), read with the group list: shown only on its tab, it
    // is read when that tab is chosen, not on every step of another list.
    if (gruppe_->shown() || lists().resetAllPending()) {
      GRT.OPPDRAG_NR = PRO.OPPDRAG_NR;
      GRT.KODE = THR_KODE_GRUPPETYPE.clip();
      GRT.get(GRT.GRUPPETYPE_KEY);
      if (!Found()) GRT.clear();
    }
  }

  // The text of the budget line of the expected-change filter's account,
  // looked up without disturbing the budget list's buffer.
  std::string kontoTekst() {
    if (LOC_KONTO_NR.blank()) return "";  // no account filtered by: no text to look up
    // The budget list and this look-up share the BUD buffer. The record is saved here and the memo
    // on the next line, because the memo is not carried by the record copy; both are put back once
    // the text has been taken.
    const BudsjettRecord keep = BUD;
    const std::string memo = BUD.KOMMENTAR.clip();
    BUD.OPPDRAG_NR = Thr_Oppdrag_Nr;
    // The entry field holds ten characters but the look-up uses eight, so "1234567890" is looked
    // up as "12345678".
    BUD.KONTO_NR = LOC_KONTO_NR.clip().substr(0, 8);
    BUD.get(BUD.BUDSJETT_KEY);
    std::string text = Found() ? BUD.KONTO_TEKST.clip() : "";
    static_cast<BudsjettRecord&>(BUD) = keep;
    BUD.KOMMENTAR = memo;
    // Cuts the text to the twenty characters of the field that shows it.
    tav::Str<20> cut;
    cut = text;
    return cut.clip();
  }

  void rowChanged() override {
    ui::Window& w = window();
    LOC_TOTBUDSJETT_1 = summer_.totBudsjett1();
    LOC_TOTBUDSJETT_2 = summer_.totBudsjett2();
    LOC_TOTKONTRAKT = summer_.totKontrakt();
    LOC_TOTFORVENTET = summer_.totForventet();
    SUMBUDDISPONERT = summer_.sumDisponert();
    LOC_AVVIK_BUDSJETT_SUM = summer_.sumAvvik();
    LOC_TOTFAKTURERT = summer_.fakturert;
    // The budget is the limit for the totals disposed and contracted below: over it is red, up to
    // and including it is blue. With a budget of 1000, a total of 1000 is blue and 1001 red. The
    // deviation is red when it is below 0.
    const double budsjett = PRO.BUDSJETT.get();
    w["SUMBUDDISPONERT"].fontColor(SUMBUDDISPONERT > budsjett ? kRed : kBlue);
    w["LOC_AVVIK_BUDSJETT_SUM"].fontColor(LOC_AVVIK_BUDSJETT_SUM < 0 ? kRed : kBlue);
    w["LOC_TOTKONTRAKT"].fontColor(LOC_TOTKONTRAKT > budsjett ? kRed : kBlue);
    // One colour for three fields on three tabs. It is worked out from the project's contract sum
    // and the invoiced total of the budget lines, not from each field's own sum, so the tabs
    // agree.
    const int32_t invoiced = FakturertFarge(PRO.KONTRAKT.get(), LOC_TOTFAKTURERT);
    for (const char* id : {"LOC_TOTFAKTURERT", "LOC_KONTRAKT_FAKTURERT", "LOC_FAKTURA_SUM"}) w[id].fontColor(invoiced);
    // A FINANSIERT of 0 counts as no limit and leaves the total blue. With 500 financed, a total
    // of 500 is blue and 501 red.
    w["LOC_TOTBUDSJETT_2"].fontColor(PRO.FINANSIERT != 0 && PRO.FINANSIERT < LOC_TOTBUDSJETT_2 ? kRed : kBlue);
    // Buttons that need a highlighted member or party.
    const bool members = !gruppe_->empty();
    for (const char* id : {"ENDRE_DELTAKER", "MAIL_GRUPPE", "FLYTT_OPP", "FLYTT_NED"}) w[id].disable(!members);
    // One address of either sort is enough, as Address falls back from the local one to the other.
    // The test for members comes first because with an empty list P_D belongs to no highlighted
    // row.
    w["MAIL_DELTAKER"].disable(!members || (P_D.LOKAL_EMAIL.blank() && P_D.EMAIL.blank()));
    w["MAIL_KONTR_P"].disable(kontr_p_->empty() || (K_P.LOKAL_EMAIL.blank() && K_P.EMAIL.blank()));
    w["KONTRAKT_BUTTON"].disable(forventet_->empty());
  }

  bool keep() override {
    if (GLO_IKKEAVSLUTTET && OPP.FERDIG_DATO != 0) return false;
    // Searches the fields of the joined assignment, not those of the project. The cast picks out
    // the plain record part of OPP, so that pointer and size describe the same block of data.
    return filter_.keeps(static_cast<const OppdragRecord*>(&OPP), sizeof(OppdragRecord));
  }

  ui::Row formatRow() override { return FormatProsjektRow(); }

  void form() override { fw::CallProcedure("FormProsjekt"); }

  // A new project of the leader the list shows.
  void primeInsert() override {
    // Asks which order the list stands in, not the header fields. With all projects shown the
    // leader is left as it is, since the list then says nothing about whose project is meant.
    const int state = list().order();
    if (state == Own) PRO.PROSJEKTLEDER = Glo_Ident.clip();
    if (state == Leader) PRO.PROSJEKTLEDER = Glo_Prosjektleder.clip();
    // The memo does not follow the record fields, so it is emptied here; otherwise text from
    // another project could end up in the new one.
    PRO.KOMMENTAR = "";
  }

  // ---- events --------------------------------------------------------------------------

  bool handle(const ui::Event& ev) override;

  void ferdigAction();
  void kontraktAction();
  void kontoAccepted();
  void printAction();
  void keepComment();
  void lagreAction();
  void stepGruppetype(bool forward);
  void moveMember(bool down);
  static std::string Address(const std::string& lokal, const std::string& extern_);
  std::vector<std::string> groupAddresses();
  void mail(const std::vector<std::string>& addresses);
  void dropProsjekt(const std::string& text);
  void dropGruppe(const std::string& text);
  bool saveParticipant(const ProsjektdeltakerRecord& person);

  // ---- state ----------------------------------------------------------------------------

  fw::FreeTextFilter filter_;
  // Idents in the order of the drop list's entries, loaded by fillProsjektlederList and searched
  // by knownLeader.
  std::vector<std::string> leaders_;
  // These three point at lists made by addList and are set by the declare methods the constructor
  // calls; build, beforeReset and rowChanged use them without a null test, so those calls must
  // stay in the constructor.
  fw::BrowseList* forventet_ = nullptr;
  fw::BrowseList* gruppe_ = nullptr;
  fw::BrowseList* kontr_p_ = nullptr;
  // Up only while the automatic further invoice is being entered; see declareFaktura.
  bool furtherInvoice_ = false;
  // The comment tab's fields as the user left them.
  struct Comment {
    std::string kommentar, bildefile, bildetekst;
    uint8_t statusrapport = 0, sideEtter = 0;
  } comment_;
  // True while comment_ holds edits to the highlighted project that are not yet stored. A change
  // of row, a save, or a button other than "Lagre" sets it back to false.
  bool commentKept_ = false;
  // The account the expected-change list is filtered by, as last accepted.
  std::string kontoFilter_;
  // Written by the budget list's afterReset, read by rowChanged.
  BudsjettSummer summer_;

  tav::Str<40> LOC_FILTER;
  tav::Str<80> LOC_STEDSAK;
  tav::Str<10> LOC_KONTO_NR;
  tav::Str<20> LOC_FROVENTET_KONTO_TEKST;
  // Sums of whole-number amounts, in 64 bits: a project's lines may sum
  // past what one stored amount holds.
  long long LOC_TOTBUDSJETT_1 = 0, LOC_TOTBUDSJETT_2 = 0, LOC_FORVENTET = 0, SUMFINANSIERT = 0;
  double LOC_TOTKONTRAKT = 0, LOC_TOTFORVENTET = 0, SUMBUDDISPONERT = 0, LOC_AVVIK_BUDSJETT_SUM = 0;
  double LOC_TOTFAKTURERT = 0, LOC_KONTRAKT_SUM = 0, LOC_KONTRAKT_FAKTURERT = 0, LOC_FAKTURA_SUM = 0;
};

// The order of the tests matters: the comment fields and the rule for buttons come before the
// branches that act on a control, so that a button's own branch finds commentKept_ already
// settled. True means the event was dealt with here; false leaves it to the caller.
bool ProsjektBrowse::handle(const ui::Event& ev) {
  ui::Window& w = window();
  // The comment tab's edits, kept until "Lagre"; any other button lets
  // them give way to the stored values its re-read brought back.
  if (ev.kind == Ev::Accepted) {
    for (const char* id : {"PRO_KOMMENTAR", "PRO_BILDEFILE", "PRO_BILDETEKST", "PRO_STATUSRAPPORT", "PRO_SIDE_ETTER"})
      if (ev.control == id) {
        keepComment();
        return false;
      }
    if (w.has(ev.control) && w[ev.control].kind() == ui::Kind::Button && ev.control != "LAGRE_BUTTON")
      commentKept_ = false;
  }
  if (ev.is(Ev::Drop, ids.list)) {
    dropProsjekt(ev.text);
    return true;
  }
  if (ev.is(Ev::Drop, "GRU_LIST")) {
    dropGruppe(ev.text);
    return true;
  }
  // Choosing in the drop list refills the projects at once. The event is still reported as not
  // handled.
  if (ev.is(Ev::Selected, "GLO_PROSJEKTLEDER")) {
    list().markChanged();
    refreshWindow(false);
    return false;
  }
  if (ev.kind != Ev::Accepted) return false;
  const std::string& id = ev.control;
  if (id == "GLO_PROSJEKTLEDER") {
    const std::string chosen = Glo_Prosjektleder.clip();
    // An ident that is not in the list puts the cursor back in the field. The list is refilled all
    // the same, so it shows the projects of the ident as typed, if there are any.
    if (!chosen.empty() && !knownLeader(chosen)) w.select("GLO_PROSJEKTLEDER");
    list().markChanged();
    refreshWindow(false);
  } else if (id == "GLO_IKKEAVSLUTTET" || id == "GLO_KUNEGNE") {
    // Both switches change which projects belong in the list: one through keep, the other through
    // the order ProsjektState picks. A plain refresh would not do, so the list is marked first.
    list().markChanged();
    refreshWindow(false);
  } else if (id == "FERDIG_BUTTON") {
    ferdigAction();
  } else if (id == "INTEGRITET_BUTTON") {
    lists().resetAll();
    tav::contracts::TestIntegritet(PRO.OPPDRAG_NR.clip());
    refreshWindow(false);
    w.select(ids.list);
  } else if (id == "AVSTEM_BUTTON") {
    // Raised for this one call and lowered straight after, so that later reconciliations do not
    // take themselves for manual ones.
    GLO_MANUELLAVSTEMMING = 1;
    fw::CallProcedure("ReconcileReserve");
    GLO_MANUELLAVSTEMMING = 0;
    list().markChanged();
    refreshWindow(true);
  } else if (id == "KONTRAKT_BUTTON") {
    if (!forventet_->empty()) kontraktAction();
  } else if (id == "LOC_KONTO_NR") {
    kontoAccepted();
  } else if (id == "KONTO_BUTTON") {
    // The picker hands its choice back in the BUD buffer, which the budget list also uses. The
    // record is therefore saved first, and the chosen account is copied to LOC_KONTO_NR before the
    // record is put back.
    const BudsjettRecord keep = BUD;
    BUD.KONTO_NR = LOC_KONTO_NR.clip();
    if (fw::CallPicker("BrowseBudsjettKonto")) LOC_KONTO_NR = BUD.KONTO_NR.clip();
    static_cast<BudsjettRecord&>(BUD) = keep;
    kontoFilter_ = LOC_KONTO_NR.clip();
    refreshWindow(true);
  } else if (id == "PRINT_BUTTON") {
    printAction();
  } else if (id == "ETIKETT_BUTTON") {
    PrintMappeetikett();
  } else if (id == "BILDE_BUTTON") {
    // The chosen file goes into the stored project's values, kept for "Lagre".
    if (ChooseProsjektBilde()) {
      // The rule for buttons above has just cleared commentKept_. The fields must be kept again,
      // with the new file among them, before the refresh reads the project anew.
      keepComment();
      refreshWindow(false);
    }
  } else if (id == "LAGRE_BUTTON") {
    lagreAction();
  } else if (id == "THR_KODE_GRUPPETYPE") {
    refreshWindow(true);
    // Remembered for the whole program: BrowseProsjekt gives the next project window this type to
    // start with.
    GLO_KODE_GRUPPETYPE = THR_KODE_GRUPPETYPE.clip();
    refreshWindow(true);
  } else if (id == "GRUPPETYPE_BUTTON") {
    // The buffer tells the picker which project and code to start from, and brings the chosen code
    // back. When the picker is cancelled the typed code stays.
    GRT.OPPDRAG_NR = Thr_Oppdrag_Nr;
    GRT.KODE = THR_KODE_GRUPPETYPE.clip();
    if (fw::CallPicker("BrowseGruppetype")) THR_KODE_GRUPPETYPE = GRT.KODE.clip();
    refreshWindow(true);
  } else if (id == "NESTE_GRUPPETYPE" || id == "FORRIGE_GRUPPETYPE") {
    stepGruppetype(id == "NESTE_GRUPPETYPE");
    refreshWindow(true);
    lists().watchAll();
  } else if (id == "ENDRE_DELTAKER") {
    if (gruppe_->empty()) return true;
    // Forms are called through shared variables: the request says what to do, the response what
    // came of it. The response is copied and then set back to cancelled, so that a later call that
    // sets none is not taken for a completed one.
    Thr_Request = fw::kChange;
    fw::CallProcedure("FormProsjektdeltaker");
    const int r = Thr_Response;
    Thr_Response = fw::kCancelled;
    if (r == fw::kCompleted) refreshWindow(true);
  } else if (id == "TABELL_DELTAKER") {
    GLO_KALLER = "Main";
    fw::StartProcedure("BrowseProsjektdeltaker", 25000);
    refreshWindow(false);
  } else if (id == "FLYTT_OPP" || id == "FLYTT_NED") {
    moveMember(id == "FLYTT_NED");
  } else if (id == "MAIL_DELTAKER") {
    if (!gruppe_->empty()) mail({Address(P_D.LOKAL_EMAIL.clip(), P_D.EMAIL.clip())});
  } else if (id == "MAIL_GRUPPE") {
    if (!gruppe_->empty()) mail(groupAddresses());
  } else if (id == "MAIL_KONTR_P") {
    if (!kontr_p_->empty()) mail({Address(K_P.LOKAL_EMAIL.clip(), K_P.EMAIL.clip())});
  } else {
    return false;
  }
  return true;
}

// ---- actions ------------------------------------------------------------------------------

void ProsjektBrowse::ferdigAction() {
  ui::Window& w = window();
  if (list().empty()) return;
  // Noted before the question and the work, since OPP is cleared and read again below. The project
  // number is copied for the same reason.
  const bool finished = OPP.FERDIG_DATO != 0;
  const int32_t today = tav::budget::Today();
  const std::string project = PRO.OPPDRAG_NR.clip();
  const std::string question = "Skal oppdrag: " + OPP.OPPDRAG_NR.clip() +
                               (finished ? " merkes som ikke avsluttet " : " merkes som avsluttet ") +
                               tav::formatPicture("@d05.", today) + "?";
  // "No" is the preselected answer, so a hasty Enter changes nothing.
  const int answer = ui::message(question, "Merk som avsluttet", ui::Icon::Exclamation,
                                 ui::Button::Yes | ui::Button::No, ui::Button::No);
  if (answer == ui::Button::Yes) {
    // The finish date and the budget lines' switches together or not at
    // all; the budget list keeps its line.
    tav::budget::KeepBuffer keepBud(BUD);
    tav::budget::RunWork([&] {
      OPP.clear();
      OPP.OPPDRAG_NR = project;
      if (!tav::budget::Fetch(OPP, OPP.OPPDRAG_KEY1)) return false;
      OPP.FERDIG_DATO = finished ? 0 : today;
      if (!tav::budget::Put(OPP)) return false;
      // Marking a project active again only clears the finish date. The switches of its budget
      // lines were turned off when it was finished, and they are not turned back on here.
      if (finished) return true;
      BUD.clear();
      BUD.OPPDRAG_NR = project;
      // Starts at the project's first budget line, as the account in the cleared buffer is blank,
      // and reads on until the project number changes. Lines whose FORV_ENDR is already 0 are
      // passed over: with the values 1, 0 and 1, two lines are written.
      BUD.setAt(BUD.BUDSJETT_KEY);
      while (tav::budget::Next(BUD) && tav::budget::SameKey(BUD.OPPDRAG_NR.rawClip(), project)) {
        if (BUD.FORV_ENDR == 0) continue;
        BUD.FORV_ENDR = 0;
        if (!tav::budget::Put(BUD)) return false;
      }
      // Next also answers false when a read fails, which would look like the end of the lines.
      // Asking here keeps a half-finished pass from being stored as complete.
      return !tav::budget::UpkeepFailed();
    });
    list().markChanged();
  }
  w.select(ids.list);
  refreshWindow(false);
}

void ProsjektBrowse::kontraktAction() {
  // Set to cancelled first, so that primed can become true only if TransferForventet itself
  // reports completion and not from an older response.
  Thr_Response = fw::kCancelled;
  fw::CallProcedure("TransferForventet");
  const bool primed = Thr_Response == fw::kCompleted;
  Thr_Response = fw::kCancelled;
  if (primed) {
    // TransferForventet has made the new contract line ready, and the form now enters it. Its
    // answer is not looked at: the lists are refilled whether the line was saved or given up.
    Thr_Request = fw::kInsert;
    fw::CallProcedure("FormKontr_L");
    Thr_Response = fw::kCancelled;
    lists().resetAll();
    refreshWindow(false);
  }
  lists().watchAll();
  refreshWindow(true);
}

// The account typed in the expected-change tab's filter: a project's
// budget account, or one chosen in the budget-account picker.
void ProsjektBrowse::kontoAccepted() {
  // A blank field needs no look-up: it goes straight to the end, empties kontoFilter_ and so shows
  // all the expected changes.
  if (!LOC_KONTO_NR.blank()) {
    const BudsjettRecord keep = BUD;
    BUD.OPPDRAG_NR = Thr_Oppdrag_Nr;
    BUD.KONTO_NR = LOC_KONTO_NR.clip().substr(0, 8);
    BUD.get(BUD.BUDSJETT_KEY);
    // A read that failed is not the same as an account that does not exist, so this is asked
    // before Found(). Otherwise an error in the store would open the picker.
    if (headerReadFailed("LOC_KONTO_NR")) {
      static_cast<BudsjettRecord&>(BUD) = keep;  // the list as it was
      return;
    }
    if (!Found()) {
      const bool chosen = fw::CallPicker("BrowseBudsjettKonto");
      // Taken from the buffer before the next line restores the budget list's record over it.
      if (chosen) LOC_KONTO_NR = BUD.KONTO_NR.clip();
      static_cast<BudsjettRecord&>(BUD) = keep;
      if (!chosen) {
        // The list stays as it was until an account is accepted.
        window().select("LOC_KONTO_NR");
        return;
      }
    }
    static_cast<BudsjettRecord&>(BUD) = keep;
  }
  // Reached with a blank field, an account the project has, or one chosen in the picker. The other
  // ways out return earlier and leave the old filter in force.
  kontoFilter_ = LOC_KONTO_NR.clip();
  refreshWindow(true);
}

void ProsjektBrowse::printAction() {
  THR_OPPDRAG_NR2 = Thr_Oppdrag_Nr.clip();
  // Emptied on each print, so that limits from an earlier one do not narrow this report. The tab's
  // own limits are set further down.
  THR_FRAKONTO = "";
  THR_TILKONTO = "";
  THR_KONTR_P_NR = "";
  THR_KONTRAKT_NR = "";
  const std::string tab = window()[ids.sheet].chosenTab();
  for (const Tab& t : kTabs) {
    // The ids differ, so at most one tab gets past this test. A tab with an empty category, the
    // comment tab, prints nothing.
    if (tab != t.id || !*t.rappkat) continue;
    GLO_RAPPKAT = t.rappkat;
    GLO_RAPPORTUTVALG = t.utvalg;
    if (tab == "TAB_FORVENTET") {
      // The same account as lower and upper limit gives a report on that account alone: "3010"
      // gives 3010 to 3010. With the field blank both limits stay empty.
      THR_FRAKONTO = LOC_KONTO_NR.clip();
      THR_TILKONTO = LOC_KONTO_NR.clip();
    }
    lists().watchAll();
    fw::CallProcedure("BrowseRapportKategori");
    Thr_Response = fw::kCancelled;
  }
}

// Copies the fields out of the PRO buffer, because the next read of the project replaces them
// there. The kept copy is what lagreAction writes.
void ProsjektBrowse::keepComment() {
  comment_.kommentar = PRO.KOMMENTAR.clip();
  comment_.bildefile = PRO.BILDEFILE.clip();
  comment_.bildetekst = PRO.BILDETEKST.clip();
  comment_.statusrapport = PRO.STATUSRAPPORT;
  comment_.sideEtter = PRO.SIDE_ETTER;
  commentKept_ = true;
}

// "Lagre": the comment tab's five fields written over the project as
// stored, nothing else of it; said saved only once it is.
void ProsjektBrowse::lagreAction() {
  if (list().empty()) return;
  // When no edit is being kept, the values now in the buffer are taken, and the save writes those.
  if (!commentKept_) keepComment();
  const Comment c = comment_;
  const std::string project = PRO.OPPDRAG_NR.clip();
  const bool saved = tav::budget::RunWork([&] {
    PRO.clear();
    PRO.OPPDRAG_NR = project;
    // The project is read anew inside the work, so fields changed elsewhere since the list was
    // filled keep their stored values. The number was copied beforehand because PRO has just been
    // cleared.
    if (!tav::budget::Fetch(PRO, PRO.PROSJEKT_KEY)) return false;
    PRO.KOMMENTAR = c.kommentar;
    PRO.BILDEFILE = c.bildefile;
    PRO.BILDETEKST = c.bildetekst;
    PRO.STATUSRAPPORT = c.statusrapport;
    PRO.SIDE_ETTER = c.sideEtter;
    // The date and the user of this save are stamped on the project together with the comment
    // fields.
    PRO.REG_DATO = tav::budget::Today();
    PRO.REG_IDENT = Glo_Ident.clip();
    return tav::budget::Put(PRO);
  });
  commentKept_ = false;
  if (saved) ui::message("Dataene er lagret!");
  // The project row shows what is stored now.
  list().markChanged();
  refreshWindow(true);
}

// ---- the groups tab ---------------------------------------------------------------------

// The next (previous) group type of the project after the typed code; an
// unknown typed code counts its first neighbour as itself.
void ProsjektBrowse::stepGruppetype(bool forward) {
  const std::string project = forward ? Thr_Oppdrag_Nr.clip() : PRO.OPPDRAG_NR.clip();
  const std::string code = THR_KODE_GRUPPETYPE.clip();
  // From a blank code backwards: from the highest code of the project.
  GRT.clear(!forward && code.empty() ? 1 : 0);
  GRT.OPPDRAG_NR = project;
  if (!code.empty()) GRT.KODE = code;
  // The first read after setAt gives the record at the position itself, so a typed code needs a
  // second read to get past it. With the codes A, C and E, forward from C reads C and then E. From
  // a blank code a single read is enough: forward gives A, backward gives E.
  GRT.setAt(GRT.GRUPPETYPE_KEY);
  auto read = [&] { forward ? GRT.next() : GRT.previous(); };
  read();
  if (!code.empty() && Found()) read();
  // The reads run over the whole file, so the record found may belong to another project. In that
  // case, or at the end of the file, the typed code stays: forward from the last type goes
  // nowhere.
  if (Found() && tav::budget::SameKey(GRT.OPPDRAG_NR.rawClip(), project))
    THR_KODE_GRUPPETYPE = GRT.KODE.clip();
  else
    GRT.KODE = code;
}

// The highlighted member changes places with its neighbour of the same
// type: name, function and memo move together, the numbers stay.
void ProsjektBrowse::moveMember(bool down) {
  if (gruppe_->empty()) return;
  const GruppeRecord member = GRU;
  const std::string memberMemo = GRU.KOMMENTAR.clip();
  // As in stepGruppetype, the first read gives the member itself and the second its neighbour.
  GRU.setAt(GRU.GRUPPE_KEY);
  auto read = [&] { down ? GRU.next() : GRU.previous(); };
  read();
  if (Found()) read();
  const bool neighbour = Found() && tav::budget::SameKey(GRU.OPPDRAG_NR, member.OPPDRAG_NR) &&
                         tav::budget::SameKey(GRU.KODE, member.KODE);
  // Already first or last of its type: the buffer is put back, memo included, and the list reads
  // its row again. Nothing is written.
  if (!neighbour) {
    static_cast<GruppeRecord&>(GRU) = member;
    GRU.KOMMENTAR = memberMemo;
    gruppe_->loadRowRecord();
    return;
  }
  const GruppeRecord other = GRU;
  const std::string otherMemo = GRU.KOMMENTAR.clip();
  // Writes the name, function and memo of one member into the record standing at another's number.
  // The target is fetched by key first, so its number and remaining fields stay as stored.
  auto put = [](const GruppeRecord& at, const GruppeRecord& from, const std::string& memo) {
    GRU.clear();
    GRU.OPPDRAG_NR = at.OPPDRAG_NR;
    GRU.KODE = at.KODE;
    GRU.NUMMER = at.NUMMER.get();
    if (!tav::budget::Fetch(GRU, GRU.GRUPPE_KEY)) return false;
    GRU.NAVN = from.NAVN;
    GRU.GRUPPEFUNKSJON = from.GRUPPEFUNKSJON;
    GRU.KOMMENTAR = memo;
    return tav::budget::Put(GRU);
  };
  // With member 2 moved down, record 3 gets the contents of member 2 and record 2 those of member
  // 3. Both writes form one piece of work: if only the first took effect, one member would stand
  // there twice and the other would be gone.
  const bool moved = tav::budget::RunWork(
      [&] { return put(other, member, memberMemo) && put(member, other, otherMemo); }, {File_Gruppe});
  // The list stands on the member at its new place (or where it was).
  GRU.clear();
  GRU.OPPDRAG_NR = member.OPPDRAG_NR;
  GRU.KODE = member.KODE;
  // After a move the highlighted person stands at the neighbour's number, so that is the record to
  // find; after a failed one, at the old number. Moving 2 down makes this 3, or 2 if the work
  // failed.
  GRU.NUMMER = (moved ? other : member).NUMMER.get();
  GRU.get(GRU.GRUPPE_KEY);
  if (Found()) gruppe_->locate(fw::LocateBy::AtCurrentRecord);
  refreshWindow(false);
}

std::string ProsjektBrowse::Address(const std::string& lokal, const std::string& extern_) {
  // The local address wins when both are filled. When both are blank the result is empty, and
  // groupAddresses leaves such members out.
  return lokal.empty() ? extern_ : lokal;
}

// The addresses of the members of the chosen type, in the list's order;
// members without an address are left out.
std::vector<std::string> ProsjektBrowse::groupAddresses() {
  std::vector<std::string> out;
  const std::string code = THR_KODE_GRUPPETYPE.clip();
  // The addresses are in the joined participant, so this walk does without the argument that skips
  // the joined records, unlike the walks that only sum.
  gruppe_->walk([&] {
    if (!tav::budget::SameKey(GRU.KODE.rawClip(), code)) return;
    const std::string a = Address(P_D.LOKAL_EMAIL.clip(), P_D.EMAIL.clip());
    if (!a.empty()) out.push_back(a);
  });
  return out;
}

void ProsjektBrowse::mail(const std::vector<std::string>& addresses) {
  const std::string subject = OPP.STED.clip() + "-" + OPP.SAK.clip();
  tav::shell::OpenDocument(static_cast<int32_t>(window().handle()), tav::shell::MailLink(addresses, subject));
}

// ---- drops ----------------------------------------------------------------------------------

// A project number dropped on the project list: a new project for that
// assignment, led by its case officer.
void ProsjektBrowse::dropProsjekt(const std::string& text) {
  if (tav::clipView(text).empty()) return;
  PRO.clear();
  PRO.KOMMENTAR = "";
  PRO.OPPDRAG_NR = text;
  OPP.clear();
  // Uses the number as the PRO field holds it rather than the dropped text, so that project and
  // assignment are looked up by the same value.
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  OPP.get(OPP.OPPDRAG_KEY1);
  // An unknown number does not stop the drop: the form opens with that number and an otherwise
  // empty assignment, and so with a blank leader.
  if (!Found()) {
    OPP.clear();
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  }
  PRO.PROSJEKTLEDER = OPP.SAKSBEH.clip();
  // The form finds the new project's values in the PRO buffer filled above, so nothing may clear
  // that buffer before the call.
  Thr_Request = fw::kInsert;
  Thr_VCRRequest = 0;
  fw::CallProcedure("FormProsjekt");
  Thr_Response = fw::kCancelled;
}

// A participant, contact or contract party dropped on the group list: the
// project's participant of that name (made or replaced as the user says),
// then a new member of the chosen type with that name.
void ProsjektBrowse::dropGruppe(const std::string& text) {
  // A new member takes the chosen type, so a drop without one is ignored.
  if (THR_KODE_GRUPPETYPE.blank()) return;
  const std::string source = GLO_DragListe.clip();
  const std::string dragProject = GLO_DragOppdrag_Nr.clip().substr(0, 8);
  // Taken once and emptied, so a later drop cannot pick up the project of this one.
  GLO_DragOppdrag_Nr = "";
  const std::string project = Thr_Oppdrag_Nr.clip();
  ProsjektdeltakerRecord person{};
  bool write = false;  // the participant is to be written
  if (source == "P_dList") {
    P_D.clear();
    P_D.OPPDRAG_NR = dragProject;
    P_D.NAVN = text;
    P_D.get(P_D.PROSJEKTDELTAGER_KEY);
    // The dragged record may be gone by now; then nothing is added.
    if (!Found()) return;
    person = P_D;
    // Another project's participant is copied into this one, unless this
    // project has one of that name already: no member names a missing
    // participant.
    if (!tav::budget::SameKey(P_D.OPPDRAG_NR.rawClip(), project)) {
      P_D.OPPDRAG_NR = project;
      P_D.get(P_D.PROSJEKTDELTAGER_KEY);
      if (!Found()) {
        person.OPPDRAG_NR = project;
        write = true;
      } else {
        // This project already has someone of that name: that record is used as it stands and is
        // not written.
        person = P_D;
      }
    }
  } else if (source == "FrbList" || source == "K_pList") {
    if (source == "FrbList") {
      FRB.clear();
      FRB.NAVN = text;
      FRB.get(FRB.FORBINDELSESE_KEY);
      if (!Found()) return;
    } else {
      K_P.clear();
      K_P.OPPDRAG_NR = dragProject;
      K_P.KONTR_P_NR = text;
      K_P.get(K_P.KONTR_P_KEY);
      if (!Found()) return;
      // A member is added under a person's name, which for a contract party is the contact person.
      // Without one there is no name to use.
      if (K_P.KONTAKTPERSON.blank()) {
        ui::message("Det må være registrert en kontaktperson!", "Advarsel", ui::Icon::Information);
        return;
      }
    }
    const std::string name = source == "FrbList" ? FRB.NAVN.clip() : K_P.KONTAKTPERSON.clip();
    P_D.clear();
    P_D.OPPDRAG_NR = project;
    P_D.NAVN = name;
    P_D.get(P_D.PROSJEKTDELTAGER_KEY);
    const bool exists = Found();
    if (!exists) {
      P_D.clear();
      P_D.OPPDRAG_NR = project;
      P_D.NAVN = name;
    }
    // Starts from the participant already stored, or from a cleared record, so fields the source
    // does not supply keep their values when an existing participant is replaced.
    ProsjektdeltakerRecord fresh = P_D;
    if (source == "FrbList") {
      fresh.FUNKSJON = FRB.FUNKSJON;
      fresh.FIRMA = FRB.FIRMA;
      fresh.AVDELING = FRB.AVDELING;
      fresh.ADRESSE = FRB.ADRESSE;
      fresh.POSTNR = FRB.POSTNR;
      fresh.TELEFON = FRB.TELEFON;
      fresh.MOBILTELEFON = FRB.MOBILTELEFON;
      fresh.TELEFAX = FRB.TELEFAX;
      fresh.LOKAL_EMAIL = FRB.LOKAL_EMAIL;
      fresh.EMAIL = FRB.EMAIL;
    } else {
      // Neither is taken from the contract party, so both are blanked; otherwise the function and
      // department of the replaced participant would be left beside the new firm.
      fresh.FUNKSJON = "";
      fresh.AVDELING = "";
      fresh.FIRMA = K_P.KONTR_PART;
      fresh.ADRESSE = K_P.ADRESSE;
      fresh.POSTNR = K_P.POSTNR;
      fresh.TELEFON = K_P.TELEFON;
      fresh.MOBILTELEFON = K_P.MOBILTELEFON;
      fresh.TELEFAX = K_P.TELEFAX;
      fresh.LOKAL_EMAIL = K_P.LOKAL_EMAIL;
      fresh.EMAIL = K_P.EMAIL;
    }
    // The stored participant is what counts unless there was none or the user agrees to replace
    // it. After "No" nothing is written to the participant, but the member is still added with
    // that name.
    person = P_D;
    if (!exists ||
        ui::message("Prosjektdeltaker finnes fra før. Skal den erstattes?", "Advarsel", ui::Icon::Information,
                    ui::Button::Yes | ui::Button::No, ui::Button::No) == ui::Button::Yes) {
      person = fresh;
      write = true;
    }
  } else {
    return;
  }
  // If the participant could not be saved the drop ends here, so that no member is made for a name
  // that has no participant.
  if (write && !saveParticipant(person)) return;
  // The new member, given its number by the group-member form.
  GRU.clear();
  GRU.OPPDRAG_NR = project;
  GRU.KODE = THR_KODE_GRUPPETYPE.clip();
  GRU.NAVN = person.NAVN;
  // dispatch opens the group-member form on the record primed above. Its answer goes straight to
  // afterUpdate, so the list treats the new member like one made with its own insert button.
  gruppe_->afterUpdate(fw::kInsert, gruppe_->dispatch(fw::kInsert));
}

// Adds or replaces the participant, checked, in one transaction; a
// failure is said and nothing is written.
bool ProsjektBrowse::saveParticipant(const ProsjektdeltakerRecord& person) {
  return tav::budget::RunWork(
      [&] {
        P_D.clear();
        P_D.OPPDRAG_NR = person.OPPDRAG_NR;
        P_D.NAVN = person.NAVN;
        if (!tav::budget::Probe(P_D, P_D.PROSJEKTDELTAGER_KEY)) {
          // Probe answers false both when the participant is missing and when the read failed.
          // Only a true miss may lead to an added record.
          if (tav::budget::UpkeepFailed()) return false;
          static_cast<ProsjektdeltakerRecord&>(P_D) = person;
          return tav::budget::Append(P_D);
        }
        // A replaced participant keeps its first registration date and ident: they are read from
        // the stored record before the new values cover it, and put back before the write.
        const int32_t regDato = P_D.REG_DATO.get();
        const std::string regIdent = P_D.REG_IDENT.clip();
        static_cast<ProsjektdeltakerRecord&>(P_D) = person;
        P_D.REG_DATO = regDato;
        P_D.REG_IDENT = regIdent;
        return tav::budget::Put(P_D);
      },
      {File_Prosjektdeltaker});
}

}  // namespace

void BrowseProsjekt() {
  // A new window starts with its own switches: "Kun egne saker" cleared,
  // the group type last chosen in any window, and the list placed on the
  // program's current project.
  GLO_KUNEGNE = 0;
  THR_KODE_GRUPPETYPE = GLO_KODE_GRUPPETYPE.clip();
  PRO.OPPDRAG_NR = GLO_OPPDRAG_NR.clip();
  Thr_Request = 0;
  {
    // The inner block ends the browse before the response is set, so the caller is told cancelled
    // whatever the window's forms or clean-up left there.
    ProsjektBrowse b;
    b.run();
  }
  Thr_Response = fw::kCancelled;
}

}  // namespace tav::projects
