/*
 * Makes the templates before registering the letter, so S_D, which must be open, gets no record
 * when either step fails.
 */
#include "demo/office_files.h"

#include "demo/generator.h"
#include "dictionary/files.h"
#include "reports/office_templates.h"

namespace tav::demo {

bool WriteOfficeFiles(const std::string& program, std::string& error) {
  using tav::dict::S_D;
  if (!tav::reports::MakeExcelTemplates(program, &error)) return false;
  const std::string letter = program + "/Endringsbrev.docx";
  if (!tav::reports::MakeEndringsbrev(letter, &error)) return false;
  S_D.clear();
  Put(S_D.DOKUMENTTYPE, "Endring");
  Put(S_D.DOKUMENTNAVN, "Endringsbrev");
  Put(S_D.BREVMAL, letter);
  S_D.add();
  // A failed add throws Failure rather than returning false, so callers must handle both.
  Check(S_D, "add");
  return true;
}

}  // namespace tav::demo
