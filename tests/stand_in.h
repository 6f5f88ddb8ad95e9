// A procedure registered for one test in place of the real one: withdrawn
// again when the test ends, passed or failed, so that no later test starts
// it (nor a stand-in that uses the ended test's variables).
#pragma once

#include <string>
#include <utility>

#include "framework/procedures.h"

namespace tav::testing {

class StandIn {
 public:
  StandIn(std::string name, tav::framework::Procedure procedure) : name_(std::move(name)) {
    tav::framework::RegisterProcedure(name_, std::move(procedure));
  }
  ~StandIn() { tav::framework::RegisterProcedure(name_, {}); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

 private:
  std::string name_;
};

}  // namespace tav::testing
