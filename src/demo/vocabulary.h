// Word lists the demo data is drawn from: Norwegian places, names, streets,
// firms, building types, and the fixed registers of a building owner.
#pragma once

#include <cstddef>
#include <span>

namespace tav::demo {

struct PostPlace {
  const char* code;          // four digits
  const char* place;         // as written in prose: "Kristiansand S"; PostAdr holds it in capitals
  const char* municipality;  // the municipality the place lies in
};
std::span<const PostPlace> PostPlaces();

std::span<const char* const> FirstNames();
std::span<const char* const> LastNames();
std::span<const char* const> Streets();
std::span<const char* const> SiteNames();      // "Haugen", "Lia": names of places a building stands
std::span<const char* const> BuildingTypes();  // "skole", "sykehjem"
std::span<const char* const> CaseTexts();      // what is done: "Rehabilitering av fasade"
std::span<const char* const> SupplierTrades(); // "Bygg", "Elektro": forms a firm name
std::span<const char* const> ParticipantRoles();
std::span<const char* const> Positions();      // case officers' positions

struct Department {
  const char* name;
  const char* sections[4];  // null-terminated when fewer
};
std::span<const Department> Departments();

struct CodeText {
  const char* code;
  const char* text;
};
std::span<const CodeText> AssignmentKinds();  // Oppdr_a
std::span<const CodeText> IndexTypes();       // I_Type
std::span<const CodeText> ChangeTypes();      // Endring_Type
std::span<const CodeText> AccountGroups();    // Konto_gruppe
std::span<const CodeText> GroupTypes();       // Gruppetype of a project
std::span<const char* const> GroupFunctions();
std::span<const char* const> Standards();     // contract standards

struct VatCode {
  const char* code;
  const char* text;
  double factor;
};
std::span<const VatCode> VatCodes();

struct VatRate {
  double rate;
  const char* text;
};
std::span<const VatRate> VatRates();

// The account plan: a first-level heading per digit and a handful of
// accounts under it. `share` is the typical part of a project's cost budget
// in per mille over the whole level; 0 for accounts no cost line uses
// (headings, VAT, land).
struct Account {
  const char* number;
  const char* text;   // at most 20 characters (KPL:KONTO_TEKST)
  const char* vatCode;
  int share;
};
std::span<const Account> AccountPlan();

struct KostraAccount {
  const char* ansvar;
  const char* tjeneste;
  const char* art;
  const char* text;
};
std::span<const KostraAccount> KostraAccounts();

struct AlertType {
  const char* standard;
  const char* type;
  const char* text;
  int deadline;
  const char* unit;  // "Dager", "Uker", "Måneder" or "År"
  bool absolute;
  int warnDays;
};
std::span<const AlertType> AlertTypes();

struct Phase {
  const char* number;
  const char* text;
  int share;       // per cent of the project's running time
  bool milestone;
};
std::span<const Phase> Phases();

struct Report {
  const char* title;
  const char* category;
  const char* name;  // the built-in report's dispatch name
  bool excel;
  bool fromProject, toProject, period, account, group;
  const char* comment;
};
std::span<const Report> Reports();

}  // namespace tav::demo
