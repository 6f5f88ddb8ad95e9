// Transactions: all-or-nothing across directories, also when the writer dies
// in the middle of its commit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "fixture.h"
#include "platform/store/seams.h"

namespace tav::store::testing {
namespace {

std::set<int> lineAmounts(Line_File& l) {
  std::set<int> out;
  l.set();
  for (l.next(); errorCode() == 0; l.next()) out.insert(l.BELOP);
  return out;
}

std::set<int> personNumbers(Person_File& p) {
  std::set<int> out;
  p.set();
  for (p.next(); errorCode() == 0; p.next()) out.insert(std::stoi(p.NR.clip()));
  return out;
}

TEST(StoreTransactions, RollbackUndoesEveryDirectoryAndCommitKeepsThem) {
  Files f;
  addLine(f.line, "1", "1", "", 1);
  addPerson(f.person, "1", "x");

  begin({&f.line}, 2);  // Person is not listed: the transaction covers it anyway
  ASSERT_EQ(errorCode(), 0) << errorText() << fileErrorText();
  EXPECT_TRUE(inTransaction());
  addLine(f.line, "2", "2", "", 2);
  addPerson(f.person, "2", "y");
  f.person.NR = "1";
  f.person.get(f.person.PERSON_KEY1);
  f.person.erase();
  ASSERT_EQ(errorCode(), 0);
  rollback();
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(lineAmounts(f.line), (std::set<int>{1}));
  EXPECT_EQ(personNumbers(f.person), (std::set<int>{1}));

  begin({&f.line, &f.person}, 2);
  addLine(f.line, "2", "2", "", 2);
  addPerson(f.person, "2", "y");
  commit();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(lineAmounts(f.line), (std::set<int>{1, 2}));
  EXPECT_EQ(personNumbers(f.person), (std::set<int>{1, 2}));

  rollback();  // none open: nothing happens
  EXPECT_EQ(errorCode(), 0);
  commit();
  EXPECT_EQ(errorCode(), FileSystemErr);
}

// What a total stood at before a save began: read through readCommitted
// while the save's transaction holds its writes back from everyone else.
TEST(StoreTransactions, ReadCommittedSeesTheDataAsTheTransactionFoundIt) {
  Files f;
  addLine(f.line, "1", "1", "", 1);
  EXPECT_TRUE(readCommitted([&] { EXPECT_EQ(lineAmounts(f.line), (std::set<int>{1})); }))
      << "with no transaction open it just reads";

  begin({&f.line}, 2);
  ASSERT_EQ(errorCode(), 0) << errorText() << fileErrorText();
  f.line.OPPDRAG_NR = "1";
  f.line.KONTO_NR = "1";
  f.line.get(f.line.LINE_KEY);
  const Position pos = f.line.position();
  f.line.BELOP = 5;
  f.line.put();
  addLine(f.line, "2", "2", "", 2);
  ASSERT_EQ(errorCode(), 0);

  f.line.watch();
  EXPECT_TRUE(readCommitted([&] {
    EXPECT_EQ(lineAmounts(f.line), (std::set<int>{1}));
    EXPECT_TRUE(readCommitted([&] { EXPECT_EQ(lineAmounts(f.line), (std::set<int>{1})); }));
  }));
  EXPECT_TRUE(inTransaction());
  EXPECT_EQ(lineAmounts(f.line), (std::set<int>{2, 5})) << "the transaction's own reads see its writes";
  // The watch was not spent on the old version: the next read sets it.
  f.line.reget(pos);
  LineRecord known{};
  ASSERT_TRUE(f.line.known(pos, &known, nullptr));
  EXPECT_EQ(known.BELOP, 5);
  commit();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(lineAmounts(f.line), (std::set<int>{2, 5}));
}

TEST(StoreTransactions, BeginWaitsForAnotherWriterThenGives32) {
  Files f;
  std::promise<void> begun, done;
  std::thread other([&] {
    Person_File p(&f.personName);
    p.open();
    begin({&p}, 2);
    begun.set_value();
    done.get_future().wait();
    rollback();
  });
  begun.get_future().wait();
  begin({&f.person}, 0);
  EXPECT_EQ(errorCode(), IsLockedErr);
  EXPECT_FALSE(inTransaction());
  done.set_value();
  other.join();
  begin({&f.person}, 2);
  EXPECT_EQ(errorCode(), 0);
  rollback();
}

TEST(StoreTransactions, ADirectoryUnknownWhenTheTransactionBeganIsRefused) {
  Files f;
  begin({&f.line}, 2);
  const std::string elsewhere = f.tmp.sub("elsewhere");
  FileName name;
  name = elsewhere + "/Person.tps";
  Person_File p(&name);
  p.create();
  EXPECT_EQ(errorCode(), FileSystemErr);
  EXPECT_FALSE(fileErrorText().empty());
  EXPECT_TRUE(inTransaction());  // the transaction itself goes on
  rollback();
  p.create();
  EXPECT_EQ(errorCode(), 0);
}

TEST(StoreTransactions, StreamHoldsWritesUntilFlush) {
  Files f;
  auto countElsewhere = [&] {
    uint64_t n = 0;
    std::thread t([&] {
      Person_File p(&f.personName);
      p.open();
      n = p.records();
    });
    t.join();
    return n;
  };
  f.person.stream();
  EXPECT_TRUE(inTransaction());
  for (const char* nr : {"1", "2", "3"}) addPerson(f.person, nr, "x");
  EXPECT_EQ(countElsewhere(), 0u);
  f.person.flush();
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(countElsewhere(), 3u);

  // A transaction begun while streaming keeps what was streamed before it.
  f.person.stream();
  addPerson(f.person, "4", "x");
  begin({&f.person}, 2);
  addPerson(f.person, "5", "x");
  rollback();
  f.person.flush();
  EXPECT_EQ(personNumbers(f.person), (std::set<int>{1, 2, 3, 4}));
}

// ---- a writer killed in the middle of its commit ------------------------------

// A file system over the default one that kills the process at its n-th
// write, truncate, sync, open or delete once armed. Raising n walks the
// moment of death through every step of a commit over two databases. Syncs
// are counted but skipped: a killed process loses nothing the kernel holds.
namespace killer {

sqlite3_vfs* base = nullptr;
sqlite3_vfs vfs;
int countdown = 0;
// Dies instead of deleting the super-journal: the commit point of a
// transaction over several databases, not reached.
bool atCommitPoint = false;

void tick() {
  if (countdown > 0 && --countdown == 0) ::kill(::getpid(), SIGKILL);
}

struct KFile {
  sqlite3_file f;
  sqlite3_file* real;
};
sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<KFile*>(f)->real; }

int xClose(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  tick();
  return R(f)->pMethods->xWrite(R(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
  tick();
  return R(f)->pMethods->xTruncate(R(f), s);
}
int xSync(sqlite3_file*, int) {
  tick();
  return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return R(f)->pMethods->xFileSize(R(f), s); }
int xLock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
int xUnlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
int xCheck(sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); }
int xControl(sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); }
int xSector(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int xDevice(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }

const sqlite3_io_methods kMethods = {1,      xClose,    xRead, xWrite,   xTruncate, xSync,  xFileSize,
                                     xLock, xUnlock, xCheck, xControl, xSector,   xDevice};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
  tick();
  auto* k = reinterpret_cast<KFile*>(f);
  k->real = reinterpret_cast<sqlite3_file*>(k + 1);
  const int rc = base->xOpen(base, name, k->real, flags, out);
  f->pMethods = rc == SQLITE_OK && k->real->pMethods ? &kMethods : nullptr;
  return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
  tick();
  if (atCommitPoint && std::strstr(name, "-mj")) ::kill(::getpid(), SIGKILL);
  return base->xDelete(base, name, syncDir);
}

void install() {
  base = sqlite3_vfs_find(nullptr);
  vfs = *base;
  vfs.zName = "tavkiller";
  vfs.szOsFile = static_cast<int>(sizeof(KFile)) + base->szOsFile;
  vfs.xOpen = xOpen;
  vfs.xDelete = xDelete;
  vfs.pNext = nullptr;
  sqlite3_vfs_register(&vfs, 1);
}

}  // namespace killer

// The child: one committed pair, then a second pair whose commit dies at
// the n-th file operation. Exits 0 if it got through.
[[noreturn]] void writer(Files& f, int n) {
  killer::install();
  for (int i = 1; i <= 2; ++i) {
    begin({&f.line, &f.person}, 5);
    addLine(f.line, "p", std::to_string(i).c_str(), "", i);
    addPerson(f.person, std::to_string(i).c_str(), "pair");
    if (errorCode() != 0) _exit(3);
    if (i == 2) killer::countdown = n;
    commit();
    if (errorCode() != 0) _exit(4);
  }
  _exit(0);
}

TEST(StoreTransactions, AWriterKilledMidCommitLeavesBothDirectoriesAgreeing) {
  bool rolledBack = false, committed = false, finished = false;
  for (int n = 1; n < 400 && !finished; ++n) {
    Files f;
    closeThreadConnection();  // the child must not share this process's connection
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) writer(f, n);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << n;
      finished = true;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << n;
    }
    // Reading recovers what the dead writer left, in both databases.
    const std::set<int> lines = lineAmounts(f.line);
    const std::set<int> people = personNumbers(f.person);
    ASSERT_EQ(lines, people) << "round " << n;
    if (!finished && lines == std::set<int>{1}) rolledBack = true;
    if (!finished && lines == std::set<int>{1, 2}) committed = true;
    ASSERT_TRUE(lines == std::set<int>({1}) || lines == std::set<int>({1, 2})) << "round " << n;
  }
  EXPECT_TRUE(finished);
  // Deaths fell on both sides of the commit point.
  EXPECT_TRUE(rolledBack);
  EXPECT_TRUE(committed);
}

// ---- two stations recovering one dead writer's transaction -----------------

// A file system over the default one that, once armed, lets another
// station recover the other directory of the dead writer's transaction at
// one moment of this station's recovery: it rolls back that directory's
// journal and, finding no journal left that names the super-journal,
// deletes the super-journal. This station has rolled its own directory back
// by then; it is looking whether the super-journal can go.
namespace racer {

enum class At {
  SuperOpen,     // this station opens the super-journal to read the journals it names
  OtherLooked,   // this station looks whether the other directory's journal is still there
};

sqlite3_vfs* base = nullptr;
sqlite3_vfs vfs;
std::string otherDir;
At at = At::SuperOpen;
bool armed = false;

void otherRecovers() {
  armed = false;
  onThread([] { RawDb(otherDir).text("SELECT count(*) FROM sqlite_master"); });
}

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
  if (armed && at == At::SuperOpen && (flags & SQLITE_OPEN_SUPER_JOURNAL)) otherRecovers();
  return base->xOpen(base, name, f, flags, out);
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  if (armed && at == At::OtherLooked && std::string(name) == otherDir + "/Tavrik.db-journal") otherRecovers();
  return base->xAccess(base, name, flags, out);
}

// Connections opened meanwhile are over it; arm() sets the moment.
struct Installed {
  explicit Installed(const std::string& other) {
    base = sqlite3_vfs_find(nullptr);
    vfs = *base;
    vfs.zName = "tavracer";
    vfs.xOpen = xOpen;
    vfs.xAccess = xAccess;
    vfs.pNext = nullptr;
    otherDir = other;
    armed = false;
    sqlite3_vfs_register(&vfs, 1);
  }
  void arm(At moment) const {
    at = moment;
    armed = true;
  }
  ~Installed() {
    closeThreadConnection();  // its connection was opened over this file system
    sqlite3_vfs_register(base, 1);
    sqlite3_vfs_unregister(&vfs);
  }
};

}  // namespace racer

// Another station, in a process of its own, adds a line and a person in one
// transaction and dies at its commit point: both directories' journals are
// hot and name the super-journal. It works on a thread of its own, so that
// it never touches a connection this process had when it forked.
void dieAtCommitPoint(Files& f) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::thread([&f] {
      killer::install();
      killer::atCommitPoint = true;
      for (File* file : {static_cast<File*>(&f.line), static_cast<File*>(&f.person)})
        if (!file->isOpen()) file->open();
      begin({&f.line, &f.person}, 5);
      addLine(f.line, "p", "2", "", 2);
      addPerson(f.person, "2", "pair");
      if (errorCode() != 0) _exit(3);
      commit();
      _exit(4);
    }).join();
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

// The race leaves SQLite answering "cannot open" (the super-journal gone
// when opened) or a failed delete (gone when deleted) for a database that is
// there and now recovered. An open, whose attach meets it, attaches again; a
// begin or a read, which meet it with their directories attached long
// before, go again. None fails. (A station's open failing so ended the
// program, and before that was taken for a missing table and had the table
// made anew, empty; a walk failing so ended short of its records.)
TEST(StoreTransactions, AStepWhoseRecoveryMeetsAnotherStationsIsNoFailure) {
  const struct {
    const char* what;
    bool attachedBefore;  // the directories attached before the writer dies
    bool dyingAtAttach;   // the writer dies just after the open's attach, before its positions are read
    std::function<void(Files&)> step;
  } steps[] = {
      {"an open", false, false, [](Files& f) { f.line.open(); }},
      {"an open's positions", false, true, [](Files& f) { f.line.open(); }},
      {"a begin", true, false, [](Files& f) { begin({&f.line, &f.person}, 5); }},
      {"a count", true, false, [](Files& f) { f.line.records(); }},
      {"a walk", true, false,
       [](Files& f) {
         f.line.set();
         f.line.next();
       }},
  };
  for (const auto& s : steps)
    for (const racer::At at : {racer::At::SuperOpen, racer::At::OtherLooked}) {
      SCOPED_TRACE(std::string(s.what) +
                   (at == racer::At::SuperOpen ? ": super-journal gone when opened" : ": gone when deleted"));
      Files f;
      addLine(f.line, "p", "1", "", 1);
      addPerson(f.person, "1", "pair");
      ASSERT_EQ(errorCode(), 0);
      f.line.close();
      f.person.close();
      closeThreadConnection();
      {
        const racer::Installed race(f.common);
        if (s.attachedBefore) {
          f.line.open();  // data/ attached first: its recovery comes first
          f.person.open();
          ASSERT_EQ(errorCode(), 0);
        }
        const pid_t self = ::getpid();
        if (s.dyingAtAttach) {
          // Once, in this process (the writer's own attach, forked, runs the
          // seam too).
          setSeam([&f, &race, at, self, done = false](Moment m, const std::string&) mutable {
            if (m != Moment::Attached || done || ::getpid() != self) return;
            done = true;
            dieAtCommitPoint(f);
            race.arm(at);
          });
        } else {
          ASSERT_NO_FATAL_FAILURE(dieAtCommitPoint(f));
          race.arm(at);
        }
        s.step(f);
        setSeam({});
        EXPECT_EQ(errorCode(), 0) << errorText() << " " << fileErrorText();
        EXPECT_FALSE(racer::armed) << "the other station never recovered meanwhile";
        rollback();
      }
      f.line.close();
      f.person.close();
      f.line.open();
      f.person.open();
      EXPECT_EQ(lineAmounts(f.line), (std::set<int>{1}));
      EXPECT_EQ(personNumbers(f.person), (std::set<int>{1}));
    }
}

}  // namespace
}  // namespace tav::store::testing
