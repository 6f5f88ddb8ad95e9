#include "platform/office/workbook.h"
#include "platform/ui/services.h"
#include "reports/exports.h"
#include "shell/core/documents.h"

namespace tav::reports {

bool CloseExcelBook(ExcelBook& book) {
  if (!book.book_) return false;
  if (book.failed_) ui::message(book.refusal_ + "|Eksporten stopper her.", "Advarsel!", ui::Icon::Exclamation);
  const bool saved = book.book_->save();
  if (!saved) ui::message(book.book_->error(), "Advarsel!", ui::Icon::Exclamation);
  book.book_.reset();
  book.fresh_ = nullptr;
  if (saved) tav::shell::OpenWrittenFile(book.target_);
  return saved;
}

}  // namespace tav::reports
