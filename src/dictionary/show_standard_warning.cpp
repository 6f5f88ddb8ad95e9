#include <string>

#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/text/types.h"

namespace tav::dict {

namespace {

// Where a warning's text takes T (the caller's text) and E (the error).
constexpr char kT = '\x01';
constexpr char kE = '\x02';

enum class After { Returns, Halts, HaltsOnNo };

struct Warning {
  int number;
  const char* title;
  const char* text;  // with kT and kE in their places
  Icon icon;
  int buttons;
  int defaultButton;
  After after;
  const char* haltMessage;
};

constexpr Icon Info = Icon::Information;
constexpr Icon Excl = Icon::Exclamation;

// The texts are exact, double spaces included.
const Warning kWarnings[] = {
    {1, "Invalid File", "Error: (\x02) accessing \x01.  Press OK to end this application.", Info,
     Button_Ok, Button_Ok, After::Halts, "Invalid File!"},
    {2, "Invalid Key", "\x01 key file is invalid.  Do you want to rebuild the key?", Excl,
     Button_Yes + Button_No, Button_Yes, After::HaltsOnNo, "Invalid Key!"},
    {3, "Key Rebuild Error",
     "Error: (\x02) repairing key for \x01.  Press OK to end this application.", Info, Button_Ok,
     Button_Ok, After::Halts, "Error Rebuilding Key!"},
    {4, "File Creation Error", "Error: (\x02) creating \x01.  Press OK to end this application.",
     Info, Button_Ok, Button_Ok, After::Halts, "File Creation Error!"},
    {5, "File Creation Error",
     "Error: (\x02) opening created file:\x01.  Press OK to end this application.", Info, Button_Ok,
     Button_Ok, After::Halts, "File Creation Error!"},
    {14, "Record Insert Error",
     "An error was experienced during the update of record.  Error: \x02.", Info, Button_Ok,
     Button_Ok, After::Returns, nullptr},
    // 15 has two texts; this is the long one (see below for the short).
    {15, "Update Operation Error",
     "An error (\x02) was experienced when attempting to update a record from the file.  Probable "
     "Cause: \x01.",
     Info, Button_Ok, Button_Ok, After::Returns, nullptr},
    {16, "Record Update Error",
     "An error was experienced changing this record.  Do you want to try to save again?", Info,
     Button_Yes + Button_No + Button_Cancel, Button_Cancel, After::Returns, nullptr},
    {17, "Delete Operation Error",
     "An error (\x02) was experienced when attempting to delete a record from the file \x01.", Info,
     Button_Ok, Button_Ok, After::Returns, nullptr},
    {18, "Record Update Error",
     "An error was experienced deleting this record.  Do you want to try to save again?", Info,
     Button_Yes + Button_No + Button_Cancel, Button_Cancel, After::Returns, nullptr},
    {23, "Update Cancelled", "Are you sure you want to cancel?", Excl, Button_Yes + Button_No,
     Button_No, After::Returns, nullptr},
    {24, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key:\x01",
     Info, Button_Ok, Button_Ok, After::Returns, nullptr},
    {25, "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: \x02.", Info,
     Button_Retry + Button_Cancel, Button_Cancel, After::Returns, nullptr},
    {27, "Cancel Request", "Are you certain you want to stop loading \x01?", Excl,
     Button_Ok + Button_Cancel, Button_Cancel, After::Returns, nullptr},
    {30, "File Access Error", "File (\x01) could not be opened.  Error: \x02.", Info, Button_Ok,
     Button_Ok, After::Returns, nullptr},
    {32, "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
     "record.",
     Excl, Button_Ok + Button_Cancel, Button_Cancel, After::Returns, nullptr},
    {33, "Update Cancelled", "Do you want to save the changes to this record?", Excl,
     Button_Yes + Button_No + Button_Cancel, Button_No, After::Returns, nullptr},
    {35, "Record Retrieval Error",
     "Error: (\x02) attempting to access a record from the \x01 file.  Returning to previous "
     "window.",
     Info, Button_Ok, Button_Ok, After::Returns, nullptr},
    {36, "View Open Error",
     "Error: (\x02) attempting to open the current VIEW. Filter and Range Limits ignored.", Info,
     Button_Ok, Button_Ok, After::Returns, nullptr},
    {38, "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the "
     "Ditto Button or Ctrl+' to recall your changes.",
     Info, Button_Ok, Button_Ok, After::Returns, nullptr},
};
constexpr const char* kShort15 = "This record was changed by another station.";

// Where the saved error met another station's lock, with the saved state.
thread_local tav::store::LockPlace tSavedLock = nullptr;

// The error a message is about to show: when it is another station's lock,
// the user has been told of it. Noted before the message shows: the window
// its closing activates may run on another thread, ahead of the one that
// asked.
void noteTold(int code, tav::store::LockPlace where) {
  if (code == tav::store::IsLockedErr) tav::store::lockTold(where);
}
int codeShown() { return SavedErrorCode != 0 ? SavedErrorCode : tav::store::errorCode(); }
tav::store::LockPlace lockShown() { return SavedErrorCode != 0 ? tSavedLock : tav::store::lockPlace(); }

// Cuts UTF-8 text at `n` characters, never inside a character.
std::string cutChars(std::string s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++chars) {
    if (chars == n) return s.substr(0, i);
    unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  return s;
}

std::string fill(const char* tmpl, std::string_view t, std::string_view e) {
  std::string out;
  for (const char* p = tmpl; *p; ++p) {
    if (*p == kT)
      out += t;
    else if (*p == kE)
      out += e;
    else
      out += *p;
  }
  return out;
}

// What E says: the saved state when there is one, else the current; the
// saved state is spent.
std::string errorShown() {
  namespace st = tav::store;
  int code;
  std::string err, fileCode, fileErr;
  if (SavedErrorCode != 0) {
    code = SavedErrorCode;
    err = SavedError.str();
    fileCode = SavedFileErrorCode.str();
    fileErr = SavedFileError.str();
  } else {
    code = st::errorCode();
    err = st::errorText();
    fileCode = st::fileErrorCode();
    fileErr = st::fileErrorText();
  }
  std::string e = (code == 90 || code == 100)
                      ? std::string(clipView(fileErr)) + " (" + fileCode + ")"
                      : std::string(clipView(err)) + " (" + std::to_string(code) + ")";
  e = std::string(clipView(cutChars(std::move(e), 150)));

  SavedErrorCode = 0;
  SavedError = "";
  SavedFileErrorCode = "";
  SavedFileError = "";
  tSavedLock = nullptr;
  return e;
}

}  // namespace

void SaveErrorState() {
  namespace st = tav::store;
  SavedErrorCode = st::errorCode();
  SavedError = st::errorText();
  SavedFileErrorCode = st::fileErrorCode();
  SavedFileError = st::fileErrorText();
  tSavedLock = st::lockPlace();
  // After the save: the rollback sets the error state of its own.
  if (st::inTransaction()) st::rollback();
}

int ShowStandardWarning(int number, std::string_view text, std::string_view /*second*/) {
  const int code = codeShown();
  const tav::store::LockPlace lock = lockShown();
  const std::string e = errorShown();

  const Warning* w = nullptr;
  for (const auto& x : kWarnings)
    if (x.number == number) w = &x;
  if (!w) return 0;  // not a warning in use: nothing to show

  noteTold(code, lock);
  std::string t(clipView(text));
  std::string shown = (number == 15 && (code == 0 || code == 89)) ? kShort15 : fill(w->text, t, e);
  // Under a hold on a shared file a notice waits for the hold's end: the
  // file is never kept while the user reads.
  if (Holding() && w->buttons == Button_Ok && w->after == After::Returns) {
    SayAfterHold(w->title, shown, w->icon);
    return Button_Ok;
  }
  int answer = Messages().message(w->title, shown, w->icon, w->buttons, w->defaultButton);

  if (w->after == After::Halts || (w->after == After::HaltsOnNo && answer == Button_No))
    Messages().halt(w->haltMessage);
  return w->after == After::HaltsOnNo ? Button_Yes : answer;
}

void ErrorTold() { noteTold(codeShown(), lockShown()); }

void ShowReadFailure() {
  ErrorTold();
  const std::string file(clipView(tav::store::errorFile()));
  const std::string e = errorShown();
  Messages().message("Record Retrieval Error",
                     "Error: (" + e + ") attempting to access a record from the " + file + " file.", Info,
                     Button_Ok, Button_Ok);
}

int ShowWarningText(int number, std::string_view text) {
  return ShowStandardWarning(number, text, "");
}

int ShowWarning(int number) { return ShowStandardWarning(number, "", ""); }

}  // namespace tav::dict
