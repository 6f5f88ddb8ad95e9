// The pictures the window models name by icon file ("Mail.ico", "~Mark.ico").
//
// Nobody ships those files any more. Each name maps, in one table, onto an
// icon of the freedesktop icon theme the program installs with its packages
// (kIconTheme; the desktop's own theme is asked first where it has the
// icon). A picture drawn here stands in only where the theme lacks one. The
// program's own icon is not here: the program registers it with the backend.
#pragma once

#include <QIcon>
#include <initializer_list>
#include <span>
#include <string>

class QPainter;

namespace tav::ui::qt {

inline constexpr const char* kIconTheme = "breeze";

struct IconName {
  std::initializer_list<const char*> files;  // file names without ".ico" and '~', lower case
  const char* theme;                         // the theme's icon; nullptr: the stand-in only
  int pixmap;                                // the stand-in: a QStyle::StandardPixmap, or
  void (*paint)(QPainter&);                  // drawn here (32 by 32)
};
std::span<const IconName> IconTable();

// Makes the theme available: the fallback of the desktop's theme, and the
// theme itself where the desktop names none.
void useIconTheme();
// The picture for an icon file name; null when the table has no row for it.
QIcon namedIcon(const std::string& file);
// The theme's icon for the name alone (no stand-in); null when the table has
// no theme icon for it or the theme is missing.
QIcon themeIcon(const std::string& file);

}  // namespace tav::ui::qt
