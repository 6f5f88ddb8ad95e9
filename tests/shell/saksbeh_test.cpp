// The case officers end to end: the browse with its filter, locator and
// copy, the form's save rules, its department and section look-ups, and
// whole records dragged between the case-officer lists of the family.
#include <atomic>

#include "framework/procedures.h"
#include "platform/ui/window.h"
#include "shell/windows.h"
#include "window_fixture.h"

namespace shelltest {
namespace {

using ui::Button::Ok;
using ui::Ev;
using ui::Key;

constexpr const char* kList = "Tabell saksbehandlere";
constexpr const char* kForm = "Saksbehandler";

SaksbehRecord Officer(const char* ident, const char* name, const char* department, const char* password) {
  SaksbehRecord r;
  std::memset(&r, ' ', sizeof r);
  r.IDENT = ident;
  r.NAVN = name;
  r.AVDELING = department;
  r.PASSORD = password;
  return r;
}

// A case-officer list of another program of the family, on a thread of its
// own: hands over `text` when dragged from, notes what it is given.
void FamilyList(std::string text, std::shared_ptr<fwtest::Outcome> got) {
  ui::Window w("Saksbehandlere i familien");
  ui::ListFormat f;
  f.add({"Ident", 10});
  w.list("LIST", f, 5).rows({ui::Row{ui::Cell{"X"}}}).select(1).dragId("SaksbehFamilie3").dropId("SaksbehFamilie2");
  while (auto ev = w.accept()) {
    if (ev->is(Ev::Drag, "LIST")) w.dropValue(text);
    if (ev->is(Ev::Drop, "LIST")) got->text = ev->text;
  }
}

// Stand-ins for the department and section pickers of the registers: they
// hand back what the test put here, or cancel.
std::atomic<int> pickerAnswer{fw::kCancelled};
std::atomic<int> pickerCalls{0};

class SaksbehTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    Add(Officer("ANNE", "Anne Li", "Bygg", "HEMMELIG"));
    Add(Officer("BJØRN", "Bjørn Dal", "Drift", "PASS"));
    Add(Officer("VEVOZU", "Vera Vo", "", ""));
    pickerAnswer = fw::kCancelled;
    pickerCalls = 0;
    fw::RegisterProcedure("BrowseAvdeling", [] {
      ++pickerCalls;
      AVD.AVDELINGSNAVN = "Økonomi";
      tav::dict::Thr_Response = pickerAnswer;
    });
    fw::RegisterProcedure("BrowseSeksjon", [] {
      ++pickerCalls;
      SEK.AVDELINGSNAVN = "Drift";
      SEK.SEKSJONSNAVN = "Vakt";
      tav::dict::Thr_Response = pickerAnswer;
    });
  }
  void TearDown() override {
    fw::RegisterProcedure("BrowseAvdeling", {});
    fw::RegisterProcedure("BrowseSeksjon", {});
    ShellWindowTest::TearDown();
  }

  static void Add(const SaksbehRecord& r) {
    OpenFiles f{File_Saksbeh};
    static_cast<SaksbehRecord&>(SBH) = r;
    SBH.add();
    ASSERT_EQ(tav::store::errorCode(), 0) << tav::store::errorText();
  }
  // Every officer as "IDENT/NAVN/PASSORD".
  std::vector<std::string> Officers() {
    return All(SBH, SBH.SAKSBEH_KEY,
               [] { return SBH.IDENT.clip() + "/" + SBH.NAVN.clip() + "/" + SBH.PASSORD.clip(); });
  }
  Win Browse(int request = 0) {
    Run(tav::shell::BrowseSaksbeh, request);
    return drv->waitWindow(kList);
  }
  Win Form(Win w, int row, const char* button) {
    drv->choose(w, "BROWSE_1", row);
    drv->press(w, button);
    return drv->waitWindow(kForm);
  }
};

TEST_F(SaksbehTest, TheAdministratorAddsCopiesChangesAndDeletes) {
  Win w = Browse();
  EXPECT_EQ(drv->focus(w), "LOC_FILTER");
  EXPECT_TRUE(drv->hidden(w, "SELECT_2"));
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"ANNE", "BJØRN", "VEVOZU"}));

  drv->press(w, "INSERT_3");
  Win f = drv->waitWindow(kForm);
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post vil bli lagret");
  EXPECT_EQ(drv->frameStatus(2), "Ny post vil bli lagret");
  EXPECT_TRUE(drv->control(f, "SBH_PASSORD").password);
  drv->set(f, "SBH_IDENT", "kari");
  EXPECT_EQ(drv->value(f, "SBH_IDENT"), "KARI");
  drv->set(f, "SBH_NAVN", "Kari Ås");
  drv->set(f, "SBH_PASSORD", "abc");
  drv->set(f, "LOC_KONTROLL", "abd");
  drv->press(f, "OK");
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(drv->focus(f), "SBH_PASSORD");
  drv->set(f, "LOC_KONTROLL", "abc");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Current(w, "BROWSE_1"), "KARI");

  // A copy is the whole officer, password included; the ident must change.
  drv->press(w, "COPY_3");
  f = drv->waitWindow(kForm);
  EXPECT_EQ(drv->value(f, "SBH_NAVN"), "Kari Ås");
  drv->press(f, "OK");
  EXPECT_EQ(Say(Ok), "Adding this record creates a duplicate entry for the key:Sbh:SAKSBEH_KEY");
  EXPECT_EQ(drv->focus(f), "SBH_IDENT");
  drv->set(f, "SBH_IDENT", "karl");
  drv->press(f, "OK");
  drv->waitClosed(f);

  f = Form(w, 4, "CHANGE_3");  // KARL
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Posten vil bli endret");
  drv->set(f, "SBH_NAVN", "Karl Ås");
  drv->press(f, "OK");
  drv->waitClosed(f);
  f = Form(w, 3, "DELETE_3");  // KARI
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Posten vil bli slettet");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Officers(), (std::vector<std::string>{"ANNE/Anne Li/HEMMELIG", "BJØRN/Bjørn Dal/PASS",
                                                  "KARL/Karl Ås/ABC", "VEVOZU/Vera Vo/"}));
  drv->press(w, "CLOSE");
  EXPECT_EQ(Finish(), fw::kCompleted);
}

TEST_F(SaksbehTest, AnOfficerChangesOnlyHimselfAndNeverAddsOne) {
  enum Outcome { Saved, Nothing, FocusPassword, Refused };
  struct Edit {
    const char* id;
    const char* value;
  };
  struct Case {
    const char* name;
    int row;  // 1 ANNE (herself), 2 BJØRN
    const char* button;
    std::vector<Edit> edits;
    Outcome outcome;
    const char* after;  // ANNE's or BJØRN's record afterwards
  } cases[] = {
      {"another officer's record is not hers to change", 2, "CHANGE_3", {{"SBH_NAVN", "X"}}, Nothing,
       "BJØRN/Bjørn Dal/PASS"},
      {"nor to delete", 2, "DELETE_3", {}, Nothing, "BJØRN/Bjørn Dal/PASS"},
      {"a new password needs its confirmation", 1, "CHANGE_3", {{"SBH_PASSORD", "nytt"}, {"LOC_KONTROLL", "nyt"}},
       FocusPassword, "ANNE/Anne Li/HEMMELIG"},
      {"and is saved with it", 1, "CHANGE_3", {{"SBH_PASSORD", "nytt"}, {"LOC_KONTROLL", "nytt"}}, Saved,
       "ANNE/Anne Li/NYTT"},
      {"an untouched password is not compared", 1, "CHANGE_3", {{"SBH_NAVN", "Anne Berg"}, {"LOC_KONTROLL", "x"}},
       Saved, "ANNE/Anne Berg/NYTT"},
      {"her own ident renamed is no longer hers", 1, "CHANGE_3", {{"SBH_IDENT", "ANNA"}}, Nothing,
       "ANNE/Anne Berg/NYTT"},
      // Adding needs the administrator: anybody could otherwise make himself
      // one by adding his own VEVOZU.
      {"a new officer", 1, "INSERT_3", {}, Refused, "ANNE/Anne Berg/NYTT"},
      {"a copy", 1, "COPY_3", {}, Refused, "ANNE/Anne Berg/NYTT"},
  };
  Glo_Ident = "ANNE";
  Win w = Browse();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drv->choose(w, "BROWSE_1", c.row);
    drv->press(w, c.button);
    if (c.outcome == Refused) {
      EXPECT_EQ(Say(Ok), "Krav til å være Systemansvarlig");
      EXPECT_EQ(drv->windows().size(), 1u);
    } else {
      Win f = drv->waitWindow(kForm);
      for (const Edit& e : c.edits) drv->set(f, e.id, e.value);
      const int beeps = drv->beeps();
      drv->press(f, "OK");
      if (c.outcome == Saved) {
        drv->waitClosed(f);
      } else {
        EXPECT_TRUE(drv->isOpen(f));
        EXPECT_FALSE(drv->pending()) << "no message";
        EXPECT_EQ(drv->beeps(), beeps) << "no beep";
        if (c.outcome == FocusPassword) {
          EXPECT_EQ(drv->focus(f), "SBH_PASSORD");
        }
        drv->press(f, "CANCEL");
        if (!c.edits.empty()) Say(ui::Button::Yes);  // "Are you sure you want to cancel?"
        drv->waitClosed(f);
      }
    }
    const std::string ident = c.row == 1 ? "ANNE" : "BJØRN";
    std::string found;
    for (const std::string& o : Officers())
      if (o.rfind(ident + "/", 0) == 0) found = o;
    EXPECT_EQ(found, c.after);
  }
  EXPECT_EQ(Officers().size(), 3u);
}

TEST_F(SaksbehTest, TheFilterFindsAnyFieldButThePassword) {
  Win w = Browse();
  struct Case {
    const char* filter;
    std::vector<std::string> idents;
  } cases[] = {
      {"bygg", {"ANNE"}},    // the department, typed in small letters
      {"dal", {"BJØRN"}},    // the name
      {"hemmelig", {}},      // ANNE's password finds nothing
      {"", {"ANNE", "BJØRN", "VEVOZU"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    drv->set(w, "LOC_FILTER", c.filter);
    EXPECT_EQ(Column(w, "BROWSE_1"), c.idents);
  }

  // Typed characters locate on the ident as they add up.
  drv->type(w, "BROWSE_1", "v");
  EXPECT_EQ(Current(w, "BROWSE_1"), "VEVOZU");
  drv->key(w, "BROWSE_1", Key::Backspace);
  drv->type(w, "BROWSE_1", "b");
  EXPECT_EQ(Current(w, "BROWSE_1"), "BJØRN");
}

// A caller's ident positions the picker: on the first officer whose ident
// is not less than it, the last when it lies after every ident.
TEST_F(SaksbehTest, AsAPickerItOpensAtTheIdentGivenAndHandsBackTheChoice) {
  struct Case {
    const char* given;     // SBH:IDENT when the picker is called
    const char* opensAt;
    const char* button;
    int response;
    const char* ident;  // in the shared buffer afterwards, on a choice
  } cases[] = {
      {"VEVOZU", "VEVOZU", "SELECT_2", fw::kCompleted, "VEVOZU"},
      {"BJØRN", "BJØRN", "CLOSE", fw::kCancelled, ""},
      {"b", "BJØRN", "SELECT_2", fw::kCompleted, "BJØRN"},  // compared in capitals
      {"", "ANNE", "SELECT_2", fw::kCompleted, "ANNE"},
      {"ZZZ", "VEVOZU", "CLOSE", fw::kCancelled, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    SBH.clear();
    SBH.IDENT = c.given;
    Win w = Browse(fw::kSelect);
    EXPECT_EQ(Current(w, "BROWSE_1"), c.opensAt);
    EXPECT_FALSE(drv->hidden(w, "SELECT_2"));
    drv->press(w, c.button);
    EXPECT_EQ(Finish(), c.response);
    if (c.response == fw::kCompleted) {
      EXPECT_EQ(SBH.IDENT.clip(), c.ident);
    }
  }
  // The locator still starts afresh: typed characters find their officer.
  SBH.IDENT = "VEVOZU";
  Win w = Browse(fw::kSelect);
  drv->type(w, "BROWSE_1", "a");
  EXPECT_EQ(Current(w, "BROWSE_1"), "ANNE");
  drv->press(w, "CLOSE");
  EXPECT_EQ(Finish(), fw::kCancelled);
}

TEST_F(SaksbehTest, DepartmentAndSectionAreLookedUp) {
  {
    OpenFiles f{File_Avdeling, File_Seksjon};
    AVD.clear();
    AVD.AVDELINGSNAVN = "Bygg";
    AVD.add();
    SEK.clear();
    SEK.AVDELINGSNAVN = "Bygg";
    SEK.SEKSJONSNAVN = "Prosjekt";
    SEK.add();
  }
  Win w = Browse();
  Win f = Form(w, 1, "CHANGE_3");
  drv->set(f, "SBH_AVDELING", "bygg");  // in the register: no picker
  drv->set(f, "SBH_SEKSJON", "Prosjekt");
  EXPECT_EQ(pickerCalls, 0);

  drv->set(f, "SBH_AVDELING", "Ukjent");  // not there: the picker, cancelled
  EXPECT_EQ(pickerCalls, 1);
  EXPECT_EQ(drv->value(f, "SBH_AVDELING"), "Ukjent");
  EXPECT_EQ(drv->focus(f), "SBH_AVDELING");

  pickerAnswer = fw::kCompleted;
  drv->press(f, "AVDELING_BUTTON");
  EXPECT_EQ(drv->value(f, "SBH_AVDELING"), "Økonomi");
  // A section chosen brings its department along.
  drv->press(f, "SEKSJON_BUTTON");
  EXPECT_EQ(drv->value(f, "SBH_AVDELING"), "Drift");
  EXPECT_EQ(drv->value(f, "SBH_SEKSJON"), "Vakt");
  EXPECT_EQ(pickerCalls, 3);
  drv->press(f, "OK");
  drv->waitClosed(f);
  OpenFiles o{File_Saksbeh};
  SBH.IDENT = "ANNE";
  SBH.get(SBH.SAKSBEH_KEY);
  EXPECT_EQ(SBH.AVDELING.clip() + "/" + SBH.SEKSJON.clip(), "Drift/Vakt");
}

TEST_F(SaksbehTest, WholeRecordsTravelBetweenTheFamilysLists) {
  const SaksbehRecord ola = Officer("OLA", "Ola Nord", "Drift", "HEI");
  auto got = std::make_shared<fwtest::Outcome>();
  tav::START([text = tav::shell::SaksbehDragText(ola), got] { FamilyList(text, got); });
  Win family = drv->waitWindow("Saksbehandlere i familien");
  Win w = Browse();

  // Out: the whole record, password included.
  drv->drag(w, "BROWSE_1", 1, family, "LIST");
  auto anne = tav::shell::SaksbehFromDragText(got->text);
  ASSERT_TRUE(anne.has_value());
  EXPECT_EQ(anne->IDENT.clip() + "/" + anne->AVDELING.clip() + "/" + anne->PASSORD.clip(), "ANNE/Bygg/HEMMELIG");

  // In: shown in the form to be added.
  drv->drag(family, "LIST", 1, w, "BROWSE_1");
  Win f = drv->waitWindow(kForm);
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post vil bli lagret");
  EXPECT_EQ(drv->value(f, "SBH_NAVN"), "Ola Nord");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Current(w, "BROWSE_1"), "OLA");
  EXPECT_EQ(Officers()[2], "OLA/Ola Nord/HEI");

  // Text that is no record is passed over.
  EXPECT_FALSE(tav::shell::SaksbehFromDragText("OLA").has_value());
  EXPECT_EQ(tav::shell::SaksbehFromDragText(tav::shell::SaksbehDragText(ola))->NAVN.clip(), "Ola Nord");
}

}  // namespace
}  // namespace shelltest
