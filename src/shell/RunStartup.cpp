#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/shared.h"
#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/store/error.h"
#include "shell/core/paths.h"
#include "shell/settings.h"
#include "shell/startup.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
using tav::store::errorCode;

bool anyDirectoryBlank() {
  return DAT.DATAKATALOG.blank() || DAT.FELLESFILER.blank() || DAT.OPPDRAGFILER.blank();
}

// The data-set form skips its access check only while start-up itself runs
// the browse: nobody has logged in yet. Lowered again afterwards, so a user
// logged in later never edits data sets unchecked.
void browseAtStartup(const StartupHooks& hooks) {
  struct Lower {
    ~Lower() { GLO_OPPSTARTDATASETT = 0; }
  } lower;
  GLO_OPPSTARTDATASETT = 1;
  if (hooks.browseDatasett) hooks.browseDatasett();
}

void reconcileVersion(const std::string& versionFile) {
  GLO_VERSJON = tav::ini::GetIni("Versjon", "Versjon", "", versionFile);
  GLO_VERSJON_DATO = tav::ini::GetIni("Versjon", "Versjon_dato", "", versionFile);
  if (GLO_VERSJON.get().blank()) {
    // No version in the file: it is left alone and stays as it is; the text
    // the login and about windows show is still this program's version.
    GLO_VERSJON_STRING = "Versjon " + std::string(kVersion) + " (" + std::string(kVersionDate) + ")";
    return;
  }
  if (!(GLO_VERSJON.get() == kVersion) || !(GLO_VERSJON_DATO.get() == kVersionDate)) {
    GLO_VERSJON = kVersion;
    GLO_VERSJON_DATO = kVersionDate;
    tav::ini::PutIni("Versjon", "Versjon", kVersion, versionFile);
    tav::ini::PutIni("Versjon", "Versjon_dato", kVersionDate, versionFile);
  }
  GLO_VERSJON_STRING = "Versjon " + GLO_VERSJON.clip() + " (" + GLO_VERSJON_DATO.get().str() + ")";
}

void openDataSetFile() {
  DAT.open();
  bool created = false;
  if (errorCode() == tav::store::NoFileErr) {
    // Only a file that is not there is made; one that exists but does not
    // open is never replaced by an empty one.
    DAT.create();
    created = true;
    if (errorCode() == tav::store::NoError) DAT.open();
  }
  if (errorCode() != tav::store::NoError && errorCode() != tav::store::IsOpenErr)
    Messages().message("", "Kan ikke åpne fila: Datasett.tps", Icon::Exclamation, Button_Ok, Button_Ok);
  if (!created) return;

  const std::string user = UserIniPath();
  DAT.clear();
  DAT.DATAKATALOG = tav::ini::GetIni("Directory", "DataDir", "", user);
  DAT.OPPDRAGFILER = tav::ini::GetIni("Directory", "SkelvoDir", "", user);
  DAT.FELLESFILER = tav::ini::GetIni("Directory", "FellesDir", "", user);
  DAT.DATASETT_NAVN = "Datasett nr. 1";
  if (DAT.isOpen()) DAT.add();
  tav::ini::PutIni("Datasett", "Datasett_navn", "Datasett nr. 1", user);
}

void fillPeriodList() {
  std::vector<P_QRecord> rows;
  for (int i = 1; i <= 4; ++i) {
    P_QRecord r;
    r.AAR.clear();
    r.PERIODE = i;
    r.BESKRIVELSE = std::string("Periode ") + (i < 10 ? " " : "") + std::to_string(i);
    rows.push_back(r);
  }
  P_Q = rows;
}

}  // namespace

StartupResult RunStartup(MainState& state, const StartupOptions& options, const StartupHooks& hooks) {
  Thr_Request = 0;
  Thr_Response = 0;

  // 1. Directories.
  GLO_PROGRAMPATH = options.programPath.empty() ? tav::os::currentDirectory() : options.programPath;
  GLO_TEMPPATH = options.tempPath.empty() ? tav::os::tempDirectory() : options.tempPath;

  // 2. The data-set file lies in the program directory.
  FileName_Datasett = GLO_PROGRAMPATH.clip() + "\\Datasett.tps";

  // 3, 4. Version file and version text.
  reconcileVersion(GLO_PROGRAMPATH.clip() + "\\Versjon.ini");

  // 5. The data-set file, with its first data set when it is new.
  openDataSetFile();

  // 6. The current data set.
  DAT.DATASETT_NAVN = tav::ini::GetIni("Datasett", "Datasett_navn", "", UserIniPath());
  DAT.get(DAT.DATASETT_KEY);
  if (errorCode() != tav::store::NoError) {
    DAT.clear();
    browseAtStartup(hooks);
  }
  if (anyDirectoryBlank()) {
    browseAtStartup(hooks);
    DAT.get(DAT.DATASETT_KEY);
  }
  if (anyDirectoryBlank()) return {StartupEnd::Halt, "Alle kataloger må være angitt!", {}};
  PutDatasettInForce();

  // 7 - 9. Settings, period list, data-file paths.
  LoadInnstillinger();
  fillPeriodList();
  SetDataFileNames();

  // 10. The frame's files and the login.
  if (!InitMain(state, options.args.empty() ? std::string_view() : options.args[0], hooks.loginDialog))
    return {StartupEnd::Halt, "Påmelding avbrutt!", {}};

  // 11. The current project.
  std::string project = CommandValue(options.args, "OPPDRAG");
  if (!clipView(project).empty()) {
    Str<8> nr;
    nr = project;
    GLO_OPPDRAG_NR = nr;
  }
  OPP.OPPDRAG_NR = GLO_OPPDRAG_NR.get();
  OPP.get(OPP.OPPDRAG_KEY1);
  if (errorCode() != tav::store::NoError) OPP.clear();

  // 12. Overdue alerts and change orders.
  state.alertFlag = false;
  state.changeFlag = false;
  CheckOverdue(state.alertFlag, state.changeFlag, hooks.beep);

  // 13. "/V": nothing to handle, so end here, saving as on any close.
  if (CommandFlag(options.args, "/V") && !state.alertFlag && !state.changeFlag) {
    CloseMain(state);
    return {StartupEnd::Ended, "", {}};
  }

  StartupResult r;
  if (state.alertFlag) r.browses.push_back("BrowseVarsel");
  if (state.changeFlag) r.browses.push_back("BrowseEndring");
  return r;
}

}  // namespace tav::shell
