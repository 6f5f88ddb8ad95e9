#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "shell/windows.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;

class SaksbehList final : public fw::Browse {
 public:
  SaksbehList() : Browse("Tabell saksbehandlere", SBH) {
    LOC_FILTER.clear();
    files = {File_Saksbeh};
    fw::SortOrder byIdent{&SBH.SAKSBEH_KEY, 0, {}, false, false};
    byIdent.incremental = 30;
    addOrder(byIdent);
    firstControl = ids.filter;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell saksbehandlere").icon("Tavrik.ico");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s200");
    ui::ListFormat f;
    f.add({"Ident", 10}).add({"Navn", 30});
    ui::Control& l = makeList(w.root(), f, 10);
    for (std::string_view id : kSaksbehDragIds) l.dragId(std::string(id)).dropId(std::string(id));
    ui::Control& buttons = w.row("BUTTON_ROW");
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.insert, "&Ny");
    buttons.button("COPY_3", "&Kopi");
    buttons.button(ids.remove, "&Slette");
    buttons.button(ids.close, "Lukk");
    buttons.button("HELP", "&Hjelp").tip("Hjelp for dette vindu");
  }

  ui::Row formatRow() override { return {ui::Cell{SBH.IDENT.clip()}, ui::Cell{SBH.NAVN.clip()}}; }

  void form() override { FormSaksbeh(); }

  // The filter looks everywhere in the record but in the password, so
  // nobody learns passwords by filtering for them.
  bool keep() override {
    if (filter_.blank()) return true;
    SaksbehRecord r = SBH;
    r.PASSORD.clear();
    return filter_.keeps(&r, sizeof r);
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted(ids.filter)) {
      filter_.set(LOC_FILTER.clip());
      return false;  // the browse refreshes the list
    }
    if (ev.accepted("COPY_3")) {
      // A new case officer that starts as a full copy of the highlighted one.
      copyAction();
      return true;
    }
    if (ev.is(Ev::Drag, ids.list)) {
      // The whole record, read again, is what the other list receives.
      list().dragRow([] { return SaksbehDragText(SBH); });
      return true;
    }
    if (ev.is(Ev::Drop, ids.list)) {
      // A case officer from another list, shown in the form to be added.
      if (auto r = SaksbehFromDragText(ev.text)) {
        static_cast<SaksbehRecord&>(SBH) = *r;
        afterUpdate(fw::kInsert, update(fw::kInsert));
      }
      return true;
    }
    return false;
  }

  Str<200> LOC_FILTER;
  fw::FreeTextFilter filter_;
};

}  // namespace

void BrowseSaksbeh() {
  SaksbehList list;
  list.run();
}

}  // namespace tav::shell
