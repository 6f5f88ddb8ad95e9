// The demo's alert cases and notices (demo/alerts.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace tav::demo {

// Writes the cases and notices of the first running projects; the first
// project's notices are `userIdent`'s. Adds the records written to
// `records`; throws Failure when a write fails.
void WriteAlerts(const std::string& userIdent, int64_t& records);

}  // namespace tav::demo
