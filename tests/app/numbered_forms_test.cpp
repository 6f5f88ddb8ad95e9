// The forms that take a new record's number at once, adding the record as
// the window opens: what another station does to that record meanwhile,
// at OK and at Cancel.
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "alerts/alerts.h"
#include "changes/windows.h"
#include "contracts/windows.h"
#include "dictionary/integrity.h"
#include "framework/fixture.h"
#include "framework/requests.h"
#include "other_station_lock.h"
#include "platform/store/seams.h"
#include "wait_until.h"
#include "projects/around_project.h"
#include "projects/projects.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;

constexpr const char* kProject = "18001001";

class NumberedForms : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Every file made now: a file made as a form first opens it is a write
    // of its own, that would meet another station's lock first.
    for (int f = 0; f < FileCount; ++f) Open(FileOf(f));
    OPP.clear();
    OPP.OPPDRAG_NR = kProject;
    OPP.add();
    PRO.clear();
    PRO.OPPDRAG_NR = kProject;
    PRO.add();
    BUD.clear();
    BUD.OPPDRAG_NR = kProject;
    BUD.KONTO_NR = "21";
    BUD.add();
    K_P.clear();
    K_P.OPPDRAG_NR = kProject;
    K_P.KONTR_P_NR = "P1";
    K_P.add();
    GRT.clear();
    GRT.OPPDRAG_NR = kProject;
    GRT.KODE = "BK";
    GRT.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }

  // A numbered form on a thread of its own, opened for an insert as its
  // list opens it: `prime` fills the new record.
  Win Insert(Outcome& out, void (*form)(), const std::function<void()>& prime, const char* caption) {
    Start(out, form, prime);
    return drv->waitWindow(caption);
  }
  void Start(Outcome& out, void (*form)(), const std::function<void()>& prime) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, form, prime] {
      Thr_Oppdrag_Nr = kProject;
      prime();
      Thr_Request = fw::kInsert;
      form();
      out.response = Thr_Response;
      out.done = true;
    });
  }

  // Another station, a connection of its own: `act` on its own buffers.
  static void OtherStation(const std::function<void()>& act) {
    std::thread([&act] {
      {
        OpenFiles files{File_Oppdrag, File_Prosjekt, File_Varsel, File_Gruppetype, File_Kontrakt, File_Endring,
                        File_Forventet};
        act();
      }
      st::closeThreadConnection();
    }).join();
  }

  // The records of `f` whose first field holds the test's project.
  static int Count(st::File& f, const st::Key& key) {
    int n = 0;
    for (const std::string& p : All(f, key, [&f] { return std::string(static_cast<const char*>(f.record()), 8); }))
      n += p == kProject;
    return n;
  }

  struct Form {
    const char* what;
    void (*form)();
    const char* caption;
    std::function<void()> prime;
    std::function<int()> count;  // the records of the form's file in the test's project
    std::function<void()> seed = [] {};  // the parent the new record belongs to, beside the project
  };
  // The next row's data set: a fresh one, as the test began with.
  void Again(const Form& f) {
    if (started_) {
      TearDown();
      SetUp();
    }
    started_ = true;
    f.seed();
  }
  bool started_ = false;
  static Form ChangeOrder() {
    return {"change order", tav::changes::FormEndring, "Endring",
            [] {
              OpenDataFile(END);
              END.clear();
              END.OPPDRAG_NR = kProject;
            },
            [] { return Count(END, END.ENDRING_KEY); }};
  }
  static Form ExpectedChange() {
    return {"expected change", tav::changes::FormForventet, "Forventet endring",
            [] {
              OpenDataFile(FOR);
              FOR.clear();
              FOR.OPPDRAG_NR = kProject;
              FOR.KONTO_NR = "21";
            },
            [] { return Count(FOR, FOR.FORVENTET_KEY); }};
  }
  static Form AlertCase() {
    return {"alert case", tav::alerts::FormVarsel, "Varsel sak", [] { VAR.clear(); },
            [] { return Count(VAR, VAR.VARSEL_KEY); }};
  }
  // A notice of alert case 1, seeded with it.
  static Form Notice() {
    return {"notice", tav::alerts::FormVarsel_L, "Varsel",
            [] {
              OpenDataFile(V_L);
              V_L.clear();
              V_L.OPPDRAG_NR = kProject;
              V_L.NR = 1;
            },
            [] { return Count(V_L, V_L.VARSEL_L_KEY); },
            [] {
              VAR.clear();
              VAR.OPPDRAG_NR = kProject;
              VAR.NR = 1;
              VAR.add();
              ASSERT_EQ(st::errorCode(), 0);
            }};
  }
  static Form GroupMember() {
    return {"group member", tav::projects::FormGruppe, "Skjema gruppe",
            [] {
              OpenDataFile(GRU);
              GRU.clear();
              GRU.OPPDRAG_NR = kProject;
              GRU.KODE = "BK";
            },
            [] { return Count(GRU, GRU.GRUPPE_KEY); }};
  }
  static Form Contract() {
    return {"contract", tav::contracts::FormKontrakt, "Kontrakt/Bestilling",
            [] {
              OpenDataFile(KON);
              KON.clear();
              KON.OPPDRAG_NR = kProject;
              KON.KONTR_P_NR = "P1";
            },
            [] { return Count(KON, KON.KONTR_KEY); }};
  }
  static Form Invoice() {
    return {"invoice", tav::contracts::FormFaktura, "Skjema faktura",
            [] {
              OpenDataFile(FAK);
              FAK.clear();
              FAK.OPPDRAG_NR = kProject;
            },
            [] { return Count(FAK, FAK.FAKT_KEY); }};
  }

  // Another station's deletes of a parent, each with what lies below it.
  static void DeleteProject() {
    PRO.OPPDRAG_NR = kProject;
    PRO.get(PRO.PROSJEKT_KEY);
    ASSERT_EQ(st::errorCode(), 0);
    ASSERT_EQ(DeleteCascadeProsjekt(), 0);
  }
  static void DeleteCase() {
    VAR.OPPDRAG_NR = kProject;
    VAR.NR = 1;
    VAR.get(VAR.VARSEL_KEY);
    ASSERT_EQ(st::errorCode(), 0);
    ASSERT_EQ(DeleteCascadeVarsel(), 0);
  }
  static void DeleteGroupType() {
    GRT.OPPDRAG_NR = kProject;
    GRT.KODE = "BK";
    GRT.get(GRT.GRUPPETYPE_KEY);
    ASSERT_EQ(st::errorCode(), 0);
    ASSERT_EQ(DeleteCascadeGruppetype(), 0);
  }
  // Another station's delete of a parent, done in its transaction and held:
  // the form's next write meets its lock, and the delete commits just then
  // (the store's moment of waiting out a lock), before that write goes on.
  // However the test ends, the delete commits, its thread is joined and the
  // seam goes.
  class DeleteAtTheWait {
   public:
    explicit DeleteAtTheWait(void (*gone)()) {
      thread_ = std::thread([this, gone] {
        {
          OpenFiles files{File_Oppdrag, File_Prosjekt, File_Varsel, File_Gruppetype, File_Endring};
          st::begin({&OPP, &PRO, &VAR, &GRT, &END}, 30);
          gone();
          held_ = true;
          tav::testing::WaitUntil([this] { return go_.load(); });
          st::commit();
          committed_ = true;
        }
        st::closeThreadConnection();
      });
      EXPECT_TRUE(tav::testing::WaitUntil([this] { return held_.load(); }));
      st::setSeam([this](st::Moment m, const std::string&) {
        if (m != st::Moment::WaitingOut || met_.exchange(true)) return;
        go_ = true;
        tav::testing::WaitUntil([this] { return committed_.load(); });
      });
    }
    ~DeleteAtTheWait() { end(); }
    // The delete committed (if no write met it) and the other station gone.
    void end() {
      go_ = true;
      if (thread_.joinable()) thread_.join();
      st::setSeam({});
    }
    // A write of the form met the delete's lock.
    bool met() const { return met_.load(); }

   private:
    std::atomic<bool> held_{false}, go_{false}, met_{false}, committed_{false};
    std::thread thread_;
  };
  // OK on a new record whose parent another station deleted: nothing
  // stored, the failed write said once (14) and the form kept with what was
  // typed in `field`; Cancel then asks to save it (where the form `asks`),
  // and No closes with nothing stored and no further word.
  void OkFailsAndCancelLeavesNothing(Win w, const char* field, const std::function<int()>& count, bool asks) {
    const std::string typed = drv->value(w, field);
    drv->press(w, "OK");
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return drv->pending() || !drv->isOpen(w); }));
    ASSERT_TRUE(drv->pending()) << "the form closed as saved";
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "Record Insert Error") << m.text;
    drv->answer(m, ui::Button::Ok);
    drv->settle(w);
    // The economy's save closes its failed transaction with its own word.
    while (drv->pending()) {
      m = drv->waitMessage();
      EXPECT_EQ(m.text, "Transaksjonen er avbrudt! Forsøk igjen eller avbryt");
      drv->answer(m, ui::Button::Ok);
      drv->settle(w);
    }
    EXPECT_TRUE(drv->isOpen(w));
    EXPECT_EQ(drv->value(w, field), typed);
    EXPECT_EQ(count(), 0) << "stored under a deleted parent";

    drv->press(w, "CANCEL");
    if (asks) {
      m = drv->waitMessage();
      EXPECT_EQ(m.text, "Do you want to save the changes to this record?");
      drv->answer(m, ui::Button::No);
    }
    drv->waitClosed(w);
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
    EXPECT_FALSE(drv->pending()) << "a further word";
    EXPECT_EQ(out.response, fw::kCancelled);
    EXPECT_EQ(count(), 0);
  }
  Outcome out;
};

// The project (or the parent it belongs to) deleted by another station
// while the form is open with typed text: OK writes nothing, neither over
// the record the form added nor a new one in its place, says it (14) once
// and keeps the form and what was typed; Cancel then asks to save what was
// typed (where the form asks), and No closes with nothing stored and no
// further word. (Added anew, the record stood under a project that no
// longer exists, told to nobody.)
TEST_F(NumberedForms, ARecordGoneBeforeOkIsAFailedWriteNeverAddedAnew) {
  const struct Row {
    Form form;
    const char* field;
    std::function<void()> gone;  // the other station's delete
    bool asks = true;            // Cancel with typed text asks to save it (33)
  } rows[] = {
      {ChangeOrder(), "END_TEKST", DeleteProject},
      {AlertCase(), "VAR_TEKST", DeleteProject},
      {Notice(), "V_L_TEKST", DeleteCase},
      {GroupMember(), "GRU_GRUPPEFUNKSJON", DeleteGroupType},
      // The contract itself: with its project its party would go too, and
      // OK stop at the party the contract names.
      {Contract(), "KON_TEKST",
       [] {
         KON.OPPDRAG_NR = kProject;
         KON.KONTRAKT_NR = 1;
         KON.get(KON.KONTR_KEY);
         ASSERT_EQ(st::errorCode(), 0);
         ASSERT_EQ(DeleteCascadeKontrakt(), 0);
       },
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.form.what);
    Again(r.form);
    Win w = Insert(out, r.form.form, r.form.prime, r.form.caption);
    ASSERT_EQ(r.form.count(), 1) << "numbered at once";
    drv->set(w, r.field, "etter sletting");
    OtherStation(r.gone);
    ASSERT_EQ(r.form.count(), 0);

    OkFailsAndCancelLeavesNothing(w, r.field, r.form.count, r.asks);
  }
}

// A form that adds its record at OK (no number taken before), opened from a
// list of the project while another station deletes that project, before
// OK or while OK waits out the delete's lock: OK stores nothing, says it
// (14, the project not found) once and keeps the form; Cancel then asks,
// and No leaves nothing. (The record was added under a project that no
// longer existed.)
TEST_F(NumberedForms, ANewRecordIsNeverAddedUnderAProjectAnotherStationDeleted) {
  const struct Row {
    const char* what;
    void (*form)();
    const char* caption;
    // The form's file and key, on the thread that asks: each thread has
    // its own buffers.
    st::File& (*file)();
    const st::Key& (*key)();
    const char* field;
    const char* value;
    std::function<void()> seed = [] {};
    bool asks = true;  // Cancel with typed text asks to save it (33)
  } rows[] = {
      {"member", tav::projects::FormMedarbeider, "Skjema medarbeider", []() -> st::File& { return MED; },
       []() -> const st::Key& { return MED.MEDARBEIDER_KEY; }, "MED_IDENT", "VEVOZU",
       [] {
         Open(SBH);
         SBH.clear();
         SBH.IDENT = "VEVOZU";
         SBH.add();
         ASSERT_EQ(st::errorCode(), 0);
       }},
      {"participant", tav::projects::FormProsjektdeltaker, "Skjema prosjektdeltager",
       []() -> st::File& { return P_D; }, []() -> const st::Key& { return P_D.PROSJEKTDELTAGER_KEY; }, "P_D_NAVN",
       "Ola Nordmann"},
      {"contract party", tav::contracts::FormKontr_P, "Skjema Kontraktspart",
       []() -> st::File& { return K_P; }, []() -> const st::Key& { return K_P.KONTR_P_KEY; }, "K_P_KONTR_P_NR",
       "P9", [] {}, false},
  };
  for (const Row& r : rows)
    for (const bool whileOk : {false, true}) {
      SCOPED_TRACE(std::string(r.what) + (whileOk ? ", deleted while OK waits" : ", the list stale"));
      Again(Form{});
      r.seed();
      const auto count = [&r] { return Count(r.file(), r.key()); };
      Win w = Insert(out, r.form,
                     [&r] {
                       st::File& f = r.file();
                       OpenDataFile(f);
                       f.clear();
                       std::memcpy(f.record(), kProject, 8);
                     },
                     r.caption);
      drv->set(w, r.field, r.value);
      std::optional<DeleteAtTheWait> other;
      if (whileOk)
        other.emplace(DeleteProject);
      else
        OtherStation(DeleteProject);
      OkFailsAndCancelLeavesNothing(w, r.field, count, r.asks);
      if (other) {
        other->end();
        EXPECT_TRUE(other->met()) << "OK met the delete's lock";
      }
    }
}

// Cancel of a new record whose delete meets another station reading the
// directory past the wait (a backup, a report tool): the lock is said once
// (17, the file's label), by whichever road deletes the record (a plain
// delete, a cascade that says its own), and the form stays for Cancel to be
// pressed again. The directory is free for every other station the moment
// the reader goes, and the second Cancel leaves nothing behind. (The
// delete's unit stayed open: every other station was locked out of the
// directory until the program ended, and the record the form said it had
// taken back was in the file again.)
TEST_F(NumberedForms, ACancelWhoseDeleteMeetsAReaderIsSaidOnceAndCanBeMadeAgain) {
  const struct Row {
    Form form;
    const char* label;
  } rows[] = {{ExpectedChange(), "Forventet"}, {ChangeOrder(), "Endring"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.form.what);
    Again(r.form);
    Win w = Insert(out, r.form.form, r.form.prime, r.form.caption);
    ASSERT_EQ(r.form.count(), 1);
    {
      tav::testing::OtherStationLock reader(root + "/data/Tavrik.db");
      reader.holdReads();
      drv->press(w, "CANCEL");
      ui::Request m = drv->waitMessage();
      EXPECT_EQ(m.title, "Delete Operation Error");
      EXPECT_NE(m.text.find("(File Is Locked (32))"), std::string::npos) << m.text;
      EXPECT_NE(m.text.find(std::string("file ") + r.label), std::string::npos) << m.text;
      drv->answer(m, ui::Button::Ok);
      drv->settle(w);
      EXPECT_FALSE(drv->pending()) << "said twice";
      EXPECT_TRUE(drv->isOpen(w));
    }
    {
      sqlite3* other = nullptr;
      ASSERT_EQ(sqlite3_open((root + "/data/Tavrik.db").c_str(), &other), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
          << "the directory still held";
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    }
    EXPECT_EQ(r.form.count(), 1);
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
    EXPECT_FALSE(drv->pending());
    EXPECT_EQ(r.form.count(), 0) << "the cancelled record left behind";
  }
}

// "Ny" on a list of a parent another station has deleted (the list still
// shows it), and "Ny" at the moment that station's delete holds the files:
// no number is taken under the parent gone. The parent's read is refused
// (35, its label), said once, and no form opens. (The record was added
// under a project that no longer existed, and stored by OK.)
TEST_F(NumberedForms, NoNumberIsTakenUnderAParentAnotherStationDeleted) {
  const struct Row {
    Form form;
    void (*gone)();
    const char* parent;
  } rows[] = {
      {ChangeOrder(), DeleteProject, "Prosjekt"}, {ExpectedChange(), DeleteProject, "Prosjekt"},
      {AlertCase(), DeleteProject, "Prosjekt"},   {Notice(), DeleteCase, "Varsel"},
      {GroupMember(), DeleteGroupType, "Gruppetype"}, {Contract(), DeleteProject, "Prosjekt"},
      {Invoice(), DeleteProject, "Prosjekt"},
  };
  for (const Row& r : rows)
    for (const bool whileNew : {false, true}) {
      SCOPED_TRACE(std::string(r.form.what) + (whileNew ? ", deleted while Ny waits" : ", the list stale"));
      Again(r.form);
      std::optional<DeleteAtTheWait> other;
      if (whileNew)
        other.emplace(r.gone);
      else
        OtherStation(r.gone);
      Start(out, r.form.form, r.form.prime);
      ASSERT_TRUE(tav::testing::WaitUntil([&] { return drv->pending() || !drv->windows().empty(); }));
      ASSERT_TRUE(drv->windows().empty()) << "a form opened: a number taken under the deleted parent";
      ui::Request m = drv->waitMessage();
      EXPECT_EQ(m.title, "Record Retrieval Error");
      EXPECT_NE(m.text.find("(Record Not Found (35))"), std::string::npos) << m.text;
      EXPECT_NE(m.text.find(std::string(r.parent) + " file"), std::string::npos) << m.text;
      drv->answer(m, ui::Button::Ok);
      ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
      if (other) {
        other->end();
        EXPECT_TRUE(other->met()) << "the numbering met the delete's lock";
      }
      EXPECT_FALSE(drv->pending()) << "said twice";
      EXPECT_TRUE(drv->windows().empty()) << "a form opened";
      EXPECT_EQ(out.response, fw::kCancelled);
      EXPECT_EQ(r.form.count(), 0) << "a record under a deleted parent";
    }
}

}  // namespace
}  // namespace fwtest
