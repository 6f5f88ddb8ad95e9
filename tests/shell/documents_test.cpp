/*
 * Checks how link texts are encoded and what reaches the desktop when a document or mail link is
 * opened. EncodeBlanks and MailLink build strings, which OpenDocument and OpenDocumentMaximized
 * pass on to the installed document service. A recording service takes the desktop's place, so the
 * tests read back the target, verb and show mode of each request.
 */
#include <gtest/gtest.h>

#include <string>

#include "dictionary/messages.h"
#include "platform/os/document.h"
#include "shell/core/documents.h"

using namespace tav::shell;

TEST(EncodeBlanks, OnlyBlanksAreEncoded) {
  std::string eighty = "a" + std::string(80, ' ') + "b";
  // Trailing blanks are dropped before encoding, so a text of nothing but blanks comes out empty,
  // while leading and inner ones each grow to three characters.
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"a b c", "a%20b%20c"},
      {"  ab", "%20%20ab"},
      {"ab   ", "ab"},
      {"    ", ""},
      {"", ""},
      {"a&b?c=%d#e", "a&b?c=%d#e"},
      {"Sted - Sak", "Sted%20-%20Sak"},
      {"Bjørvika æ", "Bjørvika%20æ"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeBlanks(c.text), c.encoded) << '"' << c.text << '"';

  // 70 characters with 50 blanks; leading blanks are encoded too.
  EXPECT_EQ(EncodeBlanks(std::string(50, ' ') + std::string(20, 'x')).size(), 170u);
  std::string cut = EncodeBlanks(eighty);  // 2 + 240 characters before the cut
  EXPECT_EQ(cut.size(), 200u);
  EXPECT_EQ(cut.substr(0, 4), "a%20");
  // Characters, not bytes: "ø" counts as one.
  EXPECT_EQ(EncodeBlanks(std::string(199, 'a') + "øø"), std::string(199, 'a') + "ø");
}

TEST(OpenDocument, HandsTheClippedTextToTheDesktop) {
  tav::os::RecordingDocumentService rec;
  tav::os::setDocumentService(&rec);
  OpenDocument(7, "mailto:post@firma.no?subject=" + EncodeBlanks("Sted - Sak") + "   ");
  // Targets are cut at 255 characters and verbs at 19, so the 300 and 30 given here come back
  // shortened.
  OpenDocument(7, std::string(300, 'p'));
  OpenDocumentMaximized(7, "Open  ", "/dok\\Brev.docx  ");
  OpenDocumentMaximized(7, std::string(30, 'v'), "/dok/a.docx");
  // The recorder is a local, so it is uninstalled before the assertions: a failing ASSERT_EQ
  // returns at once and would leave the service pointing at a destroyed object.
  tav::os::setDocumentService(nullptr);

  auto r = rec.requests();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].target, "mailto:post@firma.no?subject=Sted%20-%20Sak");
  EXPECT_EQ(r[0].verb, "");
  EXPECT_EQ(r[0].show, tav::os::ShowMode::Normal);
  EXPECT_EQ(r[1].target, std::string(255, 'p'));
  EXPECT_EQ(r[2].target, "/dok\\Brev.docx");
  EXPECT_EQ(r[2].verb, "Open");
  EXPECT_EQ(r[2].show, tav::os::ShowMode::Maximized);
  EXPECT_EQ(r[3].verb, std::string(19, 'v'));
}

// Names and addresses with the characters a link treats specially must not
// cut the link short or lose recipients.
TEST(MailLink, AddressesAndSubjectArePercentEncodedWhole) {
  // The comma between recipients stays bare, while one inside an address becomes %2C, so the two
  // can't be confused. Blank addresses are skipped, and an empty subject leaves out "?subject="
  // altogether. Encoding goes byte by byte in UTF-8, which turns "ø" into %C3%B8.
  struct Case {
    std::vector<std::string> addresses;
    std::string subject, link;
  } cases[] = {
      {{"post@firma.no"}, "", "mailto:post@firma.no"},
      {{"post@firma.no  "}, "Bjørvika - Kontorbygg  ", "mailto:post@firma.no?subject=Bj%C3%B8rvika%20-%20Kontorbygg"},
      {{"a@b.no", "  ", "c@d.no"}, "Riv & bygg", "mailto:a@b.no,c@d.no?subject=Riv%20%26%20bygg"},
      {{"x&y@b.no", "o'neil+1@b.no"}, "100% ? #2, ja=nei", "mailto:x%26y@b.no,o%27neil%2B1@b.no?subject=100%25%20%3F%20%232%2C%20ja%3Dnei"},
      {{"a,b@c.no"}, "", "mailto:a%2Cb@c.no"},
      {{}, "Sted-Sak", "mailto:?subject=Sted-Sak"},
  };
  for (const Case& c : cases) EXPECT_EQ(MailLink(c.addresses, c.subject), c.link) << c.subject;
}

TEST(MailLink, ALinkLongerThanTheDesktopTakesIsRefusedNeverCut) {
  tav::os::RecordingDocumentService rec;
  tav::os::setDocumentService(&rec);
  tav::dict::HeadlessMessages messages;
  tav::dict::SetMessageService(&messages);

  // 2000 characters goes whole, past 255; one more is refused with a message.
  std::vector<std::string> group;
  std::string link = MailLink(group);
  for (int i = 0; link.size() < 1900; ++i) {
    group.push_back("deltaker" + std::to_string(i) + "@firma.no");
    link = MailLink(group);
  }
  // The 9 is the length of "?subject=". The loop stops at 1916 characters, so the subject gets 75
  // and the link is exactly 2000. The loop's limit must leave room for those 9, or the unsigned
  // subtraction would wrap around.
  const std::string subject(2000 - link.size() - 9, 'x');
  ASSERT_EQ(MailLink(group, subject).size(), 2000u);
  OpenDocument(7, MailLink(group, subject));
  OpenDocument(7, MailLink(group, subject + "&"));  // "%26": 2003
  tav::dict::SetMessageService(nullptr);
  tav::os::setDocumentService(nullptr);

  auto r = rec.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].target, MailLink(group, subject));
  auto shown = messages.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "E-postlenken er for lang (over 2000 tegn). Send til færre mottakere om gangen.");
}
