/*
 * Ties each key of the two settings files to a global, through one function that gives the global
 * as text and one that puts text back. Both directions come from the same entry, so a key added to
 * the table is both read and written. Where a key has a default, the load function applies it, so
 * the global already holds the default when it is next saved. Numbers come in through IniNumber;
 * bytes go out through whole and reals through IniReal.
 */
#include "shell/settings_table.h"

#include <charconv>
#include <cstdlib>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "platform/os/printer.h"
#include "platform/text/types.h"
#include "shell/settings.h"

namespace tav::shell {

using namespace tav::dict;

std::string UserIniPath() { return GLO_TEMPPATH.clip() + "\\Tavrik.ini"; }
// The path is worked out at each call from the data set in force at that moment. Settings meant
// for the old data set must therefore be saved before another one is put in force.
std::string DataSetIniPath() { return DatasettInForce().DATAKATALOG.clip() + "\\Tavrik.ini"; }

namespace detail {

// Checks the whole text by hand and converts only when the form fits. "-2.5" passes with two
// digits counted; "12,5" stops at the comma and gives 0, as does an empty text.
double IniNumber(const std::string& text) {
  // [sign] digits [. digits]: what the settings ever hold. strtod alone
  // would also take "inf", hex and trailing junk.
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // The digit count rejects a lone sign or point, and the position test rejects anything left
  // over, such as the space in "25 ".
  if (digits == 0 || i != text.size()) return 0;
  return std::strtod(text.c_str(), nullptr);
}

// Without a format or precision, to_chars picks the shortest text that still identifies the value:
// 25.0 gives "25" and 12.5 gives "12.5".
std::string IniReal(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the end of the text must come from r.ptr.
  return std::string(buf, r.ptr);
}

namespace {

// An empty or malformed text arrives here as 0, so a byte setting without a default of its own is
// 0 when its key is missing.
uint8_t lowByte(const std::string& v) {
  tav::Byte b;
  b = IniNumber(v);  // truncates, keeps the low byte: 300 gives 44
  return b.get();
}

// Taking unsigned makes a byte print as a number: 1 becomes "1", not the character with code 1.
std::string whole(unsigned v) { return std::to_string(v); }

// The current printer is looked up while loading and its name is stored in the global. The next
// save then writes that name, and later loads use it instead of looking again.
std::string printerOr(const std::string& v) { return v.empty() ? tav::os::currentPrinterName() : v; }

}  // namespace

// Plain functions, not captures: GLO_KUNEGNE must resolve to the copy of the
// thread that runs the load or save.
#define SETTING_TEXT(file, sec, key, var)                                     \
  SettingKey {                                                                \
    IniFile::file, sec, key, [] { return std::string(var.clip()); },          \
        [](const std::string& v) { var = v; }                                 \
  }
// For whole numbers from 0 to 255 that need no default; keys that start as 1 are written out in
// the table instead.
#define SETTING_BYTE(file, sec, key, var)                                     \
  SettingKey {                                                                \
    IniFile::file, sec, key, [] { return whole(var.load()); },                \
        [](const std::string& v) { var = lowByte(v); }                        \
  }
// Takes no file argument because printers belong to the user's file.
#define SETTING_PRINTER(sec, key, var)                                        \
  SettingKey {                                                                \
    IniFile::User, sec, key, [] { return std::string(var.clip()); },          \
        [](const std::string& v) { var = printerOr(v); }                      \
  }

// Built at the first call and kept for the life of the program. The entries hold functions, not
// values, so each call to save or load works on the globals as they are then.
const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = {
      SETTING_TEXT(User, "Oppdrag", "Oppdrag", GLO_OPPDRAG_NR),
      SETTING_BYTE(User, "Oppdrag", "IkkeAvsluttet", GLO_IKKEAVSLUTTET),
      {IniFile::User, "Oppdrag", "KunEgne", [] { return whole(GLO_KUNEGNE); },
       [](const std::string& v) { GLO_KUNEGNE = lowByte(v); }},
      SETTING_BYTE(User, "Brytere", "AutoNyKontrakt", GLO_AUTONYKONTRAKT),
      SETTING_BYTE(User, "Brytere", "AutoNyFaktura", GLO_AUTONYFAKTURA),
      // A new user makes workbooks and letters: a missing key is on.
      {IniFile::User, "RAPPORT", "Xlsx", [] { return whole(GLO_XLSX.load()); },
       [](const std::string& v) { GLO_XLSX = v.empty() ? 1 : lowByte(v); }},
      SETTING_TEXT(User, "RAPPORT", "WordFile", GLO_WORDFILE),
      {IniFile::User, "RAPPORT", "Docx", [] { return whole(GLO_DOCX.load()); },
       [](const std::string& v) { GLO_DOCX = v.empty() ? 1 : lowByte(v); }},
      SETTING_TEXT(User, "RAPPORT", "RegnearkFile", GLO_REGNEARKFILE),
      SETTING_PRINTER("RAPPORT", "PrinterDevice", GLO_PRINTERDEVICE),
      SETTING_PRINTER("RAPPORT", "PrinterDevice_anvisning", GLO_PRINTERDEVICE_ANVISNING),
      SETTING_PRINTER("RAPPORT", "PrinterDevice_etikett", GLO_PRINTERDEVICE_ETIKETT),
      SETTING_BYTE(User, "RAPPORT", "Prosjekttype1", GLO_PROSJEKTTYPE[0]),
      SETTING_BYTE(User, "RAPPORT", "Prosjekttype2", GLO_PROSJEKTTYPE[1]),
      SETTING_BYTE(User, "RAPPORT", "Prosjekttype3", GLO_PROSJEKTTYPE[2]),
      SETTING_TEXT(User, "RAPPORT", "Prosjektbeskrivelse1", GLO_PROSJEKTBESKRIVELSE[0]),
      SETTING_TEXT(User, "RAPPORT", "Prosjektbeskrivelse2", GLO_PROSJEKTBESKRIVELSE[1]),
      SETTING_TEXT(User, "RAPPORT", "Prosjektbeskrivelse3", GLO_PROSJEKTBESKRIVELSE[2]),
      SETTING_TEXT(User, "RAPPORT", "Prosjektfilter1", Glo_Prosjektfilter[0]),
      SETTING_TEXT(User, "RAPPORT", "Prosjektfilter2", Glo_Prosjektfilter[1]),
      SETTING_TEXT(User, "RAPPORT", "Prosjektfilter3", Glo_Prosjektfilter[2]),
      SETTING_TEXT(User, "Fletterapport", "Filnavn", GLO_FILNAVN),
      {IniFile::User, "Fletterapport", "Skilletegn", [] { return GLO_SKILLETEGN.clip(); },
       [](const std::string& v) {
         // The blank test is made on the global after the assignment, not on v, so it judges what
         // was actually stored.
         GLO_SKILLETEGN = v;
         if (GLO_SKILLETEGN.get().blank()) GLO_SKILLETEGN = ";";
       }},
      SETTING_TEXT(User, "PostAnv", "PostAnvRapp", GLO_POSTERINGSANVRAPPORT),

      SETTING_TEXT(DataSet, "RAPPORT", "CwPrintFile", GLO_CWPRINTFILE),
      SETTING_TEXT(DataSet, "RAPPORT", "CwRwFile", GLO_CWRWFILE),
      SETTING_TEXT(DataSet, "RAPPORT", "StandardRapportFile", GLO_STANDARDRAPPORTFILE),
      {IniFile::DataSet, "Avgift", "Sats_Mva", [] { return IniReal(GLO_SATS_MVA.load()); },
       [](const std::string& v) {
         double rate = IniNumber(v);
         // A missing key and a written "0" both arrive as 0 and become 25.0, while "15" stays
         // 15.0. Sats_Inv below has no such default and keeps its 0.
         GLO_SATS_MVA = rate == 0 ? 25.0 : rate;
       }},
      {IniFile::DataSet, "Avgift", "Kto_MVA_Inn", [] { return GLO_KTO_MVA_INN.clip(); },
       [](const std::string& v) {
         GLO_KTO_MVA_INN = v;
         if (GLO_KTO_MVA_INN.get().blank()) GLO_KTO_MVA_INN = "95";
       }},
      {IniFile::DataSet, "Avgift", "Kto_MVA_Ut", [] { return GLO_KTO_MVA_UT.clip(); },
       [](const std::string& v) {
         GLO_KTO_MVA_UT = v;
         if (GLO_KTO_MVA_UT.get().blank()) GLO_KTO_MVA_UT = "96";
       }},
      {IniFile::DataSet, "Avgift", "Sats_Inv", [] { return IniReal(GLO_SATS_INV.load()); },
       [](const std::string& v) { GLO_SATS_INV = IniNumber(v); }},
      SETTING_TEXT(DataSet, "Avgift", "Kto_Inv", GLO_KTO_INV),
      SETTING_BYTE(DataSet, "Periode", "Varslingsfrist", GLO_VARSLINGSFRIST),
  };
  return keys;
}

#undef SETTING_TEXT
#undef SETTING_BYTE
#undef SETTING_PRINTER

}  // namespace detail
}  // namespace tav::shell
