#include "dictionary/shared.h"
#include "platform/text/shared.h"

namespace tav::dict {

namespace {
tav::Shared<DatasettRecord>& inForce() {
  static auto* d = new tav::Shared<DatasettRecord>;  // read by threads still ending at program exit
  return *d;
}
}  // namespace

DatasettRecord DatasettInForce() { return inForce().get(); }

void PutDatasettInForce() {
  DatasettRecord r;
  {
    Hold h(DAT);
    r = DAT;
  }
  inForce() = r;
}

}  // namespace tav::dict
