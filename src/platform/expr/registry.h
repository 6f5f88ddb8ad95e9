// The process's table of bound names (internal to the evaluator).
//
// Every name has a slot that lives as long as the process once created; a
// compiled expression keeps the slots of its names, so evaluating needs no
// look-up by name. A slot holds a stack of bindings: the newest one is in
// force, and releasing it brings back the one below. Bindings are immutable
// once made and shared by pointer, so a getter is called without any lock
// held (a getter may itself evaluate or bind).
#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/expr/expr.h"

namespace tav::expr {

struct Entry {
  uint64_t id;
  Getter get;         // scalar binding
  ElementGetter at;   // array binding
  size_t count = 0;   // elements of an array binding
  bool array = false;
};

struct Slot {
  std::string name;  // as first bound, for messages
  std::vector<std::shared_ptr<const Entry>> stack;  // guarded by the registry's lock
};

class Registry {
 public:
  static Registry& instance();

  Bindings add(std::string_view name, Entry e);
  void remove(uint64_t id);
  // The slot of a bound name; null when the name has never been bound.
  std::shared_ptr<Slot> find(std::string_view name) const;
  // The binding in force; null when none.
  std::shared_ptr<const Entry> top(const Slot& s) const;

 private:
  static std::string fold(std::string_view name);

  mutable std::shared_mutex lock_;
  std::unordered_map<std::string, std::shared_ptr<Slot>> byName_;
  std::unordered_map<uint64_t, std::shared_ptr<Slot>> byId_;
  uint64_t nextId_ = 1;
};

}  // namespace tav::expr
