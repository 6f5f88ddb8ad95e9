// The rows of the main project browse's lists: what each row shows, its
// colours and icons, computed from the record buffers the list has just
// read (the project with its assignment, a budget line, an expected change
// with its budget line, a contract or invoice with its party, a phase with
// the project in the Prosjekt buffer). Every amount is a stored total or a
// sum of stored values; nothing is recomputed from lines here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/state.h"

namespace tav::projects {

namespace rowcolour {
inline constexpr int32_t kRed = tav::ui::rgb(255, 0, 0);
inline constexpr int32_t kGreen = tav::ui::rgb(0, 128, 0);
inline constexpr int32_t kBlue = tav::ui::rgb(0, 0, 255);
inline constexpr int32_t kYellow = tav::ui::rgb(255, 255, 0);
}  // namespace rowcolour

// Two places, half away from zero.
double Round2(double x);

// The figures of the project in the Prosjekt and Oppdrag buffers.
struct ProsjektTall {
  long long disponert = 0;     // contracts plus expected, cut to whole
  long long avvik = 0;         // budget less disposed
  double avvikProsent = 0;     // 0 (shown blank) without a budget
  double budsjettPrEnhet = 0;  // 0 (shown blank) without a quantity
  double fakturertPrEnhet = 0;
  bool avsluttet = false;
};
ProsjektTall ProsjektTallOf();

// The project list's row (icons: 1 blank, 2 image, 3 mark, 4 report,
// 5 books).
tav::ui::Row FormatProsjektRow();

// The budget line in the Budsjett buffer, with the project in the
// Prosjekt buffer for the blue expected amounts.
struct BudsjettTall {
  double disponert = 0;  // two places
  double avvik = 0;
};
BudsjettTall BudsjettTallOf();
tav::ui::Row FormatBudsjettRow();

// Sums over a project's budget lines as the budget tab shows them.
struct BudsjettSummer {
  double budsjett1 = 0, budsjett2 = 0, kontrakt = 0, forventet = 0, disponert = 0, avvik = 0, fakturert = 0;
  void add();  // the line in the Budsjett buffer
  long long totBudsjett1() const;
  long long totBudsjett2() const;
  double totKontrakt() const;   // two places
  double totForventet() const;  // whole, half away from zero
  double sumDisponert() const;
  double sumAvvik() const;
};

// The expected change in the Forventet buffer with its budget line;
// `today` decides the deadline colours.
tav::ui::Row FormatForventetRow(int32_t today);
tav::ui::Row FormatKontraktRow();
tav::ui::Row FormatFakturaRow();
tav::ui::Row FormatFinansRow();
// The phase in the Framdrift buffer against the project in the Prosjekt
// buffer (icons: 1 pencil, 2 warning, 3 milestone).
tav::ui::Row FormatFramdriftRow();
tav::ui::Row FormatGruppeRow();
tav::ui::Row FormatKontr_PRow();

// The colour of the invoiced totals: the project's contracts against the
// invoiced total of its budget lines.
int32_t FakturertFarge(double kontrakt, double totFakturert);

}  // namespace tav::projects
