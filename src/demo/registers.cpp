// The people, firms and registers of the demo data set.
#include <algorithm>
#include <cstdio>

#include "demo/generator.h"
#include "demo/vocabulary.h"
#include "dictionary/files.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::demo {

using tav::store::File;

// Turns the store's error state into an exception. errorCode() takes no file, so call this
// straight after the operation it is to judge; `f` and `operation` serve only to word the message.
// Code 0 returns quietly.
void Check(const File& f, const char* operation) {
  int code = tav::store::errorCode();
  if (code == 0) return;
  std::string m = std::string(f.label()) + ": " + operation + " failed with error " +
                  std::to_string(code) + " (" + tav::store::errorText() + ")";
  // The file-level error is added only when there is text for it, so other messages do not end in
  // a bare colon.
  if (!tav::store::fileErrorText().empty())
    m += ": " + tav::store::fileErrorCode() + " " + tav::store::fileErrorText();
  throw Failure{m};
}

// Reduces a name to plain ASCII for idents, passwords and net addresses. Converting to CP1252
// first makes each letter one byte, so the switch can match it. A letter may grow: "Sæther"
// becomes "Saether".
std::string Fold(std::string_view utf8) {
  std::string out;
  // The bytes must be read as unsigned: as a signed char, 0xE6 would be negative, match no case
  // and pass the test against 0x80.
  for (unsigned char c : toCp1252(utf8)) {
    switch (c) {
      case 0xE6: out += "ae"; break;
      case 0xC6: out += "Ae"; break;
      case 0xF8: case 0xF6: out += 'o'; break;
      case 0xD8: case 0xD6: out += 'O'; break;
      case 0xE5: case 0xE4: out += 'a'; break;
      case 0xC5: case 0xC4: out += 'A'; break;
      case 0xE9: case 0xE8: out += 'e'; break;
      case 0xC9: out += 'E'; break;
      case 0xFC: out += 'u'; break;
      default:
        // ASCII passes through unchanged; other bytes not listed above are dropped, so the result
        // may be shorter than the name, or empty.
        if (c < 0x80) out += static_cast<char>(c);
    }
  }
  return out;
}

// A fixed day instead of the system clock, so the data does not depend on when it is generated.
int32_t DemoToday() { return Date(6, 2, 2025); }
int32_t RegisterDate() { return Date(1, 8, 2018); }

// Writes the record now in the file's buffer, so the caller must have filled its fields. Check
// throws on failure, so the summary counts only records that went in.
void Generator::add(File& f) {
  f.add();
  Check(f, "add");
  ++summary_.records;
}

namespace {

// Changes A to Z only and leaves other bytes alone, whatever the locale. Names with Norwegian
// letters therefore go through Fold first.
std::string lowerAscii(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
std::string upperAscii(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A firm's internet domain from its name: "Hamar Tak og Blikk AS" gives
// "hamartakogblikk.no".
std::string domainOf(std::string_view firm) {
  // Folding has to come first: the filter below keeps only a-z and 0-9, so an unfolded "ø" would
  // vanish instead of becoming "o".
  std::string n = lowerAscii(Fold(firm));
  // The space in " as" keeps a name such as "Texas" whole. The size test keeps the start position
  // from wrapping below zero.
  if (n.size() > 3 && n.compare(n.size() - 3, 3, " as") == 0) n.resize(n.size() - 3);
  std::string d;
  for (char c : n)
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) d += c;
  // The cut comes before ".no" is added, so the result has at most 23 characters. Long names that
  // agree in their first 20 letters share a domain.
  if (d.size() > 20) d.resize(20);
  return d + ".no";
}

std::string mailOf(std::string_view person, std::string_view firm) {
  std::string local;
  for (char c : lowerAscii(Fold(person))) local += c == ' ' ? '.' : c;
  return local + "@" + domainOf(firm);
}

// Each name once, in list order.
template <class Of>
std::vector<std::string> distinct(Of&& of) {
  std::vector<std::string> out;
  // The linear search keeps the order of first appearance, which makeFirms uses when it numbers
  // the municipalities as customers.
  for (const auto& p : PostPlaces())
    if (std::find(out.begin(), out.end(), of(p)) == out.end()) out.push_back(of(p));
  return out;
}

}  // namespace

// ---- sample people and firms ------------------------------------------------

std::string Generator::personName(Random& r) {
  return std::string(r.pick(FirstNames())) + " " + r.pick(LastNames());
}

std::string Generator::phone(Random& r) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d %02d %02d %02d", static_cast<int>(r.range(21, 79)),
                static_cast<int>(r.range(0, 99)), static_cast<int>(r.range(0, 99)),
                static_cast<int>(r.range(0, 99)));
  return b;
}

std::string Generator::mobile(Random& r) {
  char b[16];
  // The leading digit is 4 or 9 with even chance. Eight digits and two spaces make 10 characters,
  // which fit the buffer with the ending null.
  std::snprintf(b, sizeof b, "%d%02d %02d %03d", r.chance(50) ? 4 : 9, static_cast<int>(r.range(0, 99)),
                static_cast<int>(r.range(0, 99)), static_cast<int>(r.range(0, 999)));
  return b;
}

std::string Generator::address(Random& r) {
  return std::string(r.pick(Streets())) + " " + std::to_string(r.range(1, 120));
}

// An 11-digit account number with a valid modulus-11 check digit.
std::string Generator::giro(Random& r) {
  for (;;) {
    // Both ranges start at a full-width number, so these parts have four and two digits without
    // padding. The last four may start with zeros and need "%04d"; together they make the ten
    // digits that the weights expect.
    std::string d = std::to_string(r.range(1000, 9999)) + std::to_string(r.range(10, 99));
    char rest[8];
    std::snprintf(rest, sizeof rest, "%04d", static_cast<int>(r.range(0, 9999)));
    d += rest;
    static const int w[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += (d[i] - '0') * w[i];
    // The remainder is 0 to 10, so `check` runs from 1 to 11. For 1000110000 the sum is 5 + 7 + 6
    // = 18, the remainder 7 and the check digit 4, giving 10001100004.
    int check = 11 - sum % 11;
    if (check == 10) continue;  // no valid check digit: draw another
    // A remainder of 0 gives 11, which is written as the single digit 0.
    if (check == 11) check = 0;
    return d + static_cast<char>('0' + check);
  }
}

// Works on a forked stream, so more or fewer draws in here do not shift those of makeFirms and
// makeContacts. The fork itself takes one draw from rng_, so the order of the three calls does
// matter.
void Generator::makeOfficers() {
  Random r = rng_.fork();
  officers_.clear();
  // The administrator must stay at index 0: writeRegisters takes the registering ident from there,
  // and the search for leaders starts after it.
  officers_.push_back({"VEVOZU", "Systemansvarlig", "Systemansvarlig", "Økonomiavdelingen",
                       "Controlling", "ADMIN"});
  summary_.adminIdent = officers_[0].ident;
  summary_.adminPassword = officers_[0].password;

  auto first = FirstNames();
  auto last = LastNames();
  // The count includes the administrator: 100 projects give 8 + 4 = 12 officers, and the cap of 80
  // is reached at 1800 projects.
  size_t count = static_cast<size_t>(std::clamp(8 + options_.projects / 25, 8, 80));
  // Each index stands for one pair of first and last name, so no pair is drawn twice. distinct()
  // returns them in ascending order, which would group officers by surname, hence the shuffle.
  std::vector<size_t> picks = r.distinct(first.size() * last.size(), count - 1);
  r.shuffle(picks);
  auto departments = Departments();
  for (size_t k : picks) {
    // Splits the index into its pair: with 50 first names, 123 means first[23] and last[2].
    std::string f = first[k % first.size()], l = last[k / first.size()];
    Officer o;
    o.name = f + " " + l;
    // Folding before cutting matters, since two bytes of UTF-8 could be a single letter. "Bjørn
    // Ås" gives "BJAS".
    std::string base = upperAscii(Fold(f).substr(0, 2) + Fold(l).substr(0, 2));
    o.ident = base;
    // Idents must be unique. A taken "BJAS" is followed by "BJAS2", then "BJAS3"; the new officer
    // is not in the list yet, so it is not compared with itself.
    for (int n = 2; std::any_of(officers_.begin(), officers_.end(),
                                [&](const Officer& x) { return x.ident == o.ident; });
         ++n)
      o.ident = base + std::to_string(n);
    // Every other officer leads projects, so each has a handful.
    o.position = officers_.size() % 2 == 1 ? "Prosjektleder" : r.pick(Positions());
    const Department& d = r.pick(departments);
    o.department = d.name;
    // A null ends the list early, and the limit of four is tested first so the array is not read
    // past its end. A department needs at least one section, because range() requires lo <= hi.
    int sections = 0;
    while (sections < 4 && d.sections[sections]) ++sections;
    o.section = d.sections[r.range(0, sections - 1)];
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(r.range(10, 99)));
    // A surname with fewer than four letters gives a shorter password: "Lie" with 42 becomes
    // "LIE42".
    o.password = upperAscii(Fold(l).substr(0, 4)) + digits;
    officers_.push_back(o);
  }
  // leaders_ holds positions in officers_, so that list must not be reordered afterwards.
  for (size_t i = 1; i < officers_.size(); ++i)
    if (officers_[i].position == "Prosjektleder") leaders_.push_back(i);
}

void Generator::makeFirms() {
  Random r = rng_.fork();
  const std::vector<std::string> places = distinct([](const PostPlace& p) { return std::string(p.place); });
  const std::vector<std::string> municipalities =
      distinct([](const PostPlace& p) { return std::string(p.municipality); });

  // Suppliers: a family name or a place with a trade.
  std::vector<std::string> sources(LastNames().begin(), LastNames().end());
  sources.insert(sources.end(), places.begin(), places.end());
  auto trades = SupplierTrades();
  size_t count = static_cast<size_t>(std::clamp(40 + options_.projects / 4, 40, 3000));
  // An index here stands for a source and a trade. The result is shorter than `count` when there
  // are too few combinations.
  std::vector<size_t> picks = r.distinct(sources.size() * trades.size(), count);
  // Tops up with repeats once the combinations are used up. Firms may then share a name, but their
  // numbers still differ.
  while (picks.size() < count)
    picks.push_back(static_cast<size_t>(r.range(0, static_cast<int64_t>(sources.size() * trades.size()) - 1)));
  r.shuffle(picks);
  static const char* const kFunctions[] = {"Daglig leder", "Prosjektleder", "Salgssjef",
                                           "Kalkulasjonssjef", "Anleggsleder"};
  static const char* const kDepartmentsOfFirm[] = {"Prosjekt", "Salg", "Service", "Anlegg"};
  // Shared by suppliers and customers. The name must be set before the call, because the e-mail
  // address and the invoice name are built from it.
  auto fill = [&](Firm& f) {
    f.contact = personName(r);
    f.function = r.pick(std::span<const char* const>(kFunctions));
    if (r.chance(30)) f.department = r.pick(std::span<const char* const>(kDepartmentsOfFirm));
    f.address = address(r);
    f.postcode = r.pick(PostPlaces()).code;
    f.phone = phone(r);
    f.mobile = mobile(r);
    if (r.chance(25)) f.fax = phone(r);
    f.email = mailOf(f.contact, f.name);
    f.giro = giro(r);
    // The invoice fields are set together or not at all, so the flag and the address lines agree.
    if (r.chance(15)) {
      f.invoiceAddress = true;
      f.invoiceName = f.name;
      f.invoiceAddressLine = "Postboks " + std::to_string(r.range(1, 999));
      f.invoicePostcode = f.postcode;
    }
  };
  for (size_t i = 0; i < count; ++i) {
    Firm f;
    // Suppliers count from 10001 and customers from 20001. With at most 3000 suppliers the highest
    // number is 13000, so the two series cannot meet.
    f.number = std::to_string(10001 + i);
    // With 30 trades, pick 95 means sources[3] and trades[5].
    f.name = sources[picks[i] / trades.size()] + " " + trades[picks[i] % trades.size()] + " AS";
    fill(f);
    f.url = "www." + domainOf(f.name);
    suppliers_.push_back(f);
  }

  // Customers: the municipalities first, then housing and property owners.
  count = static_cast<size_t>(std::clamp(12 + options_.projects / 20, 12, 500));
  for (size_t i = 0; i < count; ++i) {
    Firm f;
    f.number = std::to_string(20001 + i);
    // When `count` is smaller than the number of municipalities, the later ones are left out and
    // no other customers are made.
    if (i < municipalities.size()) {
      f.name = municipalities[i] + " kommune";
    } else {
      switch (r.range(0, 2)) {
        case 0: f.name = std::string(r.pick(SiteNames())) + " Eiendom AS"; break;
        case 1: f.name = "Boligstiftelsen " + r.pick(places); break;
        default: f.name = std::string(r.pick(SiteNames())) + " borettslag"; break;
      }
    }
    fill(f);
    customers_.push_back(f);
  }
}

// Must run after makeFirms, since picking from an empty supplier or customer list would break the
// range rule.
void Generator::makeContacts() {
  Random r = rng_.fork();
  auto first = FirstNames();
  auto last = LastNames();
  size_t count = static_cast<size_t>(std::clamp(40 + options_.projects / 10, 40, 1500));
  std::vector<size_t> picks = r.distinct(first.size() * last.size(), count);
  r.shuffle(picks);
  for (size_t k : picks) {
    Contact c;
    c.name = std::string(first[k % first.size()]) + " " + last[k / first.size()];
    // The reference stays valid through the loop, as only contacts_ grows. Address, department and
    // phone come from the firm, while the mobile number and e-mail address are the contact's own.
    const Firm& f = r.chance(70) ? r.pick(suppliers_) : r.pick(customers_);
    c.function = r.pick(ParticipantRoles());
    c.firm = f.name;
    c.department = f.department;
    c.address = f.address;
    c.postcode = f.postcode;
    c.phone = f.phone;
    c.mobile = mobile(r);
    c.email = mailOf(c.name, f.name);
    contacts_.push_back(c);
  }
}

// ---- registers --------------------------------------------------------------

void Generator::writeRegisters() {
  using namespace tav::dict;
  // makeContacts needs the firms, and the admin ident below needs the officers, so all three run
  // before the first record is written.
  makeOfficers();
  makeFirms();
  makeContacts();
  const int32_t regDate = RegisterDate();
  const std::string admin = officers_[0].ident;

  for (const auto& p : PostPlaces()) {
    // One buffer serves all records of a file. Without clearing it, a field not set this time
    // would keep the value from the record before.
    PAD.clear();
    Put(PAD.POSTNUMMER, p.code);
    // upperAscii would leave letters such as "ø" in lower case.
    Put(PAD.POSTADRESSE, upperUtf8(p.place));
    add(PAD);
  }

  for (const auto& d : Departments()) {
    AVD.clear();
    Put(AVD.AVDELINGSNAVN, d.name);
    Put(AVD.REG_IDENT, admin);
    AVD.REG_DATO = regDate;
    add(AVD);
  }

  for (const auto& d : Departments())
    for (const char* s : d.sections) {
      // As in makeOfficers, a null marks the end of a department's sections.
      if (!s) break;
      SEK.clear();
      Put(SEK.AVDELINGSNAVN, d.name);
      Put(SEK.SEKSJONSNAVN, s);
      Put(SEK.REG_IDENT, admin);
      SEK.REG_DATO = regDate;
      add(SEK);
    }

  for (const auto& t : IndexTypes()) {
    I_T.clear();
    Put(I_T.INDEKS_TYPE, t.code);
    Put(I_T.BETEGNELSE, t.text);
    add(I_T);
  }

  for (const auto& v : VatCodes()) {
    MVA.clear();
    Put(MVA.MVAKODE, v.code);
    Put(MVA.BESKRIVELSE, v.text);
    MVA.FAKTOR = v.factor;
    add(MVA);
  }

  for (const auto& v : VatRates()) {
    MVS.clear();
    MVS.SATS = v.rate;
    Put(MVS.BESKRIVELSE, v.text);
    add(MVS);
  }

  for (const char* s : Standards()) {
    STD.clear();
    Put(STD.STANDARD, s);
    add(STD);
  }

  for (const auto& g : AccountGroups()) {
    K_G.clear();
    Put(K_G.KTO_GRUPPE, g.code);
    Put(K_G.KTO_GRUPPE_TEKST, g.text);
    add(K_G);
  }

  for (const auto& t : ChangeTypes()) {
    E_T.clear();
    Put(E_T.ENDRING_TYPE, t.code);
    Put(E_T.BESKRIVELSE, t.text);
    add(E_T);
  }

  for (const auto& t : AlertTypes()) {
    V_T.clear();
    Put(V_T.TYPE, t.type);
    Put(V_T.STANDARD, t.standard);
    Put(V_T.TEKST, t.text);
    V_T.FRIST = t.deadline;
    Put(V_T.FRISTTYPE, t.unit);
    V_T.ABSOLUTT = t.absolute ? 1 : 0;
    V_T.VARSEL = 1;
    V_T.VARSELDAGER = t.warnDays;
    add(V_T);
  }

  for (const auto& k : AssignmentKinds()) {
    O_A.clear();
    Put(O_A.OPPDR_A_NR, k.code);
    Put(O_A.OPPDRAG_ART, k.text);
    add(O_A);
  }

  for (const auto& a : AccountPlan()) {
    KPL.clear();
    Put(KPL.KONTO_NR, a.number);
    Put(KPL.KONTO_TEKST, a.text);
    Put(KPL.MVAKODE, a.vatCode);
    add(KPL);
  }

  for (const auto& k : KostraAccounts()) {
    KKO.clear();
    Put(KKO.ANSVAR, k.ansvar);
    Put(KKO.TJENESTE, k.tjeneste);
    Put(KKO.ART, k.art);
    Put(KKO.MVAKODE, "1");
    Put(KKO.TEKST, k.text);
    add(KKO);
  }

  // The list includes the administrator, whose ident the records above already carry.
  for (const auto& o : officers_) {
    SBH.clear();
    Put(SBH.IDENT, o.ident);
    Put(SBH.NAVN, o.name);
    Put(SBH.STILLING, o.position);
    Put(SBH.AVDELING, o.department);
    Put(SBH.SEKSJON, o.section);
    Put(SBH.PASSORD, o.password);
    add(SBH);
  }

  for (const auto& f : suppliers_) {
    LEV.clear();
    Put(LEV.LEVER_NR, f.number);
    LEV.NAVN = f.name;
    LEV.KONTAKTPERSON = f.contact;
    LEV.FUNKSJON = f.function;
    LEV.AVDELING = f.department;
    LEV.ADRESSE = f.address;
    Put(LEV.POSTNR, f.postcode);
    LEV.TELEFON = f.phone;
    LEV.MOBILTELEFON = f.mobile;
    LEV.TELEFAX = f.fax;
    LEV.EMAIL = f.email;
    LEV.URL = f.url;
    Put(LEV.GIRO, f.giro);
    LEV.FAKTURAADRESSE = f.invoiceAddress ? 1 : 0;
    LEV.FAK_NAVN = f.invoiceName;
    LEV.FAK_ADRESSE = f.invoiceAddressLine;
    LEV.FAK_POSTNR = f.invoicePostcode;
    LEV.REG_DATO = regDate;
    Put(LEV.REG_IDENT, admin);
    add(LEV);
  }

  // The same fields as for suppliers, except the web address, which makeFirms does not set for
  // customers.
  for (const auto& f : customers_) {
    KUN.clear();
    Put(KUN.KUNDE_NR, f.number);
    KUN.NAVN = f.name;
    KUN.KONTAKTPERSON = f.contact;
    KUN.FUNKSJON = f.function;
    KUN.AVDELING = f.department;
    KUN.ADRESSE = f.address;
    Put(KUN.POSTNR, f.postcode);
    KUN.TELEFON = f.phone;
    KUN.MOBILTELEFON = f.mobile;
    KUN.TELEFAX = f.fax;
    KUN.EMAIL = f.email;
    Put(KUN.GIRO, f.giro);
    KUN.FAKTURAADRESSE = f.invoiceAddress ? 1 : 0;
    KUN.FAK_NAVN = f.invoiceName;
    KUN.FAK_ADRESSE = f.invoiceAddressLine;
    KUN.FAK_POSTNR = f.invoicePostcode;
    KUN.REG_DATO = regDate;
    Put(KUN.REG_IDENT, admin);
    add(KUN);
  }

  for (const auto& c : contacts_) {
    FRB.clear();
    FillPerson(FRB, c);
    // Set after FillPerson, so these two values stand whatever it writes.
    FRB.REG_DATO = regDate;
    Put(FRB.REG_IDENT, admin);
    add(FRB);
  }

}

// ---- program directory ------------------------------------------------------

void Generator::writeProgramFiles() {
  using namespace tav::dict;
  // The data-set record is in the shared buffer already (see Generate).
  DAT.add();
  // The same steps as in Generator::add. DAT is not cleared first, as that would wipe the record
  // prepared earlier.
  Check(DAT, "add");
  ++summary_.records;
  for (const auto& rep : Reports()) {
    RAP.clear();
    Put(RAP.RAPPORT, rep.title);
    Put(RAP.RAPPKAT, rep.category);
    RAP.INTERN = 1;
    RAP.EXCEL = rep.excel ? 1 : 0;
    RAP.FRA_OPPDRAG = rep.fromProject ? 1 : 0;
    RAP.TIL_OPPDRAG = rep.toProject ? 1 : 0;
    RAP.PERIODE = rep.period ? 1 : 0;
    RAP.KONTO_NR = rep.account ? 1 : 0;
    RAP.GRUPPETYPE = rep.group ? 1 : 0;
    Put(RAP.RAPPORTNAVN, rep.name);
    Put(RAP.KOMMENTAR, rep.comment);
    add(RAP);
  }
}

}  // namespace tav::demo
