// The browse: a window over data files with one or several page-loaded
// lists, the standard buttons and the update dispatch.
//
// A browse takes its request from Thr_Request (4: select, a picker), opens
// its files, refreshes its lists on open, on focus, after a resize, a tab, a
// filter and every button, and answers in Thr_Response. Its main list is
// declared through the virtual hooks below (formatRow, form, keep ...);
// Insert, Change and Delete call update(request), which by default calls the
// update form through Thr_Request/Thr_Response; an edit-in-place browse runs
// its manager there instead (edit_in_place.h). Further lists are added with
// addList() and declared through their own hooks (browse_list.h); which of
// them a refresh resets is the window's choice (lists().policy).
//
// A window is a class derived from Browse: its constructor states its
// choices (files, ids, orders, further lists), build() lays out its window,
// formatRow() builds a row from the record buffers, and handle() takes the
// events of its own controls. See docs/framework.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/browse_list.h"
#include "framework/page_list.h"
#include "framework/record.h"
#include "framework/requests.h"
#include "platform/ui/window.h"

namespace tav::framework {

class Browse {
 public:
  Browse(std::string caption, tav::store::File& file);
  virtual ~Browse();
  Browse(const Browse&) = delete;
  Browse& operator=(const Browse&) = delete;

  // Runs the procedure on the calling thread until its window closes.
  void run();

  // How the Select button shows outside and inside select mode: hidden
  // unless picking (the usual), shown in both modes and enabled only when
  // picking, or shown and never enabled.
  enum class SelectButton { HiddenUnlessPicking, ShownEnabledWhenPicking, ShownNeverEnabled };

  // Control ids of the standard controls.
  struct Ids {
    std::string list = "BROWSE_1";
    std::string select = "SELECT_2";
    std::string insert = "INSERT_3";
    std::string change = "CHANGE_3";
    std::string remove = "DELETE_3";
    std::string close = "CLOSE";
    std::string sheet = "CURRENTTAB";  // "" when the browse has no tabs
    std::string filter = "LOC_FILTER";  // "" when it has no free-text filter

    // The names most register lists give their controls: LIST, SELECT,
    // INSERT, CHANGE, DELETE, CLOSE; with no tabs and no filter unless asked.
    static Ids Plain(bool tabsAndFilter = false) {
      Ids i;
      i.list = "LIST";
      i.select = "SELECT";
      i.insert = "INSERT";
      i.change = "CHANGE";
      i.remove = "DELETE";
      i.close = "CLOSE";
      if (!tabsAndFilter) {
        i.sheet.clear();
        i.filter.clear();
      }
      return i;
    }
  };

 protected:
  // ---- choices (set in the constructor) ----
  Ids ids;
  std::vector<int> files;          // FileIndex, opened under their use counters
  bool setsDataFileNames = true;   // SetDataFileNames before anything opens
  std::string deleteItem = "&Slette";  // the delete button's text in the popup
  // What the list is positioned on after an insert or change answered 1.
  LocateBy afterSave = LocateBy::AtCurrentRecord;
  // The control that gets the focus when the window opens ("": the list).
  std::string firstControl;
  // In select mode the Select button is also the default button (Enter).
  bool selectIsDefault = true;
  // How the Select button shows (SelectButton above).
  SelectButton selectButton = SelectButton::HiddenUnlessPicking;

  // ---- the register's part ----
  // What the window opens beyond `files`, after them (the open mechanism of
  // dictionary/open.h); false when such an open was refused for a lock,
  // said: the window does not open.
  virtual bool openMore() { return true; }
  // Lays out the window: every standard control named in `ids` must exist.
  virtual void build(tav::ui::Window& w) = 0;
  virtual tav::ui::Row formatRow() = 0;
  // The record in the buffer is shown (after the free-text filter).
  virtual bool keep() { return true; }
  // Runs the update for `request`; returns the response (1 completed).
  virtual int update(int request);
  // The update form, called with Thr_Request set.
  virtual void form() {}
  // Fields of a new record beyond the range (Insert, before update(1)).
  virtual void primeInsert() {}
  // The popup of the list (right button, Apps key) and what its items do:
  // the list's own items, and "&Velg" after a separator only in a window
  // with a Select button.
  virtual std::string popupMenu();
  virtual void popupChoice(int item);
  // Events of the window's own controls; true when taken. Before a button
  // reaches it, every list has re-read its highlighted row.
  virtual bool handle(const tav::ui::Event&) { return false; }
  // The window's refresh before its lists are reset (records the header
  // shows, the ranges' values).
  virtual void beforeReset() {}
  // After the lists of a refresh: enabling that depends on the rows.
  virtual void rowChanged() {}
  // After every refill and every update of the main list: totals over its
  // range (list().walk()).
  virtual void afterReset() {}

  // ---- further lists (in the constructor) ----
  // A list over `file` shown in control `listId`, declared through its
  // hooks; reset after the lists declared before it.
  BrowseList& addList(tav::store::File& file, std::string listId);
  // The window's lists and its refresh choices (policy, refreshFlag).
  ListSet& lists() { return lists_; }

  // ---- for build() ----
  // The list control with the standard keys; `lines` its design height.
  tav::ui::Control& makeList(tav::ui::Control& parent, tav::ui::ListFormat f, int lines = 10);
  // A sort order of the main list, with the tab that chooses it (its order
  // of adding is its tab number on `ids.sheet`).
  void addOrder(SortOrder o) { list_.addOrder(std::move(o)); }
  // The main list's free-text filter reads its text here; it also searches
  // the records of `joined`.
  void freeTextFilter(std::function<std::string()> text, std::vector<tav::store::File*> joined = {}) {
    list_.freeTextFilter(std::move(text), std::move(joined));
  }

  // ---- the window's header ----
  // After the read of a code typed in the window's header (an account, a
  // project): true when it failed (a lock another station holds), which
  // says nothing of the code. Said once, as a list's refused read is, and
  // `control` selected again with the code as typed, owed (leaving it again
  // hands the code over again); the caller opens no picker and refills
  // nothing.
  bool headerReadFailed(std::string_view control);
  // Takes `Thr:Oppdrag_Nr` as typed in the header: a number with no
  // project opens the project picker at it, and the project chosen
  // replaces the number. False when the picker was closed without a choice
  // or the read failed; `control` is then selected again, so the user
  // corrects the number and nothing is refilled. A blank number is taken
  // as it is unless `lookUpBlank`.
  bool acceptProjectEntry(std::string_view control = "THR_OPPDRAG_NR", bool lookUpBlank = false);

  // ---- running ----
  tav::ui::Window& window() { return w_; }
  BrowseList& list() { return list_; }
  tav::store::File& file() { return file_; }
  int request() const { return request_; }
  bool selecting() const { return opening_ == kSelect; }
  // Picking, and the window's Select choice may choose.
  bool canSelect() const { return selecting() && selectButton != SelectButton::ShownNeverEnabled; }
  int response = kCancelled;

  // The window's refresh: a changed tab or range, or `force`, refills.
  void refreshWindow(bool force);
  // The main list's button actions.
  void insertAction() { list_.insertAction(); }
  void changeAction(int request = kChange) { list_.changeAction(request); }
  void deleteAction() { list_.deleteAction(); }
  void copyAction() { list_.copyAction(); }
  void selectAction();
  void closeAction();
  // After an update returned `r` for `request`.
  void afterUpdate(int request, int r) { list_.afterUpdate(request, r); }
  void postNewSelection() { list_.postNewSelection(); }

  // ---- the current row handed on (main list; see BrowseList) ----
  // While handling Drag on the list: the row read again is handed over as
  // `value()`; `listName` (with the row's project) goes into GLO_DragListe
  // for the lists that name themselves there.
  void dragRow(std::string_view listName, const std::function<std::string()>& value,
               std::string_view project = {}) {
    list_.dragRow(value, listName, project);
  }
  void openForRow(const std::function<std::string()>& target) { list_.openForRow(target); }

 private:
  void runWindow();
  void loop();
  // The refresh the window brings itself (the focus regained, a new size):
  // a lock the user was told of keeps every list's page (act.h).
  void refreshOwn();
  void syncButtons();
  bool has(const std::string& id) { return !id.empty() && w_.has(id); }

  tav::ui::Window w_;
  tav::store::File& file_;
  ListSet lists_;
  BrowseList list_;
  std::vector<std::unique_ptr<BrowseList>> more_;
  int request_ = 0, opening_ = 0;
  bool refused_ = false;  // an open of the window's was refused for a lock
};

// The standard row colours: odd rows the list's own, even rows a light green
// background; style 1 and 2 of the list.
void RowColours(tav::ui::Control& list);
void ColourRows(std::vector<tav::ui::Row>& rows);

}  // namespace tav::framework
