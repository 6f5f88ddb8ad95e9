// Internals of the demo generator shared by its source files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "demo/demo.h"
#include "demo/random.h"
#include "platform/store/file.h"
#include "platform/text/types.h"

namespace tav::demo {

// A failed store call or an internal inconsistency; ends the generation.
struct Failure {
  std::string message;
};

// Throws a Failure naming the file and the operation when the last store
// call failed.
void Check(const tav::store::File& f, const char* operation);

// Assigns a fixed text that must fit its field: a text from the word lists
// that does not fit is a fault of the lists, not something to cut quietly.
template <size_t N>
void Put(Str<N>& field, std::string_view text) {
  if (toCp1252(text).size() > N)
    throw Failure{"internal: \"" + std::string(text) + "\" is wider than its field (" +
                  std::to_string(N) + ")"};
  field = text;
}

// The organisation and postcode the reports print, in the data set's settings.
void WriteReportSettings(const std::string& dataDirectory);

// Letters folded to plain ASCII (æ -> ae, ø -> o, å -> a), for idents, mail
// addresses and web addresses.
std::string Fold(std::string_view utf8);

struct Officer {
  std::string ident, name, position, department, section, password;
};

// A supplier or a customer.
struct Firm {
  std::string number, name, contact, function, department, address, postcode;
  std::string phone, mobile, fax, email, url, giro;
  bool invoiceAddress = false;
  std::string invoiceName, invoiceAddressLine, invoicePostcode;
};

struct Contact {
  std::string name, function, firm, department, address, postcode, phone, mobile, email;
};

// A contact's person fields into a record laid out like a contact (the
// contacts themselves, project participants).
template <class Person>
void FillPerson(Person& rec, const Contact& c) {
  rec.NAVN = c.name;
  rec.FUNKSJON = c.function;
  rec.FIRMA = c.firm;
  rec.AVDELING = c.department;
  rec.ADRESSE = c.address;
  Put(rec.POSTNR, c.postcode);
  rec.TELEFON = c.phone;
  rec.MOBILTELEFON = c.mobile;
  rec.EMAIL = c.email;
}

// The reference date of the demo ("today" when the data was taken), fixed so
// the same seed gives the same data on any day.
int32_t DemoToday();
// Registration date of the registers.
int32_t RegisterDate();

class Generator {
 public:
  Generator(const Options& options, Summary& summary)
      : options_(options), summary_(summary), rng_(options.seed) {}

  // The first two write inside the caller's transaction; the projects are
  // written in transactions of their own.
  void writeProgramFiles();
  void writeRegisters();
  void writeProjects();

 private:
  // Sample people and firms, made before anything refers to them.
  void makeOfficers();
  void makeFirms();
  void makeContacts();
  std::string personName(Random& r);
  std::string phone(Random& r);
  std::string mobile(Random& r);
  std::string address(Random& r);
  std::string giro(Random& r);

  void writeProject(int index);

  void add(tav::store::File& f);

  const Options& options_;
  Summary& summary_;
  Random rng_;
  std::vector<Officer> officers_;
  std::vector<size_t> leaders_;  // officers who lead projects
  std::vector<Firm> suppliers_;
  std::vector<Firm> customers_;
  std::vector<Contact> contacts_;
};

}  // namespace tav::demo
