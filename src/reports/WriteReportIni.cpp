// The report writer's variables: "Tavrikrp.ini" in the user's temporary
// directory, read by the print program that RunRapport starts.
#include <vector>

#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "platform/ini/ini.h"
#include "reports/run_rapport.h"

namespace tav::reports {

using namespace tav::dict;

// The path is built from GLO_TEMPPATH anew at each call, so the file written below and the one
// named in its error text agree only while that variable stays unchanged.
std::string ReportIniPath() { return GLO_TEMPPATH.clip() + "\\Tavrikrp.ini"; }

// Gathers all keys in one list and hands them to a single PutIniKeys call. The values come from
// RAP, the GLO_ and THR_ variables and the current header, so the caller sets those first. `error`
// may be null; it is filled only on failure.
bool WriteReportIni(std::string* error) {
  auto quoted = [](std::string_view v) { return "\"" + std::string(v) + "\""; };
  const ReportHeader& h = CurrentReportHeader();
  // Stored values keep their full width: the report writer takes them as
  // they were typed into the catalogue.
  const std::string library = RAP.RAPPFILE.clip().empty() ? GLO_STANDARDRAPPORTFILE.get().str()
                                                          : RAP.RAPPFILE.str();
  // The data set's directories get a closing backslash here, since the Paths entries carry the
  // directory alone, with the file name or pattern as the key.
  const std::string data = DatasettInForce().DATAKATALOG.clip() + "\\";
  const std::string assignment = DatasettInForce().OPPDRAGFILER.clip() + "\\";
  const std::string common = DatasettInForce().FELLESFILER.clip() + "\\";
  // Text variables go in quotes, while COPIES is a bare whole number. A blank RAP.FILTER is
  // written as an unquoted 1, not as an empty pair of quotes.
  std::vector<ini::IniKey> keys = {
      {"Run", "LIBRARY", library},
      {"Run", "REPORT", RAP.RAPPORTNAVN.str()},
      {"Run", "COPIES", std::to_string(static_cast<int>(GLO_KOPIER.load()))},
      {"Variables", "Rpt:Oppdrag_Nr", quoted(Thr_Oppdrag_Nr.clip())},
      {"Variables", "Rpt:Til_Oppdrag_Nr", quoted(THR_OPPDRAG_NR2.clip())},
      {"Variables", "Rpt:Kontr_P_Nr", quoted(THR_KONTR_P_NR.get().clip())},
      {"Variables", "Rpt:Kontrakt_Nr", quoted(THR_KONTRAKT_NR.clip())},
      {"Variables", "Rpt:Kode_Gruppetype", quoted(THR_KODE_GRUPPETYPE.clip())},
      {"Variables", "Rpt:FraKonto", quoted(THR_FRAKONTO.get().str())},
      {"Variables", "Rpt:TilKonto", quoted(THR_TILKONTO.get().str())},
      {"Variables", "Rpt:User", quoted(h.organisation)},
      {"Variables", "Rpt:Avdeling", quoted(ReportSaksbeh().AVDELING.clip())},
      {"Variables", "Rpt:User_Postadresse", quoted(h.postadresse)},
      {"Variables", "Rpt:Filter", RAP.FILTER.clip().empty() ? std::string("1") : quoted(RAP.FILTER.clip())},
  };
  // The two patterns point at the data directory; the files named one by one after them point at
  // the assignment and common directories.
  for (const char* f : {"*.TPS", "*.dbf"}) keys.push_back({"Paths", f, data});
  for (const char* f : {"Oppdrag.tps", "Prosjekt.tps", "Oppdr_a.tps"}) keys.push_back({"Paths", f, assignment});
  for (const char* f : {"Leverand.tps", "PostAdr.tps", "Konto_Pl.tps", "Avdeling.tps", "Seksjon.tps",
                        "I_Type.tps", "Forbind.tps", "Konto_gruppe.tps"})
    keys.push_back({"Paths", f, common});
  if (ini::PutIniKeys(keys, ReportIniPath())) return true;
  if (error) *error = "Kan ikke skrive " + ReportIniPath();
  return false;
}

}  // namespace tav::reports
