#include "framework/procedures.h"

#include <map>
#include <mutex>

#include "dictionary/globals.h"
#include "framework/requests.h"

namespace tav::framework {
namespace {

struct Entry {
  Procedure real;
  std::string purpose;
  bool placeholder = false;
};

struct Registry {
  std::mutex m;
  std::map<std::string, Entry, std::less<>> entries;
};

// Never destroyed: procedure threads may still start others while the
// program ends.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// What running `name` means now: the real procedure, else its placeholder.
// Resolved when the command is given, so a thread runs what was registered
// at that moment.
Procedure resolve(std::string_view name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.m);
  auto it = r.entries.find(name);
  if (it != r.entries.end() && it->second.real) return it->second.real;
  std::string purpose = it != r.entries.end() && it->second.placeholder
                            ? it->second.purpose
                            : std::string("Ingen prosedyre er registrert under dette navnet.");
  return [n = std::string(name), p = std::move(purpose)] { Placeholder(n, p); };
}

}  // namespace

void RegisterProcedure(std::string_view name, Procedure procedure) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.m);
  auto it = r.entries.find(name);
  if (it == r.entries.end()) it = r.entries.emplace(std::string(name), Entry{}).first;
  it->second.real = std::move(procedure);
}

void RegisterPlaceholder(std::string_view name, std::string_view purpose) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.m);
  auto it = r.entries.find(name);
  if (it == r.entries.end()) it = r.entries.emplace(std::string(name), Entry{}).first;
  it->second.purpose = std::string(purpose);
  it->second.placeholder = true;
}

bool IsImplemented(std::string_view name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.m);
  auto it = r.entries.find(name);
  return it != r.entries.end() && bool(it->second.real);
}

ThreadId StartProcedure(std::string_view name, size_t stack) {
  // Named for the user, should the program's exit have to wait on it.
  return START([p = resolve(name), n = std::string(name)] {
    thread::setName(n);
    p();
  }, stack);
}

void CallProcedure(std::string_view name) { resolve(name)(); }

bool RunPicker(const Procedure& picker) {
  tav::dict::Thr_Request = kSelect;
  picker();
  const bool chosen = tav::dict::Thr_Response == kCompleted;
  tav::dict::Thr_Response = kCancelled;
  return chosen;
}

bool CallPicker(std::string_view name) {
  return RunPicker([name] { CallProcedure(name); });
}

bool IsHelpButton(std::string_view control) {
  return control == "HELP" || control == "HJELP" || control == "HELPBUTTON";
}

}  // namespace tav::framework
