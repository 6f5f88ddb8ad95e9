// The data files' paths of the current data set.
#pragma once

#include <span>

namespace tav::shell {

// Which directory of the current data set a file lies in.
enum class DataDir { Assignment, Common, Data, Program };

struct DataFilePath {
  int file;                // tav::dict::FileIndex
  DataDir dir;
  const char* storedName;  // with its leading backslash, case as stored
};

// The 38 files whose paths SetDataFileNames sets, in the order it sets them.
// Datasett is not among them: the frame gives it its path once at start-up.
std::span<const DataFilePath> DataFilePaths();

// Sets every file-name variable of the table to the clipped directory
// (DAT.OPPDRAGFILER, DAT.FELLESFILER, DAT.DATAKATALOG of the data set in
// force, dict::DatasettInForce(), or GLO_PROGRAMPATH) followed by the stored
// name, cut at 200
// characters. Tests nothing and opens nothing; files already open keep the
// file they opened.
void SetDataFileNames();

}  // namespace tav::shell
