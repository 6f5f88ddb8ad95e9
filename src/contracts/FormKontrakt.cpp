/*
 * Runs the contract window: the contract's own fields, a tab with its lines and their totals, and
 * a comment tab. The constructor wires the line list, whose reset walks the lines and feeds the
 * totals, while refresh rereads the related records and adjusts dates and warning images. Buttons,
 * drops and field events change the shared KON buffer in handle and then refresh the form. In an
 * insert the line and comment tabs stay disabled until create has stored the contract. KeptRecord
 * holds KON while the line form or the party, supplier or phase picker is open, since those
 * windows share the same global buffers.
 */
#include <string>

#include "budget/upkeep.h"
#include "contracts/colours.h"
#include "contracts/contracts.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/warnings.h"
#include "framework/browse_list.h"
#include "framework/calendar_button.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/text/strfun.h"
#include "platform/ui/services.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

constexpr const char* kLinesChanged = "Kontraktlinjer endret. Posten må lagres!";

using fw::ReadOk;

using fw::ReadOrClear;

class KontraktForm final : public fw::UpdateForm {
 public:
  KontraktForm() : UpdateForm("Kontrakt/Bestilling", KON) {
    files = {File_Budsjett, File_Endring, File_Fakt_L,  File_Faktura, File_Forventet,
             File_Framdrift, File_Kontr_L, File_Kontr_P, File_Kontrakt, File_Lever,
             File_Oppdrag,  File_PostAdr, File_Prosjekt, File_Standard, File_Varsel};
    checkAccess = true;
    right = "";
    deleteText = "Tast OK for å slette!";
    actionInStatus = true;
    duplicateKeyText = "Primærnøkkel på oppdrag og kontrakt";
    saveThrough(SaveKontrakt);
    numbering = {&KON.KONTR_KEY, 1};
    firstControl = "KON_KONTRAKT_NR";

    lookup(partyLookup());
    lookup(codeLookup(InPass::Skipped, "KON_STANDARD", "CALLLOOKUP_STANDARD", KON.STANDARD, STD.STANDARD,
                      STD.STANDARD_KEY, [] { fw::CallProcedure("BrowseStandard"); }));

    fw::BrowseList& l = addList(K_L, "BROWSE_2");
    l.ids = {"BROWSE_2", "INSERT_3", "CHANGE_3", "DELETE_3"};
    // The lambda takes project and contract number from KON, which ties the list to the lines of
    // this contract.
    l.addOrder({&K_L.KONTR_L_KEY, 2,
                [] {
                  K_L.OPPDRAG_NR = KON.OPPDRAG_NR;
                  K_L.KONTRAKT_NR = KON.KONTRAKT_NR.get();
                },
                true, true, -1, 31});
    // The change and budget records are joined to each line because formatRow takes the external
    // number and texts from them.
    l.join(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = K_L.OPPDRAG_NR;
      END.ENDRING_NR = K_L.ENDRING_NR.get();
    });
    l.join(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = K_L.OPPDRAG_NR;
      BUD.KONTO_NR = K_L.KONTO_NR;
    });
    l.formatRow = [] {
      ui::Cell fakturert{formatPicture("@n-17`2B", K_L.FAKTURERT.get())};
      // An amount equal to the line's sum is not marked: 100.00 invoiced of 100.00 keeps the
      // normal colour, 100.01 turns red.
      if (K_L.FAKTURERT.get() > K_L.BELOP.get()) fakturert.fg = kRed;
      // Used for the cells about the change, meaning its number, external number and text, so they
      // stand out from the budget account's cells.
      auto red = [](std::string t) {
        ui::Cell c{std::move(t)};
        c.fg = kRed;
        return c;
      };
      // The seven cells must come in the same order as the columns given to makeList in build, and
      // the texts are cut to the 30 characters those columns are wide.
      return ui::Row{ui::Cell{K_L.KONTO_NR.clip().substr(0, 4)},
                     red(formatPicture("@n_4B", K_L.ENDRING_NR.get())),
                     red(END.EKSTERNT_NR.clip()),
                     ui::Cell{BUD.KONTO_TEKST.clip().substr(0, 30)},
                     red(END.TEKST.clip().substr(0, 30)),
                     ui::Cell{formatPicture("@n-17`2B", K_L.BELOP.get())},
                     fakturert};
    };
    // Gives drop_ its turn at each new line. After a drop, handle starts the insert itself, and
    // this is where the dropped data meets the line.
    l.primeInsert = [this] { drop_.prime(); };
    l.form = [] {
      // Holds KON until the lambda ends, so anything the line form reads into that buffer does not
      // replace unsaved edits in the contract.
      fw::KeptRecord kept(KON);
      FormKontr_L();
    };
    l.afterReset = [this, &l] {
      // The walk covers the whole list after each reset, so the sums must start from zero.
      // Otherwise lines of 100 and 250 would show 350 the first time and 700 the next.
      sumTotalt_ = 0;
      sumFakturert_ = 0;
      l.walk(
          [this] {
            sumTotalt_ += K_L.BELOP.get();
            sumFakturert_ += K_L.FAKTURERT.get();
          },
          true);
      showTotals();
    };
    l.updated = [this](int, int response) {
      // A line form that was not completed changed nothing, so the contract is not marked as
      // needing a save.
      if (response != fw::kCompleted) return;
      linesSaved(kLinesChanged);
      refreshForm();
    };
    l.onTab("SHEET", "LINJERTAB");
    // The totals on the first tab are sums over the line list, shown or not.
    lists().policy = fw::ListSet::Policy::EveryList;
    // Must be set before the form runs, because build and create reach the list through this
    // pointer.
    lines_ = &l;
  }

 private:
  std::string accessProject() override { return KON.OPPDRAG_NR.clip(); }

  // The party must be one of the contract's own project: the picker's
  // number tab lists every project's parties, and a contract moved out of
  // its project would leave its totals behind.
  Lookup partyLookup() {
    Lookup p(InPass::Runs);
    p.field = "KON_KONTR_P_NR";
    p.button = "CALLLOOKUP";
    p.blank = [] { return KON.KONTR_P_NR.blank(); };
    // The picker opens at the contract's party by its name; a party that
    // is not there (or a blank number) leaves the name blank: the first.
    p.start = [] {
      ReadOrClear(K_P, K_P.KONTR_P_KEY, [] {
        K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
        K_P.KONTR_P_NR = KON.KONTR_P_NR;
      });
    };
    // Reads by project and number together, so a number that exists in another project alone
    // counts as not found.
    p.found = [] {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
      K_P.get(K_P.KONTR_P_KEY);
      return ReadOk();
    };
    p.picker = [] {
      fw::KeptRecord kept(KON);
      fw::CallProcedure("SelectKontr_P");
    };
    p.take = [this] {
      // K_P holds the picked row at this point. A party from another project is refused, the
      // cursor goes back to the number field, and the contract keeps the number it had.
      if (!tav::budget::SameKey(K_P.OPPDRAG_NR, KON.OPPDRAG_NR)) {
        ui::message("Kontraktsparten tilhører et annet prosjekt!", "Advarsel", ui::Icon::Exclamation);
        window().select("KON_KONTR_P_NR");
        return;
      }
      KON.KONTR_P_NR = K_P.KONTR_P_NR;
    };
    return p;
  }

  void build(ui::Window& w) override {
    w.help("Skjema Kontrakt").icon("Tavrik.ico").resizable(true);
    auto& head = w.row("HEAD_ROW");
    head.prompt("KON_OPPDRAG_NR_PROMPT", "Oppdrag");
    head.string("KON_OPPDRAG_NR", ui::bind(KON.OPPDRAG_NR), "@s8");
    head.string("OPP_STED", ui::bind(OPP.STED), "@s50");
    head.string("OPP_SAK", ui::bind(OPP.SAK), "@s50");

    auto& sheet = w.sheet("SHEET");
    auto& k = sheet.tab("KONTRAKTTAB", "&Kontrakt");
    field(k, "KON_KONTRAKT_NR", "Kontrakt nr.:", KON.KONTRAKT_NR, "@n4B").tip("Kontrakt nr.");
    field(k, "KON_TEKST", "Tekst:", KON.TEKST, "@s60").tip("Kontraktenss betegnelse");
    auto& party = k.row("PARTY_ROW");
    field(party, "KON_KONTR_P_NR", "Kontraktpart Nr:", KON.KONTR_P_NR, "@s15").tip("Kontraktspartens nr.");
    party.button("CALLLOOKUP", "...").tip("Tabell over kontraktsparter");
    party.button("LEVERANDBUTTON", "...").tip("Tabell over leverandører");
    k.string("K_P_KONTR_PART", ui::bind(K_P.KONTR_PART), "@s50");
    k.string("K_P_ADRESSE_2", ui::bind(K_P.ADRESSE), "@s50");
    auto& post = k.row("POST_ROW");
    post.string("K_P_POSTNR", ui::bind(K_P.POSTNR), "@s4");
    post.string("PAD_POSTADRESSE", ui::bind(PAD.POSTADRESSE), "@s20");
    auto& std = k.row("STANDARD_ROW");
    field(std, "KON_STANDARD", "Standard:", KON.STANDARD, "@s20").tip("Standard");
    std.button("CALLLOOKUP_STANDARD", "...").tip("Velg standard fra tabell");
    auto& godkj = k.row("GODKJ_ROW");
    field(godkj, "KON_GODKJ_DATO", "Godkjent dato:", KON.GODKJ_DATO, "@d05.B").tip("Dato for godkjent kontrakt");
    // Each calendar button is built into the row of its date field, and handle later asks the same
    // object whether it was pressed.
    godkjent_.build(godkj);
    auto& indeksDato = k.row("INDEKS_DATO_ROW");
    field(indeksDato, "KON_INDEKS_DATO", "Indeks dato:", KON.INDEKS_DATO, "@d05.B").tip("Dato for indeks");
    index_.build(indeksDato);
    field(k, "KON_INDEKS", "Indeks:", KON.INDEKS, "@n5`1B").tip("Gjeldende indeks for kontrakt");
    auto& avsl = k.row("AVSL_ROW");
    field(avsl, "KON_AVSL_DATO", "Avsluttet dato:", KON.AVSL_DATO, "@d05.B").tip("Avsluttet dato (sluttfakturert)");
    avsluttet_.build(avsl);
    auto& sums = k.row("SUM_ROW");
    sums.prompt("LOC_SUMTOTALT_PROMPT", "Kontraktsum:");
    sums.string("LOC_SUMTOTALT", ui::bind(sumTotalt_), "@n-18`2B");
    sums.prompt("LOC_SUMFAKTURERT_PROMPT", "Fakturert:");
    sums.string("LOC_SUMFAKTURERT", ui::bind(sumFakturert_), "@n-18`2B");
    sums.prompt("LOC_FAKTURERBART_PROMPT", "Fakturerbart:");
    sums.string("LOC_FAKTURERBART", ui::bind(fakturerbart_), "@n-18`2B");

    auto& fase = k.group("FRAMDRIFTGROUP", "Framdrift/tilknytning til fase");
    auto& faseRow = fase.row("FASE_ROW");
    faseRow.image("VARSELIMAGE", "Varsel.ico");
    field(faseRow, "KON_FASE_NR", "Fase:", KON.FASE_NR, "@s10").tip("Fase nummer");
    faseRow.button("FRAMDRIFT_BUTTON", "...").tip("Velg framdriftsfase");
    faseRow.string("FRA_BESKRIVELSE", ui::bind(FRA.BESKRIVELSE), "@s50");
    faseRow.string("FRA_START", ui::bind(FRA.START), "@d05.B");
    faseRow.string("FRA_SLUTT", ui::bind(FRA.SLUTT), "@d05.B");
    auto& start = fase.row("STARTER_ROW");
    field(start, "KON_STARTER", "Gjennomføring starter:", KON.STARTER, "@d05.B").tip("Fasen starter");
    start_.build(start);
    start.image("ADVARSELIMAGE2", "Fare2.ico");
    fase.string("PROMPT18",
                "Disse opplysningene kan, sammen med registrert framdrift, benyttes til å overføre framdrift og "
                "kontraktsopplysninger til MS-Project. Se rapport under fanen Prosjekt.");
    fase.image("ADVARSELIMAGE1", "Fare2.ico");
    auto& frist = fase.row("FRIST_ROW");
    field(frist, "KON_FRIST", "Frist for gjennomføring:", KON.FRIST, "@d05.B").tip("Frist for fullføring");
    frist.image("ADVARSELIMAGE3", "Fare2.ico");
    frist_.build(frist);
    auto& over = fase.row("OVERTATT_ROW");
    field(over, "KON_OVERTATT", "Leveransen overtatt:", KON.OVERTATT, "@d05.B").tip("Leveransen overtatt");
    overtatt_.build(over);

    auto& lt = sheet.tab("LINJERTAB", "Kontrakts&linjer");
    auto& lh = lt.row("LINJER_HEAD");
    lh.prompt("KON_KONTRAKT_NR_2_PROMPT", "Kontrakt nr.:");
    lh.string("KON_KONTRAKT_NR_2", ui::bind(KON.KONTRAKT_NR), "@n4");
    lh.string("KON_TEKST_2", ui::bind(KON.TEKST), "@s60");
    // The list exists since the constructor; this gives it its control on the tab. The drag ids
    // named here are the drops it accepts, which handle passes on to drop_.
    lines_->makeList(lt, ui::ListFormat()
                             .add({"Kto.nr.", 6})
                             .below({"Endr.nr", 6})
                             .beside({"/Skjema", 5})
                             .add({"Kontotekst/", 30})
                             .below({"Tekst", 30})
                             .add({"Beløp", 15})
                             .add({"Fakturert", 16}))
        .dropId("ForList")
        .dropId("EndList")
        .dropId("ForListBudsjett");
    auto& lb = lt.row("LINJER_BUTTONS");
    lb.button("CHANGE_3", "&Endre");
    lb.button("INSERT_3", "&Ny");
    lb.button("DELETE_3", "&Slette");
    auto& note = lt.row("LINJER_NOTE");
    note.image("INFOIMAGE", "Info.ico");
    note.string("STRING19",
                "Forventet endring kan hentes fra Tabell forventet endring eller Tabell endringer ved dra og slipp!");
    auto& ls = lt.row("LINJER_SUM");
    // Bound to the same members as the sums on the first tab, so one walk over the lines feeds
    // both places.
    ls.string("LOC_SUMTOTALT_2", ui::bind(sumTotalt_), "@n-17`2B");
    ls.string("LOC_SUMFAKTURERT_2", ui::bind(sumFakturert_), "@n-17`2B");

    auto& kom = sheet.tab("KOMMENTARTAB", "Kommentar");
    kom.prompt("KON_KOMMENTAR_PROMPT", "Kommentar:");
    kom.memo("KON_KOMMENTAR", ui::bind(KON.KOMMENTAR), 10);

    auto& foot = w.row("FOOT_ROW");
    actionMessage(foot);
    foot.string("KON_REG_IDENT", ui::bind(KON.REG_IDENT), "@s10");
    foot.string("KON_REG_DATO", ui::bind(KON.REG_DATO), "@d5.");
    auto& b = w.row("BUTTON_ROW");
    b.button("OPPRETTBUTTON", "&Opprett")
        .msg("Lagre posten uten å lukke vinduet")
        .tip("Lagre posten uten å lukke vinduet. Deretter\nåpnes vindu for å registrere kontraktslinje.");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "Hjelp");
    // A contract being inserted has no stored row for its lines to belong to, so the other tabs
    // are closed at first. create undoes these three settings once the row is saved.
    const bool insert = request() == fw::kInsert;
    w["OPPRETTBUTTON"].hide(!insert);
    w["LINJERTAB"].disable(insert);
    w["KOMMENTARTAB"].disable(insert);
  }

  bool deleteGuard() override {
    // Deletion goes on when both checks return false. The first one that returns true ends the
    // expression, so the second is then not run.
    tav::budget::ResetUpkeep();
    return !CheckDeleteKontraktFaktura(KON) && !CheckDeleteKontraktForventet(KON);
  }

  // DisplayKontrakt.
  void refresh() override {
    ui::Window& w = window();
    // A blank or unknown phase leaves FRA empty, so the milestone test and the phase dates below
    // work on blanks, not on the phase of an earlier contract.
    ReadOrClear(FRA, FRA.FRAMDRIFT_KEY, [] {
      FRA.OPPDRAG_NR = KON.OPPDRAG_NR;
      FRA.FASE_NR = KON.FASE_NR;
    });
    ReadOrClear(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = KON.OPPDRAG_NR; });
    // The key comes from PRO, not KON, so the project has to be read first.
    ReadOrClear(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = PRO.OPPDRAG_NR; });
    ReadOrClear(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
    });
    // Takes the postal number from the party, so it has to follow the read of K_P.
    ReadOrClear(PAD, PAD.POSTADR_KEY1, [] { PAD.POSTNUMMER = K_P.POSTNR; });
    showTotals();
    // The dots on the tab show that there is a comment without opening it.
    w["KOMMENTARTAB"].text(KON.KOMMENTAR.blank() ? "Kommentar" : "Kommentar...");

    const bool milepel = FRA.MILEPEL.clip() == "Ja";
    // A milestone has no duration, so its deadline follows the start date and the field is locked.
    if (milepel) KON.FRIST = KON.STARTER.get();
    w["KON_FRIST"].disable(milepel);
    w["VARSELIMAGE"].hide(!milepel);
    // The deadline is never left before the start. An empty one counts as 0 and is filled too:
    // start 80000 with deadline 0 gives 80000. This comes before the warnings so that they judge
    // the adjusted date.
    if (KON.FRIST.get() < KON.STARTER.get()) KON.FRIST = KON.STARTER.get();

    const bool fase = !KON.FASE_NR.blank();
    const int32_t fs = FRA.START.get(), fe = FRA.SLUTT.get();
    // Both ends count as inside: for a phase from 100 to 120, day 120 passes and day 121 gives a
    // warning. The warnings are shown just when the contract names a phase.
    auto outside = [&](int32_t d) { return d < fs || d > fe; };
    const int32_t ps = PRO.PLANLEGGING_STARTER.get(), pe = PRO.GJENNOMF_AVSLUTTES.get();
    // Applied to the phase's dates, not the contract's, so this warning is about a phase that does
    // not fit within the project's own period.
    auto outsideProject = [&](int32_t d) { return d < ps || (pe == 0 ? d > 0 : d > pe); };
    w["ADVARSELIMAGE2"].hide(!(fase && outside(KON.STARTER.get())));
    w["ADVARSELIMAGE3"].hide(!(fase && outside(KON.FRIST.get())));
    w["ADVARSELIMAGE1"].hide(!(fase && (outsideProject(fs) || outsideProject(fe))));
    // Repeats the notice at each refresh for as long as there are saved lines the contract has not
    // been saved after.
    if (hasSavedLines()) linesSaved(kLinesChanged);
  }

  void showTotals() {
    // Called after each list reset and from refresh. The rest may go below zero: a total of 1000
    // with 1200 invoiced gives -200 and red, while equal sums give 0 and blue.
    fakturerbart_ = sumTotalt_ - sumFakturert_;
    const int32_t c = sumTotalt_ >= sumFakturert_ ? kBlue : kRed;
    ui::Window& w = window();
    // A control the window does not have is passed over, so the totals can be worked out
    // regardless of which of them exist.
    if (w.has("LOC_SUMFAKTURERT")) w["LOC_SUMFAKTURERT"].fontColor(c);
    if (w.has("LOC_SUMFAKTURERT_2")) w["LOC_SUMFAKTURERT_2"].fontColor(c);
  }

  // The checks of "&Opprett" and OK: a number and a party.
  bool numberAndParty() {
    // The first test that fails moves the cursor to its field and ends the check, so the user
    // meets one problem at a time. The stamps are set after both have passed.
    if (KON.KONTRAKT_NR.get() == 0) {
      window().select("KON_KONTRAKT_NR");
      return false;
    }
    if (KON.KONTR_P_NR.blank()) {
      window().select("KON_KONTR_P_NR");
      return false;
    }
    KON.REG_DATO = tav::budget::Today();
    KON.REG_IDENT = Glo_Ident.clip();
    return true;
  }

  bool checks() override {
    // A deletion skips the tests for number and party, so a contract without a party can still be
    // removed. The stamps are set all the same.
    if (request() == fw::kDelete) {
      KON.REG_DATO = tav::budget::Today();
      KON.REG_IDENT = Glo_Ident.clip();
      return true;
    }
    return numberAndParty();
  }

  // "&Opprett": the new contract is stored and the form goes on as a change
  // form, with the line form opened for its first line.
  void create() {
    // Nothing in the window changes until the checks and the save have both succeeded; after a
    // failure the form is still an insert.
    if (!numberAndParty()) return;
    if (!saveWithoutClosing()) return;
    ui::Window& w = window();
    w["OPPRETTBUTTON"].hide();
    w["LINJERTAB"].enable();
    w["KOMMENTARTAB"].enable();
    // Opens the line tab, the second one made in build. It has to be enabled before this, and the
    // list is selected before the insert starts in it.
    w["SHEET"].choose(2);
    refreshForm();
    w.select("BROWSE_2");
    lines_->insertAction();
  }

  // The phase as last read gives the start and the deadline.
  void fromPhase() {
    // When all fields are accepted together the phase field is among them, and copying its dates
    // then would overwrite a start or deadline the user had typed.
    if (window().acceptingAll()) return;
    // FRA must already match the contract's phase number, so each caller runs refreshForm first.
    // The refresh below then applies the milestone and warning rules to the new dates.
    KON.STARTER = FRA.START.get();
    KON.FRIST = FRA.SLUTT.get();
    refreshForm();
  }

  // A supplier of the register taken in as the contract's party (written
  // outside the save; a failed write is said, success only after success).
  // However it ends, the party block shows the party the contract names as
  // stored, never the supplier's data left in the party's buffer.
  void supplierIntoParty() {
    bool chosen;
    {
      // The inner block ends before takeSupplier runs, so KON is restored first. If the guard
      // lived longer, its restore would undo the party number set there.
      fw::KeptRecord kept(KON);
      chosen = fw::CallPicker("BrowseLeverand");
    }
    if (!chosen) return;
    takeSupplier();
    refreshForm();
  }

  // The supplier in the Lever buffer as the party: the questions, the
  // party's write and the contract's party number.
  void takeSupplier() {
    K_P.clear();
    K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
    // The supplier's number becomes the party's number within this project, so the read below
    // tells whether the supplier was taken in before.
    K_P.KONTR_P_NR = LEV.LEVER_NR;
    K_P.get(K_P.KONTR_P_KEY);
    if (ReadOk()) {
      if (ui::message("Kontraktspart finnes fra før. Skal den erstattes?", "Advarsel", ui::Icon::Information,
                      ui::Button::Yes | ui::Button::No, ui::Button::No) == ui::Button::Yes) {
        // The copy goes over the row just read, and put then updates that same row.
        CopyLeverandToKontr_P(KON.OPPDRAG_NR.clip());
        K_P.put();
        if (ReadOk()) {
          ui::message("Kontraktspart oppdatert!", {}, ui::Icon::Information);
        } else {
          ErrorTold();
          ui::message("Kontraktsparten ble ikke oppdatert: " + std::string(st::errorText()), "Advarsel",
                      ui::Icon::Exclamation);
        }
      }
      // Reached after No, after a good update and after a failed one alike: the party row exists
      // in each case, so the contract can name it.
      KON.KONTR_P_NR = K_P.KONTR_P_NR;
      return;
    }
    // Copied before the question, because the question shows the name from K_P. After No nothing
    // is written and the contract keeps its party.
    CopyLeverandToKontr_P(KON.OPPDRAG_NR.clip());
    if (ui::message("Er du sikker på at du vil opprette|" + K_P.KONTR_PART.clip() + " som ny kontraktspart?",
                    "Advarsel", ui::Icon::Information, ui::Button::Yes | ui::Button::No,
                    ui::Button::No) != ui::Button::Yes)
      return;
    K_P.add();
    // When the add fails the function returns before the number is assigned, so the contract does
    // not point to a party that was never stored.
    if (!ReadOk()) {
      ErrorTold();
      ui::message("Kontraktsparten ble ikke lagret: " + std::string(st::errorText()), "Advarsel",
                  ui::Icon::Exclamation);
      return;
    }
    ui::message("Ny Kontraktspart lagret!", {}, ui::Icon::Information);
    KON.KONTR_P_NR = K_P.KONTR_P_NR;
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("OPPRETTBUTTON")) {
      create();
      return true;
    }
    if (ev.is(ui::Ev::Drop, "BROWSE_2")) {
      // An accepted drop starts an insert, during which primeInsert uses drop_. done has to come
      // after that, and it runs for a refused drop as well.
      if (drop_.take(ev.dragId, ev.text, KON.OPPDRAG_NR.clip())) lines_->insertAction();
      drop_.done();
      return true;
    }
    if (ev.accepted("LEVERANDBUTTON")) {
      supplierIntoParty();
      return true;
    }
    if (ev.accepted("FRAMDRIFT_BUTTON")) {
      // FRA enters the picker with the contract's own phase and carries the chosen one back.
      FRA.OPPDRAG_NR = KON.OPPDRAG_NR;
      FRA.FASE_NR = KON.FASE_NR;
      bool chosen;
      {
        // Ends with the block, so that KON is back in place before the new phase number is put
        // into it.
        fw::KeptRecord kept(KON);
        chosen = fw::CallPicker("SelectFramdrift");
      }
      if (chosen) {
        KON.FASE_NR = FRA.FASE_NR;
        // Rereads FRA under the new number before fromPhase copies the dates from it.
        refreshForm();
        fromPhase();
      } else {
        // The picker may have moved FRA to another row, so the contract's own phase is read again.
        refreshForm();
      }
      return true;
    }
    if (ev.is(ui::Ev::Accepted, "KON_FASE_NR")) {
      refreshForm();
      fromPhase();
      return true;
    }
    if (ev.is(ui::Ev::Selected, "KON_FASE_NR") && KON.FASE_NR.blank()) {
      refreshForm();
      fromPhase();
      return true;
    }
    if (ev.is(ui::Ev::Accepted, "KON_GODKJ_DATO")) {
      if (!window().acceptingAll() && KON.GODKJ_DATO.get() != 0) {
        const int32_t d = KON.GODKJ_DATO.get();
        // The index date is set to the 15th of the month of approval: both 3 March and 28 March
        // give 15 March. This is skipped when all fields are accepted together, which keeps an
        // index date typed by hand.
        KON.INDEKS_DATO = tav::Date(tav::Month(d), 15, tav::Year(d));
      }
      refreshForm();
      return true;
    }
    if (ev.is(ui::Ev::Accepted) && (ev.control == "KON_STARTER" || ev.control == "KON_FRIST")) {
      refreshForm();
      // Returns false, unlike the branches above, so the event is not reported as handled. The
      // refresh has by then moved the deadline and the warnings.
      return false;
    }
    if (godkjent_.pressed(ev)) {
      // Kept apart from the loop below because an approval date still empty after the press
      // becomes today's date.
      if (KON.GODKJ_DATO.get() == 0) KON.GODKJ_DATO = tav::budget::Today();
      refreshForm();
      return true;
    }
    for (const fw::CalendarButton* c : {&index_, &avsluttet_, &start_, &frist_, &overtatt_})
      if (c->pressed(ev)) {
        refreshForm();
        return true;
      }
    return false;
  }

  fw::BrowseList* lines_ = nullptr;
  // Worked out from the line list and never stored in KON. The first two come from the reset walk,
  // the third from showTotals.
  double sumTotalt_ = 0, sumFakturert_ = 0, fakturerbart_ = 0;
  DropOnKontr_L drop_;
  fw::CalendarButton godkjent_{"CALENDAR_GODKJENT", ui::bind(KON.GODKJ_DATO), "Velg dato", "Velg dato fra kalender"};
  fw::CalendarButton index_{"CALENDAR_INDEX", ui::bind(KON.INDEKS_DATO), "Velg dato", "Velg dato fra kalender"};
  fw::CalendarButton avsluttet_{"CALENDAR_AVSLUTTET", ui::bind(KON.AVSL_DATO), "Velg dato", "Velg dato fra kalender"};
  fw::CalendarButton start_{"CALENDAR_START", ui::bind(KON.STARTER), "Velg dato", "Velg dato fra kalender"};
  fw::CalendarButton frist_{"CALENDAR_FRIST", ui::bind(KON.FRIST), "Velg dato", "Velg dato fra kalender"};
  fw::CalendarButton overtatt_{"CALENDAR_OVERTATT", ui::bind(KON.OVERTATT), "Velg dato", "Velg dato fra kalender"};
};

}  // namespace

void FormKontrakt() {
  KontraktForm f;
  f.run();
}

}  // namespace tav::contracts
