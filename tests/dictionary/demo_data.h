// A small data set with a project in every related file, for the cascade
// tests, and the scans that check it afterwards.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dictionary/relations.h"
#include "platform/store/file.h"

namespace tav::dict::testing {

// Adds an assignment and its project with records in every file below the
// project. With `caseVariants` some children carry the project number in
// lower case, and some links to contract parties, phases and participants
// differ from their parent only in letter case; they are placed first among
// their siblings, where a walk that compared exactly would stop.
void AddProject(const std::string& nr, bool caseVariants);
// An assignment with no project.
void AddOppdrag(const std::string& nr);

// Records of `file` whose OPPDRAG_NR equals `nr` ignoring letter case; with
// `exact`, byte for byte.
int CountOf(int file, const std::string& nr, bool exact = false);
// CountOf for every file that has an OPPDRAG_NR.
std::map<int, int> CountsOf(const std::string& nr, bool exact = false);

// For each relation (in Relations() order) the positions of the child records
// that have a parent record with the same link values (ignoring letter case).
std::vector<std::set<tav::store::Position>> LinkedChildren();
// Failures as text: a child that had a parent before and still exists but has
// none now. Relations that do not cascade on delete from `deleted` are
// skipped (their children stay behind by design); pass -1 after a change.
std::vector<std::string> Orphans(const std::vector<std::set<tav::store::Position>>& before,
                                 int deleted);

}  // namespace tav::dict::testing
