// Binding names: the registry and the binding helpers.
#include <cstring>
#include <mutex>

#include "platform/expr/expr.h"
#include "platform/expr/registry.h"

namespace tav::expr {

Registry& Registry::instance() {
  // Never destroyed: bindings held by static or thread_local objects may be
  // released after the end of main.
  static Registry* r = new Registry;
  return *r;
}

// This is the key form for byName_, so add() and find() must both go through it for a name to
// match in any case.
std::string Registry::fold(std::string_view name) { return upperUtf8(name); }

// Each name owns a stack of entries and the newest is in force. Binding a name again hides the
// earlier entry until the returned handle's id is removed.
Bindings Registry::add(std::string_view name, Entry e) {
  std::unique_lock<std::shared_mutex> g(lock_);
  auto& slot = byName_[fold(name)];
  if (!slot) {
    slot = std::make_shared<Slot>();
    // The slot keeps the spelling of its first binding, which error messages show later.
    slot->name = std::string(name);
  }
  e.id = nextId_++;
  const uint64_t id = e.id;
  slot->stack.push_back(std::make_shared<const Entry>(std::move(e)));
  byId_[id] = slot;
  return Bindings(id);
}

// An id may sit anywhere in the stack, since handles can be released in any order. The slot stays
// in byName_ even when its stack empties, so expressions that hold it see a later binding of the
// same name.
void Registry::remove(uint64_t id) {
  std::shared_ptr<const Entry> dropped;  // destroyed after the lock is let go
  std::unique_lock<std::shared_mutex> g(lock_);
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  auto& stack = it->second->stack;
  for (auto e = stack.begin(); e != stack.end(); ++e) {
    if ((*e)->id == id) {
      // Keeps the entry alive past the erase: destroying it runs the destructors of whatever its
      // getter captured, and that must not happen while lock_ is held.
      dropped = *e;
      stack.erase(e);
      break;
    }
  }
  byId_.erase(it);
}

std::shared_ptr<Slot> Registry::find(std::string_view name) const {
  std::shared_lock<std::shared_mutex> g(lock_);
  auto it = byName_.find(fold(name));
  return it == byName_.end() ? nullptr : it->second;
}

// Returning shared ownership lets a caller go on using the entry after remove() has taken it off
// the stack.
std::shared_ptr<const Entry> Registry::top(const Slot& s) const {
  std::shared_lock<std::shared_mutex> g(lock_);
  return s.stack.empty() ? nullptr : s.stack.back();
}

// ---- Bindings ---------------------------------------------------------------

Bindings& Bindings::operator=(Bindings&& o) noexcept {
  if (this != &o) {
    // The ids held so far are unbound before the new ones replace them, or nothing would remove
    // them.
    release();
    ids_ = std::move(o.ids_);
    o.ids_.clear();
  }
  return *this;
}

Bindings& Bindings::add(Bindings&& o) {
  ids_.insert(ids_.end(), o.ids_.begin(), o.ids_.end());
  o.ids_.clear();
  return *this;
}

void Bindings::release() {
  for (uint64_t id : ids_) Registry::instance().remove(id);
  ids_.clear();
}

// ---- binding ----------------------------------------------------------------

Bindings bind(std::string_view name, Getter get) {
  Entry e{};
  e.get = std::move(get);
  return Registry::instance().add(name, std::move(e));
}

Bindings bindArray(std::string_view name, size_t count, ElementGetter get) {
  Entry e{};
  e.at = std::move(get);
  e.count = count;
  e.array = true;
  return Registry::instance().add(name, std::move(e));
}

Bindings bindRecord(const store::FileDecl& decl, std::function<const void*()> record,
                    std::string_view prefix) {
  using store::FieldType;
  const std::string pfx(prefix.empty() ? std::string_view(decl.prefix) : prefix);
  // The getters of all fields share one copy of the callback and call it on each read, so the
  // record may move between reads.
  auto rec = std::make_shared<const std::function<const void*()>>(std::move(record));
  Bindings all;
  for (uint16_t i = 0; i < decl.fieldCount; ++i) {
    const store::FieldDecl& f = decl.fields[i];
    Getter g = [rec, type = f.type, off = f.offset, size = f.size]() -> Value {
      const auto* base = static_cast<const char*>((*rec)());
      const bool text = type == FieldType::String || type == FieldType::Group;
      // With no current record, a field still reads as blank text or a default value, matching its
      // type.
      if (!base) return text ? Value::text({}) : Value();
      const char* p = base + off;
      switch (type) {
        case FieldType::Byte:
          return static_cast<unsigned char>(*p);
        case FieldType::Short: {
          int16_t v;
          // Fields lie at arbitrary byte offsets, so the number is copied out instead of read
          // through a possibly misaligned pointer.
          std::memcpy(&v, p, sizeof v);
          return v;
        }
        case FieldType::Long: {
          int32_t v;
          std::memcpy(&v, p, sizeof v);
          return v;
        }
        case FieldType::Real: {
          double v;
          std::memcpy(&v, p, sizeof v);
          return v;
        }
        case FieldType::String:
        case FieldType::Group:
          break;
      }
      return Value::text(fromCp1252(std::string_view(p, size)));
    };
    // Prefix CUS and field NAME give CUS:NAME, which the tokenizer reads as one name.
    all.add(expr::bind(pfx + ":" + f.name, std::move(g)));
  }
  return all;
}

bool isBound(std::string_view name) {
  auto& r = Registry::instance();
  auto slot = r.find(name);
  // A slot outlives its bindings, so finding one is not enough; its stack must also hold an entry.
  return slot && r.top(*slot);
}

}  // namespace tav::expr
