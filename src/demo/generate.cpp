#include <algorithm>
#include <filesystem>
#include <system_error>

#include "demo/alerts.h"
#include "demo/office_files.h"
#include "demo/demo.h"
#include "demo/budget_projects.h"
#include "demo/changes.h"
#include "demo/economy.h"
#include "demo/generator.h"
#include "dictionary/files.h"
#include "dictionary/shared.h"
#include "platform/ini/ini.h"
#include "platform/store/error.h"
#include "shell/startup.h"

namespace tav::demo {

namespace fs = std::filesystem;

namespace {

// The longest disk name of a data file, for the path-length check.
size_t longestDiskName() {
  size_t n = 0;
  for (int i = 0; i < tav::dict::FileCount; ++i)
    n = std::max(n, std::string(tav::dict::DeclOf(i).diskName).size());
  return n;
}

struct Directories {
  std::string program, data, common, assignment, documents, drawings, pictures;
};

void fillDatasett(const Directories& d) {
  DAT.clear();
  Put(DAT.DATASETT_NAVN, "Demo");
  Put(DAT.DATAKATALOG, d.data);
  Put(DAT.FELLESFILER, d.common);
  Put(DAT.OPPDRAGFILER, d.assignment);
  Put(DAT.DOKUMENTFILER, d.documents);
  Put(DAT.TEGNINGSFILER, d.drawings);
  Put(DAT.BILDEFILER, d.pictures);
  tav::dict::PutDatasettInForce();
}

// One transaction over all four directories of the demo (a file of each).
template <class Body>
void inTransaction(Body&& body) {
  using namespace tav::dict;
  tav::store::begin({&DAT, &BUD, &LEV, &OPP}, 30);
  Check(DAT, "begin");
  body();
  tav::store::commit();
  Check(DAT, "commit");
}

void closeAll() {
  for (int i = 0; i < tav::dict::FileCount; ++i) tav::dict::FileOf(i).close();
}

void run(const Options& options, Summary& summary) {
  // Stored paths are absolute so the data set works from any directory.
  std::error_code ec;
  fs::path root = fs::absolute(fs::path(options.dir), ec).lexically_normal();
  if (ec) throw Failure{"cannot use \"" + options.dir + "\": " + ec.message()};
  std::string program = root.string();
  while (program.size() > 1 && program.back() == '/') program.pop_back();

  Directories d;
  d.program = program;
  d.data = program + "/data";
  d.common = program + "/felles";
  d.assignment = program + "/oppdrag";
  d.documents = program + "/dokumenter";
  d.drawings = program + "/tegninger";
  d.pictures = program + "/bilder";

  // The data set's fields and the files' name variables hold 200 bytes of
  // Windows-1252: a directory that does not fit or has no such spelling
  // would give paths that point elsewhere.
  if (fromCp1252(toCp1252(program)) != program)
    throw Failure{"the directory \"" + program + "\" has characters a data set cannot store"};
  const size_t room = 200 - std::string("/dokumenter").size() - 1 - longestDiskName();
  if (toCp1252(program).size() > room)
    throw Failure{"the directory \"" + program + "\" is too long for a data set (at most " +
                  std::to_string(room) + " characters)"};

  for (const std::string* dir : {&d.program, &d.data, &d.common, &d.assignment, &d.documents,
                                 &d.drawings, &d.pictures}) {
    fs::create_directories(*dir, ec);
    if (ec) throw Failure{"cannot create \"" + *dir + "\": " + ec.message()};
  }

  fillDatasett(d);
  SetDemoFileNames(d.program);

  // Never overwrite a data set: every file must be missing.
  for (int i = 0; i < tav::dict::FileCount; ++i) {
    auto& f = tav::dict::FileOf(i);
    f.open();
    int code = tav::store::errorCode();
    if (code != tav::store::NoFileErr) {
      if (code == 0) f.close();
      throw Failure{"\"" + program + "\" already holds data (file " + f.label() + ", " +
                    f.path() + "); choose an empty directory"};
    }
  }
  // Each commit waits for the disk, so the tables are made in one
  // transaction and the registers written in another. A transaction covers
  // only databases that exist when it begins: the first table of each
  // directory, which makes its database, is created on its own.
  {
    using namespace tav::dict;
    const std::initializer_list<tav::store::File*> firsts = {&DAT, &BUD, &LEV, &OPP};
    for (tav::store::File* f : firsts) {
      f->create();
      Check(*f, "create");
    }
    inTransaction([&] {
      for (int i = 0; i < FileCount; ++i) {
        auto& f = FileOf(i);
        if (std::find(firsts.begin(), firsts.end(), &f) != firsts.end()) continue;
        f.create();
        Check(f, "create");
      }
    });
  }
  for (int i = 0; i < tav::dict::FileCount; ++i) {
    auto& f = tav::dict::FileOf(i);
    f.open();
    Check(f, "open");
  }

  Generator g(options, summary);
  fillDatasett(d);
  inTransaction([&] {
    g.writeProgramFiles();
    g.writeRegisters();
  });
  g.writeProjects();
  if (std::string officeError; !WriteOfficeFiles(d.program, officeError)) throw Failure{officeError};
  // Contracts, invoices and expected changes go through the forms' save
  // entries, so their totals are right by construction.
  int64_t saves = 0;
  std::string economyError;
  if (!WriteEconomy(options.seed, saves, economyError)) throw Failure{economyError};
  if (!WriteChanges(saves, economyError)) throw Failure{economyError};
  if (!WriteBudgetProjects(economyError)) throw Failure{economyError};
  summary.projects += kBudgetProjects;
  WriteAlerts(summary.adminIdent, summary.records);
  closeAll();
  tav::store::closeThreadConnection();

  WriteReportSettings(d.data);
  const std::string ini = program + "/Versjon.ini";
  // The version of this program, so start-up finds nothing to reconcile.
  tav::ini::PutIni("Versjon", "Versjon", tav::shell::kVersion, ini);
  tav::ini::PutIni("Versjon", "Versjon_dato", tav::shell::kVersionDate, ini);
  if (tav::ini::GetIni("Versjon", "Versjon", "", ini) != tav::shell::kVersion ||
      tav::ini::GetIni("Versjon", "Versjon_dato", "", ini) != tav::shell::kVersionDate)
    throw Failure{"cannot write \"" + ini + "\""};
}

}  // namespace

bool Generate(const Options& options, Summary& summary, std::string& error) {
  summary = Summary{};
  try {
    run(options, summary);
    return true;
  } catch (const Failure& f) {
    error = f.message;
  } catch (const std::exception& e) {
    error = e.what();
  }
  tav::store::rollback();
  closeAll();
  tav::store::closeThreadConnection();
  return false;
}

}  // namespace tav::demo
