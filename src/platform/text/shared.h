// A program-wide variable that several threads read and write.
//
// The legacy globals were shared without a lock; here every read takes a
// copy and every write replaces the whole value under a small lock, so a
// reader never sees half of a text that another thread is writing.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace tav {

template <class T>
class Shared {
 public:
  Shared() {
    if constexpr (requires(T& t) { t.clear(); }) v_.clear();
  }
  explicit Shared(const T& v) : v_(v) {}

  T get() const {
    std::lock_guard<std::mutex> g(m_);
    return v_;
  }
  operator T() const { return get(); }

  template <class U>
  Shared& operator=(U&& u) {
    std::lock_guard<std::mutex> g(m_);
    v_ = std::forward<U>(u);
    return *this;
  }
  // Read-modify-write under the lock.
  template <class F>
  void update(F&& f) {
    std::lock_guard<std::mutex> g(m_);
    f(v_);
  }
  // Text variables: the clipped UTF-8 value.
  std::string clip() const {
    std::lock_guard<std::mutex> g(m_);
    return v_.clip();
  }

 private:
  mutable std::mutex m_;
  T v_{};
};

}  // namespace tav
