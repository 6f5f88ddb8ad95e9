/*
 * Lets the user choose a project's picture, the dialog starting from PRO's present file or else
 * the data set's setting; cancelling returns false and leaves the file and its caption in PRO as
 * they were.
 */
#include <string>

#include "dictionary/files.h"
#include "dictionary/shared.h"
#include "platform/ui/services.h"
#include "projects/projects.h"

namespace tav::projects {

using namespace tav::dict;

bool ChooseProsjektBilde() {
  std::string file = PRO.BILDEFILE.clip();
  // The data set's own record is the one in use.
  if (file.empty()) file = DatasettInForce().BILDEFILER.clip();
  if (!tav::ui::fileDialog("Velg en billedfile", file,
                           "Bit-map|*.bmp|Jpge-files|*.jpg|All Files|*.*|Gif-files|*.gif|Wndows Meta-file|*.wmf"))
    return false;
  PRO.BILDEFILE = file;
  PRO.BILDETEKST = PictureText(file);
  return true;
}

}  // namespace tav::projects
