// Small hand-made files for the store's tests, shaped like the program's own:
// a budget-like line with the whole-stored project and account groups, a
// group stored as its members, a key over the two parts of the account, and
// a memo; a supplier-like register; a rate file keyed on a REAL that keeps
// empty records.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/text/types.h"

namespace tav::store::testing {

using tav::Byte;
using tav::Long;
using tav::Real;
using tav::Short;
using tav::Str;

#pragma pack(push, 1)
// The unions lay several names over the same bytes, so assigning OPPDRAG_NR also changes the first
// half of ID. With OPPDRAG_NR "24001001", OPPDR_AAR reads "24", OPPDR_NR "001" and OPPDR_ETAPPE
// "001".
struct LineRecord {
  union {
    Str<16> ID;
    struct {
      union {
        Str<8> OPPDRAG_NR;
        struct {
          Str<2> OPPDR_AAR;
          Str<3> OPPDR_NR;
          Str<3> OPPDR_ETAPPE;
        };
      };
      union {
        Str<8> KONTO_NR;
        struct {
          Str<1> KTO_NIVAA_1;
          Str<7> KTO_NIVAA_2;
        };
      };
    };
  };
  Str<1> KTO_GRUPPE;
  union {
    Str<20> KOSTRA;
    struct {
      Str<10> ANSVAR;
      Str<10> ART;
    };
  };
  Str<20> NAVN;
  Long BELOP;
  Real SATS;
  Byte FLAGG;
  Short KORT;
};
#pragma pack(pop)
// 16 + 1 + 20 + 20 + 4 + 8 + 1 + 2 bytes, with no padding between them. The offsets in kLineFields
// and the 72 in kLineDecl depend on this layout and must change with it.
static_assert(sizeof(LineRecord) == 72);

// Each row gives type, offset, size and the index of the enclosing group, -1 at the top level.
// Offsets count from the start of the record, also for members: KTO_NIVAA_2 lies at 9, one byte
// into KONTO_NR at 8. Keys refer to rows by index, so a row inserted here shifts the numbers in
// the kLineKey arrays and the group indexes below it.
inline const FieldDecl kLineFields[] = {
    {"ID", FieldType::Group, 0, 16, -1},
    {"OPPDRAG_NR", FieldType::Group, 0, 8, 0},
    {"OPPDR_AAR", FieldType::String, 0, 2, 1},
    {"OPPDR_NR", FieldType::String, 2, 3, 1},
    {"OPPDR_ETAPPE", FieldType::String, 5, 3, 1},
    {"KONTO_NR", FieldType::Group, 8, 8, 0},
    {"KTO_NIVAA_1", FieldType::String, 8, 1, 5},
    {"KTO_NIVAA_2", FieldType::String, 9, 7, 5},
    {"KTO_GRUPPE", FieldType::String, 16, 1, -1},
    {"KOSTRA", FieldType::Group, 17, 20, -1},
    {"ANSVAR", FieldType::String, 17, 10, 9},
    {"ART", FieldType::String, 27, 10, 9},
    {"NAVN", FieldType::String, 37, 20, -1},
    {"BELOP", FieldType::Long, 57, 4, -1},
    {"SATS", FieldType::Real, 61, 8, -1},
    {"FLAGG", FieldType::Byte, 69, 1, -1},
    {"KORT", FieldType::Short, 70, 2, -1},
};
inline const int16_t kLineKey[] = {0};
// OPPDRAG_NR and the KOSTRA group, which the database holds as ANSVAR and ART.
inline const int16_t kLineKey2[] = {1, 9};
// OPPDRAG_NR, KTO_GRUPPE, then the two parts of KONTO_NR. The parts are adjacent and in order, so
// together they sort as the whole account does.
inline const int16_t kLineKey3[] = {1, 8, 6, 7};
inline const int16_t kLineNavn[] = {12};
// The first flag makes the key unique. The last one keeps records whose components are all empty;
// here it is false throughout, so such records are stored but left out of the key.
inline const KeyDecl kLineKeys[] = {
    {"LINE_KEY", kLineKey, 1, true, true, false},
    {"LINE_KEY2", kLineKey2, 2, false, false, false},
    {"LINE_KEY3", kLineKey3, 4, false, false, false},
    {"LINE_NAVN_KEY", kLineNavn, 1, false, false, false},
};
inline const FileDecl kLineDecl = {"Line", "LIN", "Line.TPS", Directory::Data, false, 72,
                                   kLineFields, 17, kLineKeys, 4, "KOMMENTAR", 50};

struct Line_File : File, LineRecord {
  // The store gets the address of the record part, so the named fields are the very buffer it
  // reads into and writes from. clear() waits for the constructor body, when the keys and the memo
  // are constructed too.
  explicit Line_File(FileName* name) : File(kLineDecl, static_cast<LineRecord*>(this), KOMMENTAR.b, name) {
    clear();
  }
  // The number is the key's place in kLineKeys, so the two must keep the same order.
  Key LINE_KEY{*this, 0};
  Key LINE_KEY2{*this, 1};
  Key LINE_KEY3{*this, 2};
  Key LINE_NAVN_KEY{*this, 3};
  Str<50> KOMMENTAR;
};

#pragma pack(push, 1)
// 6 + 30 + 4 = 40 bytes. The mapping tests reuse this record and kPersonFields for a file of their
// own, so a change here reaches that declaration too.
struct PersonRecord {
  Str<6> NR;
  Str<30> NAVN;
  Long REG_DATO;
};
#pragma pack(pop)

inline const FieldDecl kPersonFields[] = {
    {"NR", FieldType::String, 0, 6, -1},
    {"NAVN", FieldType::String, 6, 30, -1},
    {"REG_DATO", FieldType::Long, 36, 4, -1},
};
inline const int16_t kPersonNr[] = {0};
inline const int16_t kPersonNavn[] = {1};
inline const KeyDecl kPersonKeys[] = {
    {"PERSON_KEY1", kPersonNr, 1, true, true, false},
    {"PERSON_KEY2", kPersonNavn, 1, false, false, false},
};
inline const FileDecl kPersonDecl = {"Person", "PER", "Person.tps", Directory::Common, false, 40,
                                     kPersonFields, 3, kPersonKeys, 2, nullptr, 0};

struct Person_File : File, PersonRecord {
  explicit Person_File(FileName* name) : File(kPersonDecl, static_cast<PersonRecord*>(this), nullptr, name) {
    clear();
  }
  Key PERSON_KEY1{*this, 0};
  Key PERSON_KEY2{*this, 1};
};

#pragma pack(push, 1)
struct RateRecord {
  Real SATS;
  Str<20> TEKST;
};
#pragma pack(pop)

inline const FieldDecl kRateFields[] = {
    {"SATS", FieldType::Real, 0, 8, -1},
    {"TEKST", FieldType::String, 8, 20, -1},
};
inline const int16_t kRateSats[] = {0};
// The last flag is true here: a rate of 0 is a key value like any other, and a second record with
// SATS 0 is a duplicate.
inline const KeyDecl kRateKeys[] = {{"RATE_KEY", kRateSats, 1, true, true, true}};
inline const FileDecl kRateDecl = {"Rate", "RAT", "Rate.tps", Directory::Common, false, 28,
                                   kRateFields, 2, kRateKeys, 1, nullptr, 0};

struct Rate_File : File, RateRecord {
  explicit Rate_File(FileName* name) : File(kRateDecl, static_cast<RateRecord*>(this), nullptr, name) {
    clear();
  }
  Key RATE_KEY{*this, 0};
};

// A fresh directory per test, removed afterwards together with the thread's
// connection (which keeps its main database there).
class TempDir {
 public:
  TempDir() {
    // A memory file system where there is one: syncs cost nothing there.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string t = (base / "tavstore-XXXXXX").string();
    // mkdtemp replaces the X's inside t and returns a pointer into it, so the path is copied
    // before t goes away.
    path_ = mkdtemp(t.data());
  }
  // The connection is closed before its files are removed. The error_code form of remove_all
  // reports a failure through ec instead of throwing out of a destructor.
  ~TempDir() {
    closeThreadConnection();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // Creating a directory that already exists is no error, so a name may be asked for more than
  // once.
  std::string sub(const std::string& name) const {
    std::filesystem::create_directories(path_ + "/" + name);
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

// The database of a directory through a plain connection, as an outside tool
// sees it.
class RawDb {
 public:
  // This connection has SQLite's own collations and not the store's TAVNOCASE. A statement that
  // must compare by that collation needs it registered through db() first.
  explicit RawDb(const std::string& dir) { sqlite3_open((dir + "/Tavrik.db").c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  sqlite3* db() const { return db_; }
  // First column of the first row as text ("" when none).
  std::string text(const std::string& sql) const {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The text belongs to the statement, so it is copied into out before this. After a failed
    // prepare st is null, which finalize accepts.
    sqlite3_finalize(st);
    return out;
  }
  // Every row's columns joined by '|', rows by ';'.
  std::string rows(const std::string& sql) const {
    sqlite3_stmt* st = nullptr;
    std::string out;
    // The message is returned as the result, so a failing comparison in a test shows what SQLite
    // objected to.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      return std::string("error: ") + sqlite3_errmsg(db_);
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!out.empty()) out += ";";
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) out += "|";
        const unsigned char* t = sqlite3_column_text(st, i);
        // A NULL column is spelled out to keep it apart from empty text: the values 1, NULL and ''
        // give "1|NULL|".
        out += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
    }
    sqlite3_finalize(st);
    return out;
  }
  // Returns SQLite's result code and may run several statements separated by semicolons; rows they
  // produce are dropped.
  int exec(const std::string& sql) const { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
  std::string error() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tav::store::testing

namespace tav::store::testing {

// The three files in a data and a common directory, created and open.
struct Files {
  // The order of these members matters. The directories come from tmp, and the files hold pointers
  // to the names declared before them. Destruction runs backwards, so tmp removes the directory
  // last.
  TempDir tmp;
  std::string data = tmp.sub("data");
  std::string common = tmp.sub("common");
  FileName lineName, personName, rateName;
  Line_File line{&lineName};
  Person_File person{&personName};
  Rate_File rate{&rateName};

  Files() {
    // The names are filled in after the files were constructed with pointers to them, but before
    // create() and open(). Backslash and slash are both used on purpose of coverage: either must
    // lead to the directory.
    lineName = data + "\\Line.TPS";
    personName = common + "\\Person.tps";
    rateName = common + "/Rate.tps";
    for (File* f : {static_cast<File*>(&line), static_cast<File*>(&person), static_cast<File*>(&rate)}) {
      f->create();
      f->open();
    }
  }
  ~Files() {
    // This body runs before any member is destroyed, so the files are closed while their names and
    // the thread's connection still exist.
    line.close();
    person.close();
    rate.close();
  }
};

// Starts from a cleared buffer, so fields without a parameter, such as KOSTRA and the memo, are
// blank or zero and nothing remains from the record before. The outcome is left in errorCode() for
// the caller to check, and the buffer keeps the new record.
inline void addLine(Line_File& f, const char* proj, const char* konto, const char* navn = "",
                    int belop = 0, const char* gruppe = "") {
  f.clear();
  f.OPPDRAG_NR = proj;
  f.KONTO_NR = konto;
  f.NAVN = navn;
  f.BELOP = belop;
  f.KTO_GRUPPE = gruppe;
  f.add();
}

// Runs `f` on a thread of its own and waits for it.
template <class F>
void onThread(F f) {
  std::thread t(f);
  t.join();
}

// Works as addLine does: REG_DATO is 0, and a refused add, such as a number already in
// PERSON_KEY1, shows in errorCode().
inline void addPerson(Person_File& f, const char* nr, const char* navn) {
  f.clear();
  f.NR = nr;
  f.NAVN = navn;
  f.add();
}

}  // namespace tav::store::testing
