/*
 * Passes bookmark texts on to the document a WordDocument holds; without one they are dropped.
 */
#include "platform/office/document.h"
#include "reports/letters.h"

namespace tav::reports {

WordDocument::WordDocument() = default;
WordDocument::~WordDocument() = default;

void WordDocument::poke(std::string_view item, std::string_view value) {
  if (doc_) doc_->setBookmark(item, value);
}

}  // namespace tav::reports
