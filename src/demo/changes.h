// The change orders of the demo data set and the expected changes made for
// them.
#pragma once

#include <cstdint>
#include <string>

namespace tav::demo {

// Writes change orders on up to four projects with contracts (running ones
// first): one
// past its deadline, one within the alert period, one later, one ordered and
// one without a deadline; the first two are the logged-in user's to follow
// up. Their deadlines count from the day the demo is made, so the windows
// show every colour. Expected changes with ordering deadlines go through the
// expected-change save. False with a message when a save failed.
bool WriteChanges(int64_t& saves, std::string& error);

}  // namespace tav::demo
