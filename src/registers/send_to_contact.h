// "Send til forbindelse": a form's contact person copied into the contact
// register (Forbindelser), as the supplier and customer forms offer it.
#pragma once

#include <functional>
#include <string>

#include "platform/text/types.h"

namespace tav::registers {

// Sends the contact person `name`: looks the contact up by name, lets `fill`
// put the form's values into the thread's Forbindelser buffer (every field
// but the stamps, which are set here), then adds a new contact ("Ny
// forbindelse er lagret") or, when the user agrees, writes the existing one
// ("Forbindelsen er oppdatert"). A failed write shows nothing.
//
// A blank name is refused with a message and nothing is written: contact
// names are the register's unique key, and a blank one is left out of that
// key, so every press would add one more nameless contact.
// Returns true when a contact was written.
//
// A new contact starts from a cleared buffer, so nothing of the contact
// last read on the thread (its web address, say) is stored with it.
//
// The question and the two messages are the calling form's: the register
// forms keep the defaults.
struct ContactTexts {
  std::string question = "Forbindelsen finnes fra før.|Ønsker du å oppdatere denne?";
  std::string questionTitle = "Advarsel!";
  bool noIsDefault = false;  // else Yes
  std::string added = "Ny forbindelse er lagret";
  std::string updated = "Forbindelsen er oppdatert";
};
bool SendToContact(const tav::Str<50>& name, const std::function<void()>& fill, const ContactTexts& texts = {});

}  // namespace tav::registers
