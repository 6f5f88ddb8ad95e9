#include <gtest/gtest.h>

#include <string>

#include "platform/os/document.h"
#include "shell/core/documents.h"

using namespace tav::shell;

TEST(EncodeBlanks, OnlyBlanksAreEncoded) {
  std::string eighty = "a" + std::string(80, ' ') + "b";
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
  OpenDocument(7, std::string(300, 'p'));
  OpenDocumentMaximized(7, "Open  ", "/dok\\Brev.docx  ");
  OpenDocumentMaximized(7, std::string(30, 'v'), "/dok/a.docx");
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
