/*
 * Makes the export templates that are missing from the program directory. A table gives each
 * workbook's name, heading row and columns; MakeExcelTemplates turns each entry into a
 * HeadingTemplate and has it written.
 */
#include <string>
#include <vector>

#include "platform/office/templates.h"
#include "platform/os/paths.h"
#include "reports/office_templates.h"

namespace tav::reports {

namespace {

struct Column {
  const char* heading;
  double width;
};

struct Template {
  const char* name;
  int headingRow;  // the exports write their rows below it
  std::vector<Column> columns;
};

// Widths fit what the exports write there: numbers of up to 15 positions,
// dates as dd.mm.yy, texts of the width their fields have on screen.
const std::vector<Template>& templates() {
  // Built once, at the first call. The order of the columns must follow the cells the exports
  // write. InvoiceColumns fills ten cells in a row, which are Fakturanr to Kontraktstekst: columns
  // 3 to 12 in the first invoice overview and 6 to 15 in the second. Inserting a column before or
  // among them means moving the cells in the export as well.
  static const std::vector<Template> list = {
      {kProsjektrapportTemplate, 3,
       {{"Prosjekt", 40}, {"Styringsmål", 15}, {"Kostnadsramme - styringsmål", 15}, {"Kostnadsramme", 15},
        {"Kontrakt", 15}, {"Endringer med kontrakt", 15}, {"Forventet uten kontrakt", 15}, {"", 4},
        {"Prognose", 15}, {"Fakturert", 15}, {"Betalt", 15}}},
      {kOkonomiTemplate, 4,
       {{"Konto", 10}, {"Kontotekst", 30}, {"Godkjent budsjett", 15}, {"Kontrakt", 15}, {"Endringer", 15},
        {"Forventet", 15}, {"Disponert", 15}, {"Avvik", 15}, {"Fakturert kontrakt", 15},
        {"Fakturert endringer", 15}, {"Fakturert", 15}}},
      {kFakturaoversikt1Template, 4,
       {{"Prosjekt", 10}, {"Bilag", 7}, {"Fakturanr", 14}, {"Periode", 9}, {"Fakturadato", 11}, {"Forfall", 10},
        {"Betalt", 10}, {"Tekst", 30}, {"Kontr.part", 11}, {"Kontraktspart", 30}, {"Kontrakt", 9},
        {"Kontraktstekst", 30}, {"Beløp eks. mva", 15}, {"Inngående mva", 15}, {"Sum", 15}}},
      {kFakturaoversikt2Template, 4,
       {{"Prosjekt", 10}, {"Bilag", 7}, {"Konto", 9}, {"Endring", 8}, {"Kontotekst", 30}, {"Fakturanr", 14},
        {"Periode", 9}, {"Fakturadato", 11}, {"Forfall", 10}, {"Betalt", 10}, {"Tekst", 30},
        {"Kontr.part", 11}, {"Kontraktspart", 30}, {"Kontrakt", 9}, {"Kontraktstekst", 30},
        {"Beløp eks. mva", 15}, {"Inngående mva", 15}, {"Beløp", 15}}},
  };
  return list;
}

}  // namespace

bool MakeExcelTemplates(std::string_view programPath, std::string* error) {
  for (const Template& t : templates()) {
    std::string path = std::string(programPath) + "\\" + t.name;
    // A template already there is kept, whatever it holds, so a change to the table does not reach
    // existing files.
    if (tav::os::pathExists(path)) continue;
    tav::office::HeadingTemplate sheet;
    sheet.headingRow = t.headingRow;
    // Headings and widths are filled in step: the same index means the same column.
    for (const Column& c : t.columns) {
      sheet.headings.push_back(c.heading);
      sheet.widths.push_back(c.width);
    }
    // The first failure ends the run. Templates made before it stay, and the next call passes over
    // them and goes on with the rest.
    if (!tav::office::writeHeadingWorkbook(path, sheet, error)) return false;
  }
  return true;
}

}  // namespace tav::reports
