/*
 * Fills the period list and takes the choice back as "year|period", and keeps the chosen printer
 * in GLO_PRINTERDEVICE for the button tips.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "dictionary/globals.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "reports/catalogue.h"

namespace tav::reports {

using namespace tav::dict;

void FillPeriodChoices(ui::Window& w) {
  std::vector<std::string> texts, values;
  for (const P_QRecord& r : P_Q.get()) {
    texts.push_back(r.AAR.clip() + " " + r.BESKRIVELSE.clip());
    values.push_back(r.AAR.clip() + "|" + std::to_string(static_cast<int>(r.PERIODE.get())));
  }
  w["GLO_B_P_AAR"].choices(texts, values);
}

// "2024|3" gives year 2024 and period 3. Without a bar the whole text becomes the year and the
// period is 0.
void ApplyPeriodChoice(const std::string& choice) {
  const size_t bar = choice.find('|');
  GLO_B_P_AAR = choice.substr(0, bar);
  GLO_B_P_PERIODE = bar == std::string::npos ? 0 : std::atoi(choice.c_str() + bar + 1);
}

// The dialog starts at the present printer, and the variable changes only when it returns true.
void ChoosePrinter() {
  std::string printer = GLO_PRINTERDEVICE.get().clip();
  if (ui::printerDialog("Velg skriver", printer)) GLO_PRINTERDEVICE = printer;
}

void ShowChosenPrinter(ui::Window& w) {
  const std::string printer = GLO_PRINTERDEVICE.get().clip();
  w["SKRIVERBUTTON"].tip("Valgt skriver: " + printer);
  w["SKRIVUT"].tip("Skriv ut valgt rapport til: " + printer);
}

}  // namespace tav::reports
