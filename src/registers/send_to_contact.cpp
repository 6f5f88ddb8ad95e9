/*
 * Turns a contact name into one add or one rewrite of the thread's Forbindelser buffer, where the
 * read by name decides which of the two it is.
 */
#include "registers/send_to_contact.h"

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/ui/services.h"

namespace tav::registers {

namespace ui = tav::ui;
using tav::dict::FRB;

bool SendToContact(const tav::Str<50>& name, const std::function<void()>& fill, const ContactTexts& texts) {
  if (name.blank()) {
    ui::message("Kontaktperson er ikke fylt ut.|Forbindelsen kan ikke lagres uten navn.", "Advarsel!",
                ui::Icon::Exclamation);
    return false;
  }
  FRB.NAVN = name;
  FRB.get(FRB.FORBINDELSESE_KEY);
  const bool exists = tav::store::errorCode() == tav::store::NoError;
  if (!exists) {
    // The clear also wipes the name set for the read, so it is put in again.
    FRB.clear();
    FRB.NAVN = name;
  }
  // Must follow the read, which would otherwise overwrite the form's values.
  fill();
  FRB.REG_DATO = tav::Today();
  FRB.REG_IDENT = tav::dict::Glo_Ident.get();
  if (!exists) {
    FRB.add();
    if (tav::store::errorCode() != tav::store::NoError) return false;
    ui::message(texts.added);
    return true;
  }
  // Any answer but Yes leaves the filled values in the buffer, with nothing written.
  if (ui::message(texts.question, texts.questionTitle, ui::Icon::Exclamation, ui::Button::Yes + ui::Button::No,
                  texts.noIsDefault ? ui::Button::No : ui::Button::Yes) != ui::Button::Yes)
    return false;
  FRB.put();
  if (tav::store::errorCode() != tav::store::NoError) return false;
  ui::message(texts.updated);
  return true;
}

}  // namespace tav::registers
