// Procedures by name: what the frame's menu and toolbar start.
//
// Every procedure the frame can start has an entry, so no command is ever
// dead: until its subsystem registers the real procedure, the entry opens a
// placeholder window that says what the procedure will be. A real
// registration wins over a placeholder whichever comes first, so libraries
// and the frame register in any order.
//
// Register before the procedures are started; lookups take a lock, so
// registering while other threads start procedures is safe too.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/thread/thread.h"

namespace tav::framework {

using Procedure = std::function<void()>;

// The real procedure `name`. An empty `procedure` withdraws it, so the
// placeholder (if any) answers again.
void RegisterProcedure(std::string_view name, Procedure procedure);
// The placeholder of `name`; `purpose` says what the procedure will do.
// Registering again replaces the purpose.
void RegisterPlaceholder(std::string_view name, std::string_view purpose);
// Whether a real procedure is registered under `name`.
bool IsImplemented(std::string_view name);

// Starts `name` on a new thread with `stack` bytes and returns its id. The
// thread gets nothing from the caller: a procedure copies what it needs from
// the program-wide variables itself. A name without a real procedure opens
// its placeholder there (a name nobody registered too, named as such).
ThreadId StartProcedure(std::string_view name, size_t stack);
// Runs `name` on the calling thread and returns when it has.
void CallProcedure(std::string_view name);

// Runs the picker `picker` (or the procedure `name`) on the calling thread
// with the select request; true when the user chose a record, which the
// picker leaves in its file's buffer. The response is left "cancelled", so
// the next caller never reads a stale choice.
bool RunPicker(const Procedure& picker);
bool CallPicker(std::string_view name);

// What a window's help button and the help menu show: there is no help
// file, and one message box says so on the calling thread. The frame's help
// commands start it by the name "Hjelp".
void ShowHelp();
// The text of that box, and its title.
inline constexpr const char* kNoHelpText = "Programmet har ingen hjelpefil.";
inline constexpr const char* kNoHelpTitle = "Hjelp";
// Whether `control` is a window's help button ("HELP", "HJELP" or
// "HELPBUTTON"): lists and forms open the help for it themselves.
bool IsHelpButton(std::string_view control);

// The placeholder window: caption `name`, the line "<name>: kommer", the
// purpose, and a button that closes it. Like a form or picker it takes the
// request (Thr_Request becomes 0) and answers "cancelled" (Thr_Response 2).
void Placeholder(std::string_view name, std::string_view purpose);

}  // namespace tav::framework
