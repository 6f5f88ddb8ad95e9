#include <cstring>

#include "shell/windows.h"

namespace tav::shell {

using tav::dict::SaksbehRecord;

// Each field keeps its full width, so the text converts back into exactly
// the record's bytes; a text of any other length is no case officer.
std::string SaksbehDragText(const SaksbehRecord& r) {
  return fromCp1252(std::string_view(reinterpret_cast<const char*>(&r), sizeof r));
}

std::optional<SaksbehRecord> SaksbehFromDragText(std::string_view text) {
  const std::string bytes = toCp1252(text);
  if (bytes.size() != sizeof(SaksbehRecord)) return std::nullopt;
  SaksbehRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  return r;
}

}  // namespace tav::shell
