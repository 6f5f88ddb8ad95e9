/*
 * Shows and maintains the budget lines of one project, with tabs for the highlighted line's
 * comment, expected changes, contract lines and invoice lines. The budget list leads: the other
 * three lists take their range from the line in the BUD buffer, and a completed update in one of
 * the four resets them all. A refresh passes through beforeReset, which reads the project and
 * fills the header, afterReset, which sums the lines, and rowChanged, which enables controls and
 * colours totals. The project number in Thr_Oppdrag_Nr steers all this, so code that changes it
 * must refill the period list and refresh the lists as well. Record buffers are shared with the
 * forms that are called, which is why keys are set again before a read and the budget line is
 * fetched back after a new contract or invoice.
 */
#include <cmath>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "budget/windows.h"
#include "changes/transfer.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "framework/project_entry.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"

namespace tav::budget {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;
using ui::Ev;

constexpr const char* kAdministrator = "VEVOZU";
// Budget lines and invoices whose text equals this exactly are drawn in red, so the wording and
// the exclamation mark must match the stored text.
constexpr const char* kIntegritet = "Opprettet av integritetstest!";
// Colours are written blue-green-red with red in the lowest byte, so 0x00FFFF is green plus red,
// which gives yellow.
constexpr int32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000, kYellow = 0x00FFFF;

// Judges the store call made last, so it has to follow directly on the read it is meant for.
bool Found() { return st::errorCode() == st::NoError; }
double Cents(double v) { return std::round(v * 100) / 100; }
// A quotient with a zero divisor is shown blank.
std::string Ratio(const char* picture, double a, double b) { return b == 0 ? std::string() : formatPicture(picture, a / b); }

// A negative colour means the list's normal one. Zero is a real colour (black), which is why the
// test is fg >= 0.
ui::Cell Text(std::string s, int32_t fg = -1) {
  ui::Cell c{std::move(s)};
  if (fg >= 0) c.fg = ui::bgr(fg);
  return c;
}

// Disponert and Avvik of the budget line in the buffer, kept to 2 decimals.
double Disponert() { return Cents(BUD.KONTRAKT.get() + BUD.FORVENTET.get()); }
// With a budget of 1000.00, a contract of 600.00 and 450.50 expected, Disponert is 1050.50 and
// this gives -50.50; a negative result means more is committed than budgeted.
double Avvik() { return Cents(BUD.BUDSJETT_2.get() - Disponert()); }

// The expected amount is kept by the program, not typed.
bool Automatic() {
  // Three cases count: the line's own flag, the project's reserve account when the reserve is
  // automatic, and its two VAT accounts when VAT is budgeted automatically. PRO must hold the
  // line's project. The answer decides the blue colour of the expected amount in formatRow.
  if (BUD.FORV_ENDR) return true;
  if (PRO.AUTO_RESERVE && BUD.KONTO_NR == PRO.KTO_RESERVE) return true;
  return PRO.AUTO_AVG_BUDSJ && (BUD.KONTO_NR == PRO.KTO_MVA_INN || BUD.KONTO_NR == PRO.KTO_MVA_UT);
}

// The window object. Its constructor wires the lists with callbacks that capture this or a list
// reference, build lays out the controls, and the overrides below are called as the window
// refreshes and receives events.
class BudsjettTabell final : public fw::Browse {
 public:
  BudsjettTabell() : Browse("Tabell Budsjett", BUD) {
    files = {File_Budsjett, File_Endring, File_Fakt_L,   File_Faktura, File_Forventet,
             File_Kontr_L,  File_Kontr_P, File_Kontrakt, File_Oppdrag, File_Prosjekt};
    // build lays out no select or filter button, so both ids are blanked.
    ids.select.clear();
    ids.filter.clear();
    firstControl = "THR_OPPDRAG_NR";
    // Starts on the project last used in the program; beforeReset writes the number back, so the
    // choice follows the user from window to window.
    Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.clip();
    // The number after the key is how many of its leading fields are held fixed: 1 here for the
    // project, 2 in the lists that are ranged on project and account.
    addOrder({&BUD.BUDSJETT_KEY, 1, [] { BUD.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true, true});
    // The tabs show the line's lists, they do not sort the lines.
    list().chooseOrder = [] { return 1; };
    lists().refreshFlag = &GLO_OPPDATERBUDSJETT;
    // The lists depend on each other's amounts, so a completed update in one resets them all
    // through answered.
    list().updated = [this](int, int r) { answered(r); };

    fw::BrowseList& f = addList(FOR, "LIST_FOR");
    for_ = &f;
    f.ids = {"LIST_FOR", "INSERT_FOR", "CHANGE_FOR", "DELETE_FOR"};
    f.addOrder({&FOR.FORVENTET_KEY2, 2, {}, true, true});
    // Copies project and account from the highlighted budget line; both must be set, because the
    // order above holds two key fields fixed.
    f.follows(list(), [] {
      FOR.OPPDRAG_NR = BUD.OPPDRAG_NR;
      FOR.KONTO_NR = BUD.KONTO_NR;
    });
    f.onTab(ids.sheet, "TAB_FORVENTET");
    f.resetAllReaches = false;
    f.resetAllWhenShown = true;
    f.primeInsert = [this] { primeForventet(); };
    f.form = [] { fw::CallProcedure("FormForventet"); };
    f.formatRow = [] { return forventetRow(); };
    // The sum is rounded once at the end, not line by line: 99.50 and 100.20 give 199.70, shown as
    // 200.
    f.afterReset = [this, &f] {
      double sum = 0;
      f.walk([&sum] { sum += FOR.BELOP.get(); });
      LOC_TOT_FORVENTET = std::round(sum);
    };
    f.popupMenu = [&f] { return f.standardPopup() + "|-|" + (f.empty() ? "~kontrakt" : "kontrakt"); };
    f.popupChoice = [this, &f](int item) {
      // Choice 4 is the entry popupMenu puts after the standard ones, and other numbers go to the
      // list's own handling. If the standard menu gains or loses an entry, this number has to move
      // with it.
      if (item == 4) {
        if (!f.empty()) transfer();
      } else {
        f.standardChoice(item);
      }
    };
    f.updated = [this](int, int r) { answered(r); };

    fw::BrowseList& k = addList(K_L, "LIST_K_L");
    kl_ = &k;
    // The empty insert id leaves this list without an insert button: new lines come from a new
    // contract or from the transfer of an expected change.
    k.ids = {"LIST_K_L", "", "CHANGE_K_L", "DELETE_K_L"};
    k.deleteItem = "&Slett";
    // The contract lines have no key on project and account: the range is
    // the project, the account a filter (its change refills, see beforeReset).
    k.addOrder({&K_L.KONTR_L_KEY, 1, {}, true, true, 3});
    k.follows(list(), [] { K_L.OPPDRAG_NR = BUD.OPPDRAG_NR; });
    // Compares with the account remembered in klKonto_. With 1200 highlighted, the project's
    // contract lines on 1300 are in range but are left out here.
    k.keep = [this] { return K_L.KONTO_NR.rawClip() == klKonto_.rawClip(); };
    k.join(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = K_L.OPPDRAG_NR;
      END.ENDRING_NR = K_L.ENDRING_NR.get();
    });
    k.join(KON, KON.KONTR_KEY, [] {
      KON.OPPDRAG_NR = K_L.OPPDRAG_NR;
      KON.KONTRAKT_NR = K_L.KONTRAKT_NR.get();
    });
    // This join takes its key from the contract record, so it must come after the KON join.
    k.join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
    });
    k.onTab(ids.sheet, "TAB_KONTRAKTER");
    k.resetAllReaches = false;
    k.resetAllWhenShown = true;
    k.form = [] { fw::CallProcedure("FormKontr_L"); };
    k.formatRow = [] { return kontraktRow(); };
    k.restyle = fw::ColourRows;
    k.afterReset = [this, &k] {
      double belop = 0, fakturert = 0;
      // The account filter and the sums read the line itself, not its joins.
      k.walk([&] {
        belop += K_L.BELOP.get();
        fakturert += K_L.FAKTURERT.get();
      }, true);
      LOC_TOT_KONTRAKT = Cents(belop);
      LOC_TOT_FAKTURERT = Cents(fakturert);
    };
    k.popupMenu = [&k] { return std::string(k.empty() ? "~&Endre|~&Slett" : "&Endre|&Slett"); };
    k.popupChoice = [&k](int item) {
      if (k.empty()) return;
      if (item == 1) k.changeAction();
      if (item == 2) k.deleteAction();
    };
    k.updated = [this](int, int r) { answered(r); };

    fw::BrowseList& i = addList(F_L, "LIST_F_L");
    fl_ = &i;
    i.ids = {"LIST_F_L", "", "CHANGE_F_L", "DELETE_F_L"};
    i.deleteItem = "&Slett";
    i.addOrder({&F_L.FAKT_L_KEY_2, 2, {}, true, true});
    i.follows(list(), [] {
      F_L.OPPDRAG_NR = BUD.OPPDRAG_NR;
      F_L.KONTO_NR = BUD.KONTO_NR;
    });
    i.join(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = F_L.OPPDRAG_NR;
      END.ENDRING_NR = F_L.ENDRING_NR.get();
    });
    i.join(FAK, FAK.FAKT_KEY, [] {
      FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
      FAK.BILAG_NR = F_L.BILAG_NR.get();
    });
    // The contract party number comes from the invoice, so this join must stay after the FAK join.
    i.join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
      K_P.KONTR_P_NR = FAK.KONTR_P_NR;
    });
    // The test looks at the joined invoice, not at the line itself, which is why the sum in
    // afterReset may skip the joins only when no period is chosen.
    i.keep = [this] { return inPeriod(); };
    i.onTab(ids.sheet, "TAB_FAKTURERT");
    i.resetAllReaches = false;
    i.resetAllWhenShown = true;
    i.form = [] { fw::CallProcedure("FormFakt_L"); };
    i.formatRow = [] { return fakturaRow(); };
    i.restyle = fw::ColourRows;
    i.afterReset = [this, &i] {
      double sum = 0;
      // Without a period chosen nothing reads the joined invoice.
      i.walk([&sum] { sum += F_L.BELOP.get(); }, !periodChosen());
      LOC_FAK_FAKTURERT = Cents(sum);
    };
    i.popupMenu = [&i] { return std::string(i.empty() ? "~&Endre|~&Slett" : "&Endre|&Slett"); };
    i.popupChoice = [&i](int item) {
      if (i.empty()) return;
      if (item == 1) i.changeAction();
      if (item == 2) i.deleteAction();
    };
    i.updated = [this](int, int r) { answered(r); };
  }

 private:
  // ---- layout ----
  void build(ui::Window& w) override {
    // The control ids given in the build methods are the strings that handle, beforeReset,
    // rowChanged and colourTotals look up, so an id must be changed in both places.
    w.help("Tabell Budsjett").resizable(true);
    auto& head = w.row("HEADER");
    head.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag Nr:");
    head.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8").tip("Aktuelt oppdrags nummer");
    head.button("LOOKUP_PROSJEKT", "...").tip("Tabell over prosjekter");
    head.string("LOC_STED", ui::bind(LOC_STED), "@s40");
    head.prompt("PRO_FINANSIERT_PROMPT", "Finansiert:");
    head.string("PRO_FINANSIERT", ui::bind(PRO.FINANSIERT), "@n-15`2B");
    auto& head2 = w.row("HEADER_2");
    head2.string("LOC_SAK", ui::bind(LOC_SAK), "@s40");
    head2.string("LOC_STAT_MENGDE", ui::bind(LOC_STAT_MENGDE), "@s50");
    head2.prompt("PRO_PROSJEKTLEDER_PROMPT", "Prosjektleder:");
    head2.string("PRO_PROSJEKTLEDER", ui::bind(PRO.PROSJEKTLEDER), "@s10");
    head2.string("LOC_PERIODISERT", ui::bind(LOC_PERIODISERT), "@s21").fontColor(ui::bgr(kRed));
    head2.button("PRINT", "").icon("Printer.ico").tip("Skriv ut utvalget i tabellen");
    // Laid out for all projects, then hidden by beforeReset for those without an automatic
    // reserve.
    head2.string("AUTO_RESERVE", "Automatisk beregning av reserve!").fontColor(ui::bgr(kRed));

    auto& sheet = w.sheet(ids.sheet);
    buildBudsjett(sheet.tab("TAB_BUDSJETT", "&Budsjett"));
    auto& kom = sheet.tab("TAB_KOMMENTAR", "Ko&mmentar");
    kontoHeader(kom, "KOM");
    kom.memo("BUD_KOMMENTAR", ui::bind(BUD.KOMMENTAR), 12).tip(" Tekstkommentar");
    kom.button("LAGRE_KOMMENTAR", "Lagre kommentar").tip("Lagrer ev. endring av kommentar");
    buildForventet(sheet.tab("TAB_FORVENTET", "&Forventet"));
    buildKontrakter(sheet.tab("TAB_KONTRAKTER", "&Kontrakter"));
    buildFakturert(sheet.tab("TAB_FAKTURERT", "&Fakturert"));

    auto& b = w.row("BUTTONS");
    b.button("FORRIGE", "").icon("VCRprior.ico").tip("Forrige prosjekt");
    b.button("NESTE", "").icon("VCRnext.ico").tip("Neste Prosjekt");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico").tip("Hjelp");
  }

  // Repeats the highlighted line's account on four tabs. The tag keeps the control ids apart, so
  // "KOM" gives KOM_BUD_KONTO_NR and "K_L" gives K_L_BUD_KONTO_NR.
  void kontoHeader(ui::Control& tab, const std::string& tag) {
    auto& r = tab.row(tag + "_KONTO_ROW");
    r.prompt(tag + "_KONTO_PROMPT", "Konto:");
    r.string(tag + "_BUD_KONTO_NR", ui::bind(BUD.KONTO_NR), "@s8");
    r.string(tag + "_BUD_KONTO_TEKST", ui::bind(BUD.KONTO_TEKST), "@s30");
  }

  void buildBudsjett(ui::Control& t) {
    // The 22 columns, counting the icon column and the hidden comment, must stay in the order of
    // the cells that formatRow returns.
    ui::ListFormat f;
    f.add({"Kto.", 8}).add({"Tekst", 30}).add({"Ansvar", 10}).add({"Tjen.", 10}).add({"Art", 10})
        .add({"Fri", 10}).add({"MVA Inn", 9}).add({"MVA Ut", 9}).add({"Inv.avg", 9}).add({"F.E", 3})
        .add({"Oppr.budsj.", 15}).add({"Godkj. budsj.", 15}).add({"Pr. Enhet", 12}).add({"Kontrakt", 18})
        .add({"Forventet", 15}).add({"Disponert", 15}).add({"Avvik", 15}).add({"%", 9})
        .add({"Fakturert", 18}).add({"Pr. enhet", 12}).add({"", 2}).hidden({"Kommentar", 0});
    makeList(t, f, 14).icons({"~books.ico"});
    auto& b = t.row("BUD_BUTTONS");
    b.button(ids.insert, "&Ny");
    b.button(ids.change, "&Endre");
    b.button(ids.remove, "&Slette");
    b.button("AVSTEM_RESERVER", "Avstem reserver");
    auto& s = t.row("BUD_SUM");
    s.prompt("BUD_SUM_PROMPT", "Sum:");
    s.string("LOC_TOT_BUDSJETT_1", ui::bind(LOC_TOT_BUDSJETT_1), "@n-15.B");
    s.string("LOC_TOT_BUSJETT_2", ui::bind(LOC_TOT_BUSJETT_2), "@n-15.B");
    s.string("LOC_BUD_TOT_KONTRAKT", ui::bind(LOC_BUD_TOT_KONTRAKT), "@n-18`2B");
    s.string("LOC_BUD_TOT_FORVENTET", ui::bind(LOC_BUD_TOT_FORVENTET), "@n-15.B");
    s.string("LOC_TOT_DISPONERT", ui::bind(LOC_TOT_DISPONERT), "@n-15.B");
    s.string("LOC_TOTAVVIK", ui::bind(LOC_TOTAVVIK), "@n-15.B");
    s.string("LOC_TOTBUDFAKTURERT", ui::bind(LOC_TOTBUDFAKTURERT), "@n-18`2B");
  }

  void buildForventet(ui::Control& t) {
    kontoHeader(t, "FOR");
    ui::ListFormat f;
    f.add({"Konto Nr", 4}).add({"Forventet Nr", 4}).add({"Endring Nr", 4}).add({"Tekst", 40})
        .add({"Frist bestilling", 10}).add({"Beløp", 15});
    // drag passes the same drag id to dragRow, and drop refuses other ids than "EndList", so these
    // strings must agree with those two methods.
    for_->makeList(t, f, 10).dragId("ForListBudsjett").dropId("EndList");
    auto& side = t.row("FOR_SIDE");
    side.button("KONTRAKT_BUTTON", "kontrakt").icon("Sendto.ico").tip("Overfør forventet til ny kontraktslinje");
    side.string("KONTRAKT_TEXT",
                "Gjør om forventet til en ny kontraktslinje. Obs! kontrakten må være opprettet! på forhånd!");
    side.image("INFO_ICON", "Info.ico");
    side.string("INFO_1", "Forventet endring kan hentes fra Tabell endringer  ved dra og slipp!");
    side.string("INFO_2", "Forventet endring kan overføres til Tabell kontrakt + kontraktslinjer  ved dra og slipp!");
    auto& b = t.row("FOR_BUTTONS");
    b.button("CHANGE_FOR", "&Endre");
    b.button("INSERT_FOR", "&Ny");
    b.button("DELETE_FOR", "&Slette");
    b.prompt("FOR_SUM_PROMPT", "Sum:");
    b.string("LOC_TOT_FORVENTET", ui::bind(LOC_TOT_FORVENTET), "@n-15.B");
  }

  void buildKontrakter(ui::Control& t) {
    kontoHeader(t, "K_L");
    ui::ListFormat f;
    // Columns placed below or beside another still take a cell of their own: kontraktRow returns
    // ten, in this order.
    f.add({"Kontr. Nr", 4}).below({"Endr.nr", 4}).beside({"/Skjema", 4}).add({"Tekst kontrakt", 30})
        .add({"Kontr.part", 15}).add({"Kontraktpart", 30}).below({"Tekst endring", 30}).add({"Beløp", 18})
        .add({"Fakturert", 18}).add({"A", 2});
    // Icons are numbered from 1 in this order, so a cell's icon 1 is the blank picture and 2 the
    // mark, as kontraktRow sets them.
    fw::RowColours(kl_->makeList(t, f, 10).icons({"~Blank.ico", "~Mark.ico"}));
    auto& b = t.row("K_L_BUTTONS");
    b.button("CHANGE_K_L", "&Endre").tip("Endre kontraktslinjen");
    b.button("DELETE_K_L", "&Slett").tip("Slett kontraktslinje");
    b.button("ENDRE_KONTRAKTEN", "Endre kontrakten").tip("Endre hele kontrakten");
    b.button("SLETT_KONTRAKTEN", "Slett kontrakten").tip("Slett hele kontrakten");
    b.button("NY_KONTRAKT", "Ny kontrakt").tip("Legg inn en ny kontrakt");
    b.prompt("K_L_SUM_PROMPT", "Sum:");
    b.string("LOC_TOT_KONTRAKT", ui::bind(LOC_TOT_KONTRAKT), "@n-18`2");
    b.string("LOC_TOT_FAKTURERT", ui::bind(LOC_TOT_FAKTURERT), "@N-18`2B");
  }

  void buildFakturert(ui::Control& t) {
    kontoHeader(t, "F_L");
    // The year in the closed box, the chosen period's number beside it.
    auto& g = t.group("PERIODE_GROUP", "Periode:").row("PERIODE_ROW");
    g.dropList("LOC_PERIODE_VALG", ui::bind(LOC_PERIODE_VALG));
    // The setter does nothing, since the number is for display; choosePeriode and fillPerioder are
    // what change it.
    g.string("LOC_PERIODE", ui::Binding::number([this] { return double(LOC_PERIODE); }, [](double) {}), "@n2B");
    ui::ListFormat f;
    // Fifteen cells, matched one by one by fakturaRow. The group heading "MVA" takes no cell of
    // its own.
    f.add({"Bil. Nr", 4}).below({"Per.", 4}).beside({"", 2}).add({"Kontr. Nr", 4}).below({"Endr. Nr.", 4})
        .beside({"Skjema", 4}).add({"kode", 2}).group("MVA", 1).add({"Tekst kontrakt", 30})
        .add({"Ktr. P.nr", 15}).add({"Kontraktspart", 30}).below({"Tekst endring", 30}).add({"Fakt Nr", 10})
        .add({"Dato", 10}).add({"Beløp", 18}).add({"Sf", 2});
    fw::RowColours(fl_->makeList(t, f, 10).icons({"~Blank.ico", "~Mark.ico"}));
    auto& b = t.row("F_L_BUTTONS");
    b.button("CHANGE_F_L", "&Endre").tip("Endre fakturalinjen");
    b.button("DELETE_F_L", "&Slett").tip("Slett fakturalinjen");
    b.button("ENDRE_FAKTURA", "Endre faktura").tip("Endre hele fakturaen");
    b.button("NY_FAKTURA", "Ny faktura").tip("Registrer ny faktura");
    b.button("SLETT_FAKTURA", "Slett faktura").tip("Slett hele fakturaen");
    b.prompt("F_L_SUM_PROMPT", "Sum:");
    b.string("LOC_FAK_FAKTURERT", ui::bind(LOC_FAK_FAKTURERT), "@N-18`2B");
  }

  // ---- rows ----
  ui::Row formatRow() override {
    const double disp = Disponert(), avvik = Avvik();
    const double b2 = BUD.BUDSJETT_2.get(), kontrakt = BUD.KONTRAKT.get(), fakt = BUD.FAKTURERT.get();
    const double mengde = PRO.STAT_MENGDE.get();
    // A rate whose flag is off is passed as 0, which the B at the end of the picture shows as
    // blank.
    const char* rate = "@N7`2~ %~B";
    int32_t faktFg = -1;
    // Green means invoiced in full within the budget: budget 1000, contract 900, invoiced 900.
    // With the budget at 800 and nothing expected, the same amounts are neither green nor red,
    // because 900 is not above the 900 committed.
    if (b2 >= fakt && fakt == kontrakt) faktFg = kGreen;
    else if (fakt > disp) faktFg = kRed;
    ui::Cell icon;
    // Icon 0 shows no picture; 1 is the book, the sole icon given to this list, and marks a line
    // that has a comment.
    icon.icon = BUD.KOMMENTAR.clip().empty() ? 0 : 1;
    // The percentage is the deviation over the approved budget: -50.50 on 1000.00 gives -5.05.
    // Ratio leaves it blank for a zero budget, and the colour test checks for zero before it
    // divides too.
    return {Text(BUD.KONTO_NR.clip()),
            Text(BUD.KONTO_TEKST.clip(), BUD.KONTO_TEKST.clip() == kIntegritet ? kRed : -1),
            Text(BUD.ANSVAR.clip()), Text(BUD.TJENESTE.clip()), Text(BUD.ART.clip()), Text(BUD.FRI.clip()),
            Text(formatPicture(rate, BUD.AVG_MVA_INN ? BUD.AVG_MVA_SATS.get() : 0), kRed),
            Text(formatPicture(rate, BUD.AVG_MVA_UT ? BUD.AVG_MVA_SATS.get() : 0), kRed),
            Text(formatPicture(rate, BUD.AVG_INV ? PRO.SATS_INV.get() : 0), kRed),
            Text(BUD.FORV_ENDR ? "*" : "", kRed),
            Text(formatPicture("@N-15.B", BUD.BUDSJETT_1.get())),
            Text(formatPicture("@N-15.B", b2)),
            Text(Ratio("@n-12.B", b2, mengde)),
            Text(formatPicture("@N-18`2B", kontrakt), fakt > kontrakt ? kRed : -1),
            Text(formatPicture("@N-15.B", BUD.FORVENTET.get()), Automatic() ? kBlue : -1),
            Text(formatPicture("@n-15.B", disp), disp > b2 ? kRed : -1),
            Text(formatPicture("@n-15.B", avvik), avvik < 0 ? kRed : -1),
            Text(Ratio("@n-9`2B", avvik * 100, b2), b2 != 0 && avvik * 100 / b2 < 0 ? kRed : -1),
            Text(formatPicture("@N-18`2B", fakt), faktFg),
            Text(Ratio("@N-12.B", fakt, mengde)),
            icon,
            Text(BUD.KOMMENTAR.clip())};
  }

  static ui::Row forventetRow() {
    int32_t bg = -1;
    const int32_t frist = FOR.FRIST_BESTILLING, today = Today();
    // Dates are day numbers and 0 means no deadline. With today at 80000, a deadline of 80000 or
    // earlier is red, 80001 to 80014 is yellow, and 80015 keeps the normal background.
    if (frist != 0 && frist <= today) bg = kRed;
    else if (frist != 0 && frist < today + 15) bg = kYellow;
    std::string konto = FOR.KONTO_NR.clip();
    // The column is four characters wide, so the account "12345" is shown as "1234"; the record
    // keeps the full number.
    if (konto.size() > 4) konto.resize(4);
    ui::Row r{Text(konto), Text(formatPicture("@N4", FOR.FORVENTET_NR.get())),
              Text(formatPicture("@n_4B", FOR.ENDRING_NR.get()), kRed), Text(FOR.TEKST.clip()),
              Text(formatPicture("@d05.B", FOR.FRIST_BESTILLING.get())),
              Text(formatPicture("@N-15.B", FOR.BELOP.get()))};
    // The deadline colours the whole row, so the background is put on all its cells.
    if (bg >= 0)
      for (auto& c : r) c.bg = ui::bgr(bg);
    return r;
  }

  static ui::Row kontraktRow() {
    ui::Cell a;
    // A contract with a closing date gets the mark, one without gets the blank icon.
    a.icon = KON.AVSL_DATO != 0 ? 2 : 1;
    return {Text(formatPicture("@N4", K_L.KONTRAKT_NR.get())),
            Text(formatPicture("@n_4B", K_L.ENDRING_NR.get()), kRed), Text(END.EKSTERNT_NR.clip(), kRed),
            Text(KON.TEKST.clip()), Text(KON.KONTR_P_NR.clip()), Text(K_P.KONTR_PART.clip()),
            Text(END.TEKST.clip(), kRed),
            Text(formatPicture("@n-18`2B", K_L.BELOP.get()), K_L.FAKTURERT.get() > K_L.BELOP.get() ? kRed : -1),
            Text(formatPicture("@n-18`2B", K_L.FAKTURERT.get())), a};
  }

  static ui::Row fakturaRow() {
    ui::Cell sf;
    sf.icon = FAK.SLUTTFAKTURA ? 2 : 1;
    return {Text(formatPicture("@n4", FAK.BILAG_NR.get()), FAK.TEKST.clip() == kIntegritet ? kRed : -1),
            Text(FAK.AAR.clip()), Text(formatPicture("@n2B", FAK.PERIODE.get())),
            Text(formatPicture("@n4", FAK.KONTRAKT_NR.get())),
            Text(formatPicture("@n_4B", F_L.ENDRING_NR.get()), kRed), Text(END.EKSTERNT_NR.clip(), kRed),
            Text(F_L.MVAKODE.clip(), kRed), Text(FAK.TEKST.clip()), Text(FAK.KONTR_P_NR.clip()),
            Text(K_P.KONTR_PART.clip()), Text(END.TEKST.clip(), kRed), Text(FAK.FAKT_NR.clip()),
            Text(formatPicture("@d5.B", FAK.FAKT_DATO.get())), Text(formatPicture("@N-18`2B", F_L.BELOP.get())),
            sf};
  }

  // The period filter: this window's own choice, whatever other windows
  // choose in the program-wide period list.
  bool periodChosen() const { return PRO.PERIODISERT_BUDSJETT && !LOC_PERIODE_AAR.empty() && LOC_PERIODE != 0; }
  // Lets all lines through until a period is chosen. After that both year and number must match,
  // so period 3 of one year does not bring in period 3 of another.
  bool inPeriod() const {
    if (!periodChosen()) return true;
    return FAK.AAR.clip() == LOC_PERIODE_AAR && FAK.PERIODE.get() == LOC_PERIODE;
  }

  // ---- refresh ----
  void beforeReset() override {
    ui::Window& w = window();
    // The project is read afresh at each refresh. When it is not found the buffer is cleared, so
    // the header, the flags and the VAT and reserve accounts of the project shown before do not
    // linger.
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    PRO.get(PRO.PROSJEKT_KEY);
    if (!Found()) PRO.clear();
    // Publishes the project for the rest of the program; the constructor picks it up here when the
    // window is next opened.
    GLO_OPPDRAG_NR = Thr_Oppdrag_Nr.clip();
    const std::string ident = Glo_Ident.clip();
    // Without the test for an empty ident, a user with none would count as leader of a project
    // that has no leader.
    const bool leader = !ident.empty() && PRO.PROSJEKTLEDER.clip() == ident;
    // The administrator gets the button only where the project has both a reserve account and a
    // financing amount; the project leader gets it regardless.
    const bool admin = ident == kAdministrator && !PRO.KTO_RESERVE.clip().empty() && PRO.FINANSIERT != 0;
    w["AVSTEM_RESERVER"].disable(!(leader || admin));
    w["AUTO_RESERVE"].hide(!PRO.AUTO_RESERVE);
    OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (!Found()) OPP.clear();
    LOC_STED = OPP.STED.clip().substr(0, 40);
    LOC_SAK = OPP.SAK.clip().substr(0, 40);
    // The unit is cut to ten bytes while still in its stored single-byte form and converted
    // afterwards, so the cut cannot split a character.
    if (!PRO.STAT_BETEGN.clip().empty())
      LOC_STAT_MENGDE = PRO.STAT_BETEGN.clip() + ": " + formatPicture("@n11.B", PRO.STAT_MENGDE.get()) +
                        fromCp1252(PRO.STAT_ENHET.raw().substr(0, 10));
    else
      LOC_STAT_MENGDE.clear();
    w["PERIODE_GROUP"].hide(!PRO.PERIODISERT_BUDSJETT);
    LOC_PERIODISERT = PRO.PERIODISERT_BUDSJETT ? "Periodisert budsjett!" : "";
    // The contract lines' account is a filter, not a range: another line
    // highlighted refills them.
    std::string konto;
    // Reads the account of the highlighted row through the list, not from whatever the buffer
    // happens to hold at this point.
    list().withRowRecord([&konto] { konto = BUD.KONTO_NR.clip(); });
    // The contract list is marked for refilling only when the account differs, so a refresh on the
    // same line does not force it to read the project's contract lines again.
    if (konto != klKonto_.clip()) {
      klKonto_ = konto;
      kl_->markChanged();
    }
  }

  void rowChanged() override {
    ui::Window& w = window();
    const bool none = list().empty();
    for (const char* tab : {"TAB_KOMMENTAR", "TAB_FORVENTET", "TAB_KONTRAKTER", "TAB_FAKTURERT"})
      w[tab].disable(none);
    // The three dots tell, without opening the tab, that the line has a comment.
    w["TAB_KOMMENTAR"].text(BUD.KOMMENTAR.clip().empty() ? "Ko&mmentar" : "Ko&mmentar...");
    const std::string tab = w[ids.sheet].chosenTab();
    // The comment tab has no report; print makes the same test and returns before it calls
    // anything.
    w["PRINT"].disable(tab == "TAB_KOMMENTAR");
    w["PRINT"].tip("Skriv ut valgt utvalg til " + GLO_PRINTERDEVICE.clip());
    w["KONTRAKT_BUTTON"].disable(for_->empty());
    // Acting on a contract or invoice needs one highlighted.
    for (const char* id : {"ENDRE_KONTRAKTEN", "SLETT_KONTRAKTEN"}) w[id].disable(kl_->empty());
    for (const char* id : {"ENDRE_FAKTURA", "SLETT_FAKTURA"}) w[id].disable(fl_->empty());
    colourTotals();
  }

  void colourTotals() {
    ui::Window& w = window();
    auto colour = [&w](const char* id, int32_t c) { w[id].fontColor(ui::bgr(c)); };
    const double b2 = LOC_TOT_BUSJETT_2;
    // A financing amount of 0 means none is entered, so it gives no warning. With 5000 financed, a
    // budget total of 5001 turns red.
    colour("LOC_TOT_BUSJETT_2", PRO.FINANSIERT != 0 && PRO.FINANSIERT < b2 ? kRed : kBlue);
    colour("LOC_TOT_DISPONERT", LOC_TOT_DISPONERT > b2 ? kRed : kBlue);
    // The project's contract total decides this colour, and the account's own total on the
    // contract tab is given the same one.
    const int32_t kontrakt = LOC_BUD_TOT_KONTRAKT > b2 ? kRed : kBlue;
    colour("LOC_BUD_TOT_KONTRAKT", kontrakt);
    colour("LOC_TOT_KONTRAKT", kontrakt);
    colour("LOC_TOTAVVIK", LOC_TOTAVVIK < 0 ? kRed : kBlue);
    colour("LOC_TOTBUDFAKTURERT", LOC_TOTBUDFAKTURERT > LOC_BUD_TOT_KONTRAKT ? kRed : kBlue);
    const double k = BUD.KONTRAKT.get(), f = BUD.FAKTURERT.get();
    // For the highlighted line: contract 900 and invoiced 950 is red, 900 and 900 is green, 900
    // and 400 is blue. The invoiced sums on the contract and invoice tabs share the result.
    const int32_t line = k < f ? kRed : k == f ? kGreen : kBlue;
    colour("LOC_TOT_FAKTURERT", line);
    colour("LOC_FAK_FAKTURERT", line);
  }

  void afterReset() override {
    // Sums over the whole project, not just the rows on screen. walk puts one line after the other
    // in BUD, which is where Disponert and Avvik read their amounts.
    double b1 = 0, b2 = 0, disp = 0, kontrakt = 0, forventet = 0, avvik = 0, fakturert = 0;
    list().walk([&] {
      b1 += BUD.BUDSJETT_1.get();
      b2 += BUD.BUDSJETT_2.get();
      disp += Disponert();
      kontrakt += BUD.KONTRAKT.get();
      forventet += BUD.FORVENTET.get();
      avvik += Avvik();
      fakturert += BUD.FAKTURERT.get();
    });
    LOC_TOT_BUDSJETT_1 = WholeOf(b1);
    LOC_TOT_BUSJETT_2 = WholeOf(b2);
    // Rounded after summing: three lines of 0.40 give 1.20 and show 1, where rounding line by line
    // would show 0.
    LOC_TOT_DISPONERT = std::round(disp);
    LOC_BUD_TOT_KONTRAKT = Cents(kontrakt);
    LOC_BUD_TOT_FORVENTET = std::round(forventet);
    LOC_TOTAVVIK = std::round(avvik);
    LOC_TOTBUDFAKTURERT = Cents(fakturert);
  }

  // ---- requests ----
  int update(int request) override {
    // A budget line belongs to a project, so without a project number the insert is cancelled
    // before a form opens.
    if (request == fw::kInsert && Thr_Oppdrag_Nr.clip().empty()) return fw::kCancelled;
    return Browse::update(request);
  }
  void primeInsert() override { BUD.OPPDRAG_NR = Thr_Oppdrag_Nr; }
  void form() override { FormBudjsett(); }

  void answered(int response) {
    // A cancelled form changed nothing, so the lists are left as they are.
    if (response == fw::kCompleted) lists().resetAll();
  }

  void primeForventet() {
    FOR.OPPDRAG_NR = BUD.OPPDRAG_NR;
    // An ordinary insert stops here with just the project set. For an insert started by drop the
    // flag is taken down at once, so a further insert from the same form is not filled from the
    // change order again.
    if (!dropping_) return;
    dropping_ = false;
    FOR.ENDRING = 1;
    END.clear();
    END.OPPDRAG_NR = FOR.OPPDRAG_NR;
    END.ENDRING_NR = droppedEndring_;
    END.get(END.ENDRING_KEY);
    if (!Found()) END.clear();
    // The dropped number is kept even if the change order could not be read; the text and comment
    // are then blank, since END was cleared.
    FOR.ENDRING_NR = droppedEndring_;
    FOR.TEKST = END.TEKST.clip();
    FOR.KOMMENTAR = END.KOMMENTAR.clip().substr(0, 1000);
  }

  BudsjettTotaler totals() const {
    return {double(LOC_TOT_BUSJETT_2), LOC_BUD_TOT_FORVENTET, LOC_BUD_TOT_KONTRAKT, LOC_TOTBUDFAKTURERT};
  }
  void check() {
    // With no lines shown the buffer says nothing about this project, so a blank project number is
    // passed instead.
    const std::string bud = list().empty() ? std::string() : BUD.OPPDRAG_NR.clip();
    // A true answer from the check means the lists and totals have to be read again.
    if (CheckBudsjettTotals(totals(), bud)) refreshAll();
  }
  void refreshAll() {
    lists().resetAll();
    refreshWindow(true);
  }
  bool onBudsjettTab() { return window()[ids.sheet].chosenTab() == "TAB_BUDSJETT"; }

  // The program-wide period list filled for this project, and this
  // window's own copy of it with the first, blank entry chosen.
  void fillPerioder() {
    FillPeriodeListe(Thr_Oppdrag_Nr.clip());
    // Works on a copy, because another window may fill the program-wide list for its own project
    // while this one is open.
    const std::vector<P_QRecord> q = P_Q.get();
    std::vector<std::string> texts, values;
    perioder_.clear();
    for (const P_QRecord& p : q) {
      // The value ties a choice back to its entry: year 2024 and period 3 give "2024/3", while the
      // text shown has a tab between the two. choosePeriode builds the same string, so the two
      // must be changed together.
      const std::string value = p.AAR.clip() + "/" + std::to_string(p.PERIODE.get());
      texts.push_back(p.AAR.clip() + "\t" + formatPicture("@n2B", p.PERIODE.get()));
      values.push_back(value);
      perioder_.push_back({p.AAR.clip(), p.PERIODE.get()});
    }
    window()["LOC_PERIODE_VALG"].choices(texts, values);
    // Filling the list again always drops the period chosen before, so the invoice lines go back
    // to unfiltered.
    LOC_PERIODE_VALG = values.empty() ? std::string() : values.front();
    LOC_PERIODE_AAR.clear();
    LOC_PERIODE = 0;
  }
  void choosePeriode() {
    // Cleared first, so a choice that matches no entry leaves the filter off. The blank entry has
    // the value "/0", which matches and gives an empty year and period 0, also no filter.
    LOC_PERIODE_AAR.clear();
    LOC_PERIODE = 0;
    for (const Periode& p : perioder_)
      if (p.aar + "/" + std::to_string(p.periode) == LOC_PERIODE_VALG.clip()) {
        LOC_PERIODE_AAR = p.aar;
        LOC_PERIODE = p.periode;
      }
    // The period is a filter and not part of the list's range, so the list cannot notice the
    // change and has to be told.
    fl_->markChanged();
  }

  // ---- the window's own controls ----
  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.is(Ev::OpenWindow)) {
      // The periods come before the first refresh, which uses them to filter invoice lines, and
      // the check comes last, when the totals are filled.
      fillPerioder();
      refreshWindow(false);
      w.select("THR_OPPDRAG_NR");
      check();
      return true;
    }
    if (ev.is(Ev::NewSelection, ids.sheet)) {
      // The refresh comes first, so that the check below works on current totals.
      refreshWindow(false);
      const std::string tab = w[ids.sheet].chosenTab();
      if (tab == "TAB_BUDSJETT") check();
      // The comma operator puts all three calls under the if. Entering the tab therefore starts
      // with a fresh period list and no period chosen.
      if (tab == "TAB_FAKTURERT") fillPerioder(), fl_->markChanged(), refreshWindow(false);
      return true;
    }
    if (ev.is(Ev::NewSelection, "LOC_PERIODE_VALG") || ev.accepted("LOC_PERIODE_VALG")) {
      choosePeriode();
      refreshWindow(true);
      return true;
    }
    if (ev.accepted("THR_OPPDRAG_NR")) {
      // While the window accepts all its fields in one go the project was not newly typed, so
      // nothing is read again.
      if (w.acceptingAll()) return true;
      if (!acceptProjectEntry()) return true;
      refreshAll();
      // Filling the list clears the chosen period, and so a second refresh follows.
      fillPerioder();
      refreshWindow(true);
      return true;
    }
    if (ev.accepted("LOOKUP_PROSJEKT")) {
      fw::PickProject();
      refreshAll();
      fillPerioder();
      refreshWindow(true);
      return true;
    }
    if (ev.accepted("FORRIGE") || ev.accepted("NESTE")) {
      step(ev.accepted("NESTE"));
      return true;
    }
    if (ev.accepted("AVSTEM_RESERVER")) {
      // The flag tells the procedure that a user started it, and it must be down again afterwards
      // so that other runs are not taken for manual ones.
      GLO_MANUELLAVSTEMMING = 1;
      fw::CallProcedure("ReconcileReserve");
      GLO_MANUELLAVSTEMMING = 0;
      refreshAll();
      return true;
    }
    if (ev.accepted("LAGRE_KOMMENTAR")) {
      saveKommentar();
      return true;
    }
    if (ev.accepted("KONTRAKT_BUTTON")) {
      if (!for_->empty()) transfer();
      return true;
    }
    if (ev.accepted("ENDRE_KONTRAKTEN") || ev.accepted("SLETT_KONTRAKTEN")) {
      if (kl_->empty()) return true;
      // The contract is read by its own key, since the joined record in the buffer may belong to
      // another row. If it is gone, the window is refreshed and no form opens.
      KON.OPPDRAG_NR = K_L.OPPDRAG_NR;
      KON.KONTRAKT_NR = K_L.KONTRAKT_NR.get();
      KON.get(KON.KONTR_KEY);
      if (!Found()) return refreshed();
      call("FormKontrakt", ev.accepted("ENDRE_KONTRAKTEN") ? fw::kChange : fw::kDelete);
      return true;
    }
    if (ev.accepted("ENDRE_FAKTURA") || ev.accepted("SLETT_FAKTURA")) {
      if (fl_->empty()) return true;
      // As for contracts: the invoice behind the highlighted line is read again, and the form
      // opens only if it is found.
      FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
      FAK.BILAG_NR = F_L.BILAG_NR.get();
      FAK.get(FAK.FAKT_KEY);
      if (!Found()) return refreshed();
      call("FormFaktura", ev.accepted("ENDRE_FAKTURA") ? fw::kChange : fw::kDelete);
      return true;
    }
    if (ev.accepted("NY_KONTRAKT")) {
      callNew("FormKontrakt", [] {
        KON.clear();
        KON.OPPDRAG_NR = BUD.OPPDRAG_NR;
      });
      return true;
    }
    if (ev.accepted("NY_FAKTURA")) {
      // With automatic new invoices the next one opens after each one saved.
      while (callNew("FormFaktura", [] {
        FAK.clear();
        FAK.OPPDRAG_NR = BUD.OPPDRAG_NR;
      }) == fw::kCompleted && GLO_AUTONYFAKTURA) {
      }
      return true;
    }
    if (ev.accepted("PRINT")) {
      print();
      return true;
    }
    if (ev.is(Ev::Drag, "LIST_FOR")) {
      drag(ev);
      return true;
    }
    if (ev.is(Ev::Drop, "LIST_FOR")) {
      drop(ev);
      return true;
    }
    return false;
  }

  bool refreshed() {
    refreshWindow(true);
    return true;
  }

  void call(const char* procedure, int request) {
    // The request goes in through Thr_Request and the answer comes back in Thr_Response, which
    // must be read before another procedure is called. The record to change or delete must already
    // be in its buffer.
    Thr_Request = request;
    fw::CallProcedure(procedure);
    if (Thr_Response == fw::kCompleted) lists().resetAll();
    refreshWindow(true);
  }

  // A new contract or invoice: the budget line is read back by its place
  // afterwards, whatever the form left in the buffer.
  template <class Prime>
  int callNew(const char* procedure, Prime prime) {
    // Taken before prime and the form run, since either may move the buffer away from this line.
    const st::Position pos = BUD.position();
    prime();
    Thr_Request = fw::kInsert;
    fw::CallProcedure(procedure);
    const int r = Thr_Response;
    // Position 0 means no budget line was read, so there is nothing to return to.
    if (pos != 0) BUD.reget(pos);
    if (r == fw::kCompleted) lists().resetAll();
    refreshWindow(true);
    return r;
  }

  void step(bool forward) {
    const bool blank = Thr_Oppdrag_Nr.clip().empty();
    PRO.clear();
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    PRO.setAt(PRO.PROSJEKT_KEY);
    // The first read gives the current project itself and the second its neighbour: among 100, 200
    // and 300, going forward from 200 reads 200, then 300. With no project chosen the first read
    // forward is already the one wanted.
    const int reads = forward && blank ? 1 : 2;
    for (int i = 0; i < reads; ++i) {
      forward ? PRO.next() : PRO.previous();
      if (!Found()) {
        refreshWindow(false);  // the project shown is read again
        return;
      }
    }
    Thr_Oppdrag_Nr = PRO.OPPDRAG_NR;
    // Done before the refresh, so that the invoice lines of the new project are not filtered by
    // the old one's period.
    fillPerioder();
    refreshAll();
    // The check can ask the user something, so stepping through projects on the other tabs leaves
    // it out.
    if (onBudsjettTab()) check();
  }

  void saveKommentar() {
    // The text as typed; the row read again for the button holds the
    // stored one.
    const std::string text = window()["BUD_KOMMENTAR"].value();
    if (list().empty()) return;
    // The save reads the line into the buffer; the window gets it back,
    // with the text as typed, before anything is said, and shows that text
    // until the next refresh reads the line again, stored or not.
    const fw::Image kept = fw::imageOf(BUD);
    bool saved;
    {
      SayLater later;
      saved = SaveBudsjettKommentar(BUD.OPPDRAG_NR.clip(), BUD.KONTO_NR.clip(), text);
      // The order matters: the image also brings back the comment as it was before the save, so
      // the typed text has to be put in after it.
      fw::restore(BUD, kept);
      BUD.KOMMENTAR = text;
      later.now();  // a failed save says why (the save's own message)
    }
    if (saved) ui::message("Kommentaren er lagret!");
    // Done after a failed save too, since the typed text now in the buffer is no longer what the
    // store holds.
    lists().resetAll();
    lists().force();
  }

  void print() {
    THR_OPPDRAG_NR2 = Thr_Oppdrag_Nr;
    // From and to are the same account, so the reports start out limited to the highlighted line.
    THR_FRAKONTO = BUD.KONTO_NR.clip();
    THR_TILKONTO = BUD.KONTO_NR.clip();
    THR_KONTR_P_NR = "";
    THR_KONTRAKT_NR.clear();
    THR_KODE_GRUPPETYPE.clear();
    const std::string tab = window()[ids.sheet].chosenTab();
    if (tab == "TAB_KOMMENTAR") return;
    // The open tab decides which group of reports is offered; the comment tab has already returned
    // above.
    GLO_RAPPKAT = tab == "TAB_BUDSJETT" ? "Budsjett" : tab == "TAB_FORVENTET" ? "Forventet"
                : tab == "TAB_KONTRAKTER" ? "Kontrakter" : "Fakturert";
    GLO_RAPPORTUTVALG = "Prosjekt";
    fw::CallProcedure("BrowseRapportKategori");
    refreshWindow(true);
  }

  // "kontrakt": the expected change in the buffer becomes a new contract line.
  void transfer() {
    // The request is cleared so that one left by an earlier call is not taken up. The contract
    // line form opens only if the transfer answers completed; otherwise the window is just
    // refreshed.
    Thr_Request = 0;
    fw::CallProcedure("TransferForventet");
    if (Thr_Response == fw::kCompleted) {
      Thr_Request = fw::kInsert;
      fw::CallProcedure("FormKontr_L");
      lists().resetAll();
      refreshWindow(true);
    }
    lists().watchAll();
    refreshWindow(true);
  }

  // An expected change dropped on a contract-line list: the receiver gets
  // its values; the expected amount is deleted only by the contract line
  // that is saved from it.
  void drag(const ui::Event& ev) {
    if (ev.dragId.empty()) {
      window().cancelDrag();
      return;
    }
    lists().watchAll();
    uint64_t ticket = 0;
    // The ticket and the drag text are made inside the callback, when the dragged row is in FOR.
    // The text goes both to the receiver and to the program-wide copy.
    for_->dragRow([&ticket] {
      ticket = tav::changes::NewTransferTicket();
      const ForventetDrag d = ForventetDragText(FOR);
      GLO_FORVENTETDRAG = d;
      return std::string(d.whole.raw());
    }, "ForListBudsjett", FOR.OPPDRAG_NR.clip());
    // Copied before the question, so the pending transfer holds the dragged row whatever happens
    // to the buffer while the user thinks.
    const ForventetRecord dragged = FOR;
    const int answer = ui::message("Ønskerdu å slette forventetbeløpet?", "Overfør forventet",
                                   ui::Icon::Exclamation, ui::Button::Yes + ui::Button::No, ui::Button::No);
    // Yes leaves the row and its ticket for the contract line saved later. No empties the slot, so
    // an earlier pending transfer cannot be carried out by mistake.
    if (answer == ui::Button::Yes)
      tav::changes::PendingTransfer = std::optional<tav::changes::PendingForventet>(tav::changes::PendingForventet{dragged, ticket});
    else
      tav::changes::PendingTransfer = std::optional<tav::changes::PendingForventet>();
    lists().force();
  }

  void drop(const ui::Event& ev) {
    if (ev.text.empty() || ev.dragId != "EndList") return;
    // A change order of another project is not this one's to take.
    const Str<20> from = GLO_DragOppdrag_Nr.get();
    // A drag that names no project is let through; one that does must match the project shown
    // here.
    if (!from.blank() && !SameKey(from.rawClip(), Thr_Oppdrag_Nr.rawClip())) {
      ui::message("Endringen hører til et annet prosjekt enn dette!", "Advarsel!", ui::Icon::Exclamation);
      return;
    }
    droppedEndring_ = std::atoi(ev.text.c_str());
    dropping_ = true;
    // The insert runs primeForventet, which fills the new record from droppedEndring_ while
    // dropping_ is set, so both are assigned first.
    for_->insertAction();
    // Needed when the insert was refused before primeForventet ran; otherwise the next ordinary
    // insert would be filled from this change order.
    dropping_ = false;
  }

  // Set once in the constructor from addList and used by the layout, refresh and event code from
  // then on.
  fw::BrowseList* for_ = nullptr;
  fw::BrowseList* kl_ = nullptr;
  fw::BrowseList* fl_ = nullptr;
  // The account the contract list was last filtered on; beforeReset compares it with the
  // highlighted line's.
  Str<8> klKonto_;
  bool dropping_ = false;
  int droppedEndring_ = 0;
  std::vector<Periode> perioder_;

  Str<40> LOC_STED, LOC_SAK;
  Str<50> LOC_STAT_MENGDE;
  Str<21> LOC_PERIODISERT;
  Str<12> LOC_PERIODE_VALG;
  // Empty year and period 0 together mean no period filter, see periodChosen.
  std::string LOC_PERIODE_AAR;
  int LOC_PERIODE = 0;
  // Sums of whole-number amounts, in 64 bits: never wrapped for the screen.
  long long LOC_TOT_BUDSJETT_1 = 0, LOC_TOT_BUSJETT_2 = 0;
  double LOC_BUD_TOT_KONTRAKT = 0, LOC_BUD_TOT_FORVENTET = 0, LOC_TOT_DISPONERT = 0, LOC_TOTAVVIK = 0,
         LOC_TOTBUDFAKTURERT = 0, LOC_TOT_FORVENTET = 0, LOC_TOT_KONTRAKT = 0, LOC_TOT_FAKTURERT = 0,
         LOC_FAK_FAKTURERT = 0;
};

}  // namespace

// The window object lives for the length of this call, so the callbacks that captured it must not
// be used after run returns.
void BrowseBudsjett() {
  BudsjettTabell w;
  w.run();
}

}  // namespace tav::budget
