#include "framework/procedures.h"
#include "registers/registers.h"

namespace tav::registers {

void RegisterRegisterProcedures() {
  tav::framework::RegisterProcedure("BrowseLeverand", BrowseLeverand);
  tav::framework::RegisterProcedure("BrowsePostAdr", BrowsePostAdr);
}

}  // namespace tav::registers
