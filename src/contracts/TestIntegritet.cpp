/*
 * Lets the user run the integrity test over a range of projects, follow its progress and read or
 * print its log. TestIntegritet opens the window for the caller's project, and run() handles its
 * events until it closes. On Ok, start() copies the choices into IntegritetOptions, and the test
 * reports back through a callback that fills four status lines. The log passes between the test
 * and the list as a file, which refresh() loads when loaded_ no longer matches logName_.
 */
#include <array>
#include <cstdio>

#include "contracts/integrity.h"
#include "contracts/integrity_window.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "platform/os/paths.h"
#include "platform/store/error.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace tav::contracts {

namespace ui = tav::ui;
namespace fw = tav::framework;
using namespace tav::dict;

namespace {

// The controls a run disables, from "Ok" to "Avslutt".
constexpr std::array kRunControls = {"OK",          "LOGLIST",           "PRINTLOG",          "GLO_IKKEAVSLUTTET",
                                     "LOC_KONTROLLFORVENT", "LOC_KONTROLLGRUPPE", "LOC_KONTROLLER_PERIODE", "AVSLUTT"};

// Holds the window together with the variables its controls are bound to, so a change to a field
// such as SCR_TEKST shows at the next display().
class IntegrityWindow {
 public:
  // Both ends of the range start at the caller's project, so Ok pressed at once tests just that
  // one.
  explicit IntegrityWindow(std::string_view oppdragNr) {
    for (Str<40>* d : {&LOC_FRAOPPDRAGBESKRIVELSE1, &LOC_FRAOPPDRAGBESKRIVELSE2, &LOC_TILOPPDRAGBESKRIVELSE1,
                       &LOC_TILOPPDRAGBESKRIVELSE2})
      d->clear();
    for (Str<100>& t : SCR_TEKST) t.clear();
    LOC_FRAOPPDRAG = oppdragNr;
    LOC_TILOPPDRAG = oppdragNr;
  }

  // Prepares the log and the opening texts, opens the files and then serves events until the
  // window closes.
  void run() {
    // Each opening starts a new log: an earlier run's log is discarded.
    logName_ = IntegritetLogPath();
    if (std::FILE* f = std::fopen(tav::os::nativePath(logName_).c_str(), "wb")) std::fclose(f);
    // These texts stand only until a run starts: the callback in start() writes its progress into
    // the same four lines.
    SCR_TEKST[0] = "Obs! For å øke hastigheten på denne funksjonen, kreves periodevis ekslusiv aksess.";
    SCR_TEKST[1] = "Om Fenvaldet kjøres samtidig på andre arbeidsstasjoner,";
    SCR_TEKST[2] = "vil disse kunne stanse opp i noen minutter om store prosjekter behandles.";
    // The caller's project decides whether periods are worth examining.
    LOC_KONTROLLER_PERIODE = PRO.PERIODISERT_BUDSJETT != 0;
    // The object lives until run() returns, so it spans the whole event loop and each run started
    // from it.
    OpenFiles files{File_Budsjett, File_Budsjett_Perioder, File_Fakt_L,    File_Faktura, File_Finans,
                    File_Forventet, File_Kontr_L,          File_Kontrakt, File_Oppdrag, File_Prosjekt};
    if (!files.opened()) return;  // refused for a lock, said: no window
    build();
    while (auto ev = w_.accept()) {
      if (ev->is(ui::Ev::OpenWindow)) {
        refresh();
      } else if (ev->accepted("LOC_FRAOPPDRAG") || ev->accepted("LOC_TILOPPDRAG")) {
        refresh();
      } else if (ev->accepted("CALLLOOKUP")) {
        pick(LOC_FRAOPPDRAG);
        refresh();
      } else if (ev->accepted("CALLLOOKUP_2")) {
        pick(LOC_TILOPPDRAG);
        refresh();
      } else if (ev->is(ui::Ev::NewSelection, "SHEET1")) {
        refresh();
      } else if (ev->accepted("OK")) {
        // A run that was broken off ends the procedure.
        if (!start()) w_.close();
      } else if (ev->accepted("PRINTLOG")) {
        PrintLogList(logName_, log_);
      } else if (ev->accepted("AVSLUTT")) {
        w_.close();
      } else if (ev->accepted("HELP")) {
        fw::ShowHelp();
      } else if (ev->is(ui::Ev::Rejected)) {
        w_.refuseInput(ev->control);
      }
    }
  }

 private:
  // Builds the controls once. The names given here are the ones run(), enableRun() and start()
  // look for, so a renamed control must be changed there too.
  void build() {
    w_.help("Integritetstest").icon("Tavrik.ico");
    w_.prompt("LOC_FRAOPPDRAG_PROMPT", "Fra Oppdrag:");
    ui::Control& fra = w_.row("FRA_ROW");
    fra.entry("LOC_FRAOPPDRAG", ui::bind(LOC_FRAOPPDRAG), "@s8").tip("Fra oppdrag");
    fra.button("CALLLOOKUP", "...").tip("Tabell prosjekter");
    w_.string("LOC_FRAOPPDRAGBESKRIVELSE1", ui::bind(LOC_FRAOPPDRAGBESKRIVELSE1), "@s40");
    w_.string("LOC_FRAOPPDRAGBESKRIVELSE2", ui::bind(LOC_FRAOPPDRAGBESKRIVELSE2), "@s40");
    w_.prompt("LOC_TILOPPDRAG_PROMPT", "Til Oppdrag:");
    ui::Control& til = w_.row("TIL_ROW");
    til.entry("LOC_TILOPPDRAG", ui::bind(LOC_TILOPPDRAG), "@s8");
    til.button("CALLLOOKUP_2", "...").tip("Tabell prosjekter");
    w_.string("LOC_TILOPPDRAGBESKRIVELSE1", ui::bind(LOC_TILOPPDRAGBESKRIVELSE1), "@s40");
    w_.string("LOC_TILOPPDRAGBESKRIVELSE2", ui::bind(LOC_TILOPPDRAGBESKRIVELSE2), "@s40");

    ui::Control& sheet = w_.sheet("SHEET1");
    ui::Control& status = sheet.tab("TAB_STATUS", "&Status");
    ui::Control& panel = status.panel("PANEL1");
    for (int i = 0; i < 4; ++i)
      panel.string("SCR_TEKST" + std::to_string(i + 1), ui::bind(SCR_TEKST[i]), "@s100");
    status.button("OK", "Ok").tip("Start integritetstesten");
    ui::Control& logg = sheet.tab("TAB_LOGG", "&Logg");
    ui::ListFormat f;
    f.add({"", 100});
    ui::CellStyle arial;
    arial.font = "Arial";
    logg.list("LOGLIST", f, 12).styles({arial});
    logg.button("PRINTLOG", "Skriv ut loggfila").tip("Skriv ut loggfila");

    // Bound through a getter and a setter because the value is global. It is not passed in
    // IntegritetOptions: TestProsjekt reads the global itself when it skips finished projects.
    w_.check("GLO_IKKEAVSLUTTET", "Kun ikke Avsluttet",
             ui::Binding::number([] { return static_cast<double>(GLO_IKKEAVSLUTTET.load()); },
                                 [](double v) { GLO_IKKEAVSLUTTET = v != 0; }));
    w_.check("LOC_KONTROLLFORVENT", "Kontroller forventet", ui::bind(LOC_KONTROLLFORVENT))
        .tip("Skal forventet kontrolleres og ev. rettes?");
    w_.check("LOC_KONTROLLGRUPPE", "Kontroller gruppe", ui::bind(LOC_KONTROLLGRUPPE)).tip("Kontrollere gruppe");
    // Whether the box shows is settled here, from the project the caller had in PRO; choosing
    // another range later does not bring it back.
    w_.check("LOC_KONTROLLER_PERIODE", "Kontroller periode", ui::bind(LOC_KONTROLLER_PERIODE))
        .tip("Kontroller periode")
        .hide(!LOC_KONTROLLER_PERIODE);
    ui::Control& buttons = w_.row();
    buttons.button("AVSLUTT", "Avslutt").tip("Avslutt integritetstesten");
    buttons.button("HELP", "").icon("Help.ico").tip("Integritetstest");
  }

  // The assignments of the two range numbers, and the log when it is not
  // the one the list shows.
  void refresh() {
    describe(LOC_FRAOPPDRAG, LOC_FRAOPPDRAGBESKRIVELSE1, LOC_FRAOPPDRAGBESKRIVELSE2);
    describe(LOC_TILOPPDRAG, LOC_TILOPPDRAGBESKRIVELSE1, LOC_TILOPPDRAGBESKRIVELSE2);
    // True at the first refresh, when loaded_ is still empty, and again after a run, because
    // start() clears loaded_. Other refreshes leave the list and its selection alone.
    if (logName_ != loaded_) {
      loaded_ = logName_;
      load();
    }
    w_.display();
  }

  // Looks the number up through the shared OPP buffer. An unknown number gives two blank texts, so
  // those of the previous number do not stay on screen.
  static void describe(const Str<8>& nr, Str<40>& sted, Str<40>& sak) {
    OPP.OPPDRAG_NR = nr.clip();
    OPP.get(OPP.OPPDRAG_KEY1);
    const bool found = tav::store::errorCode() == 0;
    sted = found ? OPP.STED.clip() : std::string();
    sak = found ? OPP.SAK.clip() : std::string();
  }

  // Fills log_ from the file and the list from log_. Without a file name the list keeps its rows.
  void load() {
    const LogLoad r = LoadLogList(logName_, log_);
    if (r == LogLoad::NoName) return;
    std::vector<ui::Row> rows;
    rows.reserve(log_.size());
    for (const std::string& line : log_) {
      ui::Cell c{line};
      c.style = 1;
      rows.push_back({c});
    }
    ui::Control& list = w_["LOGLIST"];
    list.rows(std::move(rows)).select(log_.empty() ? 0 : 1);
    // A log that cannot be read or has no lines leaves the list disabled.
    list.disable(r == LogLoad::Unreadable || r == LogLoad::Empty);
  }

  // The project picker for one range field.
  static void pick(Str<8>& field) {
    PRO.OPPDRAG_NR = field.clip();
    Thr_Request = fw::kSelect;
    // Set to cancelled before the call, so the field changes only if the picker itself reports
    // completion.
    Thr_Response = fw::kCancelled;
    fw::CallProcedure("SelectProsjekt");
    if (Thr_Response == fw::kCompleted) field = PRO.OPPDRAG_NR.clip();
    Thr_Response = fw::kCancelled;
  }

  // One run over the range; false when it was broken off.
  bool start() {
    IntegritetResult r;
    {
      ui::WaitCursor busy;
      // Keeps a second run, the log and Avslutt out of reach while the test works and redraws the
      // window.
      enableRun(false);
      w_.display();
      IntegritetOptions o;
      o.fraOppdrag = LOC_FRAOPPDRAG.clip();
      o.tilOppdrag = LOC_TILOPPDRAG.clip();
      o.kontrollForvent = LOC_KONTROLLFORVENT != 0;
      o.kontrollGruppe = LOC_KONTROLLGRUPPE != 0;
      o.kontrollerPeriode = LOC_KONTROLLER_PERIODE != 0;
      r = RunIntegritetstest(o, [this](int line, const std::string& text) {
        if (line < 1 || line > 4) return;
        SCR_TEKST[line - 1] = text;
        // The event loop stands still during a run, so each text has to be drawn from here.
        w_.display();
      });
      // The controls stay disabled on this path, since run() closes the window when it gets false.
      if (r.brokenOff) return false;
      // Has to come before refresh(): it enables LOGLIST too, and load() may then disable it again
      // for an empty or unreadable log.
      enableRun(true);
    }
    // The run wrote the log anew: the list reads it again.
    loaded_.clear();
    refresh();
    // With something corrected or too large to store, the user is taken to the log, the second
    // tab; otherwise Avslutt is selected.
    if (r.corrections || r.unstorable) {
      w_["SHEET1"].choose(2);
      w_.select("TAB_LOGG");
    } else {
      w_.select("AVSLUTT");
    }
    return true;
  }

  // Switches the log tab and the controls in kRunControls together. The range fields, their lookup
  // buttons and Help are not among them.
  void enableRun(bool on) {
    w_["TAB_LOGG"].disable(!on);
    for (const char* id : kRunControls) w_[id].disable(!on);
  }

  ui::Window w_{"Tester filenes integritet"};
  Str<8> LOC_FRAOPPDRAG, LOC_TILOPPDRAG;
  Str<40> LOC_FRAOPPDRAGBESKRIVELSE1, LOC_FRAOPPDRAGBESKRIVELSE2;
  Str<40> LOC_TILOPPDRAGBESKRIVELSE1, LOC_TILOPPDRAGBESKRIVELSE2;
  std::array<Str<100>, 4> SCR_TEKST;
  uint8_t LOC_KONTROLLFORVENT = 0, LOC_KONTROLLGRUPPE = 0, LOC_KONTROLLER_PERIODE = 0;
  // The log's file name, and the name last loaded into the list. Kept here,
  // not in GLO_FILNAVN: that one names the merge file.
  std::string logName_, loaded_;
  // The lines last loaded from the log, shared by the list and PrintLogList.
  std::vector<std::string> log_;
};

}  // namespace

// The inner block destroys the window before the response is set. The response is cancelled
// however the window ended, so it does not tell the caller whether anything was corrected.
void TestIntegritet(std::string_view oppdragNr) {
  Thr_Request = 0;
  Thr_Response = 0;
  {
    IntegrityWindow w(oppdragNr);
    w.run();
  }
  Thr_Response = fw::kCancelled;
}

}  // namespace tav::contracts
