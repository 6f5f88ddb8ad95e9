/*
 * Tests handled first, then overdue, then due: deadline 100 with 3 days before is due from day 97
 * and overdue from 100.
 */
#include "dictionary/alert_rules.h"

namespace tav::dict {

NoticeState VarselState(int32_t frist, int32_t handled, int32_t daysBefore, int32_t today) {
  if (handled != 0) return NoticeState::Handled;
  if (frist <= today) return NoticeState::Overdue;
  // Widened to 64 bits so that the subtraction cannot overflow.
  if (static_cast<int64_t>(frist) - daysBefore <= today) return NoticeState::Due;
  return NoticeState::Waiting;
}

}  // namespace tav::dict
