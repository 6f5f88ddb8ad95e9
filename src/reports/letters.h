// Letters written from word-processor templates: the document a letter
// fills, and the change-order letters.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/office/converter.h"

namespace tav::office {
class Document;
}

namespace tav::reports {

// The document one letter fills, bookmark by bookmark.
class WordDocument {
 public:
  WordDocument();
  ~WordDocument();
  WordDocument(const WordDocument&) = delete;
  WordDocument& operator=(const WordDocument&) = delete;

  // The bookmark `item`'s content becomes `value`; a template without that
  // bookmark is no error.
  void poke(std::string_view item, std::string_view value);
  const std::string& target() const { return target_; }

 private:
  friend bool MakeWordDocument(std::string&, std::string_view, WordDocument&);
  friend bool CloseWordDocument(WordDocument&);
  // An older-format (.doc) letter, or one from an older-kind template:
  // the work of the conversions lies in `work_`.
  std::unique_ptr<tav::office::WorkDirectory> work_;
  tav::office::Conversion how_;
  bool older_ = false;
  std::unique_ptr<tav::office::Document> doc_;
  std::string target_;
};

// Prepares `doc` from the template `templatePath` for the document
// `document` (blank: "$Default.docx", or "$Default.doc" with the setting
// "Word i Docx-Format" off, in the data set's document directory; the name
// used is left there). A name ending in ".doc" gets a document of the older
// format, and a template of the older kind (whatever its name) is read,
// both through the office suite's converter. False when there is nothing to
// do (a blank template, silently), the user will not overwrite an existing
// document, a file cannot be used, or the converter needed is not there or
// fails (the user has been told). Nothing is written yet.
bool MakeWordDocument(std::string& document, std::string_view templatePath, WordDocument& doc);

// Writes the document (replacing an old one only when complete) and opens
// it for the user. False when it could not be written (the user has been
// told).
bool CloseWordDocument(WordDocument& doc);

// The letter buttons of the change-order form, with the change order in
// the thread's Endring buffer: 'H' the letter on the handling, 'B' the
// ordering letter. Names the letter when it has no name, writes the change
// order, and makes the letter from its template. Started by name it makes
// the letter the change-order form left in changes::Thr_Endringsbrev.
void MergeEndringsbrev(char letter);

// The name of the case officer `ident`, read into this thread's own copy
// (ReportSaksbeh; the buffer all threads share is left alone); blank when
// there is none.
std::string CaseOfficerName(std::string_view ident);

}  // namespace tav::reports
