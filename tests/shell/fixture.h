// A program directory with one data set in temporary directories, the
// settings globals at their start values and a scripted message service.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "platform/store/file.h"

namespace shelltest {

namespace fs = std::filesystem;

inline std::string readFile(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

inline void writeFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Every setting and start-up global back to its value at program start.
inline void ResetGlobals() {
  using namespace tav::dict;
  for (auto* s : {&GLO_PROGRAMPATH, &GLO_TEMPPATH, &GLO_CWPRINTFILE, &GLO_CWRWFILE,
                  &GLO_STANDARDRAPPORTFILE, &GLO_PRINTERDEVICE, &GLO_PRINTERDEVICE_ANVISNING,
                  &GLO_PRINTERDEVICE_ETIKETT})
    *s = "";
  GLO_VERSJON = "";
  GLO_VERSJON_DATO = "";
  GLO_VERSJON_STRING = "";
  Glo_Ident = "";
  GLO_OPPDRAG_NR = "";
  GLO_OPPSTARTDATASETT = 0;
  for (auto* b : {&GLO_IKKEAVSLUTTET, &GLO_AUTONYKONTRAKT, &GLO_AUTONYFAKTURA, &GLO_XLSX, &GLO_DOCX,
                  &GLO_PROSJEKTTYPE[0], &GLO_PROSJEKTTYPE[1], &GLO_PROSJEKTTYPE[2], &GLO_VARSLINGSFRIST})
    *b = 0;
  GLO_KUNEGNE = 0;
  GLO_WORDFILE = "";
  GLO_REGNEARKFILE = "";
  for (int i = 0; i < 3; ++i) {
    GLO_PROSJEKTBESKRIVELSE[i] = "";
    Glo_Prosjektfilter[i] = "";
  }
  GLO_FILNAVN = "";
  GLO_SKILLETEGN = "";
  GLO_POSTERINGSANVRAPPORT = "";
  GLO_SATS_MVA = 0;
  GLO_KTO_MVA_INN = "";
  GLO_KTO_MVA_UT = "";
  GLO_SATS_INV = 0;
  GLO_KTO_INV = "";
  P_Q = std::vector<P_QRecord>{};
  for (int i = 0; i < FileCount; ++i) FileNameOf(i) = "";
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Memory-backed when the machine has it: the store syncs every commit,
    // and the tests are about what is written, not about the disk.
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string t = (base / "tav_shell_XXXXXX").string();
    root_ = ::mkdtemp(t.data());
    prog = root_ + "/prog";
    temp = root_ + "/tmp/";
    data = prog + "/data";
    common = prog + "/felles";
    assignment = prog + "/oppdrag";
    for (const auto& d : {prog, temp, data, common, assignment}) fs::create_directories(d);
    ResetGlobals();
    tav::dict::GLO_PROGRAMPATH = prog;
    tav::dict::GLO_TEMPPATH = temp;
    tav::dict::SetMessageService(&messages);
    tav::dict::DAT.clear();
    tav::dict::PutDatasettInForce();  // none in force
  }

  void TearDown() override {
    tav::dict::SetMessageService(nullptr);
    for (int i = 0; i < tav::dict::FileCount; ++i) tav::dict::FileOf(i).close();
    tav::store::closeThreadConnection();
    ResetGlobals();
    fs::remove_all(root_);
  }

  // The shared data-set record names this fixture's three directories, and
  // it is the data set in force.
  void UseDataSet(const std::string& name = "Test") {
    tav::dict::DAT.clear();
    tav::dict::DAT.DATASETT_NAVN = name;
    tav::dict::DAT.DATAKATALOG = data;
    tav::dict::DAT.FELLESFILER = common;
    tav::dict::DAT.OPPDRAGFILER = assignment;
    tav::dict::PutDatasettInForce();
  }

  std::string userIni() const { return temp + "Tavrik.ini"; }
  std::string dataIni() const { return data + "/Tavrik.ini"; }

  tav::dict::HeadlessMessages messages;
  std::string prog, temp, data, common, assignment;

 private:
  std::string root_;
};

}  // namespace shelltest
