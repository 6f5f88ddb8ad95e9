#include "registers/send_to_contact.h"

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/ui/services.h"

namespace tav::registers {

namespace ui = tav::ui;
using tav::dict::FRB;

bool SendToContact(const tav::Str<50>& name, const std::function<void()>& fill) {
  if (name.blank()) {
    ui::message("Kontaktperson er ikke fylt ut.|Forbindelsen kan ikke lagres uten navn.", "Advarsel!",
                ui::Icon::Exclamation);
    return false;
  }
  FRB.NAVN = name;
  FRB.get(FRB.FORBINDELSESE_KEY);
  const bool exists = tav::store::errorCode() == tav::store::NoError;
  fill();
  FRB.REG_DATO = tav::Today();
  FRB.REG_IDENT = tav::dict::Glo_Ident.get();
  if (!exists) {
    FRB.add();
    if (tav::store::errorCode() != tav::store::NoError) return false;
    ui::message("Ny forbindelse er lagret");
    return true;
  }
  if (ui::message("Forbindelsen finnes fra før.|Ønsker du å oppdatere denne?", "Advarsel!", ui::Icon::Exclamation,
                  ui::Button::Yes + ui::Button::No) != ui::Button::Yes)
    return false;
  FRB.put();
  if (tav::store::errorCode() != tav::store::NoError) return false;
  ui::message("Forbindelsen er oppdatert");
  return true;
}

}  // namespace tav::registers
