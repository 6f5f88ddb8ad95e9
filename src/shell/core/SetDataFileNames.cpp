#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "shell/core/paths.h"

namespace tav::shell {
namespace {

using namespace tav::dict;

// The stored names are the names the files have always had on disk; the
// store keeps them in the path and finds the table by its label.
constexpr DataFilePath kPaths[] = {
    {File_Oppdrag, DataDir::Assignment, "\\oppdrag.tps"},
    {File_Prosjekt, DataDir::Assignment, "\\Prosjekt.tps"},
    {File_Oppdr_a, DataDir::Assignment, "\\Oppdr_a.tps"},
    {File_Lever, DataDir::Common, "\\Leverand.tps"},
    {File_Kunder, DataDir::Common, "\\Kunder.tps"},
    {File_PostAdr, DataDir::Common, "\\PostAdr.tps"},
    {File_Avdeling, DataDir::Common, "\\Avdeling.tps"},
    {File_Seksjon, DataDir::Common, "\\Seksjon.tps"},
    {File_I_Type, DataDir::Common, "\\Ind_type.tps"},
    {File_Forbindelser, DataDir::Common, "\\Forbind.tps"},
    {File_Konto_gruppe, DataDir::Common, "\\Konto_gruppe.tps"},
    {File_MVA_sats, DataDir::Common, "\\MVA_sats.tps"},
    {File_Standard, DataDir::Common, "\\Standard.tps"},
    {File_Konto_Pl, DataDir::Data, "\\Konto_Pl.tps"},
    {File_Saksbeh, DataDir::Data, "\\Saksbeh.tps"},
    {File_Forventet, DataDir::Data, "\\Forvent.tps"},
    {File_Finans, DataDir::Data, "\\Finans.tps"},
    {File_Budsjett, DataDir::Data, "\\Budsjett.TPS"},
    {File_Budsjett_Perioder, DataDir::Data, "\\Budsjett_Perioder.tps"},
    {File_Kontrakt, DataDir::Data, "\\Kontrakt.tps"},
    {File_Kontr_P, DataDir::Data, "\\Kontr_p.tps"},
    {File_Kontr_L, DataDir::Data, "\\Kontr_L.tps"},
    {File_Faktura, DataDir::Data, "\\Faktura.tps"},
    {File_Fakt_L, DataDir::Data, "\\Fakt_L.tps"},
    {File_Endring, DataDir::Data, "\\Endring.tps"},
    {File_Endring_Type, DataDir::Data, "\\Endr_T.tps"},
    {File_Varsel, DataDir::Data, "\\Varsel.tps"},
    {File_Varsel_L, DataDir::Data, "\\Varsel_L.tps"},
    {File_Varsel_Type, DataDir::Data, "\\Varsel_T.tps"},
    {File_Medarbeider, DataDir::Data, "\\Medarb.tps"},
    {File_Gruppe, DataDir::Data, "\\Gruppe.tps"},
    {File_Gruppetype, DataDir::Data, "\\GrType.tps"},
    {File_Prosjektdeltaker, DataDir::Data, "\\Prosdelt.tps"},
    {File_Kostrakonto, DataDir::Data, "\\Kostkto.tps"},
    {File_Framdrift, DataDir::Data, "\\Framdr.tps"},
    {File_MVAkode, DataDir::Data, "\\MVAkode.tps"},
    {File_Standard_dokument, DataDir::Data, "\\Standard_dokument.tps"},
    {File_Rapport, DataDir::Program, "\\Rapport.tps"},
};
static_assert(std::size(kPaths) == 38);

}  // namespace

std::span<const DataFilePath> DataFilePaths() { return kPaths; }

void SetDataFileNames() {
  // Raw code-page bytes throughout: a path is as long as its characters, and
  // Str cuts at 200 as the variables always did.
  // The data set in force, as it was chosen: the data-set window may be
  // moving the shared buffer through its list on another thread.
  const DatasettRecord inForce = DatasettInForce();
  const std::string assignment(inForce.OPPDRAGFILER.rawClip());
  const std::string common(inForce.FELLESFILER.rawClip());
  const std::string data(inForce.DATAKATALOG.rawClip());
  const std::string program(GLO_PROGRAMPATH.get().rawClip());
  for (const DataFilePath& p : kPaths) {
    const std::string* dir = p.dir == DataDir::Assignment ? &assignment
                             : p.dir == DataDir::Common   ? &common
                             : p.dir == DataDir::Data     ? &data
                                                          : &program;
    Str<200> path;
    path.setRaw(*dir + p.storedName);
    FileNameOf(p.file) = path;
  }
}

}  // namespace tav::shell
