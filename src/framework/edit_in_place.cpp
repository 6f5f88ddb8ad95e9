#include "framework/edit_in_place.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "framework/act.h"
#include "framework/checked_read.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "shell/core/access.h"

namespace tav::framework {

namespace st = tav::store;
namespace ui = tav::ui;
using ui::Ev;
using ui::Key;

namespace {

// A value as a cell shows it: the picture's text without the padding that
// aligns it in a report column.
std::string cellText(const std::string& picture, const void* rec, const st::FieldDecl& d) {
  const Picture p(picture);
  std::string s = isText(d) ? p.format(fieldText(rec, d)) : p.format(fieldNumber(rec, d));
  if (!isText(d)) s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return std::string(clipView(s));
}

}  // namespace

// ---- the manager -----------------------------------------------------------------

void EditInPlaceManager::Init(ui::Window& w, PageList& list, const Settings& s) {
  w_ = &w;
  list_ = &list;
  s_ = s;
  pairs_.clear();
}

void EditInPlaceManager::AddPair(int field, int listField, Blank blank, bool upper) {
  const ui::ListFormat& format = list_->control().format();
  std::string picture =
      listField >= 1 && listField <= static_cast<int>(format.fields.size()) ? format.fields[listField - 1].picture : "";
  if (picture.empty())
    throw std::logic_error("list '" + list_->control().id() + "': field " + std::to_string(listField) +
                           " is edited in place but declares no picture");
  if (blank == Blank::WhenZero && picture.back() != 'B' && picture.back() != 'b') picture += 'B';
  pairs_.push_back({field, listField, std::move(picture), upper});
}

void EditInPlaceManager::ScrollList(Ev e) {
  list_->scroll(e);
  list_->show();
}

void EditInPlaceManager::ResetList(Ev e) {
  list_->scroll(e == Ev::ScrollBottom ? Ev::ScrollBottom : Ev::ScrollTop);
}

void EditInPlaceManager::startAtField(int field) { startField_ = field; }

bool EditInPlaceManager::typed() const {
  const auto& decl = list_->file().decl();
  for (const Pair& p : pairs_)
    if (!sameField(row_.data(), list_->file().record(), decl.fields[p.field])) return true;
  return false;
}

void EditInPlaceManager::showValues() {
  if (rowNo_ < 1 || rowNo_ > list_->rows()) return;
  ui::Row cells = list_->rowCells(rowNo_);
  const auto& decl = list_->file().decl();
  for (const Pair& p : pairs_) {
    if (p.listField < 1) continue;
    if (static_cast<int>(cells.size()) < p.listField) cells.resize(p.listField);
    cells[p.listField - 1].text = cellText(p.picture, row_.data(), decl.fields[p.field]);
  }
  list_->setRowCells(rowNo_, std::move(cells));
  list_->setCurrent(rowNo_);
  list_->show();
}

void EditInPlaceManager::openEditor() {
  const Pair& p = pairs_.at(col_ - 1);
  const auto& d = list_->file().decl().fields[p.field];
  std::vector<int> cells;
  for (const Pair& q : pairs_) cells.push_back(q.listField);
  list_->control().edit(rowNo_, p.listField, bindField(row_.data(), d), p.picture, p.upper, std::move(cells));
}

EditInPlaceManager::End EditInPlaceManager::save(bool closing) {
  st::File& f = list_->file();
  if (!typed() && !(insert_ && primed_)) return discard();
  // The record the row was started from, as the buffer held it.
  const Image started = imageOf(f);
  BeforeSave();
  for (const Pair& p : pairs_) copyField(f.record(), row_.data(), f.decl().fields[p.field]);
  int r;
  {
    // A save has its own answer to a read that fails in it (its message,
    // its rollback): it never stops the act the row is edited in.
    NoAct saving;
    r = insert_ ? InsertRecord() : ChangeRecord();
  }
  if (!insert_ && r == kGone) {
    // Said by the save; the page refilled by the list's owner drops the row.
    restore(f, started);
    AfterSave();
    response_ = 2;
    return End::Gone;
  }
  if (!insert_ && r == kReread && closing) {
    // No later edit to offer the typed values to: the row keeps them over
    // the other station's version, now in the buffer, for the next save.
    AfterSave();
    col_ = 1;
    return End::Kept;
  }
  if (!insert_ && r == kReread) {
    // The other station's version stands; the user sees it before anything
    // of theirs is written, and gets their values back on a fresh edit.
    offered_ = row_;
    offeredAt_ = f.position();
    AfterSave();
    FillRow();
    list_->show();
    response_ = 2;
    return End::Discarded;
  }
  if (r != 0) {
    // Not written: the row keeps what was typed, and the buffer the record
    // it started from, whatever the list's own AfterSave does. The next
    // save then finds the typed values still to be written and writes
    // them over that record, as this one would have.
    restore(f, started);
    AfterSave();
    col_ = 1;
    return End::Kept;
  }
  // The row shows what was written, at the record's position.
  FillRow();
  AfterSave();
  response_ = 1;
  return End::Saved;
}

EditInPlaceManager::End EditInPlaceManager::discard() {
  if (insert_) {
    list_->dropRow(rowNo_);
    list_->show();
    AfterCancelInsert();
  } else {
    // The row shows the record again.
    FillRow();
    list_->show();
  }
  response_ = 2;
  return End::Discarded;
}

EditInPlaceManager::End EditInPlaceManager::act(Action a, bool closing) {
  switch (a) {
    case Action::Save:
      return save(closing);
    case Action::Discard:
      return discard();
    case Action::Ask:
      if (!typed() && !(insert_ && primed_)) return discard();
      switch (ui::message("Do you want to save the changes to this record?", "Update Cancelled",
                          ui::Icon::Exclamation, ui::Button::Yes + ui::Button::No + ui::Button::Cancel,
                          ui::Button::No)) {
        case ui::Button::Yes:
          return save(closing);
        case ui::Button::No:
          return discard();
        default:
          col_ = 1;
          return End::Kept;
      }
  }
  return End::Kept;
}

int EditInPlaceManager::Run(int request) {
  if (s_.navigation) *s_.navigation = 0;
  response_ = 2;
  if (request == 3) {
    NoAct saving;
    return DeleteRecord(s_.deleteAsks) == 0 ? 1 : 2;
  }
  st::File& f = list_->file();
  if (pairs_.empty()) return 2;
  insert_ = request == 1;
  if (insert_) {
    if (PrimeInsert() != 0) return 2;
    const Image blank = clearedImage(f);
    primed_ = false;
    for (const Pair& p : pairs_)
      if (!sameField(f.record(), blank.data(), f.decl().fields[p.field])) primed_ = true;
    const int cur = list_->current();
    rowNo_ = list_->insertRow(s_.insertAbove ? std::max(0, cur - 1) : cur, {});
    list_->setCurrent(rowNo_);
    FillRow();
    col_ = 1;
  } else {
    if (list_->empty()) return 2;
    rowNo_ = list_->current();
    FillRow();
    for (size_t i = 0; i < pairs_.size() && startField_; ++i)
      if (pairs_[i].listField == startField_) nextCol_ = static_cast<int>(i) + 1;
    col_ = nextCol_ >= 1 && nextCol_ <= static_cast<int>(pairs_.size()) ? nextCol_ : 1;
  }
  nextCol_ = 0;
  startField_ = 0;
  row_ = imageOf(f);
  if (!insert_ && !offered_.empty() && f.position() == offeredAt_)
    for (const Pair& p : pairs_) copyField(row_.data(), offered_.data(), f.decl().fields[p.field]);
  offered_.clear();
  showValues();

  ui::Window& w = *w_;
  // Edited inside a window's act (the list of an update form), each thing
  // the user does in the row is an act of its own: a read that fails in it
  // (a lock another station holds) stops only that, the buffers go back as
  // it found them, it is said once, and the row stays in editing with what
  // was typed. Never the window's act: that would leave this loop with the
  // editor open and nothing to take its keys.
  const bool acts = InAct();
  // A row in editing holds typed input as a form does: an open on another
  // thread that meets a lock refuses rather than end the program with it.
  const tav::dict::UnsavedInput holding(true, w.caption());
  for (;;) {
    openEditor();
    auto ev = w.accept();
    if (!ev) return response_;
    End end = End::Kept;
    std::optional<Act> own;
    if (acts) own.emplace();
    try {
      end = handle(*ev);
    } catch (const ActStopped& stop) {
      if (!own) throw;
      own->putBack();
      if (!stop.said) {
        RecallFailedRead();
        SayReadFailed();
      }
      // As a row that could not be saved.
      col_ = 1;
      end = End::Kept;
    }
    own.reset();
    if (ev->kind == Ev::CloseWindow) {
      // A row that could not be saved keeps the window open with it; one
      // whose record is gone keeps it once, for the user to see the list
      // without it. A row ended hands the close on to the window's own.
      if (end == End::Kept || end == End::Gone)
        w.cancelClose();
      else if (w.closing())
        w.passClose();
    }
    if (end == End::Kept) {
      showValues();
      continue;
    }
    list_->control().endEdit();
    return response_;
  }
}

EditInPlaceManager::End EditInPlaceManager::handle(const ui::Event& ev) {
  const int last = static_cast<int>(pairs_.size());
  switch (ev.kind) {
    case Ev::EditKey:
      switch (ev.key) {
        case Key::Tab:
          if (col_ < last) {
            ++col_;
            return End::Kept;
          }
          return act(s_.tabLast);
        case Key::ShiftTab:
          if (col_ > 1) --col_;
          return End::Kept;
        case Key::MouseLeft:
          // A click into another of the row's cells ends nothing: the
          // editing goes on there, as Tab would take it.
          for (size_t i = 0; i < pairs_.size(); ++i)
            if (pairs_[i].listField == ev.code) col_ = static_cast<int>(i) + 1;
          return End::Kept;
        case Key::Enter:
          return act(s_.enter);
        case Key::Esc:
          return discard();
        case Key::Up:
        case Key::Down: {
          const int leftIn = col_;
          if (insert_ && !s_.arrowsSaveUntouched && !typed()) return discard();
          const End end = act(s_.arrows);
          if ((end == End::Saved || end == End::Discarded) && s_.arrowsMove) {
            if (s_.navigation) *s_.navigation = ev.key == Key::Down ? 2008 : 2009;
            if (s_.keepColumn) nextCol_ = leftIn;
          }
          return end;
        }
        default:
          return End::Kept;
      }
    case Ev::EditLeave:
    case Ev::Sized:
      return act(s_.focusLoss);
    case Ev::CloseWindow:
      return act(s_.focusLoss, true);
    case Ev::Rejected:
      // Esc answers No whatever the editor holds: a value the picture
      // refuses (it comes as Rejected, still carrying its key) is given
      // up with the rest of the row, never a reason to keep editing.
      if (ev.key == Key::Esc && ev.control == list_->control().id()) return discard();
      ui::beep();
      return End::Kept;
    default:
      return End::Kept;
  }
}

// ---- the register lists' operations --------------------------------------------

RegisterEditInPlace::RegisterEditInPlace(st::File& file, std::string keyName, Entries entries)
    : file_(file), keyName_(std::move(keyName)), entries_(entries) {
  copy_ = Image(file.decl().recordSize, ' ');
}

void RegisterEditInPlace::Init(ui::Window& w, PageList& list, const Settings& s) {
  EditInPlaceManager::Init(w, list, s);
  for (const Column& c : columns_) AddPair(c.field, c.listField, c.blank, c.upper);
}

void EditInPlaceManager::showCurrentRow(const st::File& file) {
  PageList& l = list();
  const int row = l.current();
  if (row < 1) return;
  l.setRow(row, l.formatRow ? l.formatRow() : ui::Row{}, file.position());
}

void RegisterEditInPlace::FillRow() { showCurrentRow(file_); }

int RegisterEditInPlace::PrimeInsert() {
  copy_ = imageOf(file_);
  return 0;
}

void RegisterEditInPlace::BeforeSave() {
  copy_ = imageOf(file_);
  if (entries_.snapshot) entries_.snapshot();
}

void RegisterEditInPlace::AfterSave() { restore(file_, copy_); }

int RegisterEditInPlace::DeleteRecord(bool /*ask*/) {
  for (;;) {
    int r;
    {
      ui::WaitCursor busy;
      r = entries_.remove ? entries_.remove() : 1;
    }
    if (r == 0) return 0;
    if (tav::dict::ShowWarning(18) != tav::dict::Button_Yes) return 3;
  }
}

int RegisterEditInPlace::InsertRecord() {
  file_.add();
  const int e = st::errorCode();
  if (e == st::NoError) return 0;
  if (e == st::DupKeyErr && !keyName_.empty())
    tav::dict::ShowWarningText(24, keyName_);
  else
    tav::dict::ShowWarning(14);
  return 3;
}

int RegisterEditInPlace::ChangeRecord() {
  for (;;) {
    int r;
    const st::Position at = file_.position();
    {
      ui::WaitCursor busy;
      if (imageOf(file_) == copy_) return 3;
      r = entries_.update ? entries_.update(0) : 1;
    }
    if (r == 0) return 0;
    if (r == 2) {
      // The entry re-read the record with a watch: that version is the one
      // AfterSave leaves in the buffer. A record another station deleted
      // was not there to read; read once more, to tell (what the entry's
      // read left to say is gone with the files it closed).
      file_.watch();
      file_.reget(at);
      if (st::errorCode() == st::RecNotFoundErr) return kGone;
      copy_ = imageOf(file_);
      return kReread;
    }
    if (tav::dict::ShowWarning(16) != tav::dict::Button_Yes) return 3;
  }
}

// ---- the browse ------------------------------------------------------------------

EditInPlaceBrowse::EditInPlaceBrowse(std::string caption, st::File& file, EditInPlaceManager& manager)
    : Browse(std::move(caption), file), manager_(manager) {
  afterSave = LocateBy::OnValue;
  settings.navigation = &tav::dict::Thr_VCRRequest;
}

int EditInPlaceBrowse::update(int request) {
  using namespace tav::dict;
  if (checkAccess || !right.empty()) {
    const std::string project = accessProject ? accessProject() : GLO_OPPDRAG_NR.clip();
    const std::string ident = Glo_Ident.clip();
    if (!tav::shell::CheckAccess(project, ident, right)) return kCancelled;
  }
  return RunEditInPlace(manager_, window(), list(), settings, request, [this] {
    file().clear();
    list().putRange();
    primeInsert();
  }, &response);
}

int RunEditInPlace(EditInPlaceManager& manager, ui::Window& w, PageList& l,
                   const EditInPlaceManager::Settings& settings, int request,
                   const std::function<void()>& nextInsert, int* response) {
  using namespace tav::dict;
  // A double click edits the row from the column clicked.
  if (request == kChange && l.doubleClickedField()) manager.startAtField(l.doubleClickedField());
  for (;;) {
    Thr_Request = request;
    Thr_VCRRequest = 0;
    manager.Init(w, l, settings);
    const int r = manager.Run(request);
    Thr_Response = r;
    if (response) *response = r;
    if (!w.isOpen()) return r;
    switch (Thr_VCRRequest) {
      case 0:
        return r;
      case kNextRow:
        if (request == kInsert) {
          nextInsert();
          continue;
        }
        [[fallthrough]];
      case kPreviousRow: {
        const bool down = Thr_VCRRequest == kNextRow;
        // As after a saved row: the page from the key value in the buffer,
        // then one row on, re-read from the file.
        l.locate(LocateBy::OnValue);
        manager.ScrollList(down ? Ev::ScrollDown : Ev::ScrollUp);
        l.watchRow();
        continue;
      }
      default:
        continue;
    }
  }
}

}  // namespace tav::framework
