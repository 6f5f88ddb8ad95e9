// The saves a form makes, as tests make them: prime or read the record into
// the thread's buffer, keep the form's opening copy, change the buffer, and
// call the save entry.
#pragma once

#include <functional>
#include <string>

#include "changes/changes.h"
#include "contracts/contracts.h"
#include "budget/economy_fixture.h"

namespace tav::economy_testing {

using budget::SaveResult;

// ---- contracts ----

inline SaveResult NyKontrakt(const std::string& project, int nr) {
  // Cleared first, since the buffer belongs to the thread and still holds whatever an earlier step
  // left there; fields not set below would otherwise be saved along with the new contract.
  KON.clear();
  KON.OPPDRAG_NR = project;
  KON.KONTRAKT_NR = nr;
  KON.KONTR_P_NR = "P1";
  KON.TEKST = "Kontrakt " + std::to_string(nr);
  // Copied after the last assignment, so the opening copy and the buffer are equal when the save
  // runs. The first argument tells the save its kind: 1 for a new record, 2 for a changed one, 3
  // for a deleted one, here and in the helpers below.
  const dict::KontraktRecord primed = KON;
  return contracts::SaveKontrakt(1, primed);
}

// Leaves the record in KON for the caller to inspect or change. The result is the store's error
// code straight after the get, so no other store call may come between the two.
inline bool LesKontrakt(const std::string& project, int nr) {
  KON.clear();
  KON.OPPDRAG_NR = project;
  KON.KONTRAKT_NR = nr;
  KON.get(KON.KONTR_KEY);
  return tav::store::errorCode() == 0;
}

// The result of the read is not looked at: the contract has to exist beforehand for the old copy
// to be the stored record.
inline SaveResult SlettKontrakt(const std::string& project, int nr) {
  LesKontrakt(project, nr);
  const dict::KontraktRecord old = KON;
  return contracts::SaveKontrakt(3, old);
}

// ---- contract lines ----

inline SaveResult NyKontr_L(const std::string& project, int kontrakt, const std::string& konto,
                            double belop, int endring = 0) {
  K_L.clear();
  K_L.OPPDRAG_NR = project;
  K_L.KONTRAKT_NR = kontrakt;
  K_L.KONTO_NR = konto;
  // The flag follows from the number: endring 0 gives a line with ENDRING off, endring 2 one with
  // it on.
  K_L.ENDRING = endring != 0;
  K_L.ENDRING_NR = endring;
  K_L.BELOP = belop;
  // The two differ in BELOP alone. With belop 400 the save gets an opening amount of 0 against 400
  // in the buffer, a difference of the whole amount; the account and change number are the same in
  // both.
  dict::Kontr_LRecord opening = K_L;
  opening.BELOP = 0.0;  // a line that arrives with an amount: the copy has none
  return contracts::SaveKontr_L(1, opening);
}

inline bool LesKontr_L(const std::string& project, int kontrakt, const std::string& konto,
                       int endring = 0) {
  K_L.clear();
  K_L.OPPDRAG_NR = project;
  K_L.KONTRAKT_NR = kontrakt;
  K_L.KONTO_NR = konto;
  // Part of what identifies the line: the same account on the same contract can be read with 0 or
  // with a change number, and the default finds what NyKontr_L adds by default.
  K_L.ENDRING_NR = endring;
  K_L.get(K_L.KONTR_L_KEY);
  return tav::store::errorCode() == 0;
}

inline SaveResult EndreKontr_L(const std::string& project, int kontrakt, const std::string& konto,
                               int endring, const std::function<void()>& edit) {
  LesKontr_L(project, kontrakt, konto, endring);
  const dict::Kontr_LRecord old = K_L;
  // `edit` takes no arguments and works on K_L directly. It must run after the copy, or old and
  // new would be equal and the save could not tell what changed.
  edit();
  return contracts::SaveKontr_L(2, old);
}

inline SaveResult SlettKontr_L(const std::string& project, int kontrakt, const std::string& konto,
                               int endring = 0) {
  LesKontr_L(project, kontrakt, konto, endring);
  const dict::Kontr_LRecord old = K_L;
  return contracts::SaveKontr_L(3, old);
}

// ---- invoices ----

inline SaveResult NyFaktura(const std::string& project, int bilag, int kontrakt,
                            const std::string& aar = "", int periode = 0) {
  FAK.clear();
  FAK.OPPDRAG_NR = project;
  FAK.BILAG_NR = bilag;
  FAK.KONTRAKT_NR = kontrakt;
  FAK.TEKST = "Faktura " + std::to_string(bilag);
  FAK.AAR = aar;
  FAK.PERIODE = periode;
  // Year and period are already in the copy, as are all the other fields set here, so this save
  // sees no difference between opening and buffer.
  const dict::FakturaRecord primed = FAK;
  return contracts::SaveFaktura(1, primed);
}

inline bool LesFaktura(const std::string& project, int bilag) {
  FAK.clear();
  FAK.OPPDRAG_NR = project;
  FAK.BILAG_NR = bilag;
  FAK.get(FAK.FAKT_KEY);
  return tav::store::errorCode() == 0;
}

inline SaveResult EndreFaktura(const std::string& project, int bilag,
                               const std::function<void()>& edit) {
  LesFaktura(project, bilag);
  const dict::FakturaRecord old = FAK;
  edit();
  return contracts::SaveFaktura(2, old);
}

inline SaveResult SlettFaktura(const std::string& project, int bilag) {
  LesFaktura(project, bilag);
  const dict::FakturaRecord old = FAK;
  return contracts::SaveFaktura(3, old);
}

// ---- invoice lines (booked on the invoice's contract) ----

inline SaveResult NyFakt_L(const std::string& project, int bilag, const std::string& konto,
                           double belop, int endring = 0) {
  // Read for its contract number, used below, so the invoice must be stored before its lines. It
  // also replaces whatever the caller had in FAK.
  LesFaktura(project, bilag);
  F_L.clear();
  F_L.OPPDRAG_NR = project;
  F_L.BILAG_NR = bilag;
  const dict::Fakt_LRecord opening = F_L;  // the primed empty line
  // Taken from the invoice rather than from a parameter, so that line and invoice name the same
  // contract, which the oracle checks under "invoice line's contract".
  F_L.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
  F_L.KONTO_NR = konto;
  F_L.ENDRING_NR = endring;
  F_L.BELOP = belop;
  return contracts::SaveFakt_L(1, opening);
}

// Needs no contract number: the line is found by project, invoice, account and change number, and
// KONTRAKT_NR comes in with the record read.
inline bool LesFakt_L(const std::string& project, int bilag, const std::string& konto,
                      int endring = 0) {
  F_L.clear();
  F_L.OPPDRAG_NR = project;
  F_L.BILAG_NR = bilag;
  F_L.KONTO_NR = konto;
  F_L.ENDRING_NR = endring;
  F_L.get(F_L.FAKT_L_KEY);
  return tav::store::errorCode() == 0;
}

inline SaveResult EndreFakt_L(const std::string& project, int bilag, const std::string& konto,
                              int endring, const std::function<void()>& edit) {
  LesFakt_L(project, bilag, konto, endring);
  const dict::Fakt_LRecord old = F_L;
  edit();
  return contracts::SaveFakt_L(2, old);
}

inline SaveResult SlettFakt_L(const std::string& project, int bilag, const std::string& konto,
                              int endring = 0) {
  LesFakt_L(project, bilag, konto, endring);
  const dict::Fakt_LRecord old = F_L;
  return contracts::SaveFakt_L(3, old);
}

// ---- expected changes ----

inline SaveResult NyForventet(const std::string& project, int nr, const std::string& konto,
                              int32_t belop, bool replace = false, int kontrakt = 0) {
  FOR.clear();
  FOR.OPPDRAG_NR = project;
  FOR.FORVENTET_NR = nr;
  FOR.KONTO_NR = konto;
  FOR.KONTRAKT_NR = kontrakt;
  FOR.BELOP = belop;
  // Unlike in NyKontr_L, the amount stays in the opening copy: with belop 500 both the copy and
  // the buffer hold 500.
  const dict::ForventetRecord opening = FOR;
  return changes::SaveForventet(1, opening, replace);
}

inline bool LesForventet(const std::string& project, int nr) {
  FOR.clear();
  FOR.OPPDRAG_NR = project;
  FOR.FORVENTET_NR = nr;
  FOR.get(FOR.FORVENTET_KEY);
  return tav::store::errorCode() == 0;
}

// `replace` is handed on to the save unchanged; SlettForventet has no such parameter and passes
// false.
inline SaveResult EndreForventet(const std::string& project, int nr, bool replace,
                                 const std::function<void()>& edit) {
  LesForventet(project, nr);
  const dict::ForventetRecord old = FOR;
  edit();
  return changes::SaveForventet(2, old, replace);
}

inline SaveResult SlettForventet(const std::string& project, int nr) {
  LesForventet(project, nr);
  const dict::ForventetRecord old = FOR;
  return changes::SaveForventet(3, old, false);
}

// ---- budget lines and their period rows ----

// Read under watch, as the budget table hands a line to its form.
inline bool LesBudsjett(const std::string& project, const std::string& konto) {
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  BUD.watch();
  BUD.get(BUD.BUDSJETT_KEY);
  return tav::store::errorCode() == 0;
}

// A new line as the form leaves it: primed, then filled in by `edit`.
inline SaveResult NyBudsjettLinje(const std::string& project, const std::string& konto,
                                  const std::function<void()>& edit) {
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  // Puts the new line under the oracle's check of the automatic expected amount, unless `edit`
  // sets it to 0. With BUDSJETT_2 1000, KONTRAKT 400 and FAKTURERT 100 that check wants FORVENTET
  // 1000 - 400 = 600.
  BUD.FORV_ENDR = 1;
  // Copied before the account is known, so account, text and all that `edit` sets count as filled
  // in since the form opened.
  const dict::BudsjettRecord opening = BUD;
  BUD.KONTO_NR = konto;
  BUD.KONTO_TEKST = "Konto " + konto;
  // Runs last, so it can override the default text and FORV_ENDR as well as add amounts.
  edit();
  return budget::SaveBudsjett(1, opening);
}

inline SaveResult EndreBudsjett(const std::string& project, const std::string& konto,
                                const std::function<void()>& edit) {
  LesBudsjett(project, konto);
  const dict::BudsjettRecord old = BUD;
  edit();
  return budget::SaveBudsjett(2, old);
}

inline SaveResult SlettBudsjett(const std::string& project, const std::string& konto) {
  LesBudsjett(project, konto);
  const dict::BudsjettRecord old = BUD;
  return budget::SaveBudsjett(3, old);
}

inline SaveResult NyPeriodeRad(const std::string& project, const std::string& konto,
                               const std::string& aar, int periode, int32_t b2,
                               int32_t paalopt = 0) {
  B_P.clear();
  B_P.OPPDRAG_NR = project;
  B_P.KONTO_NR = konto;
  // Holds only project and account; year, period and amounts come after it. BUDSJETT_1 is not set
  // here, so a test that needs it changes the row afterwards with EndrePeriodeRad.
  const dict::Budsjett_PerioderRecord opening = B_P;
  B_P.AAR = aar;
  B_P.PERIODE = periode;
  B_P.BUDSJETT_2 = b2;
  B_P.PAALOPT = paalopt;
  return budget::SaveBudsjett_Perioder(1, opening);
}

inline bool LesPeriodeRad(const std::string& project, const std::string& konto,
                          const std::string& aar, int periode) {
  B_P.clear();
  B_P.OPPDRAG_NR = project;
  B_P.KONTO_NR = konto;
  B_P.AAR = aar;
  B_P.PERIODE = periode;
  // Asked for before the get, as in LesBudsjett, so that it is this read that is watched.
  B_P.watch();
  B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
  return tav::store::errorCode() == 0;
}

inline SaveResult EndrePeriodeRad(const std::string& project, const std::string& konto,
                                  const std::string& aar, int periode,
                                  const std::function<void()>& edit) {
  LesPeriodeRad(project, konto, aar, periode);
  // Keeps the year and period the row was read by, even where `edit` moves the row to another
  // period.
  const dict::Budsjett_PerioderRecord old = B_P;
  edit();
  return budget::SaveBudsjett_Perioder(2, old);
}

inline SaveResult SlettPeriodeRad(const std::string& project, const std::string& konto,
                                  const std::string& aar, int periode) {
  // The row must exist, as for the other deletions: the buffer is handed to the save just as the
  // read left it.
  LesPeriodeRad(project, konto, aar, periode);
  const dict::Budsjett_PerioderRecord old = B_P;
  return budget::SaveBudsjett_Perioder(3, old);
}

}  // namespace tav::economy_testing
