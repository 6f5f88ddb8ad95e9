// Use-variables: how a control reads and writes the variable it shows.
//
// A control holds getter and setter lambdas, so any library's variables can
// be bound without this layer knowing their types. Text goes through as
// UTF-8 (a Str<N> clips and converts at its edge); numbers as double, which
// holds every Byte, Short and Long exactly. A whole-number variable carries
// its type's range: a typed value past it is refused like one that does not
// fit the picture, never stored wrapped. A text variable of a fixed width
// carries that width: the user types no more than it holds.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/text/shared.h"
#include "platform/text/types.h"

namespace tav::ui {

struct Binding {
  std::function<std::string()> getText;
  std::function<void(const std::string&)> setText;
  std::function<double()> getNumber;
  std::function<void(double)> setNumber;

  // The values the variable can hold, its fraction cut off as a store into
  // it cuts it.
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  // The characters a text variable holds (a Str<N>'s N; one byte a
  // character in the stored code page); 0 for text of any length.
  size_t chars = 0;

  bool bound() const { return bool(getText) || bool(getNumber); }
  bool numeric() const { return bool(getNumber); }
  bool holds(double v) const {
    const double t = std::trunc(v);
    return t >= low && t <= high;
  }
  // The range of whole-number type T (a real or a flag keeps no range).
  template <class T>
  Binding& rangeOf() {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      low = static_cast<double>(std::numeric_limits<T>::min());
      high = static_cast<double>(std::numeric_limits<T>::max());
    }
    return *this;
  }

  static Binding text(std::function<std::string()> get, std::function<void(const std::string&)> set) {
    Binding b;
    b.getText = std::move(get);
    b.setText = std::move(set);
    return b;
  }
  static Binding number(std::function<double()> get, std::function<void(double)> set) {
    Binding b;
    b.getNumber = std::move(get);
    b.setNumber = std::move(set);
    return b;
  }
};

template <size_t N>
Binding bind(Str<N>& s) {
  Binding b = Binding::text([&s] { return s.clip(); }, [&s](const std::string& v) { s = v; });
  b.chars = N;
  return b;
}

template <class T>
Binding bind(Num<T>& n) {
  return Binding::number([&n] { return static_cast<double>(n.get()); }, [&n](double v) { n = v; })
      .template rangeOf<T>();
}

inline Binding bind(std::string& s) {
  return Binding::text([&s] { return s; }, [&s](const std::string& v) { s = v; });
}

template <class T>
  requires std::is_arithmetic_v<T>
Binding bind(T& v) {
  return Binding::number([&v] { return static_cast<double>(v); },
                         [&v](double d) { v = static_cast<T>(d); })
      .template rangeOf<T>();
}

// Program-wide variables: each read and write takes the variable's lock once.
template <size_t N>
Binding bind(Shared<Str<N>>& s) {
  Binding b = Binding::text([&s] { return s.clip(); },
                            [&s](const std::string& v) { s.update([&](Str<N>& x) { x = v; }); });
  b.chars = N;
  return b;
}

template <class T>
Binding bind(Shared<Num<T>>& s) {
  return Binding::number([&s] { return static_cast<double>(s.get().get()); },
                         [&s](double v) { s.update([&](Num<T>& x) { x = v; }); })
      .template rangeOf<T>();
}

}  // namespace tav::ui
