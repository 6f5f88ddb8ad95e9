// What the workbook exports share: where their files go and lie, the
// heading texts, and comparing project numbers as the keys do.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/types.h"
#include "reports/run_rapport.h"  // OrganisationName for the headings

namespace tav::reports {

// The project's document directory (PRO:DATAKAT of the thread's project
// buffer), or the data set's when that is blank.
std::string DocumentDirectory();
// The default workbook name: the document directory, "\", `stem`, a blank,
// today as yymmdd and ".xlsx", or ".xls" with the setting "Excel
// Xlsx-format" off.
std::string DefaultBookName(std::string_view stem);
// A template of the program directory.
std::string ProgramFile(std::string_view name);
// The workbook template `own` (one of the program's ".xlsx" templates) in
// the program directory, ending in ".xls" with the setting off.
std::string ExcelTemplate(std::string_view own);
// Today in the picture "d05." (dd.mm.yy).
std::string TodayText();

// Project numbers as the keys order them (letter case ignored).
int CompareKey(std::string_view a, std::string_view b);
// The walk has passed the range's last project (a blank last means none).
template <size_t N, size_t M>
bool PastLast(const Str<N>& nr, const Str<M>& last) {
  return !last.blank() && CompareKey(nr.rawClip(), last.rawClip()) > 0;
}
template <size_t N, size_t M>
bool SameKey(const Str<N>& a, const Str<M>& b) {
  return CompareKey(a.rawClip(), b.rawClip()) == 0;
}

}  // namespace tav::reports
