/*
 * Turns the icon file names used by the windows into pictures. Each table row ties file stems to a
 * theme icon name, a style pixmap and sometimes a painter function. namedIcon() finds the row and
 * tries the theme first, then the painter, then the style; a name in no row gives a null icon.
 * useIconTheme() sets the search paths and theme names those theme lookups go by.
 */
#include "platform/ui/qt/icons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>

namespace tav::ui::qt {
namespace {

// Pen and fill shared by the drawn pictures, whose coordinates are laid out for the 32 by 32
// pixmap of drawn().
void outline(QPainter& g) {
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(50, 70, 110), 2));
  g.setBrush(QColor(235, 242, 252));
}
void envelope(QPainter& g) {
  outline(g);
  g.drawRect(QRectF(3, 7, 26, 18));
  g.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(16, 18), QPointF(29, 7)}));
}
void globe(QPainter& g) {
  outline(g);
  g.drawEllipse(QRectF(3, 3, 26, 26));
  g.setBrush(Qt::NoBrush);
  g.drawEllipse(QRectF(10, 3, 12, 26));
  g.drawLine(QPointF(3, 16), QPointF(29, 16));
  // The circle has its centre at 16,16 and radius 13, so 7 above or below the centre it reaches
  // about 11 to each side; lines from 6 to 26 end just inside it.
  g.drawLine(QPointF(6, 9), QPointF(26, 9));
  g.drawLine(QPointF(6, 23), QPointF(26, 23));
}
void calendarPage(QPainter& g) {
  outline(g);
  g.drawRect(QRectF(4, 6, 24, 22));
  g.setBrush(QColor(50, 70, 110));
  g.drawRect(QRectF(4, 6, 24, 6));
  // The dots fall at x 8, 13.5, 19 and 24.5 and y 16, 20.5 and 25, inside the page and below the
  // dark band that ends at 12.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) g.drawPoint(QPointF(8 + col * 5.5, 16 + row * 4.5));
}
// "~Blank.ico": a list's icon that shows nothing but keeps the column's room.
void blank(QPainter&) {}

// Marks a row without a style pixmap. Such a row must have a painter, or namedIcon() would cast -1
// to a StandardPixmap.
constexpr int kNoPixmap = -1;

// One row per picture; the names are those the windows use.
const IconName kIcons[] = {
    {{"help", "hjelp"}, "help-contents", QStyle::SP_DialogHelpButton, nullptr},
    {{"ok"}, "dialog-ok", QStyle::SP_DialogOkButton, nullptr},
    {{"cancel", "avbryt"}, "dialog-cancel", QStyle::SP_DialogCancelButton, nullptr},
    {{"insert", "ny", "new", "add", "dyplus"}, "list-add", QStyle::SP_FileIcon, nullptr},
    {{"dyminus"}, "list-remove", QStyle::SP_TitleBarMinButton, nullptr},
    {{"change", "endre", "edit", "blyant"}, "document-edit", QStyle::SP_FileDialogDetailedView, nullptr},
    {{"delete", "slett", "slette"}, "edit-delete", QStyle::SP_TrashIcon, nullptr},
    {{"close", "lukk"}, "window-close", QStyle::SP_DialogCloseButton, nullptr},
    {{"exit", "avslutt"}, "application-exit", QStyle::SP_DialogCloseButton, nullptr},
    {{"mail", "email", "e-mail", "epost", "e-post"}, "mail-send", kNoPixmap, envelope},
    {{"gruppemail"}, "mail-reply-all", kNoPixmap, envelope},
    {{"intexplorer", "internet", "web", "www", "url"}, "internet-web-browser", kNoPixmap, globe},
    {{"explorer"}, "system-file-manager", QStyle::SP_DirOpenIcon, nullptr},
    {{"doc", "dok", "document"}, "x-office-document", QStyle::SP_FileIcon, nullptr},
    {{"bibliotek"}, "folder-library", QStyle::SP_DirIcon, nullptr},
    {{"books"}, "bookmarks", QStyle::SP_FileDialogContentsView, nullptr},
    {{"sendto", "sendtil"}, "document-send", QStyle::SP_ArrowForward, nullptr},
    {{"print"}, "document-print", QStyle::SP_FileDialogContentsView, nullptr},
    {{"printer"}, "printer", QStyle::SP_FileDialogContentsView, nullptr},
    {{"excel"}, "x-office-spreadsheet", QStyle::SP_FileIcon, nullptr},
    {{"rwriter"}, "view-form", QStyle::SP_FileDialogDetailedView, nullptr},
    {{"save"}, "document-save", QStyle::SP_DialogSaveButton, nullptr},
    {{"ivare"}, "go-jump-today", kNoPixmap, calendarPage},
    {{"vcrnext"}, "go-next", QStyle::SP_ArrowRight, nullptr},
    {{"vcrprior"}, "go-previous", QStyle::SP_ArrowLeft, nullptr},
    {{"rapport", "report"}, "office-report", QStyle::SP_FileDialogContentsView, nullptr},
    {{"info"}, "dialog-information", QStyle::SP_MessageBoxInformation, nullptr},
    {{"fare", "fare2", "exclamation"}, "dialog-warning", QStyle::SP_MessageBoxWarning, nullptr},
    {{"varsel"}, "appointment-reminder", QStyle::SP_MessageBoxWarning, nullptr},
    {{"mark"}, "checkmark", QStyle::SP_DialogApplyButton, nullptr},
    {{"check"}, "task-complete", QStyle::SP_DialogApplyButton, nullptr},
    {{"remind"}, "view-calendar-tasks", QStyle::SP_FileDialogInfoView, nullptr},
    {{"sak"}, "folder-documents", QStyle::SP_DirIcon, nullptr},
    {{"image"}, "image-x-generic", QStyle::SP_FileIcon, nullptr},
    {{"calendar", "kalender"}, "x-office-calendar", kNoPixmap, calendarPage},
    {{"refresh"}, "view-refresh", QStyle::SP_BrowserReload, nullptr},
    {{"abuprow"}, "go-up", QStyle::SP_ArrowUp, nullptr},
    {{"abdnrow"}, "go-down", QStyle::SP_ArrowDown, nullptr},
    {{"blank"}, nullptr, kNoPixmap, blank},
};

// Matches without directory, last extension or case: "~Blank.ico" becomes "blank". The stems in
// the table must therefore be lower case, and the first row that has the stem wins.
const IconName* rowOf(const std::string& file) {
  QString stem = QFileInfo(QString::fromStdString(file)).completeBaseName().toLower();
  if (stem.startsWith('~')) stem.remove(0, 1);  // linked into the program
  for (const IconName& r : kIcons)
    for (const char* f : r.files)
      if (stem == QLatin1String(f)) return &r;
  return nullptr;
}

QIcon drawn(void (*paint)(QPainter&)) {
  QPixmap p(32, 32);
  // A new QPixmap has undefined contents. Clearing it also lets blank() paint nothing and still
  // give an icon that is not null.
  p.fill(Qt::transparent);
  QPainter g(&p);
  paint(g);
  g.end();
  return QIcon(p);
}

}  // namespace

std::span<const IconName> IconTable() { return kIcons; }

void useIconTheme() {
  // Not every platform plugin names the desktop's icon directories (the
  // offscreen one names none): the freedesktop places are added.
  QStringList paths = QIcon::themeSearchPaths();
  QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                               QStandardPaths::LocateDirectory);
  // The home directory's icons come first among the added places, but all of these go after the
  // paths Qt already had.
  dirs.prepend(QDir::homePath() + QStringLiteral("/.icons"));
  for (const QString& d : dirs)
    if (!paths.contains(d) && QFileInfo(d).isDir()) paths << d;
  QIcon::setThemeSearchPaths(paths);
  QIcon::setFallbackThemeName(QString::fromLatin1(kIconTheme));
  // A desktop's own theme is kept, with kIconTheme as fallback. With no theme, or only hicolor,
  // the base theme others fall back on, kIconTheme becomes the theme itself.
  const QString desktop = QIcon::themeName();
  if (desktop.isEmpty() || desktop == QLatin1String("hicolor")) QIcon::setThemeName(QString::fromLatin1(kIconTheme));
}

// Null when the name has no row, the row has no theme name, or the theme lacks the icon, so the
// caller can fall back.
QIcon themeIcon(const std::string& file) {
  const IconName* r = rowOf(file);
  if (!r || !r->theme) return {};
  const QString name = QString::fromLatin1(r->theme);
  return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

// For "mail.ico" the theme is asked for mail-send, and envelope() draws it if that is missing;
// "save.ico" has no painter and ends at the style's save button.
QIcon namedIcon(const std::string& file) {
  const IconName* r = rowOf(file);
  if (!r) return {};
  QIcon icon = themeIcon(file);
  if (!icon.isNull()) return icon;
  if (r->paint) return drawn(r->paint);
  return QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(r->pixmap));
}

}  // namespace tav::ui::qt
