// The economy of the demo: what the users of a building owner would have
// registered on each project through the contract, invoice and
// expected-change forms. Every record goes through the forms' save entries,
// so the stored totals, the automatic VAT lines, the period rows and the
// reserve come out exactly as the program keeps them.
#include "demo/economy.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "changes/changes.h"
#include "contracts/contracts.h"
#include "demo/generator.h"
#include "demo/random.h"
#include "demo/vocabulary.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::demo {

namespace {

namespace st = tav::store;

const char* const kContractTexts[] = {
    "Grunn- og betongarbeider", "Tømrer- og snekkerarbeider", "Rørleggerarbeider",
    "Elektroarbeider",          "Ventilasjonsanlegg",         "Maler- og gulvarbeider",
    "Utomhusarbeider",          "Rivingsarbeider",            "Stålarbeider",
};
const char* const kExpectedTexts[] = {
    "Uforutsette grunnforhold", "Tillegg etter befaring", "Økte mengder",
    "Endret løsning etter brukermøte", "Fordyrende myndighetskrav",
};

// The boxes a save would show are answered as a user at a desk would: OK.
class QuietMessages : public dict::MessageService {
 public:
  int message(const std::string&, const std::string&, dict::Icon, int, int defaultButton) override {
    return defaultButton;
  }
  [[noreturn]] void halt(const std::string& m) override { throw Failure{m}; }
};

struct Line {
  std::string konto;
  int32_t budget = 0;
};

struct Project {
  std::string nr, leader;
  int32_t start = 0, end = 0, finished = 0;
  int periods = 0;
  std::vector<Line> lines;          // ordinary budget lines
  std::vector<std::string> parties; // contract parties
  struct Phase {
    std::string nr;
    int32_t start = 0, end = 0;
  };
  std::vector<Phase> phases;
};

std::vector<Project> ReadProjects() {
  std::vector<Project> out;
  PRO.clear();
  PRO.set(PRO.PROSJEKT_KEY);
  for (PRO.next(); st::errorCode() == 0; PRO.next()) {
    Project p;
    p.nr = PRO.OPPDRAG_NR.clip();
    p.leader = PRO.PROSJEKTLEDER.clip();
    p.start = PRO.PLANLEGGING_STARTER;
    p.end = PRO.GJENNOMF_AVSLUTTES;
    p.finished = PRO.AVSLUTTET;
    p.periods = PRO.ANTALL_PERIODER;
    out.push_back(p);
  }
  for (Project& p : out) {
    PRO.OPPDRAG_NR = p.nr;
    PRO.get(PRO.PROSJEKT_KEY);
    const dict::ProsjektRecord pro = PRO;
    BUD.clear();
    BUD.OPPDRAG_NR = p.nr;
    BUD.setAt(BUD.BUDSJETT_KEY);
    for (BUD.next(); st::errorCode() == 0 && BUD.OPPDRAG_NR == p.nr; BUD.next())
      if (!budget::IsMvaKonto(pro, BUD.KONTO_NR) && !(BUD.KONTO_NR == pro.KTO_RESERVE) &&
          BUD.BUDSJETT_2 > 0)
        p.lines.push_back({BUD.KONTO_NR.clip(), BUD.BUDSJETT_2});
    K_P.clear();
    K_P.OPPDRAG_NR = p.nr;
    K_P.setAt(K_P.KONTR_P_KEY);
    for (K_P.next(); st::errorCode() == 0 && K_P.OPPDRAG_NR == p.nr; K_P.next())
      p.parties.push_back(K_P.KONTR_P_NR.clip());
    FRA.clear();
    FRA.OPPDRAG_NR = p.nr;
    FRA.setAt(FRA.FRAMDRIFT_KEY);
    for (FRA.next(); st::errorCode() == 0 && FRA.OPPDRAG_NR == p.nr; FRA.next())
      p.phases.push_back({FRA.FASE_NR.clip(), FRA.START, FRA.SLUTT});
  }
  return out;
}

class Writer {
 public:
  Writer(int64_t& saves) : saves_(saves) {}

  void project(const Project& p, Random& r) {
    if (p.lines.empty() || p.parties.empty() || p.start == 0) return;
    dict::Glo_Ident = p.leader;
    const int32_t today = DemoToday();
    const int32_t until = std::min(today, p.end ? p.end : today);
    if (p.start + 30 >= until) return;  // nothing ordered yet

    // Contracts, each on a few accounts of the budget, for part of their budget.
    std::vector<Line> free = p.lines;
    r.shuffle(free);
    const int contracts = static_cast<int>(std::min<int64_t>(
        r.range(1, 4), static_cast<int64_t>(std::min(free.size(), p.parties.size()))));
    for (int c = 1; c <= contracts; ++c) {
      const int32_t approved = p.start + static_cast<int32_t>(r.range(10, 60));
      KON.clear();
      KON.OPPDRAG_NR = p.nr;
      KON.KONTRAKT_NR = c;
      KON.TEKST = kContractTexts[r.range(0, std::size(kContractTexts) - 1)];
      KON.KONTR_P_NR = p.parties[static_cast<size_t>(c - 1)];
      KON.STANDARD = r.pick(Standards());
      KON.GODKJ_DATO = approved;
      KON.INDEKS_DATO = Date(Month(approved), 15, Year(approved));
      KON.STARTER = approved + 14;
      KON.FRIST = p.end;
      KON.REG_DATO = approved;
      KON.REG_IDENT = p.leader;
      // The last contract belongs to the phase it starts in, so a phase of
      // the demo has a contract to carry with it.
      if (c == contracts)
        for (const Project::Phase& ph : p.phases)
          if (ph.start <= KON.STARTER && KON.STARTER <= ph.end) KON.FASE_NR = ph.nr;
      const dict::KontraktRecord primed = KON;
      require(contracts::SaveKontrakt(1, primed), "kontrakt", p.nr);

      // Its lines: what is left of the accounts is shared out.
      const size_t take = static_cast<size_t>(
          std::min<int64_t>(r.range(1, 3), static_cast<int64_t>(free.size()) - (contracts - c)));
      std::vector<std::pair<std::string, double>> lines;
      for (size_t k = 0; k < take && !free.empty(); ++k) {
        const Line l = free.back();
        free.pop_back();
        double amount = std::round(l.budget * (0.55 + 0.4 * r.unit()));
        if (r.chance(20)) amount += 0.5;
        K_L.clear();
        K_L.OPPDRAG_NR = p.nr;
        K_L.KONTRAKT_NR = c;
        K_L.KONTO_NR = l.konto;
        K_L.BELOP = amount;
        dict::Kontr_LRecord opening = K_L;
        opening.BELOP = 0.0;
        require(contracts::SaveKontr_L(1, opening), "kontraktlinje", p.nr);
        lines.push_back({l.konto, amount});
      }
      invoices(p, r, c, approved, until, lines);
    }
    if (!p.finished) expected(p, r);
  }

 private:
  // Invoices of a contract spread over its running time: instalments of its
  // lines, the last one final when the project is finished.
  void invoices(const Project& p, Random& r, int kontrakt, int32_t from, int32_t until,
                const std::vector<std::pair<std::string, double>>& lines) {
    const int count = static_cast<int>(p.finished ? r.range(3, 6) : r.range(0, 5));
    if (count == 0 || from + 30 >= until) return;
    std::vector<double> invoiced(lines.size(), 0);
    for (int i = 1; i <= count; ++i) {
      const int32_t date = from + static_cast<int32_t>((until - from) * i / (count + 1));
      const bool last = p.finished && i == count;
      FAK.clear();
      FAK.OPPDRAG_NR = p.nr;
      FAK.BILAG_NR = ++bilag_;
      FAK.KONTRAKT_NR = kontrakt;
      KON.OPPDRAG_NR = p.nr;
      KON.KONTRAKT_NR = kontrakt;
      KON.get(KON.KONTR_KEY);
      FAK.KONTR_P_NR = KON.KONTR_P_NR;
      FAK.FAKT_NR = std::to_string(20000 + r.range(0, 79999));
      FAK.TEKST = last ? "Sluttfaktura" : "Avdrag " + std::to_string(i);
      FAK.FAKT_DATO = date;
      FAK.FORFALL_DATO = date + 30;
      if (date + 25 < DemoToday()) FAK.BET_DATO = date + 25;
      FAK.AAR = std::to_string(Year(date));
      FAK.PERIODE = budget::CalcPeriodeNr(p.periods, date);
      FAK.SLUTTFAKTURA = last ? 1 : 0;
      FAK.REG_DATO = date;
      FAK.REG_IDENT = p.leader;
      dict::FakturaRecord primed = FAK;
      primed.SLUTTFAKTURA = 0;
      require(contracts::SaveFaktura(1, primed), "faktura", p.nr);

      for (size_t k = 0; k < lines.size(); ++k) {
        // A finished contract is invoiced in full, a running one in part.
        const double share = last ? 1.0 : (0.5 + 0.3 * r.unit()) / count;
        double amount = last ? lines[k].second - invoiced[k]
                             : std::round(lines[k].second * share * 100) / 100;
        amount = std::round(amount * 100) / 100;
        if (amount == 0) continue;
        invoiced[k] += amount;
        F_L.clear();
        F_L.OPPDRAG_NR = p.nr;
        F_L.BILAG_NR = bilag_;
        const dict::Fakt_LRecord opening = F_L;
        F_L.KONTRAKT_NR = kontrakt;
        F_L.KONTO_NR = lines[k].first;
        F_L.BELOP = amount;
        require(contracts::SaveFakt_L(1, opening), "fakturalinje", p.nr);
      }
    }
  }

  // Expected changes on a running project. A budget line that carries an
  // expected amount before its first change has it replaced, as the form's
  // question answered Yes does.
  void expected(const Project& p, Random& r) {
    const int count = static_cast<int>(r.range(0, 2));
    for (int i = 1; i <= count; ++i) {
      const Line& l = r.pick(p.lines);
      const bool replace = replaceAsked(p.nr, l.konto);  // reads Budsjett and Forventet
      FOR.clear();
      FOR.OPPDRAG_NR = p.nr;
      FOR.FORVENTET_NR = i;
      FOR.KONTO_NR = l.konto;
      FOR.TEKST = kExpectedTexts[r.range(0, std::size(kExpectedTexts) - 1)];
      FOR.BELOP = static_cast<int32_t>(std::round(l.budget * (r.unit() * 0.3 - 0.05) / 1000) * 1000);
      FOR.REG_DATO = DemoToday();
      FOR.REG_IDENT = p.leader;
      const dict::ForventetRecord opening = FOR;
      require(changes::SaveForventet(1, opening, replace), "forventet", p.nr);
    }
  }

  bool replaceAsked(const std::string& project, const std::string& konto) {
    BUD.clear();
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = konto;
    BUD.get(BUD.BUDSJETT_KEY);
    if (st::errorCode() != 0 || BUD.FORVENTET == 0) return false;
    return !budget::ExistsForventet(konto, project);
  }

  void require(const budget::SaveResult& r, const char* what, const std::string& project) {
    if (r.response != 1) throw Failure{std::string("the save of a ") + what + " of project " +
                                       project + " was refused"};
    ++saves_;
  }

 public:
  void resetProject() { bilag_ = 0; }

 private:
  int64_t& saves_;
  int bilag_ = 0;
};

}  // namespace

bool WriteEconomy(uint64_t seed, int64_t& saves, std::string& error) {
  QuietMessages quiet;
  dict::SetMessageService(&quiet);
  budget::SetFixedToday(DemoToday());
  const std::string ident = dict::Glo_Ident.clip();
  bool ok = true;
  try {
    dict::OpenFiles files{dict::File_Prosjekt, dict::File_Budsjett, dict::File_Kontr_P,
                          dict::File_Framdrift};
    const std::vector<Project> projects = ReadProjects();
    Random master(seed ^ 0x6563306e6f6d79ull);
    Writer w(saves);
    for (const Project& p : projects) {
      Random r = master.fork();
      w.resetProject();
      w.project(p, r);
    }
  } catch (const Failure& f) {
    error = f.message;
    ok = false;
  }
  dict::Glo_Ident = ident;
  budget::SetFixedToday(0);
  dict::SetMessageService(nullptr);
  return ok;
}

}  // namespace tav::demo
