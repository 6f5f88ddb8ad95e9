/*
 * Recomputes the stored totals of a range of projects and logs what it finds. RunIntegritetstest
 * opens the files, walks PRO in key order and hands each project to TestProsjekt, then sums the
 * counts of corrections and unstorable totals into the result. The IntegritetRun methods share one
 * log handle and one unstorable count, and a false from TestProsjekt breaks the whole run off. The
 * free functions below them compare, write back and format values.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "budget/upkeep.h"
#include "contracts/integrity_run.h"
#include "dictionary/globals.h"
#include "dictionary/long_range.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "dictionary/warnings.h"
#include "platform/os/paths.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"

namespace tav::contracts {

namespace st = tav::store;
using namespace tav::budget;

std::string IntegritetLogPath() { return tav::dict::DatasettInForce().DATAKATALOG.clip() + "\\Logfile.txt"; }

// The text is converted first, so the cut at 150 counts single-byte characters and cannot split
// one. Trailing blanks go before the line end is added, and without an open log the call does
// nothing.
void IntegritetRun::write(const std::string& utf8) {
  if (!log) return;
  std::string line = toCp1252(utf8);
  if (line.size() > 150) line.resize(150);
  line = std::string(clipView(line));
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), log);
}

// The sum comes as a double, so an amount too large for the field can still be named in the log.
// The field itself is not touched here.
void IntegritetRun::cannotStore(std::string_view total, double sum) {
  ++unstorable;
  write("Kan ikke lagre " + std::string(total) + ", summen kr. " + dict::LongRangeAmount(sum) + " er " +
        dict::LongRangeLimit(sum) + ", lagret verdi beholdt");
}

// The range is tested on the wide sum, before the assignment narrows it. A sum that does not fit
// leaves the field as it was and is counted.
void IntegritetRun::store(Long& field, long long sum, std::string_view total) {
  if (LongFits(sum))
    field = sum;
  else
    cannotStore(total, static_cast<double>(sum));
}

// The error text is copied before the rollback, which is a store operation of its own. The result
// is false in every case, so a caller can return it directly as its own failure.
bool IntegritetRun::fail() {
  std::string text(clipView(st::errorText()));
  if (text.size() > 32) text.resize(32);
  dict::ErrorTold();
  st::rollback();
  Say("Transaksjonsfeil: " + std::string(clipView(text)) + "|Forsøk en gang til!");
  return false;
}

// An unchanged record counts as success without a write. The copy in before must be taken ahead of
// the changes and be at least recordSize bytes long, since the whole record is compared.
bool PutChanged(st::File& f, const void* before) {
  if (std::memcmp(f.record(), before, f.decl().recordSize) == 0) return true;
  f.putRead();
  return st::errorCode() == 0;
}

// The cast to unsigned char keeps letters above 127, such as Æ, from reaching the conversion as
// negative numbers.
std::string KeyText(std::string_view cp) {
  std::string s(clipView(cp));
  for (auto& c : s) c = static_cast<char>(upperCp1252(static_cast<unsigned char>(c)));
  return s;
}

// Sums of doubles carry rounding noise, so less than half an øre is no difference: 100.00 against
// 100.004 is equal, against 100.01 it differs.
bool Differs(double stored, double recomputed) { return std::fabs(stored - recomputed) >= 0.005; }

std::string Kr(double v) { return formatPicture("@n-12.", v); }
std::string Kr14B(double v) { return formatPicture("@n-14.B", v); }
std::string Kr15_2B(double v) { return formatPicture("@n-15`2B", v); }
std::string N3(double v) { return formatPicture("@n3", v); }

IntegritetResult RunIntegritetstest(const IntegritetOptions& options,
                                    const IntegritetStatus& status) {
  dict::OpenFiles files{dict::File_Budsjett, dict::File_Budsjett_Perioder, dict::File_Fakt_L,
                        dict::File_Faktura,  dict::File_Finans,            dict::File_Forventet,
                        dict::File_Kontr_L,  dict::File_Kontrakt,          dict::File_Oppdrag,
                        dict::File_Prosjekt, dict::File_Konto_Pl};
  if (!files.opened()) {
    // Refused for a lock (said): broken off before anything is read.
    IntegritetResult refused;
    refused.brokenOff = true;
    return refused;
  }
  // The run judges no save: a total it cannot store is logged, whatever it
  // was before.
  const budget::RefuseSumsPastRange logged;
  IntegritetRun run;
  run.opt = options;
  run.status = status;
  IntegritetResult result;

  for (int line = 2; line <= 4; ++line) run.show(line, "");
  // Mode "wb" empties the log of the previous run and leaves the line ends as write makes them. If
  // the file cannot be opened the test still runs, only without a log.
  run.log = std::fopen(tav::os::nativePath(IntegritetLogPath()).c_str(), "wb");
  // 56 pairs and a closing dash make 113 characters, which stays below the cut in write.
  const std::string separator = [] {
    std::string s;
    for (int i = 0; i < 56; ++i) s += "- ";
    return s + "-";
  }();
  run.write("Test av filenes integritet den: " + formatPicture("@d5.", budget::Today()) + " kl. " +
            formatPicture("@t1", tav::Clock()));
  run.write(separator);

  // The buffers come back as they were before the run. The run moves no
  // record they hold, so giving them back once at its end leaves them as a
  // give-back after each project would.
  budget::KeepBuffer keepProject(PRO), f(FIN), fak(FAK), fl(F_L), kon(KON), kl(K_L), forv(FOR),
      bud(BUD);
  // The upper limit is put in a string as wide as the project number, so the raw comparison in the
  // loop sets two fields of equal length against each other. The limit itself is included.
  Str<8> til;
  til = options.tilOppdrag;
  PRO.clear();
  PRO.OPPDRAG_NR = options.fraOppdrag;
  PRO.setAt(PRO.PROSJEKT_KEY);
  for (PRO.next(); st::errorCode() == 0 && !(PRO.OPPDRAG_NR.raw() > til.raw()); PRO.next()) {
    if (!TestProsjekt(run)) {
      result.brokenOff = true;
      break;
    }
    // Reached only when the project was completed; the counts of a project that broke off are not
    // added.
    result.corrections += run.corrections;
    result.unstorable += run.unstorable;
  }
  // A log without "Ferdig!" at its end is thus the mark of a run that was broken off.
  if (result.brokenOff) {
    if (run.log) std::fclose(run.log);
    budget::FlushSaid(false);
    return result;
  }

  run.show(2, "Ferdig!");
  // A total that could not be stored is no correction, but the run was not
  // in order either.
  const std::string total = result.corrections || result.unstorable
                                ? "Antall feil korrigert: " + N3(result.corrections)
                                : std::string("Alt var i orden!");
  const std::string unstorable =
      result.unstorable ? "Antall summer som ikke kunne lagres: " + N3(result.unstorable) : std::string();
  run.show(3, total);
  run.show(4, unstorable);
  run.write("Ferdig!");
  run.write(total);
  if (result.unstorable) run.write(unstorable);
  if (run.log) std::fclose(run.log);
  return result;
}

}  // namespace tav::contracts
