/*
 * Shows a project's expected changes in a window of five tabs, with a filter, a sum, and ways to
 * add, edit, delete, print and hand over rows. The chosen tab and its range value decide which of
 * seven orders the list uses, and a reset reads the header's records and sums the rows. Work on a
 * row goes through the shared FOR record and the thread's project number, which is swapped to the
 * row's project during the call. The project comes in from GLO_OPPDRAG_NR, and one chosen here is
 * written back to it.
 */
#include <string>
#include <vector>

#include "budget/upkeep.h"
#include "changes/transfer.h"
#include "changes/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "framework/project_entry.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"

namespace tav::changes {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

using fw::ReadOk;

// The sort states: which tab, and whether its range value is set.
enum State { KontoValgt = 1, AlleKonti, PaaEndring, KontraktValgt, AlleKontrakter, Frist, PaaNr };

// The tabs in the order they stand.
enum Tab { TabNr = 1, TabKonto, TabEndring, TabKontrakt, TabFrist };

class ForventetBrowse final : public fw::Browse {
 public:
  ForventetBrowse() : Browse("Forventede endringer", FOR) {
    ids.select.clear();
    for (auto* t : {&LOC_STED, &LOC_SAK}) t->clear();
    LOC_KONTO_NR.clear();
    LOC_FILTER.clear();
    files = {File_Budsjett, File_Endring, File_Forventet, File_Kontr_L, File_Kontrakt, File_Oppdrag, File_Prosjekt};
    auto project = [] { FOR.OPPDRAG_NR = Thr_Oppdrag_Nr; };
    // The orders are added in the sequence of State, which counts from 1, so the number state()
    // returns picks its order: KontoValgt the first, PaaNr the seventh. Moving one means moving
    // the other. The number after the key is how many leading key fields the range holds fixed,
    // and the function fills just those: project and account for 2, nothing for 0.
    addOrder({&FOR.FORVENTET_KEY2, 2, [this] {
                FOR.OPPDRAG_NR = Thr_Oppdrag_Nr;
                FOR.KONTO_NR = LOC_KONTO_NR.clip();
              }});
    addOrder({&FOR.FORVENTET_KEY2, 1, project});
    addOrder({&FOR.FORVENTET_KEY3, 1, project});
    addOrder({&FOR.FORVENTET_KEY4, 2, [this] {
                FOR.OPPDRAG_NR = Thr_Oppdrag_Nr;
                FOR.KONTRAKT_NR = LOC_KONTRAKT_NR.get();
              }});
    addOrder({&FOR.FORVENTET_KEY4, 1, project});
    addOrder({&FOR.FORVENTET_KEY5, 0, {}});  // every project; steps by project
    addOrder({&FOR.FORVENTET_KEY, 1, project});
    list().chooseOrder = [this] { return state(); };
    // Each row's change order is looked up by project and change number; formatRow() takes the
    // external number and the second text line from it.
    list().join(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = FOR.OPPDRAG_NR;
      END.ENDRING_NR = FOR.ENDRING_NR.get();
    });
    // END is passed along so that the filter also reaches the change order's texts, not just the
    // expected change's own.
    freeTextFilter([this] { return LOC_FILTER.clip(); }, {&END});
    list().restyle = [](std::vector<ui::Row>& rows) {
      // Rows that carry a deadline colour keep it; the others alternate.
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].empty() || rows[i][0].bg == ui::kDefaultColor)
          for (auto& cell : rows[i]) cell.style = i % 2 == 0 ? 1 : 2;
    };
  }

 private:
  // As long as the window has no sheet there is no choice to read, so the number tab stands in and
  // state() gives PaaNr.
  int tab() { return window().has(ids.sheet) ? window()[ids.sheet].choice() : TabNr; }
  // A blank account or a contract number of 0 means that no range value is set. On the account tab
  // "0200" gives KontoValgt and blank gives AlleKonti, which keeps the same key but fixes the
  // project alone.
  int state() {
    switch (tab()) {
      case TabKonto: return LOC_KONTO_NR.blank() ? AlleKonti : KontoValgt;
      case TabEndring: return PaaEndring;
      case TabKontrakt: return LOC_KONTRAKT_NR.get() == 0 ? AlleKontrakter : KontraktValgt;
      case TabFrist: return Frist;
      default: return PaaNr;
    }
  }

  void build(ui::Window& w) override {
    w.help("Tabell Forventet").resizable(true);
    auto& head = w.row("HEAD_ROW");
    head.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag Nr:");
    head.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8").tip("Aktuelt oppdrags nummer");
    head.button("PROSJEKT_BUTTON", "...");
    head.string("LOC_STED", ui::bind(LOC_STED));
    head.string("LOC_SAK", ui::bind(LOC_SAK));
    head.button("PRINT", "").icon("Print.ico");
    w.string("INFO_1", "Forventet endring kan hentes fra Tabell endringer  ved dra og slipp!");
    w.string("INFO_2", "Forventet endring kan overføres til Skjema kontrakt (tabell kontraktslinjer) ved dra og slipp!");
    auto& sheet = w.sheet(ids.sheet);
    sheet.tab("TAB_NR", "&Forventet på nr.")
        .string("TAB_NR_TEXT",
                "Gjør om forventet til en ny kontraktslinje. Obs! kontrakten må være opprettet! på forhånd!");
    auto& konto = sheet.tab("TAB_KONTO", "Forventet på &Konto").row("KONTO_ROW");
    konto.prompt("LOC_KONTO_NR_PROMPT", "Konto nr:");
    konto.entry("LOC_KONTO_NR", ui::bind(LOC_KONTO_NR), "@s4");
    konto.button("KONTO_BUTTON", "...");
    konto.string("BUD_KONTO_TEKST", ui::bind(BUD.KONTO_TEKST), "@s20");
    sheet.tab("TAB_ENDRING", "Forventet på &Endring");
    auto& kon = sheet.tab("TAB_KONTRAKT", "Forventet på Kon&trakt").row("KONTRAKT_ROW");
    kon.prompt("LOC_KONTRAKT_NR_PROMPT", "Kontrakt Nr:");
    kon.entry("LOC_KONTRAKT_NR", ui::bind(LOC_KONTRAKT_NR), "@n4B");
    kon.button("KONTRAKT_BUTTON", "...").tip("Tabell kontrakter");
    kon.string("KON_TEKST", ui::bind(KON.TEKST));
    sheet.tab("TAB_FRIST", "Frist for bestilling");
    auto& filter = w.row("FILTER_ROW");
    filter.prompt("LOC_FILTER_PROMPT", "Filter:");
    filter.entry(ids.filter, ui::bind(LOC_FILTER), "@s60");
    filter.button("TRANSFER", "Kontrakt").tip("Overfør forventet til ny kontraktslinje");
    ui::ListFormat f;
    f.add({"Forv. Nr", 8})
        .below({"Konto Nr", 8})
        .add({"Kontrakt Nr", 11})
        .below({"Endr.", 5})
        .beside({"Nr", 4})
        .add({"Tekst", 40})
        .below({"Endringstekst", 40})
        .add({"Beløp", 14})
        .add({"Frist bestilling", 10});
    ui::Control& l = makeList(w.root(), f, 12);
    fw::RowColours(l);
    // Rows are dragged out under ForList, and the list takes drops under EndList, the id that
    // handle() tests before it calls dropped().
    l.dragId("ForList").dropId("EndList");
    auto& sum = w.row("SUM_ROW");
    sum.prompt("LOC_TOTFORVENTET_PROMPT", "Sum:");
    sum.string("LOC_TOTFORVENTET", ui::bind(LOC_TOTFORVENTET), "@N-14.B");
    auto& b = w.row("BUTTON_ROW");
    b.button(ids.change, "&Endre");
    b.button(ids.insert, "&Ny");
    b.button(ids.remove, "&Slette");
    b.button(ids.close, "Lukk");
    b.button("HJELP", "Hjelp");
  }

  ui::Row formatRow() override {
    // The nine cells follow the columns of the list format in build() one for one, stacked columns
    // included. A new column needs its cell at the same place, and the indexes used below must
    // then move with it.
    ui::Row r{ui::Cell{formatPicture("@N4", FOR.FORVENTET_NR.get())},
              ui::Cell{FOR.KONTO_NR.clip()},
              ui::Cell{formatPicture("@n4B", FOR.KONTRAKT_NR.get())},
              ui::Cell{formatPicture("@n_4B", FOR.ENDRING_NR.get())},
              ui::Cell{END.EKSTERNT_NR.clip()},
              ui::Cell{formatPicture("@s40", FOR.TEKST.clip())},
              ui::Cell{formatPicture("@s40", END.TEKST.clip())},
              ui::Cell{formatPicture("@N-14.B", FOR.BELOP.get())},
              ui::Cell{formatPicture("@d05.B", FOR.FRIST_BESTILLING.get())}};
    // Cells 3, 4 and 6 are the change number, its external number and its text: the ones that
    // concern the change order rather than the expected change.
    for (int i : {3, 4, 6}) r[i].fg = ui::bgr(0xFF);
    const int32_t bg = FristFarge(FOR.FRIST_BESTILLING.get(), Today());
    // The colour goes on the whole row at once; the restyle step looks at the first cell alone to
    // see whether a row has a deadline colour.
    if (bg != ui::kDefaultColor)
      for (auto& c : r) c.bg = bg;
    return r;
  }

  void form() override { FormForventet(); }

  // The header's records, the range values' texts and the sum.
  void beforeReset() override {
    // Each record read here is cleared when it isn't found, so that texts from the project,
    // contract or account shown before don't stay on the screen. A project that doesn't exist also
    // sends the user back to its entry field.
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    PRO.get(PRO.PROSJEKT_KEY);
    if (!ReadOk()) {
      PRO.clear();
      window().select("THR_OPPDRAG_NR");
    }
    OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (!ReadOk()) OPP.clear();
    LOC_STED = OPP.STED.clip().substr(0, 40);
    LOC_SAK = OPP.SAK.clip().substr(0, 40);
    // The contract and account are read whichever tab is open, since their texts stand beside the
    // range values on their own tabs.
    KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
    KON.KONTRAKT_NR = LOC_KONTRAKT_NR.get();
    KON.get(KON.KONTR_KEY);
    if (!ReadOk()) KON.clear();
    BUD.OPPDRAG_NR = Thr_Oppdrag_Nr;
    BUD.KONTO_NR = LOC_KONTO_NR.clip();
    BUD.get(BUD.BUDSJETT_KEY);
    if (!ReadOk()) BUD.clear();
    window()["PRINT"].tip("Skriv ut valgt utvalg til " + GLO_PRINTERDEVICE.get().clip());
  }

  void afterReset() override {
    double sum = 0;
    // The walk brings each row into FOR, where its amount is added. An empty list leaves the sum
    // at 0.
    list().walk([&sum] { sum += FOR.BELOP.get(); });
    LOC_TOTFORVENTET = sum;
  }

  void rowChanged() override {
    const bool none = list().empty();
    window()["TRANSFER"].disable(none);
  }

  void primeInsert() override {
    // The deadline tab has no project of its own: the thread's.
    FOR.OPPDRAG_NR = Thr_Oppdrag_Nr;
    // A contract chosen on the contract tab ties the new change to it.
    if (state() == KontraktValgt) FOR.KONTRAKT = 1;
  }

  // A row of another project (the deadline tab) is worked on in its own
  // project, without the window following it there.
  template <class F>
  auto inRowProject(F work) {
    // The project number is copied before the swap and put back after the work, so the window
    // stays on its own project. The work must return a value, since it is kept in r across the
    // restore.
    const Str<8> own = Thr_Oppdrag_Nr;
    Thr_Oppdrag_Nr = FOR.OPPDRAG_NR;
    auto r = work();
    Thr_Oppdrag_Nr = own;
    return r;
  }

  int update(int request) override {
    // A new row belongs to the window's project, so an insert doesn't go through inRowProject()
    // and is refused when no project is set. Change and delete act on an existing row, which on
    // the deadline tab may belong to another project.
    if (request == fw::kInsert) {
      if (Thr_Oppdrag_Nr.blank()) return fw::kCancelled;
      return Browse::update(request);
    }
    return inRowProject([&] { return Browse::update(request); });
  }

  std::string popupMenu() override {
    const bool none = list().empty();
    std::string m = "&Ny|";
    // A tilde greys an item out. The separator counts as an item, so the choices are Ny 1, Endre
    // 2, Slette 3 and Kontrakt 5, which popupChoice() relies on.
    m += none ? "~&Endre|~&Slette|-|~Kontrakt" : "&Endre|&Slette|-|Kontrakt";
    return m;
  }
  void popupChoice(int item) override {
    switch (item) {
      case 1: insertAction(); break;
      case 2: changeAction(); break;
      case 3: deleteAction(); break;
      case 5: transfer(); break;
      default: break;
    }
  }

  // "Kontrakt": the row becomes a new contract line.
  void transfer() {
    if (list().empty() || !list().watchRow()) return;
    inRowProject([] {
      // The procedure answers through Thr_Response. It is zeroed first so that an old answer can't
      // pass for this one, and zeroed again afterwards so that it isn't taken as the answer to
      // something later.
      Thr_Response = 0;
      fw::CallProcedure("TransferForventet");
      const bool open = Thr_Response == fw::kCompleted;
      Thr_Response = 0;
      // The contract line form opens as an insert, still under the row's project, and only when
      // the transfer was completed.
      if (open) {
        Thr_Request = fw::kInsert;
        Thr_VCRRequest = 0;
        fw::CallProcedure("FormKontr_L");
        Thr_Response = 0;
      }
      return 0;
    });
    // The list is read again whatever the outcome, since the forms may have changed or removed the
    // row.
    list().markChanged();
    refreshWindow(true);
  }

  void print() {
    list().watchRow();
    // The report gets its selection through these shared values. They are emptied before the tab
    // sets its own, so limits left from an earlier report don't narrow this one.
    THR_OPPDRAG_NR2 = Thr_Oppdrag_Nr;
    THR_KONTR_P_NR = "";
    THR_KODE_GRUPPETYPE = "";
    GLO_RAPPORTUTVALG = "";
    GLO_RAPPKAT = "Forventet";
    THR_FRAKONTO = "";
    THR_TILKONTO = "";
    THR_KONTRAKT_NR = "";
    // One account is passed as a range that starts and ends on it, such as "0200" to "0200".
    if (tab() == TabKonto) THR_FRAKONTO = LOC_KONTO_NR.clip(), THR_TILKONTO = LOC_KONTO_NR.clip();
    if (tab() == TabKontrakt) THR_KONTRAKT_NR = std::to_string(LOC_KONTRAKT_NR.get());
    fw::CallProcedure("BrowseRapportKategori");
  }

  // A change order dropped from the change-order list starts a new
  // expected change on it.
  void dropped(const std::string& text) {
    const std::string number(tav::clipView(text));
    if (number.empty()) return;
    // Change numbers are looked up together with the project, so a number dragged from another
    // project could hit the wrong change order here.
    if (!budget::SameKey(GLO_DragOppdrag_Nr.get().rawClip(), Thr_Oppdrag_Nr.rawClip())) {
      ui::message("Endringen hører til et annet prosjekt enn dette!", "Advarsel!", ui::Icon::Exclamation);
      return;
    }
    // The order matters: clearing last would wipe what putRange() and primeInsert() set, and the
    // lookup in END takes its project from FOR.
    FOR.clear();
    list().putRange();
    primeInsert();
    FOR.ENDRING = 1;
    END.clear();
    END.OPPDRAG_NR = FOR.OPPDRAG_NR;
    END.ENDRING_NR = std::atoi(number.c_str());
    END.get(END.ENDRING_KEY);
    if (!ReadOk()) END.clear();
    FOR.ENDRING_NR = std::atoi(number.c_str());
    FOR.TEKST = END.TEKST;
    FOR.KOMMENTAR = END.KOMMENTAR;
    afterUpdate(fw::kInsert, Browse::update(fw::kInsert));
  }

  bool handle(const ui::Event& ev) override {
    // tabChosen() only sets the range value and returns false on both paths, so the event goes on
    // to the framework.
    if (tabChosen(ev)) return true;
    if (ev.is(ui::Ev::Drag, ids.list)) {
      list().dragRow([this] {
        // The row's project travels with the text, because on the deadline tab it can differ from
        // the window's.
        GLO_DragOppdrag_Nr = FOR.OPPDRAG_NR.clip();
        GLO_FORVENTETDRAG = ForventetDragText(FOR);
        const bool go = inRowProject([] {
          Thr_Response = 0;
          fw::CallProcedure("TransferForventet");
          const bool r = Thr_Response == fw::kCompleted;
          Thr_Response = 0;
          return r;
        });
        // The line is the receiving list's to open, not a later form of
        // this thread's.
        TransferForNextForm = 0;
        // A transfer that wasn't completed gives an empty drag text.
        return go ? std::string(GLO_FORVENTETDRAG.get().whole.raw()) : std::string();
      });
      list().markChanged();
      refreshWindow(true);
      return true;
    }
    if (ev.is(ui::Ev::Drop, ids.list)) {
      if (ev.dragId == "EndList") dropped(ev.text);
      return true;
    }
    if (ev.kind != ui::Ev::Accepted) return false;
    const std::string& id = ev.control;
    if (id == "THR_OPPDRAG_NR") {
      refreshWindow(true);
      GLO_OPPDRAG_NR = Thr_Oppdrag_Nr;
    } else if (id == "PROSJEKT_BUTTON") {
      fw::PickProject();
      refreshWindow(true);
      GLO_OPPDRAG_NR = Thr_Oppdrag_Nr;
    } else if (id == "LOC_KONTO_NR" || id == "LOC_KONTRAKT_NR") {
      refreshWindow(true);
    } else if (id == "KONTO_BUTTON") {
      BUD.OPPDRAG_NR = Thr_Oppdrag_Nr;
      BUD.KONTO_NR = LOC_KONTO_NR.clip();
      if (fw::CallPicker("SelectBudsjett")) LOC_KONTO_NR = BUD.KONTO_NR.clip().substr(0, 4);
      refreshWindow(true);
    } else if (id == "KONTRAKT_BUTTON") {
      KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
      KON.KONTRAKT_NR = LOC_KONTRAKT_NR.get();
      if (fw::CallPicker("SelectKontrakt")) LOC_KONTRAKT_NR = KON.KONTRAKT_NR.get();
      refreshWindow(true);
    } else if (id == "TRANSFER") {
      transfer();
    } else if (id == "PRINT") {
      print();
    } else {
      return false;
    }
    return true;
  }

  // A tab chosen takes its range value from the highlighted row.
  bool tabChosen(const ui::Event& ev) {
    if (!ev.is(ui::Ev::NewSelection, ids.sheet)) return false;
    // The range value is taken from the row highlighted under the previous tab. A row without a
    // contract gives 0, and the contract tab then lists all contracts; an empty list leaves the
    // old value standing.
    if (!list().empty() && list().watchRow()) {
      if (tab() == TabKontrakt) LOC_KONTRAKT_NR = FOR.KONTRAKT_NR.get();
      if (tab() == TabKonto) LOC_KONTO_NR = FOR.KONTO_NR.clip().substr(0, 4);
    }
    return false;
  }

  Str<40> LOC_STED, LOC_SAK;
  Str<4> LOC_KONTO_NR;
  Short LOC_KONTRAKT_NR;
  Str<60> LOC_FILTER;
  Real LOC_TOTFORVENTET;
};

}  // namespace

void BrowseForventet() {
  // Set before the window is run, since the orders, the header and the inserts read the project
  // from the thread.
  Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.get();
  ForventetBrowse browse;
  browse.run();
}

}  // namespace tav::changes
