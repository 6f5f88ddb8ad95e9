#include "budget/save.h"
#include "budget/upkeep.h"
#include "dictionary/files.h"
#include "projects/projects.h"

namespace tav::projects {

using namespace tav::dict;
namespace bud = tav::budget;

bool ClearVatFlags(std::string_view project) {
  const std::string p = toCp1252(project);
  return bud::RunWork([&] {
    bud::KeepBuffer keep(BUD);
    // From the project's first line: the file's other projects are not
    // walked, and those before it do not end the walk.
    BUD.clear(-1);
    BUD.OPPDRAG_NR = project;
    BUD.setAt(BUD.BUDSJETT_KEY);
    while (bud::Next(BUD)) {
      if (!bud::SameKey(BUD.OPPDRAG_NR.rawClip(), p)) break;
      if (!BUD.AVG_MVA_INN && !BUD.AVG_MVA_UT && !BUD.AVG_INV) continue;
      BUD.AVG_MVA_INN = 0;
      BUD.AVG_MVA_UT = 0;
      BUD.AVG_INV = 0;
      if (!bud::Put(BUD)) return false;
    }
    return !bud::UpkeepFailed();
  });
}

}  // namespace tav::projects
