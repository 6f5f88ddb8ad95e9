// A test's data set in a folder of its own, so its records land nowhere else.
#pragma once

#include <filesystem>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "shell/core/paths.h"

namespace tav::testing {

// Points the data set's folders (and the program's) under `dir`, making
// them; the caller starts from an empty `dir`.
inline void UseDataSet(const std::filesystem::path& dir) {
  using namespace tav::dict;
  for (const char* d : {"data", "felles", "oppdrag", "program"}) std::filesystem::create_directories(dir / d);
  DAT.clear();
  DAT.DATASETT_NAVN = "Test";
  DAT.DATAKATALOG = (dir / "data").string();
  DAT.FELLESFILER = (dir / "felles").string();
  DAT.OPPDRAGFILER = (dir / "oppdrag").string();
  tav::dict::PutDatasettInForce();
  GLO_PROGRAMPATH = (dir / "program").string();
  tav::shell::SetDataFileNames();
  // The data-set file's name is the frame's to set, in the program's
  // directory: left blank, a window that opens it would make it in the
  // current directory, the source tree when a test is run from there.
  FileName_Datasett = GLO_PROGRAMPATH.clip() + "\\Datasett.tps";
}

}  // namespace tav::testing
