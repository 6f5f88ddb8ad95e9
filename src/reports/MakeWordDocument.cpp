/*
 * Prepares a letter: settles its file name, checks template and target, and opens the template,
 * converted first if need be, as the document to fill in. The checks run from cheap to costly, so
 * the user is asked about overwriting before a converter is looked for or a working directory
 * made. On success doc holds the open document, its target name and what a later conversion needs;
 * failures return false.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "platform/office/document.h"
#include "platform/os/paths.h"
#include "platform/ui/services.h"
#include "reports/file_access.h"
#include "reports/letters.h"
#include "reports/office_conversion.h"

namespace tav::reports {

namespace {

// The word processor could not be reached: said as the letters always
// said it, then what is missing and how the settings avoid it.
void NoWordProcessor(const std::string& why) { ui::message("Oppnår ikke kontakt med MS-Word!|" + why); }

}  // namespace

bool MakeWordDocument(std::string& document, std::string_view templatePath, WordDocument& doc) {
  const std::string templ(clipView(templatePath));
  if (templ.empty()) return false;
  // A blank name becomes the default file in the data set's document directory. The name is handed
  // back through the parameter, so the caller sees the one used.
  if (clipView(document).empty())
    document = tav::dict::DatasettInForce().DOKUMENTFILER.clip() + (tav::dict::GLO_DOCX ? "\\$Default.docx" : "\\$Default.doc");
  document = std::string(clipView(document));

  // The template is only read: a read-only one will do.
  const int fd = ::open(tav::os::nativePath(templ).c_str(), O_RDONLY | O_CLOEXEC);
  // errno is tested at once, before another call can change it, to tell a refused template from
  // one that cannot be opened for other reasons.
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
  // No is the preselected answer, and anything but Yes ends the letter without a further message.
  if (target.exists &&
      ui::message("Fila " + document + " finnes fra før!| Skal den overskrives?", "Advarsel!", ui::Icon::Exclamation,
                  ui::Button::Yes + ui::Button::No, ui::Button::No) != ui::Button::Yes)
    return false;

  // The letter's format goes by its name but the template's by its content, so a .doc letter from
  // a zip-based template needs the converter even though the template can be read as it is.
  doc.older_ = EndsIn(document, ".doc");
  const bool olderTemplate = !office::isZipPackage(templ);
  // Drops a working directory left in doc from earlier use, so that one is held only when this
  // letter needs it.
  doc.work_.reset();
  std::string from = templ;
  if (doc.older_ || olderTemplate) {
    // The word processor is looked for before anything is read or written.
    const std::string what = olderTemplate ? "Malen " + templ + " er i et eldre format og kan ikke leses."
                                           : "Brevet kan ikke lages i Doc-format.";
    const std::string hint = LetterSettingsHint(olderTemplate);
    std::string looked, error;
    if (!FindConverter(tav::dict::GLO_WORDFILE.clip(), doc.how_, &looked)) {
      NoWordProcessor(what + "|" + ConverterMissing(looked) + "|" + hint);
      return false;
    }
    doc.work_ = office::WorkDirectory::beside(document, &error);
    if (!doc.work_) {
      ui::message("Ingen tilgang til " + document + "!|Feil: " + error, "Advarsel!", ui::Icon::Exclamation);
      return false;
    }
    // The converted copy goes in the working directory and is opened in place of the template,
    // which stays as it was.
    if (olderTemplate) {
      from = doc.work_->path() + "/mal.docx";
      std::string why;
      if (!ConvertWaiting(doc.how_, templ, from, "docx", templ, &why)) {
        doc.work_.reset();
        NoWordProcessor(what + "|" + why + "|" + hint);
        return false;
      }
    }
  }

  std::string error;
  doc.doc_ = office::Document::open(from, &error);
  if (!doc.doc_) {
    doc.work_.reset();
    ui::message("Kan ikke åpne " + templ + "|" + error, "Advarsel!", ui::Icon::Exclamation);
    return false;
  }
  // Set last, so a call that fails leaves no new target name in doc.
  doc.target_ = document;
  return true;
}

}  // namespace tav::reports
