// The road from the program's entry to the open frame, and back out.
//
// RunStartup is `Main` up to the moment its window opens: it runs every
// step in its fixed order and tells the frame what to do next. The windows
// it needs on the way (the data-set browse, the login window) and the beep
// are the frame's; it hands them in as callbacks, so the sequence runs (and
// is tested) without windows.
#pragma once

#include <cstdint>
#include <functional>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/open.h"
#include "platform/expr/expr.h"

namespace tav::shell {

// The program's version constants.
inline constexpr std::string_view kVersion = "2.02";
inline constexpr std::string_view kVersionDate = "21.10.19";

struct StartupHooks {
  // BrowseDatasett, run on the calling thread while the sequence waits.
  std::function<void()> browseDatasett;
  // The login window: opens with Glo_Ident as given on the command line and
  // returns true once OK has accepted a known ident and its password
  // (LoginAccepts), with Glo_Ident set and SBH holding the case officer;
  // false when the user chose "Avbryt".
  std::function<bool()> loginDialog;
  std::function<void()> beep;
};

struct StartupOptions {
  // The command-line parameters, without the program's own name.
  std::vector<std::string> args;
  // Override the program and temporary directories (tests); empty means the
  // current directory and the user's temporary directory.
  std::string programPath;
  std::string tempPath;
  // How long the exit lets a procedure work without ending and without
  // waiting for its user before it names it to the user.
  std::chrono::milliseconds exitPatience{10000};
};

// What start-up leaves with the frame until it closes.
struct MainState {
  std::unique_ptr<tav::dict::OpenFiles> frameFiles;  // Endring, Oppdrag, Prosjekt, Varsel_L, Varsel_Type
  bool filesOpened = false;
  tav::expr::Bindings bindings;  // the frame's records for the expression evaluator
  bool alertFlag = false;        // start BrowseVarsel when the window opens
  bool changeFlag = false;       // start BrowseEndring when the window opens
};

enum class StartupEnd {
  OpenFrame,  // open the window and run the event loop
  Halt,       // end the program with `message`; nothing is saved
  Ended,      // "/V" with nothing to handle: closed and saved already
};

struct StartupResult {
  StartupEnd end = StartupEnd::OpenFrame;
  std::string message;
  // The procedures to start on threads of their own when the window opens,
  // in this order ("BrowseVarsel", "BrowseEndring").
  std::vector<std::string> browses;
};

StartupResult RunStartup(MainState& state, const StartupOptions& options, const StartupHooks& hooks);

// The value of the parameter `name` given as "name=value" (letter case of
// the name ignored, an optional leading '/'), "" when absent.
std::string CommandValue(const std::vector<std::string>& args, std::string_view name);
// Whether `flag` ("/V") is among the parameters, letter case ignored.
bool CommandFlag(const std::vector<std::string>& args, std::string_view flag);

// InitMain: opens the frame's five files through their counters, binds
// their records for the expression evaluator and runs Login. False when the
// login was cancelled.
bool InitMain(MainState& state, std::string_view firstParameter, const std::function<bool()>& loginDialog);

// Logs the user in: `firstParameter` names a case officer -> logged in at
// once; otherwise `dialog` (StartupHooks::loginDialog) decides. False when
// the login was cancelled.
bool Login(std::string_view firstParameter, const std::function<bool()>& dialog);
// What OK in the login window tests: the shared SBH record holds a known
// ident (read by LoginFindIdent) and `password` equals its password.
enum class LoginCheck { Accepted, UnknownIdent, WrongPassword };
// SBH.IDENT := Glo_Ident and read by SAKSBEH_KEY (cleared when not found);
// true when the ident exists.
bool LoginFindIdent();
LoginCheck LoginAccepts(std::string_view password);
// The case-officer register holds nobody: nobody can log in. The shared SBH
// record is left cleared.
bool LoginRegisterEmpty();

// Asks about the user's overdue alerts and change orders; a Yes sets the
// flag and makes that project current.
void CheckOverdue(bool& alertFlag, bool& changeFlag, const std::function<void()>& beep);

// The frame's close sequence without its window: saves both settings files
// and closes the frame's files when start-up opened them, answers
// "cancelled" and drops the expression bindings.
void CloseMain(MainState& state);

}  // namespace tav::shell
