#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "platform/store/error.h"

namespace tav::alerts {

using namespace tav::dict;

tav::ui::TreeRow FormatVarselRow() {
  // Change orders are numbered from 1: a case without one has none to read.
  bool found = false;
  if (VAR.ENDRING_NR != 0) {
    END.OPPDRAG_NR = VAR.OPPDRAG_NR;
    END.ENDRING_NR = VAR.ENDRING_NR.get();
    END.get(END.ENDRING_KEY);
    found = tav::store::errorCode() == tav::store::NoError;
  }
  if (!found) END.clear();

  // Built in the code page, so the cut falls on characters; the last text
  // keeps its blanks, as the row always has.
  std::string t = "Sak: " + std::string(VAR.SAK_NR.rawClip());
  if (VAR.ENDRING_NR != 0)
    t += " Kontr: " + std::to_string(VAR.KONTRAKT_NR.get()) + " - " + std::string(VAR.TEKST.rawClip()) +
         " - Endr. nr. " + std::to_string(VAR.ENDRING_NR.get()) + " - " + std::string(END.TEKST.raw());
  else if (VAR.KONTRAKT_NR != 0)
    t += " Kontr: " + std::to_string(VAR.KONTRAKT_NR.get()) + " - " + std::string(VAR.TEKST.raw());
  else
    t += " - " + std::string(VAR.TEKST.raw());
  if (t.size() > 200) t.resize(200);

  tav::ui::Cell c{tav::fromCp1252(t)};
  if (VAR.IVARETATT_DATO != 0 && VAR.ENDRING_NR != 0) {
    c.fg = tav::ui::rgb(0, 128, 0);
    c.icon = kIconCheck;
  } else if (VAR.IVARETATT_DATO != 0) {
    c.icon = kIconMark;
  } else {
    c.fg = tav::ui::rgb(255, 0, 0);
    c.icon = kIconOpenCase;
  }
  return {kCaseLevel, {c, tav::ui::Cell{std::to_string(VAR.position())}}};
}

}  // namespace tav::alerts
