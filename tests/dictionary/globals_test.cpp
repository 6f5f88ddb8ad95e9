/*
 * Checks that per-thread variables start blank on a new thread while program-wide ones are shared,
 * and that zero-terminated text is cut to its width.
 */
#include "dictionary/globals.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace tav::dict {
namespace {

TEST(Globals, PerThreadVariablesStartBlankOnEveryThreadAndStayThere) {
  Thr_Oppdrag_Nr = "24AB0001";
  Thr_Request = 2;
  GLO_KUNEGNE = 1;
  GLO_OPPDRAG_NR = "24AB0001";
  std::thread([] {
    EXPECT_EQ(std::string(Thr_Oppdrag_Nr.raw()), "        ");
    EXPECT_EQ(std::string(GLO_FILTER.raw()), std::string(200, ' '));
    EXPECT_EQ(Thr_Request, 0);
    EXPECT_EQ(GLO_KUNEGNE, 0);
    EXPECT_EQ(SavedErrorCode, 0);
    // Program-wide ones are the same for every thread.
    EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "24AB0001");
    Thr_Oppdrag_Nr = "24AB0002";
  }).join();
  EXPECT_EQ(Thr_Oppdrag_Nr, "24AB0001");
  EXPECT_EQ(GLO_KOPIER.load(), 1);
  // Program-wide, so it is blanked again for the tests that follow.
  GLO_OPPDRAG_NR = "";
}

TEST(Globals, ZeroTerminatedTextKeepsAtMostItsWidthLessOne) {
  CStr<5> s;
  s = "abcdefg";
  EXPECT_EQ(s.str(), "abcd");
  // Width 5 leaves room for four characters beside the terminator.
  s = "æøåæøå";  // cut by characters, not bytes
  EXPECT_EQ(s.str(), "æøåæ");
  s = "ab  ";
  EXPECT_EQ(s.str(), "ab  ");
  EXPECT_EQ(s.clip(), "ab");
}

}  // namespace
}  // namespace tav::dict
