#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/open.h"
#include "dictionary/relations.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"

namespace tav::dict {

namespace st = tav::store;

int Relink(const Relation& r) {
  st::File& child = FileOf(r.child);
  const LinkValues oldValues = SnapshotLinksOf(r);
  const LinkValues newValues = ParentLinks(r);
  const LinkValues found = ChildLinks(r);
  const bool ownChildrenMove = IsParent(r.child) && LinksDiffer(r, newValues, oldValues, r.tested);

  child.clear(-1);
  CopyLinksToChild(r, oldValues);
  child.setAt(st::Key(child, r.walkKey));
  for (;;) {
    child.next();
    if (st::errorCode() == st::NoRecErr) return 0;
    if (st::errorCode() != st::NoError) {
      SaveErrorState();
      ShowWarningText(35, child.label());
      return 1;
    }
    if (!LinksMatch(r, found, oldValues)) return 0;
    // The child's own link values, still old, become its slot: its children
    // are found by them.
    SnapshotLinks(r.child);
    CopyLinksToChild(r, newValues);
    if (ownChildrenMove)
      for (const Relation& own : RelationsOf(r.child))
        if (Relink(own)) return 1;
    // The next read continues from the record's old place in the walk key.
    child.putRead();
    if (st::errorCode() != st::NoError) {
      SaveErrorState();
      ShowWarningText(15, child.label());
      return 1;
    }
  }
}

int UpdateCascade(int file, int flag) {
  st::File& f = FileOf(file);
  auto below = FilesBelow(file, false);
  OpenFiles opened(below.data(), static_cast<int>(below.size()));
  // A child file another station keeps locked: nothing written, the lock
  // said by the open.
  if (!opened.opened()) {
    SaveErrorState();
    return 1;
  }

  const st::Position pos = f.position();
  f.put();
  if (st::errorCode() != st::NoError) {
    SaveErrorState();
    if (SavedErrorCode == st::RecordChangedErr) {
      if (flag)
        ShowWarning(38);
      else
        ShowWarningText(15, "Record Changed by Another Station");
      // The other station's version, watched again, for the next save.
      f.watch();
      f.reget(pos);
      return 2;
    }
    ShowWarningText(15, f.label());
    return 1;
  }
  auto rels = RelationsOf(file);
  if (rels.empty() ||
      !LinksDiffer(rels.front(), ParentLinks(rels.front()), SnapshotLinksOf(rels.front())))
    return 0;
  for (const Relation& r : rels)
    if (Relink(r)) return 1;
  return 0;
}

}  // namespace tav::dict
