// Several stations saving on the same few projects at once, as processes of
// their own: every save is made as a form makes it (read under watch, keep
// the opening copy, think, save through the save entry). Optionally, stations
// are killed at random moments and replaced.
//
// Afterwards no saved work may have been undone by another station: every
// change a station logs says which value it started from and which it
// wrote, so the changes of one record must form one chain from its first
// value to what is stored (two successes from the same value would be an
// update lost). The stored totals must agree with an independent SQL oracle,
// the integrity test must correct nothing, and every database must pass
// SQLite's integrity check.
//
//   tavrik_stress [--procs N] [--seconds S] [--seed K] [--kill] [--dir D]
//
// Exit status 0 when everything holds.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "changes/changes.h"
#include "contracts/contracts.h"
#include "contracts/integrity.h"
#include "contracts/oracle.h"
#include "contracts/ops.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace {

namespace fs = std::filesystem;
namespace st = tav::store;
namespace dict = tav::dict;
using namespace tav::economy_testing;
using Clock = std::chrono::steady_clock;

const char* const kProjects[] = {"24001001", "24002001", "24003001"};
const char* const kAccounts[] = {"21", "22", "23"};

dict::HeadlessMessages gMessages;

// A text as one word of a log line.
std::string Word(std::string s) {
  for (char& c : s)
    if (c == ' ') c = '_';
  return s.empty() ? "_" : s;
}

int NoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  const int r = sqlite3_strnicmp(static_cast<const char*>(p1), static_cast<const char*>(p2), std::min(n1, n2));
  return r ? r : n1 - n2;
}

void UseDataSet(const std::string& root, const std::string& ident) {
  for (int i = 0; i < dict::FileCount; ++i) {
    const auto& decl = dict::DeclOf(i);
    dict::FileNameOf(i) = DataSetDir(root, decl.directory) + "\\" + decl.diskName;
  }
  DAT.DATAKATALOG = DataSetDir(root, st::Directory::Data);
  dict::Glo_Ident = ident;
  dict::SetMessageService(&gMessages);
}

struct Economy {
  dict::OpenFiles files{EconomyDataSet::kFiles, EconomyDataSet::kFileCount};
};

// ---- the log of a station --------------------------------------------------------

// One line per event, written straight to the file so that a killed station
// leaves every line it wrote: "I rec from to" before a save, "O rec from to"
// after it succeeded, "R" refused (changed by another station), "L" not saved
// for a lock not had in time, "C n" an integrity run's corrections.
class Log {
 public:
  explicit Log(const std::string& path) { fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644); }
  ~Log() { ::close(fd_); }
  void line(const std::string& s) {
    const std::string l = s + "\n";
    if (::write(fd_, l.data(), l.size()) < 0) std::perror("log");
  }

 private:
  int fd_;
};

// ---- a station --------------------------------------------------------------------

struct Station {
  int id;
  std::mt19937_64 rng;
  Log log;
  int n = 0;

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  void think() { std::this_thread::sleep_for(std::chrono::microseconds(pick(0, 3000))); }
  std::string marker() { return "w" + std::to_string(id) + "n" + std::to_string(++n); }
  double amount() { return id * 100000.0 + (++n); }

  // What a save's answer tells; `rec`, `from`, `to` name a chained change.
  void outcome(const SaveResult& r, const std::string& chained) {
    bool lock = false;
    for (const auto& m : gMessages.shown())
      if (m.text.find("Feil ved lagring av posten") != std::string::npos) lock = true;
    gMessages.reset();
    if (r.response == 1) {
      log.line(chained.empty() ? std::string("S") : "O " + chained);
    } else if (lock) {
      log.line("L");
    } else if (r.reread) {
      log.line("R");
    }
  }

  void contractLine(const std::string& p) {
    const std::string konto = kAccounts[pick(0, 2)];
    K_L.clear();
    K_L.OPPDRAG_NR = p;
    K_L.KONTRAKT_NR = 1;
    K_L.KONTO_NR = konto;
    K_L.watch();
    K_L.get(K_L.KONTR_L_KEY);
    if (st::errorCode() != 0) return;
    const dict::Kontr_LRecord opening = K_L;
    think();
    const double to = amount();
    char buf[128];
    std::snprintf(buf, sizeof buf, "L:%s:%s %.0f %.0f", p.c_str(), konto.c_str(),
                  double(opening.BELOP), to);
    K_L.BELOP = to;
    log.line(std::string("I ") + buf);
    outcome(tav::contracts::SaveKontr_L(2, opening), buf);
  }

  void invoiceText(const std::string& p) {
    FAK.clear();
    FAK.OPPDRAG_NR = p;
    FAK.BILAG_NR = 1;
    FAK.watch();
    FAK.get(FAK.FAKT_KEY);
    if (st::errorCode() != 0) return;
    const dict::FakturaRecord opening = FAK;
    think();
    const std::string to = marker();
    const std::string chained = "F:" + p + " " + Word(opening.TEKST.clip()) + " " + to;
    FAK.TEKST = to;
    log.line("I " + chained);
    outcome(tav::contracts::SaveFaktura(2, opening), chained);
  }

  void contractText(const std::string& p) {
    KON.clear();
    KON.OPPDRAG_NR = p;
    KON.KONTRAKT_NR = 1;
    KON.watch();
    KON.get(KON.KONTR_KEY);
    if (st::errorCode() != 0) return;
    const dict::KontraktRecord opening = KON;
    think();
    const std::string to = marker();
    const std::string chained = "K:" + p + " " + Word(opening.TEKST.clip()) + " " + to;
    KON.TEKST = to;
    log.line("I " + chained);
    outcome(tav::contracts::SaveKontrakt(2, opening), chained);
  }

  // An invoice line on invoice 2 comes and goes.
  void invoiceLine(const std::string& p) {
    const std::string konto = kAccounts[pick(0, 2)];
    if (LesFakt_L(p, 2, konto)) {
      const dict::Fakt_LRecord opening = F_L;
      think();
      outcome(tav::contracts::SaveFakt_L(3, opening), "");
    } else {
      outcome(NyFakt_L(p, 2, konto, pick(1, 500)), "");
    }
  }

  // An expected change: deleted when its number is taken, else added as its
  // form does: the number taken first (a record without an account), then
  // saved over.
  void expected(const std::string& p) {
    const int nr = pick(1, 30);
    if (LesForventet(p, nr)) {
      if (FOR.KONTO_NR.rawClip().empty()) return;  // another station's form is open on it
      think();
      outcome(SlettForventet(p, nr), "");
      return;
    }
    FOR.clear();
    FOR.OPPDRAG_NR = p;
    FOR.FORVENTET_NR = nr;
    FOR.add();
    if (st::errorCode() != 0) return;
    FOR.watch();
    FOR.reget(FOR.position());
    const dict::ForventetRecord added = FOR;
    think();
    FOR.KONTO_NR = kAccounts[pick(0, 2)];
    FOR.BELOP = pick(-200, 800);
    FOR.TEKST = marker();
    const SaveResult r = tav::changes::SaveForventet(1, added, false);
    outcome(r, "");
    if (r.response != 1) {
      // The form's Cancel takes its numbered record away again.
      FOR.clear();
      FOR.OPPDRAG_NR = p;
      FOR.FORVENTET_NR = nr;
      FOR.get(FOR.FORVENTET_KEY);
      if (st::errorCode() == 0 && FOR.KONTO_NR.rawClip().empty()) FOR.erase();
    }
  }

  void integrity() {
    tav::contracts::IntegritetOptions o;
    o.fraOppdrag = kProjects[0];
    o.tilOppdrag = kProjects[2];
    o.kontrollForvent = o.kontrollGruppe = true;
    const auto r = tav::contracts::RunIntegritetstest(o);
    gMessages.reset();
    if (!r.brokenOff) log.line("C " + std::to_string(r.corrections));
    if (r.corrections) {
      // Kept for whoever reads why.
      std::error_code ec;
      fs::copy_file(DAT.DATAKATALOG.clip() + "/Logfile.txt",
                    DAT.DATAKATALOG.clip() + "/../corrected-" + std::to_string(id) + "-" +
                        std::to_string(++n) + ".txt",
                    ec);
    }
  }

  void run(Clock::time_point until) {
    while (Clock::now() < until) {
      const std::string p = kProjects[pick(0, 2)];
      const int what = pick(0, 99);
      if (what < 30)
        contractLine(p);
      else if (what < 45)
        invoiceText(p);
      else if (what < 55)
        contractText(p);
      else if (what < 75)
        invoiceLine(p);
      else if (what < 98 || id % 4 != 0)
        expected(p);
      else
        integrity();
    }
  }
};

int Worker(const std::string& root, int id, uint64_t seed, double seconds) {
  UseDataSet(root, "W" + std::to_string(id));
  Economy open;
  Station s{id, std::mt19937_64(seed), Log(root + "/log-" + std::to_string(id) + ".txt")};
  s.run(Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
  return 0;
}

// ---- the data set ----------------------------------------------------------------

void Build(const std::string& root) {
  fs::remove_all(root);
  for (auto d : {st::Directory::Data, st::Directory::Common, st::Directory::Assignment,
                 st::Directory::Program})
    fs::create_directories(DataSetDir(root, d));
  UseDataSet(root, "SETUP");
  {
    Economy open;
    for (const char* p : kProjects) {
      AddProsjekt({.nr = p, .autoKontr = true, .autoFakt = true});
      // Expected amounts are the expected changes' sums: the integrity test's
      // rule for a line that has any.
      AddBudsjett(p, {.konto = "21", .b2 = 100000, .inn = true, .gruppe = "1"});
      AddBudsjett(p, {.konto = "22", .b2 = 50000, .gruppe = "1"});
      AddBudsjett(p, {.konto = "23", .b2 = 70000, .gruppe = "1"});
      NyKontrakt(p, 1);
      for (const char* k : kAccounts) NyKontr_L(p, 1, k, 1000);
      NyFaktura(p, 1, 1);
      NyFaktura(p, 2, 1);
      NyFakt_L(p, 1, "21", 300);
    }
  }
  st::closeThreadConnection();
}

// ---- checking -------------------------------------------------------------------

struct Edge {
  std::string from, to;
  bool ok;
};

// The problems found in the stations' logs; counts what they did.
std::vector<std::string> CheckChains(const std::string& root, const std::map<std::string, std::string>& first,
                                     const std::map<std::string, std::string>& stored,
                                     std::map<char, int>& counts, std::vector<int>& corrections) {
  std::map<std::string, std::vector<Edge>> edges;  // record -> its changes
  for (const auto& e : fs::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("log-", 0) != 0) continue;
    FILE* f = std::fopen(e.path().c_str(), "r");
    char buf[512];
    std::map<std::string, Edge> intents;  // "rec from to" -> edge
    while (f && std::fgets(buf, sizeof buf, f)) {
      std::istringstream in(buf);
      std::string kind, rec, from, to;
      in >> kind >> rec >> from >> to;
      if (kind.empty()) continue;
      ++counts[kind[0]];
      if (kind == "C") corrections.push_back(std::stoi(rec));
      if (kind == "I") intents[rec + " " + from + " " + to] = {from, to, false};
      if (kind == "O") intents[rec + " " + from + " " + to].ok = true;
    }
    if (f) std::fclose(f);
    for (const auto& [k, edge] : intents) edges[k.substr(0, k.find(' '))].push_back(edge);
  }
  std::vector<std::string> problems;
  for (const auto& [rec, es] : edges) {
    std::string cur = first.at(rec);
    std::set<size_t> used;
    for (;;) {
      std::vector<size_t> oks, maybes;
      for (size_t i = 0; i < es.size(); ++i)
        if (!used.count(i) && es[i].from == cur) (es[i].ok ? oks : maybes).push_back(i);
      if (oks.size() > 1) problems.push_back(rec + ": two saves both started from " + cur);
      size_t next = SIZE_MAX;
      if (!oks.empty()) {
        next = oks.front();
      } else {
        // A station killed after its commit never logged its success.
        for (size_t i : maybes) {
          bool goesOn = es[i].to == stored.at(rec);
          for (const Edge& e : es) goesOn = goesOn || e.from == es[i].to;
          if (goesOn) next = i;
        }
      }
      if (next == SIZE_MAX) break;
      used.insert(next);
      cur = es[next].to;
    }
    if (cur != stored.at(rec)) problems.push_back(rec + ": stored " + stored.at(rec) + ", the saves end at " + cur);
    for (size_t i = 0; i < es.size(); ++i)
      if (es[i].ok && !used.count(i))
        problems.push_back(rec + ": the save " + es[i].from + " -> " + es[i].to + " was undone");
  }
  return problems;
}

// The chained records' values, as stored.
std::map<std::string, std::string> Values(const std::string& root) {
  std::map<std::string, std::string> v;
  UseDataSet(root, "CHECK");
  {
    Economy open;
    for (const char* p : kProjects) {
      for (const char* k : kAccounts) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", LesKontr_L(p, 1, k) ? double(K_L.BELOP) : -1.0);
        v[std::string("L:") + p + ":" + k] = buf;
      }
      v[std::string("F:") + p] = LesFaktura(p, 1) ? Word(FAK.TEKST.clip()) : "(gone)";
      v[std::string("K:") + p] = LesKontrakt(p, 1) ? Word(KON.TEKST.clip()) : "(gone)";
    }
  }
  st::closeThreadConnection();
  return v;
}

std::string IntegrityCheck(const std::string& db) {
  sqlite3* h = nullptr;
  std::string out = "?";
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_create_collation(h, "TAVNOCASE", SQLITE_UTF8, nullptr, NoCase);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(h);
  return out;
}

pid_t Spawn(const std::string& self, const std::string& root, int id, uint64_t seed, double seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string a[] = {self, "--worker", root, std::to_string(id), std::to_string(seed),
                             std::to_string(seconds)};
    execl(a[0].c_str(), a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str(), a[4].c_str(),
          a[5].c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--worker")
    return Worker(argv[2], std::atoi(argv[3]), std::strtoull(argv[4], nullptr, 10), std::atof(argv[5]));

  int procs = 8;
  double seconds = 3;
  uint64_t seed = 1;
  bool kill = false;
  std::string root = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                     "/tavrik-stress-" + std::to_string(getpid());
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--procs" && i + 1 < argc) procs = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--dir" && i + 1 < argc) root = argv[++i];
    else if (a == "--kill") kill = true;
    else {
      std::fprintf(stderr, "usage: %s [--procs N] [--seconds S] [--seed K] [--kill] [--dir D]\n", argv[0]);
      return 2;
    }
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  Build(root);
  const auto first = Values(root);

  std::mt19937_64 rng(seed);
  std::map<pid_t, int> running;
  int nextId = 1, killed = 0;
  const auto start = Clock::now();
  const auto until = start + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  for (int i = 0; i < procs; ++i, ++nextId) running[Spawn(self, root, nextId, rng(), seconds)] = nextId;
  while (!running.empty()) {
    if (kill && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 200)(rng)));
      auto victim = running.begin();
      std::advance(victim, static_cast<long>(rng() % running.size()));
      ::kill(victim->first, SIGKILL);
      ::waitpid(victim->first, nullptr, 0);
      running.erase(victim);
      ++killed;
      const double left = std::chrono::duration<double>(until - Clock::now()).count();
      if (left > 0.05) {
        running[Spawn(self, root, nextId, rng(), left)] = nextId;
        ++nextId;
      }
      continue;
    }
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, 0);
    if (done < 0) break;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::fprintf(stderr, "station %d ended abnormally (status %d)\n", running[done], status);
    running.erase(done);
  }
  const double took = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<std::string> problems;
  // The integrity test after the load corrects nothing.
  UseDataSet(root, "CHECK");
  {
    Economy open;
    tav::contracts::IntegritetOptions o;
    o.fraOppdrag = kProjects[0];
    o.tilOppdrag = kProjects[2];
    o.kontrollForvent = o.kontrollGruppe = true;
    const auto r = tav::contracts::RunIntegritetstest(o);
    if (r.brokenOff || r.corrections != 0)
      problems.push_back("the integrity test corrected " + std::to_string(r.corrections) +
                         (r.brokenOff ? " and broke off" : ""));
  }
  st::closeThreadConnection();
  {
    Oracle oracle(DataSetDir(root, st::Directory::Data) + "/Tavrik.db", DataSetDir(root, st::Directory::Assignment) + "/Tavrik.db");
    for (const auto& d : oracle.disagreements(false)) problems.push_back("oracle: " + d);
  }
  for (auto d : {st::Directory::Data, st::Directory::Common, st::Directory::Assignment}) {
    const std::string db = DataSetDir(root, d) + "/Tavrik.db";
    if (fs::exists(db) && IntegrityCheck(db) != "ok") problems.push_back(db + ": " + IntegrityCheck(db));
  }
  std::map<char, int> counts;
  std::vector<int> corrections;
  for (const auto& p : CheckChains(root, first, Values(root), counts, corrections)) problems.push_back(p);
  for (int c : corrections)
    if (c != 0) problems.push_back("an integrity run during the load corrected " + std::to_string(c));

  const int saves = counts['O'] + counts['S'] + counts['R'] + counts['L'];
  std::printf("%d stations%s, %.1f s: %d saves (%d refused as changed by another station, "
              "%d not saved for a lock), %d integrity runs, %d stations killed; %.0f saves/s\n",
              nextId - 1, kill ? " with kills" : "", took, saves, counts['R'], counts['L'],
              static_cast<int>(corrections.size()), killed, saves / took);
  for (size_t i = 0; i < problems.size() && i < 40; ++i) std::printf("PROBLEM %s\n", problems[i].c_str());
  if (problems.size() > 40) std::printf("... and %zu more\n", problems.size() - 40);
  if (problems.empty()) fs::remove_all(root);
  else std::printf("data set kept in %s\n", root.c_str());
  return problems.empty() ? 0 : 1;
}
