// Declarations of record files: fields, keys, memo, where the file lives.
//
// A declaration is static data written once per file; the store reads and
// writes a record only through it. Field offsets index the record's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav::store {

enum class FieldType : uint8_t { Byte, Short, Long, Real, String, Group };

struct FieldDecl {
  const char* name;  // without prefix: "FORVENTET"
  FieldType type;
  uint16_t offset;   // byte offset in the record
  uint16_t size;     // bytes
  int16_t parent;    // index of the enclosing group, -1 at top level
};

struct KeyDecl {
  const char* name;             // without prefix: "BUDSJETT_KEY"
  const int16_t* components;    // field indexes, in key order
  uint8_t componentCount;
  bool unique;
  bool primary;
  // Records whose components are all blank/zero are left out of the key,
  // unless the key keeps them.
  bool keepsEmpty;
};

// Which of the data set's directories a file lies in.
enum class Directory : uint8_t { Data, Common, Assignment, Program };

struct FileDecl {
  const char* label;     // "Budsjett": the table's name and the name in messages
  const char* prefix;    // "BUD"
  const char* diskName;  // "Budsjett.TPS": the legacy disk name, kept for paths
  Directory directory;
  bool shared;           // one instance for all threads
  uint16_t recordSize;
  const FieldDecl* fields;
  uint16_t fieldCount;
  const KeyDecl* keys;
  uint8_t keyCount;
  const char* memoName;  // nullptr when the file has no memo
  uint16_t memoSize;
};

// Stored column of a field: a group is one column when it is named
// OPPDRAG_NR or KONTO_NR, otherwise its members are the columns.
bool isColumn(const FileDecl& d, int field);

}  // namespace tav::store
