#include <string>

#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"

namespace tav::dict {

void OpenDataFile(tav::store::File& file) {
  namespace st = tav::store;
  const std::string path = file.path();

  file.open();
  if (st::errorCode() == st::IsLockedErr) {
    // The driver's answer does not matter; the second open tells.
    file.send("Recover=10");
    file.open();
  }

  switch (st::errorCode()) {
    case st::NoError:
    case st::IsOpenErr:
      return;
    case st::NoFileErr:
      file.create();
      if (st::errorCode() != st::NoError) ShowWarningText(4, path);  // ends the program
      file.open();
      if (st::errorCode() != st::NoError && st::errorCode() != st::IsOpenErr)
        ShowWarningText(5, path);  // ends the program
      return;
    case st::BadFileErr:
      ShowWarningText(1, path);  // ends the program
      return;
    case st::BadKeyErr:
      ShowWarningText(2, path);  // No ends the program
      file.build();
      if (st::errorCode() != st::NoError) ShowWarningText(3, path);  // ends the program
      file.open();
      break;
    default:
      break;
  }
  if (st::errorCode() != st::NoError && st::errorCode() != st::IsOpenErr) {
    ShowWarningText(30, path);
    Messages().halt("Disk Error");
  }
}

}  // namespace tav::dict
