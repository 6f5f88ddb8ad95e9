/*
 * Shows and edits one notice of an alert case, held in the shared record V_L. refresh() gathers
 * what surrounds it, from the type in V_T and the case in VAR on to PRO, OPP and KON, and works
 * out the deadline when there is none. handle() answers the fields and buttons and mostly ends in
 * refreshForm(), so that derived values are made in one place. On saving, checks() stamps the
 * notice and upkeep() can carry its handled date over to the case.
 */
#include "alerts/alerts.h"
#include "dictionary/alert_rules.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/shared.h"
#include "framework/calendar_button.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "framework/record.h"
#include "platform/os/program.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "shell/core/documents.h"

namespace tav::alerts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;

// The last notice a notice form saved or deleted, for the history key.
fw::HistoryRecord historyVarsel_L;


// One notice of an alert case: its number in the case, its received date
// and type, the deadline the type gives, and its handling.
class Varsel_LForm final : public fw::UpdateForm {
 public:
  Varsel_LForm() : UpdateForm("Varsel", V_L) {
    files = {File_Kontrakt, File_Oppdrag, File_Prosjekt, File_Saksbeh, File_Standard,
             File_Varsel,   File_Varsel_L, File_Varsel_Type};
    deleteText = "Tast Ok for å slette";
    historyKey = ui::Key::CtrlApostrophe;
    history = &historyVarsel_L;
    closing = Closing::Ask33;
    duplicateKeyText = "Nøkkel på varsel nr.";
    updateEntry = UpdateCascadeVarsel_L;
    deleteEntry = DeleteCascadeVarsel_L;
    snapshot = SnapshotLinksVarsel_L;
    // VARSEL_NR counts within the key's first two parts, OPPDRAG_NR and NR, so each case has its
    // own series of notice numbers.
    numbering = {&V_L.VARSEL_L_KEY, 2};
    // "Hele saken merkes som Ivaretatt" writes the case with the notice.
    transaction = true;
    transactionFiles = {File_Varsel_L, File_Varsel};

    lookup(codeLookup(InPass::Skipped, "V_L_STANDARD", "CALLLOOKUP_STANDARD", V_L.STANDARD, STD.STANDARD,
                      STD.STANDARD_KEY, [] { fw::CallProcedure("BrowseStandard"); }));
    Lookup type(InPass::Skipped);
    type.field = "V_L_TYPE";
    type.button = "CALLLOOKUP";
    // The picker lists the types of the notice's standard.
    type.blank = [] {
      // Set on every test, blank or not: the picker goes by Glo_Standard and not by the notice, so
      // an old value would list another standard's types.
      Glo_Standard = V_L.STANDARD;
      return V_L.TYPE.blank();
    };
    type.start = [] {
      Glo_Standard = V_L.STANDARD;
      V_T.STANDARD = V_L.STANDARD;
      V_T.TYPE = V_L.TYPE;
    };
    // A type is known by standard and code together, so start() fills both key parts before the
    // read. It is captured by copy because `type` is a local that is gone once the constructor
    // returns.
    type.found = [start = type.start] {
      start();
      V_T.get(V_T.VARSEL_T_KEY);
      return fw::ReadOk();
    };
    type.picker = BrowseVarsel_Type;
    type.take = [] { V_L.TYPE = V_T.TYPE; };
    lookup(type);
  }

 private:
  void opened() override {
    // After the number was taken: the stored placeholder has no date.
    if (request() == fw::kInsert) V_L.DATO = tav::Today();
  }

  // handle(), refresh(), enableCaseBox() and the lookups find controls by these names, so a
  // renamed control must be renamed there too. Many controls are bound to shared records such as
  // VAR, KON and V_T and show whatever refresh() last read into them.
  void build(ui::Window& w) override {
    w.help("Skjema varsel").icon("Fare.ico");
    ui::Control& head = w.row("OPPDRAG_ROW");
    head.string("V_L_OPPDRAG_NR", ui::bind(V_L.OPPDRAG_NR), "@s8");
    head.string("OPP_STED", ui::bind(OPP.STED), "@s50");
    head.string("OPP_SAK", ui::bind(OPP.SAK), "@s50");
    w.prompt("VAR_SAK_NR_PROMPT", "Varselsak:");
    ui::Control& c = w.row("SAK_ROW");
    c.string("VAR_SAK_NR", ui::bind(VAR.SAK_NR), "@s20");
    c.string("VAR_TEKST", ui::bind(VAR.TEKST), "@s150");
    w.prompt("VAR_KONTRAKT_NR_PROMPT", "Kontrakt:");
    ui::Control& k = w.row("KONTRAKT_ROW");
    k.string("VAR_KONTRAKT_NR", ui::bind(VAR.KONTRAKT_NR), "@n4B");
    k.string("KON_TEKST", ui::bind(KON.TEKST), "@s60");
    w.prompt("V_L_ANSVARLIG_PROMPT", "Ansvarlig:");
    ui::Control& a = w.row("ANSVARLIG_ROW");
    a.string("V_L_ANSVARLIG", ui::bind(V_L.ANSVARLIG), "@s10");
    a.string("SBH_NAVN", ui::bind(sbh_.NAVN), "@s30");
    a.string("V_L_REG_DATO", ui::bind(V_L.REG_DATO), "@d5.B");
    a.string("V_L_REG_IDENT", ui::bind(V_L.REG_IDENT), "@s10");

    ui::Control& sheet = w.sheet("SHEET");
    ui::Control& gen = sheet.tab("GENERELT", "&Generelt");
    gen.prompt("V_L_VARSEL_NR_PROMPT", "Varsel nr:");
    gen.string("V_L_VARSEL_NR", ui::bind(V_L.VARSEL_NR), "@n_4B");
    gen.prompt("V_L_DATO_PROMPT", "Mottatt dato:");
    ui::Control& dato = gen.row("DATO_ROW");
    field(dato, "V_L_DATO", V_L.DATO, "@d5.B");
    received_.build(dato);
    field(gen, "V_L_TEKST", "Tekst:", V_L.TEKST, "@s150");
    gen.prompt("V_L_STANDARD_PROMPT", "Standard:");
    ui::Control& s = gen.row("STANDARD_ROW");
    field(s, "V_L_STANDARD", V_L.STANDARD, "@s20");
    s.button("CALLLOOKUP_STANDARD", "...").tip("Velg standard");
    gen.prompt("V_L_TYPE_PROMPT", "Type:");
    ui::Control& t = gen.row("TYPE_ROW");
    field(t, "V_L_TYPE", V_L.TYPE, "@s20");
    t.button("CALLLOOKUP", "...").tip("Tabell varseltyper");
    t.string("V_T_TEKST", ui::bind(V_T.TEKST), "@s150");
    ui::Control& abs = gen.group("ABSOLUTT_GROUP", "");
    ui::Control& absRow = abs.row("ABSOLUTT_ROW");
    absRow.image("ABSOLUTT_ICON", "Fare.ico");
    absRow.prompt("V_T_FRIST_PROMPT", "Frist:");
    absRow.string("V_T_FRIST", ui::bind(V_T.FRIST), "@n4B");
    absRow.string("V_T_FRISTTYPE", ui::bind(V_T.FRISTTYPE), "@s10");
    absRow.string("ABSOLUTT_TEXT", "Fristen er absolutt!");
    // Starts hidden; refresh() shows the group once the type read has ABSOLUTT set.
    abs.hide();
    gen.prompt("LOC_VARSLES_FRA_PROMPT", "Varsles fra:");
    gen.string("LOC_VARSLES_FRA", ui::bind(LOC_VARSLES_FRA), "@d5.B");
    gen.string("V_T_KOMMENTAR", ui::bind(V_T.KOMMENTAR), "@s200");
    gen.prompt("V_L_FRIST_PROMPT", "Frist dato:");
    ui::Control& f = gen.row("FRIST_ROW");
    field(f, "V_L_FRIST", V_L.FRIST, "@d5.B");
    deadline_.build(f);
    f.button("FRISTBUTTON", "").icon("Refresh.ico").tip("Oppdater frist etter type");

    ui::Control& act = sheet.tab("HANDLING", "&Handling/kommentar");
    act.prompt("V_L_IVARETATT_DATO_PROMPT", "Ivaretatt Dato:");
    ui::Control& h = act.row("IVARETATT_ROW");
    field(h, "V_L_IVARETATT_DATO", V_L.IVARETATT_DATO, "@d5.B");
    handled_.build(h);
    act.check("LOC_OPPDAT_IVARETATT", "Hele saken merkes som Ivaretatt", ui::bind(LOC_OPPDAT_IVARETATT));
    act.prompt("V_T_BETEGNELSEFILNAVNSVAR1_PROMPT", "Svar alt. 1:");
    ui::Control& s1 = act.row("SVAR1_ROW");
    s1.string("V_T_BETEGNELSEFILNAVNSVAR1", ui::bind(V_T.BETEGNELSEFILNAVNSVAR1), "@s60");
    s1.button("SVAR1BUTTON", "").icon("Dok.ico").tip("Åpne standardbrev alt. 1");
    act.prompt("V_T_BETEGNELSEFILNAVNSVAR2_PROMPT", "Svar alt. 2:");
    ui::Control& s2 = act.row("SVAR2_ROW");
    s2.string("V_T_BETEGNELSEFILNAVNSVAR2", ui::bind(V_T.BETEGNELSEFILNAVNSVAR2), "@s60");
    s2.button("SVAR2BUTTON", "").icon("Dok.ico").tip("Åpne standardbrev alt. 2");
    act.prompt("V_L_KOMMENTAR_PROMPT", "Kommentar:");
    act.memo("V_L_KOMMENTAR", ui::bind(V_L.KOMMENTAR), 4);

    actionMessage(w.root());
    ui::Control& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
  }

  // DisplayVarsel_L.
  void refresh() override {
    // Must come first: the deadline, the days before and the absolute mark below are all taken
    // from V_T.
    ReadVarselType();
    VAR.OPPDRAG_NR = V_L.OPPDRAG_NR;
    VAR.NR = V_L.NR.get();
    VAR.get(VAR.VARSEL_KEY);
    // Each failed read clears its record, so the next one in the chain is looked up on an empty
    // key and does not show values left from another case.
    if (!fw::ReadOk()) VAR.clear();
    PRO.OPPDRAG_NR = VAR.OPPDRAG_NR;
    PRO.get(PRO.PROSJEKT_KEY);
    if (!fw::ReadOk()) PRO.clear();
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (!fw::ReadOk()) OPP.clear();
    // Only an empty deadline is filled in, so one typed by hand survives a refresh. Emptying the
    // field therefore brings the calculated deadline back, provided the type's unit gives one.
    if (V_L.FRIST == 0) CalcVarselFrist();
    window()["ABSOLUTT_GROUP"].hide(V_T.ABSOLUTT == 0);
    // The responsible person is not chosen here: the field follows OPP at every refresh and goes
    // blank when OPP could not be read.
    V_L.ANSVARLIG = OPP.SAKSBEH;
    // Dates are day numbers, so plain subtraction works: a deadline on day 80000 with 14 days
    // before gives 79986.
    LOC_VARSLES_FRA = V_L.FRIST - V_T.VARSELDAGER;
    ReadSaksbeh(V_L.ANSVARLIG, sbh_);
    KON.OPPDRAG_NR = V_L.OPPDRAG_NR;
    KON.KONTRAKT_NR = VAR.KONTRAKT_NR.get();
    KON.get(KON.KONTR_KEY);
    if (!fw::ReadOk()) KON.clear();
    enableCaseBox();
  }

  // Only the control is disabled. LOC_OPPDAT_IVARETATT keeps its value, so a box ticked before the
  // date was emptied still counts in upkeep().
  void enableCaseBox() { window()["LOC_OPPDAT_IVARETATT"].disable(V_L.IVARETATT_DATO == 0); }

  // The type's letter: in the type's program when it names one, else in
  // the program the desktop has for the file. Failures are not reported.
  void openLetter(const Str<200>& file) {
    // `file` refers to a field of V_T itself, so this read also renews the name that is opened
    // below.
    ReadVarselType();
    if (V_T.PROGRAMNAVN.blank())
      tav::shell::OpenDocument(static_cast<int32_t>(window().handle()), file.clip());
    else
      tav::os::startProgram({V_T.PROGRAMNAVN.clip(), file.clip()});
  }

  bool handle(const ui::Event& ev) override {
    // True while OK accepts every field once more. The date fields must stay quiet then: V_L_DATO
    // would recalculate the deadline and overwrite one typed by hand.
    const bool pass = window().acceptingAll();
    if (received_.pressed(ev) || deadline_.pressed(ev) || handled_.pressed(ev)) {
      refreshForm();
      return true;
    }
    // A new received date replaces the deadline even when one is set, unlike refresh(), which
    // fills only an empty one. The type is read first because the calculation works from V_T.
    if (ev.accepted("V_L_DATO") && !pass) {
      ReadVarselType();
      CalcVarselFrist();
      refreshForm();
      return true;
    }
    if (ev.accepted("FRISTBUTTON")) {
      ReadVarselType();
      CalcVarselFrist();
      refreshForm();
      return true;
    }
    // These two leave the deadline as entered; the refresh only renews what depends on them, the
    // first day of warning and the case box.
    if ((ev.accepted("V_L_FRIST") || ev.accepted("V_L_IVARETATT_DATO")) && !pass) {
      refreshForm();
      return true;
    }
    if (ev.accepted("SVAR1BUTTON")) {
      openLetter(V_T.FILNAVNSVAR1);
      return true;
    }
    if (ev.accepted("SVAR2BUTTON")) {
      openLetter(V_T.FILNAVNSVAR2);
      return true;
    }
    // Returns false after this, so the event is still open to the framework's own handling.
    if (ev.is(ui::Ev::Accepted) || ev.is(ui::Ev::NewSelection)) enableCaseBox();
    return false;
  }

  bool checks() override {
    if (request() != fw::kDelete) {
      // Stamped on every change as well as on insert, so the date and ident tell who saved the
      // notice last, not who first entered it.
      V_L.REG_DATO = tav::Today();
      V_L.REG_IDENT = Glo_Ident.get();
    }
    return true;
  }

  // With the notice, in its transaction: the whole case handled on the
  // notice's handled date (cleared with it too).
  bool upkeep() override {
    if (request() == fw::kDelete || LOC_OPPDAT_IVARETATT == 0) return true;
    // Read again by key instead of relying on the VAR that refresh() left, since the whole record
    // is written back and refresh() may have cleared it.
    VAR.OPPDRAG_NR = V_L.OPPDRAG_NR;
    VAR.NR = V_L.NR.get();
    VAR.get(VAR.VARSEL_KEY);
    if (!fw::ReadOk()) return false;
    VAR.IVARETATT_DATO = V_L.IVARETATT_DATO.get();
    VAR.putRead();
    return fw::ReadOk();
  }

  tav::Long LOC_VARSLES_FRA{};
  tav::Byte LOC_OPPDAT_IVARETATT{};
  fw::CalendarButton received_{"CALENDAR_DATO", ui::bind(V_L.DATO), "Velg en dato", "Velg en dato fra kalender"};
  fw::CalendarButton deadline_{"CALENDAR_FRIST", ui::bind(V_L.FRIST), "Velg en dato", "Velg en dato fra kalender"};
  fw::CalendarButton handled_{"CALENDAR_IVARETATT", ui::bind(V_L.IVARETATT_DATO), "Velg en dato", "Velg en dato fra kalender"};
  SaksbehRecord sbh_{};  // SBH: the responsible case officer, as shown
};

}  // namespace

void FormVarsel_L() {
  // A new form for each call, so the tick for the whole case starts at 0 and does not carry over
  // from one notice to the next.
  Varsel_LForm form;
  form.run();
}

}  // namespace tav::alerts
