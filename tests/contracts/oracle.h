// An oracle for the stored totals: plain SQL over the data set's database
// files, through a connection of its own. It shares no code with the upkeep:
// every total is summed afresh from the detail rows and compared with what
// the saves stored.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "wait_until.h"

namespace tav::economy_testing {

class Oracle {
 public:
  // `data`: the data directory's database; `assignment`: the one holding
  // Prosjekt and Oppdrag (may be the same file).
  Oracle(const std::string& data, const std::string& assignment) {
    sqlite3_open_v2(data.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db_, tav::testing::kGiveUpMs);
    // The store declares its key columns with a collation of its own name;
    // letters are compared without case, which for these tests' ASCII keys
    // is all it does.
    sqlite3_create_collation(db_, "TAVNOCASE", SQLITE_UTF8, nullptr, &Oracle::nocase);
    if (assignment != data) exec("ATTACH DATABASE '" + assignment + "' AS opp");
    pro_ = assignment != data ? "opp.Prosjekt" : "Prosjekt";
  }
  ~Oracle() { sqlite3_close(db_); }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  using Rows = std::vector<std::vector<std::string>>;

  Rows rows(const std::string& sql) const {
    Rows out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      out.push_back({"SQL error: " + std::string(sqlite3_errmsg(db_)) + " in " + sql});
      return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> r;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        r.push_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      out.push_back(r);
    }
    sqlite3_finalize(st);
    return out;
  }

  // Every stored total of the data set that disagrees with its definition,
  // one text per disagreement. `afterIntegrity` adds the totals that only
  // the integrity test keeps (retention) and the account groups.
  // `only`: of that project alone (every check's first column is the project).
  std::vector<std::string> disagreements(bool afterIntegrity, const std::string& only = "") const {
    std::vector<std::string> out;
    auto check = [&](const std::string& what, const std::string& sql) {
      for (const auto& r : rows(only.empty() ? sql
                                             : "SELECT * FROM (" + sql + ") WHERE OPPDRAG_NR = '" +
                                                   only + "'")) {
        std::string line = what + ":";
        for (const auto& c : r) line += " " + c;
        out.push_back(line);
      }
    };
    const std::string off = " >= 0.005";
    // Budget lines.
    check("BUD:KONTRAKT",
          "SELECT b.OPPDRAG_NR, b.KONTO_NR, b.KONTRAKT, s FROM (SELECT b.*, IFNULL((SELECT "
          "SUM(k.BELOP) FROM Kontr_L k WHERE k.OPPDRAG_NR = b.OPPDRAG_NR AND k.KONTO_NR = "
          "b.KONTO_NR), 0) AS s FROM Budsjett b) b WHERE abs(b.KONTRAKT - s)" + off);
    check("BUD:FAKTURERT",
          "SELECT b.OPPDRAG_NR, b.KONTO_NR, b.FAKTURERT, s FROM (SELECT b.*, IFNULL((SELECT "
          "SUM(f.BELOP) FROM Fakt_L f WHERE f.OPPDRAG_NR = b.OPPDRAG_NR AND f.KONTO_NR = "
          "b.KONTO_NR), 0) AS s FROM Budsjett b) b WHERE abs(b.FAKTURERT - s)" + off);
    check("BUD:FORVENTET (expected changes)",
          "SELECT b.OPPDRAG_NR, b.KONTO_NR, b.FORVENTET, s FROM (SELECT b.*, IFNULL((SELECT "
          "SUM(e.BELOP) FROM Forventet e WHERE e.OPPDRAG_NR = b.OPPDRAG_NR AND e.KONTO_NR = "
          "b.KONTO_NR), 0) AS s FROM Budsjett b) b WHERE s <> 0 AND b.FORVENTET <> s");
    // The automatic expected amount: B - round(max(K, F)) while both are under
    // B, else round(F - K) when more is invoiced than contracted, else 0.
    check("BUD:FORVENTET (automatic)",
          "SELECT OPPDRAG_NR, KONTO_NR, FORVENTET, a FROM (SELECT b.*, CASE WHEN b.FAKTURERT < "
          "b.BUDSJETT_2 AND b.KONTRAKT < b.BUDSJETT_2 THEN b.BUDSJETT_2 - " +
              half("max(b.KONTRAKT, b.FAKTURERT)") + " WHEN b.KONTRAKT < b.FAKTURERT THEN " +
              half("b.FAKTURERT - b.KONTRAKT") +
              " ELSE 0 END AS a FROM Budsjett b WHERE b.FORV_ENDR <> 0 AND IFNULL((SELECT "
              "SUM(e.BELOP) FROM Forventet e WHERE e.OPPDRAG_NR = b.OPPDRAG_NR AND e.KONTO_NR = "
              "b.KONTO_NR), 0) = 0) WHERE FORVENTET <> a");
    // Contract lines, contracts, invoices.
    check("K_L:FAKTURERT",
          "SELECT k.OPPDRAG_NR, k.KONTRAKT_NR, k.KONTO_NR, k.ENDRING_NR, k.FAKTURERT, s FROM "
          "(SELECT k.*, IFNULL((SELECT SUM(f.BELOP) FROM Fakt_L f WHERE f.OPPDRAG_NR = "
          "k.OPPDRAG_NR AND f.KONTRAKT_NR = k.KONTRAKT_NR AND f.KONTO_NR = k.KONTO_NR AND "
          "f.ENDRING_NR = k.ENDRING_NR), 0) AS s FROM Kontr_L k) k WHERE abs(k.FAKTURERT - s)" +
              off);
    check("KON:SUM",
          "SELECT OPPDRAG_NR, KONTRAKT_NR, SUM, s FROM (SELECT c.*, IFNULL((SELECT SUM(k.BELOP) "
          "FROM Kontr_L k WHERE k.OPPDRAG_NR = c.OPPDRAG_NR AND k.KONTRAKT_NR = c.KONTRAKT_NR), "
          "0) AS s FROM Kontrakt c) WHERE abs(SUM - s)" + off);
    check("KON:FAKTURERT",
          "SELECT OPPDRAG_NR, KONTRAKT_NR, FAKTURERT, s FROM (SELECT c.*, IFNULL((SELECT "
          "SUM(i.SUM) FROM Faktura i WHERE i.OPPDRAG_NR = c.OPPDRAG_NR AND i.KONTRAKT_NR = "
          "c.KONTRAKT_NR), 0) AS s FROM Kontrakt c) WHERE abs(FAKTURERT - s)" + off);
    check("FAK:SUM",
          "SELECT OPPDRAG_NR, BILAG_NR, SUM, s FROM (SELECT i.*, IFNULL((SELECT SUM(f.BELOP) FROM "
          "Fakt_L f WHERE f.OPPDRAG_NR = i.OPPDRAG_NR AND f.BILAG_NR = i.BILAG_NR), 0) AS s FROM "
          "Faktura i) WHERE abs(SUM - s)" + off);
    // Budget periods of periodised projects.
    check("B_P:FAKTURERT",
          "SELECT r.OPPDRAG_NR, r.KONTO_NR, r.AAR, r.PERIODE, r.FAKTURERT, s FROM (SELECT r.*, "
          "IFNULL((SELECT SUM(f.BELOP) FROM Fakt_L f JOIN Faktura i ON i.OPPDRAG_NR = "
          "f.OPPDRAG_NR AND i.BILAG_NR = f.BILAG_NR WHERE f.OPPDRAG_NR = r.OPPDRAG_NR AND "
          "f.KONTO_NR = r.KONTO_NR AND rtrim(i.AAR) = rtrim(r.AAR) AND i.PERIODE = r.PERIODE), 0) "
          "AS s FROM Budsjett_Perioder r JOIN " + pro_ + " p ON p.OPPDRAG_NR = r.OPPDRAG_NR "
          "WHERE p.PERIODISERT_BUDSJETT <> 0) r WHERE abs(r.FAKTURERT - s)" + off);
    check("B_P missing",
          "SELECT f.OPPDRAG_NR, f.KONTO_NR, i.AAR, i.PERIODE FROM Fakt_L f JOIN Faktura i ON "
          "i.OPPDRAG_NR = f.OPPDRAG_NR AND i.BILAG_NR = f.BILAG_NR JOIN " + pro_ + " p ON "
          "p.OPPDRAG_NR = f.OPPDRAG_NR WHERE p.PERIODISERT_BUDSJETT <> 0 AND NOT EXISTS (SELECT "
          "1 FROM Budsjett_Perioder r WHERE r.OPPDRAG_NR = f.OPPDRAG_NR AND r.KONTO_NR = "
          "f.KONTO_NR AND rtrim(r.AAR) = rtrim(substr(i.AAR, 1, 4)) AND r.PERIODE = i.PERIODE)");
    // Parents.
    check("contract missing",
          "SELECT DISTINCT k.OPPDRAG_NR, k.KONTRAKT_NR FROM Kontr_L k WHERE NOT EXISTS (SELECT 1 "
          "FROM Kontrakt c WHERE c.OPPDRAG_NR = k.OPPDRAG_NR AND c.KONTRAKT_NR = k.KONTRAKT_NR)");
    check("invoice missing",
          "SELECT DISTINCT f.OPPDRAG_NR, f.BILAG_NR FROM Fakt_L f WHERE NOT EXISTS (SELECT 1 FROM "
          "Faktura i WHERE i.OPPDRAG_NR = f.OPPDRAG_NR AND i.BILAG_NR = f.BILAG_NR)");
    check("invoice line's contract",
          "SELECT f.OPPDRAG_NR, f.BILAG_NR, f.KONTO_NR, f.KONTRAKT_NR, i.KONTRAKT_NR FROM Fakt_L "
          "f JOIN Faktura i ON i.OPPDRAG_NR = f.OPPDRAG_NR AND i.BILAG_NR = f.BILAG_NR WHERE "
          "f.KONTRAKT_NR <> i.KONTRAKT_NR");
    check("budget line missing",
          "SELECT DISTINCT d.OPPDRAG_NR, d.KONTO_NR FROM (SELECT OPPDRAG_NR, KONTO_NR FROM "
          "Kontr_L UNION SELECT OPPDRAG_NR, KONTO_NR FROM Forventet) d WHERE d.KONTO_NR <> '' AND NOT EXISTS (SELECT "
          "1 FROM Budsjett b WHERE b.OPPDRAG_NR = d.OPPDRAG_NR AND b.KONTO_NR = d.KONTO_NR)");
    // Projects.
    check("PRO:KONTRAKT", project("KONTRAKT", "SELECT SUM(c.SUM) FROM Kontrakt c", true));
    check("PRO:FAKTURA", project("FAKTURA", "SELECT SUM(i.SUM) FROM Faktura i", true));
    check("PRO:BUDSJETT", project("BUDSJETT", "SELECT SUM(b.BUDSJETT_2) FROM Budsjett b", false));
    check("PRO:FORVENTET", project("FORVENTET", "SELECT SUM(b.FORVENTET) FROM Budsjett b", false));
    check("PRO:FINANSIERT", project("FINANSIERT", "SELECT SUM(n.BELOP) FROM Finans n", false));
    if (afterIntegrity) {
      check("KON:INNEST",
            "SELECT OPPDRAG_NR, KONTRAKT_NR, INNEST, s FROM (SELECT c.*, IFNULL((SELECT "
            "SUM(i.INNEST) FROM Faktura i WHERE i.OPPDRAG_NR = c.OPPDRAG_NR AND i.KONTRAKT_NR = "
            "c.KONTRAKT_NR), 0) AS s FROM Kontrakt c) WHERE abs(INNEST - s)" + off);
      check("PRO:INNESTAAENDE",
            project("INNESTAAENDE", "SELECT SUM(i.INNEST) FROM Faktura i", true));
      // Account groups: 0 and 9 are "4", 1-6 "1", 7 "2", 8 "3".
      check("BUD:KTO_GRUPPE",
            "SELECT OPPDRAG_NR, KONTO_NR, KTO_GRUPPE FROM Budsjett WHERE KTO_GRUPPE <> CASE "
            "substr(KONTO_NR, 1, 1) WHEN '0' THEN '4' WHEN '9' THEN '4' WHEN '7' THEN '2' WHEN "
            "'8' THEN '3' ELSE '1' END");
    }
    return out;
  }

  // The automatic VAT budget lines and VAT period rows of the projects that
  // keep their VAT budget automatically, summed afresh: for each type, the
  // flagged lines (period rows) of the other accounts in account order, each
  // one's VAT added to a whole-number sum that is truncated toward zero after
  // every line. A missing VAT line (row) must then sum to zero (for rows: both
  // budgets). One text per disagreement. `only`: of that project alone.
  std::vector<std::string> vatDisagreements(const std::string& only = "") const {
    std::vector<std::string> out;
    struct Type {
      const char *name, *flag;
      int account;  // column of the project's row
      bool ut;
    };
    const Type types[] = {{"MVA-inn", "AVG_MVA_INN", 1, false},
                          {"MVA-ut", "AVG_MVA_UT", 2, true},
                          {"Inv.avg", "AVG_INV", 3, false}};
    const auto num = [](const std::string& x) { return x.empty() ? 0.0 : std::stod(x); };
    const auto text = [](int64_t x) { return std::to_string(x); };
    for (const auto& pr : rows("SELECT OPPDRAG_NR, KTO_MVA_INN, KTO_MVA_UT, KTO_INV, "
                               "PERIODISERT_BUDSJETT FROM " + pro_ + " WHERE AUTO_AVG_BUDSJ <> 0" +
                               (only.empty() ? "" : " AND OPPDRAG_NR = '" + only + "'"))) {
      const std::string P = "'" + pr[0] + "'";
      const std::string others = "('" + pr[1] + "', '" + pr[2] + "', '" + pr[3] + "')";
      for (const Type& t : types) {
        const std::string& acct = pr[t.account];
        if (acct.empty()) continue;
        // One line's VAT of an amount, as the SQL expression
        // (x * 1.0) * rate / 100, for output VAT -(that * share / 100).
        const auto vat = [&](const std::string& x, const std::string& sats,
                             const std::string& andel) {
          const double v = num(x) * 1.0 * num(sats) / 100;
          return t.ut ? -(v * num(andel) / 100) : v;
        };
        // The running sum, truncated toward zero after every line.
        const auto add = [](int64_t acc, double v) {
          return static_cast<int64_t>(static_cast<double>(acc) + v);
        };
        // The budget line of the VAT account.
        int64_t want[2] = {0, 0};
        for (const auto& b : rows("SELECT b.BUDSJETT_2, b.FORVENTET, b.AVG_MVA_SATS, "
                                  "b.ANDEL_MVA_UT FROM Budsjett b WHERE b.OPPDRAG_NR = " + P +
                                  " AND b." + t.flag + " <> 0 AND b.KONTO_NR NOT IN " + others +
                                  " ORDER BY b.KONTO_NR COLLATE TAVNOCASE, b.rowid"))
          for (int i = 0; i < 2; ++i) want[i] = add(want[i], vat(b[i], b[2], b[3]));
        const auto have = rows("SELECT BUDSJETT_2, FORVENTET FROM Budsjett WHERE OPPDRAG_NR = " +
                               P + " AND KONTO_NR = '" + acct + "'");
        const bool ok = have.empty() ? want[0] == 0 && want[1] == 0
                                     : num(have[0][0]) == static_cast<double>(want[0]) &&
                                           num(have[0][1]) == static_cast<double>(want[1]);
        if (!ok)
          out.push_back(std::string("VAT line ") + t.name + ": " + pr[0] + " " + acct + " has " +
                        (have.empty() ? "none" : have[0][0] + "/" + have[0][1]) + ", sums " +
                        text(want[0]) + "/" + text(want[1]));
        if (pr[4] == "0" || pr[4].empty()) continue;
        // The VAT period rows, one per year and period of the project's rows:
        // the flagged rows summed per period, in account order.
        using Key = std::pair<std::string, int>;
        std::map<Key, std::array<int64_t, 4>> sums;
        for (const auto& r : rows("SELECT rtrim(r.AAR), r.PERIODE, r.BUDSJETT_1, r.BUDSJETT_2, "
                                  "r.PAALOPT, r.PRODUSERT, b.AVG_MVA_SATS, b.ANDEL_MVA_UT FROM "
                                  "Budsjett_Perioder r JOIN Budsjett b ON b.OPPDRAG_NR = "
                                  "r.OPPDRAG_NR AND b.KONTO_NR = r.KONTO_NR WHERE r.OPPDRAG_NR = " +
                                  P + " AND b." + t.flag + " <> 0 AND r.KONTO_NR NOT IN " + others +
                                  " ORDER BY r.KONTO_NR COLLATE TAVNOCASE, r.rowid")) {
          auto& s = sums.try_emplace({r[0], std::stoi(r[1])}, std::array<int64_t, 4>{}).first->second;
          for (int i = 0; i < 4; ++i) s[i] = add(s[i], vat(r[2 + i], r[6], r[7]));
        }
        std::map<Key, std::vector<std::string>> stored;  // the first VAT row of each period
        for (const auto& r : rows("SELECT rtrim(AAR), PERIODE, BUDSJETT_1, BUDSJETT_2, PAALOPT, "
                                  "PRODUSERT FROM Budsjett_Perioder WHERE OPPDRAG_NR = " + P +
                                  " AND KONTO_NR = '" + acct + "' ORDER BY rowid"))
          stored.try_emplace({r[0], std::stoi(r[1])}, std::vector<std::string>(r.begin() + 2, r.end()));
        for (const auto& per : rows("SELECT DISTINCT rtrim(AAR), PERIODE FROM Budsjett_Perioder "
                                    "WHERE OPPDRAG_NR = " + P)) {
          const Key key{per[0], std::stoi(per[1])};
          std::array<int64_t, 4> w{};
          if (auto at = sums.find(key); at != sums.end()) w = at->second;
          const auto h = stored.find(key);
          bool good = h == stored.end() ? w[0] == 0 && w[1] == 0 : true;
          if (h != stored.end())
            for (int i = 0; i < 4; ++i) good = good && num(h->second[i]) == static_cast<double>(w[i]);
          if (!good)
            out.push_back(std::string("VAT period row ") + t.name + ": " + pr[0] + " " + acct +
                          " " + per[0] + "/" + per[1] + " has " +
                          (h == stored.end() ? "none"
                                             : h->second[0] + "/" + h->second[1] + "/" +
                                                   h->second[2] + "/" + h->second[3]) +
                          ", sums " + text(w[0]) + "/" + text(w[1]) + "/" + text(w[2]) + "/" +
                          text(w[3]));
        }
      }
    }
    return out;
  }

 private:
  // ROUND to whole kroner, halves away from zero, decimally, as the program
  // rounds: the sum is first cleared of the binary noise its additions left
  // (100.49999999999999 is 100.5), but not brought to cents: an invoiced
  // total holds VAT lines of more decimals, and 100.495 is 100, not 101.
  static std::string half(const std::string& x) {
    const std::string r = "round(" + x + ", 8)";
    return "(CASE WHEN " + r + " >= 0 THEN CAST(" + r + " + 0.5 AS INTEGER) ELSE -CAST(-" + r +
           " + 0.5 AS INTEGER) END)";
  }

  std::string project(const std::string& field, const std::string& sum, bool real) const {
    const std::string s = sum + " WHERE " + alias(sum) + ".OPPDRAG_NR = p.OPPDRAG_NR";
    return "SELECT OPPDRAG_NR, " + field + ", s FROM (SELECT p.*, IFNULL((" + s +
           "), 0) AS s FROM " + pro_ + " p) WHERE " +
           (real ? "abs(" + field + " - s) >= 0.005" : field + " <> s");
  }
  static std::string alias(const std::string& sum) { return sum.substr(sum.rfind(' ') + 1); }

  static int nocase(void*, int n1, const void* a, int n2, const void* b) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (int i = 0; i < n1 && i < n2; ++i) {
      const int c = std::toupper(x[i]) - std::toupper(y[i]);
      if (c) return c;
    }
    return n1 - n2;
  }

  void exec(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

  sqlite3* db_ = nullptr;
  std::string pro_;
};

}  // namespace tav::economy_testing
