/*
 * Finds the office program, runs conversions through it and words the messages when that fails.
 * FindConverter fills the program and profile in a Conversion, which ConvertWaiting then uses. The
 * two hints tell the user which settings to change.
 */
#include "reports/office_conversion.h"

#include <unistd.h>

#include <cctype>

#include "dictionary/globals.h"
#include "platform/os/paths.h"
#include "platform/text/types.h"
#include "platform/ui/services.h"

namespace tav::reports {

// Letter case and trailing blanks are ignored: "Brev.DOC " ends in ".doc".
bool EndsIn(std::string_view name, std::string_view ending) {
  name = clipView(name);
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(ending[i])))
      return false;
  return true;
}

bool FindConverter(std::string_view program, office::Conversion& how, std::string* looked) {
  how.program = office::findConverter(program, looked);
  // On failure `how.program` is left empty and the profile is not set.
  if (how.program.empty()) return false;
  // One profile per user, never the user's own office profile.
  std::string temp = tav::os::nativePath(tav::dict::GLO_TEMPPATH.clip());
  // The fallback comes before the look at the last character, as back() on an empty string is
  // undefined.
  if (temp.empty()) temp = tav::os::tempDirectory();
  if (temp.back() != '/') temp += '/';
  // The user number keeps users who share a temporary directory apart: user 1000 gets
  // "tavrik-office-1000".
  how.profile = temp + "tavrik-office-" + std::to_string(::getuid());
  return true;
}

std::string ConverterMissing(std::string_view looked) {
  return "Finner ikke programmet " + std::string(looked) + ".";
}

std::string ConversionFailure(const office::Conversion& how, const office::ConvertResult& result,
                              std::string_view file) {
  if (result.outcome == office::Converted::TimedOut) {
    // With a limit of 60 seconds, a stalled program is reported as idle for 60 seconds, and one
    // that kept working as not done in 600.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(how.limit).count();
    return "Programmet " + how.program + " ble ikke ferdig med " + std::string(file) +
           (result.stalled ? " og er avsluttet: det sto stille i " + std::to_string(seconds) + " sekunder."
                           : " på " + std::to_string(10 * seconds) + " sekunder og er avsluttet.");
  }
  return "Programmet " + how.program + " klarte ikke å lage " + std::string(file) +
         (result.detail.empty() ? "." : ": " + result.detail);
}

// `why` is written only on failure and must not be null. The inner block ends the wait cursor
// before the result is looked at.
bool ConvertWaiting(const office::Conversion& how, std::string_view source, std::string_view target,
                    std::string_view format, std::string_view file, std::string* why) {
  office::ConvertResult r;
  {
    // Up to minutes: a click made meanwhile ("Skriv ut" again) would act on
    // what was on screen before the wait, so it is dropped.
    ui::WaitCursor busy(ui::WaitCursor::Input::Dropped);
    r = office::convertFile(how, source, target, format);
  }
  if (r.outcome == office::Converted::Done) return true;
  *why = ConversionFailure(how, r, file);
  return false;
}

std::string WorkbookSettingsHint() {
  return "Velg programmet under «Programfile regneark:» eller slå på «Excel Xlsx-format» på fanen "
         "«Innstillinger» i Rapporter.";
}

// When the template is what needs converting, turning on the Docx setting would not help, so the
// advice is to choose another template.
std::string LetterSettingsHint(bool template_) {
  return template_ ? "Velg programmet under «Programfile MS Word:» i Innstillinger, eller velg en mal i Docx-format."
                   : "Velg programmet under «Programfile MS Word:» i Innstillinger, eller slå på «Word i "
                     "Docx-Format» på fanen «Innstillinger» i Rapporter og gi brevet et navn som ender på .docx.";
}

}  // namespace tav::reports
