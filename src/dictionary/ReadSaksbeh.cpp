#include "dictionary/shared.h"
#include "platform/store/error.h"

namespace tav::dict {

namespace st = tav::store;

bool ReadSaksbeh(const Str<10>& ident, SaksbehRecord& out) {
  Hold h(SBH);
  SBH.IDENT = ident;
  SBH.get(SBH.SAKSBEH_KEY);
  if (st::errorCode() != st::NoError) {
    const int code = st::errorCode();
    const std::string file = st::errorFile(), fileCode = st::fileErrorCode(), fileText = st::fileErrorText();
    SBH.clear();
    st::setError(code, file, fileCode, fileText);
    out = SBH;
    return false;
  }
  out = SBH;
  return true;
}

}  // namespace tav::dict
