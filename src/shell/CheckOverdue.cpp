#include "dictionary/alert_rules.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/strfun.h"
#include "shell/startup.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
using tav::store::errorCode;
using tav::store::NoError;

// Idents are keys, and keys ignore letter case: the scans walk a key
// positioned on the user's ident, so a record written "ola" belongs to OLA.
template <size_t N>
bool sameIdent(const Str<N>& field, const Str<10>& ident) {
  return tav::upper(field.clip()) == tav::upper(ident.clip());
}

bool ask(const std::string& text) {
  return Messages().message("Advarsel-Fenvald", text, Icon::Information, Button_Yes | Button_No,
                            Button_Yes) == Button_Yes;
}

// Reads the project `nr`; false when it is missing (buffer cleared) or
// finished: then nothing is offered.
bool projectRunning(const Str<8>& nr) {
  PRO.OPPDRAG_NR = nr;
  PRO.get(PRO.PROSJEKT_KEY);
  if (errorCode() != NoError) {
    PRO.clear();
    return false;
  }
  return PRO.AVSLUTTET == 0;
}

// Reads the assignment `nr` for its place and case; blank when missing.
void readAssignment(const Str<8>& nr) {
  OPP.OPPDRAG_NR = nr;
  OPP.get(OPP.OPPDRAG_KEY1);
  if (errorCode() != NoError) OPP.clear();
}

// Right-aligned in five characters, a point between thousands.
std::string changeNumber(int n) {
  std::string digits = std::to_string(n < 0 ? -static_cast<long>(n) : n);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  if (n < 0) grouped = "-" + grouped;
  if (grouped.size() < 5) grouped.insert(0, 5 - grouped.size(), ' ');
  return grouped;
}

void alertScan(const Str<10>& ident, int32_t today, bool& alertFlag, const std::function<void()>& beep) {
  V_L.clear();
  V_L.ANSVARLIG = ident;
  V_L.setAt(V_L.VARSEL_L_A_KEY);
  VarselTypeDays typeDays;
  for (;;) {
    V_L.next();
    if (errorCode() != NoError) return;
    if (!sameIdent(V_L.ANSVARLIG, ident)) return;
    if (V_L.IVARETATT_DATO != 0) continue;  // handled
    // The same rule as the alert tree's due icon: no such type, 0 days.
    const int32_t days = typeDays();
    if (!IsDue(VarselState(V_L.FRIST, V_L.IVARETATT_DATO, days, today))) continue;

    if (beep) beep();
    if (!projectRunning(V_L.OPPDRAG_NR)) return;
    readAssignment(V_L.OPPDRAG_NR);
    if (ask("Et eller flere varsler er forfalt!|Dette gjelder bla oppdrag: " + V_L.OPPDRAG_NR.clip() + "|" +
            OPP.STED.clip() + " - " + OPP.SAK.clip() + "|Vil du behandle disse nå?")) {
      GLO_OPPDRAG_NR = V_L.OPPDRAG_NR;
      alertFlag = true;
    }
    return;
  }
}

void changeScan(const Str<10>& ident, int32_t today, bool& changeFlag) {
  // From the highest key of this user's deadlines within the horizon,
  // backwards: the latest deadline first.
  END.clear(1);
  END.ANSVARLIG_IDENT = ident;
  END.FRIST_DATO = today + GLO_VARSLINGSFRIST.load();
  END.setAt(END.ENDRING_KEY3);
  for (;;) {
    END.previous();
    if (errorCode() != NoError) return;
    if (!sameIdent(END.ANSVARLIG_IDENT, ident)) return;
    if (END.FRIST_DATO == 0) return;  // no deadline: these sort first
    if (END.BESTILT_DATO != 0) continue;  // ordered

    if (!projectRunning(END.OPPDRAG_NR)) return;
    readAssignment(END.OPPDRAG_NR);
    if (ask("En eller flere endringerer er forfalt!|Dette gjelder bla oppdrag: " + END.OPPDRAG_NR.clip() +
            "|" + OPP.STED.clip() + " - " + OPP.SAK.clip() + "|Endring: " + changeNumber(END.ENDRING_NR) +
            "|Vil du behandle disse nå?")) {
      GLO_OPPDRAG_NR = END.OPPDRAG_NR;
      changeFlag = true;
    }
    return;
  }
}

}  // namespace

void CheckOverdue(bool& alertFlag, bool& changeFlag, const std::function<void()>& beep) {
  const Str<10> ident = Glo_Ident.get();
  const int32_t today = tav::Today();
  alertScan(ident, today, alertFlag, beep);
  changeScan(ident, today, changeFlag);
}

}  // namespace tav::shell
