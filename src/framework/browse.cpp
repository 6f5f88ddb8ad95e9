#include "framework/browse.h"
#include "framework/procedures.h"

#include "framework/act.h"
#include "framework/checked_read.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/ui/services.h"
#include "shell/core/paths.h"

namespace tav::framework {

namespace ui = tav::ui;
using ui::Ev;
using ui::Key;
using tav::dict::Thr_Request;
using tav::dict::Thr_Response;
using tav::dict::Thr_VCRRequest;

namespace {
// The private event a browse posts itself after a resize.
constexpr int kRefreshEvent = 1;
}  // namespace

Browse::Browse(std::string caption, tav::store::File& file)
    : w_(std::move(caption)), file_(file), lists_(w_), list_(lists_, file, ids.list) {
  list_.formatRow = [this] { return formatRow(); };
  list_.keep = [this] { return keep(); };
  list_.update = [this](int request) { return update(request); };
  list_.primeInsert = [this] { primeInsert(); };
  list_.afterReset = [this] { afterReset(); };
  list_.popupMenu = [this] { return popupMenu(); };
  list_.popupChoice = [this](int item) { popupChoice(item); };
  list_.chooseOrder = [this] { return has(ids.sheet) ? std::max(1, w_[ids.sheet].choice()) : 1; };
  lists_.refreshWindow = [this] { refreshWindow(false); };
  lists_.afterAction = [this] {
    request_ = opening_;
    response = kCancelled;
  };
}

Browse::~Browse() = default;

BrowseList& Browse::addList(tav::store::File& file, std::string listId) {
  more_.push_back(std::make_unique<BrowseList>(lists_, file, std::move(listId)));
  return *more_.back();
}

ui::Control& Browse::makeList(ui::Control& parent, ui::ListFormat f, int lines) {
  list_.ids.list = ids.list;
  return list_.makeList(parent, std::move(f), lines);
}

void Browse::run() {
  {
    // A list started inside its caller's act reads without it, and its own
    // failure is its own: warning 35 and the close.
    NoAct own;
    runWindow();
  }
  // A picker that closed on a failed read, or whose open was refused for a
  // lock, answered nothing: the act that started it stops too, with nothing
  // more said.
  if (lists_.failed() || refused_) StopActSaid();
}

void Browse::runWindow() {
  request_ = opening_ = Thr_Request;
  response = kCancelled;
  Thr_Request = 0;
  Thr_Response = 0;
  lists_.selecting = selecting();
  if (setsDataFileNames) tav::shell::SetDataFileNames();
  {
    tav::dict::OpenFiles opened(files.data(), static_cast<int>(files.size()));
    // A file another station keeps locked, met while a window holds unsaved
    // input: the browse does not open, its caller keeps what it had.
    refused_ = !opened.opened() || !openMore();
    if (refused_) {
      Thr_Response = kCancelled;
      return;
    }
    // A window may have renamed its controls in its constructor.
    list_.ids.list = ids.list;
    list_.ids.insert = ids.insert;
    list_.ids.change = ids.change;
    list_.ids.remove = ids.remove;
    list_.setId(ids.list);
    list_.deleteItem = deleteItem;
    list_.afterSave = afterSave;
    build(w_);
    if (has(ids.select)) {
      ui::Control& sel = w_[ids.select];
      if (selectButton == SelectButton::ShownNeverEnabled)
        sel.show().disable().defaultButton(false);
      else if (selecting())
        sel.show().enable().defaultButton(selectIsDefault);
      else if (selectButton == SelectButton::ShownEnabledWhenPicking)
        sel.show().disable().defaultButton(false);
      else
        sel.hide().disable().defaultButton(false);
    }
    if (has(ids.sheet)) w_[ids.sheet].choose(1);
    // Esc is the Close button, from any control.
    w_.alert(Key::Esc);
    loop();
  }
  Thr_Response = response ? response : kCancelled;
}

void Browse::loop() {
  while (auto ev = w_.accept()) {
    lists_.seen(*ev);
    if (lists_.failed()) continue;  // asked to close after a read error
    // Before any button acts, every list re-reads its highlighted row; a
    // list's own buttons leave its own row to its action.
    if (ev->kind == Ev::Accepted && has(ev->control) && w_[ev->control].kind() == ui::Kind::Button &&
        !lists_.byButton(ev->control) && !lists_.watchAll() && ev->control != ids.close)
      continue;  // a row could not be read again: said, the button does nothing
    if (handle(*ev)) {
      syncButtons();
      continue;
    }
    if (ev->kind == Ev::Accepted && IsHelpButton(ev->control)) {
      ShowHelp();
      continue;
    }
    // Esc closes as "Lukk" does; a double click in a picker's main list chooses.
    if (ev->kind == Ev::AlertKey && ev->key == Key::Esc) {
      closeAction();
      continue;
    }
    if (ev->is(Ev::AlertKey, ids.list) && ev->key == Key::MouseLeft2 && canSelect()) {
      if (!list_.empty()) {
        if (ev->row >= 1) list_.choose(ev->row);
        selectAction();
      }
      syncButtons();
      continue;
    }
    if (lists_.handle(*ev)) {
      syncButtons();
      continue;
    }
    switch (ev->kind) {
      case Ev::OpenWindow:
        refreshWindow(false);
        w_.select(firstControl.empty() ? ids.list : firstControl);
        break;
      case Ev::GainFocus:
        lists_.gainFocus();
        refreshOwn();
        break;
      case Ev::Sized:
        if (ev->control.empty()) w_.post(Ev::User, {}, kRefreshEvent);
        break;
      case Ev::User:
        if (ev->code == kRefreshEvent) refreshOwn();
        break;
      case Ev::Rejected:
        w_.refuseInput(ev->control);
        break;
      case Ev::NewSelection:
        if (ui::Control* c = w_.find(ev->control); c && c->kind() == ui::Kind::Sheet) refreshWindow(false);
        break;
      case Ev::Accepted:
        if (ev->control == ids.select)
          selectAction();
        else if (ev->control == ids.close)
          closeAction();
        else if (has(ids.filter) && ev->control == ids.filter)
          refreshWindow(true);
        break;
      default:
        break;
    }
    syncButtons();
  }
}

// ---- refresh ---------------------------------------------------------------------

bool Browse::headerReadFailed(std::string_view control) {
  if (LastRead() != Exists::Failed) return false;
  lists_.sayReadFailed();
  // The code as typed was never taken: leaving the field again hands it
  // over again, though the user did not change it.
  const std::string id(control);
  if (w_.has(id)) w_[id].owe();
  w_.select(control);
  return true;
}

bool Browse::acceptProjectEntry(std::string_view control, bool lookUpBlank) {
  using namespace tav::dict;
  if (Thr_Oppdrag_Nr.blank() && !lookUpBlank) return true;
  PRO.clear();
  PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
  PRO.get(PRO.PROSJEKT_KEY);
  if (ReadOk()) return true;
  if (headerReadFailed(control)) return false;
  if (!CallPicker("SelectProsjekt")) {
    w_.select(control);
    return false;
  }
  Thr_Oppdrag_Nr = PRO.OPPDRAG_NR.clip();
  return true;
}

void Browse::refreshWindow(bool force) {
  if (w_.acceptingAll()) return;
  beforeReset();
  lists_.reset(force);
  rowChanged();
  syncButtons();
  w_.display();
}

void Browse::refreshOwn() {
  OwnRefresh own;
  try {
    refreshWindow(true);
  } catch (const OwnRefreshStopped&) {
    // A lock the user was told of: nothing new to show or say, and the
    // window stays as it was (a refill the user asks for says it and
    // closes the window, as any failed read of a list does).
    own.putBack();
    lists_.keepPages();
    syncButtons();
    w_.display();
  }
}

void Browse::syncButtons() {
  lists_.syncButtons();
  // A picker with nothing listed has nothing to hand back.
  if (canSelect() && has(ids.select)) w_[ids.select].disable(list_.empty());
}

// ---- popup ------------------------------------------------------------------------

std::string Browse::popupMenu() {
  if (!has(ids.select)) return list_.standardPopup();
  return list_.standardPopup() + "|-|" + (canSelect() && !list_.empty() ? "&Velg" : "~&Velg");
}

void Browse::popupChoice(int item) {
  if (item == 4 && has(ids.select)) {
    if (canSelect()) selectAction();
    return;
  }
  list_.standardChoice(item);
}

// ---- buttons -----------------------------------------------------------------------

int Browse::update(int request) {
  Thr_Request = request;
  Thr_VCRRequest = 0;
  form();
  return Thr_Response;
}

void Browse::selectAction() {
  if (list_.empty()) return;  // nothing to hand back: a blank record is no choice
  if (!list_.watchRow()) {
    // A lock: said, and the picker stays for another try. A record another
    // station removed: the page shows what is there now.
    if (!list_.watchFailed()) list_.refreshPage(Refresh::KeepPage);
    return;
  }
  response = kCompleted;
  w_.close();
}

void Browse::closeAction() {
  response = selecting() ? kCancelled : kCompleted;
  w_.close();
}

// ---- row colours -----------------------------------------------------------------------

void RowColours(ui::Control& list) {
  ui::CellStyle odd, even;
  odd.font = even.font = "Arial";
  odd.size = even.size = 8;
  even.bg = ui::rgb(236, 255, 217);
  list.styles({odd, even});
}

void ColourRows(std::vector<ui::Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    for (auto& cell : rows[i]) cell.style = i % 2 == 0 ? 1 : 2;
}

}  // namespace tav::framework
