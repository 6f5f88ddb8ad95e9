// LibreOffice as a reader of the files the program writes: found on PATH
// (scripts/setup installs it with TAVRIK_OFFICE=1), run headless with a
// profile and home of its own per conversion.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tav::office::testing {

// The soffice program on PATH, or "" when there is none.
inline std::string findSoffice() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string p = dir + "/soffice";
    if (!dir.empty() && ::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// The lines of a converted text, without CR and byte-order mark.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string line;
  while (std::getline(ss, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark
    out.push_back(line);
  }
  return out;
}

// Converts `files` (in one run) with `filter` and returns what came out of
// each, in order, as "<stem>.<ext>" (stems must differ); work files go
// under `dir`.
inline std::vector<std::string> convertAllWithSoffice(const std::string& soffice, const std::string& dir,
                                                      const std::vector<std::string>& files, const std::string& filter,
                                                      const std::string& ext) {
  namespace fs = std::filesystem;
  fs::create_directories(dir + "/home");
  const std::string log = dir + "/soffice.log";
  std::string cmd = "cd '" + dir + "' && HOME='" + dir + "/home' LC_ALL=C.UTF-8 timeout 300 " + soffice +
                    " --headless --norestore -env:UserInstallation=file://" + dir + "/profile --convert-to '" + filter +
                    "' --outdir '" + dir + "/converted'";
  for (const std::string& f : files) cmd += " '" + f + "'";
  cmd += " >'" + log + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  auto read = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(rc, 0) << read(log);
  std::vector<std::string> out;
  for (const std::string& f : files) {
    const std::string made = dir + "/converted/" + fs::path(f).stem().string() + "." + ext;
    EXPECT_TRUE(fs::exists(made)) << read(log);
    out.push_back(read(made));
  }
  return out;
}

// Converts `file` (in `dir`) with `filter` and returns what came out as
// "<stem>.<ext>"; work files go under `dir`.
inline std::string convertWithSoffice(const std::string& soffice, const std::string& dir, const std::string& file,
                                      const std::string& filter, const std::string& ext) {
  return convertAllWithSoffice(soffice, dir, {file}, filter, ext).front();
}

}  // namespace tav::office::testing
