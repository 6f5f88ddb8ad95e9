#include "platform/office/workbook.h"
#include "platform/os/document.h"
#include "platform/ui/services.h"
#include "reports/exports.h"
#include "reports/office_conversion.h"
#include "shell/core/documents.h"

namespace tav::reports {
namespace {

// A workbook broken off (by the user's Cancel, or by a cell past the sheet's
// end) holds only what was written until then: said before it opens, or in
// place of where a finished one lies when nothing here opens it, or the user
// would take the part for the whole. True when it is to open.
bool SayBrokenOff(const std::string& target) {
  const bool opens = tav::os::documentService().canOpen(target);
  ui::message("Eksporten ble avbrutt. Arbeidsboka inneholder bare en del av rapporten:|" + target +
                  (opens ? "" : "|Det finnes ikke noe program her som kan åpne den."),
              "Informasjon", ui::Icon::Information);
  return opens;
}

}  // namespace

bool CloseExcelBook(ExcelBook& book) {
  if (!book.book_) return false;
  if (book.failed_) ui::message(book.refusal_ + "|Eksporten stopper her.", "Advarsel!", ui::Icon::Exclamation);
  bool saved = book.book_->save();
  if (!saved) ui::message(book.book_->error(), "Advarsel!", ui::Icon::Exclamation);
  const std::string written = book.book_->target();
  book.book_.reset();
  book.fresh_ = nullptr;
  if (saved && book.older_) {
    std::string why;
    if (!ConvertWaiting(book.how_, written, book.target_, "xls", book.target_, &why)) {
      saved = false;
      ui::message("Regnearket kan ikke lages i Xls-format.|" + why + "|" + WorkbookSettingsHint(), "Advarsel!",
                  ui::Icon::Exclamation);
    }
  }
  book.work_.reset();
  if (saved && (book.brokenOff_ || book.failed_) && !SayBrokenOff(book.target_)) return true;
  if (saved) tav::shell::OpenWrittenFile(book.target_);
  return saved;
}

}  // namespace tav::reports
