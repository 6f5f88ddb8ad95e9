// The keys of both settings files, in the order they are read and written.
// Shared by LoadInnstillinger and SaveInnstillinger.
#pragma once

#include <string>
#include <vector>

namespace tav::shell::detail {

enum class IniFile { User, DataSet };

struct SettingKey {
  IniFile file;
  const char* section;
  const char* key;
  std::string (*save)();               // the global as text
  void (*load)(const std::string& v);  // text into the global, default applied
};

// Every key of both tables; Datasett_navn (written only) is not among them.
const std::vector<SettingKey>& SettingKeys();

// A number as the settings read it: decimal text, anything else 0.
double IniNumber(const std::string& text);
// A real written so that it reads back to the same value.
std::string IniReal(double v);

}  // namespace tav::shell::detail
