// The update form: one record of one file, for insert, change, delete or
// view, on request of its caller.
//
// The caller leaves the request in Thr_Request and the record in the file's
// buffer (cleared for an insert); the form answers in Thr_Response: 1 when
// it saved or deleted, 2 otherwise. It runs on the caller's thread and
// blocks it. What every form shares is here: the access check, opening its
// files, priming a new record, the saved copy a change is compared with,
// the action message, the history key, look-ups in other registers, the
// save with its warnings and retries (14, 16, 18, 24; optionally inside a
// transaction), the closing question (33, 23 or none) and the close.
//
// A form is a class derived from UpdateForm: its constructor states its
// choices, build() lays out its window with field() for the record's
// fields, and the hooks add its own rules. See docs/framework.md.
//
// A form may instead hand its save to a windowless save entry (saveEntry,
// saveThrough): the entry runs the whole save with its own transaction and
// messages, and the form maps its answer onto its own (saved: close with 1;
// re-read after another station's change: the re-read record is shown and
// becomes the opening copy, so the next save starts from the stored
// version; No to "save again?": close with 2; anything else: stay open).
// A numbered form adds its record with the next number before its window
// opens (numbering) and deletes it again, through the same entries, when
// the insert ends without a save. A form may hold lists of its lines
// (addList); once a line was saved there, linesSaved() disables Cancel.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dictionary/shared.h"
#include "framework/browse_list.h"
#include "framework/record.h"
#include "framework/requests.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/text/shared.h"
#include "platform/ui/window.h"

namespace tav::framework {

class Act;

// A form's history record: one for the program, shared by every thread.
using HistoryRecord = tav::Shared<Image>;

class UpdateForm {
 public:
  UpdateForm(std::string caption, tav::store::File& file);
  virtual ~UpdateForm();
  UpdateForm(const UpdateForm&) = delete;
  UpdateForm& operator=(const UpdateForm&) = delete;

  void run();

  enum class Closing { None, Ask33, Ask23 };

  // What a save entry answers (the economy's entries answer these three).
  struct EntryResult {
    int response = kCancelled;  // 1 saved
    bool reread = false;        // another station changed the record: the buffer holds it now
    bool close = false;         // No to "save again?": close unsaved
    std::string select;         // unsaved and open: the control to select ("" the first field)
  };
  // Numbered insert: the key whose component after `rangeFields` is the
  // number, counted within the leading `rangeFields` components.
  struct Numbering {
    const tav::store::Key* key = nullptr;
    int rangeFields = 1;
    // The number's highest value (0: no limit). Past it the lowest free
    // number of the range is taken, 0 included; when none is free,
    // `fullText` is said and the form ends unopened with 2.
    double highest = 0;
    std::string fullText;
    // An insert that ends unsaved removes its record by a plain delete, not
    // through the save entry: the record never reached the totals the
    // entry keeps (it holds no amount).
    bool plainRemoval = false;
  };

  // Whether a look-up also runs while OK accepts every field once more
  // before the save. Each form's rules differ field by field, so every
  // look-up says which it keeps: there is no default.
  enum class InPass { Runs, Skipped };

  // A code field checked against another file's key.
  struct Lookup {
    explicit Lookup(InPass pass) : inPass(pass) {}
    InPass inPass;
    std::string field;   // the code field's control id
    std::string button;  // the "..." button beside it ("" none)
    bool required = false;
    std::function<bool()> blank;        // the field is blank
    std::function<bool()> found;        // reads the other file by the field's value
    std::function<void()> start;        // the field's value into the other file's buffer
    std::function<void()> picker;       // the other file's browse
    std::function<void()> take;         // the chosen key into the field
  };
  // The usual look-up: `code` (a field of this form's record or a variable)
  // must be a value of `key` (whose first component is `keyField`).
  template <size_t N, size_t M>
  static Lookup codeLookup(InPass pass, std::string field, std::string button, tav::Str<N>& code,
                           tav::Str<M>& keyField, const tav::store::Key& key,
                           std::function<void()> picker);

 protected:
  // ---- choices ----
  std::vector<int> files;            // FileIndex, opened under their use counters
  bool checkAccess = false;          // CheckAccess with `right` ...
  std::string right;
  bool checkOnInsert = true;         // ... also for an insert
  std::string viewText = "View Record";
  std::string insertText = "Ny post vil bli lagret";
  std::string changeText = "Posten vil bli endret";
  std::string deleteText = "Tast Ok for å slette!";
  bool actionInStatus = false;       // the action message also in the frame's status zone 2
  tav::ui::Key historyKey = tav::ui::Key::None;
  HistoryRecord* history = nullptr;  // required with a history key
  Closing closing = Closing::None;
  int updateFlag = 1;
  std::string duplicateKeyText;      // warning 24's text
  int (*updateEntry)(int) = nullptr;  // UpdateCascade<Label>
  int (*deleteEntry)() = nullptr;     // DeleteCascade<Label>
  void (*snapshot)() = nullptr;       // SnapshotLinks<Label>
  bool transaction = false;           // save inside a transaction over `transactionFiles`
  std::vector<int> transactionFiles;
  int transactionSeconds = 2;         // how long the begin waits for other writers
  // The save entry: saves the record in the buffer for `request`, with
  // `opening` (the opening copy, the stored version the upkeep takes out)
  // as the old record; replaces the own write and transaction.
  std::function<EntryResult(int request, const void* opening)> saveEntry;
  // An insert adds the record with the next number before the window opens.
  Numbering numbering;
  std::string rememberKey;            // keep the window's place for the program's run
  // Before every button (OK and Cancel included) every list of the form
  // re-reads its highlighted row with the change watch armed (a list's own
  // buttons leave its row to its action), then rowsWatched() runs.
  bool watchRows = false;
  std::string firstControl;           // "" the first field made with field()
  std::string okId = "OK", cancelId = "CANCEL", actionId = "ACTIONMESSAGE";

  // ---- the form's part ----
  virtual void build(tav::ui::Window& w) = 0;
  // A new record's values; false cancels the form.
  virtual bool prime() { return true; }
  // A delete's guard, with the files open and before any window: false
  // refuses the delete (the guard said why) and the form ends with 2.
  virtual bool deleteGuard() { return true; }
  // The window has opened (before the first refresh).
  virtual void opened() {}
  // Display-only values and enabling that depend on the record.
  virtual void refresh() {}
  // The form's own checks when OK is pressed; false keeps the form open.
  virtual bool checks() { return true; }
  // Once every field has been accepted, right before the save of an insert
  // or change; false keeps the form open, nothing written.
  virtual bool completed() { return true; }
  // In the transaction, after a successful write; false rolls it back.
  virtual bool upkeep() { return true; }
  // Set by upkeep() when it refuses the save for a reason of its own (a
  // total past what its field holds): said, once the transaction is rolled
  // back, in place of the transaction's abort; the form stays open.
  std::string refusal;
  // When the form ends, with its files still open.
  virtual void closeUpkeep() {}
  // Events of the form's own controls; true when taken.
  virtual bool handle(const tav::ui::Event&) { return false; }
  // With watchRows, after the lists re-read their rows before a button:
  // what the form reads again beside them (a record a joined read replaced).
  virtual void rowsWatched() {}
  // The project the access check is made on (default GLO_OPPDRAG_NR).
  virtual std::string accessProject();
  // After saveWithoutClosing() wrote the record (renewOpening() keeps
  // fields of the opening copy in step with what was stored).
  virtual void savedWithoutClosing() {}

  // ---- choices that take the record's type ----
  // The save entry `entry(request, old)` of a file whose record is `Rec`.
  template <class Rec, class R>
  void saveThrough(R (*entry)(int, const Rec&)) {
    saveEntry = [entry](int request, const void* opening) {
      const R r = entry(request, *static_cast<const Rec*>(opening));
      return EntryResult{r.response, r.reread, r.close};
    };
  }
  // A list of the form's lines over `file` in control `listId`, declared
  // through its hooks; reset at every refresh of the form.
  BrowseList& addList(tav::store::File& file, std::string listId);
  ListSet& lists() { return lists_; }

  // ---- a record every thread shares ----
  // A form over a file whose buffer every thread shares (Saksbeh, Datasett)
  // works on an image of its own: `image` (a record of the file's layout,
  // alive as long as the form) is what its fields are bound to, what it
  // shows, compares with the saved copy and saves, whatever another thread
  // reads into the shared buffer meanwhile. It starts from the record its
  // caller left in `from` (the caller's own structure of the file on this
  // thread; by default the shared buffer), read again for a change or a
  // delete. The image goes into the shared buffer only under the file's
  // hold, around the link snapshot and each write through the file's
  // entries, on the record the form opened; a write that read the record
  // again (another station changed it) refills the image, and the record
  // as saved goes back into `from`, where the caller looks for it. Called
  // in the constructor.
  void ownRecord(void* image, tav::store::File* from = nullptr) {
    own_ = image;
    from_ = from;
  }

  // ---- for build() ----
  // An entry bound to a field of the record (history key and first field).
  template <class T>
  tav::ui::Control& field(tav::ui::Control& parent, std::string id, T& member, std::string picture = {}) {
    track(id, fieldIndexOf(member));
    return parent.entry(std::move(id), tav::ui::bind(member), std::move(picture));
  }
  // The same with its prompt before it (id "<id>_PROMPT"), as a form row.
  template <class T>
  tav::ui::Control& field(tav::ui::Control& parent, std::string id, std::string prompt, T& member,
                          std::string picture) {
    parent.prompt(id + "_PROMPT", std::move(prompt));
    return field(parent, std::move(id), member, std::move(picture));
  }
  tav::ui::Control& checkField(tav::ui::Control& parent, std::string id, std::string text, tav::Byte& member) {
    track(id, fieldIndexOf(member));
    return parent.check(std::move(id), std::move(text), tav::ui::bind(member));
  }
  // A control of the window that shows field `fieldIndex` of the record.
  void track(const std::string& id, int fieldIndex);
  void lookup(Lookup l) { lookups_.push_back(std::move(l)); }
  // The action message: its string control.
  tav::ui::Control& actionMessage(tav::ui::Control& parent);

  // ---- running ----
  tav::ui::Window& window() { return w_; }
  tav::store::File& file() { return file_; }
  int request() const { return request_; }
  int answer = kCancelled;
  // The refresh routine (skipped while OK accepts every field). A refresh
  // whose read fails (a lock another station holds) shows nothing it did
  // not read: the buffers of the form's other files go back to what they
  // held, the failure is said once for the act that caused it (not again by
  // the refresh that the message's closing brings), the field whose value
  // caused it is selected again, and OK refreshes before its checks.
  void refreshForm();
  // Inside refresh(): one of its reads failed. The form leaves the values
  // it last showed as they are.
  bool refreshReadFailed() const;
  // The last failed read was told of already (FailedReadToldBefore for
  // another station's lock; else the last refresh failed too).
  bool toldBefore() const;
  void selectFirst();
  // What OK does: the form's checks, then every field accepted, then the save.
  void pressOk();
  // The buffer differs from the saved copy.
  bool changed() const;
  // The saved copy (a form that sets defaults after it takes it again).
  void takeSavedCopy();
  // The opening copy: the record as stored when the window opened (as
  // added, for a numbered insert; as re-read after another station's
  // change). A save entry gets it as the old record.
  const Image& openingCopy() const { return opening_; }
  template <class T>
  void renewOpening(const T& member) {
    const int f = fieldIndexOf(member);
    if (f >= 0 && opening_.size() == file_.decl().recordSize)
      copyField(opening_.data(), record(), file_.decl().fields[f]);
  }
  // Fields another save on this thread has stored meanwhile (a total the
  // upkeep of a form called from this one moved): each shows its value from
  // `stored` (the record as stored now), which the saved and opening copies
  // take too, so that it is no change to ask about; a field the user changed
  // here keeps what the user made of it.
  template <class... T>
  void followStored(const void* stored, const T&... members) {
    (followStoredField(stored, fieldIndexOf(members)), ...);
  }
  // Saves a new record without closing the window, outside any transaction:
  // the request becomes a change (a later Cancel no longer deletes a
  // numbered record), the link snapshot and the saved copy are taken again,
  // then savedWithoutClosing(). False after warning 24 or 14. A change (on a
  // form without a save entry) is written as OK writes it, through its
  // cascade and inside the form's transaction, and the form stays open
  // with its copies renewed; false when it was not written. False for a
  // delete.
  bool saveWithoutClosing();
  // A line of the form was saved through one of its lists: `message` in the
  // action message and Cancel disabled, as the form can now only be saved.
  void linesSaved(const std::string& message);
  bool hasSavedLines() const { return linesSaved_; }

 private:
  // The record the form shows: its own image or the file's buffer.
  void* record() const { return own_ ? own_ : file_.record(); }
  Image recordImage() const;
  template <class T>
  int fieldIndexOf(const T& member) const {
    return fieldAt(file_.decl(), record(), &member, sizeof(T));
  }
  // The own image at the form's start, from where the caller left it.
  void takeOwnRecord();
  // The own image in the shared buffer, on the form's record, under the
  // file's hold, for a scope (nothing for a form on the buffer itself).
  class InBuffer;
  // The writes of the form's own record through InBuffer: a new record
  // added (the store's error code), a change written through the update
  // entry when there is one (its answer, 0 when unchanged), the link
  // snapshot taken (nothing without one).
  int addOwnRecord();
  int writeChange();
  void takeSnapshot();
  void loop();
  // The form's run under acts of its own; false when an open was refused
  // for another station's lock (said).
  bool runForm();
  // A step before the window opens (the delete's guard, the priming) as an
  // act: false when it refused or a read in it failed (said).
  bool beforeWindow(const std::function<bool()>& step);
  // One event: one act (see act.h).
  void handleEvent(const tav::ui::Event& ev);
  // A read failed inside the act of `ev` (said already when `said`).
  void actStopped(const tav::ui::Event& ev, const Act& act, bool said);
  // `ev` is the accept of a field (not of a button).
  bool isField(const tav::ui::Event& ev);
  // `ev` is a click on a field's "..." (a look-up's button, or the one
  // standing right after a field of the record): that field; else "".
  std::string callerField(const tav::ui::Event& ev);
  void save();
  bool begin();
  bool finish();  // upkeep and commit; false: rolled back
  void abortTransaction();
  void closingCheck();
  // The Cancel button (and Esc): the window is asked to close, unsaved.
  void cancel();
  void historyAt(const std::string& id);
  bool lookupEvent(const tav::ui::Event& ev);
  void runPicker(const Lookup& l, bool fromField);
  void saveThroughEntry();
  // The save entry for `request`, under the wait cursor.
  EntryResult callEntry(int request);
  // The own write of a new record: over the numbered one, or added; the
  // store's error code (a failure kept for its warning, see SaveErrorState).
  int addRecord();
  // Warning 24 for a duplicate key, else 14.
  void warnAddFailed(int error);
  bool addNumbered();
  // Writes the buffer over the numbered record; gone, the write fails (35).
  void putOverNumbered();
  // The new record's number taken back: false when a failure kept the
  // record (said; the form's buffer as the user left it).
  bool removeNumbered();
  void takeOpeningCopy();
  void followStoredField(const void* stored, int field);
  void showAction(const std::string& text);
  bool changeWithoutClosing();

  tav::ui::Window w_;
  tav::store::File& file_;
  ListSet lists_;
  std::vector<std::unique_ptr<BrowseList>> lists_own_;
  int request_ = 0, received_ = 0;
  bool forced_ = false;
  bool refreshFailed_ = false;     // the last refresh met a failed read
  bool quietFailure_ = false;      // a refresh the window brings itself: what was told is not told again
  std::string unaccepted_;         // a field whose accept a failed read stopped
  unsigned refreshReadsFrom_ = 0;  // FailedReadCount() when refresh() began
  const tav::ui::Event* event_ = nullptr;  // the event being handled
  unsigned eventNo_ = 0, failureSaidAt_ = 0;  // the events handled; the one a failed read was said for
  Image saved_;
  std::string savedMemo_;
  Image opening_;
  bool numbered_ = false;  // the record this insert added is on file
  tav::store::Position numberedAt_ = 0;
  bool linesSaved_ = false;
  std::map<std::string, int> fields_;  // control id -> field index
  std::string firstField_;
  std::vector<Lookup> lookups_;
  void* own_ = nullptr;                  // the own image (ownRecord)
  tav::store::File* from_ = nullptr;     // where the caller left the record
  tav::store::Position ownAt_ = 0;       // the record the form read (0: a new one), the one its saves write
  std::string ownKey_;                   // its key as read there (File::keyRead), for a delete to compare
};

template <size_t N, size_t M>
UpdateForm::Lookup UpdateForm::codeLookup(InPass pass, std::string field, std::string button, tav::Str<N>& code,
                                          tav::Str<M>& keyField, const tav::store::Key& key,
                                          std::function<void()> picker) {
  // In a file every thread shares, the key is set and read under the
  // file's hold, and a choice is taken from this thread's copy of it.
  Lookup l(pass);
  l.field = std::move(field);
  l.button = std::move(button);
  l.blank = [&code] { return code.blank(); };
  l.start = [&code, &keyField, &key] {
    tav::dict::Hold h(key.file());
    tav::dict::ForgetPick(key.file());
    keyField = code;
  };
  l.found = [&code, &keyField, &key] {
    tav::dict::Hold h(key.file());
    keyField = code;
    key.file().get(key);
    return tav::store::errorCode() == tav::store::NoError;
  };
  l.picker = std::move(picker);
  l.take = [&code, &keyField, &key] { code = tav::dict::PickedField(key.file(), keyField); };
  return l;
}

}  // namespace tav::framework
