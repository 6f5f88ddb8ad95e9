// Printed reports over the headless driver: a data set, the recorded
// preview, the rows summed again with plain SQL, and the texts of a page
// read by their lines.
#pragma once

#include <sqlite3.h>

#include <cmath>
#include <functional>

#include "framework/fixture.h"
#include "framework/printed_report.h"
#include "platform/print/preview.h"
#include "reports/printed.h"
#include "wait_until.h"

namespace fwtest {

namespace print = tav::print;

class ReportTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tav::framework::PrintedReport::withoutProgressWindow(true);
  }
  void TearDown() override {
    WindowTest::TearDown();
    tav::framework::PrintedReport::withoutProgressWindow(false);
  }

  // Runs `report` on a thread of its own with `project` current; `ui`
  // answers its windows (the thread runs meanwhile).
  void Run(std::function<void()> report, const std::string& project = "24001001",
           std::function<void()> ui = {}) {
    auto id = tav::START([report, project, r = response] {
      tav::dict::Thr_Oppdrag_Nr = project;
      tav::dict::Thr_Response = 0;
      report();
      *r = tav::dict::Thr_Response;
    });
    if (ui) ui();
    ASSERT_TRUE(tav::thread::join(id, tav::testing::kGiveUp));
  }

  // A database opened for reading, with the store's collation of key
  // columns (these tests' keys are ASCII).
  static sqlite3* OpenDb(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_collation(db, "TAVNOCASE", SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                               const int r = sqlite3_strnicmp(static_cast<const char*>(a),
                                                              static_cast<const char*>(b), std::min(n1, n2));
                               return r != 0 ? r : n1 - n2;
                             });
    return db;
  }

  // One number from plain SQL over the data directory's database.
  double Sql(const std::string& sql) const {
    sqlite3* db = OpenDb(root + "/data/Tavrik.db");
    sqlite3_stmt* st = nullptr;
    double v = NAN;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_double(st, 0);
    else
      ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
  }

  // The texts printed on the line of the first text `label` (same page and
  // y), left to right.
  static std::vector<std::string> LineOf(const print::Document& d, const std::string& label, int nth = 0) {
    for (const auto& p : d.pages)
      for (const print::Text* t : p.all<print::Text>())
        if (t->text == label && nth-- == 0) {
          std::vector<const print::Text*> on;
          for (const print::Text* o : p.all<print::Text>())
            if (std::abs(o->y - t->y) < 0.01) on.push_back(o);
          std::stable_sort(on.begin(), on.end(), [](auto* a, auto* b) { return a->x < b->x; });
          std::vector<std::string> out;
          for (auto* o : on) out.push_back(o->text);
          return out;
        }
    return {"<no " + label + ">"};
  }
  static std::vector<std::string> AllTexts(const print::Document& d) {
    std::vector<std::string> out;
    for (const auto& p : d.pages)
      for (const print::Text* t : p.all<print::Text>()) out.push_back(t->text);
    return out;
  }

  print::RecordingPreview previews;
  std::shared_ptr<std::atomic<int>> response = std::make_shared<std::atomic<int>>(-1);
};

}  // namespace fwtest
