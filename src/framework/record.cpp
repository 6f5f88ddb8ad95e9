/*
 * Copies records between file buffers and byte images, and reads, writes, compares and binds
 * single fields in those bytes. A field is found by the offset, size and type in its declaration,
 * so the same functions serve a live buffer and a saved image. Text is converted between the code
 * page and UTF-8 on the way, and the text and number functions pass a field to each other when its
 * type belongs to the other. The free-text filter instead searches the raw bytes of the whole
 * record.
 */
#include "framework/record.h"

#include <algorithm>
#include <cstring>

#include "platform/text/types.h"

namespace tav::framework {

namespace st = tav::store;

Image imageOf(const st::File& f) {
  const char* p = static_cast<const char*>(f.record());
  return Image(p, p + f.decl().recordSize);
}

void restore(st::File& f, const Image& img) {
  // The smaller size limits the copy, so an image of another length neither overruns the buffer
  // nor is read past its end.
  std::memcpy(f.record(), img.data(), std::min<size_t>(img.size(), f.decl().recordSize));
}

KeptRecord::KeptRecord(st::File& f) : f_(f), image_(imageOf(f)) {
  // memo_ stays empty for a file without a memo, which tells the destructor to leave the memo
  // alone.
  if (f.memo() && f.decl().memoSize) memo_.assign(f.memo(), f.memo() + f.decl().memoSize);
}

KeptRecord::~KeptRecord() {
  restore(f_, image_);
  if (!memo_.empty() && f_.memo()) std::memcpy(f_.memo(), memo_.data(), memo_.size());
}

Image clearedImage(st::File& f) {
  // clear() works only on the file's own buffer, so the record there is set aside and put back.
  const Image keep = imageOf(f);
  f.clear();
  Image blank = imageOf(f);
  restore(f, keep);
  return blank;
}

bool isText(const st::FieldDecl& d) {
  return d.type == st::FieldType::String || d.type == st::FieldType::Group;
}

std::string fieldText(const void* rec, const st::FieldDecl& d) {
  const char* p = static_cast<const char*>(rec) + d.offset;
  if (isText(d)) return fromCp1252(clipView(std::string_view(p, d.size)));
  return numberText(fieldNumber(rec, d));
}

double fieldNumber(const void* rec, const st::FieldDecl& d) {
  const char* p = static_cast<const char*>(rec) + d.offset;
  // Values are copied out with memcpy because a field may start at an offset not aligned for its
  // type.
  switch (d.type) {
    case st::FieldType::Byte: {
      uint8_t v;
      std::memcpy(&v, p, 1);
      return v;
    }
    case st::FieldType::Short: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case st::FieldType::Long: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case st::FieldType::Real: {
      double v;
      std::memcpy(&v, p, 8);
      return v;
    }
    default: {
      // Text read as a number: its leading number, 0 when there is none.
      const std::string t = fromCp1252(clipView(std::string_view(p, d.size)));
      return std::strtod(t.c_str(), nullptr);
    }
  }
}

void setFieldText(void* rec, const st::FieldDecl& d, std::string_view utf8) {
  char* p = static_cast<char*>(rec) + d.offset;
  if (!isText(d)) {
    setFieldNumber(rec, d, std::strtod(std::string(utf8).c_str(), nullptr));
    return;
  }
  // Converted before it is cut, since the width counts code-page bytes: "Ås" is three bytes in
  // UTF-8 but two here, so a field of four gets two blanks.
  const std::string cp = toCp1252(utf8);
  const size_t n = std::min<size_t>(cp.size(), d.size);
  std::memcpy(p, cp.data(), n);
  std::memset(p + n, ' ', d.size - n);
}

void setFieldNumber(void* rec, const st::FieldDecl& d, double v) {
  char* p = static_cast<char*>(rec) + d.offset;
  switch (d.type) {
    case st::FieldType::Byte: {
      Byte b;
      b = v;
      std::memcpy(p, b.b, 1);
      return;
    }
    case st::FieldType::Short: {
      Short s;
      s = v;
      std::memcpy(p, s.b, 2);
      return;
    }
    case st::FieldType::Long: {
      Long l;
      l = v;
      std::memcpy(p, l.b, 4);
      return;
    }
    case st::FieldType::Real:
      std::memcpy(p, &v, 8);
      return;
    // Only text types may end here. A number type without its own case would bounce between this
    // function and setFieldText without end.
    default:
      setFieldText(rec, d, numberText(v));
      return;
  }
}

// Compares stored bytes, not values, so a real 0.0 and -0.0 count as different.
bool sameField(const void* a, const void* b, const st::FieldDecl& d) {
  return std::memcmp(static_cast<const char*>(a) + d.offset, static_cast<const char*>(b) + d.offset,
                     d.size) == 0;
}

void copyField(void* to, const void* from, const st::FieldDecl& d) {
  std::memcpy(static_cast<char*>(to) + d.offset, static_cast<const char*>(from) + d.offset, d.size);
}

int fieldAt(const st::FileDecl& decl, const void* rec, const void* member, size_t width) {
  const auto off = static_cast<const char*>(member) - static_cast<const char*>(rec);
  int found = -1;
  for (int i = 0; i < decl.fieldCount; ++i) {
    const st::FieldDecl& d = decl.fields[i];
    if (d.offset != off) continue;
    // An exact width wins; otherwise the first field declared at the offset is used. For a 10-byte
    // group whose first member has 4 bytes, width 4 finds the member and width 10 the group.
    if (d.size == width) return i;
    if (found < 0) found = i;
  }
  return found;
}

ui::Binding bindField(void* rec, const st::FieldDecl& d) {
  if (isText(d)) {
    // The declaration is captured by reference, so it must outlive the binding just as the record
    // does.
    ui::Binding b = ui::Binding::text([rec, &d] { return fieldText(rec, d); },
                                      [rec, &d](const std::string& v) { setFieldText(rec, d, v); });
    b.chars = d.size;
    return b;
  }
  ui::Binding b = ui::Binding::number([rec, &d] { return fieldNumber(rec, d); },
                                      [rec, &d](double v) { setFieldNumber(rec, d, v); });
  switch (d.type) {
    case st::FieldType::Byte:
      return b.rangeOf<uint8_t>();
    case st::FieldType::Short:
      return b.rangeOf<int16_t>();
    case st::FieldType::Long:
      return b.rangeOf<int32_t>();
    default:
      return b;
  }
}

void FreeTextFilter::set(std::string_view text) {
  // Converted first, because the upper-casing below goes byte by byte and a UTF-8 letter can take
  // several.
  needle_ = std::string(clipView(toCp1252(text)));
  for (auto& c : needle_) c = static_cast<char>(upperCp1252(static_cast<unsigned char>(c)));
}

namespace {
// The code page's upper case of every byte, looked up once: a filter runs
// over every byte of every record a long list passes by.
struct UpperTable {
  unsigned char to[256];
  UpperTable() {
    for (int c = 0; c < 256; ++c) to[c] = upperCp1252(static_cast<unsigned char>(c));
  }
};
}  // namespace

bool FreeTextFilter::keeps(const void* rec, size_t size) const {
  if (needle_.empty()) return true;
  const unsigned char* p = static_cast<const unsigned char*>(rec);
  static const UpperTable upper;
  const unsigned char* up = upper.to;
  const size_t n = needle_.size();
  if (n > size) return false;
  const unsigned char first = static_cast<unsigned char>(needle_[0]);
  // The bound keeps p[i + k] inside the record: with 10 bytes and a needle of 3, the last start is
  // 7. Field borders are not looked at, so a match may span two neighbouring fields.
  for (size_t i = 0; i + n <= size; ++i) {
    if (up[p[i]] != first) continue;
    size_t k = 1;
    while (k < n && up[p[i + k]] == static_cast<unsigned char>(needle_[k])) ++k;
    if (k == n) return true;
  }
  return false;
}

}  // namespace tav::framework
