#include "framework/procedures.h"
#include "shell/frame.h"
#include "shell/frame_commands.h"

namespace tav::shell {

void RegisterShellProcedures() {
  for (const FrameProcedure& p : FrameProcedures()) tav::framework::RegisterPlaceholder(p.name, p.purpose);
  tav::framework::RegisterProcedure("ShowAbout", ShowAbout);
}

}  // namespace tav::shell
