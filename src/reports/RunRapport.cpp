// Runs one report of the catalogue: an internal one by its name, any other
// through the report writer's print program.
#include <filesystem>
#include <string>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/procedures.h"
#include "platform/os/paths.h"
#include "platform/os/program.h"
#include "platform/store/error.h"
#include "platform/text/strfun.h"
#include "platform/ui/services.h"
#include "reports/catalogue.h"
#include "reports/printed.h"
#include "reports/run_rapport.h"

namespace tav::reports {

using namespace tav::dict;

namespace {

// One copy per thread, filled by LookUps() and read through CurrentReportHeader(), so reports
// running in different threads do not overwrite each other's header.
thread_local ReportHeader header;

// The internal reports, by the name the catalogue stores; first equal wins.
constexpr std::pair<const char*, const char*> kInternal[] = {
    {"FLETTERAPPORT", "ExportFlettefil"},
    {"RAPPORT01", "ReportTertial"},
    {"RAPPORT02", "ReportOkonomi"},
    {"RAPPORT03", "ReportOkonomiKontogruppe"},
    {"RAPPORT031", "ReportOkonomiKontogruppeEnkel"},
    {"RAPPORT04", "ExportMSProject"},
    {"RAPPORT05", "ExportProsjektrapport"},
    {"RAPPORT06", "ReportEndringer"},
    {"RAPPORT07", "ExportOkonomi"},
    {"RAPPORT08", "ExportFakturaoversikt1"},
    {"RAPPORT09", "ExportFakturaoversikt2"},
    {"RAPPORT10", "ReportOkonomiPeriodeKontogruppe"},
    {"RAPPORT11", "ExportBudsjettPerioder"},
    {"RAPPORT12", "ReportOkonomiPeriode"},
};

void Warn(const std::string& text) { ui::message(text, "Advarsel!", ui::Icon::Exclamation, ui::Button::Ok); }

// The user and the organisation's postal place for the headers. The files
// are opened here, so the values are right whoever calls. False when an
// open was refused for a lock (said): no report then.
bool LookUps() {
  ReadReportSaksbeh(Glo_Ident.get().clip());
  header.organisation = OrganisationName();
  header.postcode = OrganisationPostcode();
  OpenFiles files{File_PostAdr};
  if (!files.opened()) return false;
  PAD.clear();
  PAD.POSTNUMMER = header.postcode;
  PAD.get(PAD.POSTADR_KEY1);
  // An unknown postcode is no reason to stop: the buffer is cleared, the postal place becomes
  // blank and the report goes on.
  if (tav::store::errorCode() != 0) PAD.clear();
  header.postadresse = PAD.POSTADRESSE.clip();
  return true;
}

// Writes the settings file first, because the print program is given its path on the command line.
// Each step that fails tells the user and ends the attempt, so the program is not started with
// settings that could not be written.
void External() {
  std::string error;
  if (!WriteReportIni(&error)) {
    Warn(error);
    return;
  }
  const std::string program = GLO_CWPRINTFILE.get().clip();
  if (program.empty()) {
    Warn("Utskriftsprogrammet for rapportgeneratoren er ikke angitt.|Velg det under Innstillinger i rapportkatalogen.");
    return;
  }
  if (!os::startProgram({program, "/I" + ReportIniPath(), "/D" + GLO_PRINTERDEVICE.get().clip(), "/W"}, &error))
    Warn("Kan ikke starte " + program);
}

}  // namespace

// The reference is to the calling thread's own header, and its contents change at that thread's
// next RunRapport().
const ReportHeader& CurrentReportHeader() { return header; }

// Finds the procedure for a catalogue name regardless of letter case: "rapport06" gives
// "ReportEndringer". The names in kInternal must be in capitals to be found, as only the argument
// is converted. Null means that the name is not in the table.
static const char* InternalReportProcedure(std::string_view name) {
  const std::string upper = tav::upperUtf8(clipView(name));
  for (const auto& [n, proc] : kInternal)
    if (upper == n) return proc;
  return nullptr;
}

// Works on the catalogue row in RAP, which the caller must have loaded.
void RunRapport() {
  if (!LookUps()) return;
  if (RAP.INTERN != 0) {
    // An internal report whose name is not in the table is passed over without a message.
    if (const char* proc = InternalReportProcedure(RAP.RAPPORTNAVN.clip())) framework::CallProcedure(proc);
  } else {
    External();
  }
  // The working directory is set back to the program's folder after the report, whichever kind it
  // was. The error code version is used so that a missing folder does not throw.
  std::error_code ignored;
  std::filesystem::current_path(os::nativePath(GLO_PROGRAMPATH.get().clip()), ignored);
}

void RegisterReportPrintProcedures() {
  framework::RegisterProcedure("RunRapport", RunRapport);
  // A new row in kInternal gets its placeholder here by itself, but its real function needs a line
  // of its own below.
  for (const auto& [name, proc] : kInternal)
    framework::RegisterPlaceholder(proc, std::string("Intern rapport ") + name + ".");
  framework::RegisterProcedure("ReportEndringer", ReportEndringer);
  framework::RegisterProcedure("ReportOkonomi", ReportOkonomi);
  framework::RegisterProcedure("ReportOkonomiKontogruppe", ReportOkonomiKontogruppe);
  framework::RegisterProcedure("ReportOkonomiKontogruppeEnkel", ReportOkonomiKontogruppeEnkel);
  framework::RegisterProcedure("ReportOkonomiPeriode", ReportOkonomiPeriode);
  framework::RegisterProcedure("ReportTertial", ReportTertial);
  framework::RegisterProcedure("BrowseRapport", BrowseRapport);
  framework::RegisterProcedure("FormRapport", FormRapport);
  framework::RegisterProcedure("BrowseRapportKategori", BrowseRapportKategori);
  framework::RegisterProcedure("ReportOkonomiPeriodeKontogruppe", ReportOkonomiPeriodeKontogruppe);
}

}  // namespace tav::reports
