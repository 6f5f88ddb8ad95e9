#include "budget/upkeep.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"

namespace tav::contracts {

using namespace tav::dict;

// The URL is left as the party has it: a new party (a cleared buffer) gets
// none, a replaced one keeps its own.
void CopyLeverandToKontr_P(std::string_view project) {
  K_P.OPPDRAG_NR = project;
  K_P.KONTR_P_NR = LEV.LEVER_NR;
  K_P.KONTR_PART = LEV.NAVN;
  K_P.KONTAKTPERSON = LEV.KONTAKTPERSON;
  K_P.ADRESSE = LEV.ADRESSE;
  K_P.POSTNR = LEV.POSTNR;
  K_P.TELEFON = LEV.TELEFON;
  K_P.MOBILTELEFON = LEV.MOBILTELEFON;
  K_P.TELEFAX = LEV.TELEFAX;
  K_P.LOKAL_EMAIL = LEV.LOKAL_EMAIL;
  K_P.EMAIL = LEV.EMAIL;
  K_P.GIRO = LEV.GIRO;
  K_P.REG_DATO = tav::budget::Today();
  K_P.REG_IDENT = Glo_Ident.clip();
}

}  // namespace tav::contracts
