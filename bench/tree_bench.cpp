// A tree list of 20,000 rows (a root, 2,000 cases with 9 notices each, the
// texts as long as an alert browse's), shown on the headless screen:
//   Load       every row given to the tree at once, all cases open, until the
//              screen holds them;
//   ExpandAll  from every case closed (2,001 rows), each case opened with
//              its notices in one pass, until the screen holds them;
//   CollapseAll  back from 20,001 rows to the closed cases.
// Goal: load and expand-all each under 200 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/ui/headless.h"
#include "platform/ui/window.h"
#include "run.h"

namespace {

namespace ui = tav::ui;

constexpr int kCases = 2000;
constexpr int kNotices = 9;

ui::TreeRow node(int level, std::string text, std::string position) {
  ui::Row cells{ui::Cell{std::move(text)}, ui::Cell{std::move(position)}};
  cells[0].icon = level == 2 ? 4 : 6;
  cells[0].fg = ui::bgr(0xFF);
  return {level, std::move(cells)};
}

std::string caseText(int c) {
  return "Sak: " + std::to_string(c) + "/2024 Kontr: " + std::to_string(c % 40) +
         " - Grunnforhold og fundamentering i byggegrop nord - Endr. nr. " + std::to_string(c % 90);
}

std::vector<ui::TreeRow> notices(int c) {
  std::vector<ui::TreeRow> out;
  out.reserve(kNotices);
  for (int n = 1; n <= kNotices; ++n)
    out.push_back(node(2,
                       "Varsel nr. " + std::to_string(n) +
                           " Type: Frist Mottatt: 02.01.24  Frist: 15.01.24 - Varsel om endring av grunnforhold",
                       std::to_string(c * 100 + n)));
  return out;
}

std::vector<ui::TreeRow> tree(bool open) {
  std::vector<ui::TreeRow> rows{node(0, " Saker med varsler", "0")};
  rows.reserve(1 + kCases * (open ? kNotices + 1 : 1));
  for (int c = 1; c <= kCases; ++c) {
    rows.push_back(node(open ? 1 : -1, caseText(c), std::to_string(c)));
    if (open)
      for (auto& n : notices(c)) rows.push_back(std::move(n));
  }
  return rows;
}

struct Screen {
  ui::headless::Driver drv;
  ui::Window w{"Varsler"};
  ui::Control& t;
  Screen() : t(w.list("RELTREE", ui::ListFormat().add({"", 200}).hidden({"pos", 20}), 20).tree()) {
    t.icons({"~Check.ico", "~Fare2.ico", "~Mark.ico", "~Remind.ico", "~Sak.Ico", "~Varsel.ico"});
    w.open();
  }
};

void Load(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.t.treeRows(tree(true));
    s.w.display();
    state.PauseTiming();
    if (s.drv.levels(s.w.handle(), "RELTREE").size() != 1 + kCases * (kNotices + 1)) state.SkipWithError("rows");
    s.t.treeRows({});
    s.w.display();
    state.ResumeTiming();
  }
  state.counters["rows"] = 1 + kCases * (kNotices + 1);
}

void ExpandAll(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    state.PauseTiming();
    s.t.treeRows(tree(false));
    s.w.display();
    state.ResumeTiming();
    s.t.openAll([](const ui::Row& r) { return notices(std::stoi(r[1].text)); });
    s.w.display();
  }
  if (s.drv.levels(s.w.handle(), "RELTREE").size() != 1 + kCases * (kNotices + 1)) state.SkipWithError("rows");
}

void CollapseAll(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    state.PauseTiming();
    s.t.treeRows(tree(true));
    s.w.display();
    state.ResumeTiming();
    s.t.closeAll(1);
    s.w.display();
  }
  if (s.drv.levels(s.w.handle(), "RELTREE").size() != 1 + kCases) state.SkipWithError("rows");
}

BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandAll)->Unit(benchmark::kMillisecond);
BENCHMARK(CollapseAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tav::bench::BenchMain(argc, argv); }
