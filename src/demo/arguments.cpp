/*
 * Reads the command line as strict pairs of option and value into Options, stopping at the first
 * error with a message in `error`. Options accepted before that error have already been stored, so
 * the caller must not use `options` after a false.
 */
#include <charconv>
#include <string_view>

#include "demo/demo.h"

namespace tav::demo {

namespace {

template <class T>
bool parseWhole(std::string_view s, T& out) {
  // from_chars skips no blanks and takes no plus sign, and for the unsigned seed no minus. "12x"
  // parses as 12 but stops at the x, so the test on `end` refuses it.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

bool ParseArguments(int argc, const char* const* argv, Options& options, std::string& error) {
  bool haveOut = false, haveProjects = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a != "--out" && a != "--projects" && a != "--seed") {
      error = "unknown argument \"" + std::string(a) + "\"";
      return false;
    }
    if (i + 1 >= argc) {
      error = std::string(a) + " needs a value";
      return false;
    }
    // The next argument is the value whatever it looks like: "--out --seed" names a directory
    // "--seed". When an option is repeated, the last one wins.
    std::string_view v = argv[++i];
    if (a == "--out") {
      if (v.empty()) {
        error = "--out needs a directory";
        return false;
      }
      options.dir = std::string(v);
      haveOut = true;
    } else if (a == "--projects") {
      int n = 0;
      if (!parseWhole(v, n) || n < 0 || n > kMaxProjects) {
        error = "--projects takes a whole number from 0 to " + std::to_string(kMaxProjects) +
                ", not \"" + std::string(v) + "\"";
        return false;
      }
      options.projects = n;
      haveProjects = true;
    } else {
      uint64_t s = 0;
      if (!parseWhole(v, s)) {
        error = "--seed takes a whole number, not \"" + std::string(v) + "\"";
        return false;
      }
      options.seed = s;
    }
  }
  if (!haveOut || !haveProjects) {
    error = "--out and --projects are required";
    return false;
  }
  return true;
}

}  // namespace tav::demo
