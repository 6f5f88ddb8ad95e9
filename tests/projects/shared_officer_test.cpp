// The case-officer form while other threads read case officers: it works on
// its own image of the record, so what a project browse on another thread
// reads into the buffer every thread shares never reaches what the form
// shows or what its OK writes.
#include <map>

#include "dictionary/shared.h"
#include "projects/browse_prosjekt_fixture.h"
#include "shell/windows.h"
#include "wait_until.h"

namespace fwtest {
namespace {

class SharedOfficerTest : public BrowseProsjektTest {
 protected:
  void SetUp() override {
    BrowseProsjektTest::SetUp();  // ANNE, BOB and VEVOZU lead projects 100 to 500
    Open(SBH);
    for (const char* ident : {"ANNE", "BOB", "VEVOZU"}) {
      SBH.clear();
      SBH.IDENT = ident;
      SBH.get(SBH.SAKSBEH_KEY);
      ASSERT_EQ(st::errorCode(), 0);
      SBH.STILLING = "Prosjektleder";
      SBH.AVDELING = std::string("Avdeling ") + ident;
      SBH.PASSORD = std::string("P") + ident;
      SBH.put();
      ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    }
    Open(MED);
    for (auto [nr, ident] : {std::pair{"100", "ANNE"}, {"200", "BOB"}, {"100", "BOB"}}) {
      MED.clear();
      MED.OPPDRAG_NR = nr;
      MED.IDENT = ident;
      MED.add();
      ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    }
  }

  // Every officer's whole record, by ident.
  static std::map<std::string, std::string> Officers() {
    std::map<std::string, std::string> out;
    All(SBH, SBH.SAKSBEH_KEY, [&out] {
      out[SBH.IDENT.clip()] = SBH.NAVN.clip() + "|" + SBH.STILLING.clip() + "|" + SBH.AVDELING.clip() + "|" +
                              SBH.SEKSJON.clip() + "|" + SBH.PASSORD.clip();
      return std::string();
    });
    return out;
  }
  // `ident` read on a thread of its own, as every window reads an officer.
  static void OtherThreadReads(const char* ident, SaksbehRecord& out) {
    const tav::ThreadId t = tav::START([ident, &out] {
      OpenFiles f{File_Saksbeh};
      Str<10> id;
      id = ident;
      ReadSaksbeh(id, out);
    });
    ASSERT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  }
  // Who leads each project, and who is a member of it.
  static std::vector<std::string> Links() {
    auto links = All(PRO, PRO.PROSJEKT_KEY, [] { return PRO.OPPDRAG_NR.clip() + " leder " + PRO.PROSJEKTLEDER.clip(); });
    for (auto& m : All(MED, MED.MEDARBEIDER_KEY, [] { return MED.OPPDRAG_NR.clip() + " medarbeider " + MED.IDENT.clip(); }))
      links.push_back(m);
    return links;
  }
};

TEST_F(SharedOfficerTest, OkWritesTheOfficerTheFormOpenedWhateverAnotherThreadReadMeanwhile) {
  struct Case {
    const char* name;
    const char* field;
    const char* typed;
    const char* shown;     // what the field shows
    const char* storedAs;  // the officer's ident after OK
    const char* stored;
  } cases[] = {
      {"a typed position", "SBH_STILLING", "Prosjektleder Q", "Prosjektleder Q", "ANNE",
       "Anne Berg|Prosjektleder Q|Avdeling ANNE||PANNE"},
      // A new ident is written to this record alone: the projects and
      // members naming the old one keep it.
      {"a new ident", "SBH_IDENT", "anna", "ANNA", "ANNA", "Anne Berg|Prosjektleder|Avdeling ANNE||PANNE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = Officers();
    const auto links = Links();
    Glo_Ident = "VEVOZU";
    tav::START([] {
      Thr_Request = 0;
      tav::shell::BrowseSaksbeh();
    });
    Win list = drv->waitWindow("Tabell saksbehandlere");
    drv->choose(list, "BROWSE_1", 1);  // ANNE
    drv->press(list, "CHANGE_3");
    Win form = drv->waitWindow("Saksbehandler");
    drv->set(form, c.field, c.typed);

    // A project browse on another thread reads every officer (the last of
    // them stays in the shared buffer), and is closed again.
    Close(Open("100"));
    // Another reads one officer, as a project form reads its leader.
    {
      SaksbehRecord read;
      OtherThreadReads("BOB", read);
      EXPECT_EQ(read.NAVN.clip(), "Bob Dal");
    }

    EXPECT_EQ(drv->value(form, c.field), c.shown);
    EXPECT_EQ(drv->value(form, "SBH_NAVN"), "Anne Berg") << "the form still shows the officer it opened";
    drv->press(form, "OK");
    drv->waitClosed(form);
    EXPECT_EQ(Current(list, "BROWSE_1"), c.storedAs) << "the list stands on the record as saved";
    drv->press(list, "CLOSE");
    drv->waitClosed(list);

    auto after = Officers();
    EXPECT_EQ(after[c.storedAs], c.stored);
    if (std::string(c.storedAs) != "ANNE") { EXPECT_EQ(after.count("ANNE"), 0u); }
    before.erase("ANNE");
    after.erase(c.storedAs);
    EXPECT_EQ(after, before) << "every other officer as it was";
    EXPECT_EQ(Links(), links);

    // Back as it was for the next case.
    Open(SBH);
    SBH.clear();
    SBH.IDENT = c.storedAs;
    SBH.get(SBH.SAKSBEH_KEY);
    SBH.IDENT = "ANNE";
    SBH.STILLING = "Prosjektleder";
    SBH.put();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
}

}  // namespace
}  // namespace fwtest
