// The projects of the demo: assignments with their projects, people, plans,
// financing and budgets.
//
// Each project's stored totals are computed from the records written for it
// here: PRO:BUDSJETT and PRO:FORVENTET are the sums over its budget lines
// (the automatic VAT line included), PRO:FINANSIERT the sum of its financing
// lines; the contract and invoice totals stay 0 because no contract or
// invoice is written.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "budget/budget.h"
#include "demo/budget.h"
#include "demo/generator.h"
#include "demo/pictures.h"
#include "demo/vocabulary.h"
#include "dictionary/files.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::demo {

namespace {

constexpr int kLastYear = 2025;
// Projects per transaction: big enough to write fast, small enough that a
// failure late in a large run keeps what came before.
constexpr int kProjectsPerCommit = 500;
constexpr double kVatRate = 25.0;
const char* const kVatAccountIn = "95";
const char* const kVatAccountOut = "96";
const char* const kReserveAccount = "91";
const char* const kLandAccount = "92";

struct BudgetLine {
  std::string account;  // as written: "23"
  std::string text;
  std::string vatCode;
  int32_t budget1 = 0, budget2 = 0, expected = 0;
  bool vatIn = false;
  const char* comment = "";
};

std::string padded(const std::string& account) {
  std::string a = account;
  a.resize(8, ' ');
  return a;
}

std::string lowerFirst(std::string s) {
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

int32_t roundTo(double v, int32_t step) {
  return static_cast<int32_t>(std::llround(v / step)) * step;
}

}  // namespace

void Generator::writeProjects() {
  using namespace tav::dict;
  namespace store = tav::store;
  const std::initializer_list<store::File*> files = {&OPP, &PRO, &MED, &P_D, &GRT, &GRU,
                                                     &FRA, &FIN, &BUD, &B_P, &K_P};
  for (int first = 0; first < options_.projects; first += kProjectsPerCommit) {
    store::begin(files, 30);
    Check(BUD, "begin");
    int last = std::min(options_.projects, first + kProjectsPerCommit);
    for (int i = first; i < last; ++i) writeProject(i);
    store::commit();
    Check(BUD, "commit");
  }
  summary_.projects = options_.projects;
}

void Generator::writeProject(int index) {
  using namespace tav::dict;
  Random r = rng_.fork();
  const int32_t today = DemoToday();

  // Numbers yynnneee: the projects spread over up to eight years (so even a
  // small demo has finished and running projects), numbered within each
  // year; a year with more than 999 gets further stages.
  const int years = std::clamp(options_.projects, 1, 8);
  const int year = kLastYear - years + 1 + index % years;
  const int seq = index / years;
  char number[16];
  std::snprintf(number, sizeof number, "%02d%03d%03d", year % 100, seq % 999 + 1, seq / 999 + 1);

  // Dates: received, planned from start to end, perhaps finished.
  const int32_t received = Date(static_cast<int>(r.range(1, 12)), static_cast<int>(r.range(1, 28)), year);
  const int32_t start = received + static_cast<int32_t>(r.range(15, 90));
  const int32_t duration = static_cast<int32_t>(r.range(300, 1400));
  const int32_t end = start + duration;
  int32_t finished = 0;
  if (end + 30 < today && r.chance(85)) finished = std::min(today, end + static_cast<int32_t>(r.range(10, 60)));

  const Officer& leader = officers_[leaders_.empty() ? 1 : r.pick(leaders_)];
  const Officer& officer = officers_[static_cast<size_t>(r.range(1, static_cast<int64_t>(officers_.size()) - 1))];
  const Firm& customer = r.pick(customers_);
  const std::string site = std::string(r.pick(SiteNames())) + " " + r.pick(BuildingTypes());
  const std::string caseText = r.pick(CaseTexts());

  // ---- Oppdrag --------------------------------------------------------------
  OPP.clear();
  Put(OPP.OPPDRAG_NR, number);
  Put(OPP.STED, site);
  Put(OPP.SAK, caseText);
  OPP.ADRESSE = address(r);
  Put(OPP.POSTNUMMER, r.pick(PostPlaces()).code);
  OPP.TELEFON = phone(r);
  Put(OPP.OPPDRAG_ART, r.pick(AssignmentKinds()).code);
  Put(OPP.KUNDE_NR, customer.number);
  Put(OPP.KONTONR, std::string("0230.") + number);
  OPP.KONTAKTPERS = customer.contact;
  Put(OPP.SAKSBEH, officer.ident);
  OPP.MOTTATT_DATO = received;
  OPP.FERDIG_DATO = finished;
  OPP.REG_DATO = received;
  Put(OPP.REG_IDENT, officer.ident);
  add(OPP);

  // ---- the budget -----------------------------------------------------------
  // The cost budget is spread over accounts of the plan by their usual
  // shares; amounts are whole thousands.
  const bool autoVat = r.chance(80);
  const bool periodised = r.chance(30);
  static const int kPeriodChoices[] = {3, 4, 12};
  const int periodsPerYear = periodised ? r.pick(std::span<const int>(kPeriodChoices)) : 0;
  const double costTotal = std::exp(std::log(3e6) + r.unit() * (std::log(4e8) - std::log(3e6)));
  const int32_t approvedDate = start - static_cast<int32_t>(r.range(10, 60));
  const int32_t revisedDate = approvedDate + static_cast<int32_t>(r.range(20, 200));

  std::vector<BudgetLine> lines;
  std::vector<double> weights;
  for (const Account& a : AccountPlan()) {
    if (a.share == 0 || !r.chance(a.number == std::string(kReserveAccount) ? 60 : 70)) continue;
    BudgetLine l;
    l.account = a.number;
    l.text = a.text;
    l.vatCode = a.vatCode;
    l.vatIn = std::string(a.vatCode) != "0";
    lines.push_back(l);
    weights.push_back(a.share * (0.6 + 0.8 * r.unit()));
  }
  if (lines.empty()) {  // every project has at least its building account
    const Account& a = AccountPlan()[5];
    lines.push_back({a.number, a.text, a.vatCode, 0, 0, 0, true, ""});
    weights.push_back(1);
  }
  double weightSum = 0;
  for (double w : weights) weightSum += w;
  for (size_t k = 0; k < lines.size(); ++k) {
    BudgetLine& l = lines[k];
    l.budget1 = std::max<int32_t>(1000, roundTo(costTotal * weights[k] / weightSum, 1000));
    l.budget2 = l.budget1;
    if (r.chance(45)) {
      l.budget2 = std::max<int32_t>(1000, roundTo(l.budget1 * (0.85 + 0.4 * r.unit()), 1000));
      l.comment = l.budget2 > l.budget1 ? "Økt etter anbudsåpning." : "Redusert etter anbudsåpning.";
    }
  }
  if (r.chance(10)) {  // land bought for the project: no VAT on it
    const auto plan = AccountPlan();
    auto land = std::find_if(plan.begin(), plan.end(),
                             [](const Account& a) { return std::string(a.number) == kLandAccount; });
    BudgetLine l{land->number, land->text, land->vatCode, 0, 0, 0, false, "Kjøp av tomt."};
    l.budget1 = l.budget2 = roundTo(costTotal * (0.05 + 0.1 * r.unit()), 10000);
    lines.push_back(l);
  }
  std::sort(lines.begin(), lines.end(),
            [](const BudgetLine& a, const BudgetLine& b) { return padded(a.account) < padded(b.account); });
  const bool hasReserve = std::any_of(lines.begin(), lines.end(),
                                      [](const BudgetLine& l) { return l.account == kReserveAccount; });

  // The expected amount follows budget, contract and invoiced amounts while
  // the project runs; finishing a project switches that off and keeps the
  // amount.
  for (BudgetLine& l : lines) l.expected = tav::budget::CalcForventet(l.budget2, 0, 0);

  // The automatic input-VAT line sums its share of every flagged line in
  // account order, truncating the running sum after each line.
  BudgetLine vat;
  const bool hasVatLine = autoVat && std::any_of(lines.begin(), lines.end(),
                                                 [](const BudgetLine& l) { return l.vatIn; });
  if (hasVatLine) {
    vat.account = kVatAccountIn;
    vat.text = "Merverdiavgift inn";
    for (const BudgetLine& l : lines) {
      if (!l.vatIn) continue;
      vat.budget1 = AddVat(vat.budget1, l.budget1, kVatRate);
      vat.budget2 = AddVat(vat.budget2, l.budget2, kVatRate);
      vat.expected = AddVat(vat.expected, l.expected, kVatRate);
    }
  }

  int64_t budgetTotal = 0, expectedTotal = 0, reserveTotal = 0;
  for (const BudgetLine& l : lines) {
    budgetTotal += l.budget2;
    expectedTotal += l.expected;
    if (l.account == kReserveAccount) reserveTotal += l.budget2;
  }
  budgetTotal += vat.budget2;
  expectedTotal += vat.expected;

  // ---- financing ----------------------------------------------------------
  // Granted year by year over the running time, sometimes with a grant.
  const int32_t frame = static_cast<int32_t>(std::ceil(budgetTotal * 1.05 / 100000.0)) * 100000;
  struct Financing {
    const char* account;
    int lnr;
    std::string text;
    int32_t amount;
  };
  std::vector<Financing> financing;
  int32_t grant = 0;
  if (r.chance(30)) {
    grant = roundTo(frame * (0.02 + 0.08 * r.unit()), 10000);
    financing.push_back({"2000", 1, r.chance(50) ? "Tilskudd Enova" : "Tilskudd Husbanken", grant});
  }
  {
    const int y1 = Year(start), y2 = Year(end);
    std::vector<int32_t> parts = SplitEvenly(roundTo(frame - grant, 1000), static_cast<size_t>(y2 - y1 + 1));
    for (int y = y1; y <= y2; ++y)
      financing.push_back({"1000", y - y1 + 1, "Bevilgning " + std::to_string(y), parts[static_cast<size_t>(y - y1)]});
  }
  std::sort(financing.begin(), financing.end(), [](const Financing& a, const Financing& b) {
    return std::string(a.account) < b.account || (std::string(a.account) == b.account && a.lnr < b.lnr);
  });
  int64_t financed = 0;
  for (const auto& f : financing) financed += f.amount;

  // ---- Prosjekt -------------------------------------------------------------
  PRO.clear();
  Put(PRO.OPPDRAG_NR, number);
  Put(PRO.PROSJEKTLEDER, leader.ident);
  if (hasReserve) Put(PRO.KTO_RESERVE, kReserveAccount);
  Put(PRO.KTO_MVA_INN, kVatAccountIn);
  PRO.SATS_MVA = kVatRate;
  Put(PRO.KTO_MVA_UT, kVatAccountOut);
  PRO.ANDEL_MVA_UT = 0.0;
  Put(PRO.INDEKS_TYPE, r.pick(IndexTypes()).code);
  PRO.KOSTRA = 0;
  PRO.PERIODISERT_BUDSJETT = periodised ? 1 : 0;
  PRO.ANTALL_PERIODER = periodsPerYear;
  PRO.BUDSJETT = budgetTotal;
  PRO.DATO_OPPRINNELIG_BUDSJETT = approvedDate;
  PRO.DATO_GODKJENT_BUDSJETT = revisedDate;
  PRO.KOSTNADSRAMME = frame;
  PRO.STYRINGSMAAL = static_cast<double>(budgetTotal - reserveTotal);
  PRO.FORVENTET = expectedTotal;
  PRO.KONTRAKT = 0.0;
  PRO.FAKTURA = 0.0;
  PRO.INNESTAAENDE = 0.0;
  PRO.FINANSIERT = financed;
  Put(PRO.STAT_BETEGN, "Bruttoareal");
  PRO.STAT_MENGDE = std::max(50.0, std::round(costTotal / (25000 + 20000 * r.unit())));
  Put(PRO.STAT_ENHET, "m²");
  PRO.AUTO_AVG_BUDSJ = autoVat ? 1 : 0;
  PRO.AUTO_AVG_KONTR = autoVat ? 1 : 0;
  PRO.AUTO_AVG_FAKT = autoVat ? 1 : 0;
  PRO.AUTO_RESERVE = 0;
  PRO.PLANLEGGING_STARTER = start;
  PRO.PLANLEGGING_AVSLUTTES = start + duration / 2;
  PRO.GJENNOMF_STARTER = start + duration / 2 + 1;
  PRO.GJENNOMF_AVSLUTTES = end;
  PRO.AVSLUTTET = finished;
  PRO.STATUSRAPPORT = finished ? 0 : 1;
  PRO.REG_DATO = received;
  Put(PRO.REG_IDENT, leader.ident);
  PRO.KOMMENTAR = "Prosjektet gjelder " + lowerFirst(caseText) + " for " + site + ". Byggherre: " +
                  customer.name + ".";
  // Every third project has a picture of its building in the data set's
  // picture directory, named as the picture dialog would name it.
  if (index % 3 == 0) {
    const std::string file = DAT.BILDEFILER.clip() + "/bygg" + number + ".bmp";
    if (!WriteProjectPicture(file, index / 3)) throw Failure{"cannot write \"" + file + "\""};
    Put(PRO.BILDEFILE, file);
    Put(PRO.BILDETEKST, std::string("bygg") + number);
  }
  add(PRO);

  // ---- Budsjett -------------------------------------------------------------
  auto writeLine = [&](const BudgetLine& l, bool automaticVat) {
    BUD.clear();
    Put(BUD.OPPDRAG_NR, number);
    Put(BUD.KONTO_NR, l.account);
    Put(BUD.KTO_GRUPPE, automaticVat ? "4" : tav::budget::CalcKontoGruppe(l.account));
    Put(BUD.KONTO_TEKST, l.text);
    BUD.BUDSJETT_1 = l.budget1;
    BUD.BUDSJETT_2 = l.budget2;
    BUD.FORVENTET = l.expected;
    if (automaticVat) {
      // As the VAT routine leaves a line it creates: no flags, rate or code.
      BUD.GODKJ_DATO = revisedDate;
      BUD.GODKJ_DATO_2 = revisedDate;
      BUD.REG_DATO = revisedDate;
    } else {
      Put(BUD.MVAKODE, l.vatCode);
      BUD.AVG_MVA_INN = l.vatIn ? 1 : 0;
      BUD.AVG_MVA_SATS = kVatRate;
      BUD.ANDEL_MVA_UT = 0.0;
      BUD.FORV_ENDR = finished ? 0 : 1;
      BUD.AUTO_PAALOPT = periodised ? 1 : 0;
      BUD.GODKJ_DATO = approvedDate;
      BUD.GODKJ_DATO_2 = l.budget2 != l.budget1 ? revisedDate : approvedDate;
      BUD.REG_DATO = approvedDate;
      Put(BUD.KOMMENTAR, l.comment);
    }
    Put(BUD.REG_IDENT, leader.ident);
    add(BUD);
  };
  for (const BudgetLine& l : lines) writeLine(l, false);
  if (hasVatLine) writeLine(vat, true);

  // ---- Budsjett_Perioder ----------------------------------------------------
  // Each line is spread evenly over the project's periods; the VAT account
  // gets per period the VAT of the period's flagged rows, as the period VAT
  // routine computes it.
  if (periodised) {
    const std::vector<YearPeriod> periods = ProjectPeriods(periodsPerYear, start, end);
    std::vector<std::vector<int32_t>> share1, share2;
    for (const BudgetLine& l : lines) {
      share1.push_back(SplitEvenly(l.budget1, periods.size()));
      share2.push_back(SplitEvenly(l.budget2, periods.size()));
    }
    auto writePeriod = [&](const std::string& account, const YearPeriod& p, int32_t b1, int32_t b2) {
      B_P.clear();
      Put(B_P.OPPDRAG_NR, number);
      Put(B_P.KONTO_NR, account);
      Put(B_P.AAR, std::to_string(p.year));
      B_P.PERIODE = p.period;
      B_P.BUDSJETT_1 = b1;
      B_P.BUDSJETT_2 = b2;
      add(B_P);
    };
    for (size_t k = 0; k < lines.size(); ++k)
      for (size_t j = 0; j < periods.size(); ++j)
        writePeriod(lines[k].account, periods[j], share1[k][j], share2[k][j]);
    if (hasVatLine) {
      for (size_t j = 0; j < periods.size(); ++j) {
        int32_t b1 = 0, b2 = 0;
        for (size_t k = 0; k < lines.size(); ++k) {
          if (!lines[k].vatIn) continue;
          b1 = AddVat(b1, share1[k][j], kVatRate);
          b2 = AddVat(b2, share2[k][j], kVatRate);
        }
        if (b1 != 0 || b2 != 0) writePeriod(kVatAccountIn, periods[j], b1, b2);
      }
    }
  }

  // ---- Finans ---------------------------------------------------------------
  for (const auto& f : financing) {
    FIN.clear();
    Put(FIN.OPPDRAG_NR, number);
    Put(FIN.KONTO, f.account);
    FIN.LNR = f.lnr;
    Put(FIN.TEKST, f.text);
    FIN.BELOP = f.amount;
    FIN.REG_DATO = approvedDate;
    Put(FIN.REG_IDENT, leader.ident);
    add(FIN);
  }

  // ---- Medarbeider: a few colleagues besides the leader ---------------------
  {
    std::vector<size_t> members =
        r.distinct(officers_.size() - 1, static_cast<size_t>(r.range(1, 3)));
    for (size_t m : members) {
      const Officer& o = officers_[m + 1];
      if (o.ident == leader.ident) continue;
      MED.clear();
      Put(MED.OPPDRAG_NR, number);
      Put(MED.IDENT, o.ident);
      add(MED);
    }
  }

  // ---- Prosjektdeltaker, Gruppetype, Gruppe ---------------------------------
  std::vector<size_t> people = r.distinct(contacts_.size(), static_cast<size_t>(r.range(3, 7)));
  for (size_t p : people) {
    const Contact& c = contacts_[p];
    P_D.clear();
    Put(P_D.OPPDRAG_NR, number);
    FillPerson(P_D, c);
    P_D.REG_DATO = start;
    Put(P_D.REG_IDENT, leader.ident);
    add(P_D);
  }
  {
    auto types = GroupTypes();
    auto functions = GroupFunctions();
    for (size_t t : r.distinct(types.size(), static_cast<size_t>(r.range(1, 3)))) {
      GRT.clear();
      Put(GRT.OPPDRAG_NR, number);
      Put(GRT.KODE, types[t].code);
      Put(GRT.GRUPPETYPE, types[t].text);
      add(GRT);
      std::vector<size_t> members =
          r.distinct(people.size(), static_cast<size_t>(r.range(2, static_cast<int64_t>(std::min<size_t>(5, people.size())))));
      r.shuffle(members);
      int nummer = 0;
      for (size_t m : members) {
        GRU.clear();
        Put(GRU.OPPDRAG_NR, number);
        Put(GRU.KODE, types[t].code);
        GRU.NUMMER = ++nummer;
        GRU.NAVN = contacts_[people[m]].name;
        Put(GRU.GRUPPEFUNKSJON, functions[std::min<size_t>(static_cast<size_t>(nummer - 1), functions.size() - 1)]);
        add(GRU);
      }
    }
  }

  // ---- Framdrift: the phases laid end to end over the running time ----------
  {
    int32_t from = start;
    int cumulative = 0;
    for (const Phase& ph : Phases()) {
      cumulative += ph.share;
      int32_t to = start + static_cast<int32_t>(static_cast<int64_t>(duration) * cumulative / 100);
      FRA.clear();
      Put(FRA.OPPDRAG_NR, number);
      Put(FRA.FASE_NR, ph.number);
      Put(FRA.BESKRIVELSE, ph.text);
      FRA.START = from;
      FRA.SLUTT = to;
      FRA.ANSVARLIG = leader.name;
      Put(FRA.MILEPEL, ph.milestone ? "Ja" : "Nei");
      add(FRA);
      from = to + 1;
    }
  }

  // ---- Kontr_P: suppliers taken into the project as contract parties -------
  for (size_t s : r.distinct(suppliers_.size(), static_cast<size_t>(r.range(2, 5)))) {
    const Firm& f = suppliers_[s];
    K_P.clear();
    Put(K_P.OPPDRAG_NR, number);
    Put(K_P.KONTR_P_NR, f.number);
    K_P.KONTR_PART = f.name;
    K_P.KONTAKTPERSON = f.contact;
    K_P.ADRESSE = f.address;
    Put(K_P.POSTNR, f.postcode);
    K_P.TELEFON = f.phone;
    K_P.MOBILTELEFON = f.mobile;
    K_P.TELEFAX = f.fax;
    K_P.EMAIL = f.email;
    K_P.URL = f.url;
    Put(K_P.GIRO, f.giro);
    K_P.REG_DATO = start;
    Put(K_P.REG_IDENT, leader.ident);
    add(K_P);
  }
}

}  // namespace tav::demo
