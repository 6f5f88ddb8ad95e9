// A reader for the tests: unzips a workbook or document and reads its XML
// back without the library's own code, so the tests check the files, not
// the writer's idea of them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tav::office::testing {

// Every entry of the zip file by name; empty when it cannot be read.
std::map<std::string, std::string> readZip(const std::string& path);

struct SheetCell {
  std::string type;     // "s", "inlineStr", "str", "n" (or no t), ...
  std::string value;    // the text, or the number as written
  std::string formula;  // without '='
  std::string format;   // the number format code ("General" for none)
};
// The cells of the workbook's first sheet by name ("B5").
std::map<std::string, SheetCell> readSheet(const std::string& path);
// The row numbers of the first sheet, in file order.
std::vector<int> sheetRows(const std::string& path);

// The text each bookmark holds (w:t, w:br as "\n"), from every part.
std::map<std::string, std::string> readBookmarks(const std::string& path);
// The text of each paragraph of a part ("word/document.xml"), "\n" for w:br.
std::vector<std::string> paragraphs(const std::string& path, const std::string& part);

}  // namespace tav::office::testing
