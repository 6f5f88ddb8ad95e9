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
// leaps over the notices of a case that stays closed (or of cases left out)
// by a seek to the next case asked about: a closed case costs one probe, not
// a read of every notice under it.
class NoticeWalk {
 public:
  // `probe`: most cases stay closed, so leaps read keys alone.
  NoticeWalk(const Str<8>& project, bool probe) : project_(project), probe_(probe) { seek(0); }
  ~NoticeWalk() { V_L.readAll(); }
  NoticeWalk(const NoticeWalk&) = delete;
  NoticeWalk& operator=(const NoticeWalk&) = delete;
  // True while V_L holds a notice of case `nr` (cases asked in order); after
  // a leap only its key fields, until whole() is asked for.
  bool at(int nr) {
    if (valid_ && V_L.NR < nr) seek(nr);
    return valid_ && V_L.NR == nr;
  }
  // The notices from here on are read whole (an open case shows them).
  void whole() {
    if (!probing_) return;
    probing_ = false;
    V_L.readAll();
    if (valid_) V_L.reget(V_L.position());
    if (valid_ && st::errorCode() != st::NoError) failed_ = true;
  }
  void advance() {
    V_L.next();
    const int e = st::errorCode();
    valid_ = e == st::NoError && sameProject(V_L.OPPDRAG_NR, project_);
    if (e != st::NoError && e != st::NoRecErr) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  // A leap reads the key alone: a closed case asks only whether a notice is
  // there, and an open one reads its notices again, whole.
  void seek(int nr) {
    V_L.clear(-1);
    V_L.OPPDRAG_NR = project_;
    V_L.NR = nr;
    if (probe_) {
      V_L.readOnly({});
      probing_ = true;
    }
    V_L.setAt(V_L.VARSEL_L_KEY);
    advance();
  }

  const Str<8>& project_;
  const bool probe_;
  bool valid_ = false, failed_ = false, probing_ = false;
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
    const bool has = notices.at(VAR.NR);
    if (notices.failed()) break;
    if (opened.count(at)) {
      tree.rows.push_back(std::move(row));
      notices.whole();
      for (; notices.at(VAR.NR); notices.advance()) tree.rows.push_back(FormatVarsel_LRow(today, types));
      if (notices.failed()) break;
      continue;
    }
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
