#include "dictionary/alert_rules.h"
#include "dictionary/files.h"
#include "platform/text/strfun.h"

namespace tav::dict {

int32_t VarselTypeDays::operator()() {
  // The type key ignores letter case, and so does the cache.
  std::string key = tav::upper(V_L.STANDARD.clip());
  key += '\x01';
  key += tav::upper(V_L.TYPE.clip());
  auto it = days_.find(key);
  if (it != days_.end()) return it->second;
  const int32_t days = ReadVarselType();
  days_.emplace(std::move(key), days);
  return days;
}

}  // namespace tav::dict
