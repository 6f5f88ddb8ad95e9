#include "framework/page_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "framework/act.h"
#include "framework/checked_read.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/store/read_batch.h"
#include "platform/text/types.h"
#include "platform/ui/services.h"

namespace tav::framework {

namespace st = tav::store;
namespace ui = tav::ui;

PageList::PageList(ui::Window& w, std::string listId, st::File& file)
    : w_(w), id_(std::move(listId)), file_(file) {}

void PageList::join(st::File& file, const st::Key& key, std::function<void()> prime) {
  joins_.push_back({&file, &key, std::move(prime)});
}

// One read per joined file and row; the filter and the row formatter then
// look at the buffers as often as they like.
void PageList::readJoins(bool watched) {
  for (const Join& j : joins_) {
    j.prime();
    if (watched) j.file->watch();
    ReadOrClear(*j.file, *j.key);
  }
}

PageList::Buffers PageList::keepBuffers() {
  Buffers b;
  b.record = imageOf(file_);
  const auto& d = file_.decl();
  if (file_.memo() && d.memoSize) b.memo.assign(file_.memo(), d.memoSize);
  for (const Join& j : joins_) b.joined.push_back(imageOf(*j.file));
  return b;
}

void PageList::putBuffers(const Buffers& b) {
  restore(file_, b.record);
  if (!b.memo.empty() && file_.memo()) std::memcpy(file_.memo(), b.memo.data(), b.memo.size());
  for (size_t i = 0; i < joins_.size() && i < b.joined.size(); ++i) restore(*joins_[i].file, b.joined[i]);
}

int PageList::addOrder(SortOrder o) {
  orders_.push_back(std::move(o));
  savedRange_.emplace_back();
  thumbs_.emplace_back();
  return static_cast<int>(orders_.size());
}

void PageList::setOrder(int n) {
  if (n < 1 || n > static_cast<int>(orders_.size())) n = 1;
  previousOrder_ = order_;
  order_ = n;
}

const st::FieldDecl* PageList::keyField(int component) const {
  const st::KeyDecl& k = so().key->decl();
  if (component < 0 || component >= k.componentCount) return nullptr;
  return &file_.decl().fields[k.components[component]];
}

const st::FieldDecl* PageList::locatorField() const { return keyField(so().rangeFields); }

int PageList::stepComponent() const {
  return so().locatorComponent >= 0 ? so().locatorComponent : so().rangeFields;
}

void PageList::blankKeyFrom(int component) {
  const st::KeyDecl& k = so().key->decl();
  for (int i = std::max(component, 0); i < k.componentCount; ++i) {
    const st::FieldDecl& d = *keyField(i);
    if (isText(d))
      std::memset(static_cast<char*>(file_.record()) + d.offset, ' ', d.size);
    else
      setFieldNumber(file_.record(), d, 0);
  }
}

int PageList::pageSize() { return std::max(1, control().items()); }

void PageList::fail() {
  if (failed_) return;
  failed_ = true;
  failure_ = st::KeptError();
  warnings_.push_back(35);
  if (readDepth_ == 0) sayWarnings();
}

void PageList::warnView() {
  warnings_.push_back(36);
  if (readDepth_ == 0) sayWarnings();
}

void PageList::sayWarnings() {
  std::vector<int> said;
  said.swap(warnings_);
  for (int n : said) {
    if (n == 35) {
      failure_.restore();
      dict::ShowWarningText(35, file_.label());
      if (w_.isOpen()) w_.post(ui::Ev::CloseWindow);
    } else {
      dict::ShowWarning(n);
    }
  }
}

struct PageList::Reads::View {
  std::vector<PageRow> page;
  int current, thumb, order, previousOrder;
  Read last, before;
  bool hitEnd, wholeView, resumeHere;
  std::string locatorText;
  std::vector<Image> savedRange;
};

PageList::Reads::Reads(PageList& l) : l_(l), unwinding_(std::uncaught_exceptions()) {
  if (l_.readDepth_++ != 0) return;
  l_.batch_.emplace();
  if (InAct() || InOwnRefresh())
    view_.reset(new View{l_.page_, l_.current_, l_.thumb_, l_.order_, l_.previousOrder_, l_.last_, l_.before_,
                         l_.hitEnd_, l_.wholeView_, l_.resumeHere_, l_.locatorText_, l_.savedRange_});
}

PageList::Reads::~Reads() {
  if (--l_.readDepth_ != 0) return;
  l_.batch_.reset();
  if (view_ && std::uncaught_exceptions() > unwinding_) {
    View& v = *view_;
    l_.page_ = std::move(v.page);
    l_.current_ = v.current;
    l_.thumb_ = v.thumb;
    l_.order_ = v.order;
    l_.previousOrder_ = v.previousOrder;
    l_.last_ = std::move(v.last);
    l_.before_ = std::move(v.before);
    l_.hitEnd_ = v.hitEnd;
    l_.wholeView_ = v.wholeView;
    l_.resumeHere_ = v.resumeHere;
    l_.locatorText_ = std::move(v.locatorText);
    l_.savedRange_ = std::move(v.savedRange);
  }
  l_.sayWarnings();
}

// ---- range --------------------------------------------------------------------

void PageList::saveRange() {
  const SortOrder& o = so();
  if (o.rangeFields == 0 || !o.primeRange) return;
  const Image keep = imageOf(file_);
  o.primeRange();
  savedRange_[order_ - 1] = imageOf(file_);
  restore(file_, keep);
}

bool PageList::rangeChanged() {
  const SortOrder& o = so();
  if (o.rangeFields == 0 || !o.primeRange) return false;
  const Image& saved = savedRange_[order_ - 1];
  if (saved.empty()) return true;
  const Image keep = imageOf(file_);
  o.primeRange();
  bool changed = false;
  for (int i = 0; i < o.rangeFields && !changed; ++i)
    changed = !sameField(file_.record(), saved.data(), *keyField(i));
  restore(file_, keep);
  return changed;
}

// Text range fields compare as the keys do, ignoring letter case.
bool PageList::inRange() const {
  const SortOrder& o = so();
  if (o.rangeFields == 0) return true;
  const Image& saved = savedRange_[order_ - 1];
  if (saved.empty()) return true;
  const char* rec = static_cast<const char*>(file_.record());
  for (int i = 0; i < o.rangeFields; ++i) {
    const st::FieldDecl& d = *keyField(i);
    if (!isText(d)) {
      if (!sameField(rec, saved.data(), d)) return false;
      continue;
    }
    if (upperPadded(std::string_view(rec + d.offset, d.size), d.size) !=
        upperPadded(std::string_view(saved.data() + d.offset, d.size), d.size))
      return false;
  }
  return true;
}

void PageList::restoreRange() {
  const SortOrder& o = so();
  const Image& saved = savedRange_[order_ - 1];
  if (o.rangeFields == 0 || saved.empty()) return;
  for (int i = 0; i < o.rangeFields; ++i) copyField(file_.record(), saved.data(), *keyField(i));
}

// ---- reading --------------------------------------------------------------------

void PageList::openView(bool forward) {
  const SortOrder& o = so();
  last_.valid = false;
  if (o.rangeFields == 0) {
    file_.set(*o.key);
  } else {
    const Image keep = imageOf(file_);
    file_.clear(forward ? -1 : 1);
    if (savedRange_[order_ - 1].empty() && o.primeRange) saveRange();
    restoreRange();
    file_.setAt(*o.key);
    restore(file_, keep);
  }
  if (st::errorCode() != st::NoError) warnView();
}

// Positions are ordered within equal key values (the store walks equal keys
// in position order), so the walk after pos - 1 starts at the record itself
// and the walk before pos + 1 ends with it.
void PageList::positionAt(const Image& rec, st::Position pos, bool forward) {
  restore(file_, rec);
  file_.setAfter(*so().key, forward ? pos - 1 : pos + 1);
  last_.valid = false;
}

void PageList::positionAfter(const PageRow& edge) {
  restore(file_, edge.record);
  file_.setAfter(*so().key, edge.pos);
}

PageList::Got PageList::readOne(bool forward) {
  if (failed_) return Got::Error;
  forward ? file_.next() : file_.previous();
  const int e = st::errorCode();
  if (e == st::NoRecErr) {
    restoreRange();
    return Got::End;
  }
  if (e != st::NoError) {
    fail();
    return Got::Error;
  }
  if (!inRange()) {
    restoreRange();
    return Got::End;
  }
  if (!joins_.empty() && !skipJoins_) readJoins(false);
  return Got::Row;
}

void PageList::addRow(bool forward) {
  // The current row keeps its place in the page, not its record: a scroll
  // by a page shows the next records under the same highlight.
  const int n = pageSize();
  while (rows() >= n) {
    if (forward)
      page_.erase(page_.begin());
    else
      page_.pop_back();
  }
  PageRow r;
  r.cells = formatRow ? formatRow() : ui::Row{};
  static_cast<Buffers&>(r) = keepBuffers();
  r.pos = file_.position();
  if (forward) {
    page_.push_back(std::move(r));
  } else {
    page_.insert(page_.begin(), std::move(r));
  }
}

int PageList::fill(int count, bool forward) {
  Reads reads(*this);
  wholeView_ = false;
  if (!page_.empty() && !resumeHere_) positionAfter(forward ? page_.back() : page_.front());
  int added = 0;
  while (added < count) {
    if (readOne(forward) != Got::Row) break;
    if (rowFilter && !rowFilter()) continue;
    last_ = {imageOf(file_), file_.position(), true};
    addRow(forward);
    ++added;
  }
  current_ = std::clamp(current_, page_.empty() ? 0 : 1, rows());
  return added;
}

// ---- page -------------------------------------------------------------------------

void PageList::clearPage(bool clearBuffer) {
  page_.clear();
  wholeView_ = false;
  current_ = 0;
  if (clearBuffer) file_.clear();
}

void PageList::loadRowRecord() {
  if (current_ < 1 || current_ > rows()) return;
  putBuffers(page_[current_ - 1]);
}

void PageList::withRowRecord(const std::function<void()>& f) {
  const Buffers keep = keepBuffers();
  if (current_ >= 1 && current_ <= rows()) {
    putBuffers(page_[current_ - 1]);
  } else {
    file_.clear();
    for (const Join& j : joins_) j.file->clear();
  }
  f();
  putBuffers(keep);
}

void PageList::walk(const std::function<void()>& each, bool ownRecord) {
  if (failed_ || orders_.empty()) return;
  const Buffers keep = keepBuffers();
  const Read lastKeep = last_;
  Reads reads(*this);
  openView(true);
  skipJoins_ = ownRecord;
  Got g;
  while ((g = readOne(true)) == Got::Row) {
    if (rowFilter && !rowFilter()) continue;
    each();
  }
  skipJoins_ = false;
  putBuffers(keep);
  last_ = lastKeep;
}

void PageList::walkFields(const std::function<void()>& each, std::initializer_list<Field> fields) {
  if (rowFilter && (!rowFilterActive || rowFilterActive())) return walk(each, true);
  const char* rec = static_cast<const char*>(file_.record());
  const size_t size = file_.decl().recordSize;
  std::vector<st::File::Bytes> bytes;
  for (const Field& f : fields) {
    const char* p = static_cast<const char*>(f.at);
    // A field of another buffer: whole records are read.
    if (p < rec || p + f.size > rec + size) return walk(each, true);
    bytes.push_back({static_cast<size_t>(p - rec), f.size});
  }
  file_.readOnly(bytes);
  walk(each, true);
  file_.readAll();
}

void PageList::forgetRange() {
  for (auto& s : savedRange_) s.clear();
}

void PageList::choose(int row) {
  if (row < 1 || row > rows()) return;
  current_ = row;
  loadRowRecord();
}

void PageList::setCurrent(int row) { current_ = page_.empty() ? 0 : std::clamp(row, 1, rows()); }

void PageList::removeCurrent() {
  if (current_ < 1 || current_ > rows()) return;
  page_.erase(page_.begin() + (current_ - 1));
  wholeView_ = false;
  // The row that followed takes the place; past the end, RefreshPage takes
  // the last row.
}

int PageList::insertRow(int after, ui::Row cells) {
  const int n = pageSize();
  wholeView_ = false;
  after = std::clamp(after, 0, rows());
  if (rows() >= n) {
    if (current_ == rows()) {
      page_.erase(page_.begin());
      --after;
      if (current_ > 0) --current_;
    } else {
      page_.pop_back();
    }
  }
  PageRow r;
  r.cells = std::move(cells);
  r.record = imageOf(file_);
  page_.insert(page_.begin() + after, std::move(r));
  return after + 1;
}

void PageList::setRow(int row, ui::Row cells, st::Position pos) {
  PageRow& r = page_.at(row - 1);
  wholeView_ = false;
  r.cells = std::move(cells);
  r.record = imageOf(file_);
  r.pos = pos;
}

void PageList::setRowCells(int row, ui::Row cells) { page_.at(row - 1).cells = std::move(cells); }

void PageList::dropRow(int row) {
  if (row < 1 || row > rows()) return;
  page_.erase(page_.begin() + (row - 1));
  wholeView_ = false;
  if (current_ >= row) --current_;
  setCurrent(current_);
}

void PageList::refreshPage(Refresh mode) {
  ui::WaitCursor busy;
  Reads reads(*this);
  const int n = pageSize();
  bool anchored = false;
  st::Position anchor = 0;
  // Where the forward fill of an anchored refresh started.
  Image startRecord;
  st::Position startPos = 0;
  bool forward = mode != Refresh::FromEnd;
  if (mode == Refresh::AtCurrentRecord && last_.valid) {
    anchored = true;
    anchor = last_.pos;
    startRecord = last_.record;
    startPos = last_.pos;
    positionAt(last_.record, last_.pos, true);
  } else if (mode != Refresh::FromEnd && !page_.empty()) {
    const int c = current_ >= 1 && current_ <= rows() ? current_ : rows();
    anchored = true;
    anchor = page_[c - 1].pos;
    const PageRow first = page_.front();
    startRecord = first.record;
    startPos = first.pos;
    positionAt(first.record, first.pos, true);
  } else if (mode == Refresh::FromEnd && before_.valid) {
    positionAt(before_.record, before_.pos, false);
  } else {
    openView(forward);
  }
  // A locate's seek start, before which a backward completion goes on.
  const Read seekStart = mode == Refresh::AtCurrentRecord ? before_ : Read{};
  before_.valid = false;
  page_.clear();
  current_ = 0;
  fill(n, forward);
  if (anchored && rows() < n && !failed_) {
    // Nothing from the start on passed: only the records before it are
    // left to look through (a filter matching nothing reads the range once).
    if (page_.empty()) {
      positionAt(startRecord, startPos, false);
    } else if (seekStart.valid && page_.front().pos == startPos) {
      // The page begins at the record the seek found; what lay between
      // the seek's start and it passed nothing.
      positionAt(seekStart.record, seekStart.pos, false);
      resumeHere_ = true;
    }
    fill(n - rows(), false);
    resumeHere_ = false;
  }
  if (page_.empty()) {
    current_ = 0;
    file_.clear();
  } else {
    current_ = 0;
    if (anchored)
      for (int i = 0; i < rows() && !current_; ++i)
        if (page_[i].pos == anchor) current_ = i + 1;
    if (!current_) current_ = anchored || mode == Refresh::FromEnd ? rows() : 1;
    loadRowRecord();
  }
  // Every fill above starts at an edge of the view or runs on the other way
  // from where the first one started: short of a page, both ran out.
  wholeView_ = !failed_ && rows() < n;
  show();
}

void PageList::locate(LocateBy reason) {
  Reads reads(*this);
  if (reason == LocateBy::OnValue) {
    restoreRange();
    if (savedRange_[order_ - 1].empty() && so().rangeFields) {
      saveRange();
      restoreRange();
    }
    file_.setAt(*so().key);
    last_.valid = false;
  } else {
    positionAt(imageOf(file_), file_.position(), true);
  }
  if (st::errorCode() != st::NoError) warnView();
  // Where the seek starts: when nothing from here on passes, only the
  // records before it are left to look through.
  const Read start{imageOf(file_), reason == LocateBy::OnValue ? 0 : file_.position(), true};
  page_.clear();
  current_ = 0;
  Got g;
  bool passedOver = false;
  for (;;) {
    g = readOne(true);
    if (g != Got::Row || !rowFilter || rowFilter()) break;
    passedOver = true;
  }
  if (g == Got::Error) return;
  if (g == Got::Row) {
    last_ = {imageOf(file_), file_.position(), true};
    // The records the seek passed over do not pass: a page completed
    // backwards goes on before where the seek started, not through them.
    if (passedOver) before_ = start;
    refreshPage(Refresh::AtCurrentRecord);
  } else {
    before_ = start;
    refreshPage(Refresh::FromEnd);
  }
  if (postNewSelection) postNewSelection();
}

bool PageList::watchRow() {
  watchFailed_ = false;
  if (page_.empty()) return false;
  const int sel = control().selected();
  if (sel >= 1 && sel <= rows()) current_ = sel;
  file_.watch();
  file_.reget(page_[current_ - 1].pos);
  if (st::errorCode() != st::NoError) {
    watchFailed_ = LastRead() == Exists::Failed;
    loadRowRecord();
    return false;
  }
  // The joined records as they stand too: a form started on one of them
  // must notice another station's change as well.
  if (!joins_.empty()) readJoins(true);
  return true;
}

// ---- scrolling ---------------------------------------------------------------------

void PageList::scroll(ui::Ev e) {
  if (page_.empty()) return;
  Reads reads(*this);
  locatorText_.clear();
  const int n = pageSize();
  hitEnd_ = false;
  bool up = false;
  switch (e) {
    case ui::Ev::ScrollUp:
      up = true;
      if (current_ > 1)
        --current_;
      else if (fill(1, false) == 0)
        hitEnd_ = true;
      else
        current_ = 1;
      break;
    case ui::Ev::ScrollDown:
      if (current_ < rows())
        ++current_;
      else if (fill(1, true) == 0)
        hitEnd_ = true;
      else
        current_ = rows();
      break;
    case ui::Ev::PageUp: {
      up = true;
      const int got = fill(n, false);
      if (got < n) {
        hitEnd_ = true;
        current_ = std::max(1, current_ - (n - got));
      }
      break;
    }
    case ui::Ev::PageDown: {
      const int got = fill(n, true);
      if (got < n) {
        hitEnd_ = true;
        current_ = std::min(rows(), current_ + (n - got));
      }
      break;
    }
    case ui::Ev::ScrollTop:
      up = true;
      hitEnd_ = true;
      clearPage(false);
      openView(true);
      fill(n, true);
      current_ = page_.empty() ? 0 : 1;
      break;
    case ui::Ev::ScrollBottom:
      hitEnd_ = true;
      clearPage(false);
      openView(false);
      fill(n, false);
      current_ = rows();
      break;
    default:
      return;
  }
  if (page_.empty()) {
    file_.clear();
  } else {
    loadRowRecord();
  }
  if (!so().dynamicThumb) {
    thumb_ = 50;
    if (rows() < n) thumb_ = 0;
    if (hitEnd_) thumb_ = up ? 0 : 100;
  }
  show();
  if (postNewSelection) postNewSelection();
}

// ---- thumb and locator -----------------------------------------------------------------

void PageList::buildThumbTable() {
  ThumbTable& t = thumbs_[order_ - 1];
  t.clear();
  const st::FieldDecl* f = locatorField();
  // An empty page after a fill: no record of the range passes the filter,
  // so there are no values to spread (and no need to read the range again).
  if (!so().dynamicThumb || !f || failed_ || page_.empty()) return;
  if (wholeView_) {
    // The page already holds the first and the last record that pass: no
    // need to read the view from both ends (a filter matching a few records
    // of a long register would read it all again).
    setThumbTable(t, *f, page_.front().record, page_.back().record);
    return;
  }
  Reads reads(*this);
  const Buffers keep = keepBuffers();
  const Read lastKeep = last_;
  auto edge = [&](bool forward, Image& out) {
    openView(forward);
    Got g;
    do {
      g = readOne(forward);
    } while (g == Got::Row && rowFilter && !rowFilter());
    if (g != Got::Row) return false;
    out = imageOf(file_);
    return true;
  };
  Image high, low;
  const bool found = edge(false, high) && edge(true, low);
  putBuffers(keep);
  last_ = lastKeep;
  if (found) setThumbTable(t, *f, low, high);
}

void PageList::setThumbTable(ThumbTable& t, const st::FieldDecl& f, const Image& low, const Image& high) {
  if (isText(f))
    t.buildText(std::string_view(low.data() + f.offset, f.size), std::string_view(high.data() + f.offset, f.size),
                f.size);
  else
    t.buildNumber(fieldNumber(low.data(), f), fieldNumber(high.data(), f));
}

void PageList::selectionThumb() {
  if (!so().dynamicThumb) return;
  const ThumbTable& t = thumbs_[order_ - 1];
  const st::FieldDecl* f = locatorField();
  if (!f || !t.built() || page_.empty()) return;
  if (rows() < pageSize()) {
    thumb_ = 0;
    return;
  }
  const char* rec = page_[current_ - 1].record.data();
  thumb_ = isText(*f) ? t.position(std::string_view(rec + f->offset, f->size))
                      : t.position(fieldNumber(rec, *f));
}

void PageList::dragThumb(int pos) {
  if (pos <= 1) {
    scroll(ui::Ev::ScrollTop);
    return;
  }
  if (pos >= ThumbTable::kEntries) {
    scroll(ui::Ev::ScrollBottom);
    return;
  }
  const ThumbTable& t = thumbs_[order_ - 1];
  const st::FieldDecl* f = locatorField();
  if (!so().dynamicThumb || !t.built() || !f) return;
  if (t.numeric())
    setFieldNumber(file_.record(), *f, t.numberEntry(pos));
  else
    std::memcpy(static_cast<char*>(file_.record()) + f->offset, t.textEntry(pos).data(), f->size);
  locate(LocateBy::OnValue);
  thumb_ = pos;
  show();
}

bool PageList::stepLocator(std::string_view utf8Char) {
  const st::FieldDecl* f = keyField(stepComponent());
  if (page_.empty() || !so().locator || !f) return false;
  const std::string cp = toCp1252(utf8Char);
  if (cp.empty() || cp[0] == ' ') return false;
  const auto typed = upperCp1252(static_cast<unsigned char>(cp[0]));
  auto firstOf = [&](const char* rec) -> unsigned char {
    if (isText(*f)) return upperCp1252(static_cast<unsigned char>(rec[f->offset]));
    const std::string digits = numberText(fieldNumber(rec, *f));
    return digits.empty() ? ' ' : static_cast<unsigned char>(digits[0]);
  };
  if (firstOf(page_[current_ - 1].record.data()) == typed) scroll(ui::Ev::ScrollDown);
  if (firstOf(page_[current_ - 1].record.data()) != typed) {
    // The key from the locator field on starts at the typed character.
    blankKeyFrom(stepComponent());
    if (isText(*f))
      static_cast<char*>(file_.record())[f->offset] = static_cast<char>(typed);
    else
      setFieldNumber(file_.record(), *f, typed >= '0' && typed <= '9' ? typed - '0' : 0);
    locate(LocateBy::OnValue);
  } else {
    show();
  }
  return true;
}

void PageList::locateOnText() {
  const st::FieldDecl* f = locatorField();
  blankKeyFrom(so().rangeFields);
  if (isText(*f)) {
    const size_t n = std::min(locatorText_.size(), static_cast<size_t>(f->size));
    std::memcpy(static_cast<char*>(file_.record()) + f->offset, locatorText_.data(), n);
  } else {
    setFieldNumber(file_.record(), *f, std::atof(locatorText_.c_str()));
  }
  locate(LocateBy::OnValue);
}

bool PageList::typeLocator(std::string_view utf8Char) {
  if (so().incremental <= 0 || !locatorField()) return false;
  const std::string cp = toCp1252(utf8Char);
  if (cp.empty() || static_cast<unsigned char>(cp[0]) < ' ') return true;
  if (static_cast<int>(locatorText_.size()) >= so().incremental) return true;
  locatorText_ += cp[0];
  locateOnText();
  return true;
}

bool PageList::backLocator() {
  if (so().incremental <= 0 || !locatorField()) return false;
  if (locatorText_.empty()) return true;
  locatorText_.pop_back();
  locateOnText();
  return true;
}

void PageList::resetLocator(bool blankKey) {
  if (so().incremental <= 0) return;
  locatorText_.clear();
  if (blankKey) blankKeyFrom(so().rangeFields);
}

void PageList::show() {
  ui::Control& c = control();
  std::vector<ui::Row> shown;
  std::vector<std::string> keys;
  shown.reserve(page_.size());
  keys.reserve(page_.size());
  for (auto& r : page_) {
    shown.push_back(r.cells);
    keys.push_back(std::to_string(r.pos));
  }
  if (restyle) restyle(shown);
  c.rows(std::move(shown));
  // A click on an earlier page reaches the record clicked, by its position.
  c.rowKeys(std::move(keys));
  c.select(current_);
  c.thumb(thumb_);
  c.scrollbar(rows() >= pageSize());
}

}  // namespace tav::framework
