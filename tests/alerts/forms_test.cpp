// The case and notice forms: numbering, access, the deadline and when it
// is computed, the responsible, and the whole case handled with a notice.
#include <sqlite3.h>

#include <thread>

#include "dictionary/shared.h"
#include "fixture.h"
#include "other_station_lock.h"
#include "platform/os/document.h"
#include "platform/os/program.h"
#include "platform/text/picture.h"
#include "wait_until.h"

namespace alertstest {
namespace {

class FormsTest : public AlertTest {
 protected:
  void SetUp() override {
    AlertTest::SetUp();
    AddProject("24001001", "LEDER", "SAKSBEH");
    AddProject("24002002");
    AddType({"", "Fjorten", 0, 14, "Dager"});
    AddType({"", "Uker", 3, 2, "Uker", 1});
    AddType({"", "Ukjent", 0, 5, "Mnd"});
  }
  // A form started on its own thread as the tree calls it: `prime` fills
  // the buffer, then request `request`.
  Win Call(void (*form)(), int request, std::function<void()> prime, const char* caption) {
    outcome = std::make_shared<Outcome>();
    tav::START([form, request, prime, o = outcome] {
      Thr_Oppdrag_Nr = "24001001";
      OpenFiles files{File_Varsel, File_Varsel_L};
      prime();
      Thr_Request = request;
      form();
      o->response = Thr_Response;
    });
    return drv->waitWindow(caption);
  }
  Win NewCase() { return Call(tav::alerts::FormVarsel, fw::kInsert, [] { VAR.clear(); }, "Varsel sak"); }
  Win NewNotice(int caseNr) {
    return Call(tav::alerts::FormVarsel_L, fw::kInsert,
                [caseNr] {
                  V_L.clear();
                  V_L.OPPDRAG_NR = "24001001";
                  V_L.NR = caseNr;
                },
                "Varsel");
  }
  Win OldNotice(int caseNr, int nr) {
    return Call(tav::alerts::FormVarsel_L, fw::kChange,
                [caseNr, nr] {
                  V_L.OPPDRAG_NR = "24001001";
                  V_L.NR = caseNr;
                  V_L.VARSEL_NR = nr;
                  V_L.get(V_L.VARSEL_L_KEY);
                },
                "Varsel");
  }
  std::string Date(int32_t d) { return tav::formatPicture("@d5.B", d); }
  void Ok(Win f) {
    drv->press(f, "OK");
    drv->waitClosed(f);
    EXPECT_EQ(outcome->response, fw::kCompleted);
  }
  void CancelNo(Win f) {
    drv->press(f, "CANCEL");
    Answer("Do you want to save the changes to this record?", ui::Button::No);
    drv->waitClosed(f);
    EXPECT_EQ(outcome->response, fw::kCancelled);
  }
  std::shared_ptr<Outcome> outcome;
};

TEST_F(FormsTest, CasesAndNoticesTakeTheNextNumberOfTheirRange) {
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, int>> cases;  // (project, number) on file
    std::string number;
  } rows[] = {
      {"the first case", {}, "1"},
      {"after a gap", {{"24001001", 1}, {"24001001", 5}}, "6"},
      {"other projects do not count", {{"24001001", 2}, {"24002002", 9}}, "3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Open(VAR);
    VAR.set(VAR.VARSEL_KEY);
    for (VAR.next(); st::errorCode() == 0; VAR.next()) VAR.erase();
    for (auto [p, n] : r.cases) AddCase({p, n, "S", "T"});
    const std::string before = Cases();
    // Cancelled: the number goes back.
    Win f = NewCase();
    EXPECT_EQ(drv->value(f, "VAR_NR"), r.number);
    CancelNo(f);
    EXPECT_EQ(Cases(), before);
    f = NewCase();
    Ok(f);
    ASSERT_TRUE(ReadCase("24001001", std::stoi(r.number)));
    EXPECT_EQ(VAR.ANSVARLIG.clip(), "LEDER");
    EXPECT_EQ(VAR.REG_IDENT.clip(), "VEVOZU");
    EXPECT_EQ(VAR.REG_DATO.get(), tav::Today());
  }

  // Notices count within their case.
  AddCase({"24001001", 20, "S", "T"});
  AddCase({"24001001", 21, "S", "T"});
  AddNotice({"24001001", 20, 4, 0});
  AddNotice({"24001001", 21, 9, 0});
  Win f = NewNotice(20);
  EXPECT_EQ(drv->value(f, "V_L_VARSEL_NR"), "5");
  CancelNo(f);  // asked even untouched: the received date was set
  EXPECT_EQ(Notices(), "24001001/20/4 24001001/21/9");
  AddCase({"24001001", 22, "S", "T"});
  f = NewNotice(22);
  EXPECT_EQ(drv->value(f, "V_L_VARSEL_NR"), "1");
  Ok(f);
  EXPECT_EQ(Notices(), "24001001/20/4 24001001/21/9 24001001/22/1");
}

TEST_F(FormsTest, OnlyMembersOpenACase) {
  Glo_Ident = "OLA";
  outcome = std::make_shared<Outcome>();
  tav::START([o = outcome] {
    Thr_Oppdrag_Nr = "24001001";
    VAR.clear();
    Thr_Request = fw::kInsert;
    tav::alerts::FormVarsel();
    o->response = Thr_Response;
    o->done = true;
  });
  Answer("Krav til å være Prosjektmedarbeider", ui::Button::Ok);
  while (!outcome->done) std::this_thread::yield();
  EXPECT_EQ(outcome->response, fw::kCancelled);
  EXPECT_EQ(Cases(), "");

  Glo_Ident = "LEDER";  // the project's leader
  Win f = NewCase();
  Ok(f);
  EXPECT_EQ(Cases(), "24001001/1:0");

  // Primed by the change-order browse: its change order stays, the project
  // is the thread's.
  f = Call(tav::alerts::FormVarsel, fw::kInsert,
           [] {
             VAR.clear();
             VAR.OPPDRAG_NR = "24002002";
             VAR.ENDRING_NR = 7;
           },
           "Varsel sak");
  Ok(f);
  ASSERT_TRUE(ReadCase("24001001", 2));
  EXPECT_EQ(VAR.ENDRING_NR.get(), 7);
}

// The project the access check is made on cannot be opened (another
// station's lock while a window holds typed input): said once, and the
// form does not open rather than check the user on a blank project.
TEST_F(FormsTest, ACaseWhoseProjectCannotBeOpenedDoesNotOpen) {
  Glo_Ident = "LEDER";
  const UnsavedInput typed(true);
  tav::testing::OtherStationLock other(root + "/oppdrag/Tavrik.db");
  other.hold();
  outcome = std::make_shared<Outcome>();
  tav::START([o = outcome] {
    Thr_Oppdrag_Nr = "24001001";
    VAR.clear();
    Thr_Request = fw::kInsert;
    tav::alerts::FormVarsel();
    o->response = Thr_Response;
    o->done = true;
  });
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "File Access Error");
  drv->answer(m, ui::Button::Ok);
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return outcome->done || drv->pending(); }));
  EXPECT_FALSE(drv->pending()) << "said once";
  EXPECT_TRUE(drv->windows().empty());
  EXPECT_EQ(outcome->response, fw::kCancelled);
}

TEST_F(FormsTest, TheDeadlineFollowsTheTypeWhenAsked) {
  const int32_t T = tav::Today();
  AddCase({"24001001", 1, "S", "T"});
  Win f = NewNotice(1);
  EXPECT_EQ(drv->value(f, "V_L_DATO"), Date(T));
  EXPECT_EQ(drv->value(f, "V_L_ANSVARLIG"), "SAKSBEH");
  // A new notice gets its deadline as soon as its type is known.
  drv->set(f, "V_L_TYPE", "Fjorten");
  EXPECT_EQ(drv->value(f, "V_L_FRIST"), Date(T + 14));
  EXPECT_TRUE(drv->hidden(f, "ABSOLUTT_GROUP"));
  // Another type keeps the deadline until asked.
  drv->set(f, "V_L_TYPE", "Uker");
  EXPECT_EQ(drv->value(f, "V_L_FRIST"), Date(T + 14));
  EXPECT_FALSE(drv->hidden(f, "ABSOLUTT_GROUP"));
  drv->press(f, "FRISTBUTTON");
  EXPECT_EQ(drv->value(f, "V_L_FRIST"), Date(T + 14));
  EXPECT_EQ(drv->value(f, "LOC_VARSLES_FRA"), Date(T + 11));
  // A received date typed computes it again.
  drv->set(f, "V_L_DATO", Date(T - 7));
  EXPECT_EQ(drv->value(f, "V_L_FRIST"), Date(T + 7));
  // A unit the rule does not know leaves it; a typed deadline stays.
  drv->set(f, "V_L_TYPE", "Ukjent");
  drv->press(f, "FRISTBUTTON");
  EXPECT_EQ(drv->value(f, "V_L_FRIST"), Date(T + 7));
  drv->set(f, "V_L_FRIST", Date(T + 40));
  EXPECT_EQ(drv->value(f, "LOC_VARSLES_FRA"), Date(T + 40));
  // No received date: no deadline computed.
  drv->set(f, "V_L_TYPE", "Fjorten");
  drv->set(f, "V_L_DATO", "");
  EXPECT_EQ(drv->value(f, "V_L_FRIST"), Date(T + 40));
  Ok(f);
  ASSERT_TRUE(ReadNotice("24001001", 1, 1));
  EXPECT_EQ(V_L.FRIST.get(), T + 40);
  EXPECT_EQ(V_L.ANSVARLIG.clip(), "SAKSBEH");
  EXPECT_EQ(V_L.TYPE.clip(), "Fjorten");

  // An old notice takes the assignment's case officer of today.
  Open(OPP);
  OPP.OPPDRAG_NR = "24001001";
  OPP.get(OPP.OPPDRAG_KEY1);
  OPP.SAKSBEH = "NY";
  OPP.put();
  f = OldNotice(1, 1);
  EXPECT_EQ(drv->value(f, "V_L_ANSVARLIG"), "NY");
  Ok(f);
  ASSERT_TRUE(ReadNotice("24001001", 1, 1));
  EXPECT_EQ(V_L.ANSVARLIG.clip(), "NY");
}

TEST_F(FormsTest, TheWholeCaseIsHandledWithTheNotice) {
  const int32_t T = tav::Today();
  AddCase({"24001001", 1, "S", "T"});
  AddNotice({"24001001", 1, 1, T + 3, "Fjorten"});
  Win f = OldNotice(1, 1);
  EXPECT_TRUE(drv->disabled(f, "LOC_OPPDAT_IVARETATT"));
  drv->chooseTab(f, "HANDLING");
  drv->set(f, "V_L_IVARETATT_DATO", Date(T - 1));
  EXPECT_FALSE(drv->disabled(f, "LOC_OPPDAT_IVARETATT"));
  drv->check(f, "LOC_OPPDAT_IVARETATT", true);
  Ok(f);
  EXPECT_EQ(Cases(), "24001001/1:" + std::to_string(T - 1));

  // Ticked, then the date cleared: the case is open again.
  f = OldNotice(1, 1);
  drv->chooseTab(f, "HANDLING");
  drv->set(f, "V_L_IVARETATT_DATO", Date(T - 1));
  drv->check(f, "LOC_OPPDAT_IVARETATT", true);
  drv->set(f, "V_L_IVARETATT_DATO", "");
  EXPECT_TRUE(drv->disabled(f, "LOC_OPPDAT_IVARETATT"));
  Ok(f);
  EXPECT_EQ(Cases(), "24001001/1:0");

  // The case gone meanwhile: nothing is saved, and the user is told.
  f = OldNotice(1, 1);
  drv->chooseTab(f, "HANDLING");
  drv->set(f, "V_L_IVARETATT_DATO", Date(T));
  drv->check(f, "LOC_OPPDAT_IVARETATT", true);
  ASSERT_TRUE(ReadCase("24001001", 1));
  VAR.erase();
  drv->press(f, "OK");
  Answer("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(f));
  ASSERT_TRUE(ReadNotice("24001001", 1, 1));
  EXPECT_EQ(V_L.IVARETATT_DATO.get(), 0);
  drv->press(f, "CANCEL");
  Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(f);
}


TEST_F(FormsTest, TheTypePickerListsTheNoticesStandardAndLettersOpenWithoutAShell) {
  AddStandard("NS 8405");
  AddType({"NS 8405", "Svar", 0, 7, "Dager"});
  Open(V_T);
  V_T.STANDARD = "NS 8405";
  V_T.TYPE = "Svar";
  V_T.get(V_T.VARSEL_T_KEY);
  V_T.PROGRAMNAVN = "/usr/bin/brevprogram";
  V_T.FILNAVNSVAR1 = "/maler/svar 1.docx";
  V_T.FILNAVNSVAR2 = "/maler/svar 2.docx";
  V_T.put();
  Stored("Varsel_Type");
  AddType({"", "Fri", 0, 1, "Dager"});
  AddCase({"24001001", 1, "S", "T"});
  Glo_Standard = "";

  Win f = NewNotice(1);
  drv->set(f, "V_L_STANDARD", "NS 8405");
  // A type the standard does not have: its list of that standard.
  drv->set(f, "V_L_TYPE", "Ukjent");
  Win picker = drv->waitWindow("Varseltyper");
  EXPECT_EQ(Glo_Standard.clip(), "NS 8405");
  EXPECT_EQ(Column(picker, "LIST"), (std::vector<std::string>{"Svar"}));
  drv->press(picker, "SELECT");
  drv->waitClosed(picker);
  EXPECT_EQ(drv->value(f, "V_L_TYPE"), "Svar");
  EXPECT_EQ(drv->value(f, "V_L_FRIST"), Date(tav::Today() + 7));

  tav::os::RecordingProgramService programs;
  tav::os::RecordingDocumentService documents;
  tav::os::setProgramService(&programs);
  tav::os::setDocumentService(&documents);
  drv->chooseTab(f, "HANDLING");
  drv->press(f, "SVAR2BUTTON");
  ASSERT_EQ(programs.requests().size(), 1u);
  EXPECT_EQ(programs.requests()[0].argv, (std::vector<std::string>{"/usr/bin/brevprogram", "/maler/svar 2.docx"}));
  EXPECT_TRUE(documents.requests().empty());
  // Without a program the desktop opens the letter.
  V_T.STANDARD = "NS 8405";
  V_T.TYPE = "Svar";
  V_T.get(V_T.VARSEL_T_KEY);
  V_T.PROGRAMNAVN = "";
  V_T.put();
  Stored("Varsel_Type");
  drv->press(f, "SVAR1BUTTON");
  ASSERT_EQ(documents.requests().size(), 1u);
  EXPECT_EQ(documents.requests()[0].target, "/maler/svar 1.docx");
  EXPECT_EQ(programs.requests().size(), 1u);
  tav::os::setProgramService(nullptr);
  tav::os::setDocumentService(nullptr);
  Ok(f);

  // The history key copies the field's value in the last notice saved.
  f = NewNotice(1);
  drv->key(f, "V_L_TYPE", Key::CtrlApostrophe);
  EXPECT_EQ(drv->value(f, "V_L_TYPE"), "Svar");
  CancelNo(f);
}


// A refusal from the store halfway through deleting a case: its notices,
// deleted first, come back with it.
TEST_F(FormsTest, AFailedCaseDeleteLeavesTheCaseAndItsNotices) {
  AddCase({"24001001", 1, "S", "T"});
  for (int n = 1; n <= 3; ++n) AddNotice({"24001001", 1, n, 0});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((root + "/data/Tavrik.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE DELETE ON \"Varsel\" BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string cases = Cases(), notices = Notices();

  Win f = Call(tav::alerts::FormVarsel, fw::kDelete,
               [] {
                 VAR.OPPDRAG_NR = "24001001";
                 VAR.NR = 1;
                 VAR.get(VAR.VARSEL_KEY);
               },
               "Varsel sak");
  drv->press(f, "OK");
  ui::Request m = drv->waitMessage();  // the cascade's own report
  EXPECT_NE(m.text.find("refused"), std::string::npos) << m.text;
  drv->answer(m, ui::Button::Ok);
  m = drv->waitMessage();  // try again?
  drv->answer(m, ui::Button::No);
  Answer("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", ui::Button::Ok);
  drv->waitClosed(f);
  EXPECT_EQ(outcome->response, fw::kCancelled);
  EXPECT_EQ(Cases(), cases);
  EXPECT_EQ(Notices(), notices);
}

TEST_F(FormsTest, TheResponsiblesNameStaysWhenAnotherThreadReadsAnOfficer) {
  Open(SBH);
  for (auto [ident, name] : {std::pair{"LEDER", "Lea Leder"}, {"ANNEN", "Ola Annen"}}) {
    SBH.clear();
    SBH.IDENT = ident;
    SBH.NAVN = name;
    SBH.add();
    Stored("Saksbeh");
  }
  AddCase({"24001001", 1, "S1", "Tett tak"});
  Win f = Call(tav::alerts::FormVarsel, fw::kChange,
               [] {
                 VAR.OPPDRAG_NR = "24001001";
                 VAR.NR = 1;
                 VAR.get(VAR.VARSEL_KEY);
               },
               "Varsel sak");
  EXPECT_EQ(drv->value(f, "SBH_NAVN"), "Lea Leder");
  // Another window reads another officer into the buffer every thread shares.
  const tav::ThreadId t = tav::START([] {
    OpenFiles files{File_Saksbeh};
    SaksbehRecord other;
    Str<10> ident;
    ident = "ANNEN";
    ReadSaksbeh(ident, other);
  });
  ASSERT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  drv->set(f, "VAR_TEKST", "Tett tak nå");  // the form shows its values again
  EXPECT_EQ(drv->value(f, "SBH_NAVN"), "Lea Leder");
  CancelNo(f);
}

}  // namespace
}  // namespace alertstest
