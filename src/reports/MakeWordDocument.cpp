#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dictionary/files.h"
#include "platform/office/document.h"
#include "platform/os/paths.h"
#include "platform/ui/services.h"
#include "reports/file_access.h"
#include "reports/letters.h"

namespace tav::reports {

bool MakeWordDocument(std::string& document, std::string_view templatePath, WordDocument& doc) {
  const std::string templ(clipView(templatePath));
  if (templ.empty()) return false;
  if (clipView(document).empty()) document = tav::dict::DAT.DOKUMENTFILER.clip() + "\\$Default.docx";
  document = std::string(clipView(document));

  // The template is only read: a read-only one will do.
  const int fd = ::open(tav::os::nativePath(templ).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM)
      ui::message("Ingen tilgang til " + templ + "!|Sannsynligvis er det allerede åpent. ", "Advarsel!",
                  ui::Icon::Exclamation);
    else
      ui::message("Kan ikke åpne " + templ, "Advarsel!", ui::Icon::Exclamation);
    return false;
  }
  ::close(fd);

  const FileAccess target = TestOutputFile(document);
  if (target.access != Access::Ok) {
    const std::string why = target.access == Access::Denied ? std::strerror(EACCES) : target.error;
    ui::message("Ingen tilgang til " + document + "!|Feil: " + why, "Advarsel!", ui::Icon::Exclamation);
    return false;
  }
  if (target.exists &&
      ui::message("Fila " + document + " finnes fra før!| Skal den overskrives?", "Advarsel!", ui::Icon::Exclamation,
                  ui::Button::Yes + ui::Button::No, ui::Button::No) != ui::Button::Yes)
    return false;

  std::string error;
  doc.doc_ = office::Document::open(templ, &error);
  if (!doc.doc_) {
    ui::message("Kan ikke åpne " + templ + "|" + error, "Advarsel!", ui::Icon::Exclamation);
    return false;
  }
  doc.target_ = document;
  return true;
}

}  // namespace tav::reports
