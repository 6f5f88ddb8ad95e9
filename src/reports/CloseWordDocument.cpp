#include "platform/office/document.h"
#include "platform/ui/services.h"
#include "reports/letters.h"
#include "shell/core/documents.h"

namespace tav::reports {

bool CloseWordDocument(WordDocument& doc) {
  if (!doc.doc_) return false;
  const bool saved = doc.doc_->save(doc.target_);
  if (!saved) ui::message(doc.doc_->error(), "Advarsel!", ui::Icon::Exclamation);
  doc.doc_.reset();
  if (saved) tav::shell::OpenWrittenFile(doc.target_);
  return saved;
}

}  // namespace tav::reports
