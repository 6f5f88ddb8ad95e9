#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "shell/core/paths.h"
#include "shell/startup.h"

namespace tav::shell {

using namespace tav::dict;

// The login leaves the officer in the shared buffer; each look at it is
// made under the file's hold.
bool LoginFindIdent() {
  Hold h(SBH);
  SBH.IDENT = Glo_Ident.get();
  SBH.get(SBH.SAKSBEH_KEY);
  if (tav::store::errorCode() != tav::store::NoError) SBH.clear();
  // A blank ident never logs in, even when a record with a blank ident
  // exists.
  return !SBH.IDENT.blank();
}

bool LoginRegisterEmpty() {
  Hold h(SBH);
  SBH.clear();
  SBH.set(SBH.SAKSBEH_KEY);
  SBH.next();
  // Only the end of the file says there is nobody; a failed read says nothing.
  const bool empty = tav::store::errorCode() == tav::store::NoRecErr;
  SBH.clear();
  return empty;
}

LoginCheck LoginAccepts(std::string_view password) {
  Hold h(SBH);
  if (SBH.IDENT.blank()) return LoginCheck::UnknownIdent;
  Str<20> typed;
  typed = password;
  typed.upper();  // the entry turns typed letters into capitals
  return typed == SBH.PASSORD ? LoginCheck::Accepted : LoginCheck::WrongPassword;
}

bool Login(std::string_view firstParameter, const std::function<bool()>& dialog) {
  SetDataFileNames();
  OpenFiles files{File_Saksbeh};

  Str<10> ident;
  ident = firstParameter;
  ident.upper();
  Glo_Ident = ident;
  if (LoginFindIdent()) return true;

  // The window shows what the command line gave and keeps the user until
  // OK accepts an ident and its password, or "Avbryt" ends the program.
  return dialog && dialog();
}

}  // namespace tav::shell
