/*
 * Shows the participants of one project, the one in Thr_Oppdrag_Nr, and lets the user pick, edit,
 * add, mail or drag them. beforeReset reads that project's records for the heading. chooseProject
 * changes the number and refreshes the window, so the rows and the heading follow together. A drop
 * fills P_D from a contact or a contract party and then takes the ordinary insert route through
 * form. The methods work on shared record buffers (P_D, PRO, OPP, FRB, K_P), so a read in one of
 * them replaces what another left there.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "projects/around_project.h"
#include "shell/core/documents.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;
using ui::Ev;

class ProsjektdeltakerList final : public fw::Browse {
 public:
  ProsjektdeltakerList() : Browse("Tabell prosjektdeltagere", P_D) {
    LOC_FILTER.clear();
    LOC_STED.clear();
    LOC_SAK.clear();
    files = {File_Forbindelser, File_Kontr_P, File_Oppdrag, File_Prosjekt, File_Prosjektdeltaker};
    ids.sheet.clear();
    // The callback puts the list's project number into the key, which is what ties the rows to
    // that project.
    addOrder({&P_D.PROSJEKTDELTAGER_KEY, 1, [] { P_D.OPPDRAG_NR = Thr_Oppdrag_Nr; }, false, true});
    freeTextFilter([this] { return LOC_FILTER.clip(); });
    // Each participant comes with its project's records, so the form a row
    // opens checks the right against that project's leader.
    list().join(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = P_D.OPPDRAG_NR; });
    list().join(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = P_D.OPPDRAG_NR; });
    list().restyle = fw::ColourRows;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell prosjektdeltagere").icon("Tavrik.ico").resizable(true);
    ui::ListFormat f;
    f.add({"Navn", 50, ui::Align::Left, "@s50"}).below({"Firma/virksomhet", 50, ui::Align::Left, "@s50"});
    ui::Control& l = makeList(w.root(), f, 10);
    fw::RowColours(l);
    l.dragId("PrdList").dropId("FrbList").dropId("K_pList");
    ui::Control& buttons = w.row("BUTTONS");
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.remove, "&Slette");
    buttons.button(ids.close, "Lukk");
    ui::Control& project = w.row("PROJECT");
    project.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag Nr:");
    project.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8").tip("Oppdrag nr.");
    project.button("OPPDRAG_BUTTON", "...").tip("Tabell over prosjekter");
    project.string("LOC_STED", ui::bind(LOC_STED), "@s40");
    project.string("LOC_SAK", ui::bind(LOC_SAK), "@s40");
    ui::Control& more = w.row("MORE");
    more.button("HELP", "").icon("Help.ico").tip("Hjelp for dette vindu");
    more.button("EMAILBUTTON", "").icon("Mail.ico").tip("Send E-mail til prosjektdeltager");
    ui::Control& info = w.row("INFO");
    info.image("INFO_ICON", "Info.ico");
    ui::Control& lines = info.panel("INFO_LINES");
    lines.string("INFO_TEXT1", "Kopier prosjektdeltager fra Tabell forbindelser eller");
    lines.string("INFO_TEXT2", "kontraktspart fra Tabell kontraktsparter ved dra og slipp!");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s50");
  }

  ui::Row formatRow() override { return {ui::Cell{P_D.NAVN.clip()}, ui::Cell{P_D.FIRMA.clip()}}; }

  void form() override { fw::CallProcedure("FormProsjektdeltaker"); }

  // Place and case of the list's project, read at every refresh; its
  // project record too, which a new participant of an empty list is
  // checked against.
  void beforeReset() override {
    fw::ReadOrClear(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = Thr_Oppdrag_Nr; });
    // A failed read clears OPP, so the heading turns blank instead of showing the place and case
    // of the project before.
    OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (st::errorCode() != st::NoError) OPP.clear();
    // The assignment form takes up to 50 characters for these two, while the heading fields hold
    // 40: a place of 45 characters loses its last five here.
    LOC_STED = OPP.STED.clip().substr(0, 40);
    LOC_SAK = OPP.SAK.clip().substr(0, 40);
  }

  void rowChanged() override {
    // The empty test is needed besides the address test, since P_D belongs to no row when the list
    // is empty.
    window()["EMAILBUTTON"].disable(list().empty() || (P_D.LOKAL_EMAIL.blank() && P_D.EMAIL.blank()));
  }

  // The list's project changes on this thread only, never the program's.
  void chooseProject(bool always) {
    // False means a typed number: blank is left alone, a number that exists refreshes the list at
    // once, and one that is not found goes on to the picker. True, from the button, goes straight
    // to the picker.
    if (!always) {
      if (Thr_Oppdrag_Nr.blank()) return;
      // The lookup below overwrites OPP, so its record is copied first.
      const OppdragRecord keep = OPP;
      OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
      OPP.get(OPP.OPPDRAG_KEY1);
      if (st::errorCode() == st::NoError) {
        refreshWindow(false);
        return;
      }
      if (headerReadFailed("THR_OPPDRAG_NR")) {
        // Assigns through the OppdragRecord part of OPP, which is the part that keep holds.
        static_cast<OppdragRecord&>(OPP) = keep;  // the list as it was
        return;
      }
    }
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    // The picker is given the number in PRO, but its choice is read from OPP. Leaving it without a
    // choice after a typed number puts the user back in the entry.
    if (fw::CallPicker("SelectProsjekt"))
      Thr_Oppdrag_Nr = OPP.OPPDRAG_NR;
    else if (!always)
      window().select("THR_OPPDRAG_NR");
    refreshWindow(false);
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("THR_OPPDRAG_NR")) {
      // While the whole window is being accepted the lookup is skipped, so that pass cannot open
      // the picker; the event still counts as handled.
      if (!window().acceptingAll()) chooseProject(false);
      return true;
    }
    if (ev.accepted("OPPDRAG_BUTTON")) {
      chooseProject(true);
      return true;
    }
    if (ev.accepted("EMAILBUTTON")) {
      openForRow([] {
        // The internal address goes before the general one. The subject joins place and case, so
        // "Oslo" and "Skole" give "Oslo-Skole".
        const std::string address = (!P_D.LOKAL_EMAIL.blank() ? P_D.LOKAL_EMAIL : P_D.EMAIL).clip();
        return tav::shell::MailLink({address}, OPP.STED.clip() + "-" + OPP.SAK.clip());
      });
      return true;
    }
    if (ev.is(Ev::Drag, ids.list)) {
      // A participant handed to the main project browse's groups.
      const std::string project = Thr_Oppdrag_Nr.clip();
      // A participant is keyed by project and name together, so the project number goes along with
      // the dragged name.
      dragRow("P_dList", [] { return P_D.NAVN.clip(); }, project);
      return true;
    }
    if (ev.is(Ev::Drop, ids.list)) {
      drop(ev.text);
      return true;
    }
    return false;
  }

  // A contact or a contract party dropped here becomes a new participant of
  // this list's project, shown in the form for the user to save. The list
  // that was dragged from says what the data names.
  void drop(const std::string& data) {
    if (clipView(data).empty()) return;
    // Emptied so that no field of the row last read is carried into the new participant.
    P_D.clear();
    const std::string from = GLO_DragListe.clip();
    if (from == "FrbList") {
      FRB.NAVN = data;
      FRB.get(FRB.FORBINDELSESE_KEY);
      if (st::errorCode() != st::NoError) return;
      P_D.OPPDRAG_NR = Thr_Oppdrag_Nr;
      ParticipantFromContact();
    } else if (from == "K_pList") {
      K_P.clear();
      // The party's key needs the project it was dragged from, which may differ from this list's.
      // The global is blanked once read, so a later drop cannot pick up an old number.
      K_P.OPPDRAG_NR = GLO_DragOppdrag_Nr.clip().substr(0, 8);
      GLO_DragOppdrag_Nr = "";
      K_P.KONTR_P_NR = data;
      K_P.get(K_P.KONTR_P_KEY);
      if (st::errorCode() != st::NoError) return;
      // The new participant gets this list's project, not the one that the party in K_P belongs
      // to.
      P_D.OPPDRAG_NR = Thr_Oppdrag_Nr;
      ParticipantFromParty();
    } else {
      return;
    }
    afterUpdate(fw::kInsert, update(fw::kInsert));
  }

  Str<50> LOC_FILTER;
  Str<40> LOC_STED;
  Str<40> LOC_SAK;
};

}  // namespace

// Callers that open this as a picker read the chosen participant from P_D afterwards, as the phase
// form does.
void BrowseProsjektdeltaker() {
  TakeCallerTag();
  ProsjektdeltakerList list;
  list.run();
}

}  // namespace tav::projects
