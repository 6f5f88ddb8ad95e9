// Records for the start-up and overdue tests, written through the store.
#pragma once

#include <gtest/gtest.h>

#include "dictionary/files.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace shelltest {

using namespace tav::dict;

// Call it straight after add(), before another store operation can change the error code. EXPECT
// lets the test run on after a failure, with `what` naming the file.
inline void expectStored(const char* what) { EXPECT_EQ(tav::store::errorCode(), 0) << what; }

// The name is made from the ident: ANNE is stored as "Navn ANNE", which the login test reads back.
// The password is stored as passed in.
inline void AddOfficer(const char* ident, const char* password) {
  OpenFiles f{File_Saksbeh};
  SBH.clear();
  SBH.IDENT = ident;
  SBH.NAVN = std::string("Navn ") + ident;
  SBH.PASSORD = password;
  SBH.add();
  expectStored("Saksbeh");
}

// A project is two records joined by OPPDRAG_NR: Oppdrag takes the place and case, Prosjekt the
// finishing date, 0 by default.
inline void AddProject(const char* nr, const char* sted, const char* sak, int32_t finished = 0) {
  OpenFiles f{File_Oppdrag, File_Prosjekt};
  OPP.clear();
  OPP.OPPDRAG_NR = nr;
  OPP.STED = sted;
  OPP.SAK = sak;
  OPP.add();
  expectStored("Oppdrag");
  PRO.clear();
  PRO.OPPDRAG_NR = nr;
  PRO.AVSLUTTET = finished;
  PRO.add();
  expectStored("Prosjekt");
}

inline void AddAlertType(const char* type, const char* standard, int32_t days) {
  OpenFiles f{File_Varsel_Type};
  V_T.clear();
  V_T.TYPE = type;
  V_T.STANDARD = standard;
  V_T.VARSELDAGER = days;
  V_T.add();
  expectStored("Varsel_Type");
}

// VARSEL_NR is fixed at 1, so alerts made here differ just in what is passed in. The deadline is a
// day number on the scale of tav::Today().
inline void AddAlert(const char* ident, const char* nr, int no, int32_t deadline, const char* type,
                     const char* standard = "", int32_t handled = 0) {
  OpenFiles f{File_Varsel_L};
  V_L.clear();
  V_L.ANSVARLIG = ident;
  V_L.OPPDRAG_NR = nr;
  V_L.NR = no;
  V_L.VARSEL_NR = 1;
  V_L.FRIST = deadline;
  V_L.TYPE = type;
  V_L.STANDARD = standard;
  V_L.IVARETATT_DATO = handled;
  V_L.add();
  expectStored("Varsel_L");
}

inline void AddChange(const char* ident, const char* nr, int no, int32_t deadline, int32_t ordered = 0) {
  OpenFiles f{File_Endring};
  END.clear();
  END.ANSVARLIG_IDENT = ident;
  END.OPPDRAG_NR = nr;
  END.ENDRING_NR = no;
  END.FRIST_DATO = deadline;
  END.BESTILT_DATO = ordered;
  END.add();
  expectStored("Endring");
}

}  // namespace shelltest
