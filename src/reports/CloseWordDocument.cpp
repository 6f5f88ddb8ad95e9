/*
 * Saves an open letter, converts it when the older Doc format is wanted, and opens the result. The
 * document is released before the conversion reads its file, and the work directory is given up
 * only afterwards, since brev.docx lies there. A failed save or conversion gives false and opens
 * nothing.
 */
#include "platform/office/document.h"
#include "platform/ui/services.h"
#include "reports/letters.h"
#include "reports/office_conversion.h"
#include "shell/core/documents.h"

namespace tav::reports {

bool CloseWordDocument(WordDocument& doc) {
  if (!doc.doc_) return false;
  // An older-format letter is written as one of the newer kind first.
  const std::string written = doc.older_ ? doc.work_->path() + "/brev.docx" : doc.target_;
  bool saved = doc.doc_->save(written);
  if (!saved) ui::message(doc.doc_->error(), "Advarsel!", ui::Icon::Exclamation);
  doc.doc_.reset();
  if (saved && doc.older_) {
    std::string why;
    if (!ConvertWaiting(doc.how_, written, doc.target_, "doc", doc.target_, &why)) {
      saved = false;
      ui::message("Oppnår ikke kontakt med MS-Word!|Brevet kan ikke lages i Doc-format.|" + why + "|" +
                  LetterSettingsHint(false));
    }
  }
  doc.work_.reset();
  if (saved) tav::shell::OpenWrittenFile(doc.target_);
  return saved;
}

}  // namespace tav::reports
