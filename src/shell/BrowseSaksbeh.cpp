#include <optional>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "shell/windows.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;

// The list reads, locates and filters in this thread's own structure of the
// case-officer file, where the form finds the record it starts from; the
// shared buffer gets the choice of a picker and what the form saves.
class SaksbehList final : public fw::Browse {
 public:
  SaksbehList() : Browse("Tabell saksbehandlere", ThreadSaksbeh()), own_(ThreadSaksbeh()) {
    LOC_FILTER.clear();
    files = {File_Saksbeh};
    fw::SortOrder byIdent{&own_.SAKSBEH_KEY, 0, {}, false, false};
    byIdent.incremental = 30;
    addOrder(byIdent);
    firstControl = ids.filter;
  }

  // A picker that ended with a choice.
  bool chose() const { return selecting() && response == fw::kCompleted; }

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

  // The list's own structure opens the file of the data set in force, for
  // the list's run.
  bool openMore() override { return opened_.emplace().opened(); }

  ui::Row formatRow() override { return {ui::Cell{own_.IDENT.clip()}, ui::Cell{own_.NAVN.clip()}}; }

  void form() override { FormSaksbeh(); }

  // The filter looks everywhere in the record but in the password, so
  // nobody learns passwords by filtering for them.
  bool keep() override {
    if (filter_.blank()) return true;
    SaksbehRecord r = own_;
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
      list().dragRow([this] { return SaksbehDragText(own_); });
      return true;
    }
    if (ev.is(Ev::Drop, ids.list)) {
      // A case officer from another list, shown in the form to be added.
      if (auto r = SaksbehFromDragText(ev.text)) {
        static_cast<SaksbehRecord&>(own_) = *r;
        afterUpdate(fw::kInsert, update(fw::kInsert));
      }
      return true;
    }
    return false;
  }

  Saksbeh_File& own_;
  std::optional<OpenThreadSaksbeh> opened_;
  Str<200> LOC_FILTER;
  fw::FreeTextFilter filter_;
};

}  // namespace

void BrowseSaksbeh() {
  {
    // A picker opens at the ident its caller put in the shared buffer.
    Hold h(SBH);
    ThreadSaksbeh().IDENT = SBH.IDENT;
  }
  SaksbehList list;
  list.run();
  // The choice lands in the shared buffer, and the caller takes its copy.
  if (list.chose()) Pick(SBH, &static_cast<SaksbehRecord&>(ThreadSaksbeh()));
}

}  // namespace tav::shell
