/*
 * Edits one budget line of a project: account, amounts, VAT, period rows and the invoices behind a
 * period. The form works directly on the global buffers BUD, PRO, B_P, F_L and FAK, so each nested
 * window, list walk or save that reuses one of them must restore or reread it afterwards. The
 * constructor wires the two lists, build draws the window and sets its state by project, opened
 * guards a delete and fills the drop lists, handle reacts to accepted controls, and refresh
 * rederives what is shown. The period rows are saved one by one through their own entry, apart
 * from the line, and their totals reach the line only through buttons.
 */
#include <cmath>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/keep_line.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/long_range.h"
#include "dictionary/warnings.h"
#include "framework/browse_list.h"
#include "framework/calendar_button.h"
#include "framework/edit_in_place.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"

namespace tav::budget {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

// Its presence in melding_ also serves as a flag: refresh keeps the expected-amount controls
// locked while that text is not blank.
constexpr const char* kForventetMelding = "Obs! Forventede endringer er spesifisert i Tabell forventet!";

// The controls an expected amount kept by the expected changes leaves alone;
// the refresh touches all but the switch.
const std::vector<const char*> kForventetControls = {
    "KALKULER_FORVENTET", "KALKULER_DISPONERT", "GODKJENT_LIK_FAKTURERT", "DISPONERT_LIK_FAKTURERT",
    "BUD_FORVENTET",      "LOC_DISPONERT"};

using fw::ReadOk;

// Reads the line's project into the thread's buffer, cleared when missing.
void ReadProsjekt() {
  // PRO is shared by lists, pickers and saves, so callers read it again before deciding on its
  // switches. The clear after a failed read keeps another project's switches from steering this
  // line.
  PRO.OPPDRAG_NR = BUD.OPPDRAG_NR;
  PRO.get(PRO.PROSJEKT_KEY);
  if (!ReadOk()) PRO.clear();
}

// The period list's pictures: its cells show them and its editors read them.
constexpr const char* kAar = "@s4";
constexpr const char* kPeriode = "@n2B";
constexpr const char* kBelop = "@N-15.B";
constexpr const char* kFakturert = "@N-18`2";

// The period rows edited in place, each saved through the period entry.
class PeriodeRader final : public fw::EditInPlaceManager {
 public:
  // The numbers are list columns and must follow the column order given to makeList. The sixth
  // column, the invoiced amount, has no pair and so cannot be typed in.
  void Init(ui::Window& w, fw::PageList& list, const Settings& s) override {
    EditInPlaceManager::Init(w, list, s);
    AddPair(fw::fieldOf(B_P, B_P.AAR), 1);
    AddPair(fw::fieldOf(B_P, B_P.PERIODE), 2);
    AddPair(fw::fieldOf(B_P, B_P.BUDSJETT_1), 3);
    AddPair(fw::fieldOf(B_P, B_P.BUDSJETT_2), 4);
    AddPair(fw::fieldOf(B_P, B_P.PAALOPT), 5);
  }
  void FillRow() override { showCurrentRow(B_P); }
  // A new row belongs to the line on the form, so its key parts come from BUD. The copy is taken
  // after they are set, so it is the primed row and not the previous one.
  int PrimeInsert() override {
    B_P.OPPDRAG_NR = BUD.OPPDRAG_NR;
    B_P.KONTO_NR = BUD.KONTO_NR;
    copy_ = B_P;
    return 0;
  }
  // This copy is the "before" row: ChangeRecord compares with it and save passes it on as the old
  // row. It has to be taken before the edits reach B_P.
  void BeforeSave() override { copy_ = B_P; }
  int InsertRecord() override { return save(fw::kInsert); }
  int ChangeRecord() override {
    // An untouched row is not written: the bytes of the buffer are compared with those of the
    // copy, and equal ones end here without a save.
    if (fw::imageOf(B_P) == image(copy_)) return 3;
    return save(fw::kChange);
  }
  int DeleteRecord(bool) override { return save(fw::kDelete); }

 private:
  // Gives the record as raw bytes in the same type as imageOf, so that the two can be compared
  // directly. This needs the record to stay plain memory with no pointers in it.
  static fw::Image image(const Budsjett_PerioderRecord& r) {
    const auto* p = reinterpret_cast<const char*>(&r);
    return fw::Image(p, p + sizeof r);
  }
  // Runs one insert, change or delete inside KeepingLine, because the period entry reads the
  // stored line into BUD and would otherwise wipe what the user has typed. The outcomes are tested
  // in order: completed, row gone, row reread, and then everything else as a plain refusal.
  int save(int request) {
    const SaveResult r = KeepingLine([&] { return SaveBudsjett_Perioder(request, copy_); });
    if (r.response == fw::kCompleted) return 0;
    if (r.gone) return kGone;
    if (r.reread) {
      // B_P now holds the stored row, so the copy must be renewed too. With the old copy the next
      // try would again be compared with values that are no longer stored.
      copy_ = B_P;
      return kReread;
    }
    return 3;
  }
  Budsjett_PerioderRecord copy_{};
};

// The update form for BUD. Its list callbacks capture this and the lists by reference, so the
// object must stay in place for as long as the window runs. Once readOnly_ is set, the period
// updates, the popup and the enabling in refresh all hold back.
class BudsjettForm final : public fw::UpdateForm {
 public:
  BudsjettForm() : UpdateForm("Budsjett", BUD) {
    actionInStatus = true;
    files = {File_Budsjett, File_Budsjett_Perioder, File_Fakt_L,   File_Faktura, File_Konto_Pl,
             File_Konto_gruppe, File_Kontr_L,       File_Kontr_P,  File_Kostrakonto, File_MVA_sats,
             File_MVAkode,  File_Oppdrag,          File_Prosjekt, File_Forventet};
    checkAccess = true;
    right = "";
    closing = Closing::Ask33;
    duplicateKeyText = "Nøkkel på NS3453-konto";
    deleteText = "Tast OK for å slette!";
    saveThrough(SaveBudsjett);
    fw::BrowseList& p = addList(B_P, "PERIODELISTE");
    // The names are the list and its insert, change and remove buttons, and must match the
    // controls made in build. enableByProject empties the last three for a line that is only
    // looked at.
    p.ids = {"PERIODELISTE", "PER_NY", "PER_ENDRE", "PER_SLETT"};
    periodSettings_.navigation = &Thr_VCRRequest;
    // A new row passed over with the arrows would store the row above's
    // amounts a second time.
    periodSettings_.arrowsSaveUntouched = false;
    p.update = [this, &p](int request) {
      // An automatic VAT line's rows are looked at only, keys included.
      if (readOnly_) return fw::kCancelled;
      return fw::RunEditInPlace(rader_, window(), p, periodSettings_, request, [&p] {
        B_P.clear();
        p.putRange();
      });
    };
    // A saved row can change the totals and the selected period, so the whole form is refreshed,
    // which also lets the invoice list follow. A cancelled edit changes nothing and is skipped.
    p.updated = [this](int, int response) {
      if (response == fw::kCompleted) refreshForm();
    };
    // The list is held to the line's project and account, taken from BUD each time the callback
    // runs.
    p.addOrder({&B_P.BUDSJETT_PERIODER_KEY1, 2, [] {
                  B_P.OPPDRAG_NR = BUD.OPPDRAG_NR;
                  B_P.KONTO_NR = BUD.KONTO_NR;
                }});
    p.formatRow = [] {
      // The invoiced amount is cut to whole kroner before it is compared with the whole-number
      // columns. With 1200.75 invoiced and 1200 accrued, neither counts as above the other;
      // without the cut, the decimals alone would colour the row.
      const double f = std::trunc(B_P.FAKTURERT.get());
      // Red wins over yellow. With 1200 invoiced and 1000 approved, an accrued 1300 is red because
      // it passes the invoiced amount, while 1100 is yellow because it passes only the approved
      // one.
      ui::Cell paalopt{formatPicture(kBelop, B_P.PAALOPT.get())};
      if (B_P.PAALOPT.get() > f) paalopt.bg = ui::bgr(0x0000FF);
      else if (B_P.PAALOPT.get() > B_P.BUDSJETT_2.get()) paalopt.bg = ui::bgr(0x00FFFF);
      ui::Cell fakturert{formatPicture(kFakturert, B_P.FAKTURERT.get())};
      // The invoiced cell is judged the other way round: red above the approved budget, else
      // yellow above the accrued amount. With 1200 invoiced, 1000 approved gives red; 1500
      // approved and 1100 accrued gives yellow.
      if (f > B_P.BUDSJETT_2.get()) fakturert.bg = ui::bgr(0x0000FF);
      else if (f > B_P.PAALOPT.get()) fakturert.bg = ui::bgr(0x00FFFF);
      return ui::Row{ui::Cell{B_P.AAR.clip()}, ui::Cell{formatPicture(kPeriode, B_P.PERIODE.get())},
                     ui::Cell{formatPicture(kBelop, B_P.BUDSJETT_1.get())},
                     ui::Cell{formatPicture(kBelop, B_P.BUDSJETT_2.get())}, paalopt, fakturert};
    };
    p.afterReset = [this, &p] {
      // The totals are built anew from the rows on each reset, so they must start from zero. The
      // walk moves B_P through the rows, and afterwards the buffer need not hold the selected one.
      sum_ = {};
      p.walk([this] {
        ++sum_.rows;
        sum_.b1 += B_P.BUDSJETT_1.get();
        sum_.b2 += B_P.BUDSJETT_2.get();
        sum_.paalopt += B_P.PAALOPT.get();
        sum_.fakturert += B_P.FAKTURERT.get();
      });
      showSums();
      // A read-only line skips this, or a list with rows would open the buttons that disableAll
      // has closed.
      if (!readOnly_)
        for (const char* id : {"SETT_GODKJ", "SETT_PAALOPT", "PAALOPT_ALLE"}) window()[id].disable(sum_.rows == 0);
    };
    // The popup presses the list's buttons of the same names.
    p.popupMenu = [this, &p] {
      // Change, delete and the three transfer items need a row, while a new row needs only an
      // editable line. An item that is off gets a leading ~.
      const bool rows = !p.empty() && !readOnly_;
      auto item = [](bool on, const char* text) { return std::string(on ? "" : "~") + text; };
      return item(!readOnly_, "&Ny") + "|" + item(rows, "&Endre") + "|" + item(rows, "&Slett") + "|-|" +
             item(rows, "Sett Godkj.budsjett  lik Fakturert") + "|" + item(rows, "Sett Påløpt lik Fakturert") + "|" +
             item(rows, "Sett Påløpt lik fakturert for alle perioder");
    };
    p.popupChoice = [this, &p](int item) {
      if (readOnly_) return;
      if (item <= 3) {
        p.standardChoice(item);
        return;
      }
      // The order must follow items 4 to 6 of the menu text, where the separator takes no number:
      // choice 5 gives index 1, SETT_PAALOPT. The event is posted as if the button were pressed,
      // so handle holds the only copy of the work.
      static const char* const kSett[] = {"SETT_GODKJ", "SETT_PAALOPT", "PAALOPT_ALLE"};
      if (item <= 6 && !p.empty()) window().post(ui::Ev::Accepted, kSett[item - 4]);
    };
    periods_ = &p;

    // The invoice lines behind the selected period row's invoiced amount.
    fw::BrowseList& f = addList(F_L, "FAKTURERT_LISTE");
    f.ids = {"FAKTURERT_LISTE", "FAK_NY", "FAK_ENDRE", "FAK_SLETT"};
    f.addOrder({&F_L.FAKT_L_KEY_2, 2, {}, false, true});
    // The range comes from the selected period row, not from BUD. Year and period are not part of
    // it and are tested by the keep filter below.
    f.follows(p, [] {
      F_L.OPPDRAG_NR = B_P.OPPDRAG_NR;
      F_L.KONTO_NR = B_P.KONTO_NR;
    });
    // The joins depend on their order: the invoice is found from the line's project and voucher
    // number, and the contract party is then found from the invoice just read.
    f.join(FAK, FAK.FAKT_KEY, [] {
      FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
      FAK.BILAG_NR = F_L.BILAG_NR.get();
    });
    f.join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
      K_P.KONTR_P_NR = FAK.KONTR_P_NR;
    });
    // Year and period are held on the invoice and not on the invoice line, so the filter can only
    // judge a line once FAK has been joined to it.
    f.keep = [this] { return FAK.AAR.clip() == periodeAar_ && FAK.PERIODE.get() == periode_; };
    // These tab names must match those made in build.
    f.onTab("SHEET", "PERIODER");
    f.onTab("PERIODE_SHEET", "PER_FAKTURERT");
    f.formatRow = [] {
      ui::Cell endring{formatPicture("@n_4B", F_L.ENDRING_NR.get())};
      endring.fg = ui::bgr(0x0000FF);
      return ui::Row{ui::Cell{formatPicture("@n4", FAK.BILAG_NR.get())}, endring, ui::Cell{FAK.FAKT_NR.clip()},
                     ui::Cell{formatPicture("@d05.B", FAK.FAKT_DATO.get())}, ui::Cell{K_P.KONTR_PART.clip()},
                     ui::Cell{FAK.TEKST.clip()}, ui::Cell{formatPicture("@N-15`2B", F_L.BELOP.get())}};
    };
    f.update = [this](int request) { return invoiceForm(request); };
    f.popupMenu = [] { return std::string(); };
    f.popupChoice = [](int) {};
    // The sum covers the lines that the list keeps for the selected period, and stays 0 for a
    // project without a periodised budget.
    f.afterReset = [this, &f] {
      double sum = 0;
      if (PRO.PERIODISERT_BUDSJETT) f.walk([&sum] { sum += F_L.BELOP.get(); });
      window()["SUM_F_L_BELOP"].value(formatPicture("@N-15`2B", sum));
    };
    invoices_ = &f;
    // The window is drawn before a delete's guard speaks and before the
    // first refresh: what it shows then is the line's own.
    periodeAar_ = "";
    melding_ = "";
    disponert_ = std::trunc(BUD.KONTRAKT.get() + BUD.FORVENTET.get());
  }

 private:
  std::string accessProject() override { return BUD.OPPDRAG_NR.clip(); }

  // Starting values for a new line. They are not final: enableByProject and opened may change the
  // VAT switches according to the project. BUD must already hold the project number, since the
  // project is read from it here.
  bool prime() override {
    BUD.AVG_MVA_INN = 1;
    BUD.AVG_MVA_UT = 0;
    BUD.AVG_INV = 0;
    BUD.FORV_ENDR = 1;
    ReadProsjekt();
    BUD.KONTONUMMER_KOSTRA = PRO.KONTONUMMER_KOSTRA;
    return true;
  }

  void build(ui::Window& w) override {
    // The project has to be in PRO before the controls are made, as enableByProject chooses their
    // state from it at the end.
    ReadProsjekt();
    const bool insert = request() == fw::kInsert;
    w.caption(insert ? "Budsjett  (New)"
                     : "Budsjett  (" + ("Oppdr: " + BUD.OPPDRAG_NR.clip() + " Kto: " + BUD.KONTO_NR.clip()) + ")");
    w.help("Skjema Budsjett").icon("Tavrik.ico");
    auto& head = w.row("HEAD_ROW");
    head.prompt("BUD_OPPDRAG_NR_PROMPT", "Oppdrag nr.:");
    head.string("BUD_OPPDRAG_NR", ui::bind(BUD.OPPDRAG_NR));
    head.string("OPP_STED", ui::bind(OPP.STED));
    head.string("OPP_SAK", ui::bind(OPP.SAK));
    auto& sheet = w.sheet("SHEET");
    auto& gen = sheet.tab("GENERELT", "&Generelt");
    auto& konto = gen.row("KONTO_ROW");
    field(konto, "BUD_KONTO_NR", "Konto nr:", BUD.KONTO_NR, "@s8").tip("Bygningsdelsnr.");
    konto.button("KONTO_BUTTON", "...");
    field(konto, "BUD_KONTO_TEKST", BUD.KONTO_TEKST, "@s30");
    auto& gruppe = gen.row("GRUPPE_ROW");
    gruppe.prompt("BUD_KTO_GRUPPE_PROMPT", "Konto gruppe:");
    gruppe.dropList("BUD_KTO_GRUPPE", ui::bind(BUD.KTO_GRUPPE));
    // Drop lists are made directly on the row and not through field or checkField, so each one
    // needs its own track call to tie it to its field in BUD.
    track("BUD_KTO_GRUPPE", fw::fieldOf(BUD, BUD.KTO_GRUPPE));
    gruppe.string("K_G_KTO_GRUPPE_TEKST", ui::bind(K_G.KTO_GRUPPE_TEKST));
    auto& kostra = gen.group("KOSTRA_GROUP", "");
    field(kostra, "BUD_ANSVAR", "Ansvar:", BUD.ANSVAR, "@s10");
    field(kostra, "BUD_TJENESTE", "Tjeneste:", BUD.TJENESTE, "@s10");
    field(kostra, "BUD_ART", "Art:", BUD.ART, "@s10");
    field(kostra, "BUD_FRI", "Fri:", BUD.FRI, "@s10");
    kostra.button("KOSTRA_BUTTON", "Tabell Kontoplan Kostra");
    auto& mva = gen.row("MVAKODE_ROW");
    mva.prompt("BUD_MVAKODE_PROMPT", "MVA kode:");
    mva.dropList("BUD_MVAKODE", ui::bind(BUD.MVAKODE));
    track("BUD_MVAKODE", fw::fieldOf(BUD, BUD.MVAKODE));
    mva.string("MVA_BESKRIVELSE", ui::bind(MVA.BESKRIVELSE));

    auto& b1 = gen.row("BUDSJETT_1_ROW");
    field(b1, "BUD_BUDSJETT_1", "1. Opprinnelig budsjett:", BUD.BUDSJETT_1, "@n-14.");
    b1.button("SUMMER_1", "Summer perioder");
    b1.button("GODKJENT_LIK_OPPRINNELIG", "Sett godkjent budsjett lik opprinnelig budsjett");
    field(b1, "BUD_GODKJ_DATO", "Dato:", BUD.GODKJ_DATO, "@d05.B");
    dato1_.build(b1);
    b1.button("PROSJEKTDATO_1", "").icon("Mark.ico")
        .tip("Sett dato for opprinnelig budsjett for prosjektet\nlik denne dato");
    b1.string("PRO_DATO_OPPRINNELIG_BUDSJETT", ui::bind(PRO.DATO_OPPRINNELIG_BUDSJETT), "@d05.B");
    auto& b2 = gen.row("BUDSJETT_2_ROW");
    field(b2, "BUD_BUDSJETT_2", "2. Godkjent budsjett:", BUD.BUDSJETT_2, "@n-14.");
    b2.button("SUMMER_2", "Summer perioder");
    field(b2, "BUD_GODKJ_DATO_2", "Dato:", BUD.GODKJ_DATO_2, "@d05.B");
    dato2_.build(b2);
    b2.button("PROSJEKTDATO_2", "").icon("Mark.ico")
        .tip("Sett dato for godkjent budsjett for prosjektet\nlik denne dato");
    b2.string("PRO_DATO_GODKJENT_BUDSJETT", ui::bind(PRO.DATO_GODKJENT_BUDSJETT), "@d05.B");
    auto& b3 = gen.row("KONTRAKT_ROW");
    b3.prompt("BUD_KONTRAKT_PROMPT", "3. Kontrakt:");
    b3.string("BUD_KONTRAKT", ui::bind(BUD.KONTRAKT), "@n-14`2");
    b3.button("KALKULER_FORVENTET", "Kalkuler forventet")
        .tip("Kalkuler forventet med basis i budsjett, kontrakt og fakturert.\n(om 6<3,  4=2-3) (om 6>3, 4=6-3)");
    auto& b4 = gen.row("FORVENTET_ROW");
    field(b4, "BUD_FORVENTET", "4. Forventet:", BUD.FORVENTET, "@n-14.");
    checkField(b4, "BUD_FORV_ENDR", "Forventet endres fra kontrakt/fakt", BUD.FORV_ENDR);
    auto& b5 = gen.row("DISPONERT_ROW");
    b5.prompt("LOC_DISPONERT_PROMPT", "5. Disponert (3+4):");
    // Bound to a member and not to a field of BUD. What is typed here reaches the line only
    // through KALKULER_DISPONERT, which turns it into an expected amount.
    b5.entry("LOC_DISPONERT", ui::bind(disponert_), "@n-14.");
    b5.button("KALKULER_DISPONERT", "Kalkuler forventet med utgangspunkt i disponert");
    auto& b6 = gen.row("FAKTURERT_ROW");
    b6.prompt("BUD_FAKTURERT_PROMPT", "6. Fakturert:");
    b6.string("BUD_FAKTURERT", ui::bind(BUD.FAKTURERT), "@n-14`2");
    b6.button("GODKJENT_LIK_FAKTURERT", "Sett godkjent budsjett lik fakturert");
    b6.button("DISPONERT_LIK_FAKTURERT", "Sett disponert lik fakturert");
    gen.string("LOC_FORVENTETMELDING", ui::bind(melding_));
    auto& vat = gen.row("MVA_ROW");
    checkField(vat, "BUD_AVG_MVA_INN", "Skal det regnes inng. MVA-avgift", BUD.AVG_MVA_INN);
    checkField(vat, "BUD_AVG_MVA_UT", "Skal det regnes utg. MVA-avg.", BUD.AVG_MVA_UT);
    vat.prompt("BUD_AVG_MVA_SATS_PROMPT", "Sats MVA");
    vat.dropList("BUD_AVG_MVA_SATS", ui::bind(BUD.AVG_MVA_SATS));
    track("BUD_AVG_MVA_SATS", fw::fieldOf(BUD, BUD.AVG_MVA_SATS));
    vat.string("MVS_BESKRIVELSE", ui::bind(MVS.BESKRIVELSE));
    field(vat, "BUD_ANDEL_MVA_UT", "Andel MVA Ut:", BUD.ANDEL_MVA_UT, "@n-7.2");
    auto& reg = gen.row("REG_ROW");
    reg.string("BUD_REG_DATO", ui::bind(BUD.REG_DATO), "@d05.B");
    reg.string("BUD_REG_IDENT", ui::bind(BUD.REG_IDENT));
    auto& per = sheet.tab("PERIODER", "&Perioder");
    auto& ph = per.row("PERIODE_HEAD");
    ph.prompt("PER_KONTO_PROMPT", "Konto:");
    ph.string("PER_KONTO_NR", ui::bind(BUD.KONTO_NR));
    ph.string("PER_KONTO_TEKST", ui::bind(BUD.KONTO_TEKST));
    // The line's amounts beside its periods, shown only.
    auto& amounts = per.row("PERIODE_BELOP");
    amounts.prompt("LINE_BUDSJETT_1_PROMPT", "Oppr. budsjett");
    amounts.string("LINE_BUDSJETT_1", ui::bind(BUD.BUDSJETT_1), "@n-14.");
    amounts.prompt("LINE_BUDSJETT_2_PROMPT", "Godkj. budsjett");
    amounts.string("LINE_BUDSJETT_2", ui::bind(BUD.BUDSJETT_2), "@n-14.");
    amounts.prompt("LINE_DISPONERT_PROMPT", "Disponert");
    amounts.string("LINE_DISPONERT", ui::bind(disponert_), "@n-14.");
    amounts.prompt("LINE_FAKTURERT_PROMPT", "Fakturert");
    amounts.string("LINE_FAKTURERT", ui::bind(BUD.FAKTURERT), "@n-14`2");
    checkField(per, "BUD_AUTO_PAALOPT", "Oppdater påløpt fra faktura", BUD.AUTO_PAALOPT)
        .tip("Skal påløpt i periodisert oppdateres automatisk");
    auto& inner = per.sheet("PERIODE_SHEET");
    auto& perList = inner.tab("PER_PERIODER", "Perioder");
    // The invoice tab is filled from the list made in the constructor, whose onTab names refer to
    // this tab and the outer one.
    buildInvoices(inner.tab("PER_FAKTURERT", "Fakturert i perioden"));
    // The column order is shared by three places: these formats, the cells of formatRow and the
    // column numbers in PeriodeRader::Init. Moving a column means changing all three.
    periods_->makeList(perList, ui::ListFormat()
                                .add({"År", 6, ui::Align::Left, kAar})
                                .add({"Periode", 8, ui::Align::Left, kPeriode})
                                .add({"Oppr. budsjett", 15, ui::Align::Left, kBelop})
                                .add({"Godkj. budsjett", 15, ui::Align::Left, kBelop})
                                .add({"Påløpt", 15, ui::Align::Left, kBelop})
                                .add({"Fakturert", 18, ui::Align::Left, kFakturert}));
    auto& pb = perList.row("PERIODE_BUTTONS");
    pb.button("PER_NY", "&Ny");
    pb.button("PER_ENDRE", "&Endre");
    pb.button("PER_SLETT", "&Slett");
    auto& sums = perList.row("PERIODE_SUM");
    sums.prompt("SUM_PROMPT", "Sum:");
    // Made empty and filled by showSums, which finds them by these ids.
    for (const char* id : {"SUM_BUDSJETT_1", "SUM_BUDSJETT_2", "SUM_PAALOPT", "SUM_FAKTURERT"}) sums.string(id, "");
    perList.button("OPPRETT_PERIODER", "Opprett perioder")
        .tip("Oppretter perioder i forhold til perioder per år og prosjektets varighet");
    perList.button("SETT_GODKJ", "Sett Godkj.budsjett  lik Fakturert");
    perList.button("SETT_PAALOPT", "Sett Påløpt lik Fakturert");
    perList.button("PAALOPT_ALLE", "Sett Påløpt lik fakturert for alle perioder");
    auto& kom = sheet.tab("KOMMENTAR", "&Kommentar");
    kom.memo("BUD_KOMMENTAR", ui::bind(BUD.KOMMENTAR), 10);
    actionMessage(w.root());
    auto& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HJELP", "Hjelp");
    // Must come last, since it looks up by id controls that the lines above create.
    enableByProject(w);
  }

  // Opening steps that depend on the stored state: the expected-changes note
  // (from the account the line had when it opened) and the project's kind.
  void enableByProject(ui::Window& w) {
    // Positions on the project and account and reads the next row. When the account has no
    // expected changes, that row may belong to another account or project, so both parts are
    // compared before the note is shown.
    FOR.clear();
    FOR.OPPDRAG_NR = Thr_Oppdrag_Nr;
    FOR.KONTO_NR = BUD.KONTO_NR;
    FOR.setAt(FOR.FORVENTET_KEY2);
    FOR.next();
    const bool note = ReadOk() && SameKey(FOR.OPPDRAG_NR.rawClip(), Thr_Oppdrag_Nr.rawClip()) &&
                      SameKey(FOR.KONTO_NR, BUD.KONTO_NR);
    melding_ = note ? kForventetMelding : "";
    // The false case matters as well: the controls are opened here, and refresh may then lock them
    // again for a line whose expected amount is automatic.
    for (const char* id : kForventetControls) w[id].disable(note);
    w["BUD_FORV_ENDR"].disable(note);

    const bool kostra = PRO.KOSTRA != 0;
    // The VAT switches are cleared in the line itself and not merely locked, so a line of such a
    // project is saved without them.
    if (kostra) BUD.AVG_MVA_INN = 0, BUD.AVG_MVA_UT = 0, BUD.AVG_INV = 0;
    w["KOSTRA_GROUP"].disable(!kostra);
    const bool periodisert = PRO.PERIODISERT_BUDSJETT != 0;
    w["PERIODER"].hide(!periodisert);
    w["SUMMER_1"].hide(!periodisert);
    w["SUMMER_2"].hide(!periodisert);
    // Without the period sums the button takes the first one's place.
    if (!periodisert) w["GODKJENT_LIK_OPPRINNELIG"].at(180, 0, 0, 0);
    const bool autoMva = PRO.AUTO_AVG_BUDSJ != 0;
    // An account that the project uses for automatic VAT is only looked at. A blank account, as on
    // a new line, is never tested and stays editable.
    if (autoMva && !BUD.KONTO_NR.blank() && IsMvaKonto(PRO, BUD.KONTO_NR)) {
      readOnly_ = true;
      // The period list's buttons stay disabled whatever rows it gets.
      periods_->ids.insert.clear();
      periods_->ids.change.clear();
      periods_->ids.remove.clear();
      BUD.AVG_MVA_INN = 0, BUD.AVG_MVA_UT = 0, BUD.AVG_INV = 0, BUD.FORV_ENDR = 0;
      // Everything is closed first and Cancel opened afterwards, so that there is still a way out.
      // The return below keeps the later steps from enabling or disabling single controls again.
      disableAll(w.root());
      w[cancelId].enable();
      // Looked at only: what the form cleared itself is no change to ask about.
      takeSavedCopy();
      return;
    }
    if (autoMva) {
      // A switch can be on only when the project has an account for that direction. The rate is
      // judged after both have been cleared: with no incoming account and the outgoing switch off,
      // neither is left, so the rate becomes 0 and is locked.
      if (PRO.KTO_MVA_INN.blank()) BUD.AVG_MVA_INN = 0;
      if (PRO.KTO_MVA_UT.blank()) BUD.AVG_MVA_UT = 0;
      w["BUD_AVG_MVA_INN"].disable(PRO.KTO_MVA_INN.blank());
      w["BUD_AVG_MVA_UT"].disable(PRO.KTO_MVA_UT.blank());
      const bool any = BUD.AVG_MVA_INN != 0 || BUD.AVG_MVA_UT != 0;
      if (!any) BUD.AVG_MVA_SATS = 0;
      w["BUD_AVG_MVA_SATS"].disable(!any);
    } else {
      // Without automatic VAT in the project the line carries no VAT settings, so the values are
      // cleared along with the locking.
      BUD.AVG_MVA_INN = 0, BUD.AVG_MVA_UT = 0, BUD.AVG_INV = 0, BUD.AVG_MVA_SATS = 0;
      for (const char* id : {"BUD_AVG_MVA_INN", "BUD_AVG_MVA_UT", "BUD_AVG_MVA_SATS"}) w[id].disable();
    }
    if (kostra && !autoMva)
      for (const char* id : {"BUD_AVG_MVA_INN", "BUD_AVG_MVA_UT", "BUD_AVG_MVA_SATS"}) w[id].disable();
  }

  // Every field and button but the tabs and Cancel.
  void disableAll(ui::Control&) {
    // The ids are listed by hand. A field or button added to build must be added here as well, or
    // it stays open on a line that should only be looked at.
    for (const char* id :
         {"BUD_KONTO_NR", "KONTO_BUTTON", "BUD_KONTO_TEKST", "BUD_KTO_GRUPPE", "KOSTRA_GROUP", "BUD_MVAKODE",
          "BUD_BUDSJETT_1", "SUMMER_1", "GODKJENT_LIK_OPPRINNELIG", "BUD_GODKJ_DATO", "CALENDAR_1",
          "PROSJEKTDATO_1", "BUD_BUDSJETT_2", "SUMMER_2", "BUD_GODKJ_DATO_2", "CALENDAR_2", "PROSJEKTDATO_2",
          "KALKULER_FORVENTET", "BUD_FORVENTET", "BUD_FORV_ENDR", "LOC_DISPONERT", "KALKULER_DISPONERT",
          "GODKJENT_LIK_FAKTURERT", "DISPONERT_LIK_FAKTURERT", "BUD_AVG_MVA_INN", "BUD_AVG_MVA_UT",
          "BUD_AVG_MVA_SATS", "BUD_ANDEL_MVA_UT", "BUD_KOMMENTAR", "BUD_AUTO_PAALOPT", "PER_NY", "PER_ENDRE", "PER_SLETT", "OPPRETT_PERIODER", "SETT_GODKJ", "SETT_PAALOPT", "PAALOPT_ALLE", "OK", "HJELP"})
      window()[id].disable();
  }

  void opened() override {
    if (request() == fw::kDelete) {
      // Contract lines are tested first, so their message is the one shown when both kinds exist.
      // The checks also give false when a file is refused for a lock, but they note the failure,
      // and the save then fails with it.
      const char* what = nullptr;
      if (ExistsKontr_L(BUD.KONTO_NR.clip(), BUD.OPPDRAG_NR.clip()))
        what = "Det er registrert kontraktsposter til denne budsjettposten. |Disse må slettes før budsjettposten kan slettes!";
      else if (ExistsForventet(BUD.KONTO_NR.clip(), BUD.OPPDRAG_NR.clip()))
        what = "Det er registrert forventetposter til denne budsjettposten. |Disse må slettes før budsjettposten kan slettes!";
      if (what) {
        ui::message(what, "Advarsel!", ui::Icon::Information);
        // The answer is set before the window closes, so the delete ends as cancelled. The return
        // leaves the drop lists unread.
        answer = fw::kCancelled;
        window().close();
        return;
      }
    }
    if (!fillDropLists()) return;
    if (request() == fw::kInsert) {
      if (!PRO.KTO_MVA_INN.blank()) BUD.AVG_MVA_INN = 1;
      if (!PRO.KTO_MVA_UT.blank()) BUD.AVG_MVA_UT = 1, BUD.ANDEL_MVA_UT = PRO.ANDEL_MVA_UT.get();
      if (BUD.AVG_MVA_INN != 0 || BUD.AVG_MVA_UT != 0) BUD.AVG_MVA_SATS = PRO.SATS_MVA.get();
    }
  }

  // Every code of a small register into its drop list; false when it could
  // not be read (the window closes).
  template <class Show>
  bool fill(st::File& f, const st::Key& key, const char* label, const std::string& id, Show show) {
    std::vector<std::string> texts, values;
    f.clear();
    f.set(key);
    // Texts and values grow together, so the same index means the same code in both. The loop ends
    // on the first read that is not good, whether at the end of the register or at an error.
    for (f.next(); ReadOk(); f.next()) {
      auto [text, value] = show();
      texts.push_back(text);
      values.push_back(value);
    }
    // Running out of records is the normal end. Other errors would leave a half-filled list that
    // looks complete, so the user is told and the form closes as cancelled.
    if (st::errorCode() != st::NoRecErr && st::errorCode() != st::NoError) {
      ShowWarningText(35, label);
      answer = fw::kCancelled;
      window().close();
      return false;
    }
    window()[id].choices(texts, values);
    return true;
  }
  bool fillDropLists() {
    // The registers are read one after another, and the first that fails stops the rest, since the
    // window is already closing by then.
    if (!fill(MVA, MVA.MVAKODE_KEY, "MVAkode", "BUD_MVAKODE", [&] {
          return std::pair{MVA.MVAKODE.clip() + "  " + MVA.BESKRIVELSE.clip(), MVA.MVAKODE.clip()};
        }))
      return false;
    if (!fill(K_G, K_G.KKTO_GRUPPE_KEY, "Konto_gruppe", "BUD_KTO_GRUPPE", [&] {
          return std::pair{K_G.KTO_GRUPPE.clip() + "  " + K_G.KTO_GRUPPE_TEKST.clip(), K_G.KTO_GRUPPE.clip()};
        }))
      return false;
    return fill(MVS, MVS.MVA_SATS_KEY, "MVA_sats", "BUD_AVG_MVA_SATS", [&] {
      const std::string v = formatPicture("@n-7.2", MVS.SATS.get());
      return std::pair{v + "  " + MVS.BESKRIVELSE.clip(), v};
    });
  }

  void buildInvoices(ui::Control& t) {
    auto& head = t.row("FAK_PERIODE_ROW");
    head.prompt("FAK_PERIODE_PROMPT", "Periode:");
    head.string("FAK_PERIODE_AAR", ui::bind(periodeAar_));
    // Bound through a getter with an empty setter, so the period number can be shown but not
    // written back.
    head.string("FAK_PERIODE", ui::Binding::number([this] { return double(periode_); }, [](double) {}), "@n2B");
    invoices_->makeList(t, ui::ListFormat()
                               .add({"Bil. nr", 4})
                               .below({"Endr. nr", 4})
                               .add({"Fakt. nr", 10})
                               .below({"Fakt. dato", 10})
                               .add({"Kontraktspart", 30})
                               .below({"Fakturatekst", 30})
                               .add({"Beløp", 15}));
    auto& b = t.row("FAK_BUTTONS");
    // The insert and delete buttons exist because the list's ids name them, but they are hidden:
    // from here an invoice is only opened for change.
    b.button("FAK_NY", "&Ny").hide();
    b.button("FAK_ENDRE", "&Endre");
    b.button("FAK_SLETT", "&Slett").hide();
    b.prompt("SUM_F_L_BELOP_PROMPT", "Beløp:");
    b.string("SUM_F_L_BELOP", "");
  }

  // The invoice form from the invoice lines of a period: the line as the
  // user left it stays, with the totals the invoice's save stored (the
  // expected amount follows the invoiced one when the line lets it).
  int invoiceForm(int request) {
    // A new invoice is given the selected row's project, year and period. With another year or
    // period the list's filter would not show it here.
    if (request == fw::kInsert) {
      FAK.clear();
      FAK.OPPDRAG_NR = B_P.OPPDRAG_NR;
      FAK.AAR = periodeAar_;
      FAK.PERIODE = periode_;
    }
    // The line is kept as the user left it, because FormFaktura may leave other contents in BUD.
    // The comment text is copied separately, as the record copy below does not carry it.
    const BudsjettRecord line = BUD;
    const std::string kommentar = BUD.KOMMENTAR.clip();
    Thr_Request = request;
    Thr_VCRRequest = 0;
    fw::CallProcedure("FormFaktura");
    // Taken at once, before the reads below, so that the value returned is the invoice form's own.
    const int r = Thr_Response;
    // The key comes from the kept copy, since BUD may stand on another line after the call.
    BUD.OPPDRAG_NR = line.OPPDRAG_NR;
    BUD.KONTO_NR = line.KONTO_NR;
    BUD.get(BUD.BUDSJETT_KEY);
    // The result of the read must be caught here, because the kept line is put back over BUD just
    // below. When the read fails, the totals the user already saw stay.
    const bool stored = ReadOk();
    const BudsjettRecord now = BUD;
    static_cast<BudsjettRecord&>(BUD) = line;
    BUD.KOMMENTAR = kommentar;
    // Only these amounts take part. The rest of the line remains as typed, including changes not
    // yet saved.
    if (stored) followStored(&now, BUD.KONTRAKT, BUD.FAKTURERT, BUD.FORVENTET);
    return r;
  }

  // The invoice lines follow the selected period row's year and period,
  // which are no range of theirs: a new row refills them.
  void followPeriode() {
    std::string aar;
    int periode = 0;
    // Read through withRowRecord because B_P itself may hold the last row of a totals walk instead
    // of the selected one.
    periods_->withRowRecord([&] {
      aar = B_P.AAR.clip();
      periode = B_P.PERIODE.get();
    });
    // An unchanged selection ends here; otherwise each refresh would refill the invoice list.
    if (aar == periodeAar_.clip() && periode == periode_) return;
    periodeAar_ = aar;
    periode_ = periode;
    invoices_->markChanged();
  }

  // DisplayBudsjett.
  void refresh() override {
    // Comes first, so the year and period shown belong to the selected row. The lookups that
    // follow clear their buffers on a failed read; without that, the texts of the previous code
    // would remain beside the new one.
    followPeriode();
    K_G.KTO_GRUPPE = BUD.KTO_GRUPPE;
    K_G.get(K_G.KKTO_GRUPPE_KEY);
    if (!ReadOk()) K_G.clear();
    MVA.MVAKODE = BUD.MVAKODE;
    MVA.get(MVA.MVAKODE_KEY);
    if (!ReadOk()) MVA.clear();
    KKO.KONTONUMMER = BUD.KONTONUMMER_KOSTRA;
    KKO.get(KKO.KONTO_KEY);
    if (!ReadOk()) KKO.clear();
    ReadProsjekt();
    OPP.OPPDRAG_NR = BUD.OPPDRAG_NR;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (!ReadOk()) OPP.clear();
    MVS.SATS = BUD.AVG_MVA_SATS.get();
    MVS.get(MVS.MVA_SATS_KEY);
    if (!ReadOk()) MVS.clear();
    ui::Window& w = window();
    // The dots on the tab tell that the line has a comment without the tab being opened.
    w["KOMMENTAR"].text(BUD.KOMMENTAR.blank() ? "&Kommentar" : "&Kommentar...");
    // The sum is cut toward zero: a contract of 1000.60 and 500 expected show 1500. This also
    // replaces an amount typed in the field, so a typed one must be used before the next refresh.
    disponert_ = std::trunc(BUD.KONTRAKT.get() + BUD.FORVENTET.get());
    showSums();
    if (readOnly_) return;
    // There are three cases. An automatic expected amount locks the controls; a manual one without
    // the expected-changes note opens them; a manual one with the note leaves them locked as
    // enableByProject set them.
    if (BUD.FORV_ENDR != 0)
      for (const char* id : kForventetControls) w[id].disable();
    else if (melding_.blank())
      for (const char* id : kForventetControls) w[id].enable();
    // The outgoing share has no meaning without outgoing VAT, so it is set to 0 as well as locked.
    if (BUD.AVG_MVA_UT == 0) BUD.ANDEL_MVA_UT = 0;
    w["BUD_ANDEL_MVA_UT"].disable(BUD.AVG_MVA_UT == 0);
  }

  // The sums under the period list and the state of the two buttons that
  // carry them to the line.
  void showSums() {
    ui::Window& w = window();
    // Colours are in blue-green-red order: 0x0000FF is red and 0xFF0000 is blue. Red marks a sum
    // above the amount it is compared with.
    auto sum = [&w](const char* id, const char* picture, double v, bool red) {
      w[id].text(formatPicture(picture, v)).fontColor(red ? ui::bgr(0x0000FF) : ui::bgr(0xFF0000));
    };
    sum("SUM_BUDSJETT_1", "@N-15.B", sum_.b1, sum_.b1 > BUD.BUDSJETT_1.get());
    sum("SUM_BUDSJETT_2", "@N-15.B", sum_.b2, sum_.b2 > BUD.BUDSJETT_2.get());
    // Accrued and invoiced are compared with each other, so at most one of them is red: 500
    // against 400.50 marks the accrued sum, and equal sums mark neither.
    sum("SUM_PAALOPT", "@N-15.B", sum_.paalopt, sum_.paalopt > sum_.fakturert);
    // The invoiced sum keeps its decimals, as its column does.
    sum("SUM_FAKTURERT", "@N-18`2B", sum_.fakturert, sum_.fakturert > sum_.paalopt);
    auto button = [&w, this](const char* id, double periods, double line) {
      // An empty period list is no difference, even when the line has an amount. Otherwise the
      // button would invite the user to overwrite that amount with 0.
      const bool differs = sum_.rows > 0 && periods != line;
      std::string t = formatPicture("@N-14.B", periods);
      // The picture pads the number on the left. If only spaces are found the search returns npos,
      // and the whole text is erased.
      t.erase(0, t.find_first_not_of(' '));
      w[id].tip(differs ? "Overfør periodesum= " + t : "Summer perioder").fontColor(differs ? ui::bgr(0x0000FF) : ui::kDefaultColor);
    };
    button("SUMMER_1", sum_.b1, BUD.BUDSJETT_1.get());
    button("SUMMER_2", sum_.b2, BUD.BUDSJETT_2.get());
  }

  // The automatic expected amount into the form's line; one past what the
  // field holds is refused (said), the amount shown stays.
  void calcForventet() { SetLongOrSay(BUD.FORVENTET, static_cast<double>(CalcForventet()), "Bud:Forventet"); }

  void manualDisposed() {
    // The message appears only when the switch is turned from on to off. Left on, the next
    // automatic calculation would overwrite the expected amount that was just worked out from the
    // disposed one.
    if (BUD.FORV_ENDR == 0) return;
    ui::message("Disponert fastsettes manuelt!|Bryter for om forventet skal endres |fra Kontrakt/faktura slås av!",
                "Disponert fastsettes manuelt!");
    BUD.FORV_ENDR = 0;
  }

  // Sets one of the project's budget dates on a fresh read of the project:
  // only that date is written, never the form's copy of the project.
  void projectDate(int32_t date, const char* what, Long ProsjektRecord::*field) {
    // The member pointer lets both date buttons share this method. A blank date is neither asked
    // about nor written, so a project date cannot be cleared this way.
    if (date == 0) return;
    const std::string q = std::string("Er du sikker på at du vil sette prosjektdato for|\"") + what +
                          "\" til: " + formatPicture("@d05", date) + "?";
    if (ui::message(q, "Advarsel", ui::Icon::Question, ui::Button::Yes + ui::Button::No, ui::Button::No) !=
        ui::Button::Yes)
      return;
    PRO.OPPDRAG_NR = BUD.OPPDRAG_NR;
    // The watch goes before the get, so that it covers the read which the put below builds on.
    PRO.watch();
    PRO.get(PRO.PROSJEKT_KEY);
    if (ReadOk()) {
      PRO.*field = date;
      PRO.put();
    }
    // Tests whichever came last, so one message covers both a failed read and a failed write.
    if (!ReadOk()) ShowWarningText(35, "Prosjekt");
    // Rereads in either case, so that the form shows the stored date and not one whose write
    // failed.
    ReadProsjekt();
  }

  bool handle(const ui::Event& ev) override {
    if (ev.kind != ui::Ev::Accepted) return false;
    const std::string& id = ev.control;
    // False while the window accepts all its fields in one pass. In such a pass, dates, texts and
    // amounts must not be filled in again as if the user had just edited the field.
    const bool user = !window().acceptingAll();
    // Every button works on the project as stored now.
    if (window().find(id) && window()[id].kind() == ui::Kind::Button && id != "KONTO_BUTTON" &&
        id != "KALKULER_FORVENTET" && id != "KALKULER_DISPONERT")
      ReadProsjekt();
    // Buttons are dealt with fully here and stay true. Entry fields set it to false, so the base
    // form still gets to handle them.
    bool taken = true;
    if (id == "BUD_KONTO_NR") {
      KPL.KONTO_NR = BUD.KONTO_NR;
      KPL.get(KPL.KONTO_PL_KEY);
      if (!ReadOk()) KPL.clear();
      if (user) {
        // The account text is only filled in when blank, so a text written by the user survives a
        // change of account. The group, by contrast, is worked out anew each time.
        if (BUD.KONTO_TEKST.blank()) BUD.KONTO_TEKST = KPL.KONTO_TEKST;
        BUD.KTO_GRUPPE = CalcKontoGruppe(BUD.KONTO_NR.clip());
      }
      taken = false;
    } else if (id == "KONTO_BUTTON") {
      // Places the picker on the current account. Number and text are taken over together, and
      // only when something was picked.
      KPL.KONTO_NR = BUD.KONTO_NR;
      if (fw::CallPicker("BrowseKonto_Pl")) BUD.KONTO_NR = KPL.KONTO_NR, BUD.KONTO_TEKST = KPL.KONTO_TEKST;
      // The picker may have left another project in PRO, so it is read again before the KOSTRA
      // switch is tested.
      ReadProsjekt();
      if (PRO.KOSTRA != 0) kostraParts(KPL.ANSVAR, KPL.TJENESTE, KPL.ART, KPL.FRI, KPL.MVAKODE);
      BUD.KTO_GRUPPE = CalcKontoGruppe(BUD.KONTO_NR.clip());
    } else if (id == "KOSTRA_BUTTON") {
      KKO.KONTONUMMER = BUD.KONTONUMMER_KOSTRA;
      fw::CallPicker("BrowseKostrakonto");
      if (PRO.KOSTRA != 0) kostraParts(KKO.ANSVAR, KKO.TJENESTE, KKO.ART, KKO.FRI, KKO.MVAKODE);
    } else if (id == "BUD_BUDSJETT_1") {
      if (user) BUD.GODKJ_DATO = Today();
      taken = false;
    } else if (id == "GODKJENT_LIK_OPPRINNELIG") {
      BUD.BUDSJETT_2 = BUD.BUDSJETT_1.get();
      BUD.GODKJ_DATO_2 = Today();
      // The expected amount is calculated from the approved budget, among others, so it is renewed
      // when that budget changes, but only while the line lets it follow.
      if (BUD.FORV_ENDR != 0) calcForventet();
    } else if (id == "BUD_BUDSJETT_2") {
      if (user) {
        BUD.GODKJ_DATO_2 = Today();
        if (BUD.FORV_ENDR != 0) calcForventet();
      }
      taken = false;
    } else if (id == "PROSJEKTDATO_1") {
      projectDate(BUD.GODKJ_DATO.get(), "Opprinnelig budsjett", &ProsjektRecord::DATO_OPPRINNELIG_BUDSJETT);
    } else if (id == "PROSJEKTDATO_2") {
      projectDate(BUD.GODKJ_DATO_2.get(), "Godkjent budsjett", &ProsjektRecord::DATO_GODKJENT_BUDSJETT);
    } else if (id == "KALKULER_FORVENTET") {
      calcForventet();
      ReadProsjekt();
    } else if (id == "KALKULER_DISPONERT") {
      // Turns the disposed amount back into an expected one: 1500 disposed on a contract of 1000
      // gives 500. The switch is turned off only when the field could hold the result, so a
      // refused amount leaves the line as it was.
      if (SetLongOrSay(BUD.FORVENTET, std::trunc(disponert_) - BUD.KONTRAKT.get(), "Bud:Forventet")) manualDisposed();
      ReadProsjekt();
    } else if (id == "GODKJENT_LIK_FAKTURERT") {
      if (SetLongOrSay(BUD.BUDSJETT_2, BUD.FAKTURERT.get(), "Bud:Budsjett_2")) {
        // The date follows only an accepted amount; after a refusal both budget and date stay.
        BUD.GODKJ_DATO_2 = Today();
        if (BUD.FORV_ENDR != 0) calcForventet();
      }
    } else if (id == "DISPONERT_LIK_FAKTURERT") {
      const double disponert = std::trunc(BUD.FAKTURERT.get());
      if (SetLongOrSay(BUD.FORVENTET, disponert - BUD.KONTRAKT.get(), "Bud:Forventet")) {
        // Set so that the shown amount agrees with the new expected one at once, before
        // manualDisposed puts up its message.
        disponert_ = disponert;
        manualDisposed();
      }
    } else if (id == "BUD_FORV_ENDR") {
      if (user && BUD.FORV_ENDR != 0) calcForventet();
      taken = false;
    } else if (id == "BUD_AVG_MVA_INN" || id == "BUD_AVG_MVA_UT") {
      // The project's rate is only a proposal for a line without one; a rate already chosen stays
      // when a switch is turned.
      if (user && BUD.AVG_MVA_SATS.get() == 0) BUD.AVG_MVA_SATS = PRO.SATS_MVA.get();
      taken = false;
    } else if (id == "BUD_KTO_GRUPPE") {
      // A group that is not in the list keeps the focus in the field; a
      // blank one is left as it is.
      if (!BUD.KTO_GRUPPE.blank() && !window()[id].offers(BUD.KTO_GRUPPE.clip())) {
        ui::beep();
        window().select(id);
        // Leaves before the refresh at the end, so the focus remains on the field until the group
        // is corrected.
        return true;
      }
      taken = false;
    } else if (id == "BUD_MVAKODE") {
      // Against the codes listed when the form opened: no read, so a lock
      // met here never blanks the code.
      if (!window()[id].offers(BUD.MVAKODE.clip())) BUD.MVAKODE = "";
      taken = false;
    } else if (id == "SUMMER_1") {
      // Uses the totals from the last walk of the period list. Date and expected amount follow
      // only when the line's field could hold the sum.
      if (SetLongOrSay(BUD.BUDSJETT_1, sum_.b1, "Bud:Budsjett_1")) {
        BUD.GODKJ_DATO = Today();
        if (BUD.FORV_ENDR != 0) calcForventet();
      }
    } else if (id == "SUMMER_2") {
      if (SetLongOrSay(BUD.BUDSJETT_2, sum_.b2, "Bud:Budsjett_2")) {
        BUD.GODKJ_DATO_2 = Today();
        if (BUD.FORV_ENDR != 0) calcForventet();
      }
    } else if (id == "OPPRETT_PERIODER") {
      // The rows are written outside the list, so it must be marked for refilling before they can
      // show.
      if (RunOpprettPerioder()) periods_->markChanged();
    } else if (id == "SETT_GODKJ" || id == "SETT_PAALOPT") {
      // The selected row as stored now: the buffer may hold another row
      // (the totals' walk, the invoice list's tie).
      if (periods_->watchRow()) {
        // Copied before the amount is changed, because the save needs the row as it was read to
        // tell what has changed.
        const Budsjett_PerioderRecord old = B_P;
        // Checked before anything is written: an invoiced amount past what
        // the row's whole-number field holds is refused, the row unchanged.
        if (SetLongOrSay(id == "SETT_GODKJ" ? B_P.BUDSJETT_2 : B_P.PAALOPT, B_P.FAKTURERT.get(),
                         id == "SETT_GODKJ" ? "B_p:Budsjett_2" : "B_p:Paalopt"))
          KeepingLine([&] { return SaveBudsjett_Perioder(fw::kChange, old); });
        periods_->markChanged();
      }
    } else if (id == "PAALOPT_ALLE") {
      // The answers are numbered from 1 in the order of the text: 1 is Nei, which is also the
      // default, and 2 is Ja. Only 2 goes on.
      if (ui::message("Er du sikker på at du vil gjennomføre denne funksjonen?", "Advarsel", ui::Icon::Question,
                      "Nei|Ja", 1) == 2) {
        // The entry reads the stored line into the buffer: what the user
        // typed here is kept.
        KeepingLine([] { return SetPaaloptFromFakturert(BUD.OPPDRAG_NR.clip(), BUD.KONTO_NR.clip()); });
        periods_->markChanged();
      }
    } else if (id == okId) {
      // Stamps who saved and when, before the base form stores the line. Returning false lets the
      // base form carry out the OK itself.
      BUD.REG_DATO = Today();
      BUD.REG_IDENT = Glo_Ident;
      return false;
    } else if (id == "HJELP") {
      fw::ShowHelp();
    } else if (dato1_.pressed(ev) || dato2_.pressed(ev)) {
    } else {
      // Accepting LOC_DISPONERT ends here without a refresh from this method, so the typed amount
      // is still there when KALKULER_DISPONERT uses it.
      return false;
    }
    // In a pass over all fields the form is not redrawn for each one, and no event is held back
    // from the base form.
    if (!user) return false;
    refreshForm();
    window().display();
    return taken;
  }

  template <class A, class B, class C, class D, class M>
  void kostraParts(const A& ansvar, const B& tjeneste, const C& art, const D& fri, const M& mvakode) {
    // A part that the project has filled in takes precedence, so only parts left blank there come
    // from the chosen account. The VAT code has no such test and is always taken over. PRO must be
    // freshly read.
    if (PRO.ANSVAR.blank()) BUD.ANSVAR = ansvar;
    if (PRO.TJENESTE.blank()) BUD.TJENESTE = tjeneste;
    if (PRO.ART.blank()) BUD.ART = art;
    if (PRO.FRI.blank()) BUD.FRI = fri;
    BUD.MVAKODE = mvakode;
  }

  // Totals of the period rows from the last walk. The row count is needed besides the amounts,
  // since rows that add up to 0 differ from having no rows.
  struct Sums {
    int rows = 0;
    double b1 = 0, b2 = 0, paalopt = 0, fakturert = 0;
  } sum_;
  // Both lists are set up in the constructor, before build uses them.
  fw::BrowseList* periods_ = nullptr;
  fw::BrowseList* invoices_ = nullptr;
  // The period that the invoice list now shows, kept to notice when another row is selected. The
  // blank year and 0 match what followPeriode starts from, so a blank selection causes no refill.
  Str<20> periodeAar_;
  int periode_ = 0;
  PeriodeRader rader_;
  // A member because the list's update callback uses it through this long after the constructor
  // has ended.
  fw::EditInPlaceManager::Settings periodSettings_;
  // Contracts plus expected, whole kroner: shown, never stored, so it is
  // kept past what a stored total holds.
  double disponert_ = 0;
  Str<60> melding_;
  // Set by enableByProject and not turned off again while the form lives.
  bool readOnly_ = false;
  // The control ids must match those in disableAll, or the calendars would stay open on a
  // read-only line.
  fw::CalendarButton dato1_{"CALENDAR_1", ui::bind(BUD.GODKJ_DATO), "Velg en dato"};
  fw::CalendarButton dato2_{"CALENDAR_2", ui::bind(BUD.GODKJ_DATO_2), "Velg dato"};
};

}  // namespace

void FormBudjsett() {
  // A local object: the callbacks that point into it are used while run is active, and it is
  // destroyed only afterwards.
  BudsjettForm form;
  form.run();
}

}  // namespace tav::budget
