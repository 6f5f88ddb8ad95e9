#include "dictionary/globals.h"
#include "platform/office/workbook.h"
#include "platform/os/paths.h"
#include "platform/ui/services.h"
#include "reports/exports.h"
#include "reports/office_templates.h"

namespace tav::reports {

bool OpenExcelBook(std::string_view templatePath, Str<200>& target, ExcelBook& book) {
  if (!tav::dict::GLO_XLSX) {
    ui::message("Regneark kan bare lages i Xlsx-format.|Slå på «Excel Xlsx-format» under Innstillinger.",
                "Advarsel!", ui::Icon::Exclamation);
    return false;
  }
  const std::string_view templ = clipView(templatePath);
  std::string error;
  // The program brings its templates: one the program directory lacks is
  // made again (one the user has made his own is left alone).
  if (!templ.empty() && !tav::os::pathExists(templ)) MakeExcelTemplates(tav::dict::GLO_PROGRAMPATH.clip(), &error);
  error.clear();
  if (!ChooseOutputFile("Excelfiler|*.xlsx|Alle filer|*.*", target)) return false;
  const std::string name = target.clip();
  if (templ.empty()) {
    auto fresh = std::make_unique<office::NewWorkbook>(name);
    book.fresh_ = fresh.get();
    book.book_ = std::move(fresh);
  } else {
    book.book_ = office::openTemplateWorkbook(templ, name, &error);
    book.fresh_ = nullptr;
    if (!book.book_) {
      ui::message(error, "Advarsel!", ui::Icon::Exclamation);
      return false;
    }
  }
  book.target_ = name;
  book.failed_ = false;
  book.refusal_.clear();
  return true;
}

}  // namespace tav::reports
