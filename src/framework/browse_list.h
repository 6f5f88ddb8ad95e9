// The lists of a window: each list with its own buttons, keys, popup,
// locator, thumb, update dispatch, totals, drag and filter, and the window's
// part that decides which lists a refresh brings up to date.
//
// A BrowseList is one page-loaded list (it is a PageList) of a window. It is
// declared as a browse's single list is: its file, sort orders, joined
// files, the row formatter, its form, and the ids of its list control and
// buttons. Its hooks are plain functions, so a window with nine lists
// declares nine of them in its constructor.
//
// A ListSet holds the lists of one window (a browse, or an update form with
// its line lists) and keeps what belongs to the window:
//  - the refresh-forced flag: the next refresh refills every list it resets;
//  - the reset-all flag: the next refresh resets every list that reset-all
//    reaches, shown or not;
//  - per list the list-changed flag (markChanged): its next reset refills;
//  - which lists a refresh resets, the window's declared choice: only the
//    lists shown on the selected tabs (hidden ones keep their page unread
//    until their tab is shown), or every list on every refresh, so sums
//    over hidden lists stay right;
//  - a program-wide flag (GLO_OPPDATERPROSJEKT and its kin) consumed when
//    the window gains the focus: set, it turns into reset-all.
// Before any action of a list every other list re-reads its highlighted row
// with the change watch armed (WatchRow), then the acting list its own; a
// row another station deleted meanwhile refreshes the page instead of being
// acted on.
//
// A child list follows the highlighted row of its parent (follows()): its
// range is taken from the parent's current row, the parent is reset first,
// and while the parent is empty the child is empty without reading.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/page_list.h"
#include "framework/record.h"
#include "framework/requests.h"
#include "platform/ui/window.h"

namespace tav::framework {

class ListSet;

class BrowseList : public PageList {
 public:
  BrowseList(ListSet& set, tav::store::File& file, std::string listId);

  // PageList::watchRow, a failed re-read said once for the event.
  bool watchRow();

  // The list's controls; "" for a button the list does not have.
  struct Ids {
    std::string list;
    std::string insert, change, remove;
  };

  // ---- declaration ----
  Ids ids;
  // The update form, called with Thr_Request set (the default dispatch).
  std::function<void()> form;
  // The dispatch itself, when the list does not call a form (edit in place):
  // returns the response.
  std::function<int(int request)> update;
  // Fields of a new record beyond the range (before the insert's dispatch).
  std::function<void()> primeInsert;
  // A row filter beyond the free-text one (the record and its joins are in
  // the buffers).
  std::function<bool()> keep;
  // After every refill and every dispatch: totals over the whole list
  // (walk()), the thumb table's companions.
  std::function<void()> afterReset;
  // After every dispatch, with its request and the form's answer.
  std::function<void(int request, int response)> updated;
  // After the list's new selection and the window's refresh it ran, with
  // the highlighted row in the buffers (cleared ones when the list is empty):
  // what the window takes from the chosen row (the current project).
  std::function<void()> selected;
  // The popup (right button, Apps key) and what its items do; unset: the
  // list's insert, change and delete items; an empty text offers no menu.
  std::function<std::string()> popupMenu;
  std::function<void(int item)> popupChoice;
  // Which sort order a reset uses (unset: 1).
  std::function<int()> chooseOrder;
  std::string deleteItem = "&Slette";
  // What the list is positioned on after an insert or change answered 1.
  LocateBy afterSave = LocateBy::AtCurrentRecord;
  // The first fill places the list on the record in the buffer (a picker,
  // or a window that opens on the current project) instead of its top.
  bool locateFirst = false;
  // A picker whose typed locator is emptied, key field and all, at its first
  // fill too: it opens at the first record whatever its caller left in the
  // buffer (the contacts, which a caller hands a name it must not position).
  bool locatorFromTop = false;
  // Enter on the list presses its change button (when usable). Off, Enter
  // there is the window's, as in its fields: an update form's OK.
  bool enterChanges = false;
  // Whether the window's reset-all reaches this list when it is not shown.
  bool resetAllReaches = true;
  // With resetAllReaches false: a reset-all it misses marks it changed, so
  // it refills when it is next shown instead of showing the old rows.
  bool resetAllWhenShown = false;

  // Shown only while tab `tab` of sheet `sheet` is chosen (call again for a
  // tab inside a tab: all must be chosen).
  void onTab(std::string sheet, std::string tab);
  // The range follows the highlighted row of `parent`: `tie` puts the
  // parent's values (in the parent's buffers, which hold its highlighted row
  // while `tie` runs) into this list's range fields. Used by every sort
  // order with range fields and no primeRange of its own.
  void follows(BrowseList& parent, std::function<void()> tie);
  // The free-text filter: `text` is read at every reset; a record is kept
  // when the text occurs in it or in one of `joined` (files joined to the
  // list, whose records are read once per row).
  void freeTextFilter(std::function<std::string()> text, std::vector<tav::store::File*> joined = {});
  // The list control with the standard keys; `lines` its design height.
  tav::ui::Control& makeList(tav::ui::Control& parent, tav::ui::ListFormat f, int lines = 10);

  // ---- state ----
  ListSet& set() { return set_; }
  BrowseList* parent() const { return parent_; }
  bool shown() const;
  bool filled() const { return filled_; }
  // The next reset of this list refills it (the list-changed flag).
  void markChanged() { changed_ = true; }
  const FreeTextFilter& textFilter() const { return filter_; }

  // ---- running ----
  // ResetList: refills when the order, the range, `force` or the list-changed
  // flag says so; else the current row is loaded again.
  void reset(bool force);
  // The button actions (each re-reads every list's row first).
  void insertAction();
  void changeAction(int request = kChange);
  void deleteAction();
  // A new record from the highlighted one's values (a blank one on an empty
  // list); the form opens with an insert.
  void copyAction();
  // Runs the dispatch for `request` and answers its response.
  int dispatch(int request);
  // After a dispatch answered `response` for `request`: the page, the
  // totals, the focus and the window's refresh.
  void afterUpdate(int request, int response);
  void postNewSelection();
  void syncButtons();
  // The standard popup (insert, change, delete) and what its items do; a
  // window's own popup may extend it.
  std::string standardPopup();
  void standardChoice(int item);

  // While handling Drag on the list: the row is read again; a row that is
  // gone is not handed over (the page is refreshed). `listName` goes into
  // GLO_DragListe and `project` into GLO_DragOppdrag_Nr only for a list that
  // names itself there ("" sets neither).
  void dragRow(const std::function<std::string()>& value, std::string_view listName = {},
               std::string_view project = {});
  // Opens what `target()` names for the row (a "mailto:" or web address);
  // nothing when the row's record is gone or the target is blank.
  void openForRow(const std::function<std::string()>& target);

 private:
  friend class ListSet;
  void newSelection(const tav::ui::Event& ev);
  // False for a key that is not the list's (the window's Esc).
  bool onKey(const tav::ui::Event& ev);
  void popup();
  bool detached() const { return parent_ && parent_->empty(); }
  void prepareTies();

  ListSet& set_;
  BrowseList* parent_ = nullptr;
  std::function<void()> tie_;
  bool tiesReady_ = false;
  std::vector<std::pair<std::string, std::string>> tabs_;
  FreeTextFilter filter_;
  std::function<std::string()> filterText_;
  std::vector<tav::store::File*> filterJoined_;
  bool filled_ = false;
  int filledFor_ = 0;  // the lines the screen had room for at the last fill
  bool changed_ = false;
  bool posted_ = false;
};

class ListSet {
 public:
  explicit ListSet(tav::ui::Window& w);
  ListSet(const ListSet&) = delete;
  ListSet& operator=(const ListSet&) = delete;

  enum class Policy {
    SelectedTab,  // a refresh resets the lists shown; reset-all the others
    EveryList,    // a refresh resets every list, shown or not
  };

  // ---- declaration ----
  Policy policy = Policy::SelectedTab;
  // Set by saves elsewhere in the program; consumed when the window gains
  // the focus, which then resets every list.
  std::atomic<uint8_t>* refreshFlag = nullptr;
  // The window answers a select request (the first fill of a list that
  // locates places it on the record in the buffer).
  bool selecting = false;
  // The window's refresh, run after a list's new selection and after every
  // action of a list.
  std::function<void()> refreshWindow;
  // After every action of a list, before the refresh (the window's request
  // and answer go back to what they were).
  std::function<void()> afterAction;

  tav::ui::Window& window() { return w_; }
  void add(BrowseList& l) { lists_.push_back(&l); }
  const std::vector<BrowseList*>& lists() const { return lists_; }
  BrowseList* byList(const std::string& controlId) const;
  BrowseList* byButton(const std::string& controlId) const;

  // ---- flags ----
  void force() { forced_ = true; }
  void resetAll() { resetAll_ = true; }
  bool resetAllPending() const { return resetAll_; }
  // The window gained the focus: a set program-wide flag is cleared and
  // turns into reset-all; the refresh that follows is forced, and the lists
  // it does not reach refill when they are shown.
  void gainFocus();

  // ---- running ----
  // The lists' part of the window's refresh (`force` adds to the flag).
  void reset(bool force);
  // WatchRow of every list but `except`, parents first; false when a
  // re-read failed (said), and the act that asked must not go on.
  bool watchAll(const BrowseList* except = nullptr);
  // A read of the window failed (a lock): a list's re-read of its row, a
  // look-up of the window's own. Said once for the event being handled.
  void sayReadFailed();
  // An own refresh of the window stopped on a lock told before (act.h):
  // each list shows the page it kept, its row's records in the buffers.
  void keepPages();
  // Every event, first: a list's own posted new selection has arrived.
  void seen(const tav::ui::Event& ev);
  // The events of the lists and their buttons; true when taken. A key the
  // window alerts for all its controls (Esc) is the window's, also on a list.
  bool handle(const tav::ui::Event& ev);
  void syncButtons();
  // Some list failed reading and asked the window to close.
  bool failed() const;

 private:
  tav::ui::Window& w_;
  std::vector<BrowseList*> lists_;
  bool forced_ = false;
  bool resetAll_ = false;
  bool regained_ = false;
  unsigned events_ = 0, failureSaidAt_ = ~0u;
};

}  // namespace tav::framework
