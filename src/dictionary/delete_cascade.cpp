#include <cstring>
#include <vector>

#include "dictionary/integrity.h"
#include "dictionary/open.h"
#include "dictionary/relations.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"

namespace tav::dict {

namespace st = tav::store;

int DeleteChildren(const Relation& r) {
  st::File& child = FileOf(r.child);
  const LinkValues parent = ParentLinks(r);
  const LinkValues found = ChildLinks(r);

  // Start the walk key at the parent's values, every further component at
  // its lowest.
  child.clear(-1);
  CopyLinksToChild(r, parent);
  child.setAt(st::Key(child, r.walkKey));
  for (;;) {
    child.next();
    if (st::errorCode() == st::NoRecErr) return 0;
    if (st::errorCode() != st::NoError) {
      SaveErrorState();
      ShowWarningText(35, child.label());
      return 1;
    }
    if (!LinksMatch(r, found, parent)) return 0;
    for (const Relation& own : RelationsOf(r.child))
      if (own.cascadeDelete && DeleteChildren(own)) return 1;
    // The next read continues with the record that followed this one.
    child.eraseRead();
    if (st::errorCode() != st::NoError) {
      SaveErrorState();
      ShowWarningText(17, child.label());
      return 1;
    }
  }
}

int DeleteCascade(int file) {
  st::File& f = FileOf(file);
  const st::Position pos = f.position();
  auto below = FilesBelow(file, true);
  OpenFiles opened(below.data(), static_cast<int>(below.size()));
  // A child file another station keeps locked: nothing deleted, the lock
  // said by the open.
  if (!opened.opened()) {
    SaveErrorState();
    return 1;
  }

  // Delete what is stored at the position, never what the buffer happens to
  // hold: a record gone meanwhile is an error, not a delete of something else.
  const std::string keyRead = f.keyRead();
  const std::vector<char> read(static_cast<const char*>(f.record()),
                               static_cast<const char*>(f.record()) + f.decl().recordSize);
  const std::vector<char> readMemo(f.memo(), f.memo() ? f.memo() + f.decl().memoSize : nullptr);
  f.reget(pos);
  if (st::errorCode() != st::NoError) {
    SaveErrorState();
    ShowWarningText(35, f.label());
    return 1;
  }
  // Nor another record at the position the caller read: one whose key is
  // not the key read is not the record the user chose to delete.
  if (!keyRead.empty() && f.keyRead() != keyRead) {
    std::memcpy(f.record(), read.data(), read.size());
    if (f.memo()) std::memcpy(f.memo(), readMemo.data(), readMemo.size());
    st::setError(st::RecordChangedErr, f.label());
    SaveErrorState();
    ShowWarningText(17, f.label());
    return 1;
  }
  for (const Relation& r : RelationsOf(file))
    if (r.cascadeDelete && DeleteChildren(r)) return 1;
  f.eraseRead();
  if (st::errorCode() != st::NoError) {
    SaveErrorState();
    ShowWarningText(17, f.label());
    return 1;
  }
  return 0;
}

}  // namespace tav::dict
