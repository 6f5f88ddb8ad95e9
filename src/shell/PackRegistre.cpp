#include "dictionary/files.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "shell/reindex.h"

namespace tav::shell {
namespace {

using namespace tav::dict;

constexpr PackEntry kFiles[] = {
    {File_Oppdrag, "Indeksering av Oppdrag fullført", "Indekserer Oppdrag", "Kan ikke åpne Oppdrag"},
    {File_Prosjekt, "Indeksering av  Prosjekt fullført", "Indekserer Prosjekt", "Kan ikke åpne Prosjekt"},
    {File_Budsjett, "Indeksering av Budsjett fullført", "Indekserer Budsjett", "Kan ikke åpne Budsjett"},
    {File_Kontrakt, "Indeksering av Kontrakt fullført", "Indekserer Kontrakt", "Kan ikke åpne Kontrakt"},
    {File_Kontr_L, "Indeksering av Kontrakt-linje fullført", "Indekserer Kontr_l", "Kan ikke åpne Kontr_l"},
    {File_Forventet, "Indeksering av Forventet fullført", "Indekserer Forventet", "Kan ikke åpne Forventet"},
    {File_Endring, "Indeksering av Endring fullført", "Indekserer Endring", "Kan ikke åpne Endring"},
    {File_Faktura, "Indeksering av Faktura fullført", "Indekserer Faktura", "Kan ikke åpne Faktura"},
    {File_Fakt_L, "Indeksering av Faktura-linje fullført", "Indekserer Fakt_l", "Kan ikke åpne Fakt_l"},
    {File_Rapport, "Indeksering av Rapport fullført", "Indekserer Rapport", "Kan ikke åpne Rapport"},
};
static_assert(std::size(kFiles) == PackTicks().size());

bool ok() { return tav::store::errorCode() == tav::store::NoError; }

}  // namespace

std::span<const PackEntry> PackFiles() { return kFiles; }

PackTicks PackRegistre(const std::function<void(const std::string&)>& show,
                       const std::function<void(int)>& ticked) {
  PackTicks ticks{};
  for (size_t i = 0; i < std::size(kFiles); ++i) {
    const PackEntry& e = kFiles[i];
    tav::store::File& file = FileOf(e.file);
    // The frame keeps some of these files open on this very thread; packing
    // must not leave it without them.
    const bool wasOpen = file.isOpen();
    // Packing needs the file to itself: one that another window or station
    // has open is left alone, and the run goes on.
    file.close();
    file.openExclusive();
    if (!ok()) {
      if (show) show(e.failText);
    } else {
      if (show) show(e.packingText);
      file.pack();
      if (ok()) {
        ticks[i] = true;
        if (ticked) ticked(static_cast<int>(i));
      }
      file.close();
    }
    // Refused for a lock (said), it stays closed until its next user opens
    // it again.
    if (wasOpen) OpenDataFile(file);
  }
  if (show) show("Ferdig");
  return ticks;
}

}  // namespace tav::shell
