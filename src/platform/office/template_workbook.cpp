// A workbook made from a template, its first sheet's rows streamed.
//
// The template's parts are read and checked when it is opened, so a bad
// template is reported before an export walks its data. The sheet's own XML
// is split around its sheetData: the rows go, one after the other, into an
// unlinked temporary file, the template's rows merged in by row number; on
// save the sheet entry is read from head + rows + tail by a zip source
// callback and deflated at level 1 into a file beside the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/office/cell.h"
#include "platform/office/internal.h"
#include "platform/office/workbook.h"
#include "platform/os/paths.h"

namespace tav::office {

namespace {

using namespace detail;

// A package may use the transitional or the strict namespaces. Lookups try the transitional one
// first, then the strict one.
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kStrictMainNs = "http://purl.oclc.org/ooxml/spreadsheetml/main";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kStrictRelNs = "http://purl.oclc.org/ooxml/officeDocument/relationships";
// Used with the content type below when write() registers a stylesheet that createStyles() made.
constexpr const char* kStylesType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* kStylesContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char* kContentTypesPart = "[Content_Types].xml";
// Stands for the rows while the sheet's head and tail are printed.
constexpr const char* kRowsMarker = "tav-office-rows-3f9c1d";

// Relationship types end the same way in transitional and strict packages.
bool typeIs(const pugi::xml_node& rel, std::string_view suffix) {
  // The suffixes passed in start with '/', so the whole last segment has to match: "/styles" fits
  // ".../relationships/styles" but not a type ending in "/tableStyles".
  std::string_view t = rel.attribute("Type").value();
  return t.size() >= suffix.size() && t.substr(t.size() - suffix.size()) == suffix;
}

// The result is put in front of element names, "x:" giving "x:row". Each part is asked separately,
// because two parts of one package may bind different prefixes.
std::optional<std::string> mainPrefix(const pugi::xml_node& root) {
  if (auto p = prefixOf(root, kMainNs)) return p;
  return prefixOf(root, kStrictMainNs);
}

// The column of an A1 name ("AB12" -> 28); 0 when it has no letters.
int columnOf(std::string_view ref) {
  int col = 0;
  for (char c : ref) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c < 'A' || c > 'Z') break;
    // Base 26 with A as 1 and no zero digit: "AB" gives 1, then 1 * 26 + 2 = 28.
    col = col * 26 + (c - 'A' + 1);
    // Checked at each letter, so a long run of letters cannot overflow. A column past the last one
    // counts as no column.
    if (col > kLastColumn) return 0;
  }
  return col;
}

// The row of an A1 name ("AB12" -> 12), or 0 without digits after the letters. Reading stops once
// the value passes kLastRow, which prevents overflow. Such a value is returned as it is, so the
// caller has to test for it.
int rowOf(std::string_view ref) {
  size_t i = 0;
  while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) ++i;
  int row = 0;
  for (; i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i])) && row <= kLastRow; ++i)
    row = row * 10 + (ref[i] - '0');
  return row;
}

// `formula` as written `rows` down and `columns` right: its relative cell
// references move, the absolute parts ($), texts and quoted sheet names stay.
std::string shiftFormula(std::string_view formula, int rows, int columns) {
  // The characters that make up names and numbers. A reference can neither start right after one
  // nor be followed by one.
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
  std::string out;
  size_t i = 0;
  while (i < formula.size()) {
    const char c = formula[i];
    if (c == '"' || c == '\'') {
      size_t j = i + 1;
      // A doubled quote belongs to the text and is stepped over as a pair, so "a""b" is copied as
      // one piece. Without a closing quote, the rest of the formula is copied.
      while (j < formula.size() && !(formula[j] == c && (j + 1 >= formula.size() || formula[j + 1] != c)))
        j += formula[j] == c ? 2 : 1;
      out.append(formula.substr(i, j + 1 - i));
      i = j + 1;
      continue;
    }
    // Inside a word nothing is a reference: the E5 of "1E5" and the A1 of "Total_A1" are copied
    // character by character.
    if (i > 0 && word(formula[i - 1])) {
      out += c;
      ++i;
      continue;
    }
    // Tries to read a reference from here: an optional $, up to three letters, an optional $, then
    // digits. `i` stays put until the attempt has succeeded.
    size_t j = i;
    const bool colAbs = j < formula.size() && formula[j] == '$';
    if (colAbs) ++j;
    const size_t letters = j;
    while (j < formula.size() && std::isalpha(static_cast<unsigned char>(formula[j])) && j - letters < 3) ++j;
    const size_t lettersEnd = j;
    const bool rowAbs = j < formula.size() && formula[j] == '$';
    if (rowAbs) ++j;
    const size_t digits = j;
    while (j < formula.size() && std::isdigit(static_cast<unsigned char>(formula[j]))) ++j;
    // The character after the digits decides as well: "LOG10(" has the shape of a reference but is
    // a function call, and "A1B" is a longer word.
    const bool isRef = lettersEnd > letters && j > digits && (j >= formula.size() || (!word(formula[j]) && formula[j] != '('));
    const int col = isRef ? columnOf(formula.substr(letters, lettersEnd - letters)) : 0;
    const int row = isRef ? rowOf(formula.substr(digits, j - digits)) : 0;
    // Only one character is copied when the attempt fails. The word test above then carries the
    // rest of the word through unchanged.
    if (col == 0 || row == 0 || row > kLastRow) {
      out += c;
      ++i;
      continue;
    }
    // Moved 2 down and 1 right, "A1*$B1+C$1" becomes "B3*$B3+D$1".
    const int newCol = colAbs ? col : col + columns, newRow = rowAbs ? row : row + rows;
    const std::string name = cellName(std::max(newRow, 1), std::max(newCol, 1));
    i = j;
    if (name.empty()) {  // moved off the sheet
      out += "#REF!";
      continue;
    }
    // The name comes back without $ signs, so it is cut between letters and digits to put them
    // back: "B3" is written as "$B$3" when both parts are absolute.
    const size_t split = name.find_first_of("0123456789");
    if (colAbs) out += '$';
    out.append(name, 0, split);
    if (rowAbs) out += '$';
    out.append(name, split);
  }
  return out;
}

// The shortest text that reads back as the same double, with a decimal point in every locale. 32
// characters hold any double in this form.
void appendNumber(std::string& out, double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Prints the template's rows. pugixml writes a carriage return in text as
// it is, and a reader's end-of-line handling turns it into a line feed; in
// a printed row a raw one can only be text, so it goes out as a character
// reference, as the new rows write it.
struct FileWriter : pugi::xml_writer {
  // Set by open() and owned by TemplateWorkbook. Failed writes are not reported here: they stay in
  // the stream's error flag, which flushRow() and write() test.
  FILE* f = nullptr;
  void write(const void* data, size_t size) override {
    const char* p = static_cast<const char*>(data);
    const char* end = p + size;
    // "a\rb" goes out as "a", "&#13;" and "b". Only single bytes are looked for, so it does not
    // matter where pugixml cuts its chunks.
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
      const char* stop = cr ? cr : end;
      std::fwrite(p, 1, stop - p, f);
      if (!cr) break;
      std::fwrite("&#13;", 1, 5, f);
      p = cr + 1;
    }
  }
};

// The sheet entry as the zip writer reads it: head, the rows file, tail.
struct SheetSource {
  std::string head;
  std::string tail;
  // The descriptor of the rows file, borrowed from the workbook's stream, which closes it.
  int fd = -1;
  zip_uint64_t bodySize = 0;
  // Counts through head, rows and tail as if they were one piece.
  zip_uint64_t pos = 0;
  // Holds the last failure until libzip asks for it with ZIP_SOURCE_ERROR.
  zip_error_t error;

  zip_uint64_t size() const { return head.size() + bodySize + tail.size(); }

  // Each turn of the loop takes bytes from one section, so a single call can cross a border. With
  // a head of 100 bytes, a request for 120 at the start copies the head and then the first 20
  // bytes of the rows. At the end it returns 0, which libzip takes as the end of the data.
  zip_int64_t read(char* out, zip_uint64_t len) {
    zip_uint64_t done = 0;
    while (done < len && pos < size()) {
      zip_uint64_t want = len - done;
      if (pos < head.size()) {
        zip_uint64_t n = std::min<zip_uint64_t>(want, head.size() - pos);
        std::memcpy(out + done, head.data() + pos, n);
        done += n, pos += n;
      } else if (pos < head.size() + bodySize) {
        zip_uint64_t off = pos - head.size();
        zip_uint64_t n = std::min<zip_uint64_t>(want, bodySize - off);
        // pread takes its own offset, so the stream's position, left at the end by the writing,
        // does not matter. It may return fewer bytes than asked for, and the loop then asks for
        // the rest.
        ssize_t got = ::pread(fd, out + done, n, static_cast<off_t>(off));
        // Zero bytes before bodySize is reached means the file is shorter than measured. errno
        // says nothing in that case, so EIO is given.
        if (got <= 0) {
          zip_error_set(&error, ZIP_ER_READ, got < 0 ? errno : EIO);
          return -1;
        }
        done += static_cast<zip_uint64_t>(got), pos += static_cast<zip_uint64_t>(got);
      } else {
        zip_uint64_t off = pos - head.size() - bodySize;
        zip_uint64_t n = std::min<zip_uint64_t>(want, tail.size() - off);
        std::memcpy(out + done, tail.data() + off, n);
        done += n, pos += n;
      }
    }
    return static_cast<zip_int64_t>(done);
  }

  // libzip calls this with the SheetSource as state: open, reads until 0, close, with stat and
  // error requests as it needs them.
  static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<SheetSource*>(state);
    switch (cmd) {
      // Starts from the head again, so the source can be opened more than once.
      case ZIP_SOURCE_OPEN: s->pos = 0; return 0;
      case ZIP_SOURCE_READ: return s->read(static_cast<char*>(data), len);
      case ZIP_SOURCE_CLOSE: return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = s->size();
        st->mtime = std::time(nullptr);
        // Tells libzip which fields are filled in. The size is exact, being the sum of the three
        // sections.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
      case ZIP_SOURCE_FREE: return 0;  // owned by the workbook
      case ZIP_SOURCE_SUPPORTS:
        // No seek command is offered, so libzip reads the entry from front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
      default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }
};

// open() has to succeed before put() or write(), since it loads the parts and creates the rows
// file. put() gathers one row at a time, flushRow() joins it with the template's rows in `body_`,
// and write() changes the parsed parts in place and builds the package from them.
class TemplateWorkbook final : public Workbook {
 public:
  TemplateWorkbook(std::string_view templatePath, std::string_view target)
      : Workbook(std::string(target)), templatePath_(tav::os::nativePath(templatePath)) {}
  ~TemplateWorkbook() override {
    // Null when open() failed before the rows file was there. The file is unlinked already, so
    // closing it also gives its space back.
    if (body_) std::fclose(body_);
  }

  bool open(std::string* error);

 protected:
  bool put(Cell&& cell) override;
  bool write() override;

 private:
  // Returns false so that a check can end with `return bad(...)`. `error` is written without a
  // test and must not be null.
  bool bad(std::string* error, std::string_view what) {
    *error = message("Not a workbook template:", templatePath_, what);
    return false;
  }
  bool readXml(const std::string& part, pugi::xml_document& doc, std::string* error);
  bool openStyles(std::string* error);
  void createStyles();

  // Rows.
  int templateRowNumber(const pugi::xml_node& row, int previous) const;
  void skipToTemplateRow();
  bool flushRow();
  void emitTemplateRowsBefore(int row);
  void emitTemplateRow(const pugi::xml_node& row, int number);
  void mergeIntoTemplateRow(pugi::xml_node row, int number);
  void fillCell(pugi::xml_node c, const Cell& cell);
  void writeNewRow();
  void track(int row, int column);
  const std::string& column(int c);

  // Styles.
  int numFmtId(const std::string& format);
  int styleFor(int base, const std::string& format);

  std::string templatePath_;
  // Stays open after open(), because write() copies the unchanged entries out of it.
  ZipIn zip_;
  pugi::xml_document types_, book_, bookRels_, styles_, sheet_;
  // calcChainPart_ stays empty when the template has no calculation chain. stylesPart_ is filled
  // in by createStyles() if the template names none.
  std::string bookPart_, sheetPart_, stylesPart_, calcChainPart_;
  std::string p_;        // the sheet's main-namespace prefix ("" or "x:")
  std::string sp_;       // the same in the styles part
  // While false, write() copies the template's own styles entry and does not print it anew.
  bool stylesChanged_ = false;
  // The template then has no styles entry to replace, so write() adds the entry, its relationship
  // and its content type.
  bool stylesCreated_ = false;
  // Format code to numFmt id, for custom formats already looked up or added.
  std::map<std::string, int> fmtIds_;
  // (base style, numFmt id) to the index in cellXfs that combines them.
  std::map<std::pair<int, int>, int> derived_;

  pugi::xml_node sheetData_;
  // The formula of a first cell that was written over, with that cell's place: the distance from
  // there to a sharing cell is how far the formula has to move.
  struct SharedFormula {
    std::string formula;
    int row = 0, column = 0;
  };
  std::map<std::string, SharedFormula> lostShared_;  // by shared index
  pugi::xml_node nextRow_;  // the template's next row not yet written
  // 0 when no template row is left, so nextRow_ has to be tested along with it.
  int nextRowNumber_ = 0;
  int lastTemplateRow_ = 0;

  FILE* body_ = nullptr;
  FileWriter bodyWriter_;
  // The row whose cells are being gathered in rowCells_; 0 before the first put().
  int currentRow_ = 0;
  std::vector<Cell> rowCells_;
  // Kept between rows so that its memory is used again.
  std::string buf_;
  std::vector<std::string> columns_;
  // The range of cells written so far, for the sheet's dimension. 0 means none yet, as rows and
  // columns start at 1.
  int minRow_ = 0, maxRow_ = 0, minCol_ = 0, maxCol_ = 0;
};

bool TemplateWorkbook::readXml(const std::string& part, pugi::xml_document& doc, std::string* error) {
  zip_int64_t i = zip_.find(part);
  if (i < 0) return bad(error, "it has no part " + part);
  std::string text;
  if (!zip_.read(i, &text, error)) return false;
  if (!parseXml(doc, text, part, error)) {
    *error = message("Not a workbook template:", templatePath_, *error);
    return false;
  }
  return true;
}

// Follows the package from its root relationships to the workbook part, the first sheet and the
// styles. The temporary file comes last, so a template that fails a check leaves none behind.
bool TemplateWorkbook::open(std::string* error) {
  if (!zip_.open(templatePath_, error)) return false;
  pugi::xml_document rootRels;
  if (!readXml(kContentTypesPart, types_, error) || !readXml("_rels/.rels", rootRels, error))
    return false;
  for (pugi::xml_node rel : rootRels.document_element().children("Relationship"))
    if (typeIs(rel, "/officeDocument")) bookPart_ = resolvePart("", rel.attribute("Target").value());
  if (bookPart_.empty()) return bad(error, "it names no workbook part");
  std::string relsPart = relsPartOf(bookPart_);
  if (!readXml(bookPart_, book_, error) || !readXml(relsPart, bookRels_, error)) return false;

  pugi::xml_node wb = book_.document_element();
  auto bp = mainPrefix(wb);
  auto rp = prefixOf(wb, kRelNs);
  if (!rp) rp = prefixOf(wb, kStrictRelNs);
  if (!bp || !rp) return bad(error, "its workbook part is not a workbook");
  // pugixml answers a missing child with an empty node whose attributes read as "". The test of
  // sheetId thus covers a missing list, a missing sheet and a missing id together.
  pugi::xml_node first = wb.child((*bp + "sheets").c_str()).child((*bp + "sheet").c_str());
  std::string sheetId = first.attribute((*rp + "id").c_str()).value();
  if (sheetId.empty()) return bad(error, "it has no sheet");

  // The first sheet's part is found by relationship id and not by file name, since "sheet1.xml"
  // need not be the first sheet.
  for (pugi::xml_node rel : bookRels_.document_element().children("Relationship")) {
    std::string target = resolvePart(bookPart_, rel.attribute("Target").value());
    if (sheetId == rel.attribute("Id").value()) {
      if (!typeIs(rel, "/worksheet")) return bad(error, "its first sheet is not a worksheet");
      sheetPart_ = target;
    } else if (typeIs(rel, "/styles")) {
      stylesPart_ = target;
    } else if (typeIs(rel, "/calcChain")) {
      calcChainPart_ = target;
    }
  }
  if (sheetPart_.empty()) return bad(error, "its first sheet has no part");
  if (!readXml(sheetPart_, sheet_, error)) return false;
  auto p = mainPrefix(sheet_.document_element());
  if (!p) return bad(error, "its first sheet is not a worksheet");
  p_ = *p;
  sheetData_ = sheet_.document_element().child((p_ + "sheetData").c_str());
  if (!sheetData_) return bad(error, "its first sheet has no sheetData");
  // write() cuts the printed sheet at the first occurrence of the marker. A template that holds
  // the same text would be cut in the wrong place.
  if (std::string(toXml(sheet_)).find(kRowsMarker) != std::string::npos)
    return bad(error, "its first sheet holds a reserved text");
  nextRow_ = sheetData_.child((p_ + "row").c_str());
  // With 0 as the previous row, a first row without a number is row 1.
  nextRowNumber_ = templateRowNumber(nextRow_, 0);
  lastTemplateRow_ = 0;

  if (!openStyles(error)) return false;

  // The rows, written as they come, wait in a file no other process can see.
  std::string path = tav::os::tempDirectory() + "tavrik-sheet-XXXXXX";
  // mkstemp writes the chosen name over the X characters, so it needs the string's own writable
  // buffer.
  int fd = ::mkstemp(path.data());
  if (fd < 0) {
    *error = message("Cannot create a temporary file in", tav::os::tempDirectory(), std::strerror(errno));
    return false;
  }
  ::unlink(path.c_str());
  // From here the stream owns the descriptor, and fclose() closes both. Only when fdopen fails
  // does the descriptor have to be closed by itself.
  body_ = ::fdopen(fd, "w+b");
  if (!body_) {
    ::close(fd);
    *error = message("Cannot create a temporary file in", tav::os::tempDirectory(), std::strerror(errno));
    return false;
  }
  // A buffer of 1 MiB, set before anything is written, as setvbuf requires. Rows may wait in it,
  // so write() has to flush before it measures the file.
  std::setvbuf(body_, nullptr, _IOFBF, 1 << 20);
  bodyWriter_.f = body_;
  return true;
}

bool TemplateWorkbook::openStyles(std::string* error) {
  // createStyles() fills styles_ and stylesPart_ just as a styles part read from the template
  // would, so the rest treats both cases alike.
  if (stylesPart_.empty()) {
    createStyles();
  } else if (!readXml(stylesPart_, styles_, error)) {
    return false;
  }
  auto sp = mainPrefix(styles_.document_element());
  if (!sp) return bad(error, "its styles are not a stylesheet");
  sp_ = *sp;
  pugi::xml_node root = styles_.document_element();
  if (!root.child((sp_ + "cellXfs").c_str())) {
    // Index 0 must exist before a style can be derived from it.
    pugi::xml_node xfs = root.append_child((sp_ + "cellXfs").c_str());
    xfs.append_attribute("count") = 1;
    pugi::xml_node xf = xfs.append_child((sp_ + "xf").c_str());
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"}) xf.append_attribute(a) = 0;
    stylesChanged_ = true;
  }
  return true;
}

// A template without styles gets the smallest stylesheet a spreadsheet reads.
void TemplateWorkbook::createStyles() {
  // Two fills are listed because spreadsheets reserve the first two places for "none" and
  // "gray125". The one entry in cellXfs is style 0, from which styleFor() derives the others.
  static const char* const kStyles =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "</styleSheet>";
  styles_.load_string(kStyles, kParseFlags);
  // Placed beside the workbook part: "xl/workbook.xml" gives "xl/styles.xml". write() relies on
  // this when it makes the relationship target.
  stylesPart_ = resolvePart(bookPart_, "styles.xml");
  stylesCreated_ = stylesChanged_ = true;
}

// Looks among the built-in formats, then those seen before, then the template's own, and adds a
// new one only when all three fail.
int TemplateWorkbook::numFmtId(const std::string& format) {
  // Readers know these by id alone, so they get no numFmt element.
  static const std::map<std::string, int> kBuiltIn = {
      {"General", 0}, {"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}, {"0%", 9},
      {"0.00%", 10}, {"0.00E+00", 11}, {"@", 49}};
  if (auto b = kBuiltIn.find(format); b != kBuiltIn.end()) return b->second;
  if (auto f = fmtIds_.find(format); f != fmtIds_.end()) return f->second;
  pugi::xml_node root = styles_.document_element();
  pugi::xml_node fmts = root.child((sp_ + "numFmts").c_str());
  int highest = 163;  // custom formats start at 164
  // Tag names are held in variables: a range over children keeps only a
  // pointer to the name.
  const std::string numFmt = sp_ + "numFmt";
  for (pugi::xml_node f : fmts.children(numFmt.c_str())) {
    int id = f.attribute("numFmtId").as_int();
    if (format == f.attribute("formatCode").value()) return fmtIds_[format] = id;
    // A new format goes one above the highest id in use: 171 when the template has 164 and 170,
    // and 164 when it has none.
    highest = std::max(highest, id);
  }
  // The schema wants numFmts as the first child of the stylesheet, hence prepended.
  if (!fmts) fmts = root.prepend_child((sp_ + "numFmts").c_str());
  pugi::xml_node f = fmts.append_child(numFmt.c_str());
  f.append_attribute("numFmtId") = highest + 1;
  f.append_attribute("formatCode") = format.c_str();
  // Counted afresh, since the template's count attribute may be missing or wrong.
  int n = 0;
  for (pugi::xml_node x : fmts.children(numFmt.c_str())) (void)x, ++n;
  if (!fmts.attribute("count")) fmts.append_attribute("count");
  fmts.attribute("count") = n;
  stylesChanged_ = true;
  return fmtIds_[format] = highest + 1;
}

// The cell style `base` with the number format `format`, made once.
int TemplateWorkbook::styleFor(int base, const std::string& format) {
  // Without a format the cell keeps the style it has.
  if (format.empty()) return base;
  int fmt = numFmtId(format);
  if (auto d = derived_.find({base, fmt}); d != derived_.end()) return d->second;
  pugi::xml_node xfs = styles_.document_element().child((sp_ + "cellXfs").c_str());
  // Only xf elements are listed, so a position in the list is the index that a cell's `s`
  // attribute means.
  std::vector<pugi::xml_node> list;
  const std::string xf = sp_ + "xf";
  for (pugi::xml_node x : xfs.children(xf.c_str())) list.push_back(x);
  // A style index outside the list falls back to style 0.
  pugi::xml_node from = base >= 0 && base < static_cast<int>(list.size()) ? list[base] : list[0];
  int result;
  // The base shows this format already, so no new style is needed.
  if (from.attribute("numFmtId").as_int() == fmt) {
    result = base < static_cast<int>(list.size()) ? base : 0;
  } else {
    // A copy keeps the font, fill and borders of the base and changes the number format alone.
    // With 5 styles, the copy gets index 5 and the count becomes 6.
    pugi::xml_node x = xfs.append_copy(from);
    if (!x.attribute("numFmtId")) x.prepend_attribute("numFmtId");
    x.attribute("numFmtId") = fmt;
    // Tells the reader to use the style's own number format.
    if (!x.attribute("applyNumberFormat")) x.append_attribute("applyNumberFormat");
    x.attribute("applyNumberFormat") = 1;
    if (!xfs.attribute("count")) xfs.append_attribute("count");
    xfs.attribute("count") = static_cast<int>(list.size()) + 1;
    result = static_cast<int>(list.size());
    stylesChanged_ = true;
  }
  // Remembered for both outcomes, so the styles are walked once for each pair and not once for
  // each cell.
  return derived_[{base, fmt}] = result;
}

// ---- rows -------------------------------------------------------------------

int TemplateWorkbook::templateRowNumber(const pugi::xml_node& row, int previous) const {
  if (!row) return 0;
  int r = row.attribute("r").as_int();
  // The row number may be left out, meaning one more than the row before: after row 3 such a row
  // is 4.
  return r > 0 ? r : previous + 1;
}

const std::string& TemplateWorkbook::column(int c) {
  // Index c is the column number itself, so slot 0 stays unused. The reference returned holds
  // until a later call makes the vector grow.
  if (static_cast<int>(columns_.size()) <= c) columns_.resize(c + 1);
  if (columns_[c].empty()) columns_[c] = columnName(c);
  return columns_[c];
}

void TemplateWorkbook::track(int row, int col) {
  if (minRow_ == 0 || row < minRow_) minRow_ = row;
  if (row > maxRow_) maxRow_ = row;
  if (minCol_ == 0 || col < minCol_) minCol_ = col;
  if (col > maxCol_) maxCol_ = col;
}

// Tracks the row's cells for the dimension and restores lost shared formulas in the XML before the
// row is printed.
void TemplateWorkbook::emitTemplateRow(const pugi::xml_node& row, int number) {
  int col = 0;
  const std::string cName = p_ + "c", fName = p_ + "f";
  for (pugi::xml_node c : row.children(cName.c_str())) {
    int named = columnOf(c.attribute("r").value());
    // A cell without a name follows the one before it: B, unnamed, E, unnamed are columns 2, 3, 5
    // and 6.
    col = named > 0 ? named : col + 1;
    track(number, col);
    // A cell sharing the formula of a cell the export wrote over gets the
    // formula written out, as the spreadsheet would have read it.
    pugi::xml_node f = c.child(fName.c_str());
    if (f && std::string_view(f.attribute("t").value()) == "shared" && !lostShared_.empty()) {
      auto lost = lostShared_.find(f.attribute("si").value());
      if (lost != lostShared_.end()) {
        // If A1 held "B1*2" and was written over, A3, which shares it, is 2 rows further down and
        // gets "B3*2".
        const std::string text = shiftFormula(lost->second.formula, number - lost->second.row, col - lost->second.column);
        // The formula stands by itself now. With the shared attributes left in, it would still
        // point to a group that has lost its first cell.
        f.remove_attribute("t");
        f.remove_attribute("si");
        f.remove_attribute("ref");
        f.text() = text.c_str();
      }
    }
  }
  // Raw format adds no indentation or line breaks to the row.
  row.print(bodyWriter_, "", pugi::format_raw, pugi::encoding_utf8);
}

void TemplateWorkbook::emitTemplateRowsBefore(int row) {
  // Strictly before: a template row with the same number stays in nextRow_ for flushRow() to
  // merge.
  while (nextRow_ && nextRowNumber_ < row) {
    emitTemplateRow(nextRow_, nextRowNumber_);
    // Stored before the next row is numbered, as that row may have to count on from this one.
    lastTemplateRow_ = nextRowNumber_;
    nextRow_ = nextRow_.next_sibling((p_ + "row").c_str());
    nextRowNumber_ = templateRowNumber(nextRow_, lastTemplateRow_);
  }
}

// Gives a template cell new content. Its name and style stay; its old value, formula, type and
// other attributes go.
void TemplateWorkbook::fillCell(pugi::xml_node c, const Cell& cell) {
  int base = c.attribute("s").as_int();
  // Written over, the first cell of a shared formula takes the formula away
  // from the cells that share it: they get it written out when they come.
  if (pugi::xml_node f = c.child((p_ + "f").c_str());
      f && std::string_view(f.attribute("t").value()) == "shared" && f.attribute("ref") && *f.text().get()) {
    // mergeIntoTemplateRow() has named every cell of the row by now, so the position can be read
    // from the name.
    const std::string_view r = c.attribute("r").value();
    lostShared_[f.attribute("si").value()] = {f.text().get(), rowOf(r), columnOf(r)};
  }
  while (c.first_child()) c.remove_child(c.first_child());
  for (pugi::xml_attribute a = c.first_attribute(); a;) {
    // Fetched first, because a removed attribute can no longer be asked for its successor.
    pugi::xml_attribute next = a.next_attribute();
    std::string_view n = a.name();
    if (n != "r" && n != "s") c.remove_attribute(a);
    a = next;
  }
  // Style 0 is the default and is expressed by leaving the attribute out.
  auto setStyle = [&](int s) {
    if (s == 0) {
      c.remove_attribute("s");
    } else {
      if (!c.attribute("s")) c.append_attribute("s");
      c.attribute("s") = s;
    }
  };
  std::string number;
  switch (cell.kind) {
    // The cell stays in the row, empty but with its style, so borders and fills of the template
    // remain.
    case Kind::Blank: break;
    case Kind::Text: {
      c.append_attribute("t") = "inlineStr";
      pugi::xml_node t = c.append_child((p_ + "is").c_str()).append_child((p_ + "t").c_str());
      // Keeps blanks at the start and end of the text.
      t.append_attribute("xml:space") = "preserve";
      // pugixml escapes the markup characters, not the spreadsheet's codes.
      t.text() = escapeSpreadsheetCodes(cell.text).c_str();
      break;
    }
    case Kind::Formula:
      setStyle(styleFor(base, cell.format));
      c.append_child((p_ + "f").c_str()).text() = cell.text.c_str();
      // The result is stored beside the formula, for readers that do not calculate.
      appendNumber(number, cell.number);
      c.append_child((p_ + "v").c_str()).text() = number.c_str();
      break;
    case Kind::Number:
      setStyle(styleFor(base, cell.format));
      appendNumber(number, cell.number);
      c.append_child((p_ + "v").c_str()).text() = number.c_str();
      break;
  }
}

// Works on the parsed row: new content goes into the cells that exist, missing ones are inserted
// in column order, and the finished row is printed.
void TemplateWorkbook::mergeIntoTemplateRow(pugi::xml_node row, int number) {
  const std::string cName = p_ + "c";
  // Every cell gets its name, so a cell put between two keeps their places.
  int col = 0;
  for (pugi::xml_node c : row.children(cName.c_str())) {
    int named = columnOf(c.attribute("r").value());
    col = named > 0 ? named : col + 1;
    if (named == 0) {
      if (!c.attribute("r")) c.prepend_attribute("r");
      c.attribute("r") = cellName(number, col).c_str();
    }
  }
  for (const Cell& cell : rowCells_) {
    pugi::xml_node at;
    pugi::xml_node before;
    // Finds the cell itself or the first one to its right. In a row with A, C and F, column D
    // stops at F and is inserted before it.
    for (pugi::xml_node c : row.children(cName.c_str())) {
      int cc = columnOf(c.attribute("r").value());
      if (cc == cell.column) {
        at = c;
        break;
      }
      if (cc > cell.column) {
        before = c;
        break;
      }
    }
    if (!at) {
      // Nothing is there to be cleared, so no empty cell is made.
      if (cell.kind == Kind::Blank) continue;
      // extLst has to stay last in a row, so a cell with no right neighbour goes before it and not
      // at the very end.
      pugi::xml_node ext = row.child((p_ + "extLst").c_str());
      at = before ? row.insert_child_before(cName.c_str(), before)
                  : ext ? row.insert_child_before(cName.c_str(), ext)
                        : row.append_child(cName.c_str());
      at.append_attribute("r") = cellName(number, cell.column).c_str();
    }
    fillCell(at, cell);
  }
  row.remove_attribute("spans");  // a hint the new cells may no longer match
  emitTemplateRow(row, number);
}

// Writes a row the template does not have as text, without building XML nodes. The number 2.5 in
// C7 gives <row r="7"><c r="C7"><v>2.5</v></c></row> when it has no prefix or format.
void TemplateWorkbook::writeNewRow() {
  buf_.clear();
  const std::string rowNumber = std::to_string(currentRow_);
  bool any = false;
  for (const Cell& cell : rowCells_) {
    if (cell.kind == Kind::Blank) continue;
    // The row is opened by its first cell that is not blank, so a row of blanks alone writes
    // nothing.
    if (!any) buf_ += "<" + p_ + "row r=\"" + rowNumber + "\">";
    any = true;
    track(currentRow_, cell.column);
    buf_ += '<';
    buf_ += p_;
    buf_ += "c r=\"";
    buf_ += column(cell.column);
    buf_ += rowNumber;
    buf_ += '"';
    if (cell.kind == Kind::Text) {
      buf_ += " t=\"inlineStr\"><";
      buf_ += p_;
      buf_ += "is><";
      buf_ += p_;
      buf_ += "t xml:space=\"preserve\">";
      appendEscaped(buf_, cell.text, true);
      buf_ += "</";
      buf_ += p_;
      buf_ += "t></";
      buf_ += p_;
      buf_ += "is></";
    } else {
      // There is no template cell to take a style from, so the format is derived from style 0.
      int s = styleFor(0, cell.format);
      if (s != 0) buf_ += " s=\"" + std::to_string(s) + "\"";
      buf_ += '>';
      if (cell.kind == Kind::Formula) {
        buf_ += '<' + p_ + "f>";
        appendEscaped(buf_, cell.text);
        buf_ += "</" + p_ + "f>";
      }
      buf_ += '<';
      buf_ += p_;
      buf_ += "v>";
      appendNumber(buf_, cell.number);
      buf_ += "</";
      buf_ += p_;
      buf_ += "v></";
    }
    buf_ += p_;
    buf_ += "c>";
  }
  if (!any) return;
  buf_ += "</" + p_ + "row>";
  std::fwrite(buf_.data(), 1, buf_.size(), body_);
}

bool TemplateWorkbook::flushRow() {
  // The case before the first put(), and when write() finds nothing gathered.
  if (rowCells_.empty()) return true;
  // Within a row the columns may come in any order; the last value put into
  // a cell is the one it keeps.
  auto byColumn = [](const Cell& a, const Cell& b) { return a.column < b.column; };
  // True for a pair that is out of order or in the same column, so finding none proves that
  // columns rise strictly: 1, 3, 5 passes, 1, 2, 2 does not.
  auto strictly = [](const Cell& a, const Cell& b) { return a.column >= b.column; };
  // Rows mostly come in column order already, each cell once.
  if (std::adjacent_find(rowCells_.begin(), rowCells_.end(), strictly) != rowCells_.end()) {
    // The sort has to be stable: for column 2 "a", column 1 "x", column 2 "b" it keeps "a" before
    // "b", and the loop below then lets "b" replace "a".
    std::stable_sort(rowCells_.begin(), rowCells_.end(), byColumn);
    std::vector<Cell> unique;
    unique.reserve(rowCells_.size());
    for (Cell& c : rowCells_) {
      if (!unique.empty() && unique.back().column == c.column)
        unique.back() = std::move(c);
      else
        unique.push_back(std::move(c));
    }
    rowCells_.swap(unique);
  }

  // Template rows above this one go out first, which keeps the row numbers in the file ascending.
  emitTemplateRowsBefore(currentRow_);
  // The row exists in the template, so the two are merged. Moving on to the next template row
  // afterwards keeps this one from being written twice.
  if (nextRow_ && nextRowNumber_ == currentRow_) {
    mergeIntoTemplateRow(nextRow_, currentRow_);
    lastTemplateRow_ = nextRowNumber_;
    nextRow_ = nextRow_.next_sibling((p_ + "row").c_str());
    nextRowNumber_ = templateRowNumber(nextRow_, lastTemplateRow_);
  } else {
    writeNewRow();
  }
  rowCells_.clear();
  // The error flag stays set once a write has failed, so one test covers the writes of the whole
  // row.
  if (std::ferror(body_)) return fail(message("Cannot write the rows of", target(), std::strerror(errno)));
  return true;
}

bool TemplateWorkbook::put(Cell&& cell) {
  // Earlier rows are in the file already and cannot be changed: after row 7, a cell for row 5 is
  // refused. More cells for row 7 are accepted in any column order.
  if (cell.row < currentRow_)
    return fail("Cell " + cellName(cell.row, cell.column) + " comes after row " +
                std::to_string(currentRow_) + ": rows are written in ascending order");
  // A higher row number completes the gathered row. At the first put() there is nothing to flush,
  // and the row is just set.
  if (cell.row > currentRow_) {
    if (!flushRow()) return false;
    currentRow_ = cell.row;
  }
  rowCells_.push_back(std::move(cell));
  return true;
}

// ---- saving -----------------------------------------------------------------

bool TemplateWorkbook::write() {
  if (!flushRow()) return false;
  // One past the last row lies above every valid row number, so the template's remaining rows all
  // go out.
  emitTemplateRowsBefore(kLastRow + 1);
  // fstat and pread see the file and not the stream's buffer, so the rows have to be flushed
  // before the size is taken.
  if (std::fflush(body_) != 0 || std::ferror(body_))
    return fail(message("Cannot write the rows of", target(), std::strerror(errno)));

  // libzip reads this object while out.close() runs. Declared before `out`, it is also destroyed
  // after it.
  SheetSource source;
  zip_error_init(&source.error);
  source.fd = ::fileno(body_);
  struct stat st;
  if (::fstat(source.fd, &st) != 0) return fail(message("Cannot write", target(), std::strerror(errno)));
  source.bodySize = static_cast<zip_uint64_t>(st.st_size);

  // The sheet's head and tail around its rows, the range it covers updated.
  pugi::xml_node root = sheet_.document_element();
  // Rows 2 to 10 with columns 1 to 3 give "A2:C10", a single cell gives just "B2", and an empty
  // sheet "A1". A template without the element gets none.
  if (pugi::xml_node dim = root.child((p_ + "dimension").c_str())) {
    std::string ref = minRow_ == 0 ? "A1" : cellName(minRow_, minCol_);
    if (maxRow_ != minRow_ || maxCol_ != minCol_) ref += ":" + cellName(maxRow_, maxCol_);
    if (!dim.attribute("ref")) dim.append_attribute("ref");
    dim.attribute("ref") = ref.c_str();
  }
  while (sheetData_.first_child()) sheetData_.remove_child(sheetData_.first_child());
  // The template's rows are in the file by now, so their nodes can go. The marker takes their
  // place and has no character that printing would escape, so it is found again as it stands.
  sheetData_.append_child(pugi::node_pcdata).set_value(kRowsMarker);
  std::string sheetXml = toXml(sheet_);
  size_t at = sheetXml.find(kRowsMarker);
  // The head ends right after the opening sheetData tag, and the tail begins with the closing one.
  source.head = sheetXml.substr(0, at);
  source.tail = sheetXml.substr(at + std::strlen(kRowsMarker));
  sheetXml.clear();

  // The workbook is computed again when opened, so no calculation chain.
  pugi::xml_node wb = book_.document_element();
  // open() has checked that the prefix exists, so the optional holds a value.
  std::string bp = *mainPrefix(wb);
  pugi::xml_node calcPr = wb.child((bp + "calcPr").c_str());
  if (!calcPr) {
    // The schema fixes the order of the workbook's children. The names are listed in that order
    // and the last one found wins: with sheets and definedNames present, calcPr goes after
    // definedNames.
    pugi::xml_node after;
    for (const char* n : {"sheets", "functionGroups", "externalReferences", "definedNames"})
      if (pugi::xml_node x = wb.child((bp + n).c_str())) after = x;
    calcPr = after ? wb.insert_child_after((bp + "calcPr").c_str(), after)
                   : wb.append_child((bp + "calcPr").c_str());
  }
  if (!calcPr.attribute("fullCalcOnLoad")) calcPr.append_attribute("fullCalcOnLoad");
  calcPr.attribute("fullCalcOnLoad") = "1";

  pugi::xml_node rels = bookRels_.document_element();
  pugi::xml_node types = types_.document_element();
  // The chain is named in the relationships and the content types and has an entry of its own. All
  // three go, since a reference left behind would name a part that is not there.
  if (!calcChainPart_.empty()) {
    for (pugi::xml_node rel = rels.first_child(); rel;) {
      pugi::xml_node next = rel.next_sibling();
      if (typeIs(rel, "/calcChain")) rels.remove_child(rel);
      rel = next;
    }
    for (pugi::xml_node o = types.first_child(); o;) {
      pugi::xml_node next = o.next_sibling();
      // Part names in the content types start with '/', zip entry names do not.
      if (std::string_view(o.name()) == "Override" &&
          sameNoCase(o.attribute("PartName").value(), "/" + calcChainPart_))
        types.remove_child(o);
      o = next;
    }
  }
  if (stylesCreated_) {
    int n = 1;
    std::string id;
    // Counts up from rIdTavStyles1 until the id is free, as ids must be unique within the
    // relationships.
    do id = "rIdTavStyles" + std::to_string(n++);
    while (rels.find_child_by_attribute("Relationship", "Id", id.c_str()));
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = kStylesType;
    // Relative to the workbook's directory, where createStyles() placed the part: "xl/styles.xml"
    // becomes "styles.xml".
    std::string target = stylesPart_.substr(stylesPart_.rfind('/') + 1);
    rel.append_attribute("Target") = target.c_str();
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = ("/" + stylesPart_).c_str();
    o.append_attribute("ContentType") = kStylesContentType;
  }

  std::string error;
  ReplacedFile file;
  if (!file.begin(target(), &error)) return fail(error);
  ZipOut out;
  if (!out.open(file.tempPath(), 1, &error)) return fail(error);
  const std::string relsPart = relsPartOf(bookPart_);
  // Entries keep the template's order and names. Only the parts changed here are printed anew; the
  // others are copied from the template.
  for (zip_int64_t i = 0; i < zip_.count(); ++i) {
    std::string name = zip_.name(i);
    if (!calcChainPart_.empty() && sameNoCase(name, calcChainPart_)) continue;
    if (sameNoCase(name, sheetPart_)) {
      // The source is only registered here, and its data is read when the archive is closed.
      // addSource() takes it over even when it fails, so it is not freed here.
      zip_source_t* s = zip_source_function(out.archive(), &SheetSource::callback, &source);
      if (!s) return fail(message("Cannot write", target(), zip_strerror(out.archive())));
      out.addSource(name, s);
    } else if (sameNoCase(name, kContentTypesPart)) {
      out.addData(name, toXml(types_));
    } else if (sameNoCase(name, bookPart_)) {
      out.addData(name, toXml(book_));
    } else if (sameNoCase(name, relsPart)) {
      out.addData(name, toXml(bookRels_));
    } else if (stylesChanged_ && sameNoCase(name, stylesPart_)) {
      out.addData(name, toXml(styles_));
    } else {
      out.addCopy(zip_, i, name);
    }
  }
  // The loop goes over the template's entries, and a stylesheet made here is not among them.
  if (stylesCreated_) out.addData(stylesPart_, toXml(styles_));
  // The results of the adds need no test above, because close() reports the first failure among
  // them. Only a complete archive reaches commit(), so the target is replaced whole or not at all.
  if (!out.close(&error) || !file.commit(&error)) return fail(error);
  return true;
}

}  // namespace

std::unique_ptr<Workbook> openTemplateWorkbook(std::string_view templatePath, std::string_view target,
                                               std::string* error) {
  auto book = std::make_unique<TemplateWorkbook>(templatePath, target);
  // open() writes its message without testing the pointer, so it gets a string of its own. The
  // caller may pass null and then learns of the failure from the null result alone.
  std::string e;
  if (!book->open(&e)) {
    if (error) *error = e;
    return nullptr;
  }
  return book;
}

}  // namespace tav::office
