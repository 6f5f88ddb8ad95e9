// Small helpers for the office tests: a directory of their own, and
// packages made by hand where a case needs XML the writers never make.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tav::office::testing {

namespace fs = std::filesystem;

// Each test gets a directory of its own from SetUp, and TearDown removes it with all it holds.
// Until SetUp has run, dir_ is empty and path("x") is just "x" in the current directory, so a
// derived SetUp has to call this one before it uses path().
class OfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tav-office-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, hence the writable tmpl.data(). On failure ASSERT
    // returns from SetUp and dir_ stays empty.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // A test may have taken rights away from its directory, and without the owner's bits
    // remove_all could not list or empty it. The error_code overloads keep this from throwing,
    // also when dir_ is empty, since gtest runs TearDown after a failed or skipped SetUp too.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  // The names in the test's directory (temporary files would show here).
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // A directory iterator promises no order; sorting lets callers compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
  }
  static void writeFile(const std::string& p, const std::string& data) {
    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // data is on file before the caller goes on.
    std::ofstream(p, std::ios::binary) << data;
  }
  // A missing file reads as "", the same as an empty one.
  static std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
};

// A zip file of the given entries, in order.
inline void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int err = 0;
  // ZIP_TRUNCATE drops what an existing archive held, so a test can read a template, change its
  // parts and write it back to the same path.
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (auto& [name, data] : entries) {
    // The last argument 0 leaves the memory with the caller: libzip reads it in zip_close, so
    // `entries` must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0);
  }
  // The archive is written here. A failed ASSERT returns from writeZip only; the calling test
  // carries on.
  ASSERT_EQ(zip_close(z), 0);
}

inline const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A document whose body is `body` and, when given, whose header is
// `header` (both inner XML with the w: prefix). `mainType` is the main
// part's content type ("document" or "template").
inline void writeDocx(const std::string& path, const std::string& body, const std::string& header = {},
                      const std::string& mainType = "document") {
  const std::string ns = std::string(" xmlns:w=\"") + kW +
                         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  // A header needs three things that must agree: this content type, the relationship in docRels
  // and the part itself. All three depend on header.empty().
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml." + mainType + ".main+xml\"/>" +
      (header.empty() ? "" :
      "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>") + "</Types>";
  std::string rootRels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
  std::string docRels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
      (header.empty() ? std::string() :
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "header\" Target=\"header1.xml\"/>") + "</Relationships>";
  std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document" + ns + "><w:body>" +
                    body + "<w:sectPr/></w:body></w:document>";
  std::vector<std::pair<std::string, std::string>> entries = {
      {"[Content_Types].xml", types}, {"_rels/.rels", rootRels}, {"word/_rels/document.xml.rels", docRels},
      {"word/document.xml", doc}};
  if (!header.empty()) entries.push_back({"word/header1.xml", "<w:hdr" + ns + ">" + header + "</w:hdr>"});
  writeZip(path, entries);
}

}  // namespace tav::office::testing
