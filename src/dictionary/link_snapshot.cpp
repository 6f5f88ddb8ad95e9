/*
 * Keeps a copy, per thread, of the link field values in parent records, so they can still be read
 * once a record buffer has changed. SnapshotLinks fills the slot of one parent from its record
 * buffer, and SnapshotLinksOf later points into the same slot through the same offsets.
 */
#include <cstring>

#include "dictionary/globals.h"
#include "dictionary/relations.h"

namespace tav::dict {

namespace {
// Fields not named here, such as Endring.ENDRING_NR, keep what the value initialisation gives
// them.
constexpr LinkSnapshotRecord BlankLinkSnapshot() {
  LinkSnapshotRecord s{};
  s.Budsjett.KONTO_NR = BlankStr<8>();
  s.Budsjett.OPPDRAG_NR = BlankStr<8>();
  s.Endring.OPPDRAG_NR = BlankStr<8>();
  s.Faktura.OPPDRAG_NR = BlankStr<8>();
  s.Framdrift.FASE_NR = BlankStr<20>();
  s.Framdrift.OPPDRAG_NR = BlankStr<8>();
  s.Gruppetype.KODE = BlankStr<4>();
  s.Gruppetype.OPPDRAG_NR = BlankStr<8>();
  s.Kontrakt.OPPDRAG_NR = BlankStr<8>();
  s.Kontr_L.KONTO_NR = BlankStr<8>();
  s.Kontr_L.OPPDRAG_NR = BlankStr<8>();
  s.Kontr_P.KONTR_P_NR = BlankStr<15>();
  s.Kontr_P.OPPDRAG_NR = BlankStr<8>();
  s.Oppdrag.OPPDRAG_NR = BlankStr<8>();
  s.Prosjektdeltaker.NAVN = BlankStr<50>();
  s.Prosjektdeltaker.OPPDRAG_NR = BlankStr<8>();
  s.Prosjekt.OPPDRAG_NR = BlankStr<8>();
  s.Varsel.OPPDRAG_NR = BlankStr<8>();
  return s;
}
}  // namespace

thread_local LinkSnapshotRecord LinkSnapshot = BlankLinkSnapshot();

void SnapshotLinks(int file) {
  auto rels = RelationsOf(file);
  // A file without children has no slot to fill.
  if (rels.empty()) return;
  // Every relation of a parent has the same link fields.
  const Relation& r = rels.front();
  const auto* rec = static_cast<const unsigned char*>(FileOf(file).record());
  auto* slot = reinterpret_cast<unsigned char*>(&LinkSnapshot);
  // The slots of other parents keep their earlier values.
  for (int k = 0; k < r.linkCount; ++k)
    std::memcpy(slot + r.links[k].inSlot, rec + r.links[k].inParent, r.links[k].size);
}

}  // namespace tav::dict
