#include "framework/browse.h"

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/ui/services.h"
#include "shell/documents.h"
#include "shell/paths.h"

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
    : w_(std::move(caption)), file_(file), list_(w_, ids.list, file),
      recordSize_(file.decl().recordSize) {
  list_.formatRow = [this] { return formatRow(); };
  list_.rowFilter = [this] { return filter_.keeps(file_.record(), recordSize_) && keep(); };
  list_.postNewSelection = [this] { postNewSelection(); };
}

Browse::~Browse() = default;

ui::Control& Browse::makeList(ui::Control& parent, ui::ListFormat f, int lines) {
  ui::Control& c = parent.list(ids.list, std::move(f), lines);
  c.imm().alertChars();
  for (Key k : {Key::MouseLeft2, Key::Insert, Key::Delete, Key::CtrlEnter, Key::MouseRight, Key::Apps,
                Key::Backspace})
    c.alert(k);
  return c;
}

void Browse::run() {
  request_ = opening_ = Thr_Request;
  response = kCancelled;
  Thr_Request = 0;
  Thr_Response = 0;
  if (setsDataFileNames) tav::shell::SetDataFileNames();
  {
    tav::dict::OpenFiles opened(files.data(), static_cast<int>(files.size()));
    // A register may have renamed its list in its constructor.
    list_.setId(ids.list);
    build(w_);
    ui::Control& sel = w_[ids.select];
    if (selecting())
      sel.show().enable().defaultButton(selectIsDefault);
    else
      sel.hide().disable().defaultButton(false);
    if (has(ids.sheet)) w_[ids.sheet].choose(1);
    if (selecting()) w_.alert(Key::Esc);
    loop();
  }
  Thr_Response = response ? response : kCancelled;
}

void Browse::loop() {
  while (auto ev = w_.accept()) {
    if (ev->is(Ev::NewSelection, ids.list) && ev->row == 0 && ev->key == Key::None) posted_ = false;
    if (list_.failed()) continue;  // asked to close after a read error
    if (handle(*ev)) {
      syncButtons();
      continue;
    }
    switch (ev->kind) {
      case Ev::OpenWindow:
        refreshWindow(false);
        w_.select(firstControl.empty() ? ids.list : firstControl);
        break;
      case Ev::GainFocus:
        refreshWindow(true);
        break;
      case Ev::Sized:
        if (ev->control.empty()) w_.post(Ev::User, {}, kRefreshEvent);
        break;
      case Ev::User:
        if (ev->code == kRefreshEvent) refreshWindow(true);
        break;
      case Ev::Rejected:
        ui::beep();
        w_.select(ev->control);
        break;
      case Ev::NewSelection:
        if (ev->control == ids.list)
          newSelection(*ev);
        else if (has(ids.sheet) && ev->control == ids.sheet)
          refreshWindow(false);
        break;
      case Ev::ScrollUp:
      case Ev::ScrollDown:
      case Ev::PageUp:
      case Ev::PageDown:
      case Ev::ScrollTop:
      case Ev::ScrollBottom:
        if (ev->control == ids.list) list_.scroll(ev->kind);
        break;
      case Ev::ScrollDrag:
        if (ev->control == ids.list) list_.dragThumb(ev->thumb);
        break;
      case Ev::AlertKey:
        if (ev->key == Key::Esc && selecting())
          closeAction();
        else if (ev->control == ids.list)
          onList(*ev);
        break;
      case Ev::Accepted:
        if (ev->control == ids.select)
          selectAction();
        else if (ev->control == ids.insert)
          insertAction();
        else if (ev->control == ids.change)
          changeAction();
        else if (ev->control == ids.remove)
          deleteAction();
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

void Browse::refreshWindow(bool force) {
  if (w_.acceptingAll()) return;
  if (filterText_) filter_.set(filterText_());
  const int order = has(ids.sheet) ? std::max(1, w_[ids.sheet].choice()) : 1;
  const bool first = firstRefresh_;
  const bool orderChanged = order != list_.order();
  const bool rangeChanged = !first && !orderChanged && list_.rangeChanged();
  if (first || orderChanged || rangeChanged || force) {
    // The current record whole, with the change watch, for the new view.
    if (!first) list_.watchRow();
    list_.setOrder(order);
    // A newly chosen order with an incremental locator starts from its top.
    if (first || orderChanged) list_.resetLocator(true);
    list_.saveRange();
    list_.openView();
    if ((first && !selecting()) || rangeChanged) {
      list_.clearPage(false);
      list_.refreshPage(Refresh::FromTop);
      postNewSelection();
    } else {
      list_.locate(LocateBy::OnValue);
    }
    firstRefresh_ = false;
    list_.loadRowRecord();
    list_.buildThumbTable();
    afterReset();
  } else {
    list_.loadRowRecord();
  }
  list_.selectionThumb();
  list_.show();
  rowChanged();
  syncButtons();
  w_.display();
}

void Browse::syncButtons() {
  const bool rows = !list_.empty();
  w_[ids.change].disable(!rows);
  w_[ids.remove].disable(!rows);
  // A picker with nothing listed has nothing to hand back.
  if (selecting()) w_[ids.select].disable(!rows);
}

void Browse::postNewSelection() {
  if (posted_ || !w_.isOpen()) return;
  posted_ = true;
  w_.post(Ev::NewSelection, ids.list);
}

void Browse::newSelection(const ui::Event& ev) {
  if (ev.key == Key::MouseRight || ev.key == Key::Apps) {
    if (ev.row >= 1 && ev.row <= list_.rows()) list_.choose(ev.row);
    list_.show();
    popup();
    return;
  }
  if (list_.empty()) return;
  list_.choose(ev.row >= 1 ? ev.row : list_.current());
  list_.selectionThumb();
  list_.show();
  refreshWindow(false);
}

// ---- keys and popup ------------------------------------------------------------------

void Browse::onList(const ui::Event& ev) {
  const bool rows = !list_.empty();
  switch (ev.key) {
    case Key::MouseRight:
    case Key::Apps:
      if (rows && ev.row >= 1 && ev.row <= list_.rows()) list_.choose(ev.row);
      list_.show();
      popup();
      break;
    case Key::MouseLeft2:
      if (!rows) break;
      if (ev.row >= 1) list_.choose(ev.row);
      if (selecting())
        selectAction();
      else
        changeAction();
      break;
    case Key::CtrlEnter:
      if (rows) changeAction();
      break;
    case Key::Insert:
      insertAction();
      break;
    case Key::Delete:
      if (rows) deleteAction();
      break;
    case Key::Char:
      if (!list_.typeLocator(ev.text)) list_.stepLocator(ev.text);
      break;
    case Key::Backspace:
      list_.backLocator();
      break;
    default:
      break;
  }
  postNewSelection();
}

std::string Browse::popupMenu() {
  const std::string del = deleteItem;
  if (list_.empty()) return "&Ny|~&Endre|~" + del + "|-|~&Velg";
  return "&Ny|&Endre|" + del + "|-|" + (selecting() ? "&Velg" : "~&Velg");
}

void Browse::popupChoice(int item) {
  switch (item) {
    case 1: insertAction(); break;
    case 2: if (!list_.empty()) changeAction(); break;
    case 3: if (!list_.empty()) deleteAction(); break;
    case 4: if (selecting()) selectAction(); break;
    default: break;
  }
}

void Browse::popup() { popupChoice(ui::popup(popupMenu())); }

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
    list_.refreshPage(Refresh::KeepPage);
    return;
  }
  response = kCompleted;
  w_.close();
}

void Browse::closeAction() {
  response = selecting() ? kCancelled : kCompleted;
  w_.close();
}

void Browse::insertAction() {
  list_.watchRow();
  file_.clear();
  list_.putRange();  // the new record belongs to the list's range
  primeInsert();
  afterUpdate(kInsert, update(kInsert));
}

void Browse::changeAction(int request) {
  if (list_.empty()) return;
  if (!list_.watchRow()) {
    // Another station removed the record: show what is there now.
    afterUpdate(kChange, kCancelled);
    return;
  }
  afterUpdate(request, update(request));
}

void Browse::deleteAction() {
  if (list_.empty()) return;
  if (!list_.watchRow()) {
    afterUpdate(kDelete, kCancelled);
    return;
  }
  const int r = update(kDelete);
  if (r == kCompleted) list_.removeCurrent();
  afterUpdate(kDelete, r);
}

void Browse::afterUpdate(int request, int r) {
  if (!w_.isOpen()) return;
  if ((request == kInsert || request == kChange) && r == kCompleted)
    list_.locate(afterSave);
  else
    list_.refreshPage(Refresh::KeepPage);
  list_.buildThumbTable();
  afterReset();
  postNewSelection();
  w_.select(ids.list);
  request_ = opening_;
  response = kCancelled;
  refreshWindow(false);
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

void Browse::dragRow(std::string_view listName, const std::function<std::string()>& value,
                     std::string_view project) {
  list_.watchRow();
  tav::dict::GLO_DragListe = std::string(listName);
  tav::dict::GLO_DragOppdrag_Nr = std::string(project);
  w_.dropValue(value());
}

void Browse::openForRow(const std::function<std::string()>& target) {
  if (!list_.watchRow()) return;
  const std::string t = target();
  if (!tav::clipView(t).empty()) tav::shell::OpenDocument(static_cast<int32_t>(w_.handle()), t);
}

}  // namespace tav::framework
