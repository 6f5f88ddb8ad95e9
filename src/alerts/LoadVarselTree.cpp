#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/text/strfun.h"

namespace tav::alerts {

using namespace tav::dict;
namespace st = tav::store;

namespace {

bool sameProject(const Str<8>& a, const Str<8>& b) { return tav::upper(a.clip()) == tav::upper(b.clip()); }

// Whether the case in VAR has a notice; -1 after a read error.
int hasNotices() {
  V_L.clear(-1);
  V_L.OPPDRAG_NR = VAR.OPPDRAG_NR;
  V_L.NR = VAR.NR.get();
  V_L.setAt(V_L.VARSEL_L_KEY);
  V_L.next();
  const int e = st::errorCode();
  if (e == st::NoRecErr) return 0;
  if (e != st::NoError) return -1;
  return sameProject(V_L.OPPDRAG_NR, VAR.OPPDRAG_NR) && V_L.NR == VAR.NR ? 1 : 0;
}

}  // namespace

tav::store::Position RowPosition(const tav::ui::Row& row) {
  if (row.size() < 2 || row[1].text.empty()) return 0;
  return std::stoll(row[1].text);
}

bool VarselNotices(std::vector<tav::ui::TreeRow>& out, int32_t today) {
  V_L.clear(-1);
  V_L.OPPDRAG_NR = VAR.OPPDRAG_NR;
  V_L.NR = VAR.NR.get();
  V_L.setAt(V_L.VARSEL_L_KEY);
  for (;;) {
    V_L.next();
    const int e = st::errorCode();
    if (e == st::NoRecErr) return true;
    if (e != st::NoError) {
      ShowWarningText(35, "Varsel_L");
      return false;
    }
    if (!sameProject(V_L.OPPDRAG_NR, VAR.OPPDRAG_NR) || V_L.NR != VAR.NR) return true;
    out.push_back(FormatVarsel_LRow(today));
  }
}

VarselTree LoadVarselTree(const Str<8>& project, int contract, std::set<st::Position>& opened, bool expandAll,
                          int32_t today) {
  VarselTree tree;
  tree.rows.push_back({kRootLevel, {tav::ui::Cell{" Saker med varsler", tav::ui::kDefaultColor,
                                                  tav::ui::kDefaultColor, tav::ui::kDefaultColor,
                                                  tav::ui::kDefaultColor, kIconRoot},
                                    tav::ui::Cell{}}});
  VAR.clear(-1);
  VAR.OPPDRAG_NR = project;
  VAR.setAt(VAR.VARSEL_KEY);
  for (;;) {
    VAR.next();
    const int e = st::errorCode();
    if (e == st::NoRecErr) break;
    if (e != st::NoError) {
      ShowWarningText(35, "");
      tree.failed = true;
      break;
    }
    if (!sameProject(VAR.OPPDRAG_NR, project)) break;
    if (contract != 0 && VAR.KONTRAKT_NR != contract) continue;
    const st::Position at = VAR.position();
    if (expandAll) opened.insert(at);
    if (opened.count(at)) {
      tree.rows.push_back(FormatVarselRow());
      if (!VarselNotices(tree.rows, today)) {
        tree.failed = true;
        break;
      }
      continue;
    }
    const int notices = hasNotices();
    if (notices < 0) {
      ShowWarningText(35, "Varsel_L");
      tree.failed = true;
      break;
    }
    tav::ui::TreeRow row = FormatVarselRow();
    if (notices) row.level = -kCaseLevel;
    tree.rows.push_back(std::move(row));
  }
  return tree;
}

}  // namespace tav::alerts
