#include "framework/checked_read.h"

#include "dictionary/warnings.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "platform/text/types.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace tav::framework {

namespace st = tav::store;

Exists LastRead() {
  switch (st::errorCode()) {
    case st::NoError: return Exists::Yes;
    case st::RecNotFoundErr:
    case st::NoRecErr: return Exists::No;
    default: return Exists::Failed;
  }
}

void SaySaveFailure(const std::string& errorText) {
  tav::dict::ErrorTold();
  tav::ui::message("Feil ved lagring av posten: " + std::string(clipView(errorText)) +
                   "|Forsøk en gang til eller avbryt");
}

void SayReadFailed() { tav::dict::ShowReadFailure(); }

Exists Checked(bool found) {
  if (found) return Exists::Yes;
  const Exists e = LastRead() == Exists::Failed ? Exists::Failed : Exists::No;
  if (e == Exists::Failed) SayReadFailed();
  return e;
}

Exists ReadChecked(st::File& f, const st::Key& key) {
  return CheckRead([&] { return ReadOrClear(f, key); });
}

bool Required(Exists e, tav::ui::Window& w, const char* focus, const std::string& missing, bool withBeep) {
  if (e == Exists::Yes) return true;
  if (e == Exists::No) {
    if (withBeep) tav::ui::beep();
    tav::ui::message(missing);
  }
  w.select(focus);
  if (e == Exists::Failed) StopActSaid();
  return false;
}

}  // namespace tav::framework
