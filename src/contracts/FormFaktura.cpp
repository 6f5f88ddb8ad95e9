/*
 * Runs the entry form for one invoice, held in the global record FAK, with its invoice lines as a
 * list on a second tab. The constructor sets up the list, its joins and the save routine. build()
 * lays out the window and binds controls straight to the records, while refresh() rereads the
 * related records and works out what is shown, coloured and locked. handle() changes FAK and
 * relies on refreshForm() to bring the rest into step. Lines are keyed on project and bilag
 * number, so the lines tab stays disabled until a new invoice has been stored.
 */
#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/colours.h"
#include "contracts/contracts.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse_list.h"
#include "framework/calendar_button.h"
#include "framework/checked_read.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

constexpr const char* kLinesChanged = "Fakturalinjer endret. Posten må lagres!";

using fw::ReadOk;

using fw::ReadOrClear;

// Builds the contract key from the invoice and leaves the contract in KON, where refresh() takes
// the sums and the party number from. The result also serves as the existence test in
// contractExists() and handle().
bool ReadKontrakt() {
  return ReadOrClear(KON, KON.KONTR_KEY, [] {
    KON.OPPDRAG_NR = FAK.OPPDRAG_NR;
    KON.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
  });
}

class FakturaForm final : public fw::UpdateForm {
 public:
  FakturaForm() : UpdateForm("Skjema faktura", FAK) {
    files = {File_Budsjett, File_Budsjett_Perioder, File_Endring, File_Fakt_L,   File_Faktura, File_Konto_Pl,
             File_Kontr_L,  File_Kontr_P,           File_Kontrakt, File_Oppdrag, File_Prosjekt, File_MVAkode,
             File_Kostrakonto};
    checkAccess = true;
    right = "";
    deleteText = "Tast OK for å slette!";
    actionInStatus = true;
    duplicateKeyText = "Fak:Fakt_Key";
    saveThrough(SaveFaktura);
    numbering = {&FAK.FAKT_KEY, 1};
    firstControl = "FAK_BILAG_NR";

    fw::BrowseList& l = addList(F_L, "BROWSE_2");
    l.ids = {"BROWSE_2", "INSERT_3", "CHANGE_3", "DELETE_3"};
    // Enter on the lines changes the line, as Insert and Delete are the
    // list's; in the invoice's fields it is still the form's OK.
    l.enterChanges = true;
    // Limits the list to this invoice: both key fields come from FAK when the list is read, so a
    // changed bilag number selects another set of lines.
    l.addOrder({&F_L.FAKT_L_KEY, 2,
                [] {
                  F_L.OPPDRAG_NR = FAK.OPPDRAG_NR;
                  F_L.BILAG_NR = FAK.BILAG_NR.get();
                },
                true, true});
    l.join(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = F_L.OPPDRAG_NR;
      END.ENDRING_NR = F_L.ENDRING_NR.get();
    });
    l.join(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = F_L.OPPDRAG_NR;
      BUD.KONTO_NR = F_L.KONTO_NR;
    });
    // A contract line is identified by four values, as the same account can stand in a contract
    // once for itself and again for a change. Leaving out ENDRING_NR would show the amounts of the
    // wrong contract line.
    l.join(K_L, K_L.KONTR_L_KEY, [] {
      K_L.OPPDRAG_NR = F_L.OPPDRAG_NR;
      K_L.KONTRAKT_NR = F_L.KONTRAKT_NR.get();
      K_L.KONTO_NR = F_L.KONTO_NR;
      K_L.ENDRING_NR = F_L.ENDRING_NR.get();
    });
    // The twelve cells must come in the same order as the columns of the ListFormat in build().
    // The next to last is what remains to invoice on the contract line: 10000 agreed less 4000
    // invoiced shows 6000. Texts and budget codes come from the joined records, not from the line
    // itself.
    l.formatRow = [] {
      return ui::Row{ui::Cell{F_L.KONTO_NR.clip()},
                     ui::Cell{formatPicture("@n_4B", F_L.ENDRING_NR.get())},
                     ui::Cell{END.EKSTERNT_NR.clip()},
                     ui::Cell{F_L.MVAKODE.clip()},
                     ui::Cell{BUD.KONTO_TEKST.clip()},
                     ui::Cell{END.TEKST.clip()},
                     ui::Cell{BUD.ANSVAR.clip()},
                     ui::Cell{BUD.TJENESTE.clip()},
                     ui::Cell{BUD.ART.clip()},
                     ui::Cell{BUD.FRI.clip()},
                     ui::Cell{formatPicture("@n-15`2B", K_L.BELOP.get() - K_L.FAKTURERT.get())},
                     ui::Cell{formatPicture("@n-15`2B", F_L.BELOP.get())}};
    };
    l.form = [] {
      // Declared before the call so that the guard on the invoice record spans the whole run of
      // the line form, which works with the same global records.
      fw::KeptRecord kept(FAK);
      FormFakt_L();
    };
    l.afterReset = [this, &l] {
      // The total starts from zero on each reset of the list, then the walk adds the lines up: 100
      // and 250 give 350. Without the zero, a second reset would make it 700.
      sum_ = 0;
      l.walkFields([this] { sum_ += F_L.BELOP.get(); }, {F_L.BELOP});
    };
    l.updated = [this](int, int response) {
      // A line form that was cancelled changed nothing, so the invoice is not marked as needing a
      // save. After a completed one, the refresh also locks or frees the contract field, as the
      // first line may have come or the last one gone.
      if (response != fw::kCompleted) return;
      linesSaved(kLinesChanged);
      refreshForm();
    };
    lists().policy = fw::ListSet::Policy::EveryList;
    lines_ = &l;
  }

 private:
  std::string accessProject() override { return FAK.OPPDRAG_NR.clip(); }

  bool prime() override {
    // An invoice cannot be started without a project, since its key, its contract and its lines
    // all hang on it. The caller therefore has to fill in FAK.OPPDRAG_NR before an insert.
    if (FAK.OPPDRAG_NR.blank()) return false;
    FAK.SLUTTFAKTURA = 0;
    return true;
  }

  void build(ui::Window& w) override {
    w.help("Skjema Faktura").icon("Tavrik.ico").resizable(true);
    // The number the lines are stored under; refresh() compares it with the field to decide
    // whether the lines tab may be used.
    oldBilagNr_ = FAK.BILAG_NR.get();
    auto& head = w.row("HEAD_ROW");
    head.prompt("FAK_OPPDRAG_NR_PROMPT", "Oppdrag");
    head.string("FAK_OPPDRAG_NR", ui::bind(FAK.OPPDRAG_NR), "@s8");
    head.string("OPP_STED", ui::bind(OPP.STED), "@s40");
    head.string("OPP_SAK", ui::bind(OPP.SAK), "@s40");
    // Bound through a getter and a setter because the value is a program-wide setting and not a
    // field of the invoice: ticking it takes effect at once, even if the form is then cancelled.
    w.check("GLO_AUTONYFAKTURA", "Automatisk ny faktura",
            ui::Binding::number([] { return double(GLO_AUTONYFAKTURA.load()); },
                                [](double v) { GLO_AUTONYFAKTURA = v != 0; }));

    auto& sheet = w.sheet("SHEET");
    auto& t = sheet.tab("FAKTURATAB", "&Faktura");
    field(t, "FAK_BILAG_NR", "Bilag nr:", FAK.BILAG_NR, "@n4B").tip("Bilag nr.");
    auto& kg = t.group("KONTRAKTGROUP", "Kontrakt");
    auto& kr = kg.row("KONTRAKT_ROW");
    field(kr, "FAK_KONTRAKT_NR", "Kontrakt nr:", FAK.KONTRAKT_NR, "@n4B").tip("Kontraktsnummer");
    kr.button("KONTRAKTBUTTON", "...").tip("Tabell over kontrakter");
    kr.string("KON_TEKST", ui::bind(KON.TEKST), "@s60");
    auto& pr = kg.row("PART_ROW");
    pr.prompt("FAK_KONTR_P_NR_PROMPT", "Kontraktspart:");
    pr.string("FAK_KONTR_P_NR", ui::bind(FAK.KONTR_P_NR), "@s15");
    pr.string("K_P_KONTR_PART", ui::bind(K_P.KONTR_PART), "@s50");
    auto& sr = kg.row("KONTRAKTSUM_ROW");
    sr.prompt("KON_SUM_PROMPT", "Kontraktsum:");
    sr.string("KON_SUM", ui::bind(KON.SUM), "@N-15`2B");
    sr.prompt("KON_FAKTURERT_PROMPT", "Fakturert:");
    sr.string("KON_FAKTURERT", ui::bind(KON.FAKTURERT), "@n-15`2B");
    sr.prompt("LOC_FAKTURERBARTKONTRAKT_PROMPT", "Faturerbart:");
    sr.string("LOC_FAKTURERBARTKONTRAKT", ui::bind(fakturerbartKontrakt_), "@n-15`2B");
    field(t, "FAK_FAKT_NR", "Faktura nr:", FAK.FAKT_NR, "@s10");
    field(t, "FAK_TEKST", "Fakturatekst:", FAK.TEKST, "@s60");
    auto& dr = t.row("DATO_ROW");
    field(dr, "FAK_FAKT_DATO", "Fakt Dato:", FAK.FAKT_DATO, "@d05.B");
    faktDato_.build(dr);
    field(dr, "FAK_FORFALL_DATO", "Forfall dato:", FAK.FORFALL_DATO, "@d05.B");
    forfall_.build(dr);
    field(dr, "FAK_BET_DATO", "Bet Dato:", FAK.BET_DATO, "@d05.B");
    betDato_.build(dr);
    auto& per = t.row("PERIODE_ROW");
    field(per, "FAK_AAR", "Periode:", FAK.AAR, "@s4").tip("Årstall for perioden");
    field(per, "FAK_PERIODE", FAK.PERIODE, "@n2B").tip("Periode i året");
    per.button("PERIODEBUTTON", "").icon("Calendar.ico").tip("Sett til aktuell periode");
    field(t, "FAK_INNEST", "Innestående:", FAK.INNEST, "@n13`2B");
    checkField(t, "FAK_SLUTTFAKTURA", "Sluttfaktura", FAK.SLUTTFAKTURA);
    auto& sum = t.row("SUM_ROW");
    sum.prompt("LOC_SUM_FAKT_L_PROMPT", "Fakturasum");
    sum.string("LOC_SUM_FAKT_L", ui::bind(sum_), "@n-18`2B");

    auto& lt = sheet.tab("LINJERTAB", "Faktura&linjer");
    auto& lh = lt.row("LINJER_HEAD");
    lh.string("FAK_BILAG_NR_2", ui::bind(FAK.BILAG_NR), "@n4B");
    lh.string("FAK_TEKST_2", ui::bind(FAK.TEKST), "@s60");
    // Column order here follows the cells of formatRow in the constructor; change the two
    // together.
    lines_->makeList(lt, ui::ListFormat()
                             .add({"Konto Nr", 8})
                             .below({"Endr.", 5})
                             .beside({"Skjema", 4})
                             .add({"kode", 3})
                             .group("MVA", 1)
                             .add({"Konto tekst", 30})
                             .below({"Tekst", 30})
                             .add({"Ansvar", 7})
                             .add({"Tjen.", 5})
                             .add({"Art", 5})
                             .add({"Fri", 5})
                             .add({"Fakturerbart", 15})
                             .add({"Beløp", 15}));
    auto& lb = lt.row("LINJER_BUTTONS");
    lb.button("INSERT_3", "&Ny");
    lb.button("CHANGE_3", "&Endre");
    lb.button("DELETE_3", "&Slette");
    lb.string("LOC_SUM_FAKT_L_2", ui::bind(sum_), "@n-18`2B");

    auto& foot = w.row("FOOT_ROW");
    actionMessage(foot);
    foot.string("FAK_REG_DATO", ui::bind(FAK.REG_DATO), "@d5.");
    foot.string("FAK_REG_IDENT", ui::bind(FAK.REG_IDENT), "@s10");
    auto& b = w.row("BUTTON_ROW");
    b.button("OPPRETTBUTTON", "&Opprett")
        .tip("Lagre posten uten å lukke vinduet. Deretter\nåpnes vindu for å registrere fakturalinje.");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "Hjelp");
    // A new invoice gets the store-and-continue button and the automatic-new-invoice box; a stored
    // one gets neither. Its lines tab starts disabled, because there is no stored invoice yet for
    // lines to belong to.
    const bool insert = request() == fw::kInsert;
    w["OPPRETTBUTTON"].hide(!insert);
    w["GLO_AUTONYFAKTURA"].hide(!insert);
    w["LINJERTAB"].disable(insert);
  }

  // DisplayFaktura.
  void refresh() override {
    ui::Window& w = window();
    // The order of these reads matters: OPP takes its key from PRO, and K_P takes its key from
    // KON, so the project and the contract must be read first.
    ReadOrClear(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = FAK.OPPDRAG_NR; });
    ReadOrClear(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = PRO.OPPDRAG_NR; });
    ReadKontrakt();
    ReadOrClear(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
    });
    // The party is not entered on the invoice but copied from the contract, so choosing another
    // contract changes it as well.
    FAK.KONTR_P_NR = KON.KONTR_P_NR;
    // Contract sum less what is invoiced: 100000 less 120000 gives -20000, shown in red. Exactly
    // zero is still blue.
    fakturerbartKontrakt_ = KON.SUM.get() - KON.FAKTURERT.get();
    w["LOC_FAKTURERBARTKONTRAKT"].fontColor(fakturerbartKontrakt_ < 0 ? kRed : kBlue);
    // While the typed bilag number differs from the stored one, the list would look under a number
    // the lines do not have. Typing the old number back opens the tab again.
    if (request() == fw::kChange) w["LINJERTAB"].disable(FAK.BILAG_NR.get() != oldBilagNr_);
    // The lines carry a contract number of their own, used to find their contract line, so the
    // invoice's contract is locked as long as it has lines.
    const bool lines = HasFakt_L(FAK.OPPDRAG_NR.clip(), FAK.BILAG_NR.get());
    w["FAK_KONTRAKT_NR"].disable(lines);
    w["KONTRAKTBUTTON"].disable(lines);
    if (hasSavedLines()) linesSaved(kLinesChanged);
  }

  void periodFromDate() {
    // A zero date means no date and empties the year. The period depends on the number of periods
    // in PRO, so refresh() must have read the project before this is called.
    const int32_t d = FAK.FAKT_DATO.get();
    FAK.AAR = d == 0 ? std::string() : std::to_string(tav::Year(d));
    FAK.PERIODE = tav::budget::CalcPeriodeNr(PRO.ANTALL_PERIODER.get(), d);
  }

  // The contract must exist (contract 0 included).
  bool contractExists() {
    return fw::Required(fw::CheckRead(ReadKontrakt), window(), "FAK_KONTRAKT_NR", "Angitt kontrakt finnes IKKE!");
  }

  void stamp() {
    FAK.REG_DATO = tav::budget::Today();
    FAK.REG_IDENT = Glo_Ident.clip();
  }

  bool checks() override {
    // Without a project there is nothing to save or to correct in the form, so the answer is set
    // to cancelled and the window is closed.
    if (FAK.OPPDRAG_NR.blank()) {
      ui::message("Oppdrag nr ikke angitt. Vinduet lukkes!");
      answer = fw::kCancelled;
      window().close();
      return false;
    }
    // Deleting needs neither a bilag number nor an existing contract, so an invoice whose contract
    // is gone can still be removed. The stamp below is set for a delete too.
    if (request() != fw::kDelete) {
      if (FAK.BILAG_NR.get() == 0) {
        window().select("FAK_BILAG_NR");
        return false;
      }
      if (!contractExists()) return false;
    }
    stamp();
    return true;
  }

  // "&Opprett": the invoice is stored and the form goes on as a change
  // form, with the line form opened for its first line.
  void create() {
    if (FAK.BILAG_NR.get() == 0) {
      window().select("FAK_BILAG_NR");
      return;
    }
    if (!contractExists()) return;
    stamp();
    // "&Opprett" stores without upkeep, so it stores the final-invoice mark
    // the invoice had (none): OK's save finds the mark new, and its upkeep
    // closes the contract as it does for a stored invoice ticked later.
    const Byte ticked = FAK.SLUTTFAKTURA;
    // The opening copy is raw bytes, so it is read as a FakturaRecord; that holds because FAK is
    // the record given to UpdateForm. Its mark is borrowed for the save alone, and the user's tick
    // is put back before the result is tested, so a failed save does not lose it.
    FAK.SLUTTFAKTURA = static_cast<const FakturaRecord*>(static_cast<const void*>(openingCopy().data()))->SLUTTFAKTURA;
    const bool saved = saveWithoutClosing();
    FAK.SLUTTFAKTURA = ticked;
    if (!saved) return;
    ui::Window& w = window();
    // The number just stored becomes the one to compare with. If the form opened with 0 and 1042
    // was saved, refresh() would otherwise see a changed number and disable the lines tab again.
    oldBilagNr_ = FAK.BILAG_NR.get();
    w["OPPRETTBUTTON"].hide();
    w["GLO_AUTONYFAKTURA"].hide();
    w["LINJERTAB"].enable();
    // Tab 2 is the lines tab, the second one added in build(). It is enabled first, and the list
    // gets the focus before its insert action opens the line form.
    w["SHEET"].choose(2);
    refreshForm();
    w.select("BROWSE_2");
    lines_->insertAction();
  }

  void savedWithoutClosing() override {
    renewOpening(FAK.AAR);
    renewOpening(FAK.PERIODE);
  }

  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.accepted("OPPRETTBUTTON")) {
      create();
      return true;
    }
    if (ev.accepted("FAK_BILAG_NR")) {
      refreshForm();
      return true;
    }
    if (ev.accepted("FAK_KONTRAKT_NR")) {
      // Number 0 is accepted without a lookup here. For an unknown number the picker opens, and if
      // nothing usable is chosen the focus goes back to the field with the typed number still in
      // it.
      if (FAK.KONTRAKT_NR.get() != 0 && !ReadKontrakt()) {
        if (!pickKontrakt()) {
          w.select("FAK_KONTRAKT_NR");
          return true;
        }
      }
      refreshForm();
      return true;
    }
    if (ev.accepted("KONTRAKTBUTTON")) {
      // The result can be ignored: after a cancelled or rejected choice KON may hold another
      // contract, but the refresh reads it again from the number in FAK.
      pickKontrakt();
      refreshForm();
      return true;
    }
    if (ev.accepted("FAK_FAKT_DATO") || ev.is(ui::Ev::NewSelection, "FAK_FAKT_DATO")) {
      // Period and year follow the date when the user changes that field, but not while the window
      // accepts its fields together, so a period set by hand is not overwritten on the way to a
      // save.
      if (!w.acceptingAll() && FAK.FAKT_DATO.get() != 0) periodFromDate();
      refreshForm();
      return true;
    }
    if (faktDato_.pressed(ev)) {
      if (FAK.FAKT_DATO.get() != 0) periodFromDate();
      refreshForm();
      return true;
    }
    if (forfall_.pressed(ev) || betDato_.pressed(ev)) {
      refreshForm();
      return true;
    }
    if (ev.accepted("PERIODEBUTTON")) {
      // Unlike the date fields, this button does not test for an empty date: pressed without one,
      // it empties the year.
      periodFromDate();
      refreshForm();
      return true;
    }
    return false;
  }

  bool pickKontrakt() {
    KON.OPPDRAG_NR = FAK.OPPDRAG_NR;
    KON.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
    // Declared outside the block so that the guard on FAK ends before the chosen number is written
    // to FAK below. The number is written after both tests, so a cancelled choice or a contract
    // from another project leaves the invoice as it was.
    bool chosen;
    {
      fw::KeptRecord kept(FAK);
      chosen = fw::CallPicker("SelectKontrakt");
    }
    if (!chosen) return false;
    if (!tav::budget::SameKey(KON.OPPDRAG_NR, FAK.OPPDRAG_NR)) {
      ui::message("Kontrakten tilhører et annet prosjekt!", "Advarsel", ui::Icon::Exclamation);
      return false;
    }
    FAK.KONTRAKT_NR = KON.KONTRAKT_NR.get();
    return true;
  }

  // Points to the list made by addList() in the constructor; build() and create() use it, so it
  // must be set before the form runs.
  fw::BrowseList* lines_ = nullptr;
  int oldBilagNr_ = 0;
  double sum_ = 0, fakturerbartKontrakt_ = 0;
  fw::CalendarButton faktDato_{"CALENDAR_FAKT_DATO", ui::bind(FAK.FAKT_DATO), "Velg en dato", "Velg dato fra kalender"};
  fw::CalendarButton forfall_{"CALENDAR_FORFALL_DATO", ui::bind(FAK.FORFALL_DATO), "Velg en dato", "Velg dato fra kalender"};
  fw::CalendarButton betDato_{"CALENDAR_BET_DATO", ui::bind(FAK.BET_DATO), "Velg en dato", "Velg dato fra kalender"};
};

}  // namespace

// Works on the global FAK, which the caller prepares; there are no arguments and no result.
void FormFaktura() {
  FakturaForm f;
  f.run();
}

}  // namespace tav::contracts
