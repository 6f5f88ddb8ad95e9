// What the reports print of the organisation and of the user who runs them.
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "platform/ini/ini.h"
#include "platform/store/error.h"
#include "reports/run_rapport.h"
#include "shell/settings.h"

namespace tav::reports {

using namespace tav::dict;

std::string OrganisationName() {
  std::string name = ini::GetIni("RAPPORT", "Organisasjon", "", shell::DataSetIniPath());
  if (name.empty()) name = DatasettInForce().DATASETT_NAVN.clip();
  return name.substr(0, 40);
}

std::string OrganisationPostcode() {
  return ini::GetIni("RAPPORT", "Postnr", "", shell::DataSetIniPath()).substr(0, 4);
}

namespace {
// A structure of the case-officer file of this thread's own, so a report
// never moves the buffer every thread shares.
Saksbeh_File& OwnSaksbeh() {
  thread_local Saksbeh_File own;
  return own;
}
thread_local SaksbehRecord reportSaksbeh{};
}  // namespace

SaksbehRecord& ReportSaksbeh() { return reportSaksbeh; }

bool ReadReportSaksbeh(std::string_view ident) {
  Saksbeh_File& f = OwnSaksbeh();
  thread_local std::string openedAs;
  // The data set may have changed since the last report on this thread.
  if (f.isOpen() && openedAs != f.path()) f.close();
  if (!f.isOpen()) {
    openedAs = f.path();
    f.open();  // a file that is missing or cannot be read finds nobody
  }
  f.clear();
  bool found = false;
  if (f.isOpen()) {
    f.IDENT = ident;
    f.get(f.SAKSBEH_KEY);
    found = tav::store::errorCode() == 0;
    if (!found) f.clear();
  }
  reportSaksbeh = static_cast<const SaksbehRecord&>(f);
  return found;
}

}  // namespace tav::reports
