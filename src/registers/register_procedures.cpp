/*
 * Enters the register browses in the framework's procedure table, so that a window can be started
 * from its name held as text.
 */
#include "framework/procedures.h"
#include "registers/registers.h"

namespace tav::registers {

// The text is what a caller must pass, so renaming a function must leave its text alone or change
// the callers too. The forms are not entered here; their browses call them.
void RegisterRegisterProcedures() {
  tav::framework::RegisterProcedure("BrowseLeverand", BrowseLeverand);
  tav::framework::RegisterProcedure("BrowsePostAdr", BrowsePostAdr);
  tav::framework::RegisterProcedure("BrowseAvdeling", BrowseAvdeling);
  tav::framework::RegisterProcedure("BrowseI_Type", BrowseI_Type);
  tav::framework::RegisterProcedure("BrowseStandard", BrowseStandard);
  tav::framework::RegisterProcedure("BrowseMVA_sats", BrowseMVA_sats);
  tav::framework::RegisterProcedure("BrowseKunder", BrowseKunder);
  tav::framework::RegisterProcedure("BrowseForbindelser", BrowseForbindelser);
  tav::framework::RegisterProcedure("BrowseMVAkode", BrowseMVAkode);
  tav::framework::RegisterProcedure("BrowseStandard_dokument", BrowseStandard_dokument);
  tav::framework::RegisterProcedure("BrowseSeksjon", BrowseSeksjon);
}

}  // namespace tav::registers
