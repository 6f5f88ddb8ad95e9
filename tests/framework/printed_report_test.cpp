// The band engine and the run of a printed report: page overflow with the
// header on every page, nested breaks with their sums (own and running),
// page ends, and the runs that show no preview.
#include "framework/printed_report.h"

#include "framework/fixture.h"
#include "platform/print/measure.h"
#include "platform/print/preview.h"
#include "wait_until.h"

namespace fwtest {
namespace {

namespace fw = tav::framework;
namespace print = tav::print;

// Only print::Text items are collected, in the order all() yields them; the tests compare whole
// lists, so that order matters as much as the content.
std::vector<std::string> Texts(const print::Page& p) {
  std::vector<std::string> out;
  for (const print::Text* t : p.all<print::Text>()) out.push_back(t->text);
  return out;
}

// A band with a single text in its top left corner. The default height of 10 mm lets the number of
// bands on a page be worked out by hand.
fw::ReportBand Line(std::string s, double h = 10) {
  fw::ReportBand b;
  b.height = h;
  b.text(0, 0, std::move(s));
  return b;
}

struct Row {
  std::string a, b;
  double v;
};

// Rows grouped by a, then b; footers print their sums.
struct Grouped {
  // The group callbacks capture this and read cur, so the object must stay where it was built: in
  // a copy they would still look at the original's cur. The group on a is added first and is
  // therefore the outer one.
  explicit Grouped(int resetBOn) : pages([] {
    print::Document d;
    d.margins = {20, 40, 20, 20};
    return d;
  }()) {
    pages.pageHeader = [](int page) { return Line("Side " + std::to_string(page)); };
    pages.headerY = 10;
    pages.columns(1);
    pages.addGroup({.key = [this] { return cur->a; },
                    .footer = [](const fw::ReportPages::Sums& s, const std::string& k) {
                      // The footer uses the key it is handed, not cur: when a group closes, cur
                      // already points at the row that caused the break.
                      return Line("Sum " + k + " " + std::to_string(int(s[0])));
                    }});
    // This inner group's sums are cleared at the break level given by resetOn: 1 is its own level,
    // 0 the outer group's.
    pages.addGroup({.key = [this] { return cur->b; },
                    .header = [this] { return Line("Gruppe " + cur->b); },
                    .footer = [](const fw::ReportPages::Sums& s, const std::string& k) {
                      return Line("Sum " + k + " " + std::to_string(int(s[0])));
                    },
                    .resetOn = resetBOn});
  }
  // The order within the loop matters. cur is set first because the keys read it; advance() then
  // closes and opens groups before the row's band is placed; add() comes last, so the value counts
  // in the row's own group. For {"1", "y", 4}, advance() prints "Sum x 3" and "Gruppe y" before
  // "1y4" appears. finish() closes the groups still open after the last row.
  void feed(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      cur = &r;
      pages.advance();
      pages.band(Line(r.a + r.b + std::to_string(int(r.v))));
      pages.add({r.v});
    }
    pages.finish();
  }
  std::vector<std::string> all() const {
    std::vector<std::string> out;
    for (const auto& p : pages.document().pages)
      for (auto& t : Texts(p)) out.push_back(t);
    return out;
  }
  // Points into the vector given to feed(), so it is usable only while that vector lives; null
  // until the first row.
  const Row* cur = nullptr;
  fw::ReportPages pages;
};

TEST(ReportPagesTest, BreaksCloseInnermostFirstWithOwnOrRunningSums) {
  const std::vector<Row> rows = {{"1", "x", 1}, {"1", "x", 2}, {"1", "y", 4}, {"2", "y", 8}};
  Grouped own(1);
  own.feed(rows);
  // Between the last two rows b stays "y" while a goes from 1 to 2. The outer break still closes
  // the inner group, so "Gruppe y" is printed again.
  EXPECT_EQ(own.all(), (std::vector<std::string>{"Side 1", "Gruppe x", "1x1", "1x2", "Sum x 3", "Gruppe y", "1y4",
                                                 "Sum y 4", "Sum 1 7", "Gruppe y", "2y8", "Sum y 8", "Sum 2 8"}));
  // Reset only at the outer break: each inner footer shows the total so far.
  Grouped running(0);
  running.feed(rows);
  // The first "Sum y" is now 3 + 4 = 7. The break on a clears the total, so the second is 8 and
  // not 15.
  EXPECT_EQ(running.all(), (std::vector<std::string>{"Side 1", "Gruppe x", "1x1", "1x2", "Sum x 3", "Gruppe y", "1y4",
                                                     "Sum y 7", "Sum 1 7", "Gruppe y", "2y8", "Sum y 8", "Sum 2 8"}));
}

TEST(ReportPagesTest, ABandThatDoesNotFitStartsANewPageUnderItsHeader) {
  print::Document d;
  d.margins = {20, 40, 20, 20};  // body from 40 to 277: 23 bands of 10 mm
  fw::ReportPages pages(d);
  pages.pageHeader = [](int page) { return Line("Side " + std::to_string(page)); };
  pages.pageFooter = [](int page) { return Line("Bunn " + std::to_string(page)); };
  pages.footerY = 280;
  // Thirty bands at 23 to a page put L0 to L22 on the first page and the last seven on the second.
  for (int i = 0; i < 30; ++i) pages.band(Line("L" + std::to_string(i)));
  pages.finish();
  ASSERT_EQ(pages.page(), 2);
  const auto p1 = pages.document().pages[0].all<print::Text>();
  EXPECT_EQ(p1.front()->text, "Side 1");
  EXPECT_EQ(p1[1]->text, "L0");
  EXPECT_DOUBLE_EQ(p1[1]->y, 40);
  // The header text takes index 0, so band Ln of the first page is found at n + 1.
  EXPECT_EQ(p1[23]->text, "L22");
  EXPECT_EQ(p1.back()->text, "Bunn 1");
  EXPECT_DOUBLE_EQ(p1.back()->y, 280);
  const auto p2 = Texts(pages.document().pages[1]);
  EXPECT_EQ(p2.front(), "Side 2");
  EXPECT_EQ(p2[1], "L23");
  EXPECT_EQ(p2.back(), "Bunn 2");
}

TEST(ReportPagesTest, TwoPageEndsInARowLeaveNoPageWithOnlyTheHeader) {
  print::Document d;
  fw::ReportPages pages(d);
  pages.pageHeader = [](int) { return Line("Topp"); };
  for (const char* s : {"A", "B"}) {
    pages.band(Line(s));
    pages.pageBreak();
    // The second break meets a page without bands and must not add another. The same holds after
    // "B", where finish() follows and the count still has to be 2.
    pages.pageBreak();
  }
  pages.finish();
  ASSERT_EQ(pages.page(), 2);
  EXPECT_EQ(Texts(pages.document().pages[1]), (std::vector<std::string>{"Topp", "B"}));
}

TEST(ReportBandTest, NumbersStandRightAlignedInTheirPictureAndZeroMayBeBlank) {
  fw::ReportBand b;
  b.field(10, 0, "@n-15.B", 1234567.0).field(40, 0, "@n-15.B", 0.0).field(70, 0, "@n_3", 0.0);
  b.field(100, 0, "@d05.", 45000.0).field(130, 0, "@s8", std::string_view("2400100199"));
  const auto t = print::Page{.items = b.items}.all<print::Text>();
  // Five fields give four texts: zero under the picture ending in B leaves no item. The later
  // indexes move up by one, so t[1] is the zero under "@n_3" and t[2] the date.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0]->text, "1.234.567");
  EXPECT_EQ(t[0]->align, print::Align::Right);
  // As wide as the widest text the picture prints (separators are narrower than digits).
  EXPECT_DOUBLE_EQ(t[0]->width, print::textWidth({}, "-99.999.999.999"));
  EXPECT_EQ(t[1]->text, "0");
  EXPECT_EQ(t[2]->align, print::Align::Left);
  EXPECT_EQ(t[3]->text, "24001001");
}

// The run over the headless driver: the rows are read in batches on the
// progress window's timer.
class PrintedReportRunTest : public WindowTest {
 protected:
  // Returns at once while the report runs on its own thread. The flag is shared because both
  // threads hold it, and it has its final value only when that thread has ended.
  std::shared_ptr<std::atomic<bool>> Start(int rows, bool failAt2 = false) {
    auto shown = std::make_shared<std::atomic<bool>>(false);
    tav::START([rows, failAt2, shown] {
      fw::PrintedReport r("Test", print::Orientation::Portrait, {});
      r.batch = 2;
      int i = 0;
      r.first = [&] { return i < rows; };
      // Prints the current row, then steps on and tells whether another one follows. With failAt2
      // the third row fails after its band was placed, which is in the second batch.
      r.next = [&] {
        r.pages.band(Line(std::to_string(i)));
        if (failAt2 && i == 2) r.fail();
        return ++i < rows;
      };
      // The max keeps the division valid when there are no rows.
      r.percent = [&] { return i * 100 / std::max(rows, 1); };
      *shown = r.run();
    });
    return shown;
  }
  print::RecordingPreview previews;
};

TEST_F(PrintedReportRunTest, RowsAreReadInBatchesAndThePagesPreviewed) {
  tav::dict::GLO_PRINTERDEVICE = "Skriver A";
  tav::dict::GLO_KOPIER = 2;
  auto shown = Start(5);
  Win w = drv->waitWindow("Generating Report");
  EXPECT_EQ(drv->value(w, "PROGRESS_PCTTEXT"), "0% Completed");
  drv->tick(w);
  // One tick reads two rows: 2 * 100 / 5 = 40. The next two ticks read two rows and the last one.
  EXPECT_EQ(drv->value(w, "PROGRESS_PCTTEXT"), " 40% Completed");
  drv->tick(w);
  drv->tick(w);
  drv->waitClosed(w);
  // The flag is assigned after run() returns, which may be later than the window closing, so the
  // thread must have ended before the flag is read.
  ASSERT_TRUE(tav::thread::closeAll(tav::testing::kGiveUp).empty());
  EXPECT_TRUE(*shown);
  auto s = previews.shown();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(Texts(s[0].document.pages[0]), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(s[0].job.printer, "Skriver A");
  EXPECT_EQ(s[0].job.copies, 2);
  // The setting is global; put back so that later tests don't print two copies.
  tav::dict::GLO_KOPIER = 1;
}

TEST_F(PrintedReportRunTest, CancelNoRowsOrAFailureShowNothing) {
  auto cancelled = Start(50);
  Win w = drv->waitWindow("Generating Report");
  drv->tick(w);
  // Two rows already stand on a page here, yet a cancelled run must not preview them.
  drv->press(w, "PROGRESS_CANCEL");
  drv->waitClosed(w);

  auto failed = Start(50, true);
  w = drv->waitWindow("Generating Report");
  drv->tick(w);
  drv->tick(w);
  drv->waitClosed(w);

  auto none = Start(0);
  ASSERT_TRUE(tav::thread::closeAll(tav::testing::kGiveUp).empty());
  EXPECT_FALSE(*cancelled);
  EXPECT_FALSE(*failed);
  EXPECT_FALSE(*none);
  EXPECT_TRUE(previews.shown().empty());
}

}  // namespace
}  // namespace fwtest
