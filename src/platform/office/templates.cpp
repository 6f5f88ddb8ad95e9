/*
 * Builds two kinds of Office file from plain data: a workbook with one bold row of headings,
 * through libxlsxwriter, and a letter whose XML parts are put together as strings and then zipped.
 * Both are written to the temporary path of a detail::ReplacedFile, and its commit comes last,
 * once the writer has closed without an error. Both carry the same fixed time stamp, which keeps
 * the clock out of the bytes.
 */
#include "platform/office/templates.h"

#include <xlsxwriter.h>

#include <algorithm>

#include "platform/office/internal.h"
#include "platform/os/paths.h"
#include "platform/text/strfun.h"

namespace tav::office {

namespace {
// Stamped on every template, so the same input gives the same bytes.
constexpr std::time_t kTemplateTime = 1577880000;  // 2020-01-01 12:00 UTC
}  // namespace

bool writeHeadingWorkbook(std::string_view target, const HeadingTemplate& sheet, std::string* error) {
  std::string e;
  detail::ReplacedFile file;
  // Checked before begin, so a refused row starts no file. Rows count from 1 here and from 0 in
  // the library: 1 to 1048576 become 0 to 1048575 in the write below.
  if (sheet.headingRow < 1 || sheet.headingRow > 1048576) {
    *error = detail::message("Cannot write", target, "the heading row is outside the sheet");
    return false;
  }
  if (!file.begin(target, &e)) {
    *error = e;
    return false;
  }
  std::string tmpdir = tav::os::tempDirectory();
  lxw_workbook_options options = {};
  options.tmpdir = tmpdir.data();
  lxw_workbook* wb = workbook_new_opt(file.tempPath().c_str(), &options);
  if (!wb) {
    *error = detail::message("Cannot write", file.target(), "out of memory");
    return false;
  }
  lxw_doc_properties props = {};
  // Without a creation time the library puts in the current one, and two runs would differ.
  props.created = kTemplateTime;
  workbook_set_properties(wb, &props);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Ark1");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  // Keeps the earliest error. The loop doesn't return on one, because wb still has to go through
  // workbook_close.
  lxw_error first = LXW_NO_ERROR;
  for (size_t i = 0; i < sheet.headings.size(); ++i) {
    auto col = static_cast<lxw_col_t>(i);
    std::string text = detail::xmlClean(sheet.headings[i]);
    double width = i < sheet.widths.size() ? sheet.widths[i] : 0;
    // A missing, zero or negative width is worked out from the heading: a count of 12 gives 14,
    // while a count of 4 gives 6 and is raised to 8.43, the usual default width.
    if (width <= 0) width = std::max<double>(8.43, static_cast<double>(tav::charCount(text)) + 2);
    worksheet_set_column(ws, col, col, width, nullptr);
    // Comes after the width is set, so a column without a heading still gets its width but no
    // cell.
    if (text.empty()) continue;
    lxw_error r = worksheet_write_string(ws, static_cast<lxw_row_t>(sheet.headingRow - 1), col, text.c_str(), bold);
    if (first == LXW_NO_ERROR) first = r;
  }
  // Writes the file and frees wb, also when it fails, so wb must not be touched after this. An
  // error from a heading takes precedence over one from closing.
  lxw_error closed = workbook_close(wb);
  if (first == LXW_NO_ERROR) first = closed;
  if (first != LXW_NO_ERROR) {
    *error = detail::message("Cannot write", file.target(), lxw_strerror(first));
    return false;
  }
  if (!file.commit(&e)) {
    *error = e;
    return false;
  }
  return true;
}

namespace {

constexpr const char* kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Appends one run, with a break element for each '\n': "a\n\nb" becomes a, break, break, b. Empty
// pieces get no text element, and empty text gets no run at all. The text must have been through
// xmlClean already; only the escaping is done here.
void appendRun(std::string& out, const std::string& text) {
  if (text.empty()) return;
  out += "<w:r>";
  size_t from = 0;
  while (true) {
    size_t nl = text.find('\n', from);
    std::string line = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    if (!line.empty()) {
      // Without xml:space a reader may trim spaces at the ends of the text, and neighbouring spans
      // would run together.
      out += "<w:t xml:space=\"preserve\">";
      detail::appendEscaped(out, line);
      out += "</w:t>";
    }
    if (nl == std::string::npos) break;
    out += "<w:br/>";
    from = nl + 1;
  }
  out += "</w:r>";
}

// Bookmark ids are unique over the whole document, header included.
void appendParagraphs(std::string& out, const std::vector<LetterParagraph>& paragraphs, int* nextId) {
  for (const LetterParagraph& p : paragraphs) {
    // A paragraph without spans still gives an empty element, which shows as a blank line.
    out += "<w:p>";
    for (const LetterSpan& s : p) {
      std::string text = detail::xmlClean(s.text);
      if (s.bookmark.empty()) {
        appendRun(out, text);
        continue;
      }
      // Start and end are paired by this id, so both use the one string. With empty text appendRun
      // adds nothing between them, which makes the bookmark a point.
      std::string id = std::to_string((*nextId)++);
      out += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"";
      detail::appendEscaped(out, detail::xmlClean(s.bookmark));
      out += "\"/>";
      appendRun(out, text);
      out += "<w:bookmarkEnd w:id=\"" + id + "\"/>";
    }
    out += "</w:p>";
  }
}

}  // namespace

bool writeLetter(std::string_view target, const LetterTemplate& letter, std::string* error) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  // One counter serves both calls below: with two bookmarks in the header they get 0 and 1, and
  // the body goes on from 2.
  int nextId = 0;
  std::string header = decl + "<w:hdr" + kNamespaces + ">";
  // A header part needs at least one paragraph, so an empty header is written as a single empty
  // one.
  appendParagraphs(header, letter.header.empty() ? std::vector<LetterParagraph>{{}} : letter.header, &nextId);
  header += "</w:hdr>";
  std::string document = decl + "<w:document" + kNamespaces + "><w:body>";
  appendParagraphs(document, letter.body, &nextId);
  // The section properties must be the last element in the body. rId1 has to match the header's id
  // in document.xml.rels below. Sizes are in twentieths of a point: 11906 by 16838 is A4, and 1417
  // is about 2.5 cm.
  document +=
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/>"
      "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
      "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" w:header=\"708\""
      " w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";

  std::string e;
  detail::ReplacedFile file;
  if (!file.begin(target, &e)) {
    *error = e;
    return false;
  }
  // Declared after file, so on an early return it is destroyed first, while file still exists.
  detail::ZipOut out;
  if (!out.open(file.tempPath(), 6, &e)) {
    *error = e;
    return false;
  }
  out.setTime(kTemplateTime);
  // A part added to the package needs its content type here as well as a relationship that leads
  // to it; a bare .xml falls back to plain application/xml.
  out.addData("[Content_Types].xml",
              decl +
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                  "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
                  "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                  "</Types>");
  out.addData("_rels/.rels",
              decl +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/officeDocument\" Target=\"word/document.xml\"/>"
                  "</Relationships>");
  // Targets are relative to word/, the directory of the part these relationships belong to. The
  // document text names only rId1; the styles are found by their relationship type.
  out.addData("word/_rels/document.xml.rels",
              decl +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/header\" Target=\"header1.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/styles\" Target=\"styles.xml\"/>"
                  "</Relationships>");
  out.addData("word/document.xml", document);
  out.addData("word/header1.xml", header);
  // Font sizes are in half points, so 22 is 11 point. Automatic line spacing is in 240ths of a
  // line, so 259 is about 1.08 lines.
  out.addData("word/styles.xml",
              decl + "<w:styles" + kNamespaces +
                  "><w:docDefaults><w:rPrDefault><w:rPr>"
                  "<w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\" w:cs=\"Calibri\"/>"
                  "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr></w:rPrDefault>"
                  "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr>"
                  "</w:pPrDefault></w:docDefaults>"
                  "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                  "</w:style></w:styles>");
  // The order matters: a failed close skips commit, so an incomplete package never replaces the
  // target. Either way e has the message of the step that failed.
  if (!out.close(&e) || !file.commit(&e)) {
    *error = e;
    return false;
  }
  return true;
}

}  // namespace tav::office
