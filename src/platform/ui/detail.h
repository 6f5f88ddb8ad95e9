// Internal to platform/ui: the registry of open windows.
#pragma once

#include "platform/ui/state.h"

namespace tav::ui::detail {

WindowHandle registerWindow(ThreadId owner);
void unregisterWindow(WindowHandle h);
// The caption the window shows now (threadCaption).
void nameWindow(WindowHandle h, const std::string& caption);
// The window's procedure took its timer tick; the next one may be posted.
void timerTaken(WindowHandle h);
// Waits on the calling thread's mailbox for the answer to request `id`.
Answer waitAnswer(uint64_t id);
uint64_t nextRequestId();
// A backend installed begins a run of the program: a halt of an earlier run
// (a test program runs the program once per test) no longer stands.
void clearHalt();

}  // namespace tav::ui::detail
