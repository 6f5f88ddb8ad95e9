#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"
#include "framework/procedures.h"
#include "platform/store/error.h"
#include "projects/around_project.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

class GruppetypeList final : public fw::EditInPlaceBrowse {
 public:
  GruppetypeList()
      : EditInPlaceBrowse("Tabell gruppetype", GRT, editor_),
        // The key allows duplicate codes: every failed add is warning 14.
        editor_(GRT, "", {UpdateGruppetype, DeleteGruppetype, SnapshotLinksGruppetype}) {
    files = {File_Gruppetype, File_Gruppe, File_Oppdrag, File_Prosjekt};
    ids.sheet.clear();
    ids.filter.clear();
    // A project member edits the types of the project the list shows.
    checkAccess = true;
    right = "";
    accessProject = [] { return Thr_Oppdrag_Nr.clip(); };
    editor_.column(GRT.KODE, 1);
    editor_.column(GRT.GRUPPETYPE, 2);
    addOrder({&GRT.GRUPPETYPE_KEY, 1, [] { GRT.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true, true});
  }

 private:
  // Once, when the window opens: the place and case of the thread's project
  // and its project record (whose leader the right check asks for); missing
  // records leave their buffers cleared.
  void beforeReset() override {
    if (read_) return;
    read_ = true;
    OPP.clear();
    OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (st::errorCode() != st::NoError) OPP.clear();
    PRO.clear();
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    PRO.get(PRO.PROSJEKT_KEY);
    if (st::errorCode() != st::NoError) PRO.clear();
  }

  void build(ui::Window& w) override {
    w.help("Tabell gruppetype").icon("Tavrik.ico").resizable(true);
    auto& head = w.row("HEAD");
    head.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag nr:");
    head.string("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8");
    head.string("OPP_STED", ui::bind(OPP.STED), "@s40");
    ui::ListFormat f;
    f.add({"Kode", 6, ui::Align::Left, "@s4"}).add({"Type gruppe", 50, ui::Align::Left, "@s50"});
    makeList(w.root(), f, 12);
    auto& b = w.row();
    b.button(ids.select, "&Velg");
    b.button(ids.change, "&Endre");
    b.button(ids.insert, "&Ny");
    b.button(ids.remove, "&Slette");
    b.button(ids.close, "Lukk");
    b.button("HELP", "Hjelp").icon("Help.ico");
    w.string("OPP_SAK", ui::bind(OPP.SAK), "@s40");
  }

  ui::Row formatRow() override { return {ui::Cell{GRT.KODE.clip()}, ui::Cell{GRT.GRUPPETYPE.clip()}}; }

  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }

  fw::RegisterEditInPlace editor_;
  bool read_ = false;
};

}  // namespace

void BrowseGruppetype() {
  TakeCallerTag();
  GruppetypeList list;
  list.run();
}

}  // namespace tav::projects
