// The alert cases of the demo: on the first running projects, cases with
// notices in every state the alert tree shows (waiting, due, overdue,
// handled), handled cases with and without a change order, and a case
// without notices. The deadlines are computed from the received dates by
// the types' rule, relative to the real date, so the tree and the start-up
// check show due alerts whenever the demo is opened. The first project's
// assignment has the demo's administrator as its case officer, so its
// notices are his and the program asks him about them at start-up.
#include "demo/alerts.h"

#include <string>
#include <vector>

#include "demo/generator.h"
#include "dictionary/alert_rules.h"
#include "dictionary/files.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::demo {

namespace {

namespace st = tav::store;
using namespace tav::dict;

constexpr const char* kStandard = "NS 8405";

struct NoticeSpec {
  const char* type;
  int receivedAgo;   // days before today
  int handledAgo;    // days before today; -1 open
  const char* text;
};

struct CaseSpec {
  const char* sakNr;
  const char* text;
  int handledAgo;      // -1 open
  bool inChangeOrder;  // handled in the project's first change order, when it has one
  std::vector<NoticeSpec> notices;
};

const CaseSpec kCases[] = {
    {"2025/101", "Uforutsette grunnforhold ved fundamentering", -1, false,
     {{"Krav om vederlag", 1, -1, "Krav om tillegg for fjellsprengning"},
      {"Varsel om endring", 12, -1, "Varsel om forhold i byggegrop"},
      {"Varsel om endring", 20, -1, "Varsel om endret fundamentering"},
      {"Svar på varsel", 40, 30, "Svar sendt entreprenør"}}},
    {"2025/102", "Endret løsning for tak", 10, true,
     {{"Varsel om endring", 60, 45, "Varsel om endret takløsning"}}},
    {"2025/103", "Forsinket levering av vinduer", 5, false,
     {{"Fristforlengelse", 30, 5, "Krav om fristforlengelse 14 dager"}}},
    {"2025/104", "Mulig tillegg for rivning", -1, false, {}},
};

struct Target {
  std::string nr, officer;
};

// The running projects that have a contract, in number order.
std::vector<Target> runningProjects(size_t count) {
  std::vector<Target> out;
  PRO.clear();
  PRO.set(PRO.PROSJEKT_KEY);
  for (PRO.next(); st::errorCode() == 0 && out.size() < count; PRO.next()) {
    if (PRO.AVSLUTTET != 0) continue;
    KON.clear();
    KON.OPPDRAG_NR = PRO.OPPDRAG_NR;
    KON.setAt(KON.KONTR_KEY);
    KON.next();
    if (st::errorCode() != 0 || !(KON.OPPDRAG_NR == PRO.OPPDRAG_NR)) continue;
    out.push_back({PRO.OPPDRAG_NR.clip(), ""});
  }
  return out;
}

// The lowest-numbered contract and change order of `nr` (0 when none).
int firstOf(st::File& f, Str<8>& project, Short& number, const st::Key& key, const std::string& nr) {
  f.clear(-1);
  project = nr;
  f.setAt(key);
  f.next();
  if (st::errorCode() != 0 || !(project == nr)) return 0;
  return number.get();
}

void writeCase(const Target& t, int nr, const CaseSpec& c, int32_t today, int& records) {
  VAR.clear();
  VAR.OPPDRAG_NR = t.nr;
  VAR.NR = nr;
  Put(VAR.SAK_NR, c.sakNr);
  Put(VAR.TEKST, c.text);
  VAR.KONTRAKT_NR = firstOf(KON, KON.OPPDRAG_NR, KON.KONTRAKT_NR, KON.KONTR_KEY, t.nr);
  PRO.OPPDRAG_NR = t.nr;
  PRO.get(PRO.PROSJEKT_KEY);
  VAR.ANSVARLIG = PRO.PROSJEKTLEDER;
  if (c.handledAgo >= 0) VAR.IVARETATT_DATO = today - c.handledAgo;
  if (c.inChangeOrder) VAR.ENDRING_NR = firstOf(END, END.OPPDRAG_NR, END.ENDRING_NR, END.ENDRING_KEY, t.nr);
  VAR.REG_DATO = today - 1;
  VAR.REG_IDENT = PRO.PROSJEKTLEDER;
  VAR.add();
  Check(VAR, "add");
  ++records;

  int n = 0;
  for (const NoticeSpec& s : c.notices) {
    V_L.clear();
    V_L.OPPDRAG_NR = t.nr;
    V_L.NR = nr;
    V_L.VARSEL_NR = ++n;
    Put(V_L.STANDARD, kStandard);
    Put(V_L.TYPE, s.type);
    Put(V_L.TEKST, s.text);
    V_L.DATO = today - s.receivedAgo;
    ReadVarselType();
    if (const auto frist = VarselFrist(V_L.DATO, V_T.FRIST, V_T.FRISTTYPE.clip())) V_L.FRIST = *frist;
    if (s.handledAgo >= 0) V_L.IVARETATT_DATO = today - s.handledAgo;
    V_L.ANSVARLIG = t.officer;
    V_L.REG_DATO = V_L.DATO;
    V_L.REG_IDENT = t.officer;
    V_L.add();
    Check(V_L, "add");
    ++records;
  }
}

}  // namespace

void WriteAlerts(const std::string& userIdent, int64_t& records) {
  OpenFiles files{File_Prosjekt, File_Oppdrag, File_Kontrakt, File_Endring, File_Varsel, File_Varsel_L,
                  File_Varsel_Type};
  const int32_t today = tav::Today();
  std::vector<Target> targets = runningProjects(3);
  st::begin({&OPP, &VAR, &V_L}, 30);
  Check(VAR, "begin");
  int written = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    OPP.OPPDRAG_NR = t.nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    Check(OPP, "get");
    if (i == 0) {
      OPP.SAKSBEH = userIdent;
      OPP.put();
      Check(OPP, "put");
    }
    t.officer = OPP.SAKSBEH.clip();
    int nr = 0;
    for (const CaseSpec& c : kCases) writeCase(t, ++nr, c, today, written);
  }
  st::commit();
  Check(VAR, "commit");
  records += written;
}

}  // namespace tav::demo
