// The program's exit over a new group member whose number is already on
// file: the number is given back before the program ends, and while another
// station's lock keeps it from being given back, the program does not end.
#include "shell/frame_fixture.h"

#include <sqlite3.h>

#include "dictionary/files.h"
#include "framework/requests.h"
#include "other_station_lock.h"
#include "projects/around_project.h"
#include "wait_until.h"

namespace shelltest {
namespace {

using namespace tav::dict;
namespace ui = tav::ui;

class ExitOverNewMember : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    WithDataFiles([] {
      OpenFiles f{File_Gruppetype, File_Gruppe, File_Medarbeider};
      GRT.clear();
      GRT.OPPDRAG_NR = "24001001";
      GRT.KODE = "BK";
      GRT.GRUPPETYPE = "Byggekomité";
      GRT.add();
      expectStored("Gruppetype");
      MED.clear();
      MED.OPPDRAG_NR = "24001001";
      MED.IDENT = "ANNE";
      MED.add();
      expectStored("Medarbeider");
    });
  }

  // The group form on a new member of group BK, on a thread of its own as
  // the project's group list calls it.
  Win NewMember() {
    tav::START([] {
      Thr_Oppdrag_Nr = "24001001";
      OpenFiles f{File_Gruppe};
      GRU.clear();
      GRU.OPPDRAG_NR = "24001001";
      GRU.KODE = "BK";
      Thr_Request = tav::framework::kInsert;
      tav::projects::FormGruppe();
    });
    return drv.waitWindow("Skjema gruppe");
  }

  // "BK1=Leder", in number order (one group), read as another program would.
  std::string Members() {
    sqlite3* db = nullptr;
    std::string s;
    EXPECT_EQ(sqlite3_open_v2((data + "/Tavrik.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, tav::testing::kGiveUpMs);
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT KODE, NUMMER, GRUPPEFUNKSJON FROM Gruppe ORDER BY NUMMER", -1,
                                 &q, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    while (q && sqlite3_step(q) == SQLITE_ROW) {
      auto text = [&](int i) {
        const auto* t = sqlite3_column_text(q, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
      };
      s += (s.empty() ? "" : " ") + text(0) + text(1) + "=" + text(2);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return s;
  }
};

TEST_F(ExitOverNewMember, UnderALockTheProgramStaysAndAfterItNoEmptyMemberIsLeft) {
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed into" : "untouched");
    Win w = open();
    Win form = NewMember();
    if (typed) drv.set(form, "GRU_GRUPPEFUNKSJON", "Leder");
    ASSERT_EQ(Members(), "BK1=");

    tav::testing::OtherStationLock lock(data + "/Tavrik.db");
    lock.hold();
    drv.press(w, "EXIT");
    ui::Request said = drv.waitMessage();
    if (typed) {
      EXPECT_EQ(said.text, "Do you want to save the changes to this record?");
      drv.answer(said, ui::Button::No);
      said = drv.waitMessage();
    }
    EXPECT_EQ(said.title, "Delete Operation Error");
    EXPECT_NE(said.text.find("File Is Locked (32)"), std::string::npos) << said.text;
    drv.answer(said, ui::Button::Ok);
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return drv.window(w).statusTexts[0].empty(); }, drv.timeout()));
    drv.settle(w);
    EXPECT_TRUE(drv.isOpen(w));
    EXPECT_TRUE(drv.isOpen(form));
    EXPECT_EQ(drv.value(form, "GRU_GRUPPEFUNKSJON"), typed ? "Leder" : "");
    lock.release();
    EXPECT_EQ(Members(), "BK1=") << "the number stays on file while its form stays";

    drv.press(w, "EXIT");
    if (typed) drv.answer(drv.waitMessage(), ui::Button::No);
    waitEnded();
    EXPECT_FALSE(drv.isOpen(form));
    EXPECT_EQ(Members(), "");
  }
}

}  // namespace
}  // namespace shelltest
