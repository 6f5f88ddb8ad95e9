#include "dictionary/files.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "reports/letters.h"

namespace tav::reports {

std::string CaseOfficerName(std::string_view ident) {
  using namespace tav::dict;
  SaksbehRecord own{};
  tav::store::File file(SaksbehDecl, &own, nullptr, &FileName_Saksbeh);
  file.open();
  if (tav::store::errorCode() != 0) return {};
  file.clear();
  own.IDENT = ident;
  file.get(tav::store::Key(file, 0));
  std::string name = tav::store::errorCode() == 0 ? own.NAVN.clip() : std::string();
  file.close();
  return name;
}

}  // namespace tav::reports
