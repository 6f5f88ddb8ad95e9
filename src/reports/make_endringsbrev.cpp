/*
 * Lays out the default change-order letter as a header and a list of paragraphs, each made of
 * fixed text and bookmarks, and has writeLetter save it at the given path.
 */
#include "platform/office/templates.h"
#include "reports/office_templates.h"

namespace tav::reports {

namespace {

// An empty second member marks plain text; `item` puts the bookmark's name there.
tav::office::LetterSpan text(const char* t) { return {t, ""}; }
// A bookmark showing its own name until the letter is filled.
tav::office::LetterSpan item(const char* name) { return {std::string("«") + name + "»", name}; }

}  // namespace

bool MakeEndringsbrev(std::string_view path, std::string* error) {
  tav::office::LetterTemplate letter;
  letter.header = {{text("Oppdrag "), item("Oppdrag_Nr"), text(" "), item("Sted"), text(" / "), item("Sak")}};
  // Each inner list is one paragraph, and an empty one gives a blank line. The bookmark names must
  // match those the letter is filled by: poke passes over a missing bookmark without error, so a
  // misspelt one would keep showing its «name».
  letter.body = {
      {item("Kontr_part")},
      {text("Att.: "), item("Kontaktperson")},
      {item("Adresse")},
      {item("Postnr"), text(" "), item("Postadresse")},
      {},
      {text("Dato: "), item("Dato")},
      {text("Kontrakt nr.: "), item("Kontrakt_Nr")},
      {},
      {text("Endring nr. "), item("Endring_Nr"), text(": "), item("Tekst")},
      {text("Deres ref.: "), item("Eksternt_Nr"), text(", mottatt "), item("Mottatt_dato")},
      {},
      {item("Kommentar")},
      {},
      {text("Priskonsekvens: "), item("Priskonsekvens")},
      {item("Fristforlengelse")},
      {item("Riggkostnader")},
      {text("Tilbud datert: "), item("Tilbud_dato")},
      {text("Bestilt: "), item("Bestilt_dato")},
      {text("Beløp: "), item("Belop")},
      {},
      {text("Ansvarlig: "), item("Ansvarlig_ident")},
      {},
      {text("Med vennlig hilsen")},
      {item("Saksbehandler")},
  };
  return tav::office::writeLetter(path, letter, error);
}

}  // namespace tav::reports
