/*
 * Deletes the group type held in GRT, inside one transaction over types and members. The members
 * go with it through DeleteCascadeGruppetype, unless another type of the project has the same
 * code. Returns 0 once committed; otherwise the result is not zero.
 */
#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "projects/around_project.h"

namespace tav::projects {

int DeleteGruppetype() {
  using namespace tav::dict;
  namespace st = tav::store;
  // The members of a code that another type of the project keeps stay.
  const bool shared = OtherGruppetypeHasCode(GRT.OPPDRAG_NR.clip(), GRT.KODE.clip());
  st::begin({&GRT, &GRU}, 2);
  if (st::errorCode() != st::NoError) {
    SaveErrorState();
    ShowWarningText(17, GRT.label());
    return 1;
  }
  int r = 0;
  if (shared) {
    GRT.erase();
    if (st::errorCode() != st::NoError) {
      SaveErrorState();
      ShowWarningText(17, GRT.label());
      r = 1;
    }
  } else {
    r = DeleteCascadeGruppetype();
  }
  // The commit can fail as well, so success is reported only after it.
  if (r == 0) {
    st::commit();
    if (st::errorCode() != st::NoError) {
      SaveErrorState();
      ShowWarningText(17, GRT.label());
      return 1;
    }
  } else {
    st::rollback();
  }
  return r;
}

}  // namespace tav::projects
