/*
 * Prints one project's budget lines in a single pass, with the layout and arithmetic supplied by
 * an OkonomiReport. `first` places the budget file at the project, reads one line and fills the
 * thread's page header; `next` prints the line in the buffers and then reads the following one.
 * The report's functions take their data from the shared record buffers (BUD, PRO, OPP, K_G), so
 * look-ups must be done before they are called. Group footers come out when a key changes, before
 * the new row's texts are taken.
 */
#include "reports/okonomi.h"

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/warnings.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "reports/printed.h"
#include "reports/run_rapport.h"

namespace tav::reports {

using namespace tav::dict;

namespace {
thread_local OkonomiHeader header;
}

const OkonomiHeader& CurrentOkonomiHeader() { return header; }

void OkonomiAmounts(fw::ReportBand& b, const OkonomiReport& spec, const std::vector<double>& v, double y,
                    const print::Font& f, int which) {
  // Stops at the shorter of the two lists, so a value without a column is not printed.
  for (size_t i = 0; i < spec.columns.size() && i < v.size(); ++i) {
    const OkonomiColumn& c = spec.columns[i];
    // A group sum falls back to the ordinary sum position when groupSumX is 0: with sumX 84, a
    // groupSumX of 83 prints at 83 and one of 0 at 84.
    const double x = which == 0 ? c.x : which == 2 && c.groupSumX > 0 ? c.groupSumX : c.sumX;
    b.field(x, y, which == 0 ? c.picture : c.sumPicture, v[i], f);
  }
}

void RunOkonomiReport(const OkonomiReport& spec) {
  if (spec.precondition && !spec.precondition()) return;
  fw::PrintedReport r("Økonomisk oversikt", spec.orientation, spec.margins);
  r.files = {File_Budsjett, File_Budsjett_Perioder, File_Kontr_L, File_Prosjekt, File_Oppdrag, File_Kunder,
             File_Konto_gruppe};
  const bool group = spec.byGroup;
  const tav::store::Key& key = group ? BUD.BUDSJETT_KEY3 : BUD.BUDSJETT_KEY;
  const std::string project = Thr_Oppdrag_Nr.clip();
  std::string nivaa1Text;  // LOC:KONTO_TEKST_NIVAA1: kept from group to group
  std::string groupText;   // the account group's text of the row before
  int read = 0;
  // At least 1, so that `percent` never divides by zero when the file is closed or empty.
  const double total = static_cast<double>(std::max<uint64_t>(1, BUD.isOpen() ? BUD.records() : 1));

  fw::ReportPages& pages = r.pages;
  pages.headerX = spec.margins.left;
  pages.headerY = 10;
  pages.columns(static_cast<int>(spec.columns.size()));
  pages.pageHeader = [&](int page) {
    const print::Font bold = Arial(8, true);
    fw::ReportBand b;
    b.text(0, 0, header.organisation, bold)
        .text(0, 4, "Økonomisk oversikt", bold)
        .text(0, 8, "Prosjekt:", bold)
        .text(16, 8, header.oppdragNr, bold)
        .text(0, 12, "Oppdragsgiver:", bold)
        .text(32, 12, header.kunde.substr(0, 30), bold, print::Align::Left, 48);
    spec.header(b, page);
    return b;
  };
  pages.addGroup({.key = [] { return upperUtf8(BUD.OPPDRAG_NR.clip()); },
                  .footer = [&](const fw::ReportPages::Sums& s, const std::string&) {
                    return spec.projectFooter(s, header.utskrevet);
                  }});
  // The groups are added from the outermost inwards. For running sums, resetOn 0 names the project
  // group, so a change of account group alone does not restart them.
  if (group)
    pages.addGroup({.key = [] { return upperUtf8(BUD.KTO_GRUPPE.clip()); },
                    .footer = [&](const fw::ReportPages::Sums& s, const std::string&) {
                      return spec.groupFooter(s, groupText);
                    },
                    .resetOn = spec.groupRunning ? 0 : -1});
  pages.addGroup({.key = [] { return upperUtf8(BUD.KTO_NIVAA_1.clip()); },
                  .footer = [&](const fw::ReportPages::Sums& s, const std::string& k) {
                    return spec.nivaa1Footer(s, k, nivaa1Text);
                  }});

  auto readNext = [&] {
    BUD.next();
    const int e = tav::store::errorCode();
    // Codes 0 and 33 give no message; any code but 0 ends the run.
    if (e != 0 && e != 33) ShowWarningText(35, spec.readError);
    const bool more = e == 0 && SameProject(BUD.OPPDRAG_NR, Thr_Oppdrag_Nr);
    if (more) ++read;
    return more;
  };
  auto lookUps = [] {
    PRO.clear();
    PRO.OPPDRAG_NR = BUD.OPPDRAG_NR;
    GetOrClear(PRO, PRO.PROSJEKT_KEY);
    OPP.clear();
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    GetOrClear(OPP, OPP.OPPDRAG_KEY1);
  };
  r.first = [&] {
    BUD.clear();
    BUD.OPPDRAG_NR = project;
    BUD.setAt(key);
    if (!readNext()) return false;
    lookUps();
    // Needs the assignment that lookUps() has just read, for its customer number.
    KUN.clear();
    KUN.KUNDE_NR = OPP.KUNDE_NR;
    GetOrClear(KUN, KUN.KUNDER_KEY);
    header.organisation = OrganisationName();
    header.oppdragNr = BUD.OPPDRAG_NR.clip();
    header.prosjekt = OPP.STED.clip() + " - " + OPP.SAK.clip();
    header.kunde = KUN.NAVN.clip();
    header.utskrevet = "Utskrevet " + formatPicture("@d05.", Today());
    return true;
  };
  r.percent = [&] { return static_cast<int>(std::min(100.0, read * 100.0 / total)); };
  r.next = [&] {
    pages.advance();  // the footers of what closes see the row before
    lookUps();
    K_G.clear();
    K_G.KTO_GRUPPE = BUD.KTO_GRUPPE;
    GetOrClear(K_G, K_G.KKTO_GRUPPE_KEY);
    // Set after advance(), so a closing group's footer still had its own text.
    groupText = K_G.KTO_GRUPPE_TEKST.clip();
    const std::vector<double> v = spec.values();
    // A line without a second level supplies the heading text; the group's further lines leave it
    // for the footer.
    if (BUD.KTO_NIVAA_2.blank()) nivaa1Text = BUD.KONTO_TEKST.clip();
    pages.band(spec.detail(v));
    pages.add(v);
    return readNext();
  };
  // The callbacks hold references to `spec` and to locals here, so the run has to finish within
  // this call.
  r.run();
}

}  // namespace tav::reports
