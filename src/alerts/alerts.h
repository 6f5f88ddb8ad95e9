// Alert cases with their notices and deadlines, the alert types, and the
// change types: their windows and the routines the alert tree is built from.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dictionary/alert_rules.h"
#include "platform/store/file.h"
#include "platform/text/types.h"
#include "platform/ui/state.h"

namespace tav::alerts {

// "Varsler": the alert cases of the thread's project as a tree, with their
// notices under the opened cases.
void BrowseVarsel();
// "Varsel sak": one alert case (Thr_Request 1, 2, 3; the record in VAR).
void FormVarsel();
// "Varsel": one notice of a case (Thr_Request 1, 2, 3; the record in V_L).
void FormVarsel_L();
// "Varseltyper": the alert types of the standard in Glo_Standard; a picker
// with Thr_Request 4.
void BrowseVarsel_Type();
// "Varseltype": one alert type (Thr_Request 1, 2, 3; the record in V_T).
void FormVarsel_Type();
// "Endringstyper": the change types, edited in place; a picker with
// Thr_Request 4.
void BrowseEndring_Type();

// Makes the procedures above known by name. Safe to call more than once.
void RegisterAlertsProcedures();

// ---- the tree's rows ----
// Levels of the tree: the root, a case, a notice. A closed case with
// notices has level -1.
constexpr int kRootLevel = 0, kCaseLevel = 1, kNoticeLevel = 2;
// Icons of the tree, by number.
enum VarselIcon { kIconCheck = 1, kIconDue = 2, kIconMark = 3, kIconRemind = 4, kIconRoot = 5, kIconOpenCase = 6 };

// The row of the case in VAR (its change order read into END): the text,
// the colour and icon; the level is the caller's.
tav::ui::TreeRow FormatVarselRow();
// The row of the notice in V_L on day `today`; `types` gives its type's
// days before.
tav::ui::TreeRow FormatVarsel_LRow(int32_t today, tav::dict::VarselTypeDays& types);
// The record position a row carries (0 for the root).
tav::store::Position RowPosition(const tav::ui::Row& row);

struct VarselTree {
  std::vector<tav::ui::TreeRow> rows;
  bool failed = false;  // a read failed: warning 35 was shown
};
// The tree of `project`'s cases (only those of `contract` when it is not
// 0): the root row, a row per case and, under every case in `opened` (by
// position), its notices. With `expandAll` every case is opened and
// recorded in `opened`.
VarselTree LoadVarselTree(const tav::Str<8>& project, int contract, std::set<tav::store::Position>& opened,
                          bool expandAll, int32_t today);
// The rows of the notices of the case in VAR, in notice-number order;
// false after a read error (warning 35 "Varsel_L" shown).
bool VarselNotices(std::vector<tav::ui::TreeRow>& out, int32_t today, tav::dict::VarselTypeDays& types);

// The standards register's names in key order, for the types' standard
// drop lists; false after a read error (warning 35 "Standard" shown).
bool StandardNames(std::vector<std::string>& out);

// CalcVarselFrist: V_L.FRIST from V_L.DATO and the type in V_T; false
// (the deadline unchanged) when the type's unit gives none.
bool CalcVarselFrist();

}  // namespace tav::alerts
