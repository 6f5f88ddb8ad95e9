// A small deterministic random source for the demo data.
//
// The standard library's distributions may differ between implementations,
// so the same seed could give other data on another machine. This one is
// fully defined: splitmix64 for the stream, and plain integer arithmetic
// for ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tav::demo {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A whole number in [lo, hi]; lo <= hi. The slight modulo bias does not
  // matter for sample data.
  int64_t range(int64_t lo, int64_t hi) {
    uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int64_t>(next() % span);
  }
  // A fraction in [0, 1) with 53 bits.
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  // True with the given chance in percent.
  bool chance(int percent) { return range(0, 99) < percent; }

  template <class T>
  const T& pick(const std::vector<T>& v) { return v[static_cast<size_t>(range(0, static_cast<int64_t>(v.size()) - 1))]; }
  template <class T>
  const T& pick(std::span<const T> s) { return s[static_cast<size_t>(range(0, static_cast<int64_t>(s.size()) - 1))]; }

  // Puts `v` in a random order.
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(range(0, static_cast<int64_t>(i) - 1))]);
  }

  // `count` distinct indexes of [0, n), in ascending order; count <= n.
  std::vector<size_t> distinct(size_t n, size_t count);

  // A child stream: the same parent state always gives the same child, and
  // drawing from the child leaves the parent's sequence alone.
  Random fork() { return Random(next()); }

 private:
  uint64_t state_;
};

}  // namespace tav::demo
