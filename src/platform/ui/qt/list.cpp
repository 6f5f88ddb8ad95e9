#include "platform/ui/qt/list.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/text/picture.h"
#include "platform/ui/backend.h"
#include "platform/ui/listnav.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/tree.h"
#include "platform/ui/qt/typing.h"
#include "platform/ui/qt/window.h"

namespace tav::ui::qt {
namespace {

constexpr const char* kMime = "application/x-tavrik-row";

QColor color(int32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

Qt::Alignment alignment(Align a) {
  switch (a) {
    case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// How a field's text stands in its column. A number stands flush right as its
// picture put it: a numeric picture pads on the left to its width, and in a
// proportional font that padding would leave the number adrift in the middle
// of a column declared left-aligned. So a left field with a numeric picture,
// or whose text comes padded on the left, is drawn right-aligned.
bool numericPicture(const std::string& pic) {
  return pic.size() >= 2 && pic[0] == '@' && std::strchr("nNeE", pic[1]) != nullptr;
}
bool padded(const std::string& text) {
  return !text.empty() && text.front() == ' ' && text.find_first_not_of(' ') != std::string::npos;
}
// A date or time whose picture shows a day or hour below 10 without its
// leading zero (" 1.03.25", " 9:05") is no number: it stands where its
// column's other dates do, so the column stays lined up.
bool shownDateOrTime(const Field& f, const std::string& text) {
  if (f.picture.size() >= 2 && f.picture[0] == '@' && std::strchr("dDtT", f.picture[1]) != nullptr) return true;
  static const QRegularExpression shape(QStringLiteral(R"(^ \d(?:([./-])\d\d\1\d\d(?:\d\d)?|:\d\d(?::\d\d)?)$)"));
  return shape.match(QString::fromStdString(text)).hasMatch();
}
Align alignOf(const Field& f, const std::string& text) {
  if (f.align == Align::Left && (numericPicture(f.picture) || (padded(text) && !shownDateOrTime(f, text))))
    return Align::Right;
  return f.align;
}

// A list whose shown columns head nothing (no field heading, no group)
// has no heading row: an empty one would only push its rows down.
bool headed(const ListFormat& f) {
  for (const Column& col : f.columns) {
    if (!col.group.empty()) return true;
    for (const auto& line : col.lines)
      for (int i : line)
        if (!f.fields[i].heading.empty()) return true;
  }
  return false;
}

// The characters a field takes in its column: its width, or what its
// picture shows when that is more (an e-mail address of "@s50" in a column
// declared narrower would end in an ellipsis).
int fieldChars(const Field& f) {
  int chars = f.width;
  if (!f.picture.empty()) {
    const Picture p(f.picture);
    if (p.ok()) chars = std::max(chars, static_cast<int>(p.width()));
  }
  return chars;
}

// A column's characters: those of its widest line, its fields side by side.
int columnChars(const ListFormat& format, int column, int perField) {
  int chars = 0;
  for (const auto& line : format.columns[column].lines) {
    int w = 0;
    for (int f : line) w += fieldChars(format.fields[f]) + perField;
    chars = std::max(chars, w);
  }
  return chars;
}

// What a cell editor lets be typed under its picture: a pattern's digit
// positions take digits only (its other characters as written), a number
// digits, sign and separators. A text takes as many characters as its
// picture and field hold (the editor's length); the procedure still reads
// the text back through the picture when the edit ends.
QValidator* cellValidator(const std::string& picture, QObject* parent) {
  if (picture.size() < 3 || picture[0] != '@') return nullptr;
  const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(picture[1])));
  if (kind == 'p') {
    const size_t end = picture.find_last_of("pP");
    if (end <= 1) return nullptr;
    const std::string pattern = picture.substr(2, end - 2);
    QString literals;
    int length = 0;
    for (char ch : pattern) {
      ++length;
      if (ch != '#' && !literals.contains(QLatin1Char(ch))) literals += QLatin1Char(ch);
    }
    const QString chars = literals.isEmpty() ? QStringLiteral("0-9 ")
                                             : QStringLiteral("0-9 ") + QRegularExpression::escape(literals);
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[%1]{0,%2}").arg(chars).arg(length)), parent);
  }
  if (kind == 'n' || kind == 'e')
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9 .,']*")), parent);
  return nullptr;
}

}  // namespace

// ---- model ---------------------------------------------------------------------

ListModel::ListModel(QtWindow* win, QObject* parent) : QAbstractTableModel(parent), win_(win) {}

void ListModel::set(const ListState& s) {
  const bool shape = s.format.columns.size() != s_.format.columns.size() || s.rows.size() != s_.rows.size();
  if (shape) beginResetModel();
  s_ = s;
  if (shape) {
    endResetModel();
  } else if (!s_.rows.empty()) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  }
}

int ListModel::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(s_.rows.size()); }
int ListModel::columnCount(const QModelIndex& p) const {
  return p.isValid() ? 0 : static_cast<int>(s_.format.columns.size());
}

int ListModel::fieldOf(int column) const {
  if (column < 0 || column >= static_cast<int>(s_.format.columns.size())) return 0;
  const auto& lines = s_.format.columns[column].lines;
  return lines.empty() || lines.front().empty() ? 0 : lines.front().front() + 1;
}

std::pair<int, int> ListModel::placeOf(int field) const {
  const auto& cols = s_.format.columns;
  for (size_t c = 0; c < cols.size(); ++c)
    for (size_t l = 0; l < cols[c].lines.size(); ++l)
      for (int f : cols[c].lines[l])
        if (f == field) return {static_cast<int>(c), static_cast<int>(l)};
  return {-1, -1};
}

QVariant ListModel::data(const QModelIndex& i, int role) const {
  if (!i.isValid() || i.row() >= rowCount() || i.column() >= columnCount()) return {};
  const Row& r = s_.rows[i.row()];
  const Column& col = s_.format.columns[i.column()];
  const int first = fieldOf(i.column()) - 1;
  const Cell* lead = first >= 0 && first < static_cast<int>(r.size()) ? &r[first] : nullptr;
  const CellStyle* style =
      lead && lead->style > 0 && lead->style <= static_cast<int>(s_.styles.size()) ? &s_.styles[lead->style - 1]
                                                                                    : nullptr;
  switch (role) {
    case Qt::DisplayRole: {
      QStringList lines;
      for (auto& line : col.lines) {
        QStringList parts;
        for (int f : line)
          if (f < static_cast<int>(r.size())) parts << QString::fromStdString(r[f].text);
        lines << parts.join("  ");
      }
      return lines.join('\n');
    }
    case Qt::TextAlignmentRole:
      return first >= 0 ? QVariant(alignment(alignOf(s_.format.fields[first], lead ? lead->text : std::string())))
                        : QVariant();
    case Qt::ForegroundRole:
      if (lead && lead->fg != kDefaultColor) return color(lead->fg);
      if (style && style->fg != kDefaultColor) return color(style->fg);
      return {};
    case Qt::BackgroundRole:
      if (lead && lead->bg != kDefaultColor) return color(lead->bg);
      if (style && style->bg != kDefaultColor) return color(style->bg);
      return {};
    case Qt::FontRole:
      if (style) {
        QFont f = QApplication::font();
        if (!style->font.empty()) f.setFamily(QString::fromStdString(style->font));
        if (style->size > 0) f.setPointSize(style->size);
        f.setBold(style->bold);
        return f;
      }
      if (!s_.styles.empty()) return ownFont(QApplication::font());
      return {};
    case Qt::DecorationRole:
      if (lead && lead->icon > 0 && lead->icon <= static_cast<int>(s_.icons.size()))
        return win_->backend()->icon(s_.icons[lead->icon - 1]);
      return {};
    default:
      return {};
  }
}

namespace {

QFont styleFont(const CellStyle& st, const QFont& base) {
  QFont f = base;
  if (!st.font.empty()) f.setFamily(QString::fromStdString(st.font));
  if (st.size > 0) f.setPointSize(st.size);
  f.setBold(st.bold);
  return f;
}

}  // namespace

QFont ListModel::ownFont(const QFont& view) const {
  // Rows without a style of their own (a row a colour marks instead) are
  // drawn in the face and size every style of the list shares: that is the
  // list's font, and a marked row must not stand out in another one.
  if (s_.styles.empty()) return view;
  const CellStyle& first = s_.styles.front();
  for (const CellStyle& st : s_.styles)
    if (st.font != first.font || st.size != first.size) return view;
  QFont f = view;
  if (!first.font.empty()) f.setFamily(QString::fromStdString(first.font));
  if (first.size > 0) f.setPointSize(first.size);
  return f;
}

std::vector<QFont> ListModel::fonts(const QFont& view) const {
  std::vector<QFont> out{view, ownFont(view)};
  for (const CellStyle& st : s_.styles) out.push_back(styleFont(st, view));
  return out;
}

std::vector<ListModel::Line> ListModel::lines(const QModelIndex& i, const QFont& base) const {
  std::vector<Line> out;
  if (!i.isValid() || i.row() >= rowCount() || i.column() >= columnCount()) return out;
  const Row& r = s_.rows[i.row()];
  for (const auto& fields : s_.format.columns[i.column()].lines) {
    Line l;
    QStringList parts;
    for (int f : fields)
      if (f < static_cast<int>(r.size())) {
        const Cell& c = r[f];
        Part part{QString::fromStdString(c.text), {}};
        // A number's padding is no part of it: drawn flush right, it would
        // only be cut off ("...") where the digits are wider than blanks.
        if (alignOf(s_.format.fields[f], c.text) == Align::Right) part.text = part.text.trimmed();
        if (c.icon > 0 && c.icon <= static_cast<int>(s_.icons.size()))
          part.icon = win_->backend()->icon(s_.icons[c.icon - 1]);
        parts << part.text;
        l.parts.push_back(std::move(part));
      }
    l.text = parts.join("  ");
    if (!fields.empty() && fields.front() < static_cast<int>(r.size())) {
      const int f = fields.front();
      const Cell& c = r[f];
      l.align = alignment(alignOf(s_.format.fields[f], c.text)) & Qt::AlignHorizontal_Mask;
      const CellStyle* st =
          c.style > 0 && c.style <= static_cast<int>(s_.styles.size()) ? &s_.styles[c.style - 1] : nullptr;
      l.font = st ? styleFont(*st, base) : ownFont(base);
      const int32_t fg = c.fg != kDefaultColor ? c.fg : st ? st->fg : kDefaultColor;
      const int32_t selFg = c.selFg != kDefaultColor ? c.selFg : st ? st->selFg : kDefaultColor;
      if (fg != kDefaultColor) l.fg = color(fg);
      if (selFg != kDefaultColor) l.selFg = color(selFg);
    } else {
      l.font = ownFont(base);
    }
    out.push_back(std::move(l));
  }
  return out;
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount()) return {};
  const Column& col = s_.format.columns[section];
  QStringList lines;
  if (!col.group.empty()) lines << QString::fromStdString(col.group);
  for (auto& line : col.lines) {
    QStringList parts;
    for (int f : line) parts << QString::fromStdString(s_.format.fields[f].heading);
    lines << parts.join("  ");
  }
  return lines.join('\n');
}

Qt::ItemFlags ListModel::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!s_.dragIds.empty()) f |= Qt::ItemIsDragEnabled;
  (void)i;
  return f;
}

// ---- delegate ----------------------------------------------------------------------

void ListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& i) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, i);
  const auto lines = model_->lines(i, opt.font);
  opt.text.clear();
  const QWidget* w = opt.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  const QRect place = option.rect;
  const int whole = view_ ? view_->wholeWidth(i.column()) : 0;
  const bool scrolled = whole > 0;
  if (scrolled) {
    opt.rect = QRect(place.x() - view_->cutOf(i.column()), place.y(), whole, place.height());
    p->save();
    p->setClipRect(place, Qt::IntersectClip);
  }
  struct Restore {
    QPainter* p;
    bool on;
    ~Restore() {
      if (on) p->restore();
    }
  } restore{p, scrolled};
  // Background, selection and focus as the style draws them; the icons and
  // texts line by line below, each field's icon before its text (the style
  // would draw one icon for the whole cell).
  opt.features &= ~QStyleOptionViewItem::HasDecoration;
  opt.icon = QIcon();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
  if (lines.empty()) return;
  QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
  r.adjust(margin, 0, -margin, 0);
  int total = 0;
  for (const auto& l : lines) total += QFontMetrics(l.font).lineSpacing();
  int y = r.top() + std::max(0, (r.height() - total) / 2);
  const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                           : QPalette::Inactive;
  const bool selected = opt.state & QStyle::State_Selected;
  p->save();
  p->setClipRect(scrolled ? place : opt.rect, Qt::IntersectClip);
  for (const auto& l : lines) {
    const QFontMetrics fm(l.font);
    QColor c = selected ? (l.selFg.isValid() ? l.selFg : opt.palette.color(group, QPalette::HighlightedText))
                        : (l.fg.isValid() ? l.fg : opt.palette.color(group, QPalette::Text));
    p->setFont(l.font);
    p->setPen(c);
    const int h = fm.lineSpacing();
    // Lines of one row are as tall as their font; a lone line has the row.
    const int lineH = lines.size() == 1 ? std::max(h, r.height()) : h;
    const int lineY = lines.size() == 1 ? r.top() : y;
    const int icon = std::min(16, std::max(h, lineH - 2));
    const int gap = fm.horizontalAdvance(QStringLiteral("  "));
    // On a line of icons a field showing nothing keeps an icon's room, so
    // the icons after it stay in their places from row to row.
    bool icons = false;
    for (const auto& part : l.parts) icons |= !part.icon.isNull();
    auto room = [&](const ListModel::Part& part) {
      if (!part.icon.isNull()) return icon + (part.text.isEmpty() ? 0 : 3);
      return icons && part.text.isEmpty() ? icon : 0;
    };
    int total = 0;
    for (size_t k = 0; k < l.parts.size(); ++k) {
      const auto& part = l.parts[k];
      if (k > 0) total += gap;
      total += room(part) + fm.horizontalAdvance(part.text);
    }
    int x = r.left();
    if (l.align & Qt::AlignRight) x = std::max(r.left(), r.right() + 1 - total);
    else if (l.align & Qt::AlignHCenter) x = std::max(r.left(), r.left() + (r.width() - total) / 2);
    for (size_t k = 0; k < l.parts.size() && x <= r.right(); ++k) {
      const auto& part = l.parts[k];
      if (k > 0) x += gap;
      if (!part.icon.isNull())
        part.icon.paint(p, QRect(x, lineY + (lineH - icon) / 2, icon, icon), Qt::AlignCenter,
                        selected ? QIcon::Selected : QIcon::Normal);
      x += room(part);
      if (part.text.isEmpty()) continue;
      const int room = r.right() + 1 - x;
      if (room <= 0) break;
      // Cut short only what is wider than its room: the measured width is
      // whole pixels, and eliding at it would cut a text that just fits.
      const int wide = fm.horizontalAdvance(part.text);
      const QString shown = wide <= room ? part.text : fm.elidedText(part.text, Qt::ElideRight, room);
      p->drawText(QRect(x, lineY, std::max(room, wide + 1), lineH), static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter),
                  shown);
      x += fm.horizontalAdvance(shown);
    }
    y += h;
  }
  p->restore();
}

// ---- headings ----------------------------------------------------------------------

void ListHeader::paintSection(QPainter* p, const QRect& rect, int logical) const {
  const int whole = view_->wholeWidth(logical);
  if (whole <= 0) {
    QHeaderView::paintSection(p, rect, logical);
    return;
  }
  // Drawn whole off screen and the part in sight copied: styles set their
  // own clip while they draw a heading.
  const qreal dpr = devicePixelRatioF();
  QPixmap whole_(QSize(whole, rect.height()) * dpr);
  whole_.setDevicePixelRatio(dpr);
  whole_.fill(Qt::transparent);
  {
    QPainter wp(&whole_);
    wp.setFont(p->font());
    wp.setPen(p->pen());
    QHeaderView::paintSection(&wp, QRect(0, 0, whole, rect.height()), logical);
  }
  const int cut = view_->cutOf(logical);
  p->drawPixmap(rect, whole_, QRectF(cut * dpr, 0, rect.width() * dpr, rect.height() * dpr));
}

// ---- view ------------------------------------------------------------------------

ListView::ListView(QtWindow* win, std::string id, QWidget* parent)
    : QTableView(parent), win_(win), id_(std::move(id)), model_(new ListModel(win, this)), clickTimer_(new QTimer(this)) {
  clickTimer_->setSingleShot(true);
  connect(clickTimer_, &QTimer::timeout, this, &ListView::clickSettled);
  auto* header = new ListHeader(this, this);
  header->setSectionsClickable(true);  // as the table's own heading
  header->setHighlightSections(true);
  setHorizontalHeader(header);
  setModel(model_);
  setItemDelegate(new ListDelegate(model_, this, this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) { rowChanged(now); });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!groupWidth_.empty()) emit groupsMoved();
    emit columnsMoved();
  });
  // A page-loaded list's procedure scrolls it by sending another page; the
  // view itself stays at the page's first row. Scrolled down to bring a
  // row partly out of sight into it (a selection, a click, a drag at the
  // edge), it would show the first row cut off at the top, and every later
  // page of as many rows in the same place.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (v != 0 && pageLoaded()) verticalScrollBar()->setValue(0);
  });
}

void ListView::scrollTo(const QModelIndex& i, ScrollHint hint) {
  // Sideways only, for a page-loaded list (see above).
  QTableView::scrollTo(pageLoaded() && i.isValid() ? i.siblingAtRow(0) : i, hint);
}

int ListView::wholeWidth(int column) const {
  return column >= 0 && column < static_cast<int>(whole_.size()) && c_.list.format.scrolledGroup(column)
             ? whole_[column]
             : 0;
}

int ListView::cutOf(int column) const {
  return column >= 0 && column < static_cast<int>(cut_.size()) ? cut_[column] : 0;
}

void ListView::layoutGroups() {
  const auto& groups = c_.list.format.scrolled;
  cut_.assign(whole_.size(), 0);
  for (size_t g = 0; g < groups.size() && g < groupWidth_.size(); ++g) {
    const ScrolledGroup& sg = groups[g];
    if (sg.first + sg.count > static_cast<int>(whole_.size())) continue;
    const std::vector<int> widths(whole_.begin() + sg.first, whole_.begin() + sg.first + sg.count);
    groupOffset_[g] = std::clamp(groupOffset_[g], 0, scrolledRange(widths, groupWidth_[g]));
    const auto spans = scrolledSpans(widths, groupWidth_[g], groupOffset_[g]);
    for (int k = 0; k < sg.count; ++k) {
      const int col = sg.first + k;
      cut_[col] = spans[k].cut;
      // A column wholly out of sight is hidden: a section of no width would
      // still draw its grid line. The group's widths are its bar's to set
      // (again after a new page: a reset model forgets both).
      setColumnHidden(col, spans[k].shown == 0);
      if (horizontalHeader()->sectionResizeMode(col) != QHeaderView::Fixed)
        horizontalHeader()->setSectionResizeMode(col, QHeaderView::Fixed);
      if (spans[k].shown > 0 && columnWidth(col) != spans[k].shown) setColumnWidth(col, spans[k].shown);
    }
  }
  viewport()->update();
  horizontalHeader()->viewport()->update();
}

std::vector<ListView::GroupPlace> ListView::groupPlaces() const {
  std::vector<GroupPlace> out;
  const auto& groups = c_.list.format.scrolled;
  for (size_t g = 0; g < groups.size() && g < groupWidth_.size(); ++g) {
    const ScrolledGroup& sg = groups[g];
    GroupPlace gp;
    int x = -1;
    for (int col = sg.first; col < sg.first + sg.count && col < model_->columnCount(); ++col)
      if (!isColumnHidden(col)) {
        x = columnViewportPosition(col);
        break;
      }
    if (x >= 0 && sg.first + sg.count <= static_cast<int>(whole_.size())) {
      const std::vector<int> widths(whole_.begin() + sg.first, whole_.begin() + sg.first + sg.count);
      gp.rect = QRect(viewport()->geometry().x() + x, 0, groupWidth_[g], 0);
      gp.range = scrolledRange(widths, groupWidth_[g]);
      gp.offset = groupOffset_[g];
      gp.step = charWidth_;
    }
    out.push_back(gp);
  }
  return out;
}

void ListView::scrollGroup(int group, int offset) {
  if (setGroupOffset(group, offset) && editor_) placeEditor();
}

bool ListView::setGroupOffset(int group, int offset) {
  if (group < 0 || group >= static_cast<int>(groupOffset_.size()) || groupOffset_[group] == offset) return false;
  groupOffset_[group] = offset;
  layoutGroups();
  emit groupsMoved();
  return true;
}

void ListView::showInGroup(int column) {
  const auto& groups = c_.list.format.scrolled;
  for (size_t g = 0; g < groups.size() && g < groupWidth_.size(); ++g) {
    const ScrolledGroup& sg = groups[g];
    if (column < sg.first || column >= sg.first + sg.count || column >= static_cast<int>(whole_.size())) continue;
    int at = 0;
    for (int col = sg.first; col < column; ++col) at += whole_[col];
    // Its start in sight, and its end too where the group has the room.
    int offset = groupOffset_[g];
    if (at + whole_[column] > offset + groupWidth_[g]) offset = at + whole_[column] - groupWidth_[g];
    if (at < offset) offset = at;
    setGroupOffset(static_cast<int>(g), offset);
  }
}

void ListView::updateGeometries() {
  QTableView::updateGeometries();
  if (!groupWidth_.empty()) emit groupsMoved();
  emit columnsMoved();
}

void ListView::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  // The rows in sight change also without the window: a horizontal scroll
  // bar that comes or goes, another share of the window. The procedure
  // pages by the lines shown; a page of the old length would run under the
  // bar or the edge.
  win_->listResized();
}

void ListView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  if (dx != 0 && !groupWidth_.empty()) emit groupsMoved();
  if (dx != 0) emit columnsMoved();
}

bool ListView::fieldSpan(int field, int* left, int* right) const {
  const int col = model_->placeOf(field - 1).first;
  if (col < 0 || col >= model_->columnCount() || isColumnHidden(col)) return false;
  // As the delegate draws a cell's text: inside its margin.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  *left = columnViewportPosition(col) + margin;
  *right = columnViewportPosition(col) + columnWidth(col) - margin;
  return true;
}

bool ListView::alerted(Key k) const {
  if (k == Key::Char) return c_.alertChars;
  return std::find(c_.alerts.begin(), c_.alerts.end(), k) != c_.alerts.end() || win_->windowAlerted(k);
}

int ListView::visibleLines() const {
  const int rowH = std::max(1, verticalHeader()->defaultSectionSize());
  return std::max(1, viewport()->height() / rowH);
}

QSize ListView::sizeHint() const {
  // The widths the columns were given, not the ones they have now: the
  // last one stretches with the view, and a hint that followed it would
  // grow the window each time it is measured.
  const int w = 4 + columnsWidth_;
  const int lines = std::max(1, c_.height > 0 ? c_.height : c_.list.items);
  const int heading = headed(c_.list.format) ? horizontalHeader()->sizeHint().height() : 0;
  const int h = heading + lines * verticalHeader()->defaultSectionSize() + 4;
  return QSize(std::min(w, 1000), h);
}

void ListView::apply(const ControlState& c) {
  const bool first = c_.id.empty();
  const bool formatChanged = first || c.list.format.columns.size() != c_.list.format.columns.size();
  c_ = c;
  applying_ = true;
  model_->set(c.list);
  horizontalHeader()->setHidden(!headed(c.list.format));
  // A row holds every line of its tallest column in the largest font the
  // rows are drawn in, and a column its declared characters in the widest.
  int lineHeight = 0, charWidth = 0;
  for (const QFont& f : model_->fonts(font())) {
    const QFontMetrics m(f);
    lineHeight = std::max(lineHeight, m.lineSpacing());
    charWidth = std::max(charWidth, m.averageCharWidth());
  }
  const int padding = std::max(6, 2 * (style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 2));
  verticalHeader()->setDefaultSectionSize(lineHeight * c.list.format.rowLines() + padding);
  if (formatChanged) {
    columnsWidth_ = 0;
    charWidth_ = std::max(1, charWidth);
    whole_.assign(model_->columnCount(), 0);
    for (int col = 0; col < model_->columnCount(); ++col) {
      const int chars = columnChars(c.list.format, col, 2);
      // Wide enough for its data, and for its heading, which the style
      // draws in its own (often bold) font.
      const int data = std::clamp(chars, 4, 60) * charWidth + 8;
      const int width = std::max(data, horizontalHeader()->sectionSizeHint(col));
      setColumnWidth(col, width);
      whole_[col] = width;
      // A scrolled group's columns count with the group's own width below.
      if (!c.list.format.scrolledGroup(col)) columnsWidth_ += width;
    }
    // A scrolled group shows the whole columns its characters hold, side by
    // side, and ends at the last one's edge: the columns are wider than
    // their characters (padding, headings), so a group as wide as its
    // characters would end inside a column and cut its heading short. The
    // columns beyond come into sight by its bar. A first column wider than
    // the group (one text that scrolls) is shown in the group's own width.
    groupWidth_.clear();
    for (const ScrolledGroup& g : c.list.format.scrolled) {
      int chars = 0, shown = 0;
      for (int col = g.first; col < g.first + g.count && col < static_cast<int>(whole_.size()); ++col) {
        chars += columnChars(c.list.format, col, 0);
        if (chars > g.width) break;
        shown += whole_[col];
      }
      groupWidth_.push_back(shown > 0 ? shown : std::clamp(g.width + 2, 4, 60) * charWidth + 8);
      columnsWidth_ += groupWidth_.back();
    }
    groupOffset_.assign(groupWidth_.size(), 0);
    const int heading = headed(c.list.format) ? horizontalHeader()->sizeHint().height() : 0;
    setMinimumHeight(heading + verticalHeader()->defaultSectionSize() + 4);
    updateGeometry();
  }
  if (!groupWidth_.empty()) layoutGroups();
  if (c.list.tree) {
    // Every row is here: the view scrolls them itself.
    if (!tree_) {
      tree_ = new TreeDelegate(this);
      setItemDelegateForColumn(0, tree_);
      setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      setShowGrid(false);
    }
    tree_->setLevels(c.list.levels);
  }
  setDragEnabled(!c.list.dragIds.empty());
  setAcceptDrops(!c.list.dropIds.empty());
  viewport()->setAcceptDrops(!c.list.dropIds.empty());
  setDragDropMode(c.list.dropIds.empty() ? (c.list.dragIds.empty() ? NoDragDrop : DragOnly) : DragDrop);
  const int sel = c.list.selected;
  if (sel >= 1 && sel <= model_->rowCount()) {
    if (currentIndex().row() != sel - 1 || !selectionModel()->isRowSelected(sel - 1, {})) {
      setCurrentIndex(model_->index(sel - 1, 0));
      selectRow(sel - 1);
      if (c.list.tree) scrollTo(model_->index(sel - 1, 0));
    }
  } else {
    clearSelection();
    setCurrentIndex({});
  }
  applying_ = false;
  if (c.list.edit.row > 0)
    placeEditor();
  else
    closeEditor();
}

void ListView::rowChanged(const QModelIndex& now) {
  if (applying_ || !now.isValid()) return;
  const int row = now.row() + 1;
  if (row == c_.list.selected) return;
  c_.list.selected = row;
  Input in;
  in.ev.kind = Ev::NewSelection;
  in.ev.control = id_;
  in.ev.row = row;
  in.page = actedPage();
  win_->send(std::move(in));
}

bool ListView::clickPending() const { return clickTimer_->isActive(); }

// On the screen, not in the list: a window that laid itself out anew
// between the two clicks may have moved the list under a mouse that stayed.
bool ListView::nearFirstPress(const QPoint& global) const {
  const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
  return std::abs(global.x() - firstPress_.global.x()) <= d && std::abs(global.y() - firstPress_.global.y()) <= d;
}

void ListView::settleClick() {
  if (!clickTimer_->isActive()) return;
  clickTimer_->stop();
  emit clickSettled();
}

void ListView::keyPressEvent(QKeyEvent* e) {
  // A key ends the wait for a second click: what it does (a locator's
  // character above all) is done on, and shown from, the newest page, and a
  // click after it is a first click again.
  settleClick();
  firstPress_ = {};
  QString text;
  Key k = toKey(e, &text);
  if (k == Key::Tab || k == Key::ShiftTab) {
    QTableView::keyPressEvent(e);
    return;
  }
  const int rows = model_->rowCount();
  if (k != Key::None && alerted(k)) {
    Input in;
    in.ev.kind = Ev::AlertKey;
    in.ev.control = id_;
    in.ev.key = k;
    in.ev.text = text.toStdString();
    in.ev.row = c_.list.selected;
    in.page = c_.list.page;
    win_->send(std::move(in));
    return;
  }
  if (c_.list.tree && (k == Key::CtrlRight || k == Key::CtrlLeft)) {
    toggleBox(c_.list.selected, k == Key::CtrlRight);
    return;
  }
  if (auto m = listMove(k, c_.list.imm, rows, c_.list.selected, visibleLines())) {
    Input in;
    in.ev.kind = m->event;
    in.ev.control = id_;
    in.ev.row = m->row;
    if (m->event == Ev::NewSelection) {
      in.page = c_.list.page;
      applying_ = true;
      selectRow(m->row - 1);
      if (c_.list.tree) scrollTo(model_->index(m->row - 1, 0));
      applying_ = false;
      c_.list.selected = m->row;
    }
    win_->send(std::move(in));
    return;
  }
  if (k == Key::Enter) {
    win_->enterPressed();
    return;
  }
  e->ignore();
}

bool ListView::toggleBox(int row, bool open) {
  if (!tree_) return false;
  const TreeDelegate::Box b = tree_->box(row - 1);
  if (b != (open ? TreeDelegate::Box::Closed : TreeDelegate::Box::Open)) return false;
  Input in;
  in.ev.kind = open ? Ev::Expanded : Ev::Contracted;
  in.ev.control = id_;
  in.ev.row = row;
  win_->send(std::move(in));
  return true;
}

void ListView::mousePressEvent(QMouseEvent* e) {
  if (editor_ && !editorLeft_ && e->button() == Qt::LeftButton) {
    if (const int field = editableAt(e->position().toPoint())) {
      // Into another cell of the row in editing: the editing moves there,
      // the row goes on, and the keys typed next are for that cell.
      leavePending_ = false;
      Input in;
      in.ev.kind = Ev::EditKey;
      in.ev.control = id_;
      in.ev.key = Key::MouseLeft;
      in.ev.code = field;
      in.ev.row = editorRow_;
      in.ev.column = editorField_;
      in.value = editor_->text().toStdString();
      win_->send(std::move(in));
      editor_->setFocus(Qt::MouseFocusReason);
      firstPress_ = {};
      e->accept();
      return;
    }
  }
  if (leavePending_) {
    leavePending_ = false;
    leaveEditor(id_);
  }
  if (e->button() == Qt::RightButton) return;  // the context-menu event handles it
  if (e->button() == Qt::LeftButton) {
    // Paired as the platform pairs a double click's presses: by their
    // timestamps and places, not by when the event loop got to them.
    const QPoint pos = e->position().toPoint();
    const QPoint global = e->globalPosition().toPoint();
    const quint64 at = e->timestamp();
    const bool second = firstPress_.valid && !firstPress_.paired && at >= firstPress_.at &&
                        at - firstPress_.at < static_cast<quint64>(QApplication::doubleClickInterval()) &&
                        nearFirstPress(global);
    if (second) {
      firstPress_.paired = true;
      // The second press of a double click moves no selection: the double
      // click acts on the first press's row, and a page that came between
      // the two, or the list moved under the mouse, may show another row there.
      const QModelIndex i = indexAt(pos);
      if (firstPress_.page != actedPage() || (i.isValid() ? i.row() + 1 : 0) != firstPress_.row) {
        e->accept();
        return;
      }
    } else {
      const QModelIndex i = indexAt(pos);
      firstPress_ = {true, false, at, global, i.isValid() ? i.row() + 1 : 0, actedPage()};
      clickTimer_->start(QApplication::doubleClickInterval());
    }
  }
  if (tree_ && e->button() == Qt::LeftButton) {
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && i.column() == 0 && i.row() < static_cast<int>(c_.list.levels.size())) {
      const QRect box = TreeDelegate::boxRect(visualRect(i), c_.list.levels[i.row()]).adjusted(-3, -3, 3, 3);
      const TreeDelegate::Box b = tree_->box(i.row());
      if (b != TreeDelegate::Box::None && box.contains(e->position().toPoint())) {
        toggleBox(i.row() + 1, b == TreeDelegate::Box::Closed);
        return;
      }
    }
  }
  QTableView::mousePressEvent(e);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  // The second press of a click that moved the editor within its row: the
  // row is in editing already.
  if (editor_ && !editorLeft_ && indexAt(pos).row() + 1 == editorRow_) {
    e->accept();
    return;
  }
  const QModelIndex i = indexAt(pos);
  // The row under the first press, on the page it was made on, whether or
  // not a refresh since then has been shown (the hold of the page lasts the
  // double-click interval by the event loop's clock, which a slow loop
  // outruns): the procedure finds the record clicked wherever its page has
  // it now.
  int row = i.isValid() ? i.row() + 1 : 0;
  uint64_t page = actedPage();
  if (firstPress_.valid && nearFirstPress(e->globalPosition().toPoint())) {
    row = firstPress_.row;
    page = firstPress_.page;
  }
  firstPress_ = {};
  if (row == 0) return;
  Input in;
  in.ev.control = id_;
  in.ev.row = row;
  in.ev.column = i.isValid() ? model_->fieldOf(i.column()) : 0;
  in.page = page;
  if (alerted(Key::MouseLeft2)) {
    in.ev.kind = Ev::AlertKey;
    in.ev.key = Key::MouseLeft2;
  } else {
    in.ev.kind = Ev::Accepted;
  }
  win_->send(std::move(in));
  if (clickTimer_->isActive()) {
    clickTimer_->stop();
    QTimer::singleShot(0, this, &ListView::clickSettled);
  }
}

void ListView::contextMenuEvent(QContextMenuEvent* e) {
  const bool mouse = e->reason() == QContextMenuEvent::Mouse;
  int row = c_.list.selected;
  if (mouse) {
    const QModelIndex i = indexAt(e->pos());
    row = i.isValid() ? i.row() + 1 : 0;
    if (row > 0) {
      applying_ = true;
      selectRow(row - 1);
      applying_ = false;
      c_.list.selected = row;
    }
  }
  const Key k = mouse ? Key::MouseRight : Key::Apps;
  Input in;
  in.ev.control = id_;
  in.ev.row = row;
  in.page = mouse ? actedPage() : c_.list.page;
  in.ev.key = k;
  in.ev.kind = alerted(k) ? Ev::AlertKey : Ev::NewSelection;
  win_->sendContext(std::move(in), e->globalPos());
}

void ListView::wheelEvent(QWheelEvent* e) {
  if (!c_.list.imm) {
    QTableView::wheelEvent(e);
    return;
  }
  const int dy = e->angleDelta().y();
  if (dy == 0) return;
  Input in;
  in.ev.kind = dy > 0 ? Ev::ScrollUp : Ev::ScrollDown;
  in.ev.control = id_;
  in.ev.row = c_.list.selected;
  win_->send(std::move(in));
}

// ---- drag and drop -----------------------------------------------------------------

void ListView::startDrag(Qt::DropActions) {
  if (c_.list.dragIds.empty() || !currentIndex().isValid()) return;
  QStringList ids;
  for (auto& id : c_.list.dragIds) ids << QString::fromStdString(id);
  const QString payload = QString::number(win_->handle()) + '\n' + QString::fromStdString(id_) + '\n' +
                          QString::number(currentIndex().row() + 1) + '\n' + ids.join('\t');
  auto* mime = new QMimeData;
  mime->setData(kMime, payload.toUtf8());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction);
}

std::string ListView::acceptedDrag(const QMimeData* m, quint64* src, std::string* srcList, int* row) const {
  if (!m || !m->hasFormat(kMime)) return {};
  const QStringList parts = QString::fromUtf8(m->data(kMime)).split('\n');
  if (parts.size() != 4) return {};
  if (src) *src = parts[0].toULongLong();
  if (srcList) *srcList = parts[1].toStdString();
  if (row) *row = parts[2].toInt();
  for (const QString& id : parts[3].split('\t')) {
    const std::string s = id.toStdString();
    if (std::find(c_.list.dropIds.begin(), c_.list.dropIds.end(), s) != c_.list.dropIds.end()) return s;
  }
  return {};
}

void ListView::dragEnterEvent(QDragEnterEvent* e) {
  if (!acceptedDrag(e->mimeData(), nullptr, nullptr, nullptr).empty())
    e->acceptProposedAction();
  else
    e->ignore();
}

void ListView::dragMoveEvent(QDragMoveEvent* e) {
  if (!acceptedDrag(e->mimeData(), nullptr, nullptr, nullptr).empty())
    e->acceptProposedAction();
  else
    e->ignore();
}

void ListView::dropEvent(QDropEvent* e) {
  quint64 src = 0;
  std::string srcList;
  int row = 0;
  const std::string id = acceptedDrag(e->mimeData(), &src, &srcList, &row);
  if (id.empty()) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  dragRow(src, srcList, row, id, win_->handle(), id_);
}

// ---- in-place editor ---------------------------------------------------------------------

void ListView::placeEditor() {
  const CellEdit& ed = c_.list.edit;
  auto [column, line] = model_->placeOf(ed.field - 1);
  if (column < 0) {
    closeEditor();
    return;
  }
  const bool fresh = !editor_ || ed.row != editorRow_ || ed.field != editorField_;
  if (!editor_) {
    editor_ = new QLineEdit(viewport());
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& t) {
      if (c_.list.edit.upper && t != t.toUpper()) {
        const int pos = editor_->cursorPosition();
        editor_->setText(t.toUpper());
        editor_->setCursorPosition(pos);
      }
    });
  }
  if (fresh) showInGroup(column);
  QRect r = visualRect(model_->index(ed.row - 1, column));
  const int lines = std::max<int>(1, static_cast<int>(c_.list.format.columns[column].lines.size()));
  const int h = r.height() / lines;
  editor_->setGeometry(r.x(), r.y() + line * h, r.width(), std::max(h, editor_->sizeHint().height()));
  if (fresh) {
    delete editor_->validator();
    editor_->setValidator(cellValidator(ed.picture, editor_));
    limitTyping(editor_, ed.maxChars);
  }
  const QString v = QString::fromStdString(ed.value);
  if (fresh || editor_->text() == editorPushed_) {
    editor_->setText(v);
    if (fresh) editor_->selectAll();
  }
  editorPushed_ = v;
  editorRow_ = ed.row;
  editorField_ = ed.field;
  editorLeft_ = false;
  editor_->show();
  if (fresh) editor_->setFocus();
}

int ListView::editableAt(const QPoint& pos) const {
  const CellEdit& ed = c_.list.edit;
  const QModelIndex i = indexAt(pos);
  if (!i.isValid() || i.row() + 1 != ed.row) return 0;
  const QRect r = visualRect(i);
  const int lines = std::max<int>(1, static_cast<int>(c_.list.format.columns[i.column()].lines.size()));
  const int line = std::clamp((pos.y() - r.y()) * lines / std::max(1, r.height()), 0, lines - 1);
  for (int field : ed.cells)
    if (field != ed.field && model_->placeOf(field - 1) == std::pair<int, int>{i.column(), line}) return field;
  return 0;
}

void ListView::closeEditor() {
  if (!editor_) return;
  leavePending_ = false;
  QLineEdit* e = editor_;
  editor_ = nullptr;
  e->removeEventFilter(this);
  const bool hadFocus = e->hasFocus();
  e->hide();
  e->deleteLater();
  if (hadFocus) setFocus();
  editorRow_ = editorField_ = 0;
}

void ListView::leaveEditor(const std::string& to) {
  if (!editor_ || editorLeft_) return;
  editorLeft_ = true;
  Input in;
  in.ev.kind = Ev::EditLeave;
  in.ev.control = id_;
  in.ev.text = to;
  in.ev.row = editorRow_;
  in.ev.column = editorField_;
  in.value = editor_->text().toStdString();
  win_->send(std::move(in));
}

bool ListView::closeWithEditor(Input& close) {
  if (!editor_ || editorLeft_) return false;
  editorLeft_ = true;
  close.ev.row = editorRow_;
  close.ev.column = editorField_;
  close.value = editor_->text().toStdString();
  return true;
}

bool ListView::eventFilter(QObject* o, QEvent* e) {
  if (o != editor_) return QTableView::eventFilter(o, e);
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    QString text;
    const Key k = toKey(ke, &text);
    switch (k) {
      case Key::Enter:
      case Key::Esc:
      case Key::Tab:
      case Key::ShiftTab:
      case Key::Up:
      case Key::Down: {
        Input in;
        in.ev.kind = Ev::EditKey;
        in.ev.control = id_;
        in.ev.key = k;
        in.ev.row = editorRow_;
        in.ev.column = editorField_;
        in.value = editor_->text().toStdString();
        win_->send(std::move(in));
        return true;
      }
      default:
        return false;
    }
  }
  if (e->type() == QEvent::FocusOut) {
    // Focus lost to another window, a popup, or because the window waits for
    // an answer (it was disabled) does not end the row: editing goes on.
    auto* fe = static_cast<QFocusEvent*>(e);
    if (fe->reason() == Qt::ActiveWindowFocusReason || fe->reason() == Qt::PopupFocusReason ||
        !editor_->isEnabled())
      return false;
    // Another window inside the frame (one the frame's menu opened, a click
    // into another sub-window) is another window too, though the window
    // system sees none: the sub-window left clears its focus before the
    // other is active, so that is told once the activation has settled.
    QWidget* to = QApplication::focusWidget();
    if (to == this && fe->reason() == Qt::MouseFocusReason) {
      // A press on the list itself, on its way: into another cell of the
      // row it moves the editor there (mousePressEvent); anywhere else it
      // leaves the row, as a click on another control does.
      leavePending_ = true;
      QTimer::singleShot(0, this, [this, row = editorRow_, field = editorField_] {
        if (!leavePending_ || editorRow_ != row || editorField_ != field) return;
        leavePending_ = false;
        leaveEditor(id_);
      });
      return false;
    }
    QWidget* top = win_->top();
    if (to && top && to != top && !top->isAncestorOf(to)) return false;
    if (!to) {
      QTimer::singleShot(0, this, [this, row = editorRow_, field = editorField_] {
        auto* sub = qobject_cast<QMdiSubWindow*>(win_->top());
        const bool elsewhere = sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub;
        if (!elsewhere && editorRow_ == row && editorField_ == field) leaveEditor({});
      });
      return false;
    }
    leaveEditor(win_->controlOf(to));
  }
  return false;
}

// ---- the box -------------------------------------------------------------------------------

ListBox::ListBox(QtWindow* win, std::string id, QWidget* parent)
    : QWidget(parent),
      win_(win),
      id_(id),
      view_(new ListView(win, id, this)),
      bar_(new QScrollBar(Qt::Vertical, this)),
      strip_(new QWidget(this)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* box = new QHBoxLayout;
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(view_, 1);
  box->addWidget(bar_);
  outer->addLayout(box, 1);
  outer->addWidget(strip_);
  strip_->setFixedHeight(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  strip_->hide();
  QObject::connect(view_, &ListView::groupsMoved, this, [this] { placeGroupBars(); });
  QObject::connect(view_, &ListView::clickSettled, this, [this] {
    if (!deferred_ || view_->clickPending()) return;
    const ControlState c = std::move(*deferred_);
    deferred_.reset();
    apply(c);
  });
  bar_->setRange(0, 100);
  bar_->setPageStep(10);
  setFocusProxy(view_);
  QObject::connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
    Ev ev;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: ev = Ev::ScrollDown; break;
      case QAbstractSlider::SliderSingleStepSub: ev = Ev::ScrollUp; break;
      case QAbstractSlider::SliderPageStepAdd: ev = Ev::PageDown; break;
      case QAbstractSlider::SliderPageStepSub: ev = Ev::PageUp; break;
      case QAbstractSlider::SliderToMinimum: ev = Ev::ScrollTop; break;
      case QAbstractSlider::SliderToMaximum: ev = Ev::ScrollBottom; break;
      default: return;  // a drag reports when released
    }
    // The thumb shows what the procedure says, not where Qt would move it.
    bar_->setSliderPosition(thumb_);
    Input in;
    in.ev.kind = ev;
    in.ev.control = id_;
    in.ev.row = view_->model() ? view_->currentIndex().row() + 1 : 0;
    win_->send(std::move(in));
  });
  QObject::connect(bar_, &QScrollBar::sliderReleased, this, [this] {
    Input in;
    in.ev.kind = Ev::ScrollDrag;
    in.ev.control = id_;
    in.ev.thumb = bar_->sliderPosition();
    bar_->setSliderPosition(thumb_);
    win_->send(std::move(in));
  });
}

void ListBox::settle() {
  view_->settleClick();
  if (!deferred_) return;
  const ControlState c = std::move(*deferred_);
  deferred_.reset();
  apply(c);
}

void ListBox::apply(const ControlState& c) {
  if (view_->clickPending()) {
    // A refresh never moves the row under a click that may be the first of two.
    deferred_ = c;
    return;
  }
  view_->apply(c);
  thumb_ = c.list.thumb;
  if (!bar_->isSliderDown()) {
    QSignalBlocker block(bar_);
    bar_->setValue(thumb_);
  }
  bar_->setVisible(c.list.scrollbar && !c.list.tree);
  const size_t groups = c.list.format.scrolled.size();
  while (groupBars_.size() > groups) {
    delete groupBars_.back();
    groupBars_.pop_back();
  }
  while (groupBars_.size() < groups) {
    auto* b = new QScrollBar(Qt::Horizontal, strip_);
    b->setFocusPolicy(Qt::NoFocus);  // the list keeps the focus; the bar is for the mouse
    const int g = static_cast<int>(groupBars_.size());
    QObject::connect(b, &QScrollBar::valueChanged, this, [this, g](int v) { view_->scrollGroup(g, v); });
    groupBars_.push_back(b);
  }
  strip_->setVisible(groups > 0);
  placeGroupBars();
}

void ListBox::placeGroupBars() {
  const auto places = view_->groupPlaces();
  for (size_t g = 0; g < groupBars_.size(); ++g) {
    QScrollBar* b = groupBars_[g];
    if (g >= places.size() || places[g].rect.width() <= 0) {
      b->hide();
      continue;
    }
    const auto& gp = places[g];
    QSignalBlocker block(b);
    b->setRange(0, gp.range);
    b->setPageStep(gp.rect.width());
    b->setSingleStep(gp.step);
    b->setValue(gp.offset);
    b->setEnabled(gp.range > 0);
    b->setGeometry(view_->x() + gp.rect.x(), 0, gp.rect.width(), strip_->height());
    b->show();
  }
}

// ---- a row under a list's columns ---------------------------------------------------------

UnderColumns::UnderColumns(QtWindow* win, QWidget* row) : QLayout(row), win_(win) {
  setContentsMargins(0, 0, 0, 0);
}

UnderColumns::~UnderColumns() {
  for (Item& it : items_) delete it.item;
}

void UnderColumns::add(QWidget* w, std::string list, int field) {
  addChildWidget(w);
  items_.push_back({new QWidgetItem(w), std::move(list), field});
  invalidate();
}

void UnderColumns::addItem(QLayoutItem* item) { items_.push_back({item, {}, 0}); }

QLayoutItem* UnderColumns::itemAt(int i) const {
  return i >= 0 && i < static_cast<int>(items_.size()) ? items_[i].item : nullptr;
}

QLayoutItem* UnderColumns::takeAt(int i) {
  if (i < 0 || i >= static_cast<int>(items_.size())) return nullptr;
  QLayoutItem* item = items_[i].item;
  items_.erase(items_.begin() + i);
  return item;
}

int UnderColumns::count() const { return static_cast<int>(items_.size()); }

int UnderColumns::gap() const {
  const QWidget* row = parentWidget();
  return row ? row->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, row) : 6;
}

// The items side by side, as `size` gives each.
QSize UnderColumns::sideBySide(QSize (QLayoutItem::*size)() const) const {
  int w = 0, h = 0;
  for (const Item& it : items_) {
    if (it.item->isEmpty()) continue;
    const QSize s = (it.item->*size)();
    w += (w > 0 ? gap() : 0) + s.width();
    h = std::max(h, s.height());
  }
  return {w, h};
}

QSize UnderColumns::sizeHint() const { return sideBySide(&QLayoutItem::sizeHint); }

QSize UnderColumns::minimumSize() const { return sideBySide(&QLayoutItem::minimumSize); }

ListView* UnderColumns::view(const std::string& list) {
  if (list.empty() || !win_) return nullptr;
  auto* box = qobject_cast<ListBox*>(win_->control(list));
  ListView* v = box ? box->view() : nullptr;
  if (v && std::find(followed_.begin(), followed_.end(), v) == followed_.end()) {
    followed_.push_back(v);
    // Laid out anew whenever the columns move; that moves nothing in the list.
    connect(v, &ListView::columnsMoved, this, [this] { invalidate(); });
  }
  return v;
}

void UnderColumns::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  QWidget* row = parentWidget();
  int x = r.x();
  for (Item& it : items_) {
    if (it.item->isEmpty()) continue;
    int width = it.item->sizeHint().width();
    int left = x;
    int from = 0, to = 0;
    if (ListView* v = view(it.list); v && row && v->window() == row->window() && v->fieldSpan(it.field, &from, &to)) {
      // As wide as the column's text (wider only for a figure that needs
      // it), ending where the column's figures end.
      auto inRow = [&](int at) {
        return row->mapFrom(row->window(), v->viewport()->mapTo(v->window(), QPoint(at, 0))).x();
      };
      width = std::max(width, to - from);
      left = std::max(x, inRow(to) - width);
    }
    it.item->setGeometry(QRect(left, r.y(), width, r.height()));
    x = left + width + gap();
  }
}

}  // namespace tav::ui::qt
