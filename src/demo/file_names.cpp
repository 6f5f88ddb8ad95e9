/*
 * Resolves each declared file's directory kind to a path, so DAT must hold the data set's
 * directories before the call.
 */
#include <string>

#include "demo/demo.h"
#include "dictionary/files.h"

namespace tav::demo {

void SetDemoFileNames(const std::string& programDir) {
  using tav::store::Directory;
  for (int i = 0; i < tav::dict::FileCount; ++i) {
    const auto& d = tav::dict::DeclOf(i);
    std::string dir;
    switch (d.directory) {
      case Directory::Data: dir = DAT.DATAKATALOG.clip(); break;
      case Directory::Common: dir = DAT.FELLESFILER.clip(); break;
      case Directory::Assignment: dir = DAT.OPPDRAGFILER.clip(); break;
      case Directory::Program: dir = programDir; break;
    }
    // Assigned through the returned reference: "/demo/data" and disk name "X" give "/demo/data\X".
    tav::dict::FileNameOf(i) = dir + "\\" + d.diskName;
  }
}

}  // namespace tav::demo
