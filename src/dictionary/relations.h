// The referential-integrity relations and the link snapshot.
//
// A child record belongs to a parent record when each of its link fields
// equals the parent's field of the same name. No file stores this; the
// relation table below is the only place that knows it. Both cascades
// (integrity.h) read the table, so the order of a parent's relations, the
// walk keys and the link fields are written once.
//
// Invariants the table keeps (checked when it is built; a broken table stops
// the program at its first use):
//  - a relation's link fields have the same width and kind in parent and
//    child, and its walk key starts with exactly those fields;
//  - a parent's relations are in ascending byte order of the child labels;
//  - no file appears twice on one path down the relations, so a walk nested
//    inside another never moves the outer walk's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dictionary/files.h"

namespace tav::dict {

// ---- LinkSnapshot -----------------------------------------------------------

// The old link values of each parent, as SnapshotLinks last took them on this
// thread. Slots and fields lie in this order; groups are held whole.
struct LinkSnapshotRecord {
  struct BudsjettSlot {
    Str<8> KONTO_NR;
    Str<8> OPPDRAG_NR;
  } Budsjett;
  struct EndringSlot {
    Short ENDRING_NR;
    Str<8> OPPDRAG_NR;
  } Endring;
  struct FakturaSlot {
    Short BILAG_NR;
    Str<8> OPPDRAG_NR;
  } Faktura;
  struct FramdriftSlot {
    Str<20> FASE_NR;
    Str<8> OPPDRAG_NR;
  } Framdrift;
  struct GruppetypeSlot {
    Str<4> KODE;
    Str<8> OPPDRAG_NR;
  } Gruppetype;
  struct KontraktSlot {
    Short KONTRAKT_NR;
    Str<8> OPPDRAG_NR;
  } Kontrakt;
  struct Kontr_LSlot {
    Short ENDRING_NR;
    Str<8> KONTO_NR;
    Short KONTRAKT_NR;
    Str<8> OPPDRAG_NR;
  } Kontr_L;
  struct Kontr_PSlot {
    Str<15> KONTR_P_NR;
    Str<8> OPPDRAG_NR;
  } Kontr_P;
  struct OppdragSlot {
    Str<8> OPPDRAG_NR;
  } Oppdrag;
  struct ProsjektdeltakerSlot {
    Str<50> NAVN;
    Str<8> OPPDRAG_NR;
  } Prosjektdeltaker;
  struct ProsjektSlot {
    Str<8> OPPDRAG_NR;
  } Prosjekt;
  struct VarselSlot {
    Short NR;
    Str<8> OPPDRAG_NR;
  } Varsel;
};

// Strings blank, numbers zero on every new thread.
extern thread_local LinkSnapshotRecord LinkSnapshot;

// Copies the link fields of `file`'s record buffer (this thread's) into its
// slot; does nothing for a file that is nobody's parent.
void SnapshotLinks(int file);

// ---- relations --------------------------------------------------------------

struct LinkField {
  const char* name;
  uint16_t inParent;  // byte offset in the parent's record
  uint16_t inChild;   // byte offset in the child's record
  uint16_t inSlot;    // byte offset in LinkSnapshotRecord
  uint16_t size;
  bool text;  // text compares by its bytes, a number by its value
  tav::store::FieldType type;
};

struct Relation {
  int parent;  // FileIndex
  int child;
  int walkKey;  // index among the child's keys
  bool cascadeDelete;
  int linkCount;
  LinkField links[4];
  // Step 9 of a relink: the link fields (bit k = links[k]) that this relation
  // shares with the child's own relations. A child's own children are
  // relinked only when one of these changed.
  uint8_t tested;
};

// All 38 relations, grouped by parent, each parent's in processing order.
std::span<const Relation> Relations();
// The relations of `parent` in processing order (empty for a non-parent).
std::span<const Relation> RelationsOf(int parent);
const Relation& RelationOf(int parent, int child);
bool IsParent(int file);

// The files below `file` along the relations (all of them, or only those
// that cascade on delete), in ascending byte order of their labels: what a
// cascade entry opens.
std::span<const int> FilesBelow(int file, bool deleteOnly);

// Link values of one record, one pointer per link field of a relation.
struct LinkValues {
  const unsigned char* at[4];
};
LinkValues ParentLinks(const Relation& r);      // the parent's record buffer
LinkValues SnapshotLinksOf(const Relation& r);  // the parent's slot
LinkValues ChildLinks(const Relation& r);       // the child's record buffer

// The walk's test: text ignores letter case the way the keys do, so a child
// that the key finds among the parent's children is one of them.
bool LinksMatch(const Relation& r, const LinkValues& a, const LinkValues& b);
// The change test: exact bytes for text, value for numbers. `mask` selects
// link fields (bit k = links[k]).
bool LinksDiffer(const Relation& r, const LinkValues& a, const LinkValues& b, uint8_t mask = 0xF);
// Copies the link fields from `from` into the child's record buffer.
void CopyLinksToChild(const Relation& r, const LinkValues& from);

// The relations a record of `child` stands under through its key `walkKey`
// (those whose walk key it is): the parents that key's leading components
// name.
std::vector<const Relation*> ParentsThrough(int child, int walkKey);
// Whether the parent that the child's buffer links to is on file, asked of
// the parent's index alone: the parent's buffer and walk stay as they were.
// False with the error state set: 35 with the parent's label when there is
// none, else the read's failure (a lock). The parent's file must be open.
bool ParentOnFile(const Relation& r);
// The relation under which a record of `file` belongs to a project; null
// for a file that is no project's child.
const Relation* ProjectRelationOf(int file);

}  // namespace tav::dict
