// Case handlers and projects with their assignment records, as the tests of
// the project windows set them up.
#pragma once

#include <string>

#include "framework/fixture.h"

namespace fwtest {

class ProjectRecordsTest : public WindowTest {
 protected:
  static void AddLeader(const std::string& ident, const std::string& name) {
    using namespace tav::dict;
    Open(SBH);
    SBH.clear();
    SBH.IDENT = ident;
    SBH.NAVN = name;
    SBH.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // Project `nr` led by `leader`, who also handles its assignment.
  static void AddProject(const std::string& nr, const std::string& leader, const std::string& place,
                         const std::string& sak, int finished, const std::string& customer = "") {
    using namespace tav::dict;
    Open(PRO);
    Open(OPP);
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.PROSJEKTLEDER = leader;
    PRO.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.STED = place;
    OPP.SAK = sak;
    OPP.KUNDE_NR = customer;
    OPP.SAKSBEH = leader;
    OPP.FERDIG_DATO = finished;
    OPP.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
};

}  // namespace fwtest
