/*
 * Shows one project's alert cases with their notices as a tree, and starts the insert, change,
 * copy and delete forms on its rows. After run has opened the files and loaded the tree, events go
 * through handle until the window closes. The project, the contract filter and the set of opened
 * cases decide what a load shows. The record buffers are shared with the forms, so a row's record
 * is read again by its position before a form works on it, and a completed form is followed by a
 * new load.
 */
#include <set>

#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "shell/core/paths.h"

namespace tav::alerts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;
using ui::Ev;
using ui::Key;

// The tree is created, looked up and matched against events by this one name.
constexpr const char* kTree = "RELTREE";

// The alert tree of one project. Every reload rebuilds the whole tree from
// the files; the cases the user opened are kept by position across reloads.
class VarselTreeWindow {
 public:
  void run() {
    tav::shell::SetDataFileNames();
    // The window works on the thread's project, started from the global one; projectTaken writes
    // it back.
    Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.get();
    OpenFiles files{File_Endring, File_Kontrakt, File_Oppdrag, File_Prosjekt,
                    File_Varsel,  File_Varsel_L, File_Varsel_Type};
    if (!files.opened()) return;  // refused for a lock, said: no window
    build();
    // A failed load has already closed the window, so the event loop is not entered.
    if (!load(false)) return;
    refreshHeader();
    tree().select(1);
    w_.open();
    while (auto ev = w_.accept()) handle(*ev);
  }

 private:
  void build() {
    w_.help("Tabell varsler").icon("Fare.ico");
    ui::Control& top = w_.row("PROJECT_ROW");
    top.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag Nr:");
    top.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8");
    top.button("CALLLOOKUP", "...").tip("Tabell prosjekter");
    top.string("OPP_STED", ui::bind(OPP.STED), "@s50");
    top.string("OPP_SAK", ui::bind(OPP.SAK), "@s50");
    ui::Control& filter = w_.row("FILTER_ROW");
    filter.button("CONTRACT", "").icon("Dyminus.ico").tip("Trekk sammen alle");
    filter.button("EXPAND", "").icon("Dyplus.ico").tip("Ekspander alle");
    filter.prompt("LOC_KONTRAKT_NR_PROMPT", "Filter på kontrakt:");
    filter.entry("LOC_KONTRAKT_NR", ui::bind(LOC_KONTRAKT_NR), "@n4B");
    filter.button("CALLLOOKUP_2", "...").tip("Tabell over kontrakter");
    filter.string("KON_TEKST", ui::bind(KON.TEKST), "@s60");
    w_.list(kTree, ui::ListFormat().add({"", 200, ui::Align::Left, "@s200"}).hidden({"pos", 20}), 16)
        .tree()
        .font("Monospac821 BT")
        .icons({"~Check.ico", "~Fare2.ico", "~Mark.ico", "~Remind.ico", "~Sak.Ico", "~Varsel.ico"})
        .alert(Key::MouseLeft2)
        .alert(Key::MouseRight)
        .alert(Key::Apps);
    ui::Control& b = w_.row("BUTTON_ROW");
    b.button("CHANGE", "&Endre");
    b.button("INSERT", "&Ny");
    b.button("KOPILBUTTON", "&Kopi");
    b.button("DELETE", "&Slette");
    b.button("CANCELBUTTON", "Lukk");
    // Esc, from any control, is "Lukk", as in every browse.
    w_.alert(Key::Esc);
  }

  ui::Control& tree() { return w_[kTree]; }

  // Loads the tree again; false when a read failed (the window closes).
  bool load(bool expandAll) {
    VarselTree t = LoadVarselTree(Thr_Oppdrag_Nr, LOC_KONTRAKT_NR.get(), opened_, expandAll, tav::Today());
    // The rows go into the tree even when the read failed; the caller learns of it only from the
    // result.
    tree().treeRows(std::move(t.rows));
    if (t.failed) w_.close();
    return !t.failed;
  }

  // Loads again and selects the row of (level, position), else `fallback`.
  void reload(int level, st::Position pos, int fallback) {
    // Rows are found again by position because a load can move them. The level is compared too,
    // since cases and notices lie in different files and a position in one says nothing about the
    // other. Closed cases have a negative level, hence the absolute value.
    if (!load(false)) return;
    int sel = 0;
    const auto& rows = tree().rows();
    for (size_t i = 0; i < rows.size() && !sel; ++i)
      if (std::abs(tree().level(static_cast<int>(i) + 1)) == level && RowPosition(rows[i]) == pos)
        sel = static_cast<int>(i) + 1;
    // The fallback is a row number, held within the tree: 12 with only 9 rows selects row 9. With
    // a fallback of 0 a record that is not found leaves 0 as the selection.
    if (!sel && fallback > 0) sel = std::min(fallback, static_cast<int>(rows.size()));
    tree().select(sel);
  }
  void reloadKeepingSelection() {
    // Level and position are taken before the load replaces the rows. With no row selected the
    // position is 0.
    const int row = tree().selected();
    reload(std::abs(tree().level(row)), row > 0 ? RowPosition(tree().rows()[row - 1]) : 0, 0);
  }

  void refreshHeader() {
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    PRO.get(PRO.PROSJEKT_KEY);
    // The result is kept here because the reads that follow overwrite the error code; the cursor
    // is moved by it only after the display.
    const bool project = st::errorCode() == st::NoError;
    OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    // A project or contract that is not found clears its buffer, so the bound header texts do not
    // keep showing the previous one.
    if (st::errorCode() != st::NoError) OPP.clear();
    KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
    KON.KONTRAKT_NR = LOC_KONTRAKT_NR.get();
    KON.get(KON.KONTR_KEY);
    if (st::errorCode() != st::NoError) KON.clear();
    w_.display();
    if (!project) w_.select("THR_OPPDRAG_NR");
  }

  // The project changed (or was looked at): the header, the frame's project
  // and the tree follow.
  void projectTaken() {
    refreshHeader();
    GLO_OPPDRAG_NR = Thr_Oppdrag_Nr;
    load(false);
    tree().select(1);
  }
  void contractTaken() {
    refreshHeader();
    load(false);
    tree().select(1);
  }

  bool pickProject() {
    // The picker gives its choice back in the PRO buffer; the thread's project is changed only
    // when something was picked.
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    if (!fw::CallPicker("SelectProsjekt")) return false;
    Thr_Oppdrag_Nr = PRO.OPPDRAG_NR;
    return true;
  }
  // Works as pickProject does, with the choice coming back in KON and only the number copied to
  // the filter.
  bool pickContract() {
    KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
    KON.KONTRAKT_NR = LOC_KONTRAKT_NR.get();
    if (!fw::CallPicker("SelectKontrakt")) return false;
    LOC_KONTRAKT_NR = KON.KONTRAKT_NR.get();
    return true;
  }

  // ---- opening and closing one case ----
  void openCase(int row) {
    // Only case rows open. The notices are read now, for this case alone, instead of loading the
    // whole tree again.
    if (row < 1 || std::abs(tree().level(row)) != kCaseLevel) return;
    const st::Position pos = RowPosition(tree().rows()[row - 1]);
    if (opened_.count(pos)) return;
    // The case may have been deleted since the tree was loaded; then the tree is loaded again, and
    // the position has not yet been added to opened_.
    VAR.reget(pos);
    if (st::errorCode() != st::NoError) {
      reloadKeepingSelection();
      return;
    }
    opened_.insert(pos);
    // The case's own row is formatted anew from the record just read, so its text is brought up to
    // date along with the notices.
    ui::TreeRow r = FormatVarselRow();
    std::vector<ui::TreeRow> notices;
    VarselTypeDays types;
    if (!VarselNotices(notices, tav::Today(), types)) {
      w_.close();
      return;
    }
    tree().setTreeRow(row, r);
    tree().openRow(row, std::move(notices));
  }
  void closeCase(int row) {
    if (row < 1 || std::abs(tree().level(row)) != kCaseLevel) return;
    const st::Position pos = RowPosition(tree().rows()[row - 1]);
    // A case that is not in opened_ counts as closed already, and nothing is read or redrawn.
    if (!opened_.erase(pos)) return;
    VAR.reget(pos);
    if (st::errorCode() != st::NoError) {
      reloadKeepingSelection();
      return;
    }
    // This must be asked before closeRow takes the notices away. With the case in row 5, a notice
    // in row 6 has a deeper level and gives true; another case there, open or closed, gives false.
    const bool hadNotices = tree().level(row + 1) > kCaseLevel;
    ui::TreeRow r = FormatVarselRow();
    tree().closeRow(row);
    // The negative level marks a closed case that has notices to open. Without notices the row
    // keeps the level FormatVarselRow gave it.
    if (hadNotices) r.level = -kCaseLevel;
    tree().setTreeRow(row, r);
  }

  // Serves both buttons: true opens every case, false closes them. The selection is kept by row
  // number, not by record, and held within the new tree: row 40 becomes row 12 when 12 rows are
  // left.
  void collapseAll(bool expand) {
    const int row = tree().selected();
    opened_.clear();
    if (!load(expand)) return;
    tree().select(std::min(row, static_cast<int>(tree().rows().size())));
  }

  // ---- the forms ----
  // Reads the record of `row` again by its position; false when it is gone
  // (the tree is loaded again).
  bool reread(int row) {
    // Every level other than the case level is read from the notice file, so callers must keep the
    // root row and row 0 away.
    const int level = std::abs(tree().level(row));
    st::File& f = level == kCaseLevel ? static_cast<st::File&>(VAR) : static_cast<st::File&>(V_L);
    f.watch();
    f.reget(RowPosition(tree().rows()[row - 1]));
    if (st::errorCode() == st::NoError) return true;
    reloadKeepingSelection();
    return false;
  }

  // Runs the form for `request` on the record in the buffer of `level`,
  // then reloads: on the saved record after an insert or change.
  void callForm(int level, int request) {
    // The request goes to the form, and its answer comes back, through the thread's globals. The
    // form works on the buffer the caller has prepared.
    Thr_Request = request;
    if (level == kCaseLevel)
      FormVarsel();
    else
      FormVarsel_L();
    const int response = Thr_Response;
    // The answer is set back to cancelled once read, so a completed one is not left behind for a
    // later reader.
    Thr_Response = fw::kCancelled;
    if (response != fw::kCompleted) {
      w_.display();
      return;
    }
    // After a delete there is no record to return to, so the selection is dropped.
    if (request == fw::kDelete) {
      load(false);
      tree().select(0);
      return;
    }
    // The position is looked up by the key left in the buffer, as an inserted record was in no row
    // before. When the key is not found, pos stays 0.
    st::Position pos = 0;
    if (level == kCaseLevel) {
      VAR.get(VAR.VARSEL_KEY);
      if (st::errorCode() == st::NoError) pos = VAR.position();
    } else {
      V_L.get(V_L.VARSEL_L_KEY);
      if (st::errorCode() == st::NoError) pos = V_L.position();
    }
    reload(level, pos, 0);
  }

  void insert(bool fromButton) {
    // A blank project stops only the insert from the button; the popup menu's goes on.
    if (fromButton && Thr_Oppdrag_Nr.blank()) return;
    const int row = tree().selected();
    // The selection decides what is added: a new case on the root row or with nothing selected,
    // otherwise a notice. On a notice row the new one goes under the same case, found through
    // parentRow.
    const int level = row > 0 ? std::abs(tree().level(row)) : kRootLevel;
    if (level == kRootLevel) {
      VAR.clear();
      callForm(kCaseLevel, fw::kInsert);
      return;
    }
    const int caseRow = level == kNoticeLevel ? tree().parentRow(row) : row;
    // The case is read into VAR first, because the new notice takes its project and case number
    // from there.
    if (caseRow < 1 || !reread(caseRow)) return;
    V_L.clear();
    V_L.OPPDRAG_NR = VAR.OPPDRAG_NR;
    V_L.NR = VAR.NR.get();
    callForm(kNoticeLevel, fw::kInsert);
  }

  // Change, copy (an insert of the selected record's values) and delete act
  // on the selected case or notice; on the root row nothing happens.
  void onRow(int request) {
    const int row = tree().selected();
    if (row < 1) return;
    const int level = std::abs(tree().level(row));
    // A copy relies on this read: the insert form then starts from the selected record's values
    // instead of a cleared buffer.
    if (level == kRootLevel || !reread(row)) return;
    callForm(level, request);
  }

  void popupMenu() {
    switch (ui::popup("&Ny|&Endre|&Slette|-||")) {
      case 1: insert(false); break;
      case 2: onRow(fw::kChange); break;
      case 3: onRow(fw::kDelete); break;
      case 4: collapseAll(true); break;
      case 5: collapseAll(false); break;
      default: break;
    }
  }

  // False when the event is none of this window's own.
  bool handle(const ui::Event& ev) {
    switch (ev.kind) {
      // Records may have changed while another window had the focus, so both the tree and the
      // header are read again.
      case Ev::GainFocus:
        reloadKeepingSelection();
        refreshHeader();
        return true;
      case Ev::Expanded:
        if (ev.control == kTree) openCase(ev.row);
        return true;
      case Ev::Contracted:
        if (ev.control == kTree) closeCase(ev.row);
        return true;
      case Ev::AlertKey:
        // Esc is tested before the control, since it is alerted for the whole window and the other
        // keys for the tree alone.
        if (ev.key == Key::Esc) {
          w_.close();
          return true;
        }
        if (ev.control != kTree) return false;
        // The row the key came from is selected first, so the form or the menu acts on that row
        // and not on an earlier selection.
        if (ev.row > 0 && ev.row <= static_cast<int>(tree().rows().size())) tree().select(ev.row);
        if (ev.key == Key::MouseLeft2) onRow(fw::kChange);
        if (ev.key == Key::MouseRight || ev.key == Key::Apps) popupMenu();
        return true;
      case Ev::Rejected:
        // A contract number the filter cannot take.
        w_.refuseInput(ev.control);
        return true;
      // Only accepted controls go on to the names below; the other kinds have returned by now.
      case Ev::Accepted:
        break;
      default:
        return false;
    }
    const std::string& c = ev.control;
    if (c == "THR_OPPDRAG_NR") {
      // A blank project is taken without a lookup. An unknown one opens the picker, and if that is
      // cancelled the cursor goes back to the field while header, tree and global project stay as
      // they were.
      if (!Thr_Oppdrag_Nr.blank()) {
        PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
        PRO.get(PRO.PROSJEKT_KEY);
        if (st::errorCode() != st::NoError && !pickProject()) {
          w_.select("THR_OPPDRAG_NR");
          return true;
        }
      }
      projectTaken();
    } else if (c == "CALLLOOKUP") {
      // The header and the tree are refreshed even when the picker was cancelled.
      pickProject();
      projectTaken();
    } else if (c == "LOC_KONTRAKT_NR") {
      // Zero is taken without a lookup; another number must be a contract of this project or be
      // replaced from the picker.
      if (LOC_KONTRAKT_NR != 0) {
        KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
        KON.KONTRAKT_NR = LOC_KONTRAKT_NR.get();
        KON.get(KON.KONTR_KEY);
        if (st::errorCode() != st::NoError && !pickContract()) {
          w_.select("LOC_KONTRAKT_NR");
          return true;
        }
      }
      contractTaken();
    } else if (c == "CALLLOOKUP_2") {
      pickContract();
      contractTaken();
    } else if (c == "CONTRACT") {
      collapseAll(false);
    } else if (c == "EXPAND") {
      collapseAll(true);
    } else if (c == "INSERT") {
      insert(true);
    } else if (c == "CHANGE") {
      onRow(fw::kChange);
    } else if (c == "KOPILBUTTON") {
      onRow(fw::kInsert);
    } else if (c == "DELETE") {
      onRow(fw::kDelete);
    } else if (c == "CANCELBUTTON") {
      w_.close();
    } else {
      return false;
    }
    return true;
  }

  ui::Window w_{"Varsler"};
  // Positions of the opened cases in the case file. openCase adds, closeCase removes and
  // collapseAll empties it.
  std::set<st::Position> opened_;
  tav::Short LOC_KONTRAKT_NR{};
};

}  // namespace

void BrowseVarsel() {
  VarselTreeWindow w;
  w.run();
}

}  // namespace tav::alerts
