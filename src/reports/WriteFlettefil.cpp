/*
 * Writes the members of one project group to a text file for mail merge, one line per member below
 * a line of column names. The group is given by the thread's project number and group code, the
 * file name and separator by globals. Each member is looked up in the participant file and then in
 * the postcode file, and the lines are gathered in memory. The file is replaced only when all of
 * them are ready, so nothing is written while the records are being read.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "platform/os/paths.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "reports/export_common.h"
#include "reports/file_access.h"
#include "reports/text_exports.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

namespace {

// A value that holds the separator or a quote is quoted, its quotes
// doubled, so a reader splits the line where it was joined; others go as
// they are.
std::string Value(const std::string& v, const std::string& sep) {
  // With ";" as separator, the value A;B becomes "A;B" in quotes. The test for an empty separator
  // is needed because a search for an empty text always succeeds and would put quotes round each
  // value.
  const bool quote = v.find('"') != std::string::npos || (!sep.empty() && v.find(sep) != std::string::npos);
  if (!quote) return v;
  std::string q = "\"";
  for (char c : v) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// The separator goes before each value but the first. Conversion to the Windows character set
// comes after the joining, so values and separator are compared in the same encoding.
std::string Line(const std::vector<std::string>& values, const std::string& sep) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) line += (i ? sep : "") + Value(values[i], sep);
  return toCp1252(line) + "\r\n";
}

}  // namespace

void WriteFlettefil(const std::function<void(const std::string&)>& show) {
  const std::string name = GLO_FILNAVN.get().clip();
  const std::string sep = GLO_SKILLETEGN.clip();
  // An existing file is overwritten only on a clear Yes; No is the default, and any other answer
  // leaves the file as it is.
  if (tav::os::pathExists(name) &&
      ui::message("Fila finnes fra før! Skal den overskrives?", "Advarsel", ui::Icon::Information,
                  ui::Button::Yes + ui::Button::No, ui::Button::No) != ui::Button::Yes)
    return;
  // These ten names must keep the order of the ten values in the loop below.
  std::string bytes = Line({"Navn", "Funksjon", "Firma", "Avdeling", "Adresse", "Postadresse", "Telefon",
                            "Mobiltelefon", "Telefaks", "Email"},
                           sep);
  int count = 0;
  GRU.clear(-1);
  GRU.OPPDRAG_NR = Thr_Oppdrag_Nr;
  GRU.KODE = THR_KODE_GRUPPETYPE;
  GRU.setAt(GRU.GRUPPE_KEY);
  for (GRU.next(); st::errorCode() == 0 && SameKey(GRU.OPPDRAG_NR, Thr_Oppdrag_Nr) && SameKey(GRU.KODE, THR_KODE_GRUPPETYPE);
       GRU.next()) {
    ++count;
    show("Leser prosjektdeltager: " + formatPicture("@n_6", count));
    P_D.OPPDRAG_NR = GRU.OPPDRAG_NR;
    P_D.NAVN = GRU.NAVN;
    P_D.get(P_D.PROSJEKTDELTAGER_KEY);
    // A member without a participant record still gets a line, with the name from the group and
    // the other columns blank.
    if (st::errorCode() != 0) P_D.clear();
    PAD.POSTNUMMER = P_D.POSTNR;
    PAD.get(PAD.POSTADR_KEY1);
    // A blank postcode never gets a place, even if the postcode file has a row that answers to it.
    if (st::errorCode() != 0 || P_D.POSTNR.blank()) PAD.clear();
    bytes += Line({GRU.NAVN.clip(), P_D.FUNKSJON.clip(), P_D.FIRMA.clip(), P_D.AVDELING.clip(), P_D.ADRESSE.clip(),
                   P_D.POSTNR.clip() + " " + PAD.POSTADRESSE.clip(), P_D.TELEFON.clip(), P_D.MOBILTELEFON.clip(),
                   P_D.TELEFAX.clip(), P_D.EMAIL.clip()},
                  sep);
  }
  std::string error;
  if (!ReplaceFile(name, bytes, &error))
    ui::message("Kan ikke opprette fila " + name, "Advarsel!", ui::Icon::Exclamation);
}

}  // namespace tav::reports
