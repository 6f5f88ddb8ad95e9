/*
 * Builds the directories, file names and date texts the exports use, and compares project numbers
 * without regard to letter case or padding.
 */
#include "reports/export_common.h"

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"

namespace tav::reports {

using namespace tav::dict;

std::string DocumentDirectory() {
  const std::string own = PRO.DATAKAT.clip();
  return own.empty() ? DatasettInForce().DOKUMENTFILER.clip() : own;
}

std::string DefaultBookName(std::string_view stem) {
  return DocumentDirectory() + "\\" + std::string(stem) + " " + formatPicture("@d11", Today()) +
         (GLO_XLSX ? ".xlsx" : ".xls");
}

std::string ProgramFile(std::string_view name) { return GLO_PROGRAMPATH.clip() + "\\" + std::string(name); }

// With GLO_XLSX off the last "x" is dropped, so "Mal.xlsx" becomes "Mal.xls"; a name ending
// otherwise is left as it is.
std::string ExcelTemplate(std::string_view own) {
  std::string name = ProgramFile(own);
  if (!GLO_XLSX && !name.empty() && name.back() == 'x') name.pop_back();
  return name;
}

std::string TodayText() { return formatPicture("@d05.", Today()); }

int CompareKey(std::string_view a, std::string_view b) {
  a = clipView(a);
  b = clipView(b);
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  // Bytes are compared unsigned, so letters above 127 sort after the ASCII ones.
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = upperCp1252(static_cast<unsigned char>(a[i]));
    const unsigned char y = upperCp1252(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When the common part is equal the shorter number comes first: "12" before "123".
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace tav::reports
