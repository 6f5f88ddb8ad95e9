#include "framework/update_form.h"

#include <cstring>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/ui/services.h"
#include "shell/access.h"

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

}  // namespace

UpdateForm::UpdateForm(std::string caption, st::File& file) : w_(std::move(caption)), file_(file) {}

UpdateForm::~UpdateForm() = default;

std::string UpdateForm::accessProject() { return tav::dict::GLO_OPPDRAG_NR.clip(); }

void UpdateForm::track(const std::string& id, int fieldIndex) {
  if (fieldIndex >= 0) fields_[id] = fieldIndex;
  if (firstField_.empty()) firstField_ = id;
}

ui::Control& UpdateForm::actionMessage(ui::Control& parent) { return parent.string(actionId, ""); }

bool UpdateForm::changed() const {
  return imageOf(file_) != saved_ || memoOf(file_) != savedMemo_;
}

void UpdateForm::takeSavedCopy() {
  saved_ = imageOf(file_);
  savedMemo_ = memoOf(file_);
}

void UpdateForm::selectFirst() {
  const std::string& id = firstControl.empty() ? firstField_ : firstControl;
  if (!id.empty() && w_.has(id)) w_.select(id);
}

void UpdateForm::refreshForm() {
  if (w_.acceptingAll()) return;
  refresh();
  w_.display();
}

// ---- the run ---------------------------------------------------------------------

void UpdateForm::run() {
  request_ = received_ = Thr_Request;
  answer = kCancelled;
  Thr_Request = 0;
  Thr_Response = 0;
  const bool refused = checkAccess && (request_ != kInsert || checkOnInsert) &&
                       !tav::shell::CheckAccess(accessProject(), tav::dict::Glo_Ident.clip(), right);
  if (!refused) {
    tav::dict::OpenFiles opened(files.data(), static_cast<int>(files.size()));
    if (snapshot) snapshot();
    takeSavedCopy();
    bool go = true;
    if (request_ == kInsert) {
      answer = kCompleted;
      go = prime() && answer != kCancelled;
      answer = kCancelled;
      takeSavedCopy();
    }
    if (go) {
      build(w_);
      if (!rememberKey.empty()) w_.remember(rememberKey);
      const std::string text = request_ == kInsert   ? insertText
                               : request_ == kChange ? changeText
                               : request_ == kDelete ? deleteText
                                                     : viewText;
      if (w_.has(actionId)) w_[actionId].text(text);
      if (actionInStatus) ui::frameStatus(2, text);
      if (historyKey != Key::None)
        for (auto& [id, f] : fields_) w_[id].alert(historyKey);
      loop();
    }
    closeUpkeep();
  }
  Thr_Response = answer ? answer : kCancelled;
}

void UpdateForm::loop() {
  while (auto ev = w_.accept()) {
    if (ev->is(Ev::CloseWindow)) {
      closingCheck();
      continue;
    }
    if (handle(*ev)) continue;
    if (lookupEvent(*ev)) continue;
    switch (ev->kind) {
      case Ev::OpenWindow:
        opened();
        refreshForm();
        selectFirst();
        break;
      case Ev::GainFocus:
        refreshForm();
        break;
      case Ev::Sized:
        if (ev->control.empty()) w_.post(Ev::User, {}, kRefreshEvent);
        break;
      case Ev::User:
        if (ev->code == kRefreshEvent) refreshForm();
        break;
      case Ev::Rejected:
        ui::beep();
        w_.select(ev->control);
        break;
      case Ev::AlertKey:
        if (ev->key == historyKey && historyKey != Key::None) historyAt(ev->control);
        break;
      case Ev::Accepted:
        if (ev->control == okId)
          pressOk();
        else if (ev->control == cancelId) {
          answer = kCancelled;
          Thr_VCRRequest = 0;
          w_.post(Ev::CloseWindow);
        }
        break;
      case Ev::Completed:
        if (completed()) save();
        break;
      default:
        break;
    }
  }
}

void UpdateForm::pressOk() {
  if (request_ == kView) {
    w_.close();
    return;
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
      case tav::dict::Button_Yes:
        w_.cancelClose();
        pressOk();
        return;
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
  copyField(file_.record(), h.data(), file_.decl().fields[it->second]);
  w_.display();
}

// ---- look-ups ----------------------------------------------------------------------

void UpdateForm::runPicker(const Lookup& l, bool fromField) {
  l.start();
  Thr_Request = kSelect;
  l.picker();
  const int r = Thr_Response;
  Thr_Response = kCancelled;
  if (r == kCompleted)
    l.take();
  else if (fromField)
    w_.select(l.field);
}

bool UpdateForm::lookupEvent(const ui::Event& ev) {
  if (!ev.is(Ev::Accepted)) return false;
  for (const Lookup& l : lookups_) {
    if (ev.control == l.field) {
      if (w_.acceptingAll() && !l.inPass) return false;
      if ((!l.blank() || l.required) && !l.found()) runPicker(l, true);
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
  ui::message("Feil ved lagring av posten: " + std::string(clipView(st::errorText())) +
                  "|Forsøk en gang til eller avbryt",
              "Advarsel", ui::Icon::Exclamation);
  return false;
}

void UpdateForm::abortTransaction() {
  ui::message("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", "Advarsel", ui::Icon::Exclamation);
  st::rollback();
}

bool UpdateForm::finish() {
  if (!transaction) return true;
  if (upkeep()) {
    st::commit();
    if (st::errorCode() == st::NoError) return true;
  }
  // An upkeep or a commit that failed: nothing of the save stays.
  abortTransaction();
  return false;
}

void UpdateForm::save() {
  if (history) *history = imageOf(file_);
  if (request_ == kInsert) {
    if (!begin()) return;
    file_.add();
    const int e = st::errorCode();
    if (e == st::NoError) {
      if (!finish()) {
        answer = kCancelled;
        Thr_VCRRequest = 0;
        selectFirst();
        return;
      }
      answer = kCompleted;
      w_.close();
      return;
    }
    // The warning describes the failure; the transaction does not wait for
    // the user's answer.
    if (st::inTransaction()) tav::dict::SaveErrorState();
    if (e == st::DupKeyErr)
      tav::dict::ShowWarningText(24, duplicateKeyText);
    else
      tav::dict::ShowWarning(14);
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
        if (changed()) r = updateEntry ? updateEntry(updateFlag) : 1;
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

}  // namespace tav::framework
