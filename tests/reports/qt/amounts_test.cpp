// Amounts on printed pages, measured as the renderer draws them.
#include <gtest/gtest.h>

#include "framework/printed_report.h"
#include "platform/print/measure.h"
#include "platform/print/qt/render.h"
#include "qt_offscreen.h"

namespace fw = tav::framework;
namespace print = tav::print;

// An amount at its place in a report's layout ends before the column rule or
// the text that follows it, whatever its value (RAPPORT031's "Finansiert:"
// before "Side:", the period report's columns).
TEST(ReportAmounts, StayClearOfTheNextColumn) {
  tav::testing::app();
  print::qt::QtMeasure qtMeasure;
  print::setMeasureService(&qtMeasure);
  const print::Font arial8{"Arial", 8};
  struct Case {
    double x, next;
    const char* picture;
    double value;
  } cases[] = {
      {147, 170, "@n-15`2B", 110700000.0},  {147, 170, "@n-15`2B", -999999999.99}, {63, 85, "@N-14.B", 9999999999.0},
      {109, 131, "@n-14.B", -9999999999.0}, {131, 156, "@N-15`2B", 999999999.99},  {157, 179, "@N-14.B", 123456789.0},
  };
  for (const Case& c : cases) {
    fw::ReportBand b;
    b.field(c.x, 0, c.picture, c.value, arial8);
    const auto t = print::Page{.items = b.items}.all<print::Text>();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_LE(print::textWidth(arial8, t[0]->text), t[0]->width) << t[0]->text;  // the text fits its box
    EXPECT_LT(c.x + t[0]->width, c.next - 0.5) << c.picture << " at " << c.x;
  }
  print::setMeasureService(nullptr);
}
