#include <cstring>
#include <string>

#include "budget/upkeep.h"
#include "changes/changes.h"

namespace tav::changes {

using namespace tav::budget;

namespace {

// Whether an expected change other than `rec` is filed on the account. The
// walk reads through the Forventet buffer, which may hold the record a save
// is about to write: its bytes, memo and position (under watch, as the
// save read it) are given back.
bool OthersOn(const Str<8>& project, const Str<8>& konto, const dict::ForventetRecord& rec) {
  const tav::store::Position at = FOR.position();
  const std::string bytes(static_cast<const char*>(FOR.record()), FOR.decl().recordSize);
  const std::string memo = FOR.memo() ? std::string(FOR.memo(), FOR.decl().memoSize) : std::string();
  bool others = false;
  FOR.clear(-1);
  FOR.OPPDRAG_NR = project;
  FOR.KONTO_NR = konto;
  FOR.setAt(FOR.FORVENTET_KEY2);
  while (Next(FOR) && SameKey(FOR.OPPDRAG_NR, project) && SameKey(FOR.KONTO_NR, konto))
    if (FOR.FORVENTET_NR != rec.FORVENTET_NR) {
      others = true;
      break;
    }
  if (at) {
    FOR.watch();
    FOR.reget(at);
  }
  std::memcpy(FOR.record(), bytes.data(), bytes.size());
  if (!memo.empty()) std::memcpy(FOR.memo(), memo.data(), memo.size());
  return others;
}

}  // namespace

int32_t ReplaceableForventet(int request, const dict::ForventetRecord& rec, const dict::ForventetRecord& old) {
  if (UpkeepFailed()) return 0;
  const bool moved = request == 2 && !(rec.KONTO_NR == old.KONTO_NR);
  if (request != 1 && !moved) return 0;
  BUD.OPPDRAG_NR = rec.OPPDRAG_NR;
  BUD.KONTO_NR = rec.KONTO_NR;
  if (!Probe(BUD, BUD.BUDSJETT_KEY) || BUD.FORVENTET == 0) return 0;
  const int32_t amount = BUD.FORVENTET;
  // An amount that other expected changes make up is theirs (a change moved
  // from another account is not yet filed under this one).
  return OthersOn(rec.OPPDRAG_NR, rec.KONTO_NR, rec) ? 0 : amount;
}

}  // namespace tav::changes
