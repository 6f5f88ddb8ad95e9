/*
 * Edits one phase of a project's schedule, held in FRA. Each refresh reads the project and its
 * assignment again, brings the phase's dates into line and sets the warning icons. Before a save
 * or delete, checks compares the phase with the project's period in PRO, so it relies on refresh
 * having read that project. The controls are bound straight to the record buffers, and code that
 * changes a date therefore calls refreshForm afterwards to have the date rules applied.
 */
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "framework/calendar_button.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "projects/around_project.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;
using ui::Ev;

fw::HistoryRecord dittoFramdrift;

using fw::ReadOrClear;

class FramdriftForm final : public fw::UpdateForm {
 public:
  FramdriftForm() : UpdateForm("Skjema framdrift", FRA) {
    actionInStatus = true;
    files = {File_Framdrift, File_Oppdrag, File_Prosjekt, File_Saksbeh, File_Prosjektdeltaker};
    checkAccess = true;
    right = "";
    changeText = "Posten vil blli endret";
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoFramdrift;
    closing = Closing::Ask33;
    rememberKey = "FormFramdrift";
    saveThrough(SaveFramdrift);
  }

 private:
  // Names the project that the access check is made against, taken from the phase itself.
  std::string accessProject() override { return FRA.OPPDRAG_NR.clip(); }

  void build(ui::Window& w) override {
    w.help("Skjema framdrift");
    ui::Control& sheet = w.sheet("SHEET");
    ui::Control& g = sheet.tab("TAB_GENERELT", "Generelt");
    g.prompt("FRA_OPPDRAG_NR_PROMPT", "Oppdrag nr:");
    ui::Control& p = g.row("OPPDRAG_ROW");
    p.string("FRA_OPPDRAG_NR", ui::bind(FRA.OPPDRAG_NR), "@s8");
    p.string("OPP_STED", ui::bind(OPP.STED), "@s40");
    p.string("OPP_SAK", ui::bind(OPP.SAK), "@s40");
    g.prompt("PERIODE_PROMPT", "Gjennomføringsperiode:");
    ui::Control& per = g.row("PERIODE_ROW");
    per.string("PRO_PLANLEGGING_STARTER", ui::bind(PRO.PLANLEGGING_STARTER), "@d05.B");
    per.string("PERIODE_DASH", "-");
    per.string("PRO_GJENNOMF_AVSLUTTES", ui::bind(PRO.GJENNOMF_AVSLUTTES), "@d05.B");
    per.image("ICON_A", "FARE2.ICO");
    field(g, "FRA_FASE_NR", "Fase nr:", FRA.FASE_NR, "@s10").required().tip("Fase i framdriften");
    field(g, "FRA_BESKRIVELSE", "Beskrivelse av fasen:", FRA.BESKRIVELSE, "@s50").tip("Beskrivelse av fasen");
    g.prompt("FRA_ANSVARLIG_PROMPT", "Ansvarlig:");
    ui::Control& a = g.row("ANSVARLIG_ROW");
    field(a, "FRA_ANSVARLIG", FRA.ANSVARLIG, "@s50").tip("Ansvarlig for aktivitet");
    a.button("ANSVARLIG_BUTTON", "...").tip("Tabell prosjektdeltagere");
    g.prompt("FRA_START_PROMPT", "Startdato:");
    ui::Control& s = g.row("START_ROW");
    field(s, "FRA_START", FRA.START, "@d05.B");
    startCal_.build(s);
    s.image("ICON_B", "FARE2.ICO");
    g.prompt("FRA_SLUTT_PROMPT", "Sluttdato:");
    ui::Control& e = g.row("SLUTT_ROW");
    field(e, "FRA_SLUTT", FRA.SLUTT, "@d05.B");
    endCal_.build(e);
    e.image("ICON_C", "FARE2.ICO");
    ui::Control& m = g.option("FRA_MILEPEL", "Milepæl i prosjektet", ui::bind(FRA.MILEPEL));
    m.radio("MILEPEL_JA", "Ja", "Ja");
    m.radio("MILEPEL_NEI", "Nei", "Nei");
    // The option group is not made through field(), so its record field is registered by hand.
    track("FRA_MILEPEL", fw::fieldOf(FRA, FRA.MILEPEL));
    ui::Control& k = sheet.tab("TAB_KOMMENTAR", "Kommentar");
    k.prompt("FRA_KOMMENTAR_PROMPT", "Kommentar:");
    k.memo("FRA_KOMMENTAR", ui::bind(FRA.KOMMENTAR), 10);
    ui::Control& b = w.row("BUTTON_ROW");
    actionMessage(b);
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "").icon("Help.ico");
  }

  // A new phase: the leader as responsible, today to today, no milestone.
  // Set after the saved copy, so the form asks before it closes unsaved.
  void opened() override {
    if (request() != fw::kInsert) return;
    // A local record, so looking up the leader leaves the shared SBH buffer alone. PRO must
    // already hold the phase's project, as the leader's ident comes from it.
    SaksbehRecord leader;
    ReadSaksbeh(PRO.PROSJEKTLEDER, leader);
    FRA.ANSVARLIG = leader.NAVN.clip();
    FRA.MILEPEL = "Nei";
    FRA.START = tav::Today();
    FRA.SLUTT = tav::Today();
  }

  void refresh() override {
    // The project is read first, because the assignment's key is taken from PRO.
    PRO.OPPDRAG_NR = FRA.OPPDRAG_NR;
    ReadOrClear(PRO, PRO.PROSJEKT_KEY);
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    ReadOrClear(OPP, OPP.OPPDRAG_KEY1);
    ui::Window& w = window();
    // The dots on the tab show that there is a comment without opening it.
    w["TAB_KOMMENTAR"].text(FRA.KOMMENTAR.blank() ? "Kommentar" : "Kommentar...");
    const bool milestone = FRA.MILEPEL.clip() == "Ja";
    // A milestone lasts one day, so its end follows its start and cannot be edited. With 10 June
    // to 15 June, choosing "Ja" makes the end 10 June; going back to "Nei" unlocks the field but
    // does not bring 15 June back.
    if (milestone) FRA.SLUTT = FRA.START.get();
    w["FRA_SLUTT"].disable(milestone);
    w[endCal_.id].disable(milestone);
    // For a phase that is no milestone, an end before the start is moved up to the start: 10 June
    // to 5 June becomes 10 June to 10 June.
    if (FRA.SLUTT < FRA.START) FRA.SLUTT = FRA.START.get();
    const int32_t from = PRO.PLANLEGGING_STARTER, to = PRO.GJENNOMF_AVSLUTTES;
    w["ICON_A"].hide(from != 0 && to != 0);
    // An unset project date is 0. With no project end, a filled-in phase date lies after it, so
    // these two icons show along with ICON_A.
    w["ICON_B"].hide(!(FRA.START < from || FRA.START > to));
    w["ICON_C"].hide(!(FRA.SLUTT < from || FRA.SLUTT > to));
  }

  // The phase's dates against the project's planned period, before any
  // save or delete. Yes widens the period at once (it stays so whatever
  // becomes of the phase); Cancel ends the OK at the date named.
  bool checks() override {
    // One possible question: whether it applies now, its text, the date offered for the project,
    // and which end of the period it concerns.
    struct Question {
      bool ask;
      const char* text;
      int32_t date;
      bool start;  // the project's start (else its end), and the field to go to
    };
    for (int i = 0; i < 4; ++i) {
      // The period and the questions are built anew on each pass, since a Yes changes the period.
      // If the project has no start and the user accepts the phase's start, the third question
      // finds the two dates equal and is not asked.
      const int32_t from = PRO.PLANLEGGING_STARTER, to = PRO.GJENNOMF_AVSLUTTES;
      const Question q[] = {
          {from == 0,
           "Obs! Det er IKKE angitt noen startdato for prosjektet!|Ønsker du å endre startdato for prosjektet til ",
           FRA.START, true},
          {to == 0,
           "Obs! Det er IKKE angitt noen sluttdato for prosjektet!|Ønsker du å endre sluttdato for prosjektet til ",
           FRA.SLUTT, false},
          {FRA.START < from,
           "Obs! Det er angitt at denne fase startes FØR prosjektet startes!|Ønsker du å endre startdato for "
           "prosjektet til ",
           FRA.START, true},
          {FRA.SLUTT > to,
           "Obs! Det er angitt at denne fase avsluttes ETTER at prosjektet skal avsluttes!|Ønsker du å endre "
           "sluttdato for prosjektet til ",
           FRA.SLUTT, false},
      };
      if (!q[i].ask) continue;
      const int answer = ui::message(std::string(q[i].text) + tav::formatPicture("@d05.", q[i].date) + "?",
                                     "Advarsel!", ui::Icon::Exclamation,
                                     ui::Button::Yes + ui::Button::No + ui::Button::Cancel, ui::Button::No);
      if (answer == ui::Button::Yes) {
        // The date is written to the stored project; refreshForm then reads it back into PRO for
        // the questions that follow.
        WriteProsjektDato(FRA.OPPDRAG_NR.clip(), q[i].start, q[i].date);
        refreshForm();
      } else if (answer != ui::Button::No) {
        window().select(q[i].start ? "FRA_START" : "FRA_SLUTT");
        return false;
      }
    }
    return true;
  }

  bool handle(const ui::Event& ev) override {
    // The calendar buttons are bound to the phase's dates, so a new date has to go through the
    // same rules as a typed one.
    if (startCal_.pressed(ev) || endCal_.pressed(ev)) {
      refreshForm();
      return true;
    }
    if (ev.accepted("ANSVARLIG_BUTTON")) {
      // The present name is placed in P_D before the list opens, and is replaced only when the
      // user picks someone.
      P_D.NAVN = FRA.ANSVARLIG;
      if (fw::CallPicker("BrowseProsjektdeltaker")) FRA.ANSVARLIG = P_D.NAVN;
      refreshForm();
      return true;
    }
    // These events refresh the form but are still returned as not handled. The sheet is among them
    // so that the comment tab's dots are brought up to date when the user changes tab.
    if (ev.accepted("FRA_START") || ev.accepted("FRA_SLUTT") || ev.accepted("FRA_MILEPEL") ||
        ev.is(Ev::NewSelection, "SHEET"))
      refreshForm();
    return false;
  }

  fw::CalendarButton startCal_{"START_CALENDAR", ui::bind(FRA.START), "Velg en dato", "Velg en dato fra kalender"};
  fw::CalendarButton endCal_{"SLUTT_CALENDAR", ui::bind(FRA.SLUTT), "Velg en dato"};
};

}  // namespace

void FormFramdrift() {
  FramdriftForm form;
  form.run();
}

}  // namespace tav::projects
