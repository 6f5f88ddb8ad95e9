/*
 * Turns saved workbooks and documents into plain maps and lists that tests can compare. Every
 * reader starts with readZip, which loads the whole archive into memory, and then parses the parts
 * it needs with pugixml. The sheet readers find their part through the workbook's relationships,
 * and readSheet also resolves shared strings and number formats; the document readers work on the
 * Word parts directly. No state is kept between calls, so each call sees the file as it is on disk
 * at that moment. An archive that cannot be opened gives an empty result rather than an error.
 */
#include "platform/office/office_reader.h"

#include <zip.h>

#include <cctype>
#include <cstring>
#include <pugixml.hpp>

namespace tav::office::testing {

std::map<std::string, std::string> readZip(const std::string& path) {
  std::map<std::string, std::string> out;
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    // An entry that cannot be opened still gets its name in the map, with empty data. zip_fread
    // returns 0 at the end and a negative number on error, and both end the loop.
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    std::string data;
    char buf[65536];
    zip_int64_t n;
    while (f && (n = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    if (f) zip_fclose(f);
    out[zip_get_name(z, static_cast<zip_uint64_t>(i), 0)] = data;
  }
  // Frees the archive without writing anything back.
  zip_discard(z);
  return out;
}

namespace {

// By default pugixml drops text made only of whitespace; parse_ws_pcdata keeps it, so a cell
// holding "   " reads back as three blanks. The default flags also turn a raw carriage return into
// a line feed, while one written as a character reference stays.
constexpr unsigned kFlags = pugi::parse_default | pugi::parse_ws_pcdata;

// A spreadsheet string: its runs' text, "_xHHHH_" read as the character.
std::string textOf(pugi::xml_node n) {
  std::string s;
  for (auto x : n.select_nodes(".//*[local-name()='t']")) s += x.node().text().get();
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The pattern is seven characters long. "_x0041_" gives "A", while "_x005F_x0041_" gives "_"
    // for its first seven characters and then copies "x0041_" as it is, so the result is the
    // literal text "_x0041_".
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_' &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2])) && std::isxdigit(static_cast<unsigned char>(s[i + 3])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 4])) && std::isxdigit(static_cast<unsigned char>(s[i + 5]))) {
      unsigned long cp = std::stoul(s.substr(i + 2, 4), nullptr, 16);
      // Encodes the character as UTF-8. 00D8 becomes the bytes C3 98, "Ø". Four hex digits reach
      // no further than FFFF, so three bytes are enough.
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
      // Six here and one from the loop's ++i step over the whole pattern.
      i += 6;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The workbook's first sheet part, through the workbook's relationships.
std::string firstSheetPart(std::map<std::string, std::string>& zip) {
  pugi::xml_document wb, rels;
  wb.load_string(zip["xl/workbook.xml"].c_str(), kFlags);
  rels.load_string(zip["xl/_rels/workbook.xml.rels"].c_str(), kFlags);
  auto sheet = wb.select_node("//*[local-name()='sheet']").node();
  std::string id;
  // The relationship id is found by the ":id" in its name, whatever the prefix. "sheetId" has no
  // colon and does not match.
  for (auto a : sheet.attributes())
    if (std::strstr(a.name(), ":id")) id = a.value();
  for (auto r : rels.document_element().children())
    if (id == r.attribute("Id").value()) {
      std::string t = r.attribute("Target").value();
      // A target is either absolute in the package or relative to "xl/":
      // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give
      // "xl/worksheets/sheet1.xml", the form of the zip's names.
      return t[0] == '/' ? t.substr(1) : "xl/" + t;
    }
  return {};
}

}  // namespace

std::map<std::string, SheetCell> readSheet(const std::string& path) {
  std::map<std::string, SheetCell> cells;
  auto zip = readZip(path);
  pugi::xml_document sheet, sst, styles;
  sheet.load_string(zip[firstSheetPart(zip)].c_str(), kFlags);
  if (zip.count("xl/sharedStrings.xml")) sst.load_string(zip["xl/sharedStrings.xml"].c_str(), kFlags);
  styles.load_string(zip["xl/styles.xml"].c_str(), kFlags);
  std::vector<std::string> strings;
  for (auto si : sst.select_nodes("//*[local-name()='si']")) strings.push_back(textOf(si.node()));
  // Built-in formats have an id but normally no entry in styles.xml, so the ones the tests need
  // are listed here. The file's own numFmt entries are added after them and win for the same id.
  std::map<int, std::string> codes = {{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {49, "@"}};
  for (auto f : styles.select_nodes("//*[local-name()='numFmt']"))
    codes[f.node().attribute("numFmtId").as_int()] = f.node().attribute("formatCode").value();
  // A cell's "s" attribute is an index into this list, so the order of the xf elements must be
  // kept.
  std::vector<int> xfFormats;
  for (auto xf : styles.select_nodes("//*[local-name()='cellXfs']/*[local-name()='xf']"))
    xfFormats.push_back(xf.node().attribute("numFmtId").as_int());
  for (auto c : sheet.select_nodes("//*[local-name()='c']")) {
    pugi::xml_node n = c.node();
    SheetCell cell;
    cell.type = n.attribute("t").value();
    int s = n.attribute("s").as_int();
    // A cell without "s" counts as style 0. An index past the list, as in a workbook without
    // styles, gives "?".
    cell.format = s < static_cast<int>(xfFormats.size()) ? codes[xfFormats[s]] : "?";
    pugi::xml_node v = n.select_node("*[local-name()='v']").node();
    pugi::xml_node f = n.select_node("*[local-name()='f']").node();
    cell.formula = f.text().get();
    // A shared string cell holds an index into `strings`, and at() throws when the index is
    // outside the table. Numbers stay the text found in the file, so tests see exactly what was
    // written.
    if (cell.type == "s")
      cell.value = strings.at(static_cast<size_t>(v.text().as_int()));
    else if (cell.type == "inlineStr")
      cell.value = textOf(n);
    else
      cell.value = v.text().get();
    cells[n.attribute("r").value()] = cell;
  }
  return cells;
}

std::vector<int> sheetRows(const std::string& path) {
  auto zip = readZip(path);
  pugi::xml_document sheet;
  sheet.load_string(zip[firstSheetPart(zip)].c_str(), kFlags);
  std::vector<int> rows;
  // Neither sorted nor freed of duplicates, so a row written twice or in the wrong place shows.
  for (auto r : sheet.select_nodes("//*[local-name()='row']")) rows.push_back(r.node().attribute("r").as_int());
  return rows;
}

namespace {

// Walks the document in order, collecting the text of open bookmarks.
void collect(pugi::xml_node n, std::map<std::string, std::string>& open, std::map<std::string, std::string>& ids,
             std::map<std::string, std::string>& out) {
  for (pugi::xml_node c : n.children()) {
    std::string name = c.name();
    if (name == "w:bookmarkStart") {
      // An end mark carries only the id, so `ids` remembers which name it belongs to.
      ids[c.attribute("w:id").value()] = c.attribute("w:name").value();
      // The bare lookups create empty entries: a bookmark without text, or one that never ends, is
      // still listed in `out`.
      open[c.attribute("w:name").value()];
      out[c.attribute("w:name").value()];
    } else if (name == "w:bookmarkEnd") {
      auto i = ids.find(c.attribute("w:id").value());
      if (i != ids.end()) {
        out[i->second] = open[i->second];
        open.erase(i->second);
      }
    } else if (name == "w:t") {
      // Text goes to each open bookmark, so nested and overlapping ones all receive it.
      for (auto& [k, v] : open) v += c.text().get();
    } else if (name == "w:br") {
      for (auto& [k, v] : open) v += "\n";
    } else {
      // The maps are shared through the recursion, so a bookmark may start in one paragraph and
      // end in another.
      collect(c, open, ids, out);
    }
  }
}

}  // namespace

std::map<std::string, std::string> readBookmarks(const std::string& path) {
  std::map<std::string, std::string> out;
  for (auto& [name, data] : readZip(path)) {
    // "word/_rels/document.xml.rels" also contains ".xml", hence the separate test for "_rels".
    if (name.rfind("word/", 0) != 0 || name.find(".xml") == std::string::npos || name.find("_rels") != std::string::npos)
      continue;
    pugi::xml_document d;
    d.load_string(data.c_str(), kFlags);
    // Fresh for each part, so an end mark cannot close a bookmark of another part. `out` is common
    // to the parts, and for a name used twice the later part counts.
    std::map<std::string, std::string> open, ids;
    collect(d, open, ids, out);
  }
  return out;
}

std::vector<std::string> paragraphs(const std::string& path, const std::string& part) {
  auto zip = readZip(path);
  pugi::xml_document d;
  d.load_string(zip[part].c_str(), kFlags);
  std::vector<std::string> out;
  for (auto p : d.select_nodes("//w:p")) {
    // A paragraph without text still adds its "", so positions in the result match those in the
    // part.
    std::string s;
    auto nodes = p.node().select_nodes(".//w:t | .//w:br");
    nodes.sort();  // a union comes in no particular order
    for (auto x : nodes)
      s += std::string(x.node().name()) == "w:br" ? "\n" : x.node().text().get();
    out.push_back(s);
  }
  return out;
}

}  // namespace tav::office::testing
