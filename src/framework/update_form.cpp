#include "framework/update_form.h"

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "dictionary/warnings.h"
#include "framework/act.h"
#include "framework/checked_read.h"
#include "framework/procedures.h"
#include "framework/thumb.h"
#include "platform/text/types.h"
#include "platform/ui/services.h"
#include "shell/core/access.h"

namespace tav::framework {

namespace st = tav::store;
namespace ui = tav::ui;
using ui::Ev;
using ui::Key;
using tav::dict::Thr_Request;
using tav::dict::Thr_Response;
using tav::dict::Thr_VCRRequest;

namespace {

constexpr int kRefreshEvent = 1;

std::string memoOf(const st::File& f) {
  const char* m = const_cast<st::File&>(f).memo();
  return m ? std::string(m, f.decl().memoSize) : std::string();
}

// Zone 2 of the frame's status bar shows the action text of the form that
// came last of those still open, on whichever thread; once the last of them
// has closed it is blank again, so no closed form's text stays behind while
// the user goes on in the lists.
class StatusZone {
 public:
  static StatusZone& get() {
    static StatusZone* z = new StatusZone;  // forms may close while the program ends
    return *z;
  }
  void show(const void* form, const std::string& text) {
    std::lock_guard<std::mutex> g(m_);
    bool found = false;
    for (auto& [f, t] : open_)
      if (f == form) {
        t = text;
        found = true;
      }
    if (!found) open_.emplace_back(form, text);
    ui::frameStatus(2, open_.back().second);
  }
  void close(const void* form) {
    std::lock_guard<std::mutex> g(m_);
    const size_t before = open_.size();
    std::erase_if(open_, [form](const auto& e) { return e.first == form; });
    if (open_.size() == before) return;
    try {
      ui::frameStatus(2, open_.empty() ? std::string() : open_.back().second);
    } catch (...) {
      // No screen left to tell (the program is ending).
    }
  }

 private:
  std::mutex m_;
  std::vector<std::pair<const void*, std::string>> open_;
};

// The record and its memo back in the buffer.
void putBack(st::File& f, const Image& rec, const std::string& memo) {
  restore(f, rec);
  if (!memo.empty()) std::memcpy(f.memo(), memo.data(), memo.size());
}

}  // namespace

// The form's record for a write, for a scope: the file held, the own image
// (when the form has one) in its buffer, and the record the form read the
// one a write writes. The saves write the file's current record, and what
// the form did meanwhile (a sub-form listing other records of the file, a
// walk over the record's neighbours, an act a refused read stopped) may
// have left another one current. saved() takes the record's position as
// written and hands the record back to where the caller looks for it;
// takeBack() refills the image from the buffer (a write that read the
// record again). When the scope ends the hold goes, and a warning said
// under it is shown.
class UpdateForm::InBuffer {
 public:
  explicit InBuffer(UpdateForm& f) : f_(f), hold_(f.file_) {
    if (f_.own_) restore(f_.file_, f_.recordImage());
    if (f_.own_ || f_.ownAt_) f_.file_.setCurrent(f_.ownAt_, f_.ownKey_);
  }
  void saved() {
    f_.ownAt_ = f_.file_.position();
    f_.ownKey_ = f_.file_.keyRead();
    if (!f_.own_) return;
    if (f_.from_ && f_.from_ != &f_.file_) {
      restore(*f_.from_, f_.recordImage());
      f_.from_->setCurrent(f_.ownAt_, f_.ownKey_);
    }
  }
  void takeBack() {
    if (f_.own_) std::memcpy(f_.own_, f_.file_.record(), f_.file_.decl().recordSize);
  }

 private:
  UpdateForm& f_;
  tav::dict::Hold hold_;
};

int UpdateForm::addOwnRecord() {
  InBuffer in(*this);
  const int e = addRecord();
  if (e == st::NoError) in.saved();
  return e;
}

int UpdateForm::writeChange() {
  if (!changed()) return 0;
  InBuffer in(*this);
  const int r = updateEntry ? updateEntry(updateFlag) : 1;
  if (r == 0) in.saved();
  if (r == 2) in.takeBack();
  return r;
}

void UpdateForm::takeSnapshot() {
  if (!snapshot) return;
  InBuffer in(*this);
  snapshot();
}

UpdateForm::UpdateForm(std::string caption, st::File& file)
    : w_(std::move(caption)), file_(file), lists_(w_) {
  lists_.refreshWindow = [this] { refreshForm(); };
}

BrowseList& UpdateForm::addList(st::File& file, std::string listId) {
  lists_own_.push_back(std::make_unique<BrowseList>(lists_, file, std::move(listId)));
  return *lists_own_.back();
}

UpdateForm::~UpdateForm() = default;

std::string UpdateForm::accessProject() { return tav::dict::GLO_OPPDRAG_NR.clip(); }

void UpdateForm::track(const std::string& id, int fieldIndex) {
  if (fieldIndex >= 0) fields_[id] = fieldIndex;
  if (firstField_.empty()) firstField_ = id;
}

// Room for the longest action text, so a longer or shorter one never moves
// the buttons beside it.
ui::Control& UpdateForm::actionMessage(ui::Control& parent) { return parent.string(actionId, "").width(40); }

Image UpdateForm::recordImage() const {
  if (!own_) return imageOf(file_);
  const char* p = static_cast<const char*>(own_);
  return Image(p, p + file_.decl().recordSize);
}

bool UpdateForm::changed() const {
  return recordImage() != saved_ || memoOf(file_) != savedMemo_;
}

void UpdateForm::takeSavedCopy() {
  saved_ = recordImage();
  savedMemo_ = memoOf(file_);
}

void UpdateForm::followStoredField(const void* stored, int field) {
  if (field < 0) return;
  const st::FieldDecl& d = file_.decl().fields[field];
  const size_t size = file_.decl().recordSize;
  if (opening_.size() == size) copyField(opening_.data(), stored, d);
  if (saved_.size() == size && !sameField(record(), saved_.data(), d)) return;
  copyField(record(), stored, d);
  if (saved_.size() == size) copyField(saved_.data(), stored, d);
}

void UpdateForm::takeOwnRecord() {
  st::File& from = from_ ? *from_ : file_;
  tav::dict::Hold h(file_);
  std::memcpy(own_, from.record(), file_.decl().recordSize);
  ownAt_ = request_ == kInsert ? 0 : from.position();
  ownKey_ = from.keyRead();
  if (!ownAt_) return;
  // The record as stored, watched for another station's change.
  file_.watch();
  file_.reget(ownAt_);
  if (st::errorCode() == st::NoError) {
    std::memcpy(own_, file_.record(), file_.decl().recordSize);
    ownKey_ = file_.keyRead();
  }
}

void UpdateForm::selectFirst() {
  const std::string& id = firstControl.empty() ? firstField_ : firstControl;
  if (!id.empty() && w_.has(id)) w_.select(id);
}

void UpdateForm::refreshForm() {
  if (w_.acceptingAll()) return;
  struct Kept {
    st::File* file;
    Image rec;
    std::string memo;
    st::File::Current at;
  };
  std::vector<Kept> kept;
  // Inside an act a failed read stops the act, and the act puts every
  // buffer back; only a refresh where no act does (outside one, or inside a
  // transaction) keeps copies of its own.
  const bool actPutsBack = InAct() && !st::inTransaction();
  for (int i : files) {
    st::File& f = tav::dict::FileOf(i);
    // A buffer every thread shares is nobody's to put back: the form shows
    // copies of what it reads there.
    if (!actPutsBack && &f != &file_ && !f.decl().shared) kept.push_back({&f, imageOf(f), memoOf(f), f.current()});
  }
  refreshReadsFrom_ = FailedReadCount();
  refresh();
  const bool failed = refreshReadFailed();
  if (failed)
    for (const Kept& k : kept) {
      putBack(*k.file, k.rec, k.memo);
      k.file->restoreCurrent(k.at);
    }
  lists_.reset(forced_);
  forced_ = false;
  w_.display();
  const bool sayIt = failed && failureSaidAt_ != eventNo_ && !(quietFailure_ && toldBefore());
  refreshFailed_ = failed;
  if (!sayIt) return;
  RecallFailedRead();
  SayReadFailed();
  failureSaidAt_ = eventNo_;
  if (event_ && event_->kind == Ev::Accepted && w_.has(event_->control) &&
      w_[event_->control].kind() != ui::Kind::Button)
    w_.select(event_->control);
}

bool UpdateForm::refreshReadFailed() const { return FailedReadCount() != refreshReadsFrom_; }

bool UpdateForm::toldBefore() const {
  // Another station's lock counts as told until its directory is read or
  // written again; any other failure, while the form's reads keep failing.
  RecallFailedRead();
  if (st::errorCode() == st::IsLockedErr) return FailedReadToldBefore();
  return refreshFailed_;
}

void UpdateForm::takeOpeningCopy() { opening_ = recordImage(); }

void UpdateForm::showAction(const std::string& text) {
  if (w_.has(actionId)) w_[actionId].text(text);
  if (actionInStatus) StatusZone::get().show(this, text);
}

void UpdateForm::linesSaved(const std::string& message) {
  linesSaved_ = true;
  if (w_.has(actionId)) w_[actionId].text(message);
  if (w_.has(cancelId)) w_[cancelId].disable();
}

// ---- the run ---------------------------------------------------------------------

void UpdateForm::run() {
  bool refused = false;
  {
    // A form started inside its caller's act has acts of its own.
    NoAct own;
    refused = !runForm();
  }
  // Refused its open for a lock (said): the caller's act stops with it, as
  // for a picker, so nothing the caller would do next reads under the
  // same lock.
  if (refused) StopActSaid();
}

bool UpdateForm::runForm() {
  request_ = received_ = Thr_Request;
  answer = kCancelled;
  Thr_Request = 0;
  Thr_Response = 0;
  // Before anything can wait for the user, while the caller's record is
  // where it left it.
  if (own_)
    takeOwnRecord();
  else {
    ownAt_ = request_ == kInsert ? 0 : file_.position();
    ownKey_ = file_.keyRead();
  }
  // The project is read as a step before the window: a read or an open
  // refused for a lock refuses the form rather than check a blank project.
  std::string project;
  const bool refused =
      checkAccess && (request_ != kInsert || checkOnInsert) &&
      (!beforeWindow([&] {
         project = accessProject();
         return true;
       }) ||
       !tav::shell::CheckAccess(project, tav::dict::Glo_Ident.clip(), right));
  if (!refused) {
    // A new record is added only under its project (addRecord): the
    // project's file is open for the form's life, so no open waits inside
    // a save.
    std::vector<int> opening = files;
    if (request_ == kInsert && tav::dict::ProjectRelationOf(tav::dict::IndexOfLabel(file_.label())))
      opening.push_back(tav::dict::File_Prosjekt);
    tav::dict::OpenFiles opened(opening.data(), static_cast<int>(opening.size()));
    // A file another station keeps locked, met while a window holds unsaved
    // input: this form does not open, its caller keeps what it had.
    if (!opened.opened()) {
      Thr_Response = kCancelled;
      return false;
    }
    bool go = request_ != kDelete || beforeWindow([this] { return deleteGuard(); });
    // The links a key change carries on to the record's children: a read of
    // them that failed would leave children behind.
    const auto snapshotTaken = [this] {
      return !snapshot || beforeWindow([this] {
               takeSnapshot();
               return true;
             });
    };
    go = go && snapshotTaken();
    takeSavedCopy();
    if (go && request_ == kInsert) {
      answer = kCompleted;
      go = beforeWindow([this] { return prime(); }) && answer != kCancelled;
      answer = kCancelled;
      takeSavedCopy();
      // The number is taken at once: the record is on file from here on.
      if (go && numbering.key) {
        InBuffer in(*this);
        go = addNumbered();
        in.takeBack();
        if (go) in.saved();
      }
      // The number is part of what "unchanged" means, and of the links the
      // record's children are found by: taken before the number, a write
      // through the update entry would move every child of number 0 onto it.
      if (go && numbering.key) {
        go = snapshotTaken();
        takeSavedCopy();
      }
    }
    takeOpeningCopy();
    if (go) {
      // However the form ends, its text leaves the status bar with it.
      struct LeaveZone {
        const void* form;
        ~LeaveZone() { StatusZone::get().close(form); }
      } leave{this};
      build(w_);
      if (!rememberKey.empty()) w_.remember(rememberKey);
      const std::string text = request_ == kInsert   ? insertText
                               : request_ == kChange ? changeText
                               : request_ == kDelete ? deleteText
                                                     : viewText;
      showAction(text);
      if (historyKey != Key::None)
        for (auto& [id, f] : fields_) w_[id].alert(historyKey);
      // Esc is the Cancel button, from any control.
      w_.alert(Key::Esc);
      const tav::dict::UnsavedInput holding(request_ == kInsert || request_ == kChange, w_.caption());
      loop();
    }
    // An insert that ended unsaved takes its number back.
    if (numbered_ && answer != kCompleted && request_ == kInsert) removeNumbered();
    closeUpkeep();
  }
  Thr_Response = answer ? answer : kCancelled;
  return true;
}

bool UpdateForm::beforeWindow(const std::function<bool()>& step) {
  // A guard or a new record's values read where nothing is typed yet: a
  // read refused for a lock is no answer ("no contracts", a blank default),
  // so the form refuses to open, having said why.
  Act act;
  try {
    return step();
  } catch (const ActStopped& stop) {
    act.putBack();
    if (!stop.said) {
      RecallFailedRead();
      SayReadFailed();
    }
    return false;
  }
}

void UpdateForm::loop() {
  for (;;) {
    // The status bar lets go of the text before the window goes.
    if (w_.closing()) StatusZone::get().close(this);
    event_ = nullptr;
    auto ev = w_.accept();
    if (!ev) break;
    event_ = &*ev;
    ++eventNo_;
    Act act;
    try {
      handleEvent(*ev);
    } catch (const ActStopped& stop) {
      actStopped(*ev, act, stop.said);
    }
  }
}

void UpdateForm::actStopped(const ui::Event& ev, const Act& act, bool said) {
  // Nothing the act read or worked out stays: every buffer as the act
  // found it, the user's typed edits included.
  act.putBack();
  if (ev.is(Ev::OpenWindow)) {
    // Nothing typed yet: the window goes back to its caller, as a list
    // that cannot be read does, rather than show what it could not read.
    if (!said) {
      RecallFailedRead();
      tav::dict::ShowWarningText(35, st::errorFile());
    }
    answer = kCancelled;
    w_.close();
    return;
  }
  // The refreshes the window brings itself (the focus given back by a
  // message's closing, a new size) meet a lock the user was told of, by
  // this window or another, and say nothing more until its directory has
  // been read or written again.
  const bool brought = ev.is(Ev::GainFocus) || ev.is(Ev::Sized) || (ev.is(Ev::User) && ev.code == kRefreshEvent);
  const bool quiet = said || (brought && toldBefore());
  const bool pass = w_.acceptingAll();
  refreshFailed_ = true;
  w_.display();
  if (!quiet) {
    RecallFailedRead();
    SayReadFailed();
  }
  failureSaidAt_ = eventNo_;
  // The field whose value led to the read, for the user to try again; it
  // also stops OK's pass over the fields.
  if (isField(ev)) {
    w_.select(ev.control);
    // The user's accept did not happen: leaving the field again does it,
    // and OK does it first (pressOk). An accept of OK's own pass is made
    // again by the next OK's pass.
    if (!pass) {
      unaccepted_ = ev.control;
      w_[ev.control].owe();
    }
  } else if (const std::string field = callerField(ev); !field.empty()) {
    // A field's "..." whose picker could not be read or opened: the user
    // goes on at the field, as after a picker left without a choice.
    w_.select(field);
  } else if (ev.is(Ev::Completed)) {
    selectFirst();
  }
}

std::string UpdateForm::callerField(const ui::Event& ev) {
  if (ev.kind != Ev::Accepted) return {};
  for (const Lookup& l : lookups_)
    if (!l.button.empty() && l.button == ev.control) return l.field;
  for (const auto& [id, f] : fields_)
    if (w_.has(id) && w_.lookupButton(id) == ev.control) return id;
  return {};
}

bool UpdateForm::isField(const ui::Event& ev) {
  return ev.kind == Ev::Accepted && w_.has(ev.control) && w_[ev.control].kind() != ui::Kind::Button;
}

void UpdateForm::handleEvent(const ui::Event& ev) {
  lists_.seen(ev);
  // The user accepts the field again: this act owes what the stopped one did.
  if (isField(ev) && ev.control == unaccepted_ && !w_.acceptingAll()) unaccepted_.clear();
  if (ev.is(Ev::CloseWindow)) {
    closingCheck();
    // An insert that ends unsaved takes its number back while its window
    // can still stay open: kept by a failure, it stays, for the user to
    // cancel again or save.
    if (w_.closing() && numbered_ && answer != kCompleted && request_ == kInsert && !removeNumbered()) {
      w_.cancelClose();
      selectFirst();
    }
    return;
  }
  if (watchRows && ev.kind == Ev::Accepted && w_.has(ev.control) && w_[ev.control].kind() == ui::Kind::Button) {
    if (!lists_.byButton(ev.control)) lists_.watchAll();
    rowsWatched();
  }
  if (handle(ev)) return;
  if (ev.kind == Ev::Accepted && IsHelpButton(ev.control)) {
    ShowHelp();
    return;
  }
  if (lists_.handle(ev)) return;
  if (lookupEvent(ev)) return;
  switch (ev.kind) {
    case Ev::OpenWindow:
      opened();
      refreshForm();
      selectFirst();
      break;
    case Ev::GainFocus:
      // Also when a message about a failed refresh has just closed.
      forced_ = true;
      quietFailure_ = true;
      refreshForm();
      quietFailure_ = false;
      break;
    case Ev::NewSelection:
      if (ui::Control* c = w_.find(ev.control); c && c->kind() == ui::Kind::Sheet) refreshForm();
      break;
    case Ev::Sized:
      if (ev.control.empty()) w_.post(Ev::User, {}, kRefreshEvent);
      break;
    case Ev::User:
      if (ev.code == kRefreshEvent) {
        quietFailure_ = true;
        refreshForm();
        quietFailure_ = false;
      }
      break;
    case Ev::Rejected:
      w_.refuseInput(ev.control);
      break;
    case Ev::AlertKey:
      // Esc is the Cancel button: not while the button is disabled (lines
      // saved through the form's lists are stored; only OK leaves it).
      if (ev.key == Key::Esc && w_.has(cancelId) && w_[cancelId].disabled())
        ui::beep();
      else if (ev.key == Key::Esc)
        cancel();
      else if (ev.key == historyKey && historyKey != Key::None)
        historyAt(ev.control);
      break;
    case Ev::Accepted:
      if (ev.control == okId)
        pressOk();
      else if (ev.control == cancelId)
        cancel();
      break;
    case Ev::Completed:
      // The save keeps its own answer to a failed read (its transaction and
      // messages); what completed() reads is part of the act.
      if (completed()) save();
      break;
    default:
      break;
  }
}

void UpdateForm::cancel() {
  answer = kCancelled;
  Thr_VCRRequest = 0;
  w_.post(Ev::CloseWindow);
}

void UpdateForm::pressOk() {
  if (request_ == kView) {
    w_.close();
    return;
  }
  // Nothing is checked against values a failed refresh could not compute.
  if (refreshFailed_ && (received_ == kInsert || received_ == kChange)) {
    refreshForm();
    if (refreshFailed_) return;
  }
  // A field whose accept a failed read stopped still owes what its accept
  // does (its look-up, what it reads and fills in; OK's pass does only part
  // of it): done now, as the user's own accept. A field it selects (a
  // look-up left without a choice, a refusal) stops the OK.
  if (!unaccepted_.empty()) {
    const std::string owed = unaccepted_;
    w_[owed].owe(false);
    const ui::Event again{Ev::Accepted, owed};
    const unsigned selected = w_.selections();
    try {
      handleEvent(again);
    } catch (const ActStopped&) {
      // Refused again: still owed, and the field is where the user tries
      // again.
      unaccepted_ = owed;
      w_[owed].owe();
      w_.select(owed);
      throw;
    }
    if (w_.selections() != selected) return;
  }
  if (!checks()) return;
  if (received_ == kInsert || received_ == kChange)
    w_.acceptAll();
  else
    save();
}

void UpdateForm::closingCheck() {
  if (answer == kCompleted) return;
  if (request_ != kInsert && request_ != kChange) return;
  if (closing == Closing::None || !changed()) return;
  if (closing == Closing::Ask33) {
    switch (tav::dict::ShowWarning(33)) {
      case tav::dict::Button_Yes: {
        // OK pressed for the user: the form's own handling of OK (a stamp,
        // its checks) comes first, as for a click.
        w_.cancelClose();
        const ui::Event ok{Ev::Accepted, okId};
        handleEvent(ok);
        return;
      }
      case tav::dict::Button_No:
        answer = kCancelled;
        return;
      default:
        w_.cancelClose();
        selectFirst();
        return;
    }
  }
  if (tav::dict::ShowWarning(23) == tav::dict::Button_Yes) {
    answer = kCancelled;
    return;
  }
  w_.cancelClose();
  selectFirst();
}

void UpdateForm::historyAt(const std::string& id) {
  if (request_ == kView) return;
  auto it = fields_.find(id);
  if (it == fields_.end() || !history) return;
  Image h = history->get();
  if (h.size() != file_.decl().recordSize) h = clearedImage(file_);
  copyField(record(), h.data(), file_.decl().fields[it->second]);
  w_.display();
}

// ---- look-ups ----------------------------------------------------------------------

void UpdateForm::runPicker(const Lookup& l, bool fromField) {
  l.start();
  if (RunPicker(l.picker))
    l.take();
  else if (fromField)
    w_.select(l.field);
}

bool UpdateForm::lookupEvent(const ui::Event& ev) {
  if (!ev.is(Ev::Accepted)) return false;
  for (const Lookup& l : lookups_) {
    if (ev.control == l.field) {
      if (w_.acceptingAll() && l.inPass == InPass::Skipped) return false;
      if ((!l.blank() || l.required) && !l.found()) {
        // A read that failed (a lock another station holds) is no reason
        // to pick another record: the user tries again.
        if (LastRead() == Exists::Failed) {
          SayReadFailed();
          failureSaidAt_ = eventNo_;
          w_.select(l.field);
        } else {
          runPicker(l, true);
        }
      }
      refreshForm();
      return true;
    }
    if (!l.button.empty() && ev.control == l.button) {
      runPicker(l, false);
      refreshForm();
      return true;
    }
  }
  return false;
}

// ---- the save -----------------------------------------------------------------------

bool UpdateForm::begin() {
  if (!transaction) return true;
  std::vector<st::File*> list;
  for (int f : transactionFiles) list.push_back(&tav::dict::FileOf(f));
  st::begin(std::span<st::File* const>(list.data(), list.size()), transactionSeconds);
  if (st::errorCode() == st::NoError) return true;
  SaySaveFailure(st::errorText());
  return false;
}

void UpdateForm::abortTransaction() {
  ui::message("Transaksjonen er avbrudt! Forsøk igjen eller avbryt");
  st::rollback();
}

bool UpdateForm::finish() {
  if (!transaction) return true;
  refusal.clear();
  if (upkeep()) {
    st::commit();
    if (st::errorCode() == st::NoError) return true;
  } else if (!refusal.empty()) {
    st::rollback();
    ui::message(refusal, "Advarsel", ui::Icon::Exclamation);
    return false;
  }
  // An upkeep or a commit that failed: nothing of the save stays.
  abortTransaction();
  return false;
}

void UpdateForm::save() {
  NoAct saving;
  // A delete the user asked for holds their act as typed input does: a file
  // its save opens first that another station keeps locked past the wait
  // refuses the save (said once, the form stays), never ends the program.
  const tav::dict::UnsavedInput deleting(request_ == kDelete);
  if (history) *history = recordImage();
  if (saveEntry) {
    saveThroughEntry();
    return;
  }
  if (request_ == kInsert) {
    if (!begin()) return;
    const int e = addOwnRecord();
    if (e == st::NoError) {
      if (!finish()) {
        answer = kCancelled;
        Thr_VCRRequest = 0;
        selectFirst();
        return;
      }
      answer = kCompleted;
      numbered_ = false;
      w_.close();
      return;
    }
    // The warning describes the failure; the transaction does not wait for
    // the user's answer.
    if (st::inTransaction()) tav::dict::SaveErrorState();
    warnAddFailed(e);
    Thr_VCRRequest = 0;
    selectFirst();
    return;
  }
  if (request_ == kChange) {
    for (;;) {
      answer = kCancelled;
      int r = 0;
      if (!begin()) return;
      {
        ui::WaitCursor busy;
        r = writeChange();
      }
      if (r == 0) {
        if (!finish()) {
          Thr_VCRRequest = 0;
          selectFirst();
          return;
        }
        answer = kCompleted;
        w_.close();
        return;
      }
      Thr_VCRRequest = 0;
      if (r == 2) {
        // The entry has told the user and re-read the record; its failure
        // ended the transaction.
        if (st::inTransaction()) st::rollback();
        w_.display();
        selectFirst();
        return;
      }
      const int a = tav::dict::ShowWarning(16);
      if (a == tav::dict::Button_Yes) continue;
      if (transaction) abortTransaction();
      if (a == tav::dict::Button_No) {
        w_.post(Ev::CloseWindow);
      } else {
        w_.display();
        selectFirst();
      }
      return;
    }
  }
  if (request_ == kDelete) {
    for (;;) {
      answer = kCancelled;
      int r;
      if (!begin()) return;
      {
        ui::WaitCursor busy;
        InBuffer in(*this);
        r = deleteEntry ? deleteEntry() : 1;
      }
      if (r == 0) {
        if (!finish()) {
          Thr_VCRRequest = 0;
          selectFirst();
          return;
        }
        answer = kCompleted;
        w_.close();
        return;
      }
      Thr_VCRRequest = 0;
      const int a = tav::dict::ShowWarning(18);
      if (a == tav::dict::Button_Yes) continue;
      if (transaction) abortTransaction();
      if (a == tav::dict::Button_No) {
        w_.close();
      } else {
        w_.display();
        selectFirst();
      }
      return;
    }
  }
}

// ---- saving through an entry ------------------------------------------------------

UpdateForm::EntryResult UpdateForm::callEntry(int request) {
  ui::WaitCursor busy;
  InBuffer in(*this);
  const tav::dict::NumberedRecord numbered(file_, numbered_ && request == kInsert ? numberedAt_ : 0);
  const EntryResult r = saveEntry(request, opening_.data());
  if (r.response == kCompleted) in.saved();
  if (r.reread) in.takeBack();
  return r;
}

void UpdateForm::saveThroughEntry() {
  const EntryResult r = callEntry(request_);
  if (r.response == kCompleted) {
    answer = kCompleted;
    numbered_ = false;
    w_.close();
    return;
  }
  answer = kCancelled;
  Thr_VCRRequest = 0;
  if (r.reread) {
    // The entry has told the user and put the stored version in the buffer:
    // it is what the next save starts from. The user's own values stay in
    // the history record.
    takeOpeningCopy();
    w_.display();
    selectFirst();
    return;
  }
  if (r.close) {
    // No to "save again?": the closing check decides (a delete closes).
    w_.post(Ev::CloseWindow);
    return;
  }
  w_.display();
  if (r.select.empty())
    selectFirst();
  else
    w_.select(r.select);
}

// ---- the numbered insert -------------------------------------------------------------

namespace {

bool sameRangeField(const void* a, const void* b, const st::FieldDecl& d) {
  if (!isText(d)) return sameField(a, b, d);
  const char* pa = static_cast<const char*>(a) + d.offset;
  const char* pb = static_cast<const char*>(b) + d.offset;
  return upperPadded(std::string_view(pa, d.size), d.size) == upperPadded(std::string_view(pb, d.size), d.size);
}

}  // namespace

bool UpdateForm::addNumbered() {
  const st::KeyDecl& k = numbering.key->decl();
  const auto& decl = file_.decl();
  const st::FieldDecl& number = decl.fields[k.components[numbering.rangeFields]];
  const Image primed = imageOf(file_);
  const std::string primedMemo = memoOf(file_);
  auto putPrimed = [&] { putBack(file_, primed, primedMemo); };
  // The number is counted under parents (the project, the alert case, the
  // group type): the record is added only while they are on file, read in
  // one unit with the add. A parent another station deletes is then gone
  // when the unit looks, and nothing is added, or deleted after the unit,
  // its cascade taking the record with it: never a record under a parent
  // that is no longer there.
  const auto parents = tav::dict::ParentsThrough(tav::dict::IndexOfLabel(file_.label()), numbering.key->index());
  std::vector<int> parentFiles;
  std::vector<st::File*> unitFiles{&file_};
  for (const tav::dict::Relation* r : parents) {
    parentFiles.push_back(r->parent);
    unitFiles.push_back(&tav::dict::FileOf(r->parent));
  }
  tav::dict::OpenFiles opened(parentFiles.data(), static_cast<int>(parentFiles.size()));
  if (!opened.opened()) {  // said
    putPrimed();
    return false;
  }
  const bool ownUnit = !st::inTransaction();
  // A failure's state is kept for its warning before the unit rolls back.
  const auto failed = [&] {
    if (ownUnit) tav::dict::SaveErrorState();
  };
  for (;;) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (ownUnit) {
        st::begin(std::span<st::File* const>(unitFiles.data(), unitFiles.size()), transactionSeconds);
        if (st::errorCode() != st::NoError) {  // another station writes: a failed try
          failed();
          continue;
        }
      }
      // The range's highest number, read backwards from its end.
      file_.clear(1);
      for (int i = 0; i < numbering.rangeFields; ++i)
        copyField(file_.record(), primed.data(), decl.fields[k.components[i]]);
      file_.setAt(*numbering.key);
      file_.previous();
      double next = 1;
      const int e = st::errorCode();
      if (e == st::NoError) {
        bool same = true;
        for (int i = 0; i < numbering.rangeFields && same; ++i)
          same = sameRangeField(file_.record(), primed.data(), decl.fields[k.components[i]]);
        if (same) next = fieldNumber(file_.record(), number) + 1;
      } else if (e != st::NoRecErr) {
        failed();
        tav::dict::ShowWarningText(35, file_.label());
        putPrimed();
        return false;
      }
      if (numbering.highest > 0 && next > numbering.highest) {
        // The top is taken: the first gap from 0 up, in the range's order.
        file_.clear(-1);
        for (int i = 0; i < numbering.rangeFields; ++i)
          copyField(file_.record(), primed.data(), decl.fields[k.components[i]]);
        next = 0;
        file_.setAt(*numbering.key);
        for (file_.next(); st::errorCode() == st::NoError; file_.next()) {
          bool same = true;
          for (int i = 0; i < numbering.rangeFields && same; ++i)
            same = sameRangeField(file_.record(), primed.data(), decl.fields[k.components[i]]);
          if (!same || fieldNumber(file_.record(), number) > next) break;
          if (fieldNumber(file_.record(), number) == next) ++next;
        }
        if (next > numbering.highest) {
          if (ownUnit) st::rollback();
          putPrimed();
          tav::dict::Messages().message("", numbering.fullText, tav::dict::Icon::Exclamation,
                                        tav::dict::Button_Ok, tav::dict::Button_Ok);
          return false;
        }
      }
      putPrimed();
      for (const tav::dict::Relation* r : parents)
        if (!tav::dict::ParentOnFile(*r)) {
          failed();
          tav::dict::ShowWarningText(35, tav::dict::FileOf(r->parent).label());
          putPrimed();
          return false;
        }
      setFieldNumber(file_.record(), number, next);
      file_.add();
      if (st::errorCode() == st::NoError && ownUnit) st::commit();
      if (st::errorCode() != st::NoError) {
        failed();
        continue;
      }
      if (ownUnit) tav::dict::SavedErrorCode = 0;  // a try before failed: nothing left to say
      numbered_ = true;
      numberedAt_ = file_.position();
      // Read under watch: the save writes over this record only while it
      // is still the version this station added.
      const Image rec = imageOf(file_);
      file_.watch();
      file_.reget(numberedAt_);
      restore(file_, rec);
      // Unchanged from here on means as numbered: Cancel asks nothing.
      takeSavedCopy();
      return true;
    }
    if (tav::dict::ShowWarning(25) != tav::dict::Button_Retry) {
      putPrimed();
      return false;
    }
  }
}

void UpdateForm::putOverNumbered() {
  // Written over, never added anew: gone (another station deleted it, its
  // parent's cascade with it), the write fails, as it would otherwise store
  // a record under a parent that no longer exists.
  const Image rec = imageOf(file_);
  const std::string memo = memoOf(file_);
  file_.reget(numberedAt_);
  const bool there = st::errorCode() == st::NoError;
  putBack(file_, rec, memo);
  if (there) file_.put();
}

int UpdateForm::addRecord() {
  if (numbered_) {
    putOverNumbered();
    return st::errorCode();
  }
  const tav::dict::Relation* project = tav::dict::ProjectRelationOf(tav::dict::IndexOfLabel(file_.label()));
  if (!project) {
    file_.add();
    return st::errorCode();
  }
  // Never under a project another station deleted (a list of it still
  // showed it): the project is read in one unit with the add (the form's
  // transaction, or a unit of its own), so a delete of it is either seen,
  // and nothing is added (a failed write, said with 14), or comes after the
  // unit, its cascade taking the new record with it.
  const bool ownUnit = !st::inTransaction();
  bool begun = true;
  if (ownUnit) {
    st::File* unit[] = {&file_, &tav::dict::FileOf(tav::dict::File_Prosjekt)};
    st::begin(std::span<st::File* const>(unit), transactionSeconds);
    begun = st::errorCode() == st::NoError;
  }
  if (begun && tav::dict::ParentOnFile(*project)) file_.add();
  if (ownUnit && st::errorCode() == st::NoError) st::commit();
  const int e = st::errorCode();
  // The failure kept for its warning, the unit rolled back whole.
  if (ownUnit && e != st::NoError) tav::dict::SaveErrorState();
  return e;
}

void UpdateForm::warnAddFailed(int error) {
  if (error == st::DupKeyErr)
    tav::dict::ShowWarningText(24, duplicateKeyText);
  else
    tav::dict::ShowWarning(14);
}

bool UpdateForm::removeNumbered() {
  // Its failures are said here, where the form can stay open, not as a
  // stopped act.
  NoAct plain;
  InBuffer in(*this);
  const Image typed = imageOf(file_);
  // The record as it is stored (the user may have typed over its key).
  file_.reget(numberedAt_);
  bool gone = st::errorCode() == st::RecNotFoundErr;  // already gone
  bool said = false;
  if (st::errorCode() == st::NoError) {
    const Image stored = imageOf(file_);
    // The entries say themselves why they could not (a save entry as its
    // delete, a cascade with its warning): said once, never again here.
    if (saveEntry && !numbering.plainRemoval) {
      gone = saveEntry(kDelete, stored.data()).response == kCompleted;
      said = !gone;
    } else if (deleteEntry) {
      gone = deleteEntry() == 0;
      said = !gone;
    } else {
      file_.erase();
      gone = st::errorCode() == st::NoError;
    }
  }
  if (gone) {
    numbered_ = false;
    return true;
  }
  // Kept by another station's lock or a failure: the empty record is not
  // left behind unsaid, and what the user typed stays in the form.
  if (!said) tav::dict::ShowWarningText(17, st::errorFile());
  restore(file_, typed);
  file_.setCurrent(numberedAt_);
  return false;
}

// ---- save without closing --------------------------------------------------------------

bool UpdateForm::saveWithoutClosing() {
  NoAct saving;
  if (request_ == kChange && !saveEntry) return changeWithoutClosing();
  if (request_ != kInsert) return false;
  // An entry stores a new record with everything that goes with it, or
  // nothing, and says why itself (a numbered record is already on file).
  const bool viaEntry = saveEntry && !numbered_;
  int e = st::NoError;
  if (viaEntry) {
    if (callEntry(kInsert).response != kCompleted) {
      selectFirst();
      return false;
    }
  } else {
    e = addOwnRecord();
  }
  if (e != st::NoError) {
    warnAddFailed(e);
    selectFirst();
    return false;
  }
  numbered_ = false;
  request_ = received_ = kChange;
  answer = kCancelled;
  showAction(changeText);
  takeSnapshot();
  takeSavedCopy();
  // What the next save compares with is the record as now stored.
  takeOpeningCopy();
  savedWithoutClosing();
  return true;
}

bool UpdateForm::changeWithoutClosing() {
  if (history) *history = recordImage();
  for (;;) {
    if (!begin()) return false;
    int r = 0;
    {
      ui::WaitCursor busy;
      r = writeChange();
    }
    if (r == 0) {
      if (!finish()) {
        selectFirst();
        return false;
      }
      takeSnapshot();
      takeSavedCopy();
      takeOpeningCopy();
      savedWithoutClosing();
      return true;
    }
    if (r == 2) {
      // Told and re-read by the entry: the stored version is shown.
      if (st::inTransaction()) st::rollback();
      takeOpeningCopy();
      w_.display();
      selectFirst();
      return false;
    }
    const int a = tav::dict::ShowWarning(16);
    if (a == tav::dict::Button_Yes) continue;
    if (transaction) abortTransaction();
    if (a == tav::dict::Button_No)
      w_.post(Ev::CloseWindow);
    else {
      w_.display();
      selectFirst();
    }
    return false;
  }
}

}  // namespace tav::framework
