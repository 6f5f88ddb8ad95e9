// Writers of simple templates, so a program can bring its own instead of
// shipping binary files: a workbook with one row of headings, and a letter
// with bookmarks in its body and header. The same input always gives the
// same bytes. Each replaces its target only when complete; false with a
// message in *error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::office {

struct HeadingTemplate {
  int headingRow = 1;
  std::vector<std::string> headings;  // columns 1, 2, ... (bold)
  // Column widths in characters; a missing or 0 width fits the heading.
  std::vector<double> widths;
};
bool writeHeadingWorkbook(std::string_view target, const HeadingTemplate& sheet, std::string* error);

// A piece of a paragraph. With a bookmark name, the text is the bookmark's
// content (empty: a bookmark at a point). A line break in the text becomes
// a line break in the paragraph.
struct LetterSpan {
  std::string text;
  std::string bookmark;
};
using LetterParagraph = std::vector<LetterSpan>;

struct LetterTemplate {
  std::vector<LetterParagraph> header;  // the header of every page
  std::vector<LetterParagraph> body;
};
bool writeLetter(std::string_view target, const LetterTemplate& letter, std::string* error);

}  // namespace tav::office
