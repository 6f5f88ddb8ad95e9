#include "dictionary/globals.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/store/file.h"

namespace tav::dict {

void SaveErrorState() {
  namespace st = tav::store;
  SavedErrorCode = st::errorCode();
  SavedError = st::errorText();
  SavedFileErrorCode = st::fileErrorCode();
  SavedFileError = st::fileErrorText();
  // After the save: the rollback sets the error state of its own.
  if (st::inTransaction()) st::rollback();
}

}  // namespace tav::dict
