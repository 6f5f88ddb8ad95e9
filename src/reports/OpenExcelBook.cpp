#include "dictionary/globals.h"
#include "platform/office/workbook.h"
#include "platform/os/paths.h"
#include "platform/ui/services.h"
#include "reports/exports.h"
#include "reports/office_conversion.h"
#include "reports/office_templates.h"

namespace tav::reports {

namespace {

void Refuse(const std::string& text) { ui::message(text, "Advarsel!", ui::Icon::Exclamation); }

}  // namespace

bool OpenExcelBook(std::string_view templatePath, Str<200>& target, ExcelBook& book) {
  std::string templ(clipView(templatePath));
  std::string error;
  if (!templ.empty() && !tav::os::pathExists(templ)) {
    // No ".xls" template of the user's own: the program's ".xlsx" serves,
    // the format being the workbook's, not the template's.
    if (EndsIn(templ, ".xls")) templ += "x";
    // The program brings its templates: one the program directory lacks is
    // made again (one the user has made his own is left alone).
    if (!tav::os::pathExists(templ)) MakeExcelTemplates(tav::dict::GLO_PROGRAMPATH.clip(), &error);
  }
  error.clear();
  if (!ChooseOutputFile(tav::dict::GLO_XLSX ? "Excelfiler|*.xlsx|Alle filer|*.*" : "Excelfiler|*.xls|Alle filer|*.*",
                        target))
    return false;
  const std::string name = target.clip();
  book.older_ = EndsIn(name, ".xls");
  const bool olderTemplate = !templ.empty() && tav::os::pathExists(templ) && !office::isZipPackage(templ);
  book.work_.reset();
  if (book.older_ || olderTemplate) {
    // The office suite is looked for before anything is read or written.
    std::string looked;
    if (!FindConverter(tav::dict::GLO_REGNEARKFILE.clip(), book.how_, &looked)) {
      Refuse((book.older_ ? "Regnearket kan ikke lages i Xls-format.|"
                          : "Malen " + templ + " er i et eldre format og kan ikke leses.|") +
             ConverterMissing(looked) + "|" + WorkbookSettingsHint());
      return false;
    }
    book.work_ = office::WorkDirectory::beside(name, &error);
    if (!book.work_) {
      Refuse("Ingen tilgang til " + name + "!|Feil: " + error);
      return false;
    }
  }
  if (olderTemplate) {
    const std::string converted = book.work_->path() + "/mal.xlsx";
    std::string why;
    if (!ConvertWaiting(book.how_, templ, converted, "xlsx", templ, &why)) {
      book.work_.reset();
      Refuse("Malen " + templ + " er i et eldre format og kan ikke leses.|" + why + "|" + WorkbookSettingsHint());
      return false;
    }
    templ = converted;
  }
  // An older-format workbook is written first as one of the newer kind.
  const std::string written = book.older_ ? book.work_->path() + "/bok.xlsx" : name;
  if (templ.empty()) {
    auto fresh = std::make_unique<office::NewWorkbook>(written);
    book.fresh_ = fresh.get();
    book.book_ = std::move(fresh);
  } else {
    book.book_ = office::openTemplateWorkbook(templ, written, &error);
    book.fresh_ = nullptr;
    if (!book.book_) {
      book.work_.reset();
      Refuse(error);
      return false;
    }
  }
  book.target_ = name;
  book.failed_ = false;
  book.refusal_.clear();
  return true;
}

}  // namespace tav::reports
