// Stand-in windows with several lists and a form that saves through a save
// entry, for the framework's tests and its benchmark.
//
// ChangeOrders: the change orders of the thread's project (the parent list,
// above the tabs) and, on two tabs, the expected changes (each joined with
// its budget line) and the alert cases of the highlighted change order, with
// the sums of the child lists over their whole range. Its refresh policy is
// set by the test before it starts the window.
//
// ChangeOrderForm: one change order, numbered when inserted, saved through
// a stand-in entry that can be told to fail at each of its steps, with a
// list of its expected changes.
#pragma once

#include <atomic>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/messages.h"
#include "dictionary/warnings.h"
#include "framework/browse.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "platform/store/read_batch.h"
#include "platform/ui/services.h"

namespace fwtest {

namespace fw = tav::framework;

// ---- the window with several lists --------------------------------------------------

struct MultiSetup {
  fw::ListSet::Policy policy = fw::ListSet::Policy::SelectedTab;
  int pageLines = 5;
};
inline MultiSetup multiSetup;
// What the window's own button found in the buffers, and how often the
// child lists' forms ran.
inline std::string multiSeen;
inline std::atomic<int> multiForms{0};
// Set when a list's afterReset ran inside its reads' batch (it may wait).
inline std::atomic<bool> multiBatchInAfterReset{false};

class ChangeOrders final : public fw::Browse {
 public:
  ChangeOrders() : Browse("Tabell endringer test", tav::dict::END) {
    using namespace tav::dict;
    filter.clear();
    forFilter.clear();
    files = {File_Endring, File_Forventet, File_Varsel, File_Budsjett};
    ids = Ids::Plain();
    ids.filter = "LOC_FILTER";
    addOrder({&END.ENDRING_KEY, 1, [] { END.OPPDRAG_NR = Thr_Oppdrag_Nr; }, false, true});
    freeTextFilter([this] { return filter.clip(); });
    afterSave = fw::LocateBy::AtCurrentRecord;
    lists().policy = multiSetup.policy;
    lists().refreshFlag = &GLO_OPPDATERPROSJEKT;

    fw::BrowseList& f = addList(FOR, "FOR_LIST");
    f.ids = {"FOR_LIST", "FOR_INSERT", "FOR_CHANGE", "FOR_DELETE"};
    f.addOrder({&FOR.FORVENTET_KEY3, 2});
    f.follows(list(), [] {
      FOR.OPPDRAG_NR = END.OPPDRAG_NR;
      FOR.ENDRING_NR = END.ENDRING_NR.get();
    });
    f.join(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = FOR.OPPDRAG_NR;
      BUD.KONTO_NR = FOR.KONTO_NR;
    });
    f.onTab("TABS", "TAB_FOR");
    f.freeTextFilter([this] { return forFilter.clip(); }, {&BUD});
    f.formatRow = [] {
      return tav::ui::Row{tav::ui::Cell{FOR.KONTO_NR.clip()}, tav::ui::Cell{FOR.TEKST.clip()},
                          tav::ui::Cell{std::to_string(FOR.BELOP.get())}, tav::ui::Cell{BUD.KONTO_TEKST.clip()}};
    };
    f.form = [] {
      ++multiForms;
      Thr_Response = 2;
    };
    f.afterReset = [this, &f] {
      if (tav::store::readBatchOpen()) multiBatchInAfterReset = true;
      sumFor = 0;
      f.walk([this] { sumFor += FOR.BELOP; });
    };
    forList = &f;

    fw::BrowseList& v = addList(VAR, "VAR_LIST");
    v.ids = {"VAR_LIST", "VAR_INSERT", "VAR_CHANGE", "VAR_DELETE"};
    v.addOrder({&VAR.VARSEL_E_KEY, 2});
    v.follows(list(), [] {
      VAR.OPPDRAG_NR = END.OPPDRAG_NR;
      VAR.ENDRING_NR = END.ENDRING_NR.get();
    });
    v.onTab("TABS", "TAB_VAR");
    v.formatRow = [] { return tav::ui::Row{tav::ui::Cell{std::to_string(VAR.NR.get())}, tav::ui::Cell{VAR.TEKST.clip()}}; };
    v.form = [] {
      ++multiForms;
      Thr_Response = 2;
    };
    v.afterReset = [this, &v] {
      countVar = 0;
      v.walk([this] { ++countVar; });
    };
  }

 private:
  void build(tav::ui::Window& w) override {
    tav::ui::ListFormat f;
    f.add({"Nr", 4}).add({"Tekst", 30});
    makeList(w.root(), f, multiSetup.pageLines);
    auto& row = w.row();
    for (const char* id : {"SELECT", "INSERT", "CHANGE", "DELETE", "CLOSE"}) row.button(id, id);
    row.button("LOOK", "Se");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, tav::ui::bind(filter), "@s20");
    auto& sheet = w.sheet("TABS");
    auto& tf = sheet.tab("TAB_FOR", "&Forventet");
    tav::ui::ListFormat ff;
    ff.add({"Konto", 8}).add({"Tekst", 20}).add({"Beløp", 10}).add({"Budsjett", 20});
    forList->makeList(tf, ff, multiSetup.pageLines);
    auto& fr = tf.row();
    fr.button("FOR_INSERT", "&Ny");
    fr.button("FOR_CHANGE", "&Endre");
    fr.button("FOR_DELETE", "&Slett");
    tf.entry("FOR_FILTER", tav::ui::bind(forFilter), "@s20");
    tf.string("SUM_FOR", tav::ui::bind(sumFor), "@n-12");
    auto& tv = sheet.tab("TAB_VAR", "&Varsler");
    tav::ui::ListFormat vf;
    vf.add({"Nr", 4}).add({"Tekst", 30});
    lists().lists().back()->makeList(tv, vf, multiSetup.pageLines);
    auto& vr = tv.row();
    vr.button("VAR_INSERT", "&Ny");
    vr.button("VAR_CHANGE", "&Endre");
    vr.button("VAR_DELETE", "&Slett");
    tv.string("COUNT_VAR", tav::ui::bind(countVar), "@n4");
  }
  tav::ui::Row formatRow() override {
    using tav::dict::END;
    return {tav::ui::Cell{std::to_string(END.ENDRING_NR.get())}, tav::ui::Cell{END.TEKST.clip()}};
  }
  bool handle(const tav::ui::Event& ev) override {
    using namespace tav::dict;
    if (ev.accepted("LOOK")) {
      // What a button of the window finds: every list's row as it stands.
      multiSeen = END.TEKST.clip() + "|" + FOR.TEKST.clip() + "|" + VAR.TEKST.clip();
      return true;
    }
    if (ev.accepted("FOR_FILTER")) {
      lists().force();
      refreshWindow(false);
      return true;
    }
    return false;
  }

  tav::Str<20> filter, forFilter;
  tav::Long sumFor, countVar;
  fw::BrowseList* forList = nullptr;
};

inline void ChangeOrdersRun() {
  ChangeOrders b;
  b.run();
}

// ---- the form saving through an entry ----------------------------------------------------

// Where the stand-in entry fails.
enum class FailAt { Nothing, Begin, Check, Write, Upkeep, Commit, OtherStation, NoToSaveAgain };
inline FailAt entryFails = FailAt::Nothing;
// The text of the opening copy the entry was last handed.
inline std::string entrySawOld;
inline std::atomic<int> entryCalls{0};

// Saves the change order in END as the economy's entries do: one
// transaction over the order and its expected changes, the order written,
// an upkeep row written, commit; any failure rolls all of it back and says
// so once the transaction has ended.
inline fw::UpdateForm::EntryResult StandInEntry(int request, const void* opening) {
  using namespace tav::dict;
  namespace st = tav::store;
  ++entryCalls;
  const auto& old = *static_cast<const EndringRecord*>(opening);
  entrySawOld = old.TEKST.clip();
  auto say = [](const char* text) { tav::ui::message(text, "Advarsel", tav::ui::Icon::Exclamation); };
  const FailAt fail = request == 3 ? FailAt::Nothing : entryFails;
  if (fail == FailAt::Begin) {
    say("Feil ved lagring av posten: låst|Forsøk en gang til eller avbryt");
    return {};
  }
  st::begin({&END, &FOR}, 2);
  if (fail == FailAt::Check) {
    st::rollback();
    say("Refusert");
    return {};
  }
  // The upkeep: a row the rollback must take back.
  FOR.clear();
  FOR.OPPDRAG_NR = old.OPPDRAG_NR;
  FOR.FORVENTET_NR = 999;
  FOR.TEKST = "Upkeep";
  FOR.add();
  if (fail == FailAt::Write) {
    st::rollback();
    ShowWarning(14);
    return {};
  }
  if (fail == FailAt::OtherStation) {
    // The stored version is not the one read: it is read again for the form.
    st::rollback();
    END.OPPDRAG_NR = old.OPPDRAG_NR;
    END.ENDRING_NR = old.ENDRING_NR.get();
    END.watch();
    END.get(END.ENDRING_KEY);
    ShowWarning(38);
    return {2, true, false};
  }
  if (fail == FailAt::NoToSaveAgain) {
    st::rollback();
    if (ShowWarning(16) == Button_Yes) return {};
    return {2, false, true};
  }
  // The record: over the stored version (the numbered one included), or new.
  const EndringRecord rec = END;
  END.OPPDRAG_NR = old.OPPDRAG_NR;
  END.ENDRING_NR = old.ENDRING_NR.get();
  END.get(END.ENDRING_KEY);
  const bool there = st::errorCode() == 0;
  if (request == 3) {
    if (there) END.erase();
  } else {
    static_cast<EndringRecord&>(END) = rec;
    there ? END.put() : END.add();
  }
  if (st::errorCode() != 0 || fail == FailAt::Upkeep) {
    st::rollback();
    say("Transaksjonen er avbrudt! Forsøk igjen eller avbryt");
    return {};
  }
  if (request == 3) {
    FOR.OPPDRAG_NR = old.OPPDRAG_NR;
    FOR.FORVENTET_NR = 999;
    FOR.get(FOR.FORVENTET_KEY);
    if (st::errorCode() == 0) FOR.erase();
  }
  if (fail == FailAt::Commit) {
    st::rollback();
    say("Transaksjonen er avbrudt! Forsøk igjen eller avbryt");
    return {};
  }
  st::commit();
  if (request == 3) return {1, false, false};
  // The buffer holds the saved record, read back.
  END.get(END.ENDRING_KEY);
  return {1, false, false};
}

class ChangeOrderForm final : public fw::UpdateForm {
 public:
  ChangeOrderForm() : UpdateForm("Skjema endring test", tav::dict::END) {
    using namespace tav::dict;
    files = {File_Endring, File_Forventet};
    deleteText = "Tast OK for å slette!";
    saveEntry = StandInEntry;
    numbering = {&END.ENDRING_KEY, 1};
    duplicateKeyText = "End:Endring_Key";
    updateEntry = UpdateCascadeEndring;
    snapshot = SnapshotLinksEndring;
    fw::BrowseList& l = addList(FOR, "LINES");
    l.ids = {"LINES", "LINE_INSERT", "", ""};
    l.addOrder({&FOR.FORVENTET_KEY3, 2, [] {
                  FOR.OPPDRAG_NR = END.OPPDRAG_NR;
                  FOR.ENDRING_NR = END.ENDRING_NR.get();
                }});
    l.formatRow = [] { return tav::ui::Row{tav::ui::Cell{FOR.TEKST.clip()}}; };
    // The line form: saves a line of this change order at once.
    l.form = [] {
      FOR.TEKST = "Linje";
      FOR.FORVENTET_NR = 1;
      FOR.add();
      Thr_Response = tav::store::errorCode() == 0 ? 1 : 2;
    };
    l.updated = [this](int, int response) {
      if (response == fw::kCompleted) linesSaved("Linjer endret. Posten må lagres!");
    };
  }

 private:
  void build(tav::ui::Window& w) override {
    using namespace tav::dict;
    field(w.root(), "END_ENDRING_NR", "Nr:", END.ENDRING_NR, "@n4");
    field(w.root(), "END_TEKST", "Tekst:", END.TEKST, "@s60");
    tav::ui::ListFormat f;
    f.add({"Tekst", 30});
    lists().lists().front()->makeList(w.root(), f, 4);
    w.button("LINE_INSERT", "&Ny linje");
    actionMessage(w.root());
    auto& row = w.row();
    row.button("OPPRETT", "&Opprett");
    row.button("WRITE", "Skriv");
    row.button(okId, "OK").defaultButton();
    row.button(cancelId, "Avbryt");
  }
  void opened() override {
    if (request() != fw::kInsert) window()["OPPRETT"].hide();
  }
  bool handle(const tav::ui::Event& ev) override {
    // A write of the record as it stands through the update entry, as a
    // form's own button may make one.
    if (ev.accepted("WRITE")) {
      updateEntry(1);
      return true;
    }
    if (ev.accepted("OPPRETT")) {
      if (saveWithoutClosing()) window()["OPPRETT"].hide();
      return true;
    }
    return false;
  }
};

inline void ChangeOrderFormRun() {
  ChangeOrderForm f;
  f.run();
}

}  // namespace fwtest
