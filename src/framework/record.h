// Record images seen field by field, through a file's declaration.
//
// The mechanics work on any data file without knowing its structure: a
// list keeps the records of its rows as byte images, an edit-in-place row
// edits a field of an image, a form compares its buffer with a saved copy.
// Everything here goes through the file's FieldDecl, so offsets and widths
// are the ones the store reads and writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/decl.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/ui/bind.h"

namespace tav::framework {

using Image = std::vector<char>;

// Whether the last store call on this thread succeeded: for a read, that
// the record was found.
inline bool ReadOk() { return tav::store::errorCode() == tav::store::NoError; }

// The reads that failed on this thread (store::failedReads), and the
// error state of the last of them back as the thread's error.
inline unsigned FailedReadCount() { return tav::store::failedReads(); }
inline void RecallFailedRead() { tav::store::recallFailedRead(); }

// Reads `f` by `key` from the key fields already in its buffer. A record
// not found leaves the buffer cleared, so no field of the record read
// before stays behind to be shown as this one's. True when found. The
// read's error stays the thread's error: a caller may tell a record that
// is not there from a read that failed (checked_read.h).
inline bool ReadOrClear(tav::store::File& f, const tav::store::Key& key) {
  namespace st = tav::store;
  f.get(key);
  if (ReadOk()) return true;
  const st::KeptError e;
  f.clear();
  e.restore();
  return false;
}

// The same, the key fields set by `prime` on a cleared buffer.
template <class Prime>
bool ReadOrClear(tav::store::File& f, const tav::store::Key& key, Prime prime) {
  f.clear();
  prime();
  return ReadOrClear(f, key);
}


// The record in a file's buffer, memo included, kept for a scope and put
// back at its end: a callee on the same thread reads into the same buffer,
// and the caller's unsaved edits must survive it.
class KeptRecord {
 public:
  explicit KeptRecord(tav::store::File& f);
  ~KeptRecord();
  KeptRecord(const KeptRecord&) = delete;
  KeptRecord& operator=(const KeptRecord&) = delete;

 private:
  tav::store::File& f_;
  std::vector<char> image_, memo_;
};

// The buffer (record bytes only) as an image, and back.
Image imageOf(const tav::store::File& f);
void restore(tav::store::File& f, const Image& img);
// What clear() leaves in the buffer: text blank, numbers zero.
Image clearedImage(tav::store::File& f);

// Text fields (String and Group) hold code-page bytes; the others numbers.
bool isText(const tav::store::FieldDecl& d);
// The field's value: text as UTF-8 without trailing blanks; a number as
// its value.
std::string fieldText(const void* rec, const tav::store::FieldDecl& d);
double fieldNumber(const void* rec, const tav::store::FieldDecl& d);
// Stores a value: text cut or padded to the width; a number converted the
// way the field types convert (a real into a whole number truncates).
void setFieldText(void* rec, const tav::store::FieldDecl& d, std::string_view utf8);
void setFieldNumber(void* rec, const tav::store::FieldDecl& d, double v);
bool sameField(const void* a, const void* b, const tav::store::FieldDecl& d);
void copyField(void* to, const void* from, const tav::store::FieldDecl& d);

// The declaration index of the field at `member` inside the buffer `rec`;
// -1 when none starts there. Of a group and its first member, which start
// at the same byte, the one of the same width is taken.
int fieldAt(const tav::store::FileDecl& decl, const void* rec, const void* member, size_t width);
template <class T>
int fieldOf(const tav::store::File& f, const T& member) {
  return fieldAt(f.decl(), f.record(), &member, sizeof(T));
}

// A control bound to field `field` of the image at `rec` (which must stay
// where it is while the control lives).
tav::ui::Binding bindField(void* rec, const tav::store::FieldDecl& d);

// The free-text filter: the text, clipped and upper-cased, occurs anywhere
// in the upper-cased image of the record (every byte of it: text fields as
// their characters, numbers as their raw bytes). A blank text keeps every
// record. `text` is UTF-8 as typed.
class FreeTextFilter {
 public:
  void set(std::string_view text);
  bool blank() const { return needle_.empty(); }
  bool keeps(const void* rec, size_t size) const;

 private:
  std::string needle_;  // code page, upper-cased, clipped
};

}  // namespace tav::framework
