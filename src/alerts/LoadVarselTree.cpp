#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/store/read_batch.h"
#include "platform/text/strfun.h"

namespace tav::alerts {

using namespace tav::dict;
namespace st = tav::store;

namespace {

// Project numbers compare as their key does, letter case aside (ASCII and
// Latin-1 letters in the code page), without a copy per row.
unsigned char fold(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  return c;
}
bool sameProject(const Str<8>& a, const Str<8>& b) {
  const std::string_view x = a.rawClip(), y = b.rawClip();
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (fold(static_cast<unsigned char>(x[i])) != fold(static_cast<unsigned char>(y[i]))) return false;
  return true;
}

// The project's notices, walked beside its cases: both come in case-number
// order, so an open case reads its notices where the walk stands. The walk
// leaps over the notices of cases left out by a seek to the next case asked
// about. A closed case only asks whether it has a notice: with most cases
// closed, that is one index probe per case and the walk starts at each open
// case.
class NoticeWalk {
 public:
  // `probe`: most cases stay closed, so they are probed, not walked.
  NoticeWalk(const Str<8>& project, bool probe) : project_(project), probe_(probe) {
    if (!probe_) seek(0);
  }
  NoticeWalk(const NoticeWalk&) = delete;
  NoticeWalk& operator=(const NoticeWalk&) = delete;
  // Whether case `nr` has a notice (cases asked in order).
  bool has(int nr) {
    if (!probe_) return at(nr);
    // The probe's key values go through the buffer: the walk, if any, must
    // seek again before it reads on.
    started_ = false;
    V_L.clear(-1);
    V_L.OPPDRAG_NR = project_;
    V_L.NR = nr;
    const bool found = V_L.exists(V_L.VARSEL_L_KEY, 2);
    if (st::errorCode() != st::NoError) failed_ = true;
    return found;
  }
  // The notices of case `nr` follow: at() and advance() read them whole.
  void from(int nr) {
    if (!started_) seek(nr);
  }
  // True while V_L holds a notice of case `nr` (cases asked in order).
  bool at(int nr) {
    if (valid_ && V_L.NR < nr) seek(nr);
    return valid_ && V_L.NR == nr;
  }
  void advance() {
    V_L.next();
    const int e = st::errorCode();
    valid_ = e == st::NoError && sameProject(V_L.OPPDRAG_NR, project_);
    if (e != st::NoError && e != st::NoRecErr) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  void seek(int nr) {
    started_ = true;
    V_L.clear(-1);
    V_L.OPPDRAG_NR = project_;
    V_L.NR = nr;
    V_L.setAt(V_L.VARSEL_L_KEY);
    advance();
  }

  const Str<8>& project_;
  const bool probe_;
  bool valid_ = false, failed_ = false, started_ = false;
};

}  // namespace

tav::store::Position RowPosition(const tav::ui::Row& row) {
  if (row.size() < 2 || row[1].text.empty()) return 0;
  return std::stoll(row[1].text);
}

bool VarselNotices(std::vector<tav::ui::TreeRow>& out, int32_t today, VarselTypeDays& types) {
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
    out.push_back(FormatVarsel_LRow(today, types));
  }
}

VarselTree LoadVarselTree(const Str<8>& project, int contract, std::set<st::Position>& opened, bool expandAll,
                          int32_t today) {
  VarselTree tree;
  tree.rows.push_back({kRootLevel, {tav::ui::Cell{" Saker med varsler", tav::ui::kDefaultColor,
                                                  tav::ui::kDefaultColor, tav::ui::kDefaultColor,
                                                  tav::ui::kDefaultColor, kIconRoot},
                                    tav::ui::Cell{}}});
  VarselTypeDays types;
  // The cases and the probes share read transactions.
  st::ReadBatch batch;
  NoticeWalk notices(project, !expandAll);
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
    tav::ui::TreeRow row = FormatVarselRow();
    if (opened.count(at)) {
      tree.rows.push_back(std::move(row));
      notices.from(VAR.NR);
      for (; notices.at(VAR.NR); notices.advance()) tree.rows.push_back(FormatVarsel_LRow(today, types));
      if (notices.failed()) break;
      continue;
    }
    const bool has = notices.has(VAR.NR);
    if (notices.failed()) break;
    if (has) row.level = -kCaseLevel;
    tree.rows.push_back(std::move(row));
  }
  if (notices.failed()) {
    ShowWarningText(35, "Varsel_L");
    tree.failed = true;
  }
  return tree;
}

}  // namespace tav::alerts
