// The page-loaded list on its own: paging, locating, refilling, range,
// filter, locator and thumb, over files on the test thread.
#include "framework/page_list.h"

#include "fixture.h"
#include "framework/record.h"

#include <algorithm>
#include <functional>
#include <set>

#include "dictionary/messages.h"
#include "platform/store/read_batch.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;

std::string nr(int i) { return (i < 10 ? "S0" : "S") + std::to_string(i); }

class PageListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (int i = 1; i <= 30; ++i) AddLever(nr(i), "Navn " + std::to_string(i));
    ui::ListFormat f;
    f.add({"Nr", 15}).add({"Navn", 30});
    w.list("L", f, 5);
    list.addOrder({&LEV.LEVER_KEY1, 0, {}, false, true});
    list.addOrder({&LEV.LEVER_KEY2, 0, {}, true, true});
    list.formatRow = [] { return ui::Row{ui::Cell{LEV.LEVER_NR.clip()}, ui::Cell{LEV.NAVN.clip()}}; };
  }
  void Start(int order = 1) {
    list.setOrder(order);
    list.openView();
    list.refreshPage(fw::Refresh::FromTop);
  }
  // The page as "S01 S02 ...", the current row marked with '*'.
  std::string Page() {
    std::string s;
    const auto& rows = w["L"].rows();
    for (size_t i = 0; i < rows.size(); ++i)
      s += (i ? " " : "") + std::string(static_cast<int>(i) + 1 == list.current() ? "*" : "") + rows[i][0].text;
    return s;
  }
  void LocateOn(const std::string& value) {
    LEV.clear();
    LEV.LEVER_NR = value;
    list.locate(fw::LocateBy::OnValue);
  }

  ui::Window w{"Liste"};
  fw::PageList list{w, "L", LEV};
};

TEST_F(PageListTest, ScrollsOneRowOrAPageAndStopsAtTheEnds) {
  Start();
  EXPECT_EQ(Page(), "*S01 S02 S03 S04 S05");
  EXPECT_EQ(LEV.LEVER_NR.clip(), "S01");  // the current row's record is in the buffer
  struct Step {
    Ev ev;
    int times;
    const char* page;
    int thumb;  // the fixed thumb after the step
  };
  const Step steps[] = {
      {Ev::ScrollUp, 1, "*S01 S02 S03 S04 S05", 0},        // nothing before the first
      {Ev::ScrollDown, 4, "S01 S02 S03 S04 *S05", 50},
      {Ev::ScrollDown, 1, "S02 S03 S04 S05 *S06", 50},     // one read, the first row drops
      {Ev::PageDown, 1, "S07 S08 S09 S10 *S11", 50},       // the highlight keeps its place
      {Ev::ScrollBottom, 1, "S26 S27 S28 S29 *S30", 100},
      {Ev::ScrollDown, 1, "S26 S27 S28 S29 *S30", 100},    // at the end nothing moves
      {Ev::PageUp, 1, "S21 S22 S23 S24 *S25", 50},
      {Ev::ScrollUp, 5, "*S20 S21 S22 S23 S24", 50},
      {Ev::ScrollTop, 1, "*S01 S02 S03 S04 S05", 0},
      {Ev::PageUp, 1, "*S01 S02 S03 S04 S05", 0},
  };
  for (const Step& s : steps) {
    for (int i = 0; i < s.times; ++i) list.scroll(s.ev);
    EXPECT_EQ(Page(), s.page) << ui::evName(s.ev);
    EXPECT_EQ(list.thumb(), s.thumb) << ui::evName(s.ev);
  }
  EXPECT_EQ(LEV.LEVER_NR.clip(), "S01");
}

TEST_F(PageListTest, PageDownNearTheEndMovesTheHighlightByTheRowsMissing) {
  Start();
  LocateOn("S24");
  EXPECT_EQ(Page(), "*S24 S25 S26 S27 S28");
  list.scroll(Ev::PageDown);  // two of five rows could be read
  EXPECT_EQ(Page(), "S26 S27 S28 *S29 S30");
  list.scroll(Ev::PageDown);
  EXPECT_EQ(Page(), "S26 S27 S28 S29 *S30");  // never below the last row
}

// Equal key values come in the order the records were added, and a page
// resumes exactly after (or before) its edge row among them.
TEST_F(PageListTest, PagesThroughEqualKeys) {
  Open(LEV);
  for (int i = 1; i <= 30; ++i) {
    LEV.clear();
    LEV.LEVER_NR = nr(i);
    LEV.get(LEV.LEVER_KEY1);
    LEV.NAVN = i == 30 ? "Siste" : "Samme";
    LEV.put();
  }
  Start(2);
  EXPECT_EQ(Page(), "*S01 S02 S03 S04 S05");
  list.scroll(Ev::PageDown);
  EXPECT_EQ(Page(), "*S06 S07 S08 S09 S10");
  list.scroll(Ev::ScrollBottom);
  EXPECT_EQ(Page(), "S26 S27 S28 S29 *S30");
  list.scroll(Ev::PageUp);
  EXPECT_EQ(Page(), "S21 S22 S23 S24 *S25");
  list.scroll(Ev::ScrollUp);
  list.scroll(Ev::ScrollUp);
  list.scroll(Ev::ScrollUp);
  list.scroll(Ev::ScrollUp);
  list.scroll(Ev::ScrollUp);
  EXPECT_EQ(Page(), "*S20 S21 S22 S23 S24");
}

TEST_F(PageListTest, LocateOnAValue) {
  Start();
  const std::pair<const char*, const char*> cases[] = {
      {"S07", "*S07 S08 S09 S10 S11"},
      {"S065", "*S07 S08 S09 S10 S11"},  // the first at or after it
      {"S28", "S26 S27 *S28 S29 S30"},   // completed backwards near the end
      {"T", "S26 S27 S28 S29 *S30"},     // after the last: the last page, its last row
      {"", "*S01 S02 S03 S04 S05"},
  };
  for (auto& [value, page] : cases) {
    LocateOn(value);
    EXPECT_EQ(Page(), page) << value;
  }
}

TEST_F(PageListTest, RefillAfterADeleteKeepsThePageAroundTheCurrentRow) {
  Start();
  list.scroll(Ev::ScrollDown);
  list.scroll(Ev::ScrollDown);
  ASSERT_TRUE(list.watchRow());
  ASSERT_EQ(LEV.LEVER_NR.clip(), "S03");
  LEV.erase();
  list.removeCurrent();
  list.refreshPage(fw::Refresh::KeepPage);
  EXPECT_EQ(Page(), "S01 S02 *S04 S05 S06");  // the row that followed is current

  list.scroll(Ev::ScrollBottom);
  ASSERT_TRUE(list.watchRow());
  LEV.erase();
  list.removeCurrent();
  list.refreshPage(fw::Refresh::KeepPage);
  EXPECT_EQ(Page(), "S25 S26 S27 S28 *S29");  // the last one gone: completed from above
}

TEST_F(PageListTest, WatchRowFailsForARecordAnotherStationDeleted) {
  Start();
  list.scroll(Ev::ScrollDown);
  // Another connection removes S02 under the page.
  tav::START([] {
    LEV.clear();
    LEV.LEVER_NR = "S02";
    OpenDataFile(LEV);
    LEV.get(LEV.LEVER_KEY1);
    LEV.erase();
    LEV.close();
  });
  for (auto t : tav::thread::closeAll(tav::testing::kGiveUp)) ADD_FAILURE() << t;
  EXPECT_FALSE(list.watchRow());
  list.refreshPage(fw::Refresh::KeepPage);
  EXPECT_EQ(Page(), "S01 S03 S04 S05 *S06");  // the remembered row is gone: the last row
}

TEST_F(PageListTest, TheFreeTextFilterKeepsRecordsThatContainTheText) {
  fw::FreeTextFilter filter;
  filter.set("navn 2");  // letter case ignored; matches "Navn 2" and "Navn 2x"
  list.rowFilter = [&] { return filter.keeps(LEV.record(), LEV.decl().recordSize); };
  Start();
  EXPECT_EQ(Page(), "*S02 S20 S21 S22 S23");
  list.scroll(Ev::ScrollBottom);
  EXPECT_EQ(Page(), "S25 S26 S27 S28 *S29");
  filter.set("ingen slik");
  Start();
  EXPECT_EQ(Page(), "");
  EXPECT_EQ(list.current(), 0);
  EXPECT_TRUE(LEV.LEVER_NR.blank());  // an empty page leaves a cleared buffer
}

// A filter leaving a page short of full: the thumb's edges come from the
// page, and must be the ones a read of the view from both ends finds.
TEST_F(PageListTest, AThumbBuiltFromAWholeFilteredPageLocatesAsOneReadFromTheEnds) {
  const std::set<std::string> kept = {"S05", "S17", "S23", "S08"};
  list.rowFilter = [&] { return kept.count(LEV.LEVER_NR.clip()) > 0; };
  Start(2);  // by name: "Navn 17" "Navn 23" "Navn 5" "Navn 8"
  ASSERT_EQ(Page(), "*S17 S23 S05 S08");
  auto drags = [&] {
    std::string seen;
    for (int p = 2; p < fw::ThumbTable::kEntries; p += 7) {
      list.dragThumb(p);
      seen += LEV.LEVER_NR.clip() + " ";
    }
    return seen;
  };
  list.buildThumbTable();  // from the page
  const std::string fromPage = drags();
  list.scroll(Ev::ScrollTop);  // the page no longer counts as the whole view
  list.scroll(Ev::ScrollDown);
  list.buildThumbTable();  // read from both ends
  EXPECT_EQ(fromPage, drags());
  EXPECT_NE(fromPage.find("S23"), std::string::npos) << fromPage;
  EXPECT_NE(fromPage.find("S08"), std::string::npos) << fromPage;
}

// Warnings met while reading wait for the user: they come after the list's
// read batch has ended, in the order met.
TEST_F(PageListTest, ReadFailuresAreSaidOnceTheReadsAreDone) {
  struct Recorder : tav::dict::MessageService {
    std::vector<std::pair<std::string, bool>> shown;  // text, a batch open
    int message(const std::string&, const std::string& text, tav::dict::Icon, int, int d) override {
      shown.emplace_back(text, st::readBatchOpen());
      return d;
    }
    [[noreturn]] void halt(const std::string& m) override { throw tav::dict::ProgramHalted(m); }
  } recorder;
  auto fromTop = [](fw::PageList& l) {
    l.openView();
    l.refreshPage(fw::Refresh::FromTop);
  };
  struct Case {
    const char* what;
    std::function<void(fw::PageList&)> act;
    size_t said;  // 36 where the view cannot be positioned, then 35
  };
  const Case cases[] = {
      {"page down", [](fw::PageList& l) { l.scroll(Ev::PageDown); }, 1},
      {"locate on a value", [](fw::PageList& l) { l.locate(fw::LocateBy::OnValue); }, 2},
      {"refill from the top", fromTop, 2},
  };
  for (const Case& c : cases) {
    Open(LEV);
    fw::PageList l{w, "L", LEV};
    l.addOrder({&LEV.LEVER_KEY1, 0, {}, false, true});
    l.formatRow = [] { return ui::Row{ui::Cell{LEV.LEVER_NR.clip()}, ui::Cell{LEV.NAVN.clip()}}; };
    fromTop(l);
    ASSERT_EQ(l.rows(), 5) << c.what;
    LEV.close();
    tav::dict::SetMessageService(&recorder);
    recorder.shown.clear();
    c.act(l);
    tav::dict::SetMessageService(&boxes);
    EXPECT_TRUE(l.failed()) << c.what;
    EXPECT_EQ(recorder.shown.size(), c.said) << c.what;
    for (const auto& [text, open] : recorder.shown) EXPECT_FALSE(open) << c.what << ": " << text;
    EXPECT_FALSE(st::readBatchOpen()) << c.what;
  }
}

TEST_F(PageListTest, ARefillAroundTheRowFindsTheRowsBeforeItWhenNoneAfterItPass) {
  Start();
  list.scroll(Ev::ScrollBottom);
  list.scroll(Ev::PageUp);
  ASSERT_EQ(Page(), "S21 S22 S23 S24 *S25");
  struct Case {
    const char* text;
    const char* page;
  } cases[] = {
      {"navn 1", "S15 S16 S17 S18 *S19"},  // all before the page: the last of them highlighted
      {"ingen slik", ""},
  };
  for (const Case& c : cases) {
    fw::FreeTextFilter filter;
    filter.set(c.text);
    list.rowFilter = [&] { return filter.keeps(LEV.record(), LEV.decl().recordSize); };
    list.refreshPage(fw::Refresh::KeepPage);
    EXPECT_EQ(Page(), c.page) << c.text;
    // A locate past every row that passes ends on the last of them.
    LocateOn("S25");
    EXPECT_EQ(Page(), c.page) << c.text;
  }
}

// A locate whose seek passes over rows that do not pass completes a short
// page with the rows that pass before where the seek started.
TEST_F(PageListTest, ALocatePastRowsThatDoNotPassCompletesThePageFromBeforeItsStart) {
  Start();
  struct Case {
    const char* text;
    const char* at;
    const char* page;
  } cases[] = {
      {"navn 3", "S10", "S03 *S30"},                     // S10..S29 passed over, S03 before them
      {"navn 2", "S10", "*S20 S21 S22 S23 S24"},         // a full page from the row found
      {"navn 30", "S10", "*S30"},                        // nothing before passes
      {"navn 1", "S20", "S15 S16 S17 S18 *S19"},         // nothing from the start on
  };
  for (const Case& c : cases) {
    fw::FreeTextFilter filter;
    filter.set(c.text);
    list.rowFilter = [&] { return filter.keeps(LEV.record(), LEV.decl().recordSize); };
    LocateOn(c.at);
    EXPECT_EQ(Page(), c.page) << c.text << " at " << c.at;
    list.scroll(Ev::ScrollTop);
  }
}

TEST_F(PageListTest, TheStepLocatorWalksTheRowsBeginningWithALetter) {
  const char* names[] = {"Alfa", "anton", "Arne", "Berit", "Bjørn", "Carl", "Erik"};
  Open(LEV);
  for (int i = 1; i <= 30; ++i) {
    LEV.clear();
    LEV.LEVER_NR = nr(i);
    LEV.get(LEV.LEVER_KEY1);
    LEV.NAVN = i <= 7 ? names[i - 1] : "Z" + std::to_string(i);
    LEV.put();
  }
  auto name = [] { return LEV.NAVN.clip(); };
  Start(2);
  ASSERT_EQ(name(), "Alfa");
  const std::pair<const char*, const char*> steps[] = {
      {"a", "anton"}, {"A", "Arne"}, {"a", "Alfa"},  // wraps to the first
      {"b", "Berit"}, {"B", "Bjørn"}, {"d", "Erik"},  // no D: the next after
      {"å", "Z9"},  // after every name: the last row
  };
  for (auto& [typed, expected] : steps) {
    list.stepLocator(typed);
    EXPECT_EQ(name(), expected) << typed;
  }
}

TEST_F(PageListTest, ADynamicThumbStandsOnTheKeyValues) {
  Start(2);  // by name: "Navn 1" .. "Navn 9"
  list.buildThumbTable();
  list.selectionThumb();
  EXPECT_EQ(list.thumb(), 0);
  list.scroll(Ev::ScrollBottom);
  list.selectionThumb();
  EXPECT_EQ(list.thumb(), 100);
  list.dragThumb(1);
  EXPECT_EQ(LEV.NAVN.clip(), "Navn 1");
  list.dragThumb(100);
  EXPECT_EQ(LEV.NAVN.clip(), "Navn 9");
}

// A range ties the view to the leading key field: the contract parties of
// one project.
// A total read with the named fields only: the records and the values of
// the whole-record walk, in its order; a filter that may read any field
// makes it read whole records.
TEST_F(PageListTest, AWalkOfNamedFieldsMatchesTheWholeRecordWalk) {
  for (int i = 31; i <= 36; ++i) AddLever(nr(i), "Navn " + std::to_string(i), std::to_string(7000 + i));
  fw::FreeTextFilter filter;
  struct Case {
    const char* what;
    int order;
    const char* text;    // free-text filter ("" none)
    bool filterActive;   // what the list says of its filter
    bool postnrRule;     // a rule of the window's on a named field: POSTNR 7xxx
    int rows;
  };
  const Case cases[] = {
      {"by number, no filter", 1, "", false, false, 36},
      {"by name, no filter", 2, "", false, false, 36},
      {"a filter on the name, active", 1, "navn 3", true, false, 8},
      {"a rule on a named field", 2, "", false, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filter.set(c.text);
    list.rowFilter = [&] {
      if (c.postnrRule && LEV.POSTNR.clip().rfind("7", 0) != 0) return false;
      return filter.keeps(LEV.record(), LEV.decl().recordSize);
    };
    list.rowFilterActive = [&] { return c.filterActive; };
    Start(c.order);
    const std::string current = LEV.LEVER_NR.clip();
    auto seen = [](std::string& out) {
      return [&out] { out += LEV.LEVER_NR.clip() + "=" + LEV.POSTNR.clip() + ";"; };
    };
    std::string whole, part;
    list.walk(seen(whole), true);
    list.walkFields(seen(part), {LEV.LEVER_NR, LEV.POSTNR});
    EXPECT_EQ(part, whole);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), ';'), c.rows);
    EXPECT_EQ(LEV.LEVER_NR.clip(), current);  // the buffer is put back
    // A whole-record read after it is whole again.
    list.refreshPage(fw::Refresh::FromTop);
    EXPECT_EQ(LEV.NAVN.clip().rfind("Navn ", 0), 0u);
  }
}

TEST_F(PageListTest, ARangeShowsOnlyItsRecordsAndNoticesWhenItChanges) {
  static thread_local Str<8> project;
  Open(K_P);
  for (const char* p : {"P1", "P2"})
    for (int i = 1; i <= 7; ++i) {
      K_P.clear();
      K_P.OPPDRAG_NR = p;
      K_P.KONTR_P_NR = std::string(p) + "-" + std::to_string(i);
      K_P.add();
    }
  ui::Window pw("Parter");
  ui::ListFormat f;
  f.add({"Nr", 15});
  pw.list("P", f, 5);
  fw::PageList parties(pw, "P", K_P);
  parties.addOrder({&K_P.KONTR_P_KEY, 1, [] { K_P.OPPDRAG_NR = project; }, false, true});
  parties.formatRow = [] { return ui::Row{ui::Cell{K_P.KONTR_P_NR.clip()}}; };
  auto shown = [&] {
    std::string s;
    for (auto& r : pw["P"].rows()) s += (s.empty() ? "" : " ") + r[0].text;
    return s;
  };
  project = "p1";  // the key ignores letter case
  parties.saveRange();
  parties.openView();
  parties.refreshPage(fw::Refresh::FromTop);
  EXPECT_EQ(shown(), "P1-1 P1-2 P1-3 P1-4 P1-5");
  parties.scroll(Ev::ScrollBottom);
  EXPECT_EQ(shown(), "P1-3 P1-4 P1-5 P1-6 P1-7");
  parties.scroll(Ev::PageDown);
  EXPECT_EQ(shown(), "P1-3 P1-4 P1-5 P1-6 P1-7");
  EXPECT_FALSE(parties.rangeChanged());
  project = "P2";
  EXPECT_TRUE(parties.rangeChanged());
  // Until the list is refilled it reads, and makes new records in, the
  // range it was filled with, whatever the live value says meanwhile.
  parties.scroll(Ev::ScrollTop);
  EXPECT_EQ(shown(), "P1-1 P1-2 P1-3 P1-4 P1-5");
  K_P.clear();
  parties.putRange();
  EXPECT_EQ(K_P.OPPDRAG_NR.clip(), "p1");  // as it was saved
  parties.saveRange();
  parties.clearPage(false);
  parties.refreshPage(fw::Refresh::FromTop);
  EXPECT_EQ(shown(), "P2-1 P2-2 P2-3 P2-4 P2-5");
  parties.scroll(Ev::ScrollBottom);
  EXPECT_EQ(shown(), "P2-3 P2-4 P2-5 P2-6 P2-7");
  K_P.clear();
  parties.putRange();
  EXPECT_EQ(K_P.OPPDRAG_NR.clip(), "P2");  // a new record belongs to the range
}

}  // namespace
}  // namespace fwtest
