// Writes the store makes on its own, outside any transaction of the
// program's: each is one unit that ends with the call, whatever SQLite
// answered. And the positions guard, which a directory is never attached
// without unless nothing can be written there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "fixture.h"
#include "platform/store/seams.h"

namespace tav::store::testing {
namespace {

class StoreUnits : public ::testing::Test {
 protected:
  void SetUp() override { wait_ = setLockWait(20); }
  void TearDown() override {
    setSeam({});
    setLockWait(wait_);
  }

 private:
  int wait_ = 0;
};

// Everything a unit on the person file could have changed, as another
// connection reads it.
std::string stored(const std::string& dir) {
  const RawDb db(dir);
  return db.rows("SELECT NR, NAVN FROM Person ORDER BY _id") + " / " +
         db.rows("SELECT label, top FROM _tav_positions ORDER BY label") + " / " +
         db.rows("SELECT name FROM sqlite_master ORDER BY name");
}

// Another station reads the directory past the wait, so the unit's own
// writes go through and only its commit is refused. Once the reader has
// gone, the station holds nothing: another connection begins a write at
// once, and the station's next write is stored for everyone. (A unit whose
// commit was refused stayed open: its rollback to the savepoint and the
// release after it were a commit again, refused by the same reader, and
// the pending lock kept every other station out until the program ended,
// with the station's later writes lost with it.)
TEST_F(StoreUnits, AUnitWhoseCommitMeetsAReaderEndsWholeAndSaysTheLock) {
  const struct {
    const char* what;
    std::function<void(Files&)> before;
    std::function<void(Files&)> unit;
    std::function<void(Files&)> again = [](Files&) {};  // the station's next step, before it writes
  } cases[] = {
      {"an erase with its noted top", [](Files&) {}, [](Files& f) { f.person.erase(); }},
      {"a create", [](Files& f) { f.person.close(); }, [](Files& f) { f.person.create(); },
       [](Files& f) { f.person.open(); }},
      {"a key build",
       [](Files& f) {
         f.person.close();
         ASSERT_EQ(RawDb(f.common).exec("DROP INDEX PERSON_KEY2"), SQLITE_OK);
       },
       [](Files& f) { f.person.build(); },
       [](Files& f) {
         f.person.build();
         f.person.open();
       }},
      {"a streamed write's flush",
       [](Files& f) {
         f.person.stream();
         addPerson(f.person, "3", "streamed");
         ASSERT_EQ(errorCode(), 0);
       },
       [](Files& f) { f.person.flush(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    addPerson(f.person, "1", "a");
    addPerson(f.person, "2", "b");  // current: the erase's record
    ASSERT_EQ(errorCode(), 0);
    c.before(f);
    const std::string before = stored(f.common);
    {
      RawDb reader(f.common);
      ASSERT_EQ(reader.exec("BEGIN; SELECT count(*) FROM Person"), SQLITE_OK) << reader.error();
      c.unit(f);
      EXPECT_EQ(errorCode(), IsLockedErr) << errorText() << " / " << fileErrorText();
      EXPECT_EQ(errorFile(), "Person");
      EXPECT_FALSE(inTransaction());
      reader.exec("COMMIT");
    }
    {
      RawDb other(f.common);
      EXPECT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK) << other.error();
      other.exec("ROLLBACK");
    }
    EXPECT_EQ(stored(f.common), before);
    c.again(f);
    addPerson(f.person, "9", "next");
    EXPECT_EQ(errorCode(), 0) << errorText();
    EXPECT_EQ(RawDb(f.common).rows("SELECT NR, NAVN FROM Person ORDER BY _id DESC LIMIT 1"), "9|next");
  }
}

// A file system over the default one that refuses to open the next `n`
// rollback journals, as SQLite's recovery answers a station that lost a race
// with another's ("cannot open").
namespace refusing {

sqlite3_vfs* base = nullptr;
sqlite3_vfs vfs;
int journals = 0;

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
  if (journals > 0 && (flags & SQLITE_OPEN_MAIN_JOURNAL)) {
    --journals;
    f->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  return base->xOpen(base, name, f, flags, out);
}

// Connections opened meanwhile are over it.
struct Installed {
  Installed() {
    base = sqlite3_vfs_find(nullptr);
    vfs = *base;
    vfs.zName = "tavrefusing";
    vfs.xOpen = xOpen;
    vfs.pNext = nullptr;
    journals = 0;
    sqlite3_vfs_register(&vfs, 1);
  }
  ~Installed() {
    closeThreadConnection();
    sqlite3_vfs_register(base, 1);
    sqlite3_vfs_unregister(&vfs);
  }
};

}  // namespace refusing

// Every file handle below the limit taken, until it goes.
class NoHandles {
 public:
  NoHandles() {
    getrlimit(RLIMIT_NOFILE, &was_);
    int top = 0;
    for (int fd = 0; fd < 4096; ++fd)
      if (fcntl(fd, F_GETFD) != -1) top = fd;
    rlimit low = was_;
    low.rlim_cur = static_cast<rlim_t>(top + 1);
    setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) filled_.push_back(fd);
  }
  ~NoHandles() {
    for (int fd : filled_) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &was_);
  }

 private:
  rlimit was_{};
  std::vector<int> filled_;
};

// A directory first attached after its data set was made without the
// positions guard gets it then. What keeps the guard's create from being
// made at that moment is no reason to go without it: a lost race of
// recoveries is tried again, and a file that cannot be opened for longer
// fails the open, as a lock does, so the open tried again makes it. Gone
// without, the connection would give a deleted record's position to its
// next add, and a station still holding that position would reach the new
// record through it.
TEST_F(StoreUnits, ADirectoryIsAttachedWithoutItsPositionsOnlyWhereNothingCanBeWritten) {
  const struct {
    const char* what;
    bool openFails;  // the open that met it fails, and the next one attaches
    std::function<std::function<void()>()> atAttach;  // what the moment brings; what ends it
  } cases[] = {
      {"the guard's create loses a race of recoveries", false,
       [] {
         refusing::journals = 1;
         return std::function<void()>([] { refusing::journals = 0; });
       }},
      {"the file handles run out", true,
       [] {
         auto* none = new NoHandles;
         return std::function<void()>([none] { delete none; });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    addPerson(f.person, "1", "a");
    addPerson(f.person, "2", "b");
    const Position two = f.person.position();
    f.person.close();
    f.rate.close();
    closeThreadConnection();
    ASSERT_EQ(RawDb(f.common).exec("DROP TABLE \"_tav_positions\""), SQLITE_OK);
    const auto guarded = [&f] {
      return RawDb(f.common).text("SELECT count(*) FROM sqlite_master WHERE name = '_tav_positions'");
    };
    {
      const refusing::Installed fs;
      std::function<void()> end;
      setSeam([&](Moment m, const std::string& dir) {
        if (m == Moment::Attached && dir == f.common && !end) end = c.atAttach();
      });
      f.person.open();
      setSeam({});
      const int code = errorCode();
      ASSERT_TRUE(end) << "never attached";
      end();
      if (c.openFails) {
        EXPECT_NE(code, NoError) << "attached without its positions";
        EXPECT_NE(code, NoFileErr);
        EXPECT_EQ(guarded(), "0");
        f.person.open();
      }
      ASSERT_EQ(errorCode(), NoError) << errorText() << " / " << fileErrorText();
      EXPECT_EQ(guarded(), "1");
      f.person.reget(two);
      f.person.erase();
      ASSERT_EQ(errorCode(), NoError) << errorText();
      addPerson(f.person, "3", "c");
      EXPECT_GT(f.person.position(), two) << "a position given again";
      f.person.close();
    }
  }
}

}  // namespace
}  // namespace tav::store::testing
