// The browse: a window over one data file with a page-loaded list, the
// standard buttons and the update dispatch.
//
// A browse takes its request from Thr_Request (4: select, a picker), opens
// its files, refreshes its list on open, on focus, after a resize, a tab, a
// filter and every button, and answers in Thr_Response. Insert, Change and
// Delete call update(request), which by default calls the register's update
// form through Thr_Request/Thr_Response; an edit-in-place browse runs its
// manager there instead (edit_in_place.h).
//
// A register is a class derived from Browse: its constructor states its
// choices (files, ids, orders), build() lays out its window, formatRow()
// builds a row from the record buffers, and handle() takes the events of its
// own controls. See docs/framework.md.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

  // ---- the register's part ----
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
  // The popup of the list (right button, Apps key) and what its items do.
  virtual std::string popupMenu();
  virtual void popupChoice(int item);
  // Events of the register's own controls; true when taken.
  virtual bool handle(const tav::ui::Event&) { return false; }
  // After the page or the current row changed: enabling that depends on it.
  virtual void rowChanged() {}
  // After every refill and every update: totals over the list's range.
  virtual void afterReset() {}

  // ---- for build() ----
  // The list control with the standard keys; `lines` its design height.
  tav::ui::Control& makeList(tav::ui::Control& parent, tav::ui::ListFormat f, int lines = 10);
  // A sort order, with the tab that chooses it (its order of adding is its
  // tab number).
  void addOrder(SortOrder o) { list_.addOrder(std::move(o)); }
  // The free-text filter reads its text here.
  void freeTextFilter(std::function<std::string()> text) { filterText_ = std::move(text); }

  // ---- running ----
  tav::ui::Window& window() { return w_; }
  PageList& list() { return list_; }
  tav::store::File& file() { return file_; }
  int request() const { return request_; }
  bool selecting() const { return opening_ == kSelect; }
  int response = kCancelled;

  // The window's refresh: a changed tab or range, or `force`, refills.
  void refreshWindow(bool force);
  // The button actions.
  void insertAction();
  void changeAction(int request = kChange);
  void deleteAction();
  void selectAction();
  void closeAction();
  // After an update returned `r` for `request`.
  void afterUpdate(int request, int r);
  void postNewSelection();

  // ---- the current row handed on ----
  // While handling Drag on the list: reads the row's record again, names
  // this list in GLO_DragListe (the row's project, blank for a register, in
  // GLO_DragOppdrag_Nr) and hands `value()` to the target.
  void dragRow(std::string_view listName, const std::function<std::string()>& value,
               std::string_view project = {});
  // Opens what `target()` names for the row (a "mailto:" or web address)
  // with the desktop's program; nothing when the row's record is gone or
  // the target is blank.
  void openForRow(const std::function<std::string()>& target);

 private:
  void loop();
  void onList(const tav::ui::Event& ev);
  void newSelection(const tav::ui::Event& ev);
  void popup();
  void syncButtons();
  bool has(const std::string& id) { return !id.empty() && w_.has(id); }

  tav::ui::Window w_;
  tav::store::File& file_;
  PageList list_;
  int request_ = 0, opening_ = 0;
  bool firstRefresh_ = true;
  bool posted_ = false;
  FreeTextFilter filter_;
  std::function<std::string()> filterText_;
  int recordSize_;
};

// The standard row colours: odd rows the list's own, even rows a light green
// background; style 1 and 2 of the list.
void RowColours(tav::ui::Control& list);
void ColourRows(std::vector<tav::ui::Row>& rows);

}  // namespace tav::framework
