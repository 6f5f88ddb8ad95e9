// The workbook exports over the headless driver and a throw-away data set:
// records made by hand, an export started as the report catalogue starts
// it, its save dialog answered, and what it wrote read back.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "framework/fixture.h"
#include "platform/office/cell.h"
#include "platform/office/fake_converter.h"
#include "platform/office/office_reader.h"
#include "platform/os/document.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/thread/thread.h"
#include "wait_until.h"

#include <cmath>
#include <sstream>

namespace reports_testing {

using namespace tav::dict;
using fwtest::Win;
namespace ui = tav::ui;
namespace st = tav::store;
using tav::office::testing::SheetCell;

class ExportTest : public fwtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tav::os::setDocumentService(&documents);
    savedXlsx = GLO_XLSX.load();
    savedDocx = GLO_DOCX.load();
    GLO_XLSX = 1;
    FileName_Datasett = root + "/program\\Datasett.tps";
    DAT.DOKUMENTFILER = root + "/dok";
    tav::dict::PutDatasettInForce();
    std::filesystem::create_directories(root + "/dok");
    // The office suite's converter, by default a stand-in that copies (a
    // converted file then reads back as the one converted).
    std::filesystem::create_directories(root + "/bin");
    converter = root + "/bin/convert";
    tav::office::testing::writeFakeConverter(converter, tav::office::testing::Fake::Copy);
    GLO_REGNEARKFILE = converter;
    GLO_WORDFILE = converter;
    GLO_TEMPPATH = root + "/temp/";
  }
  void TearDown() override {
    WindowTest::TearDown();
    tav::os::setDocumentService(nullptr);
    GLO_REGNEARKFILE = "";
    GLO_WORDFILE = "";
    GLO_TEMPPATH = "";
    GLO_XLSX = savedXlsx;
    GLO_DOCX = savedDocx;
  }
  // What is in the documents directory, hidden work files included.
  std::vector<std::string> DokFiles() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(root + "/dok")) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Runs `procedure` on a thread of its own with the catalogue's range, as
  // RunRapport does.
  void Start(void (*procedure)(), const std::string& from, const std::string& to = "") {
    response = std::make_shared<std::atomic<int>>(-1);
    thread = tav::START([procedure, from, to, r = response] {
      Thr_Oppdrag_Nr = from;
      THR_OPPDRAG_NR2 = to;
      PRO.clear();
      Thr_Response = 0;
      procedure();
      *r = Thr_Response;
    });
  }
  // Answers the save dialog with `name` in the documents directory
  // (nullopt cancels); returns the path it started from.
  std::string Save(std::optional<std::string> name) {
    ui::Request d = drv->waitDialog();
    EXPECT_EQ(d.title, "Velg file");
    EXPECT_EQ(d.type, ui::Request::SaveFile);
    drv->answerDialog(d, name ? std::optional<std::string>(Out(*name)) : std::nullopt);
    return d.path;
  }
  std::string Out(const std::string& name) const { return root + "/dok/" + name; }
  void Finish() { ASSERT_TRUE(tav::thread::join(thread, tav::testing::kGiveUp)) << "the export did not end"; }
  // The cells of the first sheet by name: "B5" -> value ("" when absent).
  std::map<std::string, SheetCell> cells;
  void Read(const std::string& name) { cells = tav::office::testing::readSheet(Out(name)); }
  std::string At(int row, int column) {
    auto it = cells.find(tav::office::cellName(row, column));
    return it == cells.end() ? "" : it->second.value;
  }
  const SheetCell& Cell(int row, int column) { return cells[tav::office::cellName(row, column)]; }
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (auto& r : documents.requests()) out.push_back(r.target);
    return out;
  }

  // ---- records ----
  static void Add(st::File& f) {
    Open(f);
    f.add();
    ASSERT_EQ(st::errorCode(), 0) << f.label() << ": " << st::errorText();
  }
  static void Project(const std::string& nr, const std::string& sted = "Sted", const std::string& sak = "Sak") {
    Open(OPP);
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.STED = sted;
    OPP.SAK = sak;
    if (!sted.empty() || !sak.empty()) Add(OPP);
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.KTO_MVA_INN = "95";
    PRO.KTO_MVA_UT = "96";
    PRO.KTO_INV = "97";
  }

  // Plain SQL over the data set's databases, independent of the store.
  // `write`: the statement changes the data set, as another program would.
  std::vector<std::vector<std::string>> Sql(const std::string& query, bool write = false) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((root + "/data/Tavrik.db").c_str(), &db, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_busy_timeout(db, tav::testing::kGiveUpMs);
    sqlite3_exec(db, ("ATTACH DATABASE '" + root + "/oppdrag/Tavrik.db' AS opp").c_str(), nullptr, nullptr, nullptr);
    sqlite3_create_collation(db, "TAVNOCASE", SQLITE_UTF8, nullptr,
                             [](void*, int a, const void* x, int b, const void* y) {
                               int r = sqlite3_strnicmp(static_cast<const char*>(x), static_cast<const char*>(y), a < b ? a : b);
                               return r ? r : a - b;
                             });
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db) << " in " << query;
    } else {
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
          const unsigned char* t = sqlite3_column_text(s, i);
          row.push_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        out.push_back(row);
      }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
  }

  tav::os::RecordingDocumentService documents;
  std::string converter;
  uint8_t savedXlsx = 0, savedDocx = 0;
  std::shared_ptr<std::atomic<int>> response;
  tav::ThreadId thread = 0;
};

}  // namespace reports_testing
