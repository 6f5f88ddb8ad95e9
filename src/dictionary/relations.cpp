/*
 * Turns the written table of parent and child files into checked offsets and key numbers, and
 * answers what the cascades ask of it. The table is built once, on first use, and is only read
 * afterwards; a row that does not fit the file declarations aborts the process. ParentLinks,
 * SnapshotLinksOf and ChildLinks point at the link values in a parent buffer, the snapshot or a
 * child buffer, and LinksMatch, LinksDiffer and CopyLinksToChild work on such pointers.
 * ParentOnFile goes to the file itself and borrows the parent's record buffer for the lookup.
 */
#include "dictionary/relations.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/error.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace tav::dict {

namespace st = tav::store;

namespace {

using tav::store::FieldType;
using tav::store::FileDecl;

// ---- the table as written -------------------------------------------------

struct SlotField {
  const char* name;
  uint16_t offset;
  uint16_t size;
};

// Takes name, offset and size from one member of the snapshot record, so the three cannot drift
// apart. The name must also be the field's name in the parent and child declarations, since
// resolve looks it up there.
#define SLOT(P, F)                                                  \
  SlotField {                                                       \
#F, static_cast < uint16_t>(offsetof(LinkSnapshotRecord, P.F)), \
        static_cast < uint16_t>(sizeof(LinkSnapshotRecord{}.P.F))   \
  }

// Each parent's link fields, in the order of its slot.
struct ParentRow {
  int file;
  // Entries of `fields` in use; the rest are zero and must not be read.
  int count;
  SlotField fields[4];
};

const ParentRow kParents[] = {
    {File_Budsjett, 2, {SLOT(Budsjett, KONTO_NR), SLOT(Budsjett, OPPDRAG_NR)}},
    {File_Endring, 2, {SLOT(Endring, ENDRING_NR), SLOT(Endring, OPPDRAG_NR)}},
    {File_Faktura, 2, {SLOT(Faktura, BILAG_NR), SLOT(Faktura, OPPDRAG_NR)}},
    {File_Framdrift, 2, {SLOT(Framdrift, FASE_NR), SLOT(Framdrift, OPPDRAG_NR)}},
    {File_Gruppetype, 2, {SLOT(Gruppetype, KODE), SLOT(Gruppetype, OPPDRAG_NR)}},
    {File_Kontrakt, 2, {SLOT(Kontrakt, KONTRAKT_NR), SLOT(Kontrakt, OPPDRAG_NR)}},
    {File_Kontr_L,
     4,
     {SLOT(Kontr_L, ENDRING_NR), SLOT(Kontr_L, KONTO_NR), SLOT(Kontr_L, KONTRAKT_NR),
      SLOT(Kontr_L, OPPDRAG_NR)}},
    {File_Kontr_P, 2, {SLOT(Kontr_P, KONTR_P_NR), SLOT(Kontr_P, OPPDRAG_NR)}},
    {File_Oppdrag, 1, {SLOT(Oppdrag, OPPDRAG_NR)}},
    {File_Prosjektdeltaker, 2, {SLOT(Prosjektdeltaker, NAVN), SLOT(Prosjektdeltaker, OPPDRAG_NR)}},
    {File_Prosjekt, 1, {SLOT(Prosjekt, OPPDRAG_NR)}},
    {File_Varsel, 2, {SLOT(Varsel, NR), SLOT(Varsel, OPPDRAG_NR)}},
};
#undef SLOT

struct RelationRow {
  int parent;
  int child;
  // Resolved to an index among the child's keys; a name the child does not declare aborts the
  // build.
  const char* walkKey;
  // When false, FilesBelow with deleteOnly does not go through this relation.
  bool cascadeDelete;
};

constexpr bool Cascade = true;
constexpr bool None = false;

// The 38 relations. The lowest components behind the link fields need no
// column: a walk starts from a buffer cleared to lowest values.
const RelationRow kRelations[] = {
    {File_Budsjett, File_Budsjett_Perioder, "BUDSJETT_PERIODER_KEY1", Cascade},
    {File_Budsjett, File_Fakt_L, "FAKT_L_KEY_2", Cascade},
    {File_Budsjett, File_Forventet, "FORVENTET_KEY2", Cascade},
    {File_Budsjett, File_Kontr_L, "KONTR_L_KEY2", Cascade},
    {File_Endring, File_Fakt_L, "FAKT_L_KEY_4", None},
    {File_Endring, File_Forventet, "FORVENTET_KEY3", None},
    {File_Endring, File_Kontr_L, "KONTR_L_KEY3", None},
    {File_Endring, File_Varsel, "VARSEL_E_KEY", None},
    {File_Faktura, File_Fakt_L, "FAKT_L_KEY", Cascade},
    {File_Framdrift, File_Kontrakt, "KONTR_KEY3", Cascade},
    {File_Gruppetype, File_Gruppe, "GRUPPE_KEY", Cascade},
    {File_Kontr_L, File_Fakt_L, "FAKT_L_KEY_3", Cascade},
    {File_Kontr_P, File_Faktura, "FAKT_KEY2", None},
    {File_Kontr_P, File_Kontrakt, "KONTR_KEY2", None},
    {File_Kontrakt, File_Fakt_L, "FAKT_L_KEY_3", Cascade},
    {File_Kontrakt, File_Faktura, "FAKT_KEY3", Cascade},
    {File_Kontrakt, File_Forventet, "FORVENTET_KEY4", Cascade},
    {File_Kontrakt, File_Kontr_L, "KONTR_L_KEY", Cascade},
    {File_Kontrakt, File_Varsel, "VARSEL_K_KEY", Cascade},
    {File_Oppdrag, File_Prosjekt, "PROSJEKT_KEY", Cascade},
    {File_Prosjekt, File_Budsjett, "BUDSJETT_KEY", Cascade},
    {File_Prosjekt, File_Budsjett_Perioder, "BUDSJETT_PERIODER_KEY1", Cascade},
    {File_Prosjekt, File_Endring, "ENDRING_KEY", Cascade},
    {File_Prosjekt, File_Fakt_L, "FAKT_L_KEY", Cascade},
    {File_Prosjekt, File_Faktura, "FAKT_KEY", Cascade},
    {File_Prosjekt, File_Finans, "FINANS_L_KEY", Cascade},
    {File_Prosjekt, File_Forventet, "FORVENTET_KEY", Cascade},
    {File_Prosjekt, File_Framdrift, "FRAMDRIFT_KEY", Cascade},
    {File_Prosjekt, File_Gruppe, "GRUPPE_KEY", Cascade},
    {File_Prosjekt, File_Gruppetype, "GRUPPETYPE_KEY", Cascade},
    {File_Prosjekt, File_Kontr_L, "KONTR_L_KEY", Cascade},
    {File_Prosjekt, File_Kontr_P, "KONTR_P_KEY", Cascade},
    {File_Prosjekt, File_Kontrakt, "KONTR_KEY", Cascade},
    {File_Prosjekt, File_Medarbeider, "MEDARBEIDER_KEY", Cascade},
    {File_Prosjekt, File_Prosjektdeltaker, "PROSJEKTDELTAGER_KEY", Cascade},
    {File_Prosjekt, File_Varsel, "VARSEL_KEY", Cascade},
    {File_Prosjektdeltaker, File_Gruppe, "GRUPPE_KEY2", Cascade},
    {File_Varsel, File_Varsel_L, "VARSEL_L_KEY", Cascade},
};

// ---- the table as the cascades use it -------------------------------------

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "relation table: %s\n", what.c_str());
  std::abort();
}

int fieldIndex(const FileDecl& d, std::string_view name) {
  for (int i = 0; i < d.fieldCount; ++i)
    if (name == d.fields[i].name) return i;
  return -1;
}

int keyIndex(const FileDecl& d, std::string_view name) {
  for (int i = 0; i < d.keyCount; ++i)
    if (name == d.keys[i].name) return i;
  return -1;
}

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::Group; }

// The resolved table. The constructor's steps build on each other: sort, resolve, index by parent,
// then the masks and the lists of files below, which both need `first` and `count`.
struct Built {
  std::vector<Relation> all;
  int first[FileCount];  // index of a parent's first relation in `all`, -1
  int count[FileCount];
  std::vector<int> below[FileCount][2];  // [file][deleteOnly]

  Built() {
    std::fill(std::begin(first), std::end(first), -1);
    std::fill(std::begin(count), std::end(count), 0);

    // Relations grouped by parent, each group sorted by child label bytes.
    std::vector<const RelationRow*> rows;
    for (const auto& r : kRelations) rows.push_back(&r);
    // RelationsOf returns one contiguous run per parent, so rows of a parent must end up side by
    // side whatever their order in kRelations.
    std::stable_sort(rows.begin(), rows.end(), [](const RelationRow* a, const RelationRow* b) {
      if (a->parent != b->parent)
        return std::strcmp(DeclOf(a->parent).label, DeclOf(b->parent).label) < 0;
      return std::strcmp(DeclOf(a->child).label, DeclOf(b->child).label) < 0;
    });
    for (const RelationRow* row : rows) all.push_back(resolve(*row));
    for (size_t i = 0; i < all.size(); ++i) {
      if (first[all[i].parent] < 0) first[all[i].parent] = static_cast<int>(i);
      ++count[all[i].parent];
    }
    // A second pass, because tested() looks up the child's own relations, which may stand later in
    // `all`.
    for (Relation& r : all) r.tested = tested(r);
    for (int f = 0; f < FileCount; ++f) {
      std::vector<int> path{f};
      // Must come before collect, which has no stop of its own and would recurse without end on a
      // cycle.
      checkPaths(f, path);
      // For Endring, d = 0 gives Fakt_L, Forventet, Kontr_L, Varsel and, through Varsel, Varsel_L;
      // d = 1 gives nothing, as its four relations are all None.
      for (int d = 0; d < 2; ++d) {
        bool seen[FileCount] = {};
        collect(f, d == 1, seen);
        for (int g = 0; g < FileCount; ++g)
          if (seen[g]) below[f][d].push_back(g);
        std::sort(below[f][d].begin(), below[f][d].end(),
                  [](int a, int b) { return std::strcmp(DeclOf(a).label, DeclOf(b).label) < 0; });
      }
    }
  }

  static const ParentRow& parentRow(int file) {
    for (const auto& p : kParents)
      if (p.file == file) return p;
    broken(std::string("no link fields for parent ") + DeclOf(file).label);
  }

  // Checks one written row against both declarations and turns its names into indexes and offsets.
  // Link k keeps its place from the parent's row, so links[k] means the same field in every
  // relation of that parent.
  static Relation resolve(const RelationRow& row) {
    const FileDecl& pd = DeclOf(row.parent);
    const FileDecl& cd = DeclOf(row.child);
    const ParentRow& p = parentRow(row.parent);
    std::string rel = std::string(pd.label) + " to " + cd.label;

    Relation r{};
    r.parent = row.parent;
    r.child = row.child;
    r.cascadeDelete = row.cascadeDelete;
    r.walkKey = keyIndex(cd, row.walkKey);
    if (r.walkKey < 0) broken(rel + ": no key " + row.walkKey);
    r.linkCount = p.count;
    const auto& key = cd.keys[r.walkKey];
    if (key.componentCount < p.count) broken(rel + ": walk key shorter than the links");
    for (int k = 0; k < p.count; ++k) {
      const SlotField& s = p.fields[k];
      int fp = fieldIndex(pd, s.name), fc = fieldIndex(cd, s.name);
      if (fp < 0 || fc < 0) broken(rel + ": link field " + s.name + " missing");
      const auto& a = pd.fields[fp];
      const auto& b = cd.fields[fc];
      // One size serves for copies between parent, child and slot, so all three widths must agree.
      // String and Group count as the same kind; numbers must have the same type, because
      // sameNumber reads both sides as that type.
      if (a.size != b.size || a.size != s.size || isText(a.type) != isText(b.type) ||
          (!isText(a.type) && a.type != b.type))
        broken(rel + ": link field " + s.name + " differs in width or kind");
      // The walk key's leading components are exactly the link fields.
      bool leading = false;
      // The order within the leading components is free. Each link field must be among the first
      // p.count of them, so with distinct names they fill those places exactly.
      for (int c = 0; c < p.count; ++c)
        if (key.components[c] == fc) leading = true;
      if (!leading) broken(rel + ": walk key does not lead with " + s.name);
      r.links[k] = LinkField{s.name, a.offset, b.offset, s.offset, a.size, isText(a.type), a.type};
    }
    return r;
  }

  // The link fields a relation shares with the child's own relations.
  uint8_t tested(const Relation& r) const {
    if (count[r.child] == 0) return 0;
    const Relation& own = all[first[r.child]];
    uint8_t mask = 0;
    for (int k = 0; k < r.linkCount; ++k)
      for (int j = 0; j < own.linkCount; ++j)
        if (std::strcmp(r.links[k].name, own.links[j].name) == 0) mask |= uint8_t(1u << k);
    return mask;
  }

  // `path` holds the files from the start down to `file` and is put back after each child. Only a
  // repeat on one path is an error; reaching a file by two routes is allowed, as Kontrakt reaches
  // Fakt_L both directly and through Kontr_L.
  void checkPaths(int file, std::vector<int>& path) const {
    for (int i = 0; i < count[file]; ++i) {
      int c = all[first[file] + i].child;
      if (std::find(path.begin(), path.end(), c) != path.end())
        broken(std::string("file ") + DeclOf(c).label + " twice on one path");
      path.push_back(c);
      checkPaths(c, path);
      path.pop_back();
    }
  }

  void collect(int file, bool deleteOnly, bool* seen) const {
    for (int i = 0; i < count[file]; ++i) {
      const Relation& r = all[first[file] + i];
      // Leaves out the whole branch, though a file in it is still marked if another route of
      // cascading relations leads there.
      if (deleteOnly && !r.cascadeDelete) continue;
      seen[r.child] = true;
      collect(r.child, deleteOnly, seen);
    }
  }
};

// Initialisation of the local static is thread-safe, so the first callers may come from several
// threads at once.
const Built& built() {
  static const Built b;
  return b;
}

const unsigned char* bytes(const void* p, uint16_t offset) {
  return static_cast<const unsigned char*>(p) + offset;
}

template <class T>
T load(const unsigned char* p) {
  // Copied out rather than read through a cast pointer, because a field may lie at an offset that
  // is not aligned for T.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Numbers compare by value, anything else by its bytes.
bool sameNumber(const LinkField& f, const unsigned char* a, const unsigned char* b) {
  switch (f.type) {
    case FieldType::Byte:
      return load<uint8_t>(a) == load<uint8_t>(b);
    case FieldType::Short:
      return load<int16_t>(a) == load<int16_t>(b);
    case FieldType::Long:
      return load<int32_t>(a) == load<int32_t>(b);
    case FieldType::Real:
      // By value 0.0 equals -0.0, although their bytes differ.
      return load<double>(a) == load<double>(b);
    default:
      return std::memcmp(a, b, f.size) == 0;
  }
}

}  // namespace

std::span<const Relation> Relations() { return built().all; }

std::span<const Relation> RelationsOf(int parent) {
  const Built& b = built();
  // An unknown file number gives an empty span here, as does a file without children, so callers
  // need no test of their own.
  if (parent < 0 || parent >= FileCount || b.count[parent] == 0) return {};
  return std::span<const Relation>(b.all).subspan(b.first[parent], b.count[parent]);
}

// For pairs known to be in the table: a missing one ends the process instead of returning.
// ProjectRelationOf is the lookup that may come back empty.
const Relation& RelationOf(int parent, int child) {
  for (const Relation& r : RelationsOf(parent))
    if (r.child == child) return r;
  broken(std::string("no relation ") + DeclOf(parent).label + " to " + DeclOf(child).label);
}

bool IsParent(int file) { return !RelationsOf(file).empty(); }

// `file` is used as an index without a range test, unlike in RelationsOf, so it must lie in 0 to
// FileCount - 1.
std::span<const int> FilesBelow(int file, bool deleteOnly) {
  return built().below[file][deleteOnly ? 1 : 0];
}

// The result points into the live record buffer and copies nothing: reading another record changes
// the values behind it. To keep the old ones, call SnapshotLinks first and use SnapshotLinksOf.
LinkValues ParentLinks(const Relation& r) {
  LinkValues v{};
  const void* rec = FileOf(r.parent).record();
  for (int k = 0; k < r.linkCount; ++k) v.at[k] = bytes(rec, r.links[k].inParent);
  return v;
}

// Points into the calling thread's own snapshot, so the values last only until that thread takes
// the next one for the same parent.
LinkValues SnapshotLinksOf(const Relation& r) {
  LinkValues v{};
  for (int k = 0; k < r.linkCount; ++k) v.at[k] = bytes(&LinkSnapshot, r.links[k].inSlot);
  return v;
}

LinkValues ChildLinks(const Relation& r) {
  LinkValues v{};
  const void* rec = FileOf(r.child).record();
  for (int k = 0; k < r.linkCount; ++k) v.at[k] = bytes(rec, r.links[k].inChild);
  return v;
}

// Tells whether two sets of values link the same records. Text ignores case, so "ab" matches "AB",
// while LinksDiffer compares its bytes and reports that pair as a change.
bool LinksMatch(const Relation& r, const LinkValues& a, const LinkValues& b) {
  for (int k = 0; k < r.linkCount; ++k) {
    const LinkField& f = r.links[k];
    if (!f.text) {
      if (!sameNumber(f, a.at[k], b.at[k])) return false;
      continue;
    }
    for (uint16_t i = 0; i < f.size; ++i)
      if (upperCp1252(a.at[k][i]) != upperCp1252(b.at[k][i])) return false;
  }
  return true;
}

// Looks only at the links whose bit is set: mask 2 tests links[1] alone, and mask 0 always gives
// false.
bool LinksDiffer(const Relation& r, const LinkValues& a, const LinkValues& b, uint8_t mask) {
  for (int k = 0; k < r.linkCount; ++k) {
    if (!(mask & (1u << k))) continue;
    const LinkField& f = r.links[k];
    if (f.text ? std::memcmp(a.at[k], b.at[k], f.size) != 0 : !sameNumber(f, a.at[k], b.at[k]))
      return true;
  }
  return false;
}

// `walkKey` is an index among the child's keys, as in Relation::walkKey. Asking for Gruppe with
// the index of GRUPPE_KEY gives its relations from Gruppetype and Prosjekt. The pointers lead into
// the static table and stay valid while the program runs.
std::vector<const Relation*> ParentsThrough(int child, int walkKey) {
  std::vector<const Relation*> parents;
  for (const Relation& r : Relations())
    if (r.child == child && r.walkKey == walkKey) parents.push_back(&r);
  return parents;
}

// Looks for the parent of the child record now in its buffer. The child's link values are put into
// the parent's buffer for the lookup and the old ones put back after it. False always leaves an
// error set, so the caller can tell a missing parent from a failed read.
bool ParentOnFile(const Relation& r) {
  st::File& parent = FileOf(r.parent);
  const FileDecl& d = parent.decl();
  // A key of the parent that leads with exactly the link fields finds it.
  int key = -1;
  for (int i = 0; i < d.keyCount && key < 0; ++i) {
    const auto& k = d.keys[i];
    if (k.componentCount < r.linkCount) continue;
    int leading = 0;
    // Counts the key's first components that are link fields, in any order; the key will do when
    // all r.linkCount of them are.
    for (int c = 0; c < r.linkCount; ++c)
      for (int l = 0; l < r.linkCount; ++l)
        if (d.fields[k.components[c]].offset == r.links[l].inParent) ++leading;
    if (leading == r.linkCount) key = i;
  }
  if (key < 0) broken(std::string(d.label) + ": no key leads with its link fields");
  auto* rec = static_cast<unsigned char*>(parent.record());
  std::string kept[4];
  const LinkValues child = ChildLinks(r);
  for (int k = 0; k < r.linkCount; ++k) {
    // Saved first, since the caller may still be using the parent record in this buffer.
    kept[k].assign(reinterpret_cast<const char*>(rec + r.links[k].inParent), r.links[k].size);
    std::memmove(rec + r.links[k].inParent, child.at[k], r.links[k].size);
  }
  // An error left from earlier work would otherwise be taken for the outcome of this lookup.
  st::clearError();
  const bool on = parent.exists(st::Key(parent, key), r.linkCount);
  // Comes before either return, so the link fields are restored whether or not the parent was
  // found.
  for (int k = 0; k < r.linkCount; ++k) std::memcpy(rec + r.links[k].inParent, kept[k].data(), r.links[k].size);
  if (on && st::errorCode() == st::NoError) return true;
  // Set only when the lookup itself reported nothing; a real failure keeps its own code.
  if (st::errorCode() == st::NoError) st::setError(st::RecNotFoundErr, d.label);
  return false;
}

// Covers direct children only: Varsel_L hangs below Varsel, so it gives nullptr.
const Relation* ProjectRelationOf(int file) {
  for (const Relation& r : RelationsOf(File_Prosjekt))
    if (r.child == file) return &r;
  return nullptr;
}

// Changes the child's buffer only and writes nothing to the file. Memmove allows `from` to point
// into that same buffer, as the result of ChildLinks does.
void CopyLinksToChild(const Relation& r, const LinkValues& from) {
  auto* rec = static_cast<unsigned char*>(FileOf(r.child).record());
  for (int k = 0; k < r.linkCount; ++k)
    std::memmove(rec + r.links[k].inChild, from.at[k], r.links[k].size);
}

}  // namespace tav::dict
