#include <string>

#include "budget/save.h"
#include "dictionary/integrity.h"
#include "projects/around_project.h"

namespace tav::projects {

using namespace tav::dict;

tav::budget::SaveResult SaveFramdrift(int request, const FramdriftRecord& old) {
  FramdriftRecord phase = FRA;
  if (request == 2) {
    // A new phase number is carried to the contracts that named the old one.
    static_cast<FramdriftRecord&>(FRA) = old;
    SnapshotLinksFramdrift();
    static_cast<FramdriftRecord&>(FRA) = phase;
  }
  FramdriftRecord was = old;
  tav::budget::SaveSteps s;
  s.request = request;
  s.file = File_Framdrift;
  s.flag = 1;
  s.old = &old;
  s.stored = &was;
  s.record = &phase;
  s.duplicateText = [] { return std::string("Fra:Framdrift_Key"); };
  // Taking a phase's totals out reads its contracts' change orders.
  s.moreFiles = {File_Endring};
  if (request == 3) s.before = [&was] { ReverseTotalsFramdrift(was); };
  return tav::budget::RunSave(s);
}

}  // namespace tav::projects
