// Editing a list's rows in place.
//
// EditInPlaceManager edits one row of a page-loaded list for one request:
// an editor over one cell at a time, Tab and Shift+Tab (and a click into
// another editable cell of the row) between the editable columns, and the
// row ended by Enter, Esc, Up, Down, Tab in the last column, leaving the
// list, a resize or closing the window, each as the settings say. A list derives from it and overrides the operations (Init
// adds its field pairs; FillRow, PrimeInsert, BeforeSave, AfterSave,
// InsertRecord, ChangeRecord, DeleteRecord do the file work). Run returns 1
// (completed) or 2, and may leave a row move (2008 next, 2009 previous) in
// the navigation variable for the caller's dispatch to follow.
//
// Esc answers No whatever the editor holds, a value its picture refuses
// included: the row goes back to the stored record (a new row goes).
//
// While a row is edited its values live in the manager's row image (the
// list's row fields); the file's buffer holds the record until a save moves
// the paired fields in. "Nothing typed" means every pair's row value equals
// the buffer's field.
//
// A change that another station made first (ChangeRecord answers 2 after
// the RI entry's warning and re-read) is never written over by pressing
// Enter again: the row leaves editing showing the stored version, and what
// the user typed is offered again when that record is next edited. Met by
// the window's close there is no next edit: the row stays in editing with
// what was typed, over the stored version, the window stays, and the next
// save writes it.
//
// A record another station deleted (ChangeRecord answers 4, said once) is
// not there to save or show: the row leaves editing, also at a close,
// whose window stays once so the user sees it, and the list's owner
// refills the page without it.
//
// Closing the window ends the row once, as the close hands over the
// editor's text with itself: a row saved or given up hands the close on to
// the window's own handling (a form's question); one kept in editing keeps
// the window open.
//
// A row the list could not write (InsertRecord or ChangeRecord answered
// neither 0 nor 2: a lock, a failed write) stays in editing with what was
// typed, and the buffer holds the record the row started from again, put
// back by the manager whatever the list's AfterSave does: Enter (or Yes to
// the question) then writes the typed values.
//
// InsertRecord, ChangeRecord and DeleteRecord are saves: a read that fails
// in them never stops the act of the window the list is in (framework/
// act.h), they answer it themselves. Inside such an act (the list of an
// update form) each event the editor takes is an act of its own: a read
// that fails there (a link snapshot in BeforeSave, a FillRow) is said once,
// the buffers go back as the event found them, and the row stays in
// editing.
//
// RegisterEditInPlace is the manager of the register lists; EditInPlaceBrowse
// a browse whose Insert, Change and Delete run it.
#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/browse.h"
#include "framework/page_list.h"
#include "framework/record.h"
#include "platform/ui/window.h"

namespace tav::framework {

class EditInPlaceManager {
 public:
  // What ends a row and how.
  enum class Action { Save, Ask, Discard };
  struct Settings {
    int32_t* navigation = nullptr;  // receives 2008/2009; cleared by Run
    bool deleteAsks = false;        // false: the current row is deleted without a question
    bool insertAbove = false;       // false: a new row goes below the current row
    Action focusLoss = Action::Save;  // leaving the row for another control, a resize, closing
    Action arrows = Action::Save;     // Up and Down
    bool arrowsMove = true;           // ... then ask for the previous or next row
    bool keepColumn = true;           // ... and go on in the same column there
    // false: a new row left untouched (one primed with values too) is
    // dropped by Up and Down, no row move asked; Enter still saves it.
    bool arrowsSaveUntouched = true;
    Action enter = Action::Save;
    Action tabLast = Action::Ask;     // Tab in the last editable column
  };

  virtual ~EditInPlaceManager() = default;

  // ---- the operations a list overrides ----
  // The manager's own Init: the list, its window and the settings; empties
  // the field pairs (an override adds them after calling this).
  virtual void Init(tav::ui::Window& w, PageList& list, const Settings& s);
  virtual void ScrollList(tav::ui::Ev e);
  virtual void ResetList(tav::ui::Ev e);
  virtual void FillRow() {}
  virtual int PrimeInsert() { return 0; }
  virtual void BeforeSave() {}
  virtual void AfterSave() {}
  virtual void AfterCancelInsert() {}
  virtual int DeleteRecord(bool /*ask*/) { return 3; }
  virtual int InsertRecord() { return 3; }
  // 0 written; 2 another station changed the record first and the buffer
  // holds its version now; 4 another station deleted it (said); anything
  // else not written.
  virtual int ChangeRecord() { return 3; }
  static constexpr int kReread = 2;
  static constexpr int kGone = 4;

  // How an editor's picture stands to its column's: the column's own, or
  // with a final "B" that keeps an untouched new row blank (a code of
  // "@P###P" that would otherwise show, and store, 000).
  enum class Blank { AsColumn, WhenZero };

  // One request (1 insert, 2 change, 3 delete) on the current row.
  int Run(int request);
  // The next change starts in the column showing list field `field`
  // (1-based, as a double click reports it).
  void startAtField(int field);

 protected:
  // A pair: the file field `field` (declaration index) shown in list field
  // `listField` (1-based), edited in that field's picture, so that a value
  // is typed as the list shows it and shows so while the row is edited.
  // Called from Init, once the list is known; a list field without a
  // picture cannot be edited (logic_error).
  void AddPair(int field, int listField, Blank blank = Blank::AsColumn, bool upper = false);
  tav::ui::Window& window() { return *w_; }
  PageList& list() { return *list_; }
  // FillRow for a list of `file`: the current row shows the buffer as the
  // list formats it, at the record's position.
  void showCurrentRow(const tav::store::File& file);

 private:
  struct Pair {
    int field;
    int listField;
    std::string picture;
    bool upper;
  };
  // Gone: the record was deleted meanwhile; the row left editing.
  enum class End { Kept, Saved, Discarded, Gone };

  bool typed() const;
  // `closing`: the window's close ends the row.
  End save(bool closing = false);
  End discard();
  End act(Action a, bool closing = false);
  End handle(const tav::ui::Event& ev);  // one thing done in the row
  void showValues();
  void openEditor();

  tav::ui::Window* w_ = nullptr;
  PageList* list_ = nullptr;
  Settings s_;
  std::vector<Pair> pairs_;
  Image row_;            // the edited row's values
  int rowNo_ = 0;
  int col_ = 1;          // the pair being edited, 1-based
  int nextCol_ = 0;      // where the next change starts (0: the first)
  int startField_ = 0;   // the list field a double click asked for
  bool insert_ = false;
  bool primed_ = false;  // an insert that started with values in the buffer
  int response_ = 2;
  Image offered_;        // typed values a re-read kept from being written
  tav::store::Position offeredAt_ = 0;
};

// The register lists' manager: the operations of every list that keeps a
// file's records in its rows. Saves write through the file's referential-
// integrity entries without a transaction.
class RegisterEditInPlace : public EditInPlaceManager {
 public:
  struct Entries {
    int (*update)(int flag) = nullptr;  // UpdateCascade<Label>
    int (*remove)() = nullptr;          // DeleteCascade<Label>
    void (*snapshot)() = nullptr;       // SnapshotLinks<Label>, for a file with dependants
  };
  // `keyName` is the unique key's name that warning 24 shows; "" when the
  // file has none (every insert error is then warning 14).
  RegisterEditInPlace(tav::store::File& file, std::string keyName, Entries entries);

  // A column edited in place, in column order, in the list field's picture.
  template <class T>
  void column(const T& member, int listField, Blank blank = Blank::AsColumn, bool upper = false) {
    columns_.push_back({fieldOf(file_, member), listField, blank, upper});
  }

  void Init(tav::ui::Window& w, PageList& list, const Settings& s) override;
  void FillRow() override;
  int PrimeInsert() override;
  void BeforeSave() override;
  void AfterSave() override;
  int DeleteRecord(bool ask) override;
  int InsertRecord() override;
  int ChangeRecord() override;

 private:
  struct Column {
    int field, listField;
    Blank blank;
    bool upper;
  };
  tav::store::File& file_;
  std::string keyName_;
  Entries entries_;
  std::vector<Column> columns_;
  Image copy_;
};

// One request on list `l` through `manager`, following the row moves it asks
// for (Up/Down to the next row; a further insert starts from `nextInsert`,
// which clears the buffer and primes the range). The response, also left in
// `*response` after each row. A browse's and a form's lists use it alike.
int RunEditInPlace(EditInPlaceManager& manager, tav::ui::Window& w, PageList& l,
                   const EditInPlaceManager::Settings& settings, int request,
                   const std::function<void()>& nextInsert, int* response = nullptr);

// A browse whose rows are edited in place: Insert, Change and Delete run the
// manager, and the row moves it asks for are followed here.
class EditInPlaceBrowse : public Browse {
 public:
  EditInPlaceBrowse(std::string caption, tav::store::File& file, EditInPlaceManager& manager);

 protected:
  // The right the user needs to edit ("S", "P", or "" a project member):
  // checked before every insert, change and delete when `checkAccess` is set
  // or the right is not blank, on the project `accessProject` names (the
  // program's current project unless the list chooses its own). A refusal
  // edits nothing and leaves the list open.
  bool checkAccess = false;
  std::string right;
  std::function<std::string()> accessProject;
  EditInPlaceManager::Settings settings;

  int update(int request) override;

 private:
  EditInPlaceManager& manager_;
};

}  // namespace tav::framework
