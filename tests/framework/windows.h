// Small windows on the framework for its tests: a browse and a form over
// the suppliers, a picker over the postal codes and an edit-in-place list
// over the index types. Their choices are set by the test before it starts
// them (the thread start orders the writes before the procedure's reads).
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/browse.h"
#include "framework/edit_in_place.h"
#include "framework/update_form.h"

namespace fwtest {

namespace fw = tav::framework;

struct FormSetup {
  fw::UpdateForm::Closing closing = fw::UpdateForm::Closing::None;
  bool transaction = false;
  int transactionSeconds = 2;
  bool upkeepFails = false;
  bool checkAccess = false;
  bool checkOnInsert = true;
  bool primeName = false;
  bool primeReads = false;  // a new record's postcode read from its register
  bool required = false;  // the postcode must be given
  bool refreshReads = true;  // the refresh reads the postcode's place
  // Whether the postcode's look-up runs again when OK accepts every field.
  fw::UpdateForm::InPass postcodeInPass = fw::UpdateForm::InPass::Skipped;
  // What the form's "Kall" button does, on the form's thread (a window of
  // another file started from the form).
  std::function<void()> call;
  // The postcode's picker (none: the postal codes).
  void (*picker)() = nullptr;
};
inline FormSetup formSetup;
inline fw::HistoryRecord testHistory;

void CodePicker();

class TestForm final : public fw::UpdateForm {
 public:
  TestForm() : UpdateForm("Skjema test", tav::dict::LEV) {
    using namespace tav::dict;
    place.clear();
    const FormSetup& s = formSetup;
    files = {File_Lever, File_PostAdr};
    closing = s.closing;
    transaction = s.transaction;
    transactionSeconds = s.transactionSeconds;
    transactionFiles = {File_PostAdr};
    checkAccess = s.checkAccess;
    right = "S";
    checkOnInsert = s.checkOnInsert;
    duplicateKeyText = "Lev:LEVER_KEY1";
    updateEntry = UpdateCascadeLever;
    deleteEntry = DeleteCascadeLever;
    snapshot = SnapshotLinksLever;
    historyKey = tav::ui::Key::CtrlApostrophe;
    history = &testHistory;
    actionInStatus = true;
    Lookup l = codeLookup(s.postcodeInPass, "LEV_POSTNR", "POSTNR_BUTTON", LEV.POSTNR, PAD.POSTNUMMER,
                          PAD.POSTADR_KEY1, s.picker ? s.picker : CodePicker);
    l.required = s.required;
    lookup(l);
  }

 private:
  void build(tav::ui::Window& w) override {
    using namespace tav::dict;
    w.prompt("LEV_LEVER_NR_PROMPT", "Nr:");
    field(w.root(), "LEV_LEVER_NR", LEV.LEVER_NR, "@s15");
    w.prompt("LEV_NAVN_PROMPT", "Navn:");
    field(w.root(), "LEV_NAVN", LEV.NAVN, "@s50");
    w.prompt("LEV_POSTNR_PROMPT", "Postnr:");
    field(w.root(), "LEV_POSTNR", LEV.POSTNR, "@s4");
    w.button("POSTNR_BUTTON", "...");
    w.string("LOC_POSTSTED", tav::ui::bind(place), "@s20");
    w.string("PAD_POSTADRESSE", tav::ui::bind(PAD.POSTADRESSE), "@s30");  // the look-up file's buffer
    w.button("CALL_BUTTON", "Kall");
    actionMessage(w.root());
    auto& row = w.row();
    row.button(okId, "OK").defaultButton();
    row.button(cancelId, "Avbryt");
    row.button("HJELP", "Hjelp");
  }
  bool prime() override {
    using namespace tav::dict;
    if (formSetup.primeName) LEV.NAVN = "Ny leverandør";
    if (formSetup.primeReads) {
      PAD.POSTNUMMER = "0150";
      PAD.get(PAD.POSTADR_KEY1);
      LEV.POSTNR = PAD.POSTNUMMER;
    }
    return true;
  }
  bool handle(const tav::ui::Event& ev) override {
    if (!ev.accepted("CALL_BUTTON") || !formSetup.call) return false;
    formSetup.call();
    return true;
  }
  void refresh() override {
    using namespace tav::dict;
    if (!formSetup.refreshReads) return;
    PAD.POSTNUMMER = LEV.POSTNR;
    PAD.get(PAD.POSTADR_KEY1);
    place = tav::store::errorCode() == 0 ? PAD.POSTADRESSE.clip() : std::string();
  }
  bool upkeep() override {
    // Writes a postal code in the transaction, then fails when told to.
    using namespace tav::dict;
    PAD.clear();
    PAD.POSTNUMMER = "9999";
    PAD.POSTADRESSE = "Upkeep";
    PAD.add();
    return !formSetup.upkeepFails;
  }

  tav::Str<20> place;
};

inline void TestFormRun() {
  TestForm f;
  f.run();
}

// What the test list's "Kall" button does, on the list's thread (shown
// only when set).
inline std::function<void()> browseCall;

class TestBrowse final : public fw::Browse {
 public:
  TestBrowse() : Browse("Tabell test", tav::dict::LEV) {
    using namespace tav::dict;
    filter.clear();
    files = {File_Lever, File_PostAdr};
    addOrder({&LEV.LEVER_KEY1, 0, {}, true, true});
    addOrder({&LEV.LEVER_KEY2, 0, {}, true, true});
    freeTextFilter([this] { return filter.clip(); });
  }

 private:
  void build(tav::ui::Window& w) override {
    auto& sheet = w.sheet(ids.sheet);
    sheet.tab("TAB1", "På &nr.");
    sheet.tab("TAB2", "På n&avn");
    tav::ui::ListFormat f;
    f.add({"Nr", 15}).add({"Navn", 30});
    makeList(w.root(), f, 10);
    auto& row = w.row();
    row.button(ids.select, "&Velg");
    row.button(ids.insert, "&Ny");
    row.button(ids.change, "&Endre");
    row.button(ids.remove, "&Slette");
    row.button(ids.close, "Lukk");
    row.button("HELP", "Hjelp");
    if (browseCall) row.button("CALL_BUTTON", "Kall");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, tav::ui::bind(filter), "@s50");
  }
  tav::ui::Row formatRow() override {
    using tav::dict::LEV;
    return {tav::ui::Cell{LEV.LEVER_NR.clip()}, tav::ui::Cell{LEV.NAVN.clip()}};
  }
  void form() override { TestFormRun(); }
  bool handle(const tav::ui::Event& ev) override {
    if (!ev.accepted("CALL_BUTTON")) return false;
    browseCall();
    return true;
  }

  tav::Str<50> filter;
};

inline void TestBrowseRun() {
  TestBrowse b;
  b.run();
}

// The test list started on a thread of its own, as the frame's menu starts
// one, while another station holds its directory and a window holds typed
// input: its open is refused, said by the message returned (answered), and
// its thread ends.
inline tav::ui::Request ListRefusedOnAnotherThread(tav::ui::headless::Driver& drv) {
  const tav::ThreadId list = tav::START([] {
    tav::dict::Thr_Request = 0;
    TestBrowseRun();
  });
  tav::ui::Request m = drv.waitMessage();
  drv.answer(m, tav::ui::Button::Ok);
  EXPECT_TRUE(tav::thread::join(list, drv.timeout()));
  return m;
}

// The postal codes as a plain picker (no update form), with or without its
// Select button, shown as the test chooses.
struct CodeListChoice {
  bool selectButton = true;
  fw::Browse::SelectButton shown = fw::Browse::SelectButton::HiddenUnlessPicking;
};
inline CodeListChoice codeListChoice;

class CodeList final : public fw::Browse {
 public:
  CodeList() : Browse("Velg postnummer", tav::dict::PAD) {
    using namespace tav::dict;
    selectButton = codeListChoice.shown;
    files = {File_PostAdr};
    setsDataFileNames = false;
    addOrder({&PAD.POSTADR_KEY1, 0, {}, true, true});
  }

 private:
  void build(tav::ui::Window& w) override {
    tav::ui::ListFormat f;
    f.add({"Postnr.", 6}).add({"Sted", 20});
    makeList(w.root(), f, 5);
    auto& row = w.row();
    if (codeListChoice.selectButton)
      row.button(ids.select, "&Velg");
    else
      ids.select.clear();
    row.button(ids.insert, "&Ny");
    row.button(ids.change, "&Endre");
    row.button(ids.remove, "&Slette");
    row.button(ids.close, "Lukk");
  }
  tav::ui::Row formatRow() override {
    using tav::dict::PAD;
    return {tav::ui::Cell{PAD.POSTNUMMER.clip()}, tav::ui::Cell{PAD.POSTADRESSE.clip()}};
  }
};

inline void CodePicker() {
  CodeList l;
  l.run();
}

// The index types edited in place.
class TypeList final : public fw::EditInPlaceBrowse {
 public:
  TypeList()
      : EditInPlaceBrowse("Tabell indekstyper", tav::dict::I_T, editor),
        editor(tav::dict::I_T, "I_T:I_TYPE", {tav::dict::UpdateCascadeI_Type, tav::dict::DeleteCascadeI_Type, nullptr}) {
    using namespace tav::dict;
    files = {File_I_Type};
    editor.column(I_T.INDEKS_TYPE, 1);
    editor.column(I_T.BETEGNELSE, 2);
    addOrder({&I_T.I_TYPE, 0, {}, true, true});
  }

 private:
  void build(tav::ui::Window& w) override {
    tav::ui::ListFormat f;
    f.add({"Type", 4, tav::ui::Align::Left, "@s4"}).add({"Betegnelse", 30, tav::ui::Align::Left, "@s30"});
    makeList(w.root(), f, 5);
    auto& row = w.row();
    row.button(ids.select, "&Velg");
    row.button(ids.insert, "&Ny");
    row.button(ids.change, "&Endre");
    row.button(ids.remove, "&Slette");
    row.button(ids.close, "Lukk");
  }
  tav::ui::Row formatRow() override {
    using tav::dict::I_T;
    return {tav::ui::Cell{I_T.INDEKS_TYPE.clip()}, tav::ui::Cell{I_T.BETEGNELSE.clip()}};
  }

  fw::RegisterEditInPlace editor;
};

inline void TypeListRun() {
  TypeList l;
  l.run();
}

// The index types edited in place in a supplier's form: a list of an update
// form, as the budget form's period rows are. How the rows' manager works
// is set by the test: whether its AfterSave puts its copy back into the
// buffer, and whether its link snapshot reads (a postal code, which another
// station's lock can refuse before anything is written).
struct TypeRowsSetup {
  bool afterSave = true;
  bool snapshotReads = false;
};
inline TypeRowsSetup typeRowsSetup;

class TypeRows final : public fw::RegisterEditInPlace {
 public:
  TypeRows()
      : RegisterEditInPlace(tav::dict::I_T, "I_T:I_TYPE",
                            {tav::dict::UpdateCascadeI_Type, tav::dict::DeleteCascadeI_Type,
                             typeRowsSetup.snapshotReads ? &ReadCode : nullptr}) {
    column(tav::dict::I_T.INDEKS_TYPE, 1);
    column(tav::dict::I_T.BETEGNELSE, 2);
  }
  void AfterSave() override {
    if (typeRowsSetup.afterSave) RegisterEditInPlace::AfterSave();
  }

 private:
  static void ReadCode() {
    using tav::dict::PAD;
    PAD.clear();
    PAD.POSTNUMMER = "0150";
    PAD.get(PAD.POSTADR_KEY1);
  }
};

class TypesForm final : public fw::UpdateForm {
 public:
  TypesForm() : UpdateForm("Skjema med typer", tav::dict::LEV) {
    using namespace tav::dict;
    files = {File_Lever, File_PostAdr, File_I_Type};
    settings_.navigation = &Thr_VCRRequest;
    fw::BrowseList& l = addList(I_T, "TYPES");
    l.ids = {"TYPES", "TYPE_NY", "TYPE_ENDRE", ""};
    l.addOrder({&I_T.I_TYPE, 0});
    l.formatRow = [] { return tav::ui::Row{tav::ui::Cell{I_T.INDEKS_TYPE.clip()}, tav::ui::Cell{I_T.BETEGNELSE.clip()}}; };
    l.update = [this, &l](int request) {
      return fw::RunEditInPlace(rows_, window(), l, settings_, request, [] { I_T.clear(); });
    };
  }

 private:
  void build(tav::ui::Window& w) override {
    using namespace tav::dict;
    field(w.root(), "LEV_NAVN", "Navn:", LEV.NAVN, "@s50");
    tav::ui::ListFormat f;
    f.add({"Type", 4, tav::ui::Align::Left, "@s4"}).add({"Betegnelse", 30, tav::ui::Align::Left, "@s30"});
    lists().lists().front()->makeList(w.root(), f, 5);
    w.button("TYPE_NY", "&Ny");
    w.button("TYPE_ENDRE", "&Endre");
    auto& row = w.row();
    row.button(okId, "OK").defaultButton();
    row.button(cancelId, "Avbryt");
  }

  TypeRows rows_;
  fw::EditInPlaceManager::Settings settings_;
};

inline void TypesFormRun() {
  TypesForm f;
  f.run();
}

// A form over the suppliers, `run`, started on a thread of its own for a
// change of supplier S01, as its list calls it.
template <class Run>
void StartChangeOfFirstSupplier(Run run) {
  tav::START([run] {
    using namespace tav::dict;
    OpenFiles files{File_Lever};
    LEV.clear();
    LEV.LEVER_NR = "S01";
    LEV.get(LEV.LEVER_KEY1);
    Thr_Request = fw::kChange;
    run();
  });
}

// One index type as an update form.
class TypeForm final : public fw::UpdateForm {
 public:
  TypeForm() : UpdateForm("Skjema indekstype", tav::dict::I_T) { files = {tav::dict::File_I_Type}; }

 private:
  void build(tav::ui::Window& w) override {
    field(w.root(), "I_T_INDEKS_TYPE", "Type:", tav::dict::I_T.INDEKS_TYPE, "@s4");
    auto& row = w.row();
    row.button(okId, "OK").defaultButton();
    row.button(cancelId, "Avbryt");
  }
};

inline void TypeFormRun() {
  TypeForm f;
  f.run();
}

}  // namespace fwtest
