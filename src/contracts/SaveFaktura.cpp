#include <cstring>
#include <string>

#include "budget/upkeep.h"
#include "contracts/contracts.h"
#include "dictionary/integrity.h"

namespace tav::contracts {

using namespace tav::budget;

namespace {

bool HasLines(const Str<8>& project, int bilagNr) {
  F_L.clear(-1);
  F_L.OPPDRAG_NR = project;
  F_L.BILAG_NR = bilagNr;
  F_L.setAt(F_L.FAKT_L_KEY);
  return Next(F_L) && SameKey(F_L.OPPDRAG_NR, project) && F_L.BILAG_NR == bilagNr;
}

double SumLines(const Str<8>& project, int bilagNr) {
  double sum = 0;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = project;
  F_L.BILAG_NR = bilagNr;
  F_L.setAt(F_L.FAKT_L_KEY);
  while (Next(F_L) && SameKey(F_L.OPPDRAG_NR, project) && F_L.BILAG_NR == bilagNr)
    sum += F_L.BELOP;
  return sum;
}

// The invoice form's OK checks, and what its window does not let a user do:
// an invoice stays in its project, and keeps its contract while it has lines
// (the lines are booked on that contract's lines).
bool CheckFaktura(int request, const dict::FakturaRecord& invoice,
                  const dict::FakturaRecord& old) {
  if (request == 3) return true;
  if (request == 2 && !SameKey(invoice.OPPDRAG_NR, old.OPPDRAG_NR)) {
    Say("Fakturaen kan ikke flyttes til et annet prosjekt!");
    return false;
  }
  if (request == 2 && invoice.KONTRAKT_NR != old.KONTRAKT_NR &&
      HasLines(old.OPPDRAG_NR, old.BILAG_NR)) {
    Say("Fakturaen har fakturalinjer. Kontrakten kan ikke endres!");
    return false;
  }
  if (UpkeepFailed()) return false;
  KON.OPPDRAG_NR = invoice.OPPDRAG_NR;
  KON.KONTRAKT_NR = invoice.KONTRAKT_NR.get();
  if (!Probe(KON, KON.KONTR_KEY)) {
    if (!UpkeepFailed()) Say("Angitt kontrakt finnes IKKE!");
    return false;
  }
  return true;
}

}  // namespace

SaveResult SaveFaktura(int request, const dict::FakturaRecord& old) {
  dict::FakturaRecord invoice = FAK;
  if (request == 2) {
    static_cast<dict::FakturaRecord&>(FAK) = old;
    dict::SnapshotLinksFaktura();
    static_cast<dict::FakturaRecord&>(FAK) = invoice;
  }
  // The invoice as stored, once the save has read it: what its upkeep takes
  // out.
  dict::FakturaRecord was = old;
  SaveSteps s;
  s.request = request;
  s.file = dict::File_Faktura;
  s.moreFiles = {dict::File_Kontrakt};
  s.added = &old;
  s.old = &old;
  s.stored = &was;
  s.record = &invoice;
  s.unchanged = std::memcmp(&invoice, &old, sizeof invoice) == 0;
  s.duplicateText = [] { return std::string("Fak:Fakt_Key"); };
  s.check = [&] { return CheckFaktura(request, invoice, was); };
  // The invoice's upkeep runs before the invoice is written or deleted.
  // Its sum is the sum of its lines, which the line saves keep.
  s.before = [&] {
    UpdateTotalsFaktura(request, invoice, was);
    if (request == 3 || s.unchanged) return;
    const dict::FakturaRecord& at = request == 2 ? was : invoice;
    invoice.SUM = SumLines(at.OPPDRAG_NR, at.BILAG_NR);
    static_cast<dict::FakturaRecord&>(FAK) = invoice;
  };
  SaveResult r = RunSave(s);
  if (r.response == 1 && request != 3) {
    static_cast<dict::FakturaRecord&>(FAK) = invoice;
    FAK.get(FAK.FAKT_KEY);
  }
  return r;
}

}  // namespace tav::contracts
