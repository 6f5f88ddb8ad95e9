// The page-loaded list: a list control that holds one page of a view.
//
// The view is one data file read in the order of a key, optionally tied to
// a range (the leading key fields equal a value such as the current
// project) and a row filter. The list never holds more rows than its
// control shows; every scroll reads further records forwards or backwards
// while rows fall off the other end. Each row keeps the record it was built
// from and its position, so the list resumes reading at an edge row, and an
// action re-reads exactly that record.
//
// Invariants:
//  - rows() <= the control's line count after every fill;
//  - current() is 0 exactly when the page is empty, else 1..rows();
//  - the file's record buffer holds the current row's record after every
//    operation that moves the current row (LoadRowRecord), and is cleared
//    when the page is empty.
//
// The list reads and writes only this thread's buffers of its file and of
// the files joined to it. What it shows goes to the control when show()
// runs; every operation below that changes the page calls it.
//
// Joined files: each record read is followed by one read of every joined
// record (by its key, primed from the record read); a row keeps them, so
// the row filter, formatRow and the window see them, and a joined record
// that is missing is a cleared buffer. A file's memo travels with its row.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/record.h"
#include "framework/thumb.h"
#include "platform/store/file.h"
#include "platform/store/read_batch.h"
#include "platform/ui/window.h"

namespace tav::framework {

// A sort state: the key the view reads by, and what ties it to its range.
struct SortOrder {
  const tav::store::Key* key = nullptr;
  // The leading key fields that the range fixes (0: no range).
  int rangeFields = 0;
  // Puts the live range value into those fields of the buffer.
  std::function<void()> primeRange;
  // The thumb stands on a table of key values (else a fixed thumb).
  bool dynamicThumb = false;
  // Typed characters step through the rows by the first key field after the
  // range.
  bool locator = true;
  // The key component the step locator compares and sets instead (-1: the
  // first after the range); the components before it keep the buffer's
  // values, so the step stays among the rows that share them.
  int locatorComponent = -1;
  // Typed text of up to this many characters locates on the first key field
  // after the range (0: no such locator; typed characters step instead).
  // Scrolls and every choice of this order empty the text.
  int incremental = 0;
};

enum class Refresh { FromTop, FromEnd, AtCurrentRecord, KeepPage };
enum class LocateBy { OnValue, AtCurrentRecord };

class PageList {
 public:
  PageList(tav::ui::Window& w, std::string listId, tav::store::File& file);

  // ---- declaration ----
  int addOrder(SortOrder o);  // its number, from 1
  int orderCount() const { return static_cast<int>(orders_.size()); }
  SortOrder& orderAt(int n) { return orders_.at(n - 1); }
  // Builds a row from the record buffers (the file's holds the record).
  std::function<tav::ui::Row()> formatRow;
  // Whether the record in the buffer is shown; unset: every record.
  std::function<bool()> rowFilter;
  // Whether rowFilter may now drop a record for a field walkFields does not
  // read; unset: whenever it is set.
  std::function<bool()> rowFilterActive;
  // Restyles the page after every fill (row colours).
  std::function<void(std::vector<tav::ui::Row>&)> restyle;
  // Asks the window to handle a new selection of the list once.
  std::function<void()> postNewSelection;
  // A file read with every row: `prime` puts the row's values into the
  // key fields of `key` (in the joined file's buffer).
  void join(tav::store::File& file, const tav::store::Key& key, std::function<void()> prime);

  tav::store::File& file() { return file_; }
  tav::ui::Control& control() { return w_[id_]; }
  const std::string& id() const { return id_; }
  // The list control's id, when the window names it otherwise than the
  // constructor was told (before the window is built).
  void setId(std::string listId) { id_ = std::move(listId); }

  // ---- state ----
  int order() const { return order_; }
  int previousOrder() const { return previousOrder_; }
  void setOrder(int n);  // the order the next OpenView uses
  int rows() const { return static_cast<int>(page_.size()); }
  bool empty() const { return page_.empty(); }
  int current() const { return current_; }
  int thumb() const { return thumb_; }
  bool failed() const { return failed_; }
  tav::store::Position positionOf(int row) const { return page_.at(row - 1).pos; }
  // The range value of the current order as the last refill saved it,
  // differing from the live one.
  bool rangeChanged();

  // ---- operations ----
  // Positions the view at the start of its range (forward) or after its end.
  void openView(bool forward = true);
  // Reads up to `count` rows in the direction; returns how many it added.
  int fill(int count, bool forward);
  // One of the six scroll events; nothing when the page is empty.
  void scroll(tav::ui::Ev e);
  void refreshPage(Refresh mode);
  void locate(LocateBy reason);
  // The range value the next refill compares with.
  void saveRange();
  // Puts the saved range value into the buffer's range fields (a new record
  // of the list).
  void putRange() { restoreRange(); }
  // The highlighted row becomes current and its record is read again by its
  // position with the change watch armed. False when the page is empty or
  // the record is gone or could not be read (then the buffer is left as
  // the row had it and the caller must not act on it); watchFailed() tells
  // a read that failed (a lock) from a record another station removed.
  bool watchRow();
  bool watchFailed() const { return watchFailed_; }
  // Copies the current row's record into the buffer (nothing when empty).
  void loadRowRecord();
  // Runs `f` with the current row's records in the buffers (cleared ones
  // when the page is empty) and puts the buffers back afterwards.
  void withRowRecord(const std::function<void()>& f);
  // Every record of the range that passes the row filter, with its joined
  // records, from the first: `each` sees them in the buffers. The buffers
  // and the page stay as they were (totals over the whole list).
  // `ownRecord`: neither the row filter nor `each` reads a joined record
  // (no free text to look for in them, a sum of the list's own fields), so
  // the joins are not read, which over a long range is most of the walk.
  void walk(const std::function<void()>& each, bool ownRecord = false);
  // The same over the own record, for a total of a few of its fields: of
  // each record only `fields` (members of the file's record buffer) and the
  // order's key are read, so `fields` must hold all that `each` and the
  // window's own row rule (keep) read of the record. With a free-text
  // filter active (it may match any field) it reads whole records.
  struct Field {
    template <class T>
    Field(const T& f) : at(&f), size(sizeof(T)) {}  // NOLINT: a record member, as written
    const void* at;
    size_t size;
  };
  void walkFields(const std::function<void()>& each, std::initializer_list<Field> fields);
  // Forgets the saved range values: the next reset counts its range as
  // changed.
  void forgetRange();
  // The row the user highlighted becomes current and is loaded.
  void choose(int row);
  void removeCurrent();
  // Empties the page; with `clearBuffer` the file's buffer too.
  void clearPage(bool clearBuffer);
  // An in-place editor's row: inserted after `after` (0: at the top), the
  // page keeping its size; returns its row number.
  int insertRow(int after, tav::ui::Row cells);
  void setRow(int row, tav::ui::Row cells, tav::store::Position pos);
  void setRowCells(int row, tav::ui::Row cells);
  const tav::ui::Row& rowCells(int row) const { return page_.at(row - 1).cells; }
  void dropRow(int row);
  void setCurrent(int row);

  // ---- thumb, locator ----
  void buildThumbTable();
  // The thumb at a new selection (dynamic: from the current row's key).
  void selectionThumb();
  void dragThumb(int pos);
  // The step locator with one typed character; false when it does not apply.
  bool stepLocator(std::string_view utf8Char);
  // The incremental locator: a character appended (a blank too; control
  // characters are ignored), or the last one taken back; the text goes into
  // the locator's key field, the fields after it are blanked, and the list
  // locates on that value. False when the order has no such locator.
  bool typeLocator(std::string_view utf8Char);
  bool backLocator();
  const std::string& locatorText() const { return locatorText_; }

  // The list field (1-based) a double click was made in, while the change
  // it started runs (an edit in place starts in that column); 0 otherwise.
  int doubleClickedField() const { return doubleClicked_; }
  // Empties the incremental locator; with `blankKey` its key fields in the
  // buffer too, so the next locate on value starts at the top.
  void resetLocator(bool blankKey);

  // Sends the page, the selection, the thumb and the scroll bar to the control.
  void show();

  // A stretch of the list's reads under one store::ReadBatch. The warnings
  // the reads meet (36, and 35 with the window's close) are noted and said
  // after the outermost stretch has ended its batch, so no message waits
  // for the user inside it. Stretches nest; a stretch must not cover a
  // window callback that may wait (afterReset, a form, a popup).
  class Reads {
   public:
    explicit Reads(PageList& l);
    ~Reads();
    Reads(const Reads&) = delete;
    Reads& operator=(const Reads&) = delete;

   private:
    PageList& l_;
    // What the view stood at when the outermost stretch began: a read that
    // stops the window's act or its own refresh (act.h) leaves the view as
    // it was, so the rows shown and the records behind them still agree.
    struct View;
    std::unique_ptr<View> view_;
    int unwinding_ = 0;
  };

 protected:
  // The lines a page holds: as many as the screen has room for.
  int pageSize();
  // The list's read failed (the thread's error): no more reads, warning 35
  // once the reads are done, and the window closes.
  void fail();
  int doubleClicked_ = 0;

 private:
  struct Join {
    tav::store::File* file;
    const tav::store::Key* key;
    std::function<void()> prime;
  };
  // The buffers a row restores: the record, its memo and the joined records.
  struct Buffers {
    Image record;
    std::string memo;
    std::vector<Image> joined;
  };
  struct PageRow : Buffers {
    tav::ui::Row cells;
    tav::store::Position pos = 0;
  };
  struct Read {
    Image record;
    tav::store::Position pos = 0;
    bool valid = false;
  };
  enum class Got { Row, End, Error };

  const SortOrder& so() const { return orders_.at(order_ - 1); }
  const tav::store::FieldDecl* keyField(int component) const;
  const tav::store::FieldDecl* locatorField() const;
  int stepComponent() const;
  // Blanks the key fields from `component` on.
  void blankKeyFrom(int component);
  void locateOnText();
  // Positions the walk on a record: inclusive, reading from it.
  void positionAt(const Image& rec, tav::store::Position pos, bool forward);
  void positionAfter(const PageRow& edge);
  Got readOne(bool forward);
  bool inRange() const;
  void restoreRange();
  void addRow(bool forward);
  void warnView();  // warning 36: the view could not be positioned
  void sayWarnings();
  static void setThumbTable(ThumbTable& t, const tav::store::FieldDecl& f, const Image& low, const Image& high);
  void readJoins(bool watched);
  Buffers keepBuffers();
  void putBuffers(const Buffers& b);

  tav::ui::Window& w_;
  std::string id_;
  tav::store::File& file_;
  std::vector<SortOrder> orders_;
  std::vector<Join> joins_;
  std::vector<Image> savedRange_;  // per order
  int order_ = 1, previousOrder_ = 0;
  std::vector<PageRow> page_;
  int current_ = 0;
  Read last_;          // the record last read into the view
  int thumb_ = 0;
  bool hitEnd_ = false;  // the last scroll ran into an end of the view
  bool failed_ = false;
  bool watchFailed_ = false;
  // The error of the read that failed the list, said by warning 35 however
  // many reads come between.
  tav::store::KeptError failure_;
  std::vector<ThumbTable> thumbs_;  // per order
  std::string locatorText_;         // code page; the incremental locator's text
  bool skipJoins_ = false;          // a walk over the own record only
  Read before_;                     // a fill from the end starts before this record instead
  bool resumeHere_ = false;         // the next fill reads on from where the view stands
  // The last refill ran out of records both ways: the page holds every
  // record of the view that passes the filter (the thumb's edges are on it).
  bool wholeView_ = false;
  int readDepth_ = 0;
  std::optional<tav::store::ReadBatch> batch_;
  std::vector<int> warnings_;  // noted inside a stretch of reads, in order
};

}  // namespace tav::framework
