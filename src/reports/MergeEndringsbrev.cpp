#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "reports/letters.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

namespace {

constexpr size_t kLongestLetterName = 72;

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return std::string(clipView(s));
}

// The change number in three places; a longer one in full.
std::string ChangeNumber() {
  const int n = END.ENDRING_NR;
  return n > -100 && n < 1000 ? formatPicture("@n3", n) : std::to_string(n);
}

std::string DateItem(std::string_view picture, int32_t date) { return Trimmed(formatPicture(picture, date)); }

// The text of the first price flag set.
std::string PriceConsequence() {
  const std::pair<const Byte*, const char*> flags[] = {
      {&END.IKKE_PRISKONSEKVENS, "Endringen har ikke priskonsekvens"},
      {&END.PRIS_AVTALES_PROSJEKTLEDER, "Pris for endringen avtales med prosjektleder"},
      {&END.PRIS_AVTALES_BYGGELEDER, "Pris for endringen avtales med byggeleder"},
      {&END.KONTRAKTENS_ENHETSPRISER, "Kontraktens enhetspriser benyttes"},
      {&END.REGULERBARE_MENGDER, "Prisene beregnes som regulerbare mengder"},
      {&END.REGNINGSARBEIDE, "Arbeidet utføres som regningsarbeide"},
  };
  for (const auto& [flag, text] : flags)
    if (flag->get()) return text;
  return {};
}

template <class F>
void Read(F& file, const tav::store::Key& key) {
  file.get(key);
  if (st::errorCode() != 0) file.clear();
}

// Writes the change order in the buffer over its stored record; a failure
// is told (another station's change by its own short text) and leaves the
// buffer as the form holds it, so OK can still save it.
bool WriteForLetter() {
  END.put();
  const int e = st::errorCode();
  if (e == st::NoError) return true;
  SaveErrorState();
  ShowWarningText(15, e == st::RecordChangedErr ? "Record Changed by Another Station" : END.label());
  return false;
}

}  // namespace

void MergeEndringsbrev(char letter) {
  OpenFiles files{File_Endring, File_Kontrakt, File_Kontr_P, File_PostAdr, File_Prosjekt, File_Oppdrag};
  if (!files.opened()) return;  // refused for a lock, said: no letter
  const bool ordering = letter == 'B';
  Str<400>& file = ordering ? END.FILNAVN_BESTILLING : END.FILNAVN_HANDLING;
  const std::string templ = (ordering ? END.MAL_BESTILLING : END.MAL_HANDLING).clip();

  if (file.blank()) {
    PRO.OPPDRAG_NR = END.OPPDRAG_NR;
    Read(PRO, PRO.PROSJEKT_KEY);
    const std::string own = PRO.DATAKAT.clip();
    file = (own.empty() ? DatasettInForce().DOKUMENTFILER.clip() : own) + "\\" + END.OPPDRAG_NR.str() + "-Endr. " +
           Trimmed(ChangeNumber()) + (ordering ? "-B " : "-H ") + formatPicture("@d11", Today()) + (GLO_DOCX ? ".docx" : ".doc");
  }
  // The change order is written first, as the form holds it: a plain write,
  // no registration stamps and no relinking (its links are those it was
  // opened with). Without it there is no letter.
  if (!WriteForLetter()) return;

  // The name stays stored as typed or built; only the letter is refused.
  // One character is one position of the field, whatever its UTF-8 length.
  if (file.rawClip().size() > kLongestLetterName) {
    ui::message("Obs! Filnavn kan ikke være lenger enn 72 karakterer for å kjøre denne funksjonen!|Forsøk med et kortere "
                "filnavn.");
    return;
  }
  std::string document = file.clip();
  KON.OPPDRAG_NR = END.OPPDRAG_NR;
  KON.KONTRAKT_NR = END.KONTRAKT_NR;
  Read(KON, KON.KONTR_KEY);
  K_P.OPPDRAG_NR = END.OPPDRAG_NR;
  K_P.KONTR_P_NR = KON.KONTR_P_NR;
  Read(K_P, K_P.KONTR_P_KEY);
  PAD.POSTNUMMER = K_P.POSTNR;
  Read(PAD, PAD.POSTADR_KEY1);
  OPP.OPPDRAG_NR = END.OPPDRAG_NR;
  Read(OPP, OPP.OPPDRAG_KEY1);

  WordDocument doc;
  if (!MakeWordDocument(document, templ, doc)) return;
  doc.poke("Oppdrag_Nr", END.OPPDRAG_NR.clip());
  doc.poke("Sted", OPP.STED.clip());
  doc.poke("Sak", OPP.SAK.clip());
  doc.poke("Endring_Nr", ChangeNumber());
  doc.poke("Eksternt_Nr", END.EKSTERNT_NR.clip());
  doc.poke("Mottatt_dato", DateItem("@d5.", END.MOTTATT_DATO));
  doc.poke("Kontrakt_Nr", std::to_string(END.KONTRAKT_NR.get()));
  doc.poke("Tekst", END.TEKST.clip());
  doc.poke("Kommentar", END.KOMMENTAR.clip());
  doc.poke("Kontr_part", K_P.KONTR_PART.clip());
  doc.poke("Kontaktperson", K_P.KONTAKTPERSON.clip());
  doc.poke("Adresse", K_P.ADRESSE.clip());
  doc.poke("Postnr", K_P.POSTNR.clip());
  doc.poke("Postadresse", PAD.POSTADRESSE.clip());
  doc.poke("Priskonsekvens", PriceConsequence());
  doc.poke("Fristforlengelse", END.FRISTFORLENGELSE ? "Fristorlengelse" : "");
  doc.poke("Riggkostnader", END.RIGGKOSTNADER ? "Riggkostnader" : "");
  doc.poke("Ansvarlig_ident", END.ANSVARLIG_IDENT.clip());
  doc.poke("Tilbud_dato", DateItem("@d5.B", END.TILBUD_DATO));
  doc.poke("Bestilt_dato", DateItem("@d5.B", END.BESTILT_DATO));
  doc.poke("Belop", formatPicture("@n11.~ kr~", END.BELOP.get()));
  doc.poke("Dato", DateItem("@d5.", Today()));
  doc.poke("Saksbehandler", CaseOfficerName(Glo_Ident.clip()));
  CloseWordDocument(doc);
}

}  // namespace tav::reports
