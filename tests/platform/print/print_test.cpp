// The page model, the fixed measure with its word wrap, and the preview
// service with its recording version; headless.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/print/measure.h"
#include "platform/print/preview.h"
#include "platform/thread/thread.h"
#include "wait_until.h"

namespace print = tav::print;

namespace {

// With the fixed measure every character of this font is 1 mm wide.
const print::Font kMm{"Arial", 144 / 25.4, false};

// The words of the lines run together.
std::string squash(const std::vector<std::string>& lines) {
  // Dropping all white space makes a text and its wrapped lines comparable: {"ab c", "d"} and {"ab
  // cd"} both give "abcd".
  std::string out;
  for (const std::string& l : lines) {
    std::istringstream in(l);
    for (std::string w; in >> w;) out += w;
  }
  return out;
}

}  // namespace

TEST(PageModel, A4ByOrientationAndTheAreaInsideTheMargins) {
  print::Document doc;
  doc.margins = {25, 30, 15, 20};
  EXPECT_DOUBLE_EQ(doc.paperWidth(), 210);
  EXPECT_DOUBLE_EQ(doc.paperHeight(), 297);
  // The first and third margins are taken from the width, 210 - 25 - 15 = 170, and the second and
  // fourth from the height, 297 - 30 - 20 = 247.
  EXPECT_DOUBLE_EQ(doc.areaWidth(), 170);
  EXPECT_DOUBLE_EQ(doc.areaHeight(), 247);
  // Measured from the top of the paper: 297 - 20 = 277, and 210 - 20 = 190 once the page is
  // turned.
  EXPECT_DOUBLE_EQ(doc.areaBottom(), 277);
  doc.orientation = print::Orientation::Landscape;
  EXPECT_DOUBLE_EQ(doc.paperWidth(), 297);
  EXPECT_DOUBLE_EQ(doc.paperHeight(), 210);
  EXPECT_DOUBLE_EQ(doc.areaBottom(), 190);
}

TEST(PageModel, ItemsKeepTheirOrderAndAreFoundByKind) {
  print::Document doc;
  doc.newPage()
      .add(print::Band{.x = 0, .y = 10, .width = 160, .height = 4})
      .add(print::Text{.x = 0, .y = 10, .text = "Kontrakt:", .color = print::kGrey})
      .add(print::Rule{.x1 = 0, .y1 = 14, .x2 = 160, .y2 = 14})
      .add(print::Text{.x = 100, .y = 10, .text = "1.234,00", .align = print::Align::Right, .width = 25});
  const print::Page& p = doc.pages.at(0);
  ASSERT_EQ(p.items.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<print::Band>(p.items[0]));  // painted first, under the text
  // Gives pointers to the items of one kind in the order they were added, skipping the band and
  // the rule between them.
  auto texts = p.all<print::Text>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "Kontrakt:");
  EXPECT_EQ(texts[0]->color, print::kGrey);
  EXPECT_EQ(texts[1]->align, print::Align::Right);
  EXPECT_EQ(p.all<print::Image>().size(), 0u);
}

TEST(Measure, FixedWidthsCountCodePointsNotBytes) {
  // The fixed measure gives each character half the font size, bold or not: 10 pt makes 5 pt. kMm
  // is 144/25.4 pt, so half of it is 72/25.4 pt, which is 1 mm.
  EXPECT_DOUBLE_EQ(print::textWidth({"Arial", 10, false}, "abc"), 3 * print::ptToMm(5));
  EXPECT_DOUBLE_EQ(print::textWidth({"Arial", 10, true}, "abc"), 3 * print::ptToMm(5));
  // Five characters but seven bytes in UTF-8, as Ø and å take two each.
  EXPECT_DOUBLE_EQ(print::textWidth(kMm, "Øl på"), 5);
  EXPECT_DOUBLE_EQ(print::textWidth(kMm, ""), 0);
}

TEST(Measure, AnInstalledServiceIsUsedUntilRemoved) {
  struct Wide : print::MeasureService {
    double width(const print::Font&, std::string_view t) const override { return 10.0 * t.size(); }
  } wide;
  print::setMeasureService(&wide);
  EXPECT_DOUBLE_EQ(print::textWidth(kMm, "ab"), 20);
  // Wrapping asks the installed service too: "ab" is 20 wide and fits in 25, while "ab cd" would
  // be 50.
  EXPECT_EQ(print::wrap("ab cd", kMm, 25), (std::vector<std::string>{"ab", "cd"}));
  // The service is a local object, so it must be removed before the test returns; the wrapping
  // tests also count on the fixed measure.
  print::setMeasureService(nullptr);
  EXPECT_DOUBLE_EQ(print::textWidth(kMm, "ab"), 2);
}

TEST(Wrap, LinesOfAMemo) {
  using L = std::vector<std::string>;
  // With kMm the width is simply the number of characters a line may hold. "abc def" fills 7
  // exactly, so "ghi" moves down. In "xy abcdefghijkl" the long word starts on its own line
  // instead of filling the room after "xy".
  struct Case {
    const char* text;
    double width;
    L lines;
  } cases[] = {
      {"", 10, {}},
      {"abc def ghi", 7, {"abc def", "ghi"}},
      {"abc def", 3, {"abc", "def"}},                      // the space at the break is dropped
      {"abc   def", 20, {"abc   def"}},                    // spaces inside a line stay
      {"  indented text", 10, {"  indented", "text"}},     // and those leading the memo's line
      {"end   ", 10, {"end"}},                             // trailing ones print nothing
      {"a\r\nb\n\nc\r", 10, {"a", "b", "", "c"}},          // CRLF, LF, CR; empty line kept, last break adds none
      {"\n", 10, {""}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},       // a word wider than the box is cut
      {"xy abcdefghijkl", 5, {"xy", "abcde", "fghij", "kl"}},
      {"ØÆÅøæå", 4, {"ØÆÅø", "æå"}},                      // cut between characters, not bytes
      {"abc", 0.5, {"a", "b", "c"}},                       // a line holds one character at least
      {"tab\tsep", 20, {"tab sep"}},
      {"abcde", 5, {"abcde"}},                             // exactly the width fits
  };
  for (const Case& c : cases) EXPECT_EQ(print::wrap(c.text, kMm, c.width), c.lines) << '"' << c.text << '"';
}

TEST(Wrap, AMemoKeepsEveryWordAndNoLineIsWiderThanTheBox) {
  const print::Font arial{"Arial", 10, false};
  std::string memo;
  for (int i = 0; i < 60; ++i) memo += (i % 7 ? "prosjektering " : "rehabilitering av fasade og tak, ");
  memo += "\r\nSiste avsnitt med et ordsomerformangetegntilåfåplasspåénlinjeiboksenogmåkappes.";
  // At 10 pt a character is 5 pt, about 1.764 mm, so a line of 115 mm holds 65 characters.
  const auto lines = print::wrap(memo, arial, 115);
  ASSERT_GT(lines.size(), 5u);
  // The small allowance absorbs floating-point rounding in the summed widths.
  for (const std::string& l : lines) EXPECT_LE(print::textWidth(arial, l), 115 + 1e-9) << l;
  // Every word is there; words cut by the box come back when the pieces are joined.
  EXPECT_EQ(squash(lines), squash({memo}));
}

TEST(Preview, WithoutAServiceIsAnErrorAndAnEmptyDocumentIsNotShown) {
  // Holds only if earlier tests removed their services, and the throw below depends on it.
  ASSERT_EQ(print::previewService(), nullptr);
  print::Document doc;
  doc.newPage();
  EXPECT_THROW(print::preview(doc), std::logic_error);

  // Constructing the recorder installs it as the preview service, so no separate call is needed.
  print::RecordingPreview rec;
  print::Document empty;
  // A document without pages returns as not printed before it reaches the service, so nothing is
  // recorded.
  const print::PreviewResult r = print::preview(empty);
  EXPECT_FALSE(r.printed);
  EXPECT_TRUE(rec.shown().empty());
}

TEST(Preview, RecordingKeepsWhatWasShownAndAnswersFromItsScript) {
  print::Document doc;
  doc.title = "Endringer";
  doc.newPage().add(print::Text{.x = 20, .y = 30, .text = "Sum totalt:"});
  {
    // The inner block ends the recorder's life, and its destructor uninstalls it, as the check
    // after the block shows.
    print::RecordingPreview rec;
    EXPECT_EQ(print::previewService(), &rec);
    // Scripted answers are handed out in order, one for each preview.
    rec.answer({.printed = true});
    rec.answer({.printed = false, .pdf = "/tmp/endringer.pdf"});
    EXPECT_TRUE(print::preview(doc, {"Skriver 2", 3}).printed);
    EXPECT_EQ(print::preview(doc).pdf, "/tmp/endringer.pdf");
    const print::PreviewResult closed = print::preview(doc);  // the script is used up
    EXPECT_FALSE(closed.printed);
    EXPECT_EQ(closed.pdf, "");

    const auto shown = rec.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].document.title, "Endringer");
    EXPECT_EQ(shown[0].document.pages.at(0).all<print::Text>().at(0)->text, "Sum totalt:");
    EXPECT_EQ(shown[0].job.printer, "Skriver 2");
    EXPECT_EQ(shown[0].job.copies, 3);
    EXPECT_TRUE(shown[0].answer.printed);
    // The second call named no job, so it got the default of one copy.
    EXPECT_EQ(shown[1].job.copies, 1);
  }
  EXPECT_EQ(print::previewService(), nullptr);
}

TEST(Preview, TheAskingThreadTakesOnlyItsOwnAnswerAndLeavesOtherMessagesQueued) {
  // Zero means that the thread has not taken its ticket yet, which is what the loop below waits
  // for. The values are atomic because both threads use them.
  std::atomic<uint64_t> ticket{0};
  std::atomic<bool> printed{false};
  std::atomic<size_t> leftQueued{0};
  const tav::ThreadId t = tav::START([&] {
    ticket = print::newTicket();
    const print::PreviewResult r = print::waitAnswer(ticket);
    printed = r.printed;
    leftQueued = tav::thread::mailbox().queued();
  });
  while (!ticket) std::this_thread::yield();
  ASSERT_TRUE(tav::thread::post(t, tav::thread::Message{7, std::string("a window event")}));
  // The thread's own answer is sent last, behind two messages it must pass over. This one says not
  // printed, so accepting it by mistake would show in the result.
  ASSERT_TRUE(print::answer(t, ticket + 1000, {.printed = false}));  // someone else's
  ASSERT_TRUE(print::answer(t, ticket, {.printed = true}));
  // Joining comes before the checks, so both results are final when read.
  ASSERT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  EXPECT_TRUE(printed);
  // The window event and the answer with the other ticket are both still in the mailbox.
  EXPECT_EQ(leftQueued, 2u);
}
