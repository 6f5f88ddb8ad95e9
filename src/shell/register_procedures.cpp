/*
 * Makes the shell's windows known to the framework by name, so that a text is enough to open one:
 * first a placeholder for each entry of FrameProcedures, then the functions that do the work.
 */
#include "framework/procedures.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"
#include "shell/windows.h"

namespace tav::shell {

void RegisterShellProcedures() {
  for (const FrameProcedure& p : FrameProcedures()) tav::framework::RegisterPlaceholder(p.name, p.purpose);
  // Of the functions registered here, only this one lives in the framework.
  tav::framework::RegisterProcedure("Hjelp", tav::framework::ShowHelp);
  tav::framework::RegisterProcedure("ShowAbout", ShowAbout);
  tav::framework::RegisterProcedure("EditInnstillinger", EditInnstillinger);
  tav::framework::RegisterProcedure("ReindexRegistre", ReindexRegistre);
  tav::framework::RegisterProcedure("BrowseDatasett", BrowseDatasett);
  tav::framework::RegisterProcedure("FormDatasett", FormDatasett);
  tav::framework::RegisterProcedure("BrowseSaksbeh", BrowseSaksbeh);
  tav::framework::RegisterProcedure("FormSaksbeh", FormSaksbeh);
}

}  // namespace tav::shell
