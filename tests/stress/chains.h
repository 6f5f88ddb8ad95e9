// The chain check of the stress test: what the stations logged of their
// saves, judged against the values stored before and after the load.
//
// A station logs "I rec from to" before a save and "O rec from to" once it
// succeeded; "(gone)" as `to` is a delete, as `from` an add. Values are
// unique within a record (a period row's 0 excepted: a row that an invoice
// save or the integrity test adds starts at 0 unlogged). A record lives in
// generations: one from its first value or from an add, each ended by a
// delete or still stored. A delete acts on the version stored when it is
// made, so it ends its generation wherever the chain then stood; a change
// must start from the version it overwrites. A line may end with "@µs", the
// time it was written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tav::stress {

inline const char* const kGone = "(gone)";

struct Edge {
  std::string from, to;
  bool ok;
  int64_t in = 0, out = 0;  // when its "I" and "O" were written; 0 unknown
};

// The time at the end of a log line ("@µs"); 0 when it has none.
inline int64_t TimeOf(const std::string& line) {
  const size_t at = line.rfind(" @");
  return at == std::string::npos ? 0 : std::strtoll(line.c_str() + at + 2, nullptr, 10);
}

// What the stations' logs tell besides the chains.
struct Counts {
  std::map<char, int> kinds;  // lines by their kind
  int deletes = 0;            // deletes done
  std::vector<std::string> integrityRuns;  // the runs that corrected, by what "C" names
};

// The record whose delete takes `rec` along: an invoice line's invoice, a
// period row's budget line.
inline std::string Parent(const std::string& rec) {
  if (rec.rfind("FL:", 0) == 0) return "F:" + rec.substr(3, rec.rfind(':') - 3);
  if (rec.rfind("P:", 0) == 0) {
    const size_t k = rec.find(':', 2), end = rec.find(':', k + 1);
    return "B:" + rec.substr(2, end - 2);
  }
  return "";
}

// The problems found in the stations' logs (one list of lines a station),
// given each chained record's value before (`first`) and after (`stored`)
// the load, a record not on file being absent; counts what they did.
inline std::vector<std::string> CheckChains(const std::vector<std::vector<std::string>>& logs,
                                            const std::map<std::string, std::string>& first,
                                            const std::map<std::string, std::string>& stored,
                                            Counts& counts) {
  std::map<std::string, std::vector<Edge>> edges;  // record -> its saves
  for (const auto& lines : logs) {
    std::map<std::string, Edge> intents;  // "rec from to" -> edge
    for (const std::string& text : lines) {
      std::istringstream words(text);
      std::string kind, rec, from, to;
      words >> kind >> rec >> from >> to;
      if (kind.empty()) continue;
      ++counts.kinds[kind[0]];
      if (kind == "C" && rec != "0") counts.integrityRuns.push_back(from);
      if (to.rfind('@', 0) == 0) to.clear();
      if (kind == "I") intents[rec + " " + from + " " + to] = {from, to, false, TimeOf(text), 0};
      if (kind == "O") {
        Edge& e = intents[rec + " " + from + " " + to];
        e.ok = true;
        e.out = TimeOf(text);
        if (to == kGone) ++counts.deletes;
      }
    }
    for (const auto& [k, edge] : intents) edges[k.substr(0, k.find(' '))].push_back(edge);
  }
  const auto valueOf = [](const std::map<std::string, std::string>& m, const std::string& rec) {
    const auto it = m.find(rec);
    return it == m.end() ? std::string(kGone) : it->second;
  };
  // Whether a delete of `rec` (done or maybe done) is logged.
  const auto deleted = [&](const std::string& rec) {
    const auto it = edges.find(rec);
    if (it == edges.end()) return false;
    for (const Edge& e : it->second)
      if (e.to == kGone) return true;
    return false;
  };

  std::set<std::string> records;
  for (const auto& [rec, es] : edges) records.insert(rec);
  for (const auto& [rec, v] : stored)
    if (v != valueOf(first, rec)) records.insert(rec);

  std::vector<std::string> problems;
  for (const std::string& rec : records) {
    static const std::vector<Edge> none;
    const auto at = edges.find(rec);
    const std::vector<Edge>& es = at == edges.end() ? none : at->second;
    const std::string now = valueOf(stored, rec), was = valueOf(first, rec);
    // A period row that an invoice save or the integrity test added starts
    // at 0 without a logged add.
    const bool unloggedStart = rec.rfind("P:", 0) == 0;
    const auto isStart = [&](const std::string& v) { return v == kGone || (unloggedStart && v == "0"); };
    const auto referenced = [&](const std::string& v) {
      if (v == now) return true;
      for (const Edge& e : es)
        if (e.from == v) return true;
      return false;
    };
    // The generations' first values: the record's first one, and what each
    // add (or first change of an unlogged row) wrote.
    std::vector<std::string> heads;
    if (!isStart(was)) heads.push_back(was);
    std::set<size_t> used;
    // A generation begun by a change of a row's unlogged value: the change.
    std::map<std::string, const Edge*> fromUnlogged;
    for (size_t i = 0; i < es.size(); ++i) {
      if (!isStart(es[i].from)) continue;
      if (es[i].to == kGone) {
        used.insert(i);  // the end of a row's unlogged generation
        continue;
      }
      if (es[i].ok || referenced(es[i].to)) {
        heads.push_back(es[i].to);
        used.insert(i);
        if (es[i].from != kGone) fromUnlogged[es[i].to] = &es[i];
      }
    }
    // Whether a delete made on the unlogged value that `begun` changed may
    // have ended the generation `begun` started: one not over before that
    // change began (a station killed before its "O" may have deleted later).
    const auto endedOnUnloggedValue = [&](const Edge& begun) {
      for (const Edge& e : es)
        if (e.to == kGone && e.from == begun.from &&
            (!e.ok || e.out == 0 || begun.in == 0 || e.out >= begun.in))
          return true;
      return false;
    };
    bool live = isStart(now);
    for (const std::string& head : heads) {
      std::string cur = head;
      std::set<std::string> seen{cur};
      for (;;) {
        std::vector<size_t> oks, maybes;
        for (size_t i = 0; i < es.size(); ++i)
          if (!used.count(i) && es[i].from == cur && es[i].to != kGone) (es[i].ok ? oks : maybes).push_back(i);
        if (oks.size() > 1) problems.push_back(rec + ": two saves both started from " + cur);
        size_t next = SIZE_MAX;
        if (!oks.empty()) {
          next = oks.front();
        } else {
          // A station killed after its commit never logged its success.
          for (size_t i : maybes)
            if (referenced(es[i].to)) next = i;
        }
        if (next == SIZE_MAX) break;
        used.insert(next);
        cur = es[next].to;
        seen.insert(cur);
      }
      if (cur == now) {
        live = true;
        continue;
      }
      // Not stored: a delete made on some version of this generation, or the
      // parent's delete, took it away where the chain stood.
      int doneDeletes = 0, maybeDeletes = 0;
      for (size_t i = 0; i < es.size(); ++i)
        if (es[i].to == kGone && seen.count(es[i].from)) {
          used.insert(i);
          ++(es[i].ok ? doneDeletes : maybeDeletes);
        }
      if (doneDeletes > 1) problems.push_back(rec + ": deleted twice from " + head);
      const auto begun = fromUnlogged.find(head);
      if (doneDeletes == 0 && maybeDeletes == 0 && !deleted(Parent(rec)) &&
          !(begun != fromUnlogged.end() && endedOnUnloggedValue(*begun->second)))
        problems.push_back(rec + ": stored " + now + ", the saves end at " + cur);
    }
    if (!live) problems.push_back(rec + ": stored " + now + ", which no save wrote");
    for (size_t i = 0; i < es.size(); ++i)
      if (es[i].ok && !used.count(i))
        problems.push_back(rec + ": the save " + es[i].from + " -> " + es[i].to + " was undone");
  }
  return problems;
}

}  // namespace tav::stress
