/*
 * Names the printer from an installed provider, or from the environment when there is none.
 */
#include "platform/os/printer.h"

#include <cstdlib>
#include <mutex>

namespace tav::os {
namespace {

std::mutex m;
std::function<std::string()> provider;

std::string fromEnvironment() {
  for (const char* name : {"PRINTER", "LPDEST"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return "";
}

}  // namespace

std::string currentPrinterName() {
  std::function<std::string()> p;
  {
    std::lock_guard<std::mutex> g(m);
    // Copied so that it runs with the mutex released; a provider may then call
    // setCurrentPrinterProvider() without deadlock.
    p = provider;
  }
  return p ? p() : fromEnvironment();
}

void setCurrentPrinterProvider(std::function<std::string()> p) {
  std::lock_guard<std::mutex> g(m);
  provider = std::move(p);
}

}  // namespace tav::os
