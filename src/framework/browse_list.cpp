#include "framework/browse_list.h"

#include <optional>
#include <utility>

#include "dictionary/globals.h"
#include "dictionary/warnings.h"
#include "framework/act.h"
#include "framework/checked_read.h"
#include "platform/text/types.h"
#include "shell/core/documents.h"
#include "platform/ui/services.h"

namespace tav::framework {

namespace ui = tav::ui;
using ui::Ev;
using ui::Key;
using tav::dict::Thr_Request;
using tav::dict::Thr_Response;
using tav::dict::Thr_VCRRequest;

// ---- declaration ----------------------------------------------------------------

BrowseList::BrowseList(ListSet& set, tav::store::File& file, std::string listId)
    : PageList(set.window(), listId, file), set_(set) {
  ids.list = std::move(listId);
  rowFilter = [this] {
    if (!filter_.blank()) {
      bool found = filter_.keeps(this->file().record(), this->file().decl().recordSize);
      for (size_t i = 0; i < filterJoined_.size() && !found; ++i)
        found = filter_.keeps(filterJoined_[i]->record(), filterJoined_[i]->decl().recordSize);
      if (!found) return false;
    }
    return !keep || keep();
  };
  // A keep rule reads what walkFields' callers name (see page_list.h).
  rowFilterActive = [this] { return !filter_.blank(); };
  PageList::postNewSelection = [this] { postNewSelection(); };
  set.add(*this);
}

void BrowseList::onTab(std::string sheet, std::string tab) { tabs_.emplace_back(std::move(sheet), std::move(tab)); }

void BrowseList::follows(BrowseList& parent, std::function<void()> tie) {
  parent_ = &parent;
  tie_ = std::move(tie);
  tiesReady_ = false;
}

void BrowseList::freeTextFilter(std::function<std::string()> text, std::vector<tav::store::File*> joined) {
  filterText_ = std::move(text);
  filterJoined_ = std::move(joined);
}

ui::Control& BrowseList::makeList(ui::Control& parent, ui::ListFormat f, int lines) {
  setId(ids.list);
  ui::Control& c = parent.list(ids.list, std::move(f), lines);
  c.imm().alertChars();
  for (Key k : {Key::MouseLeft2, Key::Insert, Key::Delete, Key::CtrlEnter, Key::MouseRight, Key::Apps,
                Key::Backspace})
    c.alert(k);
  if (enterChanges) c.alert(Key::Enter);
  return c;
}

// The orders' ranges read the parent's highlighted row, whatever its buffer
// holds at the moment (a form may have read another record into it).
void BrowseList::prepareTies() {
  if (tiesReady_ || !parent_ || !tie_) return;
  tiesReady_ = true;
  for (int n = 1; n <= orderCount(); ++n) {
    SortOrder& o = orderAt(n);
    if (o.rangeFields == 0 || o.primeRange) continue;
    o.primeRange = [this] { parent_->withRowRecord(tie_); };
  }
}

bool BrowseList::shown() const {
  ui::Window& w = set_.window();
  for (const auto& [sheet, tab] : tabs_) {
    if (!w.has(sheet) || w[sheet].chosenTab() != tab) return false;
  }
  return true;
}

// ---- reset -----------------------------------------------------------------------

void BrowseList::reset(bool force) {
  prepareTies();
  // Room for another number of lines (the window laid out after the list
  // was filled, or resized) is filled anew, in any window.
  force = force || changed_ || (filled_ && pageSize() != filledFor_);
  changed_ = false;
  if (filterText_) filter_.set(filterText_());
  // A child of a list never filled is reset after its parent, shown or not.
  if (parent_ && !parent_->filled()) parent_->reset(false);
  if (detached()) {
    // Nothing is highlighted above: nothing to list, nothing to read.
    clearPage(true);
    forgetRange();
    filled_ = true;
    if (afterReset) afterReset();
    show();
    return;
  }
  const int order = chooseOrder ? std::max(1, chooseOrder()) : 1;
  const bool first = !filled_;
  const bool orderChanged = order != this->order();
  const bool rangeChanged = !first && !orderChanged && PageList::rangeChanged();
  if (first || orderChanged || rangeChanged || force) {
    {
      // The reads of the new view share read transactions; what they have
      // to say is said when they are done, before the window's own rules.
      Reads reads(*this);
      // The current record whole, with the change watch, for the new view.
      const bool atRow = !first && PageList::watchRow();
      // A lock kept it from being read, and has been waited out: the view's
      // reads would only meet it and wait it out again. The refill fails
      // here, as a read of the view would have.
      if (!atRow && watchFailed()) fail();
      setOrder(order);
      const bool locates = locateFirst || set_.selecting;
      // A newly chosen order with an incremental locator starts from its
      // top; a picker's first fill starts at the value it was handed,
      // unless the list always opens at its top.
      if (first || orderChanged) resetLocator(!(first && locates) || locatorFromTop);
      saveRange();
      openView();
      if ((first && !locates) || rangeChanged) {
        clearPage(false);
        refreshPage(Refresh::FromTop);
        postNewSelection();
      } else {
        // A refill in the same order stays on the record highlighted, also
        // among rows of one key; a new order looks for its values (the
        // locator's start, or a picker's given value).
        locate(atRow && !orderChanged ? LocateBy::AtCurrentRecord : LocateBy::OnValue);
      }
      filled_ = true;
      filledFor_ = pageSize();
      loadRowRecord();
      buildThumbTable();
    }
    if (afterReset) afterReset();
  } else {
    loadRowRecord();
  }
  selectionThumb();
  show();
}

// ---- events ----------------------------------------------------------------------

void BrowseList::postNewSelection() {
  ui::Window& w = set_.window();
  if (posted_ || !w.isOpen()) return;
  posted_ = true;
  w.post(Ev::NewSelection, ids.list);
}

void BrowseList::newSelection(const ui::Event& ev) {
  if (ev.key == Key::MouseRight || ev.key == Key::Apps) {
    if (ev.row >= 1 && ev.row <= rows()) choose(ev.row);
    show();
    popup();
    return;
  }
  if (empty()) {
    if (selected) selected();
    return;
  }
  choose(ev.row >= 1 ? ev.row : current());
  selectionThumb();
  show();
  if (set_.refreshWindow) set_.refreshWindow();
  if (selected) selected();
}

bool BrowseList::onKey(const ui::Event& ev) {
  const bool rows = !empty();
  switch (ev.key) {
    case Key::MouseRight:
    case Key::Apps:
      if (rows && ev.row >= 1 && ev.row <= this->rows()) choose(ev.row);
      show();
      popup();
      break;
    case Key::MouseLeft2:
      if (!rows) break;
      if (ev.row >= 1) choose(ev.row);
      doubleClicked_ = ev.column;
      changeAction();
      doubleClicked_ = 0;
      break;
    case Key::CtrlEnter:
      if (rows) changeAction();
      break;
    case Key::Enter: {
      // As a press of the button: not while it is disabled.
      ui::Window& w = set_.window();
      if (rows && !ids.change.empty() && w.has(ids.change) && !w[ids.change].disabled()) changeAction();
      break;
    }
    case Key::Insert:
      if (!ids.insert.empty()) insertAction();
      break;
    case Key::Delete:
      if (rows && !ids.remove.empty()) deleteAction();
      break;
    case Key::Char:
      if (!typeLocator(ev.text)) stepLocator(ev.text);
      break;
    case Key::Backspace:
      backLocator();
      break;
    default:
      return false;
  }
  postNewSelection();
  return true;
}

std::string BrowseList::standardPopup() {
  if (empty()) return "&Ny|~&Endre|~" + deleteItem;
  return "&Ny|&Endre|" + deleteItem;
}

void BrowseList::standardChoice(int item) {
  switch (item) {
    case 1: insertAction(); break;
    case 2: if (!empty()) changeAction(); break;
    case 3: if (!empty()) deleteAction(); break;
    default: break;
  }
}

void BrowseList::popup() {
  const std::string menu = popupMenu ? popupMenu() : standardPopup();
  if (menu.empty()) return;  // a list that offers no menu
  const int item = ui::popup(menu);
  if (popupChoice)
    popupChoice(item);
  else
    standardChoice(item);
}

void BrowseList::syncButtons() {
  ui::Window& w = set_.window();
  const bool rows = !empty();
  if (!ids.change.empty() && w.has(ids.change)) w[ids.change].disable(!rows);
  if (!ids.remove.empty() && w.has(ids.remove)) w[ids.remove].disable(!rows);
}

// ---- the update dispatch -------------------------------------------------------------

int BrowseList::dispatch(int request) {
  if (update) return update(request);
  Thr_Request = request;
  Thr_VCRRequest = 0;
  if (form) form();
  return Thr_Response;
}

bool BrowseList::watchRow() {
  // A row a lock kept from being read again was not read: every buffer
  // stays as it was, with what the user typed into fields bound to them,
  // and the window shows it so while the failure is said.
  const BufferImage before;
  if (PageList::watchRow()) return true;
  if (watchFailed()) {
    before.putBack();
    set_.sayReadFailed();
  }
  return false;
}

void BrowseList::insertAction() {
  if (!set_.watchAll(this)) return;
  watchRow();
  if (watchFailed()) return;
  file().clear();
  putRange();  // the new record belongs to the list's range
  if (primeInsert) primeInsert();
  afterUpdate(kInsert, dispatch(kInsert));
}

void BrowseList::changeAction(int request) {
  if (empty()) return;
  if (!set_.watchAll(this)) return;
  if (!watchRow()) {
    // A lock kept the record from being read: said, nothing done.
    if (watchFailed()) return;
    // Another station removed the record: show what is there now.
    afterUpdate(kChange, kCancelled);
    return;
  }
  afterUpdate(request, dispatch(request));
}

void BrowseList::copyAction() {
  if (empty()) {
    insertAction();
    return;
  }
  changeAction(kInsert);
}

void BrowseList::deleteAction() {
  if (empty()) return;
  if (!set_.watchAll(this)) return;
  if (!watchRow()) {
    if (watchFailed()) return;
    afterUpdate(kDelete, kCancelled);
    return;
  }
  const int r = dispatch(kDelete);
  if (r == kCompleted) removeCurrent();
  afterUpdate(kDelete, r);
}

void BrowseList::afterUpdate(int request, int r) {
  ui::Window& w = set_.window();
  if (!w.isOpen()) return;
  {
    Reads reads(*this);
    if ((request == kInsert || request == kChange) && r == kCompleted)
      locate(afterSave);
    else
      refreshPage(Refresh::KeepPage);
    buildThumbTable();
  }
  if (afterReset) afterReset();
  postNewSelection();
  w.select(ids.list);
  if (updated) updated(request, r);
  if (set_.afterAction) set_.afterAction();
  if (set_.refreshWindow) set_.refreshWindow();
}

// ---- the row handed on -----------------------------------------------------------------

void BrowseList::dragRow(const std::function<std::string()>& value, std::string_view listName,
                         std::string_view project) {
  ui::Window& w = set_.window();
  if (!watchRow()) {
    // Another station deleted the row: nothing is handed over, and the
    // page shows what is there now.
    w.cancelDrag();
    if (!watchFailed() && !empty()) refreshPage(Refresh::KeepPage);
    return;
  }
  if (!listName.empty()) {
    tav::dict::GLO_DragListe = std::string(listName);
    tav::dict::GLO_DragOppdrag_Nr = std::string(project);
  }
  w.dropValue(value());
}

void BrowseList::openForRow(const std::function<std::string()>& target) {
  if (!watchRow()) return;
  const std::string t = target();
  if (!tav::clipView(t).empty()) tav::shell::OpenDocument(static_cast<int32_t>(set_.window().handle()), t);
}

// ---- the set -----------------------------------------------------------------------------

BrowseList* ListSet::byList(const std::string& controlId) const {
  for (BrowseList* l : lists_)
    if (l->ids.list == controlId) return l;
  return nullptr;
}

BrowseList* ListSet::byButton(const std::string& controlId) const {
  if (controlId.empty()) return nullptr;
  for (BrowseList* l : lists_)
    if (l->ids.insert == controlId || l->ids.change == controlId || l->ids.remove == controlId) return l;
  return nullptr;
}

void ListSet::gainFocus() {
  if (refreshFlag && refreshFlag->exchange(0) != 0) resetAll_ = true;
  forced_ = true;
  regained_ = true;
}

void ListSet::reset(bool force) {
  forced_ = forced_ || force;
  const bool all = resetAll_;
  std::optional<ui::WaitCursor> busy;
  if (all) {
    forced_ = true;
    busy.emplace();
  }
  for (BrowseList* l : lists_) {
    // A list whose read failed closes the window: the others' reads would
    // only meet the same lock and wait it out again.
    if (failed()) break;
    const bool due = policy == Policy::EveryList || l->shown() || (all && l->resetAllReaches);
    // A list left unread on a hidden tab when the user came back still holds
    // the page from before: it is read again when its tab is shown.
    if (due)
      l->reset(forced_);
    else if ((all && l->resetAllWhenShown) || (regained_ && l->filled()))
      l->markChanged();
  }
  resetAll_ = false;
  regained_ = false;
  forced_ = false;
  syncButtons();
}

ListSet::ListSet(ui::Window& w) : w_(w) {}

void ListSet::sayReadFailed() {
  if (failureSaidAt_ == events_) return;
  failureSaidAt_ = events_;
  SayReadFailed();
}

void ListSet::keepPages() {
  for (BrowseList* l : lists_) {
    if (!l->filled()) continue;
    l->loadRowRecord();
    l->show();
  }
}

bool ListSet::watchAll(const BrowseList* except) {
  // The rows read again before one that failed are not kept either: the
  // act that asked does nothing, so nothing changes under the user.
  const BufferImage before;
  for (BrowseList* l : lists_)
    if (l != except && l->filled() && !l->PageList::watchRow() && l->watchFailed()) {
      before.putBack();
      sayReadFailed();
      return false;
    }
  return true;
}

void ListSet::seen(const ui::Event& ev) {
  ++events_;
  if (ev.kind != Ev::NewSelection || ev.row != 0 || ev.key != Key::None) return;
  if (BrowseList* l = byList(ev.control)) l->posted_ = false;
}

void ListSet::syncButtons() {
  for (BrowseList* l : lists_) l->syncButtons();
}

bool ListSet::failed() const {
  for (BrowseList* l : lists_)
    if (l->failed()) return true;
  return false;
}

bool ListSet::handle(const ui::Event& ev) {
  if (ev.kind == Ev::Accepted) {
    BrowseList* l = byButton(ev.control);
    if (!l) return false;
    if (ev.control == l->ids.insert)
      l->insertAction();
    else if (ev.control == l->ids.change)
      l->changeAction();
    else
      l->deleteAction();
    syncButtons();
    return true;
  }
  BrowseList* l = byList(ev.control);
  if (!l) return false;
  switch (ev.kind) {
    case Ev::NewSelection:
      l->newSelection(ev);
      break;
    case Ev::ScrollUp:
    case Ev::ScrollDown:
    case Ev::PageUp:
    case Ev::PageDown:
    case Ev::ScrollTop:
    case Ev::ScrollBottom:
      l->scroll(ev.kind);
      break;
    case Ev::ScrollDrag:
      l->dragThumb(ev.thumb);
      break;
    case Ev::AlertKey:
      if (!l->onKey(ev)) return false;
      break;
    default:
      return false;
  }
  syncButtons();
  return true;
}

}  // namespace tav::framework
