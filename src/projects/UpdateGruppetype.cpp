#include "budget/upkeep.h"
#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "dictionary/relations.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "projects/around_project.h"

namespace tav::projects {

int UpdateGruppetype(int flag) {
  using namespace tav::dict;
  namespace st = tav::store;
  const std::string oldProject = LinkSnapshot.Gruppetype.OPPDRAG_NR.clip();
  const std::string oldCode = LinkSnapshot.Gruppetype.KODE.clip();
  const bool moved = !tav::budget::SameKey(GRT.OPPDRAG_NR.rawClip(), oldProject) ||
                     !tav::budget::SameKey(GRT.KODE.rawClip(), oldCode);
  // Members of a code that another type of the project keeps belong to that
  // type too: they stay where they are.
  if (moved && OtherGruppetypeHasCode(oldProject, oldCode)) SnapshotLinksGruppetype();
  // The type and its members move together or not at all (two members with
  // the same number under the new code would otherwise stop the move half
  // way).
  st::begin({&GRT, &GRU}, 2);
  if (st::errorCode() != st::NoError) {
    SaveErrorState();
    ShowWarningText(15, GRT.label());
    return 1;
  }
  const int r = UpdateCascadeGruppetype(flag);
  if (r == 0) {
    st::commit();
    if (st::errorCode() != st::NoError) {
      SaveErrorState();
      ShowWarningText(15, GRT.label());
      return 1;
    }
  } else {
    st::rollback();
  }
  return r;
}

}  // namespace tav::projects
