#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/text/picture.h"
#include "platform/ui/backend.h"
#include "platform/ui/window.h"

namespace tav::ui {
namespace {

std::string_view trimmed(std::string_view s, bool leading) {
  while (leading && !s.empty() && s.front() == ' ') s.remove_prefix(1);
  return clipView(s);
}

// What a control shows for its variable: the picture's text without the
// padding that aligns it in a report column.
std::string shown(bool numeric, double n, const std::string& t, const std::string& pic) {
  const Picture& p = cachedPicture(pic);
  if (numeric) return std::string(trimmed(p.format(n), true));
  return std::string(trimmed(p.format(t), false));
}

std::string shown(const Binding& b, const std::string& pic) {
  return b.numeric() ? shown(true, b.getNumber(), {}, pic) : shown(false, 0, b.getText(), pic);
}

std::optional<double> plainNumber(std::string_view s) {
  std::string t(trimmed(s, true));
  if (t.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string plainText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Two values of a check box, option or drop list name the same choice:
// numerically when both are numbers ("1" and "1.0"), else as clipped text.
bool sameChoice(const std::string& a, const std::string& b) {
  auto na = plainNumber(a);
  auto nb = plainNumber(b);
  if (na && nb) return *na == *nb;
  return clipView(a) == clipView(b);
}

// Puts a plain value (a check box's or radio's value) into a variable.
bool assignPlain(const Binding& b, const std::string& v) {
  if (b.numeric()) {
    auto n = clipView(v).empty() ? std::optional<double>(0) : plainNumber(v);
    if (!n || !b.holds(*n)) return false;
    b.setNumber(*n);
  } else {
    b.setText(v);
  }
  return true;
}

// Puts typed text into a variable through its picture.
bool assignTyped(const Binding& b, const std::string& pic, bool upper, const std::string& input) {
  std::string text = upper ? upperUtf8(input) : input;
  const Picture& p = cachedPicture(pic);
  if (b.numeric()) {
    auto n = p.parse(text);
    if (!n || !b.holds(*n)) return false;
    b.setNumber(*n);
  } else {
    auto t = p.ok() ? p.parseText(text) : std::optional<std::string>(text);
    if (!t) return false;
    b.setText(*t);
  }
  return true;
}

// The most characters the user may type for a variable shown in a picture:
// a text picture's size, or what the variable holds when that is less (a
// picture wider than its field); a variable's width alone without a text
// picture. A date picture takes a date typed in full, its year in four
// digits ("15.03.2025"), though it may show two: cut to what it shows, the
// year typed would be read as another one. A year it cannot show (outside
// its window) is refused as it is read. 0 for no limit: a number, time or
// pattern picture refuses by itself what it cannot hold.
int typingLimit(const Binding& b, const std::string& pic) {
  constexpr size_t kFullDate = 10;  // "dd.mm.yyyy"
  if (!b.bound()) return 0;
  const Picture* p = pic.empty() ? nullptr : &cachedPicture(pic);
  if (p && p->kind() == Picture::Kind::Date) return static_cast<int>(std::max(p->width(), kFullDate));
  if (b.numeric()) return 0;
  size_t limit = b.chars;
  if (p && p->kind() == Picture::Kind::Text) {
    if (p->width() > 0 && (limit == 0 || p->width() < limit)) limit = p->width();
  } else if (p && p->ok()) {
    return 0;
  }
  return static_cast<int>(limit);
}

void need(bool ok, const std::string& id, const char* what) {
  if (!ok) throw std::logic_error("control '" + id + "': " + what);
}

// A row holds one cell per field of its list's format; one cell short or
// over shows every later value under the wrong heading. A strict backend
// (the tests') refuses such a row; the screen gets it cut or padded.
void fitRow(const ControlState& st, Row& r) {
  const size_t n = st.list.format.fields.size();
  if (r.size() == n) return;
  if (const Backend* b = backend(); b && b->strict())
    throw std::logic_error("list '" + st.id + "': a row of " + std::to_string(r.size()) + " cells for " +
                           std::to_string(n) + " fields");
  r.resize(n);
}

}  // namespace

Control::Control(Window* w, ControlState st, Binding b)
    : win_(w), st_(std::move(st)), var_(std::move(b)) {
  limitTyping();
}

void Control::limitTyping() {
  const bool typed = st_.kind == Kind::Entry || st_.kind == Kind::Combo || st_.kind == Kind::Memo;
  st_.maxChars = typed ? typingLimit(var_, st_.picture) : 0;
}

// ---- properties ----------------------------------------------------------

#define SETTER(name, type, field)       \
  Control& Control::name(type v) {      \
    if (st_.field != v) {               \
      st_.field = std::move(v);         \
      touch();                          \
    }                                   \
    return *this;                       \
  }

SETTER(text, std::string, text)
SETTER(tip, std::string, tip)
SETTER(icon, std::string, icon)
SETTER(width, int, width)
SETTER(height, int, height)
SETTER(hide, bool, hidden)
SETTER(keepSpace, bool, keepSpace)
SETTER(disable, bool, disabled)
SETTER(required, bool, required)
SETTER(upper, bool, upper)
SETTER(password, bool, password)
SETTER(readOnly, bool, readOnly)
SETTER(owe, bool, owed)
SETTER(defaultButton, bool, isDefault)
SETTER(fontColor, int32_t, fontColor)
SETTER(backColor, int32_t, backColor)
SETTER(link, bool, link)
SETTER(shortcut, std::string, shortcut)
SETTER(msg, std::string, msg)
SETTER(alertChars, bool, alertChars)
#undef SETTER

Control& Control::under(std::string list, int field) {
  if (st_.underList != list || st_.underField != field) {
    st_.underList = std::move(list);
    st_.underField = field;
    touch();
  }
  return *this;
}

Control& Control::picture(std::string p) {
  if (st_.picture != p) {
    st_.picture = std::move(p);
    limitTyping();
    touch();
  }
  return *this;
}

Control& Control::font(std::string face, int points, bool bold) {
  st_.font = std::move(face);
  st_.fontSize = points;
  st_.bold = bold;
  touch();
  return *this;
}

Control& Control::at(int x, int y, int w, int h) {
  st_.x = x, st_.y = y, st_.w = w, st_.h = h;
  touch();
  return *this;
}

Control& Control::values(std::string trueValue, std::string falseValue) {
  need(st_.kind == Kind::Check, st_.id, "values() is for check boxes");
  st_.trueValue = std::move(trueValue);
  st_.falseValue = std::move(falseValue);
  touch();
  return *this;
}

Control& Control::alert(Key k) {
  if (!alerted(k)) {
    st_.alerts.push_back(k);
    touch();
  }
  return *this;
}

bool Control::alerted(Key k) const {
  if (k == Key::Char) return st_.alertChars;
  return std::find(st_.alerts.begin(), st_.alerts.end(), k) != st_.alerts.end();
}

Control& Control::value(std::string v) {
  need(!var_.bound(), st_.id, "a bound control shows its variable");
  if (st_.value != v) {
    st_.value = std::move(v);
    touch();
  }
  return *this;
}

Control& Control::choices(std::vector<std::string> texts, std::vector<std::string> values) {
  need(st_.kind == Kind::DropList || st_.kind == Kind::Combo, st_.id, "choices() is for drop lists");
  need(values.empty() || values.size() == texts.size(), st_.id, "one value per choice");
  if (values.empty()) values = texts;
  st_.items = std::move(texts);
  st_.itemValues = std::move(values);
  touch();
  return *this;
}

bool Control::offers(std::string_view value) const {
  return std::find(st_.itemValues.begin(), st_.itemValues.end(), value) != st_.itemValues.end();
}

Control& Control::choose(int tab) {
  need(st_.kind == Kind::Sheet, st_.id, "choose() is for sheets");
  if (st_.choice != tab) {
    st_.choice = tab;
    touch();
  }
  return *this;
}

std::string Control::chosenTab() const {
  int n = 0;
  for (auto& c : win_->controls_)
    if (c->st_.parent == st_.id && c->st_.kind == Kind::Tab && ++n == st_.choice) return c->st_.id;
  return {};
}

// ---- lists -----------------------------------------------------------------

#define LISTONLY need(st_.kind == Kind::List, st_.id, "not a list")

Control& Control::format(ListFormat f) {
  LISTONLY;
  st_.list.format = std::move(f);
  touch();
  return *this;
}

namespace {
// Page numbers are unique in the program, so a number never names a page of
// another list.
std::atomic<uint64_t> lastPage{0};
// Enough for the pages a procedure can send between a user's two clicks,
// however far the screen lags behind it on a busy machine. A page sent again
// as it was keeps its number, so only pages that differ count.
constexpr size_t kPagesKept = 32;

// A row the procedure gave no key for is known by its texts.
std::string textKey(const Row& r) {
  std::string key;
  for (const Cell& c : r) (key += c.text) += '\x1f';
  return key;
}
}  // namespace

Control& Control::rows(std::vector<Row> rows) {
  LISTONLY;
  for (auto& r : rows) fitRow(st_, r);
  // The page going out is known by its texts unless the procedure keyed
  // it; worked out only now, so a keyed page (a page list's, sent at every
  // scroll) never builds them.
  if (!pages_.empty() && pages_.back().keys.empty()) {
    pages_.back().keys.reserve(st_.list.rows.size());
    for (const Row& r : st_.list.rows) pages_.back().keys.push_back(textKey(r));
    pages_.back().byText = true;
  }
  // The same rows again (a refresh, a show after every event) are the same
  // page; a keyed page is compared once its keys come (rowKeys).
  const bool same = !pages_.empty() && pages_.back().byText && rows.size() == pages_.back().keys.size() &&
                    std::equal(rows.begin(), rows.end(), pages_.back().keys.begin(),
                               [](const Row& r, const std::string& key) { return textKey(r) == key; });
  if (!same) {
    pages_.push_back(Page{++lastPage, {}});
    if (pages_.size() > kPagesKept) pages_.erase(pages_.begin());
  }
  st_.list.page = pages_.back().number;
  st_.list.rows = std::move(rows);
  if (st_.list.tree) st_.list.levels.resize(st_.list.rows.size(), 0);
  if (st_.list.selected > static_cast<int>(st_.list.rows.size()))
    st_.list.selected = static_cast<int>(st_.list.rows.size());
  touch();
  return *this;
}

Control& Control::rowKeys(std::vector<std::string> keys) {
  LISTONLY;
  need(!pages_.empty() && keys.size() == st_.list.rows.size(), st_.id, "one key per row");
  pages_.back().keys = std::move(keys);
  pages_.back().byText = false;
  // The same records in the same places as the page before: that page again.
  if (pages_.size() >= 2 && !pages_[pages_.size() - 2].byText && pages_[pages_.size() - 2].keys == pages_.back().keys) {
    pages_.pop_back();
    st_.list.page = pages_.back().number;
  }
  return *this;
}

int Control::rowNow(uint64_t page, int row) const {
  if (page == 0 || page == st_.list.page || pages_.empty()) return row;
  auto then = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.number == page; });
  // A page no longer known: its row may show any record now, so none.
  if (then == pages_.end()) return 0;
  if (row < 1 || row > static_cast<int>(then->keys.size())) return row;
  const std::string& key = then->keys[row - 1];
  const auto& now = pages_.back().keys;
  const auto& shown = st_.list.rows;
  const bool keyed = !now.empty();
  int best = 0;
  for (int i = 1; i <= static_cast<int>(shown.size()); ++i)
    if ((keyed ? now[i - 1] : textKey(shown[i - 1])) == key && (best == 0 || std::abs(i - row) < std::abs(best - row)))
      best = i;
  return best;
}

Control& Control::select(int row) {
  LISTONLY;
  row = std::clamp(row, 0, static_cast<int>(st_.list.rows.size()));
  if (st_.list.selected != row) {
    st_.list.selected = row;
    touch();
  }
  return *this;
}

Control& Control::lines(int n) {
  LISTONLY;
  st_.height = n;
  st_.list.items = n;
  touch();
  return *this;
}

Control& Control::imm(bool on) {
  LISTONLY;
  st_.list.imm = on;
  touch();
  return *this;
}

Control& Control::thumb(int pos) {
  LISTONLY;
  pos = std::clamp(pos, 0, 100);
  if (st_.list.thumb != pos) {
    st_.list.thumb = pos;
    touch();
  }
  return *this;
}

Control& Control::scrollbar(bool on) {
  LISTONLY;
  if (st_.list.scrollbar != on) {
    st_.list.scrollbar = on;
    touch();
  }
  return *this;
}

Control& Control::dragId(std::string id) {
  LISTONLY;
  st_.list.dragIds.push_back(std::move(id));
  touch();
  return *this;
}

Control& Control::dropId(std::string id) {
  LISTONLY;
  st_.list.dropIds.push_back(std::move(id));
  touch();
  return *this;
}

Control& Control::icons(std::vector<std::string> names) {
  LISTONLY;
  st_.list.icons = std::move(names);
  touch();
  return *this;
}

Control& Control::styles(std::vector<CellStyle> s) {
  LISTONLY;
  st_.list.styles = std::move(s);
  touch();
  return *this;
}

Control& Control::edit(int row, int field, Binding b, std::string picture, bool upper, std::vector<int> cells) {
  LISTONLY;
  need(row >= 1 && row <= static_cast<int>(st_.list.rows.size()), st_.id, "no such row to edit");
  need(field >= 1 && field <= static_cast<int>(st_.list.format.fields.size()), st_.id,
       "no such field to edit");
  need(b.bound(), st_.id, "an in-place editor needs a variable");
  editVar_ = std::move(b);
  st_.list.selected = row;
  const int limit = typingLimit(editVar_, picture);
  st_.list.edit = CellEdit{row, field, shown(editVar_, picture), std::move(picture), upper, limit, std::move(cells)};
  touch();
  return *this;
}

Control& Control::endEdit() {
  LISTONLY;
  if (st_.list.edit.row != 0) {
    st_.list.edit = CellEdit{};
    editVar_ = Binding{};
    touch();
  }
  return *this;
}

// ---- trees -------------------------------------------------------------------

namespace {

int depth(int level) { return level < 0 ? -level : level; }

// The rows under `row` (0-based) are [row + 1, end).
size_t subtreeEnd(const std::vector<int>& levels, size_t row) {
  const int d = depth(levels[row]);
  size_t end = row + 1;
  while (end < levels.size() && depth(levels[end]) > d) ++end;
  return end;
}

}  // namespace

Control& Control::tree(bool on) {
  LISTONLY;
  st_.list.tree = on;
  st_.list.levels.resize(on ? st_.list.rows.size() : 0, 0);
  touch();
  return *this;
}

Control& Control::treeRows(std::vector<TreeRow> rows) {
  LISTONLY;
  need(st_.list.tree, st_.id, "not a tree");
  for (auto& r : rows) fitRow(st_, r.cells);
  auto& L = st_.list;
  L.rows.clear();
  L.levels.clear();
  L.rows.reserve(rows.size());
  L.levels.reserve(rows.size());
  for (auto& r : rows) {
    L.rows.push_back(std::move(r.cells));
    L.levels.push_back(r.level);
  }
  L.selected = std::min(L.selected, static_cast<int>(L.rows.size()));
  touch();
  return *this;
}

int Control::level(int row) const {
  const auto& L = st_.list.levels;
  return row >= 1 && row <= static_cast<int>(L.size()) ? L[row - 1] : 0;
}

Control& Control::setTreeRow(int row, TreeRow r) {
  LISTONLY;
  need(st_.list.tree && row >= 1 && row <= static_cast<int>(st_.list.rows.size()), st_.id, "no such tree row");
  fitRow(st_, r.cells);
  st_.list.rows[row - 1] = std::move(r.cells);
  st_.list.levels[row - 1] = r.level;
  touch();
  return *this;
}

Control& Control::openRow(int row, std::vector<TreeRow> children) {
  LISTONLY;
  auto& L = st_.list;
  need(L.tree && row >= 1 && row <= static_cast<int>(L.rows.size()), st_.id, "no such tree row");
  for (auto& c : children) fitRow(st_, c.cells);
  const size_t i = row - 1;
  const size_t end = subtreeEnd(L.levels, i);
  const int removed = static_cast<int>(end - i - 1);
  const int added = static_cast<int>(children.size());
  L.levels[i] = depth(L.levels[i]);
  L.rows.erase(L.rows.begin() + i + 1, L.rows.begin() + end);
  L.levels.erase(L.levels.begin() + i + 1, L.levels.begin() + end);
  std::vector<Row> cells;
  std::vector<int> levels;
  cells.reserve(children.size());
  levels.reserve(children.size());
  for (auto& c : children) {
    cells.push_back(std::move(c.cells));
    levels.push_back(c.level);
  }
  L.rows.insert(L.rows.begin() + i + 1, std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
  L.levels.insert(L.levels.begin() + i + 1, levels.begin(), levels.end());
  if (L.selected > row + removed)
    L.selected += added - removed;
  else if (L.selected > row)
    L.selected = row;
  touch();
  return *this;
}

Control& Control::closeRow(int row) {
  LISTONLY;
  auto& L = st_.list;
  need(L.tree && row >= 1 && row <= static_cast<int>(L.rows.size()), st_.id, "no such tree row");
  const size_t i = row - 1;
  const size_t end = subtreeEnd(L.levels, i);
  const int removed = static_cast<int>(end - i - 1);
  if (removed == 0) return *this;
  L.rows.erase(L.rows.begin() + i + 1, L.rows.begin() + end);
  L.levels.erase(L.levels.begin() + i + 1, L.levels.begin() + end);
  L.levels[i] = -depth(L.levels[i]);
  if (L.selected > row + removed)
    L.selected -= removed;
  else if (L.selected > row)
    L.selected = row;
  touch();
  return *this;
}

int Control::parentRow(int row) const {
  const auto& L = st_.list.levels;
  if (row < 1 || row > static_cast<int>(L.size())) return 0;
  const int d = depth(L[row - 1]);
  for (int r = row - 1; r >= 1; --r)
    if (depth(L[r - 1]) < d) return r;
  return 0;
}

Control& Control::openAll(const std::function<std::vector<TreeRow>(const Row& row)>& childrenOf) {
  LISTONLY;
  auto& L = st_.list;
  need(L.tree, st_.id, "not a tree");
  const size_t fields = L.format.fields.size();
  std::vector<Row> rows;
  std::vector<int> levels;
  rows.reserve(L.rows.size());
  levels.reserve(L.rows.size());
  // A closed row goes in open, followed by the rows it brings in, each of
  // those opened the same way.
  std::function<void(Row&&, int)> add = [&](Row&& cells, int level) {
    rows.push_back(std::move(cells));
    levels.push_back(depth(level));
    if (level >= 0) return;
    std::vector<TreeRow> children = childrenOf(rows.back());
    for (auto& c : children) {
      c.cells.resize(fields);
      add(std::move(c.cells), c.level);
    }
  };
  int selected = 0;
  for (size_t i = 0; i < L.rows.size(); ++i) {
    if (static_cast<int>(i) + 1 == L.selected) selected = static_cast<int>(rows.size()) + 1;
    add(std::move(L.rows[i]), L.levels[i]);
  }
  L.rows = std::move(rows);
  L.levels = std::move(levels);
  L.selected = selected;
  touch();
  return *this;
}

Control& Control::closeAll(int level) {
  LISTONLY;
  auto& L = st_.list;
  need(L.tree, st_.id, "not a tree");
  size_t out = 0;
  int selected = 0;
  int skippingUnder = -1;  // the row (new index) whose rows are being dropped
  for (size_t i = 0; i < L.rows.size(); ++i) {
    const int d = depth(L.levels[i]);
    if (skippingUnder >= 0 && d > level) {
      if (static_cast<int>(i) + 1 == L.selected) selected = skippingUnder + 1;
      continue;
    }
    skippingUnder = -1;
    if (static_cast<int>(i) + 1 == L.selected) selected = static_cast<int>(out) + 1;
    int lv = L.levels[i];
    if (d == level && i + 1 < L.rows.size() && depth(L.levels[i + 1]) > d) {
      lv = -d;
      skippingUnder = static_cast<int>(out);
    }
    if (out != i) L.rows[out] = std::move(L.rows[i]);
    L.levels[out] = lv;
    ++out;
  }
  L.rows.resize(out);
  L.levels.resize(out);
  L.selected = selected;
  touch();
  return *this;
}

#undef LISTONLY

// ---- values ------------------------------------------------------------------

void Control::refresh() {
  std::string v;
  switch (st_.kind) {
    case Kind::List:
      if (editing()) {
        v = shown(editVar_, st_.list.edit.picture);
        if (v != st_.list.edit.value) {
          st_.list.edit.value = std::move(v);
          touch();
        }
      }
      return;
    case Kind::Progress:
      if (!var_.bound()) return;
      v = std::to_string(std::clamp(static_cast<int>(var_.numeric() ? var_.getNumber() : plainNumber(var_.getText()).value_or(0)), 0, 100));
      break;
    case Kind::Check:
      if (!var_.bound()) return;
      v = sameChoice(var_.numeric() ? plainText(var_.getNumber()) : var_.getText(),
                     st_.trueValue)
              ? st_.trueValue
              : st_.falseValue;
      break;
    case Kind::Option:
    case Kind::DropList: {
      if (!var_.bound()) return;
      v = var_.numeric() ? plainText(var_.getNumber()) : var_.getText();
      // Show the choice exactly as declared, so the screen can match it.
      if (st_.kind == Kind::DropList) {
        for (auto& iv : st_.itemValues)
          if (sameChoice(iv, v)) v = iv;
      } else {
        for (auto& c : win_->controls_)
          if (c->st_.parent == st_.id && c->st_.kind == Kind::Radio && sameChoice(c->st_.radioValue, v))
            v = c->st_.radioValue;
      }
      break;
    }
    default: {
      if (!var_.bound()) return;
      Shown& m = shown_;
      const bool numeric = var_.numeric();
      double n = 0;
      std::string t;
      if (numeric)
        n = var_.getNumber();
      else
        t = var_.getText();
      // The same variable value through the same picture shows the same.
      if (m.valid && m.picture == st_.picture && m.value == st_.value &&
          (numeric ? std::memcmp(&n, &m.number, sizeof n) == 0 : t == m.text))
        return;
      v = shown(numeric, n, t, st_.picture);
      m.valid = true;
      m.number = n;
      m.text = std::move(t);
      m.picture = st_.picture;
      m.value = v;
    }
  }
  if (v != st_.value) {
    st_.value = std::move(v);
    touch();
  }
}

bool Control::store(const std::string& input) {
  bool ok = true;
  if (!var_.bound()) {
    st_.value = st_.upper ? upperUtf8(input) : input;
  } else {
    switch (st_.kind) {
      case Kind::Check:
        ok = assignPlain(var_, input == st_.trueValue ? st_.trueValue : st_.falseValue);
        break;
      case Kind::Option:
      case Kind::DropList:
        ok = assignPlain(var_, input);
        break;
      default:
        // The text shown handed back untyped (a value the program put
        // there, longer than the picture shows or with more places) leaves
        // the variable as the program set it.
        if (input != shown(var_, st_.picture)) ok = assignTyped(var_, st_.picture, st_.upper, input);
    }
  }
  // The screen is told again even when nothing changed, so it shows the
  // value as the model holds it (reformatted, cut to the variable's width).
  touch();
  refresh();
  return ok;
}

bool Control::storeEdit(const std::string& input) {
  const CellEdit& e = st_.list.edit;
  // The editor hands its text over on every key that ends it: the value it
  // was opened on, untouched, is the program's and stays as it is.
  bool ok = input == shown(editVar_, e.picture) || assignTyped(editVar_, e.picture, e.upper, input);
  touch();
  refresh();
  return ok;
}

bool Control::blank() const {
  if (!var_.bound()) return clipView(st_.value).empty();
  if (var_.numeric()) return var_.getNumber() == 0;
  return clipView(var_.getText()).empty();
}

// ---- building ------------------------------------------------------------------

Control& Control::add(Kind k, std::string id, std::string text, Binding b) {
  need(isContainer(st_.kind), st_.id, "cannot hold controls");
  need((st_.kind == Kind::Sheet) == (k == Kind::Tab), st_.id.empty() ? "window" : st_.id,
       "a sheet holds tabs, and tabs belong to a sheet");
  need(k != Kind::Radio || st_.kind == Kind::Option, id, "a radio belongs to an option");
  need((k != Kind::Item && k != Kind::Separator) || st_.kind == Kind::Menu, id,
       "menu items belong to a menu");
  need(st_.kind != Kind::Menu || k == Kind::Item || k == Kind::Separator || k == Kind::Menu, st_.id,
       "a menu holds items");
  if (id.empty()) id = "_" + std::string(kindName(k)) + std::to_string(++win_->anon_);
  need(!win_->has(id), id, "the id is taken");
  ControlState st;
  st.id = std::move(id);
  st.kind = k;
  st.parent = st_.id;
  st.text = std::move(text);
  if (k == Kind::Tab && st_.choice == 0) {
    st_.choice = 1;
    touch();
  }
  return win_->adopt(std::make_unique<Control>(win_, std::move(st), std::move(b)));
}

Control& Control::prompt(std::string id, std::string text) { return add(Kind::Prompt, std::move(id), std::move(text), {}); }
Control& Control::string(std::string id, std::string text) { return add(Kind::String, std::move(id), std::move(text), {}); }
Control& Control::string(std::string id, Binding b, std::string pic) {
  return add(Kind::String, std::move(id), {}, std::move(b)).picture(std::move(pic));
}
Control& Control::entry(std::string id, Binding b, std::string pic) {
  return add(Kind::Entry, std::move(id), {}, std::move(b)).picture(std::move(pic));
}
Control& Control::memo(std::string id, Binding b, int lines) {
  return add(Kind::Memo, std::move(id), {}, std::move(b)).height(lines);
}
Control& Control::check(std::string id, std::string text, Binding b) { return add(Kind::Check, std::move(id), std::move(text), std::move(b)); }
Control& Control::option(std::string id, std::string text, Binding b) { return add(Kind::Option, std::move(id), std::move(text), std::move(b)); }
Control& Control::radio(std::string id, std::string text, std::string value) {
  Control& r = add(Kind::Radio, std::move(id), std::move(text), {});
  r.st_.radioValue = std::move(value);
  return r;
}
Control& Control::button(std::string id, std::string text) { return add(Kind::Button, std::move(id), std::move(text), {}); }
Control& Control::list(std::string id, ListFormat f, int lines) {
  return add(Kind::List, std::move(id), {}, {}).format(std::move(f)).lines(lines);
}
Control& Control::dropList(std::string id, Binding b) { return add(Kind::DropList, std::move(id), {}, std::move(b)); }
Control& Control::combo(std::string id, Binding b, std::string pic) {
  return add(Kind::Combo, std::move(id), {}, std::move(b)).picture(std::move(pic));
}
Control& Control::spin(std::string id, Binding b, std::string pic, int low, int high) {
  need(low <= high, id, "a spin box's range runs upward");
  Control& c = add(Kind::Spin, std::move(id), {}, std::move(b)).picture(std::move(pic));
  c.st_.low = low;
  c.st_.high = high;
  return c;
}
Control& Control::sheet(std::string id) { return add(Kind::Sheet, std::move(id), {}, {}); }
Control& Control::tab(std::string id, std::string text) { return add(Kind::Tab, std::move(id), std::move(text), {}); }
Control& Control::group(std::string id, std::string text) { return add(Kind::Group, std::move(id), std::move(text), {}); }
Control& Control::image(std::string id, std::string file) { return add(Kind::Image, std::move(id), {}, {}).icon(std::move(file)); }
Control& Control::picture(std::string id, Binding file) { return add(Kind::Image, std::move(id), {}, std::move(file)); }
Control& Control::region(std::string id) { return add(Kind::Region, std::move(id), {}, {}); }
Control& Control::panel(std::string id) { return add(Kind::Panel, std::move(id), {}, {}); }
Control& Control::row(std::string id) { return add(Kind::Row, std::move(id), {}, {}); }
Control& Control::menu(std::string id, std::string text) { return add(Kind::Menu, std::move(id), std::move(text), {}); }
Control& Control::item(std::string id, std::string text) { return add(Kind::Item, std::move(id), std::move(text), {}); }
Control& Control::separator() { return add(Kind::Separator, {}, {}, {}); }
Control& Control::toolbar(std::string id) { return add(Kind::Toolbar, std::move(id), {}, {}); }
Control& Control::progress(std::string id, Binding percent) {
  return add(Kind::Progress, std::move(id), {}, std::move(percent));
}

}  // namespace tav::ui
