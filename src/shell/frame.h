// The application frame and the windows the shell shows on its way to it.
#pragma once

#include <string_view>

#include "shell/startup.h"

namespace tav::shell {

// The command line and directories start-up runs with. The program sets them
// once, before Main starts; tests point them at their own directories.
void SetStartupOptions(StartupOptions options);
StartupOptions StartupOptionsInForce();

// The MDI frame: runs start-up, then the frame's window with its menu and
// toolbar until the user closes it; then saves the settings and closes the
// frame's files. Returns when the program should end (also when start-up
// ended it). A halt (cancelled login, no usable data set) unwinds the
// calling thread with the message shown.
void Main();

// The program's last step, once its frame has ended: every procedure still
// running is asked once more to close its windows and given a moment.
// Those that do not end (the user ended the program over them, or a halt
// did) will never remove their work files and directories or end the
// converter they run: that is done here for them. True when some did not
// end: the process then leaves without waiting on them.
bool EndProcedures();

// The frame's caption: "Lumo Fenvald [<data set>: <project>-<place>, <case>]"
// from the shared data-set record and GLO_OPPDRAG_NR; reads the frame
// thread's Oppdrag buffer (cleared when the project is not found). A read
// refused (another station's lock) says nothing of the assignment: the
// caption keeps the place and case it last showed for that number, or
// shows them blank for a number it has not shown, and `complete` (when
// given) is set false for the caller to ask again later.
std::string FrameTitle(bool* complete = nullptr);

// The login window of start-up (StartupHooks::loginDialog).
bool LoginDialog();

// "Om Lumo Fenvald".
void ShowAbout();
// What the about window's links open.
inline constexpr std::string_view kSupplierWeb = "https://www.lumo.example";
inline constexpr std::string_view kSupplierMail = "support@lumo.example";

// Registers the shell's procedures, and a placeholder for every procedure
// the frame's menu and toolbar start. Safe to call more than once.
void RegisterShellProcedures();

}  // namespace tav::shell
