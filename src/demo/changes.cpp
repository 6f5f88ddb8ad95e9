/*
 * Gives up to four projects five change orders each and three expected changes. Targets first
 * collects the whole list of projects with a contract line, since the later steps reuse the shared
 * file buffers. The change orders are added directly to their file, while the expected changes go
 * through SaveForventet, and only these are counted in `saves`. Deadlines are set relative to
 * today, so the demo has overdue, near and distant ones. The contract lines must have been written
 * beforehand; without them nothing is added and the result is still true.
 */
#include "demo/changes.h"

#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "changes/changes.h"
#include "demo/generator.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "shell/core/access.h"

namespace tav::demo {

namespace {

namespace st = tav::store;

// Answers each question with its default button, and turns a halt into a Failure so that
// WriteChanges can report it and return false.
class QuietMessages : public dict::MessageService {
 public:
  int message(const std::string&, const std::string&, dict::Icon, int, int defaultButton) override {
    return defaultButton;
  }
  [[noreturn]] void halt(const std::string& m) override { throw Failure{m}; }
};

struct Order {
  const char* tekst;
  int frist;    // days from today; kNone: no deadline
  int bestilt;  // days from today the order was placed; 0: not ordered
  bool user;    // the logged-in user follows it up
  const char* kommentar;
};
// A deadline offset of 0 would mean today, so having no deadline needs a mark of its own, far
// outside the offsets used in the table.
constexpr int kNone = 1 << 20;
const Order kOrders[] = {
    {"Flytting av sluk i garderobe", -3, 0, true, "Entreprenøren varslet muntlig på byggemøte."},
    {"Ekstra lyspunkter i gang", 5, 0, true, ""},
    {"Endret dørtype i trapperom", 60, 0, false, ""},
    {"Forsterket fundament", -20, -10, false, "Bestilt etter befaring."},
    {"Tilleggsisolering yttervegg", kNone, 0, false, ""},
};

// A project with a contract and a budget line: its first contract
// and that contract's first line's account.
struct Target {
  std::string nr;
  int kontrakt = 0;
  std::string konto;
};

std::vector<Target> Targets() {
  std::vector<Target> out;
  PRO.clear();
  PRO.set(PRO.PROSJEKT_KEY);
  // Running projects first; a finished one where no running one has a
  // contract yet.
  std::vector<std::string> running, finished;
  // Both lists keep the key order of the projects, and the finished ones are appended after the
  // running ones, so they are reached only when fewer than four running projects qualify.
  for (PRO.next(); st::errorCode() == 0; PRO.next())
    (PRO.AVSLUTTET == 0 ? running : finished).push_back(PRO.OPPDRAG_NR.clip());
  running.insert(running.end(), finished.begin(), finished.end());
  for (const std::string& nr : running) {
    K_L.clear();
    K_L.OPPDRAG_NR = nr;
    K_L.setAt(K_L.KONTR_L_KEY);
    K_L.next();
    // For a project without contract lines the read can land on the next project's line, so the
    // project number is compared as well as the error code. Contract and account are taken from
    // the same line and therefore belong together.
    if (st::errorCode() != 0 || !budget::SameKey(K_L.OPPDRAG_NR.clip(), nr)) continue;
    out.push_back({nr, K_L.KONTRAKT_NR.get(), K_L.KONTO_NR.clip()});
  }
  return out;
}

// Walks the project's expected changes and returns one more than the last number met, or 1 when
// there are none. It relies on FORVENTET_KEY giving the numbers in rising order: 1, 2, 5 leads to
// 6.
int NextForventetNr(const std::string& nr) {
  int last = 0;
  FOR.clear();
  FOR.OPPDRAG_NR = nr;
  FOR.setAt(FOR.FORVENTET_KEY);
  for (FOR.next(); st::errorCode() == 0 && budget::SameKey(FOR.OPPDRAG_NR.clip(), nr); FOR.next())
    last = FOR.FORVENTET_NR.get();
  return last + 1;
}

void Expected(const Target& t, int endring, int32_t frist, int32_t belop, const char* tekst, int64_t& saves) {
  BUD.OPPDRAG_NR = t.nr;
  BUD.KONTO_NR = t.konto;
  BUD.get(BUD.BUDSJETT_KEY);
  // True only when the budget line was found, holds an expected amount, and ExistsForventet finds
  // no expected change for the account. The test must come before the new record is saved.
  const bool replace = st::errorCode() == 0 && BUD.FORVENTET != 0 && !budget::ExistsForventet(t.konto, t.nr);
  const int number = NextForventetNr(t.nr);  // reads through the buffer
  FOR.clear();
  FOR.OPPDRAG_NR = t.nr;
  FOR.FORVENTET_NR = number;
  FOR.KONTO_NR = t.konto;
  FOR.ENDRING = endring != 0;
  // An `endring` of 0 means the expected change stands on its own: the flag above is then off and
  // the number stays 0.
  FOR.ENDRING_NR = endring;
  FOR.TEKST = tekst;
  FOR.BELOP = belop;
  FOR.FRIST_BESTILLING = frist;
  FOR.REG_DATO = DemoToday();
  FOR.REG_IDENT = tav::shell::kAdministratorIdent;
  const dict::ForventetRecord opening = FOR;
  if (changes::SaveForventet(1, opening, replace).response != 1)
    throw Failure{"the save of an expected change of project " + t.nr + " failed"};
  ++saves;
}

}  // namespace

bool WriteChanges(int64_t& saves, std::string& error) {
  QuietMessages quiet;
  dict::SetMessageService(&quiet);
  bool ok = true;
  try {
    dict::OpenFiles files{dict::File_Prosjekt, dict::File_Budsjett, dict::File_Kontr_L, dict::File_Forventet,
                          dict::File_Endring};
    const int32_t today = tav::Today();
    const std::vector<Target> targets = Targets();
    for (size_t i = 0; i < targets.size() && i < 4; ++i) {
      const Target& t = targets[i];
      int n = 0;
      for (const Order& o : kOrders) {
        END.clear();
        END.OPPDRAG_NR = t.nr;
        END.ENDRING_NR = ++n;
        END.EKSTERNT_NR = "E-" + std::to_string(n);
        END.TEKST = o.tekst;
        END.KOMMENTAR = o.kommentar;
        END.MOTTATT_DATO = today - 30;
        if (o.frist != kNone) END.FRIST_DATO = today + o.frist;
        // A 0 in the table leaves the order date blank, so an order placed today cannot be
        // expressed there. Only the fourth row has a date, ten days back.
        if (o.bestilt) END.BESTILT_DATO = today + o.bestilt;
        END.ANSVARLIG_IDENT = o.user ? std::string(tav::shell::kAdministratorIdent) : std::string();
        // Orders 1, 3 and 5 point to the project's contract and account; 2 and 4 are left without
        // either, so both forms occur.
        if (n % 2 == 1) {
          END.KONTRAKT_NR = t.kontrakt;
          END.KONTO_NR = t.konto;
        }
        END.BELOP = 5000 * n;
        END.REG_DATO = today;
        END.REG_IDENT = tav::shell::kAdministratorIdent;
        END.add();
        if (st::errorCode() != 0) throw Failure{"cannot add a change order to project " + t.nr};
      }
      // Expected changes on the ordered change order and on their own, with
      // ordering deadlines past, near and later.
      Expected(t, 4, today + 7, 20000, "Forsterket fundament", saves);
      Expected(t, 0, today - 1, 8000, "Tillegg etter befaring", saves);
      Expected(t, 0, today + 40, 3000, "Økte mengder", saves);
    }
  } catch (const Failure& f) {
    error = f.message;
    ok = false;
  }
  // Reached after success and after a Failure alike; `quiet` is local and must not stay registered
  // once this function returns.
  dict::SetMessageService(nullptr);
  return ok;
}

}  // namespace tav::demo
