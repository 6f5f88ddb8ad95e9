/*
 * Seeds an assignment and its project into the store and later scans the store for what a cascade
 * left behind. The adding functions open the files, fill the shared record buffers one record at a
 * time and throw on the first store error; a whole project goes in as one transaction. The scans
 * run on a thread of their own and walk whole files, so the test's own buffers stay as they were.
 * A list from LinkedChildren is taken before a change and handed to Orphans after it, which scans
 * again and compares the two by record position.
 */
#include "demo_data.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "dictionary/files.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace tav::dict::testing {

namespace st = tav::store;

namespace {

// Clears the buffer first, so a field that `fill` leaves alone is blank and not a leftover of the
// record added before.
template <class F, class Fill>
void add(F& f, Fill fill) {
  f.clear();
  fill(f);
  f.add();
  // Stops at the record that failed; carrying on would give a smaller data set and misleading
  // counts later.
  if (st::errorCode() != 0)
    throw std::runtime_error(std::string("seed ") + f.label() + ": " + st::errorText());
}

// tolower is undefined for negative values, hence the detour through unsigned char. "24AB0001"
// becomes "24ab0001".
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The 19 files addProject writes to, the assignment's own included. A file added there has to be
// listed here too, since addProject opens nothing itself.
const int kBelowOppdrag[] = {
    File_Oppdrag,     File_Prosjekt,         File_Budsjett, File_Budsjett_Perioder, File_Endring,
    File_Fakt_L,      File_Faktura,          File_Finans,   File_Forventet,         File_Framdrift,
    File_Gruppe,      File_Gruppetype,       File_Kontr_L,  File_Kontr_P,           File_Kontrakt,
    File_Medarbeider, File_Prosjektdeltaker, File_Varsel,   File_Varsel_L};

// -1 tells the caller that the file has no such field, which is how CountsOf picks its files.
// countHere adds the offset to a pointer, so it may only be given a file that has the field.
int fieldOffset(int file, const char* name) {
  const auto& d = DeclOf(file);
  for (int i = 0; i < d.fieldCount; ++i)
    if (std::strcmp(d.fields[i].name, name) == 0) return d.fields[i].offset;
  return -1;
}

// Folds one byte at a time, so the result is as long as the field and trailing blanks count in a
// comparison.
std::string upperBytes(const unsigned char* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(upperCp1252(p[i]));
  return s;
}

// The link values of a record as one comparable text.
std::string tuple(const Relation& r, const void* rec, bool parentSide) {
  // Text is folded to upper case, other types go in as raw bytes. A contract with 24ab0001 and
  // lev1 thus gives the same tuple as the party record with 24AB0001 and LEV1.
  std::string s;
  for (int k = 0; k < r.linkCount; ++k) {
    const auto& f = r.links[k];
    const auto* p = static_cast<const unsigned char*>(rec) + (parentSide ? f.inParent : f.inChild);
    s += f.text ? upperBytes(p, f.size) : std::string(reinterpret_cast<const char*>(p), f.size);
    s += '\x1F';
  }
  return s;
}

// Adds the records only: the caller must have opened the files and begun the transaction.
void addProject(const std::string& P, bool caseVariants);

}  // namespace

void AddOppdrag(const std::string& nr) {
  OpenFiles files{File_Oppdrag};
  add(OPP, [&](auto& r) {
    r.OPPDRAG_NR = nr;
    r.SAK = "Sak " + nr;
  });
}

void AddProject(const std::string& P, bool caseVariants) {
  OpenFiles files(kBelowOppdrag, sizeof kBelowOppdrag / sizeof *kBelowOppdrag);
  st::begin({&OPP, &PRO}, 2);  // one commit for the lot
  addProject(P, caseVariants);
  // Each add is checked as it is made, but the commit can fail on its own and is checked
  // separately.
  st::commit();
  if (st::errorCode() != 0) throw std::runtime_error("seed commit: " + st::errorText());
}

namespace {
void addProject(const std::string& P, bool caseVariants) {
  const std::string v = caseVariants ? lower(P) : P;  // the variant spelling
  // These links differ from the parent records below only in letter case. Without variants they
  // are spelled exactly as the parent is.
  const char* lev1 = caseVariants ? "lev1" : "LEV1";
  const char* fase1 = caseVariants ? "FASE1" : "Fase1";
  const char* ola = caseVariants ? "OLA NORMANN" : "Ola Normann";

  // Parents are added ahead of the records that link to them, from the assignment down to the
  // alert lines.
  add(OPP, [&](auto& r) { r.OPPDRAG_NR = P; });
  add(PRO, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.PROSJEKTLEDER = "OLA";
  });
  for (const char* id : {"KARI", "OLA"})
    add(MED, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.IDENT = id;
    });
  for (const char* n : {"Kari Nordmann", "Ola Normann"})
    add(P_D, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.NAVN = n;
    });
  for (const char* k : {"GT1", "GT2"})
    add(GRT, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.KODE = k;
    });
  // The code is gt1 whatever `caseVariants` says, so even the plain project has one group that
  // matches its type GT1 only when letter case is ignored.
  add(GRU, [&](auto& r) {
    r.OPPDRAG_NR = v;
    r.KODE = "gt1";
    r.NUMMER = 1;
    r.NAVN = ola;
  });
  add(GRU, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.KODE = "GT1";
    r.NUMMER = 2;
    r.NAVN = "Ola Normann";
  });
  add(GRU, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.KODE = "GT2";
    r.NUMMER = 1;
    r.NAVN = "Kari Nordmann";
  });
  for (const char* f : {"Fase1", "Fase2"})
    add(FRA, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.FASE_NR = f;
    });
  add(FIN, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.KONTO = "3000";
    r.LNR = 1;
    r.BELOP = 1000;
  });
  for (const char* k : {"3000", "3100", "3200"})
    add(BUD, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.KONTO_NR = k;
      r.KONTO_TEKST = "Konto";
    });
  // Account 3000 gets two periods and 3100 one; the variant is the first period of 3000, ahead of
  // an exact sibling.
  add(B_P, [&](auto& r) {
    r.OPPDRAG_NR = v;
    r.KONTO_NR = "3000";
    r.AAR = "2024";
    r.PERIODE = 1;
  });
  add(B_P, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.KONTO_NR = "3000";
    r.AAR = "2024";
    r.PERIODE = 2;
  });
  add(B_P, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.KONTO_NR = "3100";
    r.AAR = "2024";
    r.PERIODE = 1;
  });
  for (const char* p : {"LEV1", "LEV2"})
    add(K_P, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.KONTR_P_NR = p;
    });
  // Contracts 1 and 2 share party LEV1 and phase Fase1, contract 1 through the variant spellings.
  // Contract 3 hangs on LEV2 and Fase2 and must stay put when the others move.
  add(KON, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.KONTRAKT_NR = 1;
    r.KONTR_P_NR = lev1;
    r.FASE_NR = fase1;
  });
  add(KON, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.KONTRAKT_NR = 2;
    r.KONTR_P_NR = "LEV1";
    r.FASE_NR = "Fase1";
  });
  add(KON, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.KONTRAKT_NR = 3;
    r.KONTR_P_NR = "LEV2";
    r.FASE_NR = "Fase2";
  });
  for (int e : {1, 2})
    add(END, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.ENDRING_NR = e;
    });
  struct Line {
    int kontrakt;
    const char* konto;
    int endring;
  };
  // `endring` 0 stands for no change order: only orders 1 and 2 exist, so the two lines with 0
  // have no parent of that kind and linkedHere leaves them out of that relation.
  const Line lines[] = {{1, "3000", 0}, {1, "3100", 1}, {2, "3000", 0}, {3, "3200", 2}};
  for (const auto& l : lines)
    add(K_L, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.KONTRAKT_NR = l.kontrakt;
      r.KONTO_NR = l.konto;
      r.ENDRING_NR = l.endring;
      r.BELOP = 100.0;
    });
  struct Invoice {
    int bilag, kontrakt;
    const char* part;
  };
  // One invoice per contract, with the contract's number as its own and the same party.
  const Invoice invoices[] = {{1, 1, lev1}, {2, 2, "LEV1"}, {3, 3, "LEV2"}};
  for (const auto& i : invoices)
    add(FAK, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.BILAG_NR = i.bilag;
      r.KONTRAKT_NR = i.kontrakt;
      r.KONTR_P_NR = i.part;
    });
  // Invoice lines: one per contract line, on its invoice.
  const int bilagOf[] = {1, 1, 2, 3};
  // Walks `lines` and `bilagOf` side by side, so both need four entries. Contract 1's two lines
  // land on invoice 1, the others on invoices 2 and 3.
  for (int i = 0; i < 4; ++i)
    add(F_L, [&](auto& r) {
      r.OPPDRAG_NR = i == 0 ? v : P;
      r.BILAG_NR = bilagOf[i];
      r.KONTO_NR = lines[i].konto;
      r.ENDRING_NR = lines[i].endring;
      r.KONTRAKT_NR = lines[i].kontrakt;
      r.BELOP = 50.0;
    });
  struct Expected {
    const char* konto;
    int nr, endring, kontrakt;
  };
  for (const Expected& e :
       {Expected{"3000", 1, 0, 1}, Expected{"3100", 2, 1, 1}, Expected{"3200", 3, 2, 3}})
    add(FOR, [&](auto& r) {
      r.OPPDRAG_NR = P;
      r.KONTO_NR = e.konto;
      r.FORVENTET_NR = e.nr;
      r.ENDRING_NR = e.endring;
      // 1 when a contract is named, else 0; the rows name contracts 1, 1 and 3, so each gets 1.
      r.KONTRAKT = e.kontrakt ? 1 : 0;
      r.KONTRAKT_NR = e.kontrakt;
      r.BELOP = 10;
    });
  add(VAR, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.NR = 1;
    r.KONTRAKT_NR = 1;
    r.ENDRING_NR = 1;
  });
  add(VAR, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.NR = 2;
    r.KONTRAKT_NR = 3;
    r.ENDRING_NR = 0;
  });
  // Alert 1 gets two lines, the first with the variant number, and alert 2 gets one.
  add(V_L, [&](auto& r) {
    r.OPPDRAG_NR = v;
    r.NR = 1;
    r.VARSEL_NR = 1;
  });
  add(V_L, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.NR = 1;
    r.VARSEL_NR = 2;
  });
  add(V_L, [&](auto& r) {
    r.OPPDRAG_NR = P;
    r.NR = 2;
    r.VARSEL_NR = 1;
  });
}
}  // namespace

namespace {
// Runs `fn` on a thread of its own, so its reads leave this thread's record
// buffers and positions as the test left them.
template <class Fn>
void elsewhere(Fn fn) {
  // The join makes the call synchronous, which lets `fn` write its result through a reference to
  // the caller's local. `fn` must not throw: an exception leaving a thread's function ends the
  // process.
  std::thread([&] {
    fn();
    st::closeThreadConnection();
  }).join();
}

int countHere(int file, const std::string& nr, bool exact) {
  OpenFiles files{file};
  st::File& f = FileOf(file);
  int off = fieldOffset(file, "OPPDRAG_NR");
  Str<8> want;
  want = nr;
  int n = 0;
  // The first non-zero error code ends the walk, which is also how the end of the file shows.
  for (f.set(), f.next(); st::errorCode() == 0; f.next()) {
    const auto* p = static_cast<const unsigned char*>(f.record()) + off;
    // Without `exact` both sides are folded, so a search for 24AB0001 also counts 24ab0001.
    bool same =
        exact ? std::memcmp(p, want.b, 8) == 0
              : upperBytes(p, 8) == upperBytes(reinterpret_cast<const unsigned char*>(want.b), 8);
    n += same;
  }
  return n;
}

std::vector<std::set<st::Position>> linkedHere() {
  std::vector<std::set<st::Position>> out;
  // First the link values of all parents, then the children whose own values are among them. A
  // child with no parent is simply absent, so orphansHere does not report it as having lost one.
  for (const Relation& r : Relations()) {
    OpenFiles files{r.parent, r.child};
    std::set<std::string> parents;
    st::File& p = FileOf(r.parent);
    for (p.set(), p.next(); st::errorCode() == 0; p.next())
      parents.insert(tuple(r, p.record(), true));
    std::set<st::Position> linked;
    st::File& c = FileOf(r.child);
    for (c.set(), c.next(); st::errorCode() == 0; c.next())
      if (parents.count(tuple(r, c.record(), false))) linked.insert(c.position());
    // One set per relation, empty or not, so the index matches Relations().
    out.push_back(std::move(linked));
  }
  return out;
}

std::vector<std::string> orphansHere(const std::vector<std::set<st::Position>>& before,
                                     int deleted) {
  std::vector<std::string> problems;
  auto after = linkedHere();
  auto rels = Relations();
  for (size_t i = 0; i < rels.size(); ++i) {
    const Relation& r = rels[i];
    // Only relations straight from the deleted file are let off. One further down that does not
    // cascade is still checked, so its children must have gone by another route.
    if (r.parent == deleted && !r.cascadeDelete) continue;
    OpenFiles files{r.child};
    st::File& c = FileOf(r.child);
    for (st::Position pos : before[i]) {
      // The position identifies the record across a key change, so a child whose link values were
      // rewritten is still looked up as the same record.
      c.reget(pos);
      if (st::errorCode() != 0) continue;  // deleted
      if (!after[i].count(pos))
        problems.push_back(std::string(c.label()) + " record " + std::to_string(pos) +
                           " lost its " + DeclOf(r.parent).label);
    }
  }
  return problems;
}

}  // namespace

int CountOf(int file, const std::string& nr, bool exact) {
  int n = 0;
  elsewhere([&] { n = countHere(file, nr, exact); });
  return n;
}

std::map<int, int> CountsOf(const std::string& nr, bool exact) {
  std::map<int, int> m;
  elsewhere([&] {
    // A file without the field gets no entry at all, not a zero.
    for (int f = 0; f < FileCount; ++f)
      if (fieldOffset(f, "OPPDRAG_NR") >= 0) m[f] = countHere(f, nr, exact);
  });
  return m;
}

std::vector<std::set<st::Position>> LinkedChildren() {
  std::vector<std::set<st::Position>> out;
  elsewhere([&] { out = linkedHere(); });
  return out;
}

std::vector<std::string> Orphans(const std::vector<std::set<st::Position>>& before, int deleted) {
  std::vector<std::string> out;
  elsewhere([&] { out = orphansHere(before, deleted); });
  return out;
}

}  // namespace tav::dict::testing
