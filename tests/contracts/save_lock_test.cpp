// A save whose files another station keeps locked. The saving station is a
// thread of its own with only the budget line's file open, so its save has
// the rest of its files to open; the other station holds the data set's
// database past the wait.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "budget/save.h"
#include "contracts/ops.h"
#include "contracts/oracle.h"
#include "other_station_lock.h"

namespace tav::contracts {
namespace {

using namespace tav::economy_testing;

const std::string P = "24001001";

// The use counter of every file on the calling thread.
std::vector<int> Counters() {
  std::vector<int> n;
  for (int i = 0; i < dict::FileCount; ++i) n.push_back(dict::UseCount(i));
  return n;
}

// Drops a table through a connection of its own.
void Drop(const std::string& database, const std::string& table) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, ("DROP TABLE \"" + table + "\"").c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Runs `what` as a station of its own: a thread with the budget file open.
void Station(const std::function<void()>& what) {
  std::thread t([&] {
    {
      dict::OpenFiles files{dict::File_Budsjett};
      what();
    }
    tav::store::closeThreadConnection();
  });
  t.join();
}

class SaveLock : public ::testing::Test {
 protected:
  void SetUp() override {
    AddProsjekt({.nr = P});
    AddBudsjett(P, {.konto = "44", .b2 = 100000, .forventet = 100000});
  }
  // A column of the line as stored ("" when there is none).
  std::string Stored(const std::string& column) {
    Oracle db(ds.database(Directory::Data), ds.database(Directory::Assignment));
    const auto rows =
        db.rows("SELECT " + column + " FROM Budsjett WHERE OPPDRAG_NR = '" + P + "' AND KONTO_NR = '44'");
    return rows.size() == 1 && rows[0].size() == 1 ? rows[0][0] : "";
  }
  EconomyDataSet ds;
};

// While a window of the thread holds what the user typed, a save that
// cannot open its files is refused: the lock said once, error 32 left,
// nothing written, the counters as they were and the typed value still in
// the buffer; once the lock is gone the same save goes through. Without
// such a window the open ends the program, as every open does.
TEST_F(SaveLock, ASaveThatCannotOpenItsFilesIsRefusedWhileAWindowHoldsTypedInput) {
  struct Case {
    const char* what;
    std::function<bool()> save;  // true when saved
    const char* column;
    const char* typed;  // as stored
  } cases[] = {
      {"budget line (a save entry)",
       [] {
         LesBudsjett(P, "44");
         const dict::BudsjettRecord old = BUD;
         BUD.BUDSJETT_2 = 650000;
         return budget::SaveBudsjett(2, old).response == 1;
       },
       "BUDSJETT_2", "650000"},
      {"comment (a save of work)", [] { return budget::SaveBudsjettKommentar(P, "44", "Skrevet"); },
       "KOMMENTAR", "Skrevet"},
  };
  tav::testing::OtherStationLock other(ds.database(Directory::Data));
  // The first file the save opens after the one the station holds.
  const std::string lockText = "File (" + dict::FileOf(dict::File_Budsjett_Perioder).path() +
                               ") could not be opened.  Error: File Is Locked (32).";
  for (const Case& c : cases) {
    for (bool held : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (held ? ", unsaved input" : ", none"));
      ds.messages.reset();
      bool saved = true, halted = false;
      int error = 0;
      std::vector<int> before, after;
      Station([&] {
        const dict::UnsavedInput input(held);
        before = Counters();
        other.hold();
        try {
          saved = c.save();
          error = tav::store::errorCode();
        } catch (const dict::ProgramHalted&) {
          halted = true;
        }
        other.release();
        after = Counters();
        if (saved || halted) return;
        // What the user typed is still there, and saves once the lock is gone.
        if (c.column == std::string("BUDSJETT_2")) { EXPECT_EQ(BUD.BUDSJETT_2.get(), 650000); }
        saved = c.save();
      });
      const auto shown = ds.messages.shown();
      ASSERT_EQ(shown.size(), 1u) << "said once";
      EXPECT_EQ(shown[0].title, "File Access Error");
      EXPECT_EQ(shown[0].text, lockText);
      EXPECT_EQ(after, before);
      if (held) {
        EXPECT_FALSE(halted);
        EXPECT_EQ(error, tav::store::IsLockedErr);
        EXPECT_TRUE(ds.messages.halts().empty());
        EXPECT_TRUE(saved) << "after the lock";
        EXPECT_EQ(Stored(c.column), c.typed);
      } else {
        EXPECT_TRUE(halted);
        EXPECT_EQ(ds.messages.halts(), std::vector<std::string>{"Disk Error"});
      }
    }
  }
}

// The budget line's save opens what it writes and reads, no more: a
// station holding the budget form's files (and the expected changes its
// caller holds) saves a line without touching the contract, change-order
// and alert files. A file opened is created when missing; none of these is.
TEST_F(SaveLock, ABudgetLineSaveOpensNoContractOrAlertFile) {
  const char* untouched[] = {"Endring", "Kontrakt", "Varsel", "Varsel_L"};
  for (const char* table : untouched) Drop(ds.database(Directory::Data), table);
  int response = 0;
  Station([&] {
    const dict::UnsavedInput input(true);
    dict::OpenFiles form{dict::File_Budsjett_Perioder, dict::File_Fakt_L,     dict::File_Faktura,
                         dict::File_Konto_Pl,          dict::File_Konto_gruppe, dict::File_Kontr_L,
                         dict::File_Kontr_P,           dict::File_Kostrakonto, dict::File_MVA_sats,
                         dict::File_MVAkode,           dict::File_Oppdrag,     dict::File_Prosjekt,
                         dict::File_Forventet};
    LesBudsjett(P, "44");
    const dict::BudsjettRecord old = BUD;
    BUD.BUDSJETT_2 = 650000;
    response = budget::SaveBudsjett(2, old).response;
  });
  EXPECT_EQ(response, 1);
  EXPECT_EQ(Stored("BUDSJETT_2"), "650000");
  for (const char* table : untouched)
    EXPECT_EQ(SqlNumber(ds.database(Directory::Data),
                        std::string("SELECT count(*) FROM sqlite_master WHERE name = '") + table + "'"),
              0)
        << table << " was opened";
}

}  // namespace
}  // namespace tav::contracts
