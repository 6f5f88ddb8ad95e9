/*
 * Writes one project's schedule as a tab-separated text file: a heading, the project at level 1,
 * its phases at level 2 and each phase's contracts at level 3. ExportMSProject() runs the window
 * and settles the name; WriteSchedule() reads the records, builds every row in memory through
 * Task() and replaces the file at the end. The record buffers are shared, and the phase held in
 * FRA supplies the key for the contract loop inside it.
 */
#include <cmath>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "platform/os/paths.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "reports/export_common.h"
#include "reports/file_access.h"
#include "reports/letters.h"
#include "reports/text_exports.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

namespace {

// The order here is the index used for the fields of every row: f[4] is "Varighet" and f[14]
// "Notater". Moving a column means changing those indexes too, and the wider limit Task() gives to
// index 14.
constexpr const char* kHeadings[15] = {"ID",       "WBS",     "Disposisjonsnivå", "Navn",          "Varighet",
                                       "Start",    "Slutt",   "Tidsfrist",        "% fullført",    "Navn_på_ressurser",
                                       "Kontaktperson", "Milepæl", "Betingelsestype", "Betingelsesdato", "Notater"};

// Date 0 means no date and gives an empty field.
std::string DateField(int32_t d) { return d == 0 ? std::string() : formatPicture("@d05.", d); }
// The number without the blanks the picture pads it with; if the picture gives only blanks, the
// result is empty.
std::string Days(int32_t n) {
  std::string s = formatPicture("@n_4B", n);
  return std::string(clipView(s.substr(s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '))));
}

// One task line: every field cut to its width (50, the notes 200), its
// trailing blanks removed, quoted with its quotes doubled, and the fields
// joined by tabs.
std::string Task(const std::string (&fields)[15]) {
  std::string line;
  for (int i = 0; i < 15; ++i) {
    // Converted before it is cut, so the widths count characters of one byte each and the cut
    // cannot split a letter such as "ø", which takes two bytes in UTF-8.
    std::string v = toCp1252(fields[i]);
    v = std::string(clipView(v.substr(0, i == 14 ? 200 : 50)));
    std::string q = "\"";
    // The text 5" rør becomes "5"" rør" with its outer quotes, so a quote inside a field does not
    // end it.
    for (char c : v) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += (i ? "\t" : "") + q + "\"";
  }
  return line + "\r\n";
}

// The data directory is used when no document directory is set.
std::string DefaultName() {
  const std::string dir = DatasettInForce().DOKUMENTFILER.clip();
  return (dir.empty() ? DatasettInForce().DATAKATALOG.clip() : dir) + "\\Tavrik2MSProj.txt";
}

// The schedule of the thread's project into `name`; the number of task
// rows written, or -1 when nothing was written.
int WriteSchedule(const std::string& name, const std::function<void(const std::string&)>& show) {
  // Anything but Yes leaves the existing file alone, and No is the default button. This comes
  // before any record is read.
  if (tav::os::pathExists(name) &&
      ui::message("Fila finnes fra før! Skal den overskrives?", "Advarsel", ui::Icon::Information,
                  ui::Button::Yes + ui::Button::No, ui::Button::No) != ui::Button::Yes)
    return -1;
  PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
  PRO.get(PRO.PROSJEKT_KEY);
  // A record not found is blanked, so the row gets empty fields and not what the buffer held
  // before. OPP and K_P are treated the same way.
  if (st::errorCode() != 0) PRO.clear();
  OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
  OPP.get(OPP.OPPDRAG_KEY1);
  if (st::errorCode() != 0) OPP.clear();
  const std::string leader = CaseOfficerName(PRO.PROSJEKTLEDER.clip());
  ui::WaitCursor wait;

  std::string bytes;
  {
    std::string head[15];
    for (int i = 0; i < 15; ++i) head[i] = kHeadings[i];
    bytes += Task(head);
  }
  int row = 0;
  // The caller raises `row` before calling this, so the project gets ID 1 and the heading is not
  // counted.
  auto add = [&](std::string (&f)[15]) {
    f[0] = std::to_string(row);
    bytes += Task(f);
    show("Skriver linje " + formatPicture("@n_4", row));
  };
  {
    std::string f[15];
    ++row;
    f[1] = "0";
    f[2] = "1";
    f[3] = OPP.OPPDRAG_NR.clip() + "-" + OPP.STED.clip() + "-" + OPP.SAK.clip();
    f[5] = DateField(PRO.PLANLEGGING_STARTER);
    f[6] = DateField(PRO.AVSLUTTET);
    f[7] = DateField(PRO.GJENNOMF_AVSLUTTES);
    f[10] = leader;
    f[12] = "Så snart som mulig";
    f[14] = PRO.KOMMENTAR.clip();
    add(f);
  }
  // Taken once, so that all overdue contracts get the same finish date even if the run passes
  // midnight.
  const int32_t today = Today();
  FRA.clear(-1);
  FRA.OPPDRAG_NR = Thr_Oppdrag_Nr;
  FRA.setAt(FRA.FRAMDRIFT_KEY);
  for (FRA.next(); st::errorCode() == 0 && SameKey(FRA.OPPDRAG_NR, Thr_Oppdrag_Nr); FRA.next()) {
    {
      std::string f[15];
      ++row;
      f[1] = FRA.FASE_NR.clip();
      f[2] = "2";
      f[3] = FRA.BESKRIVELSE.clip();
      f[4] = Days(FRA.SLUTT - FRA.START);
      f[5] = DateField(FRA.START);
      f[6] = DateField(FRA.SLUTT);
      // Only a phase with a blank MILEPEL gets its end date as deadline as well; for others the
      // column stays empty.
      if (FRA.MILEPEL.blank()) f[7] = DateField(FRA.SLUTT);
      f[10] = FRA.ANSVARLIG.clip();
      f[11] = FRA.MILEPEL.clip();
      f[12] = FRA.SLUTT != 0 ? "Ferdig tidligst" : "Så snart som mulig";
      f[14] = FRA.KOMMENTAR.clip();
      add(f);
    }
    // The search starts from the phase now in FRA and stops at the first contract of another phase
    // or project. A phase without contracts just gets no level 3 rows.
    KON.clear(-1);
    KON.OPPDRAG_NR = FRA.OPPDRAG_NR;
    KON.FASE_NR = FRA.FASE_NR;
    KON.setAt(KON.KONTR_KEY3);
    for (KON.next(); st::errorCode() == 0 && SameKey(KON.OPPDRAG_NR, FRA.OPPDRAG_NR) && SameKey(KON.FASE_NR, FRA.FASE_NR);
         KON.next()) {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
      K_P.get(K_P.KONTR_P_KEY);
      if (st::errorCode() != 0) K_P.clear();
      // The take-over date comes first, then the deadline, but a deadline already passed is moved
      // to today. With today as 500: FRIST 520 gives 520, FRIST 480 gives 500, and OVERTATT 470
      // gives 470 whatever the deadline. A FRIST of 0 also gives today.
      int32_t finish = KON.FRIST;
      if (KON.OVERTATT != 0)
        finish = KON.OVERTATT;
      else if (KON.FRIST < today)
        finish = today;
      std::string f[15];
      ++row;
      // Contract 7 under phase "2" becomes "2.7", which places it below its phase.
      f[1] = FRA.FASE_NR.clip() + "." + std::to_string(KON.KONTRAKT_NR.get());
      f[2] = "3";
      f[3] = K_P.KONTR_PART.clip() + " - " + KON.TEKST.clip();
      // Both the first and the last day count: a start of 100 and a finish of 109 give 10 days.
      f[4] = Days(finish - KON.STARTER + 1);
      f[5] = DateField(KON.STARTER);
      f[6] = DateField(finish);
      f[7] = DateField(KON.FRIST);
      // A contract without a sum has nothing invoiced of it yet to show.
      f[8] = std::to_string(KON.SUM == 0 ? 0 : static_cast<long long>(std::trunc(KON.FAKTURERT * 100 / KON.SUM)));
      f[9] = KON.TEKST.clip();
      f[10] = K_P.KONTAKTPERSON.clip();
      f[11] = "Nei";
      f[12] = "Ferdig tidligst";
      // The date that goes with this condition is the take-over date or the deadline as agreed,
      // not moved to today. An overdue contract therefore shows today in f[6] and its old deadline
      // in f[13].
      f[13] = DateField(KON.OVERTATT != 0 ? KON.OVERTATT.get() : KON.FRIST.get());
      f[14] = KON.KOMMENTAR.clip();
      add(f);
    }
  }
  std::string error;
  // The target is first touched here, when every row is ready.
  if (!ReplaceFile(name, bytes, &error)) {
    ui::message("Kan ikke opprette fila " + name, "Advarsel!", ui::Icon::Exclamation);
    return -1;
  }
  // Equals the last ID written: one project row plus its phases and contracts, without the
  // heading.
  return row;
}

}  // namespace

void ExportMSProject() {
  OpenFiles files{File_Datasett, File_Framdrift, File_Kontr_P, File_Kontrakt, File_Oppdrag, File_Prosjekt};
  if (!files.opened()) return;  // refused for a lock, said: no window
  // The schedule's own name: the merge file keeps GLO_FILNAVN.
  Str<255> LOC_FILNAVN;
  LOC_FILNAVN = DefaultName();
  std::string LOC_MELDING;
  ui::Window w("Angi filnavn");
  w.prompt("LOC_FILNAVN_PROMPT", "Filnavn:");
  ui::Control& name = w.row("FILNAVN_ROW");
  name.entry("LOC_FILNAVN", ui::bind(LOC_FILNAVN), "@s79");
  name.button("VELGFIL", "...").tip("Velg eller opprett eksportfile");
  w.string("LOC_MELDING", ui::bind(LOC_MELDING), "@s50");
  ui::Control& buttons = w.row("BUTTONS");
  buttons.button("OK", "OK").defaultButton();
  buttons.button("AVBRYT", "Avbryt");
  while (auto ev = w.accept()) {
    if (ev->accepted("LOC_FILNAVN")) {
      // Refilled from the document directory alone, blank or not: unlike the
      // name the window opens with.
      if (LOC_FILNAVN.blank()) LOC_FILNAVN = DatasettInForce().DOKUMENTFILER.clip() + "\\Tavrik2MSProj.txt";
    } else if (ev->accepted("VELGFIL")) {
      // The dialog starts from the name in the field, and cancelling it keeps that name.
      std::string chosen = LOC_FILNAVN.clip();
      if (ui::fileDialog("Velg en eksportfile", chosen, "Tekst filer|*.txt|Alle filer|*.*", ui::FileMode::Save))
        LOC_FILNAVN = chosen;
    } else if (ev->accepted("OK")) {
      // The name is passed as an argument and GLO_FILNAVN is not touched. A result of -1, from a
      // declined overwrite or a failed write, skips the "Ferdig!" text, but the window closes
      // either way.
      const int rows = WriteSchedule(LOC_FILNAVN.clip(), [&](const std::string& text) { LOC_MELDING = text; });
      if (rows >= 0) LOC_MELDING = "Ferdig! " + formatPicture("@n_4", rows) + " linjer skrevet";
      w.close();
    } else if (ev->accepted("AVBRYT")) {
      w.close();
    }
  }
  // The same value after a written file as after Avbryt.
  Thr_Response = 2;
}

}  // namespace tav::reports
