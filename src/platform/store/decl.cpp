// Which fields are stored columns.
#include "platform/store/decl.h"

#include <cstring>

namespace tav::store {
namespace {

// The project and account numbers are used as whole strings everywhere, so
// they are stored whole; every other group is only a frame around columns.
bool isWholeGroup(const FieldDecl& f) {
  return f.type == FieldType::Group &&
         (std::strcmp(f.name, "OPPDRAG_NR") == 0 || std::strcmp(f.name, "KONTO_NR") == 0);
}

}  // namespace

bool isColumn(const FileDecl& d, int field) {
  if (field < 0 || field >= d.fieldCount) return false;
  const FieldDecl& f = d.fields[field];
  if (f.type == FieldType::Group) return isWholeGroup(f);
  for (int p = f.parent; p >= 0; p = d.fields[p].parent)
    if (isWholeGroup(d.fields[p])) return false;
  return true;
}

}  // namespace tav::store
