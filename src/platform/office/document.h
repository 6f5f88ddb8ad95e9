// Documents (.docx) filled from a template (.docx or .dotx) by bookmark.
//
// A bookmark's content, wherever it lies (body, headers, footers), is
// replaced by the text given, as one run formatted as the bookmark's first
// run; a bookmark with no run in it (start next to end) takes the format of
// the run before it, else the paragraph's own run format. A bookmark over
// several paragraphs or table cells is replaced inside its first paragraph
// and the rest of its content removed (tables keep their cells, emptied). The
// bookmark itself stays around the new text. Line breaks in the text become
// line breaks in the document; characters XML cannot carry are dropped.
//
// Nothing reaches the target before save(), which replaces it only when the
// new file is complete. A template (.dotx) gives a document. Paths may use
// '\' or '/'.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tav::office {

class Document {
 public:
  // nullptr with a message in *error when the template cannot be read or is
  // no document. The template is only read, so a read-only one will do.
  static std::unique_ptr<Document> open(std::string_view templatePath, std::string* error);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Replaces the content of every bookmark named `name` (letter case
  // ignored). False when the document has no such bookmark: nothing changed,
  // and that is no error.
  bool setBookmark(std::string_view name, std::string_view text);

  // Writes the document to `target`; false with a message in error().
  bool save(std::string_view target);

  const std::string& error() const { return error_; }

 private:
  Document();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace tav::office
