// Use-variables: how a control reads and writes the variable it shows.
//
// A control holds getter and setter lambdas, so any library's variables can
// be bound without this layer knowing their types. Text goes through as
// UTF-8 (a Str<N> clips and converts at its edge); numbers as double, which
// holds every Byte, Short and Long exactly.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/text/shared.h"
#include "platform/text/types.h"

namespace tav::ui {

struct Binding {
  std::function<std::string()> getText;
  std::function<void(const std::string&)> setText;
  std::function<double()> getNumber;
  std::function<void(double)> setNumber;

  bool bound() const { return bool(getText) || bool(getNumber); }
  bool numeric() const { return bool(getNumber); }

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
  return Binding::text([&s] { return s.clip(); }, [&s](const std::string& v) { s = v; });
}

template <class T>
Binding bind(Num<T>& n) {
  return Binding::number([&n] { return static_cast<double>(n.get()); }, [&n](double v) { n = v; });
}

inline Binding bind(std::string& s) {
  return Binding::text([&s] { return s; }, [&s](const std::string& v) { s = v; });
}

template <class T>
  requires std::is_arithmetic_v<T>
Binding bind(T& v) {
  return Binding::number([&v] { return static_cast<double>(v); },
                         [&v](double d) { v = static_cast<T>(d); });
}

// Program-wide variables: each read and write takes the variable's lock once.
template <size_t N>
Binding bind(Shared<Str<N>>& s) {
  return Binding::text([&s] { return s.clip(); },
                       [&s](const std::string& v) { s.update([&](Str<N>& x) { x = v; }); });
}

template <class T>
Binding bind(Shared<Num<T>>& s) {
  return Binding::number([&s] { return static_cast<double>(s.get().get()); },
                         [&s](double v) { s.update([&](Num<T>& x) { x = v; }); });
}

}  // namespace tav::ui
