// Text between fixed-width Windows-1252 fields and UTF-8 columns, and the
// keys' collation. These run for every text column of every row read or
// written, so they work on raw buffers with tables built once, and take a
// plain copy when the text is ASCII. The tables come from the text library's
// own conversion, so both agree byte for byte.
#include <cstring>

#include "platform/store/internal.h"
#include "platform/text/types.h"

namespace tav::store {
namespace {

struct Tables {
  unsigned char utf8[128][3];  // bytes 0x80..0xFF in UTF-8
  unsigned char len[128];
  char32_t high[32];           // code points of 0x80..0x9F
  unsigned char fold[256];     // upper case

  Tables() {
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string u = tav::fromCp1252(std::string(1, static_cast<char>(b)));
      len[b - 0x80] = static_cast<unsigned char>(u.size());
      std::memcpy(utf8[b - 0x80], u.data(), u.size() < 3 ? u.size() : 3);
      if (b < 0xA0) {
        size_t i = 0;
        high[b - 0x80] = decode(reinterpret_cast<const unsigned char*>(u.data()), u.size(), i);
      }
    }
    for (int c = 0; c < 256; ++c) fold[c] = tav::upperCp1252(static_cast<unsigned char>(c));
  }

  // Decodes one UTF-8 sequence at s[i] and advances i. A malformed sequence
  // yields U+FFFD and consumes one byte, as the text library does.
  static char32_t decode(const unsigned char* s, size_t n, size_t& i) {
    const unsigned char c0 = s[i];
    if (c0 < 0x80) {
      ++i;
      return c0;
    }
    int extra;
    char32_t cp, min;
    if ((c0 & 0xE0) == 0xC0) {
      extra = 1, cp = c0 & 0x1F, min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
      extra = 2, cp = c0 & 0x0F, min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
      extra = 3, cp = c0 & 0x07, min = 0x10000;
    } else {
      ++i;
      return 0xFFFD;
    }
    if (i + extra >= n) {  // truncated
      ++i;
      return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = s[i + k];
      if ((c & 0xC0) != 0x80) {
        ++i;
        return 0xFFFD;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      ++i;
      return 0xFFFD;
    }
    i += extra + 1;
    return cp;
  }

  unsigned char byteFor(char32_t cp) const {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (int i = 0; i < 32; ++i)
      if (high[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return '?';
  }

  // The next character of UTF-8 text as a Windows-1252 byte.
  unsigned char next(const unsigned char* s, size_t n, size_t& i) const {
    if (s[i] < 0x80) return s[i++];
    return byteFor(decode(s, n, i));
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

bool ascii(const unsigned char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (s[i] & 0x80) return false;
  return true;
}

}  // namespace

size_t toUtf8Clipped(const char* in, size_t n, char* out) {
  while (n > 0 && (in[n - 1] == ' ' || in[n - 1] == '\0')) --n;
  const auto* s = reinterpret_cast<const unsigned char*>(in);
  if (ascii(s, n)) {
    std::memcpy(out, in, n);
    return n;
  }
  const Tables& t = tables();
  size_t o = 0;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out[o++] = static_cast<char>(c);
    } else {
      for (int k = 0; k < t.len[c - 0x80]; ++k) out[o++] = static_cast<char>(t.utf8[c - 0x80][k]);
    }
  }
  return o;
}

size_t toCodePage(const unsigned char* in, size_t n, char* out, size_t width) {
  if (n <= width && ascii(in, n)) {
    std::memcpy(out, in, n);
    return n;
  }
  const Tables& t = tables();
  size_t o = 0;
  for (size_t i = 0; i < n && o < width;) out[o++] = static_cast<char>(t.next(in, n, i));
  return o;
}

void toField(const unsigned char* in, size_t n, char* out, size_t width) {
  const size_t o = toCodePage(in, n, out, width);
  std::memset(out + o, ' ', width - o);
}

int collate(void*, int n1, const void* p1, int n2, const void* p2) {
  const auto* a = static_cast<const unsigned char*>(p1);
  const auto* b = static_cast<const unsigned char*>(p2);
  const Tables& t = tables();
  const size_t na = static_cast<size_t>(n1), nb = static_cast<size_t>(n2);
  // Equal ASCII bytes are equal characters in any case: skip the common
  // prefix (most of a key, in an index) without decoding it.
  size_t i = 0;
  const size_t both = na < nb ? na : nb;
  while (i < both && a[i] == b[i] && a[i] < 0x80) ++i;
  size_t j = i;
  while (i < na || j < nb) {
    // A side that has ended reads as blanks: fields are compared at width.
    const unsigned char ca = i < na ? t.next(a, na, i) : ' ';
    const unsigned char cb = j < nb ? t.next(b, nb, j) : ' ';
    if (ca != cb) {
      const int d = static_cast<int>(t.fold[ca]) - static_cast<int>(t.fold[cb]);
      if (d) return d;
    }
  }
  return 0;
}

}  // namespace tav::store
