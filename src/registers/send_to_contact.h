// "Send til forbindelse": a form's contact person copied into the contact
// register (Forbindelser), as the supplier and customer forms offer it.
#pragma once

#include <functional>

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
bool SendToContact(const tav::Str<50>& name, const std::function<void()>& fill);

}  // namespace tav::registers
