#include "demo/random.h"

#include <algorithm>
#include <unordered_set>

namespace tav::demo {

std::vector<size_t> Random::distinct(size_t n, size_t count) {
  std::vector<size_t> out;
  if (count > n) count = n;
  out.reserve(count);
  if (count * 2 >= n) {
    // Dense: a partial shuffle of all indexes.
    std::vector<size_t> all(n);
    for (size_t i = 0; i < n; ++i) all[i] = i;
    for (size_t i = 0; i < count; ++i) {
      size_t j = i + static_cast<size_t>(range(0, static_cast<int64_t>(n - i) - 1));
      std::swap(all[i], all[j]);
      out.push_back(all[i]);
    }
  } else {
    // Sparse: draw until enough different ones came up.
    std::unordered_set<size_t> seen;
    while (out.size() < count) {
      size_t k = static_cast<size_t>(range(0, static_cast<int64_t>(n) - 1));
      if (seen.insert(k).second) out.push_back(k);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tav::demo
