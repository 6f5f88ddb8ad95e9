#include <string>

#include "dictionary/files.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/ui/services.h"
#include "projects/around_project.h"

namespace tav::projects {

bool WriteProsjektDato(const std::string& project, bool start, int32_t date) {
  using namespace tav::dict;
  namespace st = tav::store;
  OpenFiles files{File_Prosjekt};
  if (!files.opened()) return false;  // refused for a lock: said
  auto failed = [&project] {
    const std::string why = std::string(clipView(st::errorText()));
    ErrorTold();
    if (st::inTransaction()) st::rollback();
    // The buffer shows the project as stored, for the questions that follow.
    PRO.clear();
    PRO.OPPDRAG_NR = project;
    PRO.get(PRO.PROSJEKT_KEY);
    if (st::errorCode() != st::NoError) PRO.clear();
    tav::ui::message("Prosjektets gjennomføringsperiode ble ikke endret.|" + why, "Advarsel!",
                     tav::ui::Icon::Exclamation);
    return false;
  };
  st::begin({&PRO}, 2);
  if (st::errorCode() != st::NoError) return failed();
  // The stored record, read inside the transaction: only the one date
  // changes, never the totals the saves keep.
  PRO.clear();
  PRO.OPPDRAG_NR = project;
  PRO.get(PRO.PROSJEKT_KEY);
  if (st::errorCode() != st::NoError) return failed();
  if (start)
    PRO.PLANLEGGING_STARTER = date;
  else
    PRO.GJENNOMF_AVSLUTTES = date;
  PRO.putRead();
  if (st::errorCode() != st::NoError) return failed();
  st::commit();
  if (st::errorCode() != st::NoError) return failed();
  return true;
}

}  // namespace tav::projects
