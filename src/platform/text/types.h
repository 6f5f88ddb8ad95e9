// Field types of the record layouts.
//
// A record is a byte-exact structure: fields lie end to end with no padding,
// so every field type here has alignment 1 and is trivially copyable. Groups
// are anonymous unions of a Str<N> (the group used as a whole) and an
// anonymous struct of its members. Text holds Windows-1252 bytes padded with
// spaces; every function that takes or gives text speaks UTF-8.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace tav {

// ---- Windows-1252 <-> UTF-8 -------------------------------------------------

// One rule for text that is not valid UTF-8, in the whole text layer: a
// malformed, overlong, surrogate or truncated sequence is one character
// (U+FFFD, '?' in a field) per byte. Bytes the character at s[i] takes.
size_t utf8Length(std::string_view s, size_t i);
// Converts UTF-8 to Windows-1252. A character the code page lacks becomes '?'.
std::string toCp1252(std::string_view utf8);
// Converts Windows-1252 bytes to UTF-8.
std::string fromCp1252(std::string_view cp1252);
// Upper-cases one Windows-1252 byte: ASCII and the Latin-1 letters
// (à..þ except ÷, plus š, œ, ž). ÿ stays as it is, so a text of 0xFF bytes
// (the "highest value" of a key walk) stays above every other text.
unsigned char upperCp1252(unsigned char c);
// Upper-cases UTF-8 text the same way (for text that never was in a field).
std::string upperUtf8(std::string_view utf8);
// A number written as text the way the runtime writes a REAL into a string
// (2.5 -> "2.5", 3.0 -> "3"); defined with the string functions (strfun.h).
std::string numberText(double v);

// Strips trailing spaces (the runtime's CLIP). A zero byte counts as blank
// too, so a never-assigned variable (zero-filled) reads as blank text.
inline std::string_view clipView(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

// ---- Str<N>: fixed-width text ---------------------------------------------

template <class T>
struct Num;

template <size_t N>
struct Str {
  static_assert(N > 0);
  char b[N];  // Windows-1252, space-padded, no terminator

  static constexpr size_t size() { return N; }

  // Assignment from UTF-8: converted, cut at N bytes, padded with spaces.
  Str& operator=(std::string_view utf8) {
    set(toCp1252(utf8));
    return *this;
  }
  Str& operator=(const std::string& utf8) { return *this = std::string_view(utf8); }
  Str& operator=(const char* utf8) { return *this = std::string_view(utf8); }
  template <size_t M>
  Str& operator=(const Str<M>& o) {
    setRaw(o.raw());
    return *this;
  }
  // A number assigned to text is written the way the runtime writes it.
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, char>, int> = 0>
  Str& operator=(I v) { return *this = std::to_string(v); }
  Str& operator=(double v) { return *this = numberText(v); }
  template <class T>
  Str& operator=(const Num<T>& n) { return *this = n.get(); }
  // A lone char would otherwise be written as its code ('A' -> "65").
  Str& operator=(char) = delete;

  // Raw Windows-1252 bytes in, cut or padded.
  void setRaw(std::string_view cp) {
    size_t n = cp.size() < N ? cp.size() : N;
    std::memcpy(b, cp.data(), n);
    std::memset(b + n, ' ', N - n);
  }
  void set(std::string_view cp) { setRaw(cp); }
  void clear() { std::memset(b, ' ', N); }
  void fill(char c) { std::memset(b, c, N); }

  std::string_view raw() const { return std::string_view(b, N); }
  std::string_view rawClip() const { return clipView(raw()); }
  // UTF-8, full width (trailing blanks kept).
  std::string str() const { return fromCp1252(raw()); }
  // UTF-8 with trailing blanks removed.
  std::string clip() const { return fromCp1252(rawClip()); }
  operator std::string() const { return clip(); }
  bool blank() const { return rawClip().empty(); }

  // Upper-cases in place (Latin-1 letters too).
  void upper() {
    for (auto& c : b) c = static_cast<char>(upperCp1252(static_cast<unsigned char>(c)));
  }

  // Comparison ignores trailing blanks (so "AB" equals "AB  ").
  friend bool operator==(const Str& a, std::string_view utf8) {
    return a.rawClip() == clipView(toCp1252(utf8));
  }
  template <size_t M>
  friend bool operator==(const Str& a, const Str<M>& o) {
    return a.rawClip() == o.rawClip();
  }
  template <size_t M>
  friend auto operator<=>(const Str& a, const Str<M>& o) {
    return a.rawClip() <=> o.rawClip();
  }
};

// ---- numbers --------------------------------------------------------------

// A number stored as its little-endian bytes, alignment 1. Assigning converts
// the way the runtime does: a real into a whole number truncates toward zero,
// a whole number into a narrower one keeps the low bytes (300 into a BYTE
// gives 44).
template <class T>
struct Num {
  unsigned char b[sizeof(T)];

  using value_type = T;
  T get() const {
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
  }
  operator T() const { return get(); }

  template <class U, std::enable_if_t<std::is_arithmetic_v<U>, int> = 0>
  Num& operator=(U v) {
    T t;
    if constexpr (std::is_floating_point_v<T>) {
      t = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<U>) {
      // Truncate toward zero, then wrap like a whole-number store.
      double d = std::trunc(static_cast<double>(v));
      if (!(d == d)) d = 0;  // NaN stores as 0
      if (d > 9.2e18) d = 9.2e18;
      if (d < -9.2e18) d = -9.2e18;
      t = static_cast<T>(static_cast<std::make_unsigned_t<long long>>(static_cast<long long>(d)));
    } else {
      t = static_cast<T>(static_cast<std::make_unsigned_t<long long>>(static_cast<long long>(v)));
    }
    std::memcpy(b, &t, sizeof(T));
    return *this;
  }
  // Between field types: converted through the value, as above.
  template <class U>
  Num& operator=(const Num<U>& o) { return *this = o.get(); }
  // Whole numbers are added in 64 bits, so a result past the field's range
  // wraps as a store does and never overflows the arithmetic itself.
  template <class U>
  Num& operator+=(U v) { return *this = wide() + v; }
  template <class U>
  Num& operator-=(U v) { return *this = wide() - v; }
  template <class U>
  Num& operator*=(U v) { return *this = wide() * v; }
  Num& operator++() { return *this = wide() + 1; }
  Num& operator--() { return *this = wide() - 1; }

 private:
  auto wide() const {
    if constexpr (std::is_floating_point_v<T>)
      return get();
    else
      return static_cast<long long>(get());
  }
};

// ---- the range of a LONG ----------------------------------------------------

// A LONG field holds -2 147 483 648 ... 2 147 483 647. Totals are summed in
// 64 bits (or reals) and checked here before they are stored, so a total
// past the range is never wrapped into the field.
inline constexpr long long kLongMin = -2147483648LL;
inline constexpr long long kLongMax = 2147483647LL;

// Whether `v` fits a LONG; a real as a store takes it, truncated toward zero
// (NaN and infinities never fit).
template <class V>
bool LongFits(V v) {
  static_assert(std::is_arithmetic_v<V>);
  if constexpr (std::is_floating_point_v<V>) {
    const double t = std::trunc(static_cast<double>(v));
    return t >= static_cast<double>(kLongMin) && t <= static_cast<double>(kLongMax);
  } else if constexpr (std::is_signed_v<V>) {
    return static_cast<long long>(v) >= kLongMin && static_cast<long long>(v) <= kLongMax;
  } else {
    return static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(kLongMax);
  }
}
template <class T>
bool LongFits(const Num<T>& n) { return LongFits(n.get()); }

// A real as a whole number for a 64-bit sum: truncated toward zero, held at
// the ends of the 64-bit range, NaN as 0. No conversion is undefined.
inline long long WholeOf(double v) {
  if (!(v == v)) return 0;
  const double t = std::trunc(v);
  if (t >= 9.2e18) return 9200000000000000000LL;
  if (t <= -9.2e18) return -9200000000000000000LL;
  return static_cast<long long>(t);
}

using Byte = Num<uint8_t>;
using Short = Num<int16_t>;
using Long = Num<int32_t>;
using Real = Num<double>;

static_assert(sizeof(Byte) == 1 && alignof(Byte) == 1);
static_assert(sizeof(Short) == 2 && alignof(Short) == 1);
static_assert(sizeof(Long) == 4 && alignof(Long) == 1);
static_assert(sizeof(Real) == 8 && alignof(Real) == 1);
static_assert(sizeof(Str<7>) == 7 && alignof(Str<7>) == 1);
static_assert(std::is_trivially_copyable_v<Str<3>> && std::is_trivially_copyable_v<Long>);

}  // namespace tav
