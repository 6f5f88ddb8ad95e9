// The account plan, the KOSTRA accounts, the account groups and the budget
// pickers: where a picker starts, what "Velg" and "Lukk" answer, what an
// empty list hands back, and who may change the registers.
#include <chrono>
#include <functional>
#include <thread>

#include "budget/windows.h"
#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;

// Fixture that runs a window procedure on a thread of its own while the test thread plays the
// user. A test fills the files with the Add helpers, calls Start to get the open window, works it
// through `drv`, closes it and calls Finish. Response and key may be read from the Outcome only
// after Finish, because the procedure's thread writes them at its very end.
class AccountsTest : public WindowTest {
 protected:
  // Opens the files for the test's own thread. A procedure thread sees to its own opening in the
  // `prime` step it gets through Start.
  void SetUp() override {
    WindowTest::SetUp();
    for (st::File* f : std::initializer_list<st::File*>{&KPL, &KKO, &K_G, &BUD, &PRO, &MVA}) Open(*f);
  }
  // Clearing first keeps values of the record added before out of the fields that are not set
  // here. The other Add helpers do the same.
  static void AddKonto(const char* nr, const char* tekst, const char* ansvar = "") {
    KPL.clear();
    KPL.KONTO_NR = nr;
    KPL.KONTO_TEKST = tekst;
    KPL.ANSVAR = ansvar;
    KPL.add();
  }
  // The text is built from `ansvar`, so a test can tell which record a form picked up: "200" gives
  // "Kostra 200".
  static void AddKostra(const char* ansvar, const char* art, const char* mva) {
    KKO.clear();
    KKO.ANSVAR = ansvar;
    KKO.ART = art;
    KKO.MVAKODE = mva;
    KKO.TEKST = std::string("Kostra ") + ansvar;
    KKO.add();
  }
  static void AddLine(const char* nr, const char* konto) {
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.BUDSJETT_2 = 1000;
    BUD.add();
  }
  // Runs `proc` on its own thread with `request`, after `prime` there.
  Win Start(Outcome& out, const std::string& caption, std::function<void()> proc, int request,
            std::function<void()> prime) {
    // Reset before the thread starts, so Finish cannot take an earlier true for the end of this
    // run.
    out.done = false;
    out.awaited = true;
    // `proc`, `request` and `prime` are copied, since Start returns while the thread still runs.
    // `out` is held by reference, so the caller's Outcome has to live until Finish has returned.
    tav::START([&out, proc, request, prime] {
      // The project whose budget lines are listed. It also shows in the caption "Budsjettkonti
      // [100]".
      Thr_Oppdrag_Nr = "100";
      prime();
      // Set straight before the call, so nothing `prime` does can change the request the procedure
      // sees.
      Thr_Request = request;
      proc();
      // Response and key are picked up here, on the thread that ran the procedure, and `done` is
      // set last: once the test thread sees it, the other two are complete.
      out.response = Thr_Response;
      out.text = keyOf_ ? keyOf_() : "";
      out.done = true;
    });
    // Comes back with the window open and the procedure still waiting in it.
    return drv->waitWindow(caption);
  }
  void Finish(Outcome& out) {
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
  }
  // Strips blanks at both ends. For a string of blanks only, the first erase empties it, and the
  // second then starts at npos + 1, which is 0, so the result is "".
  static std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // Reads the key a procedure leaves behind, called on that procedure's thread. Set it before
  // Start and leave it alone until Finish; while it is empty, Outcome's text is "".
  static inline std::function<std::string()> keyOf_;
};

// Runs each picker up to three times: choosing the first highlighted row, closing while picking,
// and closing while browsing.
TEST_F(AccountsTest, PickersStartAtTheGivenKeyAndAnswerByMode) {
  // The keys leave gaps, so a start key of 25 matches no record and the list has to land on the
  // next one, 30. KOSTRA does the same with 150 and 200.
  for (const char* nr : {"20", "30", "40"}) AddKonto(nr, "Konto");
  for (const char* a : {"100", "200", "300"}) AddKostra(a, "", "");
  for (const char* konto : {"20", "30", "40"}) AddLine("100", konto);
  // Its account equals the start key 25, so a list that ignored the project would stand on 25
  // instead of 30.
  AddLine("200", "25");  // another project's line is never listed
  for (const char* g : {"1", "2", "3"}) {
    K_G.clear();
    K_G.KTO_GRUPPE = g;
    K_G.add();
  }
  struct Case {
    const char* name;
    std::function<void()> proc;
    const char* caption;
    std::function<void()> start;     // the key the caller hands over
    std::function<std::string()> key;  // the key left in the buffer
    const char* first;               // the row highlighted first (column 1)
    // When false, just the browsing run is made, and `first` and `key` go unused.
    bool selectable;                 // offered as a picker
  } cases[] = {
      {"account plan", tav::budget::BrowseKonto_Pl, "Kontoplan", [] { KPL.clear(); KPL.KONTO_NR = "25"; },
       [] { return KPL.KONTO_NR.clip(); }, "30", true},
      {"budget line", tav::budget::SelectBudsjett, "Budsjettkonti [100]", [] { BUD.clear(); BUD.KONTO_NR = "25"; },
       [] { return BUD.KONTO_NR.clip(); }, "30", true},
      {"budget account", tav::budget::BrowseBudsjettKonto, "Budsjett", [] { BUD.clear(); BUD.KONTO_NR = "25"; },
       [] { return BUD.KONTO_NR.clip(); }, "30", true},
      {"KOSTRA", tav::budget::BrowseKostrakonto, "Tabell Kostra-konti", [] { KKO.clear(); KKO.ANSVAR = "150"; },
       [] { return KKO.ANSVAR.clip(); }, "200", true},
      {"account groups", tav::budget::BrowseKonto_gruppe, "Tabell kontogruppe", [] { K_G.clear(); },
       [] { return K_G.KTO_GRUPPE.clip(); }, "1", false},
  };
  for (const Case& c : cases) {
    keyOf_ = c.key;
    // Makes a starter for one request. `request` is copied because the starter outlives this call;
    // `c` can be a reference because each run is finished before the loop moves on.
    auto open = [&](int request) {
      return [this, &c, request](Outcome& out) {
        return Start(out, c.caption, c.proc, request, [&c] {
          for (st::File* f : std::initializer_list<st::File*>{&KPL, &KKO, &K_G, &BUD, &PRO})
            if (!f->isOpen()) OpenDataFile(*f);
          // Comes after the opening, so the start key is the last thing put into the buffer.
          c.start();
        });
      };
    };
    if (c.selectable) {
      Outcome chosen;
      Win w = open(fw::kSelect)(chosen);
      EXPECT_EQ(Trim(Current(w, "LIST")), c.first) << c.name;
      drv->press(w, "SELECT");
      drv->waitClosed(w);
      Finish(chosen);
      EXPECT_EQ(chosen.response, fw::kCompleted) << c.name;
      // SELECT was pressed without moving, so the key handed back is the highlighted row's, 30 for
      // a start key of 25.
      EXPECT_EQ(chosen.text, c.first) << c.name;

      Outcome closed;
      w = open(fw::kSelect)(closed);
      drv->press(w, "CLOSE");
      drv->waitClosed(w);
      Finish(closed);
      EXPECT_EQ(closed.response, fw::kCancelled) << c.name << " (Lukk picking)";
    }
    // Without a select request the same button means something else: there is nothing to choose,
    // so closing counts as completed, not cancelled.
    Outcome browsed;
    Win w = open(0)(browsed);
    EXPECT_TRUE(drv->hidden(w, "SELECT")) << c.name;
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(browsed);
    EXPECT_EQ(browsed.response, fw::kCompleted) << c.name << " (Lukk browsing)";
  }
  keyOf_ = nullptr;
}

// The budget accounts: the text and the KOSTRA parts scroll sideways in
// one group within the text's room, the two VAT marks stand under "MVA",
// each set flag is a red "*", and a zero budget is blank.
TEST_F(AccountsTest, TheBudgetAccountListGroupsItsColumnsAndMarksItsFlags) {
  AddLine("100", "20");
  // The clear leaves the budget at zero and the flags not set below off, which the blank budget
  // and the empty mark further down rely on.
  BUD.clear();
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "30";
  BUD.KONTO_TEKST = "Grunnarbeid";
  BUD.ANSVAR = "12345678";
  BUD.AVG_MVA_INN = 1;
  BUD.AVG_INV = 1;
  BUD.add();
  Outcome out;
  Win w = Start(out, "Budsjett", tav::budget::BrowseBudsjettKonto, 0, [] {
    for (st::File* f : std::initializer_list<st::File*>{&BUD, &PRO})
      if (!f->isOpen()) OpenDataFile(*f);
  });
  const ui::ListState& l = drv->control(w, "LIST").list;
  ASSERT_EQ(l.format.scrolled.size(), 1u);
  // The scrolled group runs from 1 to 5, which keeps the account number, the budget in 6 and the
  // marks in 7 to 9 in place.
  EXPECT_EQ(l.format.scrolled[0].first, 1);
  EXPECT_EQ(l.format.scrolled[0].count, 5);
  EXPECT_EQ(l.format.scrolled[0].width, l.format.fields[1].width);  // the room of the text
  ASSERT_EQ(l.format.columns.size(), 10u);
  for (size_t c = 0; c < l.format.columns.size(); ++c)
    EXPECT_EQ(l.format.columns[c].group, c == 7 || c == 8 ? "MVA" : "") << c;
  ASSERT_EQ(l.rows.size(), 2u);
  const ui::Row& r = l.rows[1];
  EXPECT_EQ(r[2].text, "1234567");  // the first 7 characters
  EXPECT_EQ(Trim(r[6].text), "");    // no budget
  // Marks 7 and 9 belong to the two flags set above. The one between them stays empty, which shows
  // that each flag has its own column.
  const std::string marks[] = {r[7].text, r[8].text, r[9].text};
  EXPECT_EQ(marks[0], "*");
  EXPECT_EQ(marks[1], "");
  EXPECT_EQ(marks[2], "*");
  for (int f : {7, 9}) EXPECT_EQ(r[f].fg, ui::rgb(255, 0, 0)) << f;
  EXPECT_EQ(Trim(l.rows[0][6].text), "1.000");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  Finish(out);
}

// The budget-line picker heads only the text with "Konto"; the KOSTRA
// parts beside it stand under their own headings.
TEST_F(AccountsTest, TheBudgetLinePickerHeadsOnlyTheTextWithKonto) {
  AddLine("100", "20");
  Outcome out;
  Win w = Start(out, "Budsjettkonti [100]", tav::budget::SelectBudsjett, 0, [] {
    for (st::File* f : std::initializer_list<st::File*>{&BUD, &PRO})
      if (!f->isOpen()) OpenDataFile(*f);
    BUD.clear();
  });
  const ui::ListFormat& f = drv->control(w, "LIST").list.format;
  std::vector<std::string> headings;
  // Joins a column's group with the heading of the first field on its first line: group "Konto"
  // and heading "Tekst" give "Konto / Tekst", while a column without a group gives its heading
  // alone.
  for (const ui::Column& c : f.columns)
    headings.push_back((c.group.empty() ? "" : c.group + " / ") + f.fields[c.lines[0][0]].heading);
  EXPECT_EQ(headings, (std::vector<std::string>{"Konto nr", "Konto / Tekst", "Ansvar", "Tjeneste", "Art", "Fri"}));
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  Finish(out);
}

// The accounts run 20, 30, 40 by number but 30, 40, 20 by ANSVAR. Typing "3" therefore finds
// account 30 on the first tab and account 20, with ANSVAR 300, on the KOSTRA tab.
TEST_F(AccountsTest, TheAccountPlanLocatesByTheKeyOfItsTab) {
  AddKonto("20", "A", "300");
  AddKonto("30", "B", "100");
  AddKonto("40", "C", "200");
  struct Case {
    const char* tab;
    const char* typed;
    const char* account;  // the row the list is then on
  } cases[] = {
      {"TAB_NS3453", "4", "40"},
      {"TAB_NS3453", "3", "30"},
      {"TAB_KOSTRA", "3", "20"},
      {"TAB_KOSTRA", "2", "40"},
  };
  for (const Case& c : cases) {
    // Each case opens a new window, so neither the tab nor the position of the case before carries
    // over.
    Outcome out;
    Win w = Start(out, "Kontoplan", tav::budget::BrowseKonto_Pl, 0, [] {
      if (!KPL.isOpen()) OpenDataFile(KPL);
      KPL.clear();
    });
    drv->chooseTab(w, c.tab);
    drv->type(w, "LIST", c.typed);
    EXPECT_EQ(Trim(Current(w, "LIST")), c.account) << c.tab << " " << c.typed;
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(out);
  }
}

// No records are added, so the lists have no rows. The callers still hand over a key, 25 or 150,
// and the blank text at the end proves that the picker cleared it.
TEST_F(AccountsTest, AnEmptyPickerAnswersCancelledWithABlankBuffer) {
  struct Case {
    const char* name;
    std::function<void()> proc;
    const char* caption;
    std::function<void()> start;
    std::function<std::string()> key;
  } cases[] = {
      {"budget line", tav::budget::SelectBudsjett, "Budsjettkonti [100]",
       [] { BUD.clear(); BUD.KONTO_NR = "25"; }, [] { return BUD.KONTO_NR.clip(); }},
      {"KOSTRA", tav::budget::BrowseKostrakonto, "Tabell Kostra-konti",
       [] { KKO.clear(); KKO.ANSVAR = "150"; }, [] { return KKO.ANSVAR.clip(); }},
  };
  for (const Case& c : cases) {
    keyOf_ = c.key;
    Outcome out;
    Win w = Start(out, c.caption, c.proc, fw::kSelect, [&c] {
      for (st::File* f : std::initializer_list<st::File*>{&KKO, &BUD, &PRO})
        if (!f->isOpen()) OpenDataFile(*f);
      c.start();
    });
    EXPECT_TRUE(drv->disabled(w, "SELECT")) << c.name;
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCancelled) << c.name;
    EXPECT_EQ(out.text, "") << c.name;
  }
  keyOf_ = nullptr;
}

// The account starts with ANSVAR 999, which no KOSTRA record has. Moving the look-up to 200 and
// closing it without choosing still brings that record's parts, code and text into the form.
TEST_F(AccountsTest, TheKostraLookUpReplacesThePartsAndCodeWhateverItAnswers) {
  AddKostra("100", "A", "1");
  AddKostra("200", "B", "2");
  AddKonto("20", "Konto", "999");
  MVA.clear();
  MVA.MVAKODE = "2";
  MVA.add();
  Outcome out;
  // A change form works on the record in its thread's buffer, so the account is fetched by key
  // first.
  Win w = Start(out, "Konto", tav::budget::FormKonto_Pl, fw::kChange, [] {
    OpenDataFile(KPL);
    KPL.KONTO_NR = "20";
    KPL.get(KPL.KONTO_PL_KEY);
  });
  EXPECT_EQ(drv->value(w, "KKO_TEKST"), "");  // parts that name no KOSTRA account
  EXPECT_EQ(drv->frameStatus(2), "Posten vil bli endret");  // the action text in the status bar too
  drv->press(w, "KOSTRA_BUTTON");
  Win k = drv->waitWindow("Tabell Kostra-konti");
  drv->key(k, "LIST", ui::Key::Down);
  drv->press(k, "CLOSE");  // closed without a choice
  drv->waitClosed(k);
  EXPECT_EQ(Trim(drv->value(w, "KPL_ANSVAR")), "200");
  EXPECT_EQ(Trim(drv->value(w, "KPL_ART")), "B");
  EXPECT_EQ(Trim(drv->value(w, "KPL_MVAKODE")), "2");
  EXPECT_EQ(Trim(drv->value(w, "KKO_TEKST")), "Kostra 200");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(drv->frameStatus(2), "");
  // The form saved on its own thread, so the record is read again here to check what was stored,
  // not what was shown.
  KPL.KONTO_NR = "20";
  KPL.get(KPL.KONTO_PL_KEY);
  EXPECT_EQ(KPL.ANSVAR.clip(), "200");
  EXPECT_EQ(KPL.MVAKODE.clip(), "2");
}

// Tries a different button in each register. Each is refused with a message, after which the list
// is still open and can be closed as usual.
TEST_F(AccountsTest, OnlyTheAdministratorChangesTheRegisters) {
  AddKonto("20", "Konto");
  AddKostra("100", "A", "");
  K_G.clear();
  K_G.KTO_GRUPPE = "1";
  K_G.add();
  // Makes the current user someone other than the administrator, after the records are in place.
  Glo_Ident = "OLA";
  struct Case {
    const char* name;
    std::function<void()> proc;
    const char* caption;
    const char* button;
  } cases[] = {
      {"account plan", tav::budget::BrowseKonto_Pl, "Kontoplan", "CHANGE"},
      {"KOSTRA", tav::budget::BrowseKostrakonto, "Tabell Kostra-konti", "INSERT"},
      {"account groups", tav::budget::BrowseKonto_gruppe, "Tabell kontogruppe", "DELETE"},
  };
  for (const Case& c : cases) {
    Outcome out;
    Win w = Start(out, c.caption, c.proc, 0, [] {
      for (st::File* f : std::initializer_list<st::File*>{&KPL, &KKO, &K_G})
        if (!f->isOpen()) OpenDataFile(*f);
    });
    drv->press(w, c.button);
    Answer("Krav til å være Systemansvarlig", Button_Ok);
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(out);
  }
  // The refused DELETE must have left the group in the file.
  EXPECT_EQ(All(K_G, K_G.KKTO_GRUPPE_KEY, [] { return K_G.KTO_GRUPPE.clip(); }), std::vector<std::string>{"1"});
}


// First opens a record whose VAT code is not registered, then saves a new record on one thread and
// repeats its fields on another.
TEST_F(AccountsTest, KostraFormBlanksUnknownCodesAndSharesItsDittoRecordAcrossThreads) {
  for (const char* code : {"1", "2"}) {
    MVA.clear();
    MVA.MVAKODE = code;
    MVA.BESKRIVELSE = std::string("Kode ") + code;
    MVA.add();
  }
  AddKostra("100", "A", "9");  // a code no longer in the VAT codes
  Outcome changed;
  Win w = Start(changed, "Skjema Kostra-konto", tav::budget::FormKostrakonto, fw::kChange, [] {
    OpenDataFile(KKO);
    KKO.ANSVAR = "100";
    KKO.ART = "A";
    KKO.get(KKO.KONTO_KEY);
  });
  EXPECT_EQ(Trim(drv->value(w, "KKO_TEKST")), "Kostra 100");
  EXPECT_EQ(drv->value(w, "KKO_MVAKODE"), "");
  EXPECT_EQ(Trim(drv->value(w, "MVA_BESKRIVELSE")), "");
  drv->press(w, "CANCEL");
  Answer("Do you want to save the changes to this record?", Button_No);  // the blanked code is a change
  drv->waitClosed(w);
  Finish(changed);

  Outcome first;
  w = Start(first, "Skjema Kostra-konto", tav::budget::FormKostrakonto, fw::kInsert, [] {
    OpenDataFile(KKO);
    KKO.clear();
  });
  drv->set(w, "KKO_ANSVAR", "777");
  drv->set(w, "KKO_TEKST", "Ny konto");
  drv->set(w, "KKO_MVAKODE", "2");
  // Setting the code looks up its description at once, before the record is saved.
  EXPECT_EQ(Trim(drv->value(w, "MVA_BESKRIVELSE")), "Kode 2");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(first);
  EXPECT_EQ(first.response, fw::kCompleted);

  // This form runs on a new thread with a cleared buffer, so the 777 that Ctrl+' brings in can
  // only come from the record saved by the first form.
  Outcome second;
  w = Start(second, "Skjema Kostra-konto", tav::budget::FormKostrakonto, fw::kInsert, [] {
    OpenDataFile(KKO);
    KKO.clear();
  });
  for (const char* id : {"KKO_ANSVAR", "KKO_TEKST"}) drv->key(w, id, ui::Key::CtrlApostrophe);
  EXPECT_EQ(Trim(drv->value(w, "KKO_ANSVAR")), "777");
  EXPECT_EQ(Trim(drv->value(w, "KKO_TEKST")), "Ny konto");
  drv->press(w, "CANCEL");
  Answer("Do you want to save the changes to this record?", Button_No);
  drv->waitClosed(w);
  Finish(second);
}

}  // namespace
}  // namespace fwtest
