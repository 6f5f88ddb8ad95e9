// The registers that share the browse-and-form pattern, through one table:
// customers, sections, contacts, VAT codes and standard documents. Each
// adds, changes and deletes a record through its windows, refuses a
// duplicate with its own key text, keeps its access rule, and as a picker
// hands back a chosen record but never a blank one.
#include <algorithm>
#include <functional>

#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Key;

// Opens the file only when it is closed, so a seed and Stored can both call it in either order
// within one test.
void Ensure(st::File& f) {
  if (!f.isOpen()) OpenDataFile(f);
}

// Every record of `f` in the order of `key`, each as `show` makes it.
std::vector<std::string> Stored(st::File& f, const st::Key& key, const std::function<std::string()>& show) {
  // The walk moves the file's own position and refills its record buffer, which `show` reads. Any
  // error code ends the loop, the normal one after the last record as well as a failed read, so a
  // failure shows up as a shorter list.
  Ensure(f);
  std::vector<std::string> out;
  f.set(key);
  for (f.next(); st::errorCode() == 0; f.next()) out.push_back(show());
  return out;
}

// One row of the table that drives the tests. Rows are filled by position, and many neighbouring
// fields are strings, so a field added or moved here must be moved in each row too: a swap of two
// strings would still compile.
struct Register {
  std::string name;
  void (*browse)();
  std::string browseCaption, formCaption;
  // Control ids on the browse window: the list first, then its buttons. They are kept per register
  // because the customers' window numbers its controls where the others use plain names.
  std::string list, insert, change, remove, select;
  std::function<void()> seed;                   // two records, shown first as `shown`
  std::vector<std::string> shown;               // the list's first column after the seed
  std::function<std::vector<std::string>()> stored;
  // Typed in this order, by control id. A key part that the form supplies itself is left out, as
  // with the document type.
  std::vector<std::pair<std::string, std::string>> newRecord;  // entries typed for an insert
  std::string newShown, newStored;              // how the new record is listed and stored
  std::pair<std::string, std::string> edit;     // an entry changed on the new record
  std::string changedShown, changedStored;
  // The refusal test reads the last entry back from the form, so the last one must be a field that
  // keeps its text exactly as typed.
  std::vector<std::pair<std::string, std::string>> duplicate;  // entries that repeat a seeded key
  std::string duplicateText;
  std::string insertText, changeText, deleteText;  // deleteText "" : deleted without the form
  bool administratorOnly;
  bool picker;
  // Both functions stay empty for a register that is no picker. Calling an empty std::function
  // throws, so only rows with `picker` set may reach Pick.
  std::function<void()> pickFrom;       // the caller's buffer before a pick
  std::function<std::string()> picked;  // the chosen record's key in the buffer
};

// Builds a fresh table on each call. The lambdas capture nothing and work on the global record
// buffers, so no file is touched until a test calls one of them.
std::vector<Register> Registers() {
  std::vector<Register> r;
  r.push_back({"Kunder", tav::registers::BrowseKunder, "Tabell kunder", "Skjema kunder", "BROWSE_1", "INSERT_3",
               "CHANGE_3", "DELETE_3", "SELECT_2",
               [] {
                 Ensure(KUN);
                 // The first element has to name std::pair so that the list's element type can be
                 // deduced; the later ones may then be bare braces.
                 for (auto [nr, navn] : {std::pair{"K1", "Alfa AS"}, {"K2", "Beta AS"}}) {
                   KUN.clear();
                   KUN.KUNDE_NR = nr;
                   KUN.NAVN = navn;
                   KUN.add();
                 }
               },
               {"K1", "K2"},
               [] { return Stored(KUN, KUN.KUNDER_KEY, [] { return KUN.KUNDE_NR.clip() + "=" + KUN.NAVN.clip(); }); },
               {{"KUN_KUNDE_NR", "K0"}, {"KUN_NAVN", "Null AS"}},
               "K0",
               "K0=Null AS",
               {"KUN_NAVN", "Endret AS"},
               "K0",
               "K0=Endret AS",
               {{"KUN_KUNDE_NR", "k1"}},
               "Nøkkel på kundenr",
               "Ny post vil bli lagret",
               "Posen vil bli endret",
               "Tast Ok for å slette",
               false,
               true,
               [] { KUN.KUNDE_NR = "K15"; },
               [] { return KUN.KUNDE_NR.clip() + "/" + KUN.NAVN.clip(); }});
  r.push_back({"Seksjon", tav::registers::BrowseSeksjon, "Seksjoner", "Seksjon", "LIST", "INSERT", "CHANGE",
               "DELETE", "SELECT",
               [] {
                 // The section form looks its department up and opens a picker when the name is
                 // unknown. With Bygg on file, the tests can type it and go straight on to OK.
                 Ensure(AVD);
                 AVD.clear();
                 AVD.AVDELINGSNAVN = "Bygg";
                 AVD.add();
                 Ensure(SEK);
                 // The new section Anlegg sorts before both of these, and its later name Oppmåling
                 // sorts between them. The change therefore alters the key and moves the record
                 // from row 1 to row 2.
                 for (const char* s : {"Drift", "Plan"}) {
                   SEK.clear();
                   SEK.AVDELINGSNAVN = "Bygg";
                   SEK.SEKSJONSNAVN = s;
                   SEK.add();
                 }
               },
               {"Drift", "Plan"},
               [] {
                 return Stored(SEK, SEK.KEYSEKSJONSNAVN,
                               [] { return SEK.AVDELINGSNAVN.clip() + "/" + SEK.SEKSJONSNAVN.clip(); });
               },
               {{"SEK_AVDELINGSNAVN", "Bygg"}, {"SEK_SEKSJONSNAVN", "Anlegg"}},
               "Anlegg",
               "Bygg/Anlegg",
               {"SEK_SEKSJONSNAVN", "Oppmåling"},
               "Oppmåling",
               "Bygg/Oppmåling",
               {{"SEK_AVDELINGSNAVN", "bygg"}, {"SEK_SEKSJONSNAVN", "DRIFT"}},
               "SEK:KeySeksjonsnavn",
               "Ny post vil bli lagret",
               "Posten vil bli endret",
               "Tast Ok for å slette",
               false,
               true,
               [] {
                 // A section that does not exist, falling between Drift and Plan, so the picker
                 // starts from a buffer that matches no record.
                 SEK.AVDELINGSNAVN = "Bygg";
                 SEK.SEKSJONSNAVN = "E";
               },
               [] { return SEK.SEKSJONSNAVN.clip() + "/" + SEK.AVDELINGSNAVN.clip(); }});
  r.push_back({"Forbindelser", tav::registers::BrowseForbindelser, "Tabell forbindelser", "Skjema forbindelse",
               "LIST", "INSERT", "CHANGE", "DELETE", "SELECT",
               [] {
                 Ensure(FRB);
                 // The duplicate entry for this register types only a name, "anne berg", and no
                 // firm. Its refusal shows that the name alone makes the key unique.
                 for (auto [navn, firma] : {std::pair{"Anne Berg", "Firma A"}, {"Per Dahl", "Firma B"}}) {
                   FRB.clear();
                   FRB.NAVN = navn;
                   FRB.FIRMA = firma;
                   FRB.add();
                 }
               },
               {"Anne Berg", "Per Dahl"},
               [] {
                 return Stored(FRB, FRB.FORBINDELSESE_KEY, [] { return FRB.NAVN.clip() + "=" + FRB.FIRMA.clip(); });
               },
               {{"FRB_NAVN", "Ola Nor"}, {"FRB_FIRMA", "Firma C"}},
               "Ola Nor",
               "Ola Nor=Firma C",
               {"FRB_FIRMA", "Firma D"},
               "Ola Nor",
               "Ola Nor=Firma D",
               {{"FRB_NAVN", "anne berg"}},
               "Frb:Forbindelsese_Key",
               "Ny post vil bli lagret",
               "Posten vil bli endret",
               "Tast Ok for å slette!",
               false,
               true,
               // The caller's name does not place the list: it opens at the first contact.
               [] { FRB.NAVN = "Per Dahl"; },
               [] { return FRB.NAVN.clip() + "/" + FRB.FIRMA.clip(); }});
  r.push_back({"MVAkode", tav::registers::BrowseMVAkode, "Tabell MVA-koder", "Skjema MVA-kode", "LIST", "INSERT",
               "CHANGE", "DELETE", "SELECT",
               [] {
                 Ensure(MVA);
                 // The new code LA falls between these two, so here the added record must become
                 // current in the middle of the list and not at its top.
                 for (auto [kode, tekst] : {std::pair{"HØ", "Høy sats"}, {"MA", "Mat"}}) {
                   MVA.clear();
                   MVA.MVAKODE = kode;
                   MVA.BESKRIVELSE = tekst;
                   MVA.add();
                 }
               },
               {"HØ", "MA"},
               [] { return Stored(MVA, MVA.MVAKODE_KEY, [] { return MVA.MVAKODE.clip() + "=" + MVA.BESKRIVELSE.clip(); }); },
               {{"MVA_MVAKODE", "LA"}, {"MVA_BESKRIVELSE", "Lav"}},
               "LA",
               "LA=Lav",
               {"MVA_BESKRIVELSE", "Lavere"},
               "LA",
               "LA=Lavere",
               {{"MVA_MVAKODE", "ma"}},
               "Nøkkel på kode",
               "Ny post vil bli lagret",
               "Posten vil bli endret",
               "Tast Ok for å slette!",
               true,
               false,
               {},
               {}});
  r.push_back({"Standard_dokument", tav::registers::BrowseStandard_dokument, "Tabell standarddokumenter",
               "Skjema standarddokument", "LIST", "INSERT", "CHANGE", "DELETE", "SELECT",
               [] {
                 // The form opens the data-set file, named at start-up.
                 FileName_Datasett = GLO_PROGRAMPATH.clip() + "\\Datasett.tps";
                 // The list is limited to this document type. It is also where the expected
                 // "Endring/" of the new record has its match, as the test types only a name and a
                 // template.
                 Glo_Dokumenttype = "Endring";
                 Ensure(S_D);
                 // The second type differs from the first only in case and is still expected in
                 // the list, while the Varsel record is not. Stored walks the whole file and
                 // returns all three.
                 for (auto [type, navn] : {std::pair{"Endring", "Brev A"}, {"endring", "Brev B"}, {"Varsel", "Brev 1"}}) {
                   S_D.clear();
                   S_D.DOKUMENTTYPE = type;
                   S_D.DOKUMENTNAVN = navn;
                   S_D.BREVMAL = std::string("/maler/") + navn + ".doc";
                   S_D.add();
                 }
               },
               {"Brev A", "Brev B"},
               [] {
                 return Stored(S_D, S_D.DOKUMENTTYPE_KEY, [] {
                   return S_D.DOKUMENTTYPE.clip() + "/" + S_D.DOKUMENTNAVN.clip() + "=" + S_D.BREVMAL.clip();
                 });
               },
               {{"S_D_DOKUMENTNAVN", "Brev 0"}, {"S_D_BREVMAL", "/maler/null.doc"}},
               "Brev 0",
               "Endring/Brev 0=/maler/null.doc",
               {"S_D_BREVMAL", "/maler/ny.doc"},
               "Brev 0",
               "Endring/Brev 0=/maler/ny.doc",
               {{"S_D_DOKUMENTNAVN", "brev a"}},
               "S_d:Dokumenttype_Key",
               "Record will be Added",
               "Record will be Changed",
               "",
               false,
               true,
               [] {
                 // The type is set here as well as in the seed, because the picker test makes its
                 // first pick before it seeds anything.
                 Glo_Dokumenttype = "Endring";
                 S_D.DOKUMENTNAVN = "Brev AB";
               },
               [] { return S_D.DOKUMENTNAVN.clip() + "/" + S_D.BREVMAL.clip(); }});
  return r;
}

// GoogleTest finds this overload through the argument's namespace and prints the register's name
// in its messages instead of a dump of the object's bytes.
void PrintTo(const Register& r, std::ostream* os) { *os << r.name; }

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

class RegisterWindows : public WindowTest, public ::testing::WithParamInterface<Register> {
 protected:
  const Register& R() { return GetParam(); }
  Win Start() {
    tav::START(R().browse);
    return drv->waitWindow(R().browseCaption);
  }
  // Calls the browse as a form's look-up does: pickFrom fills the caller's
  // buffer; the outcome holds the response and what the buffer held after.
  Win Pick() {
    // A new outcome for each pick keeps the second pick from reading the first one's result. The
    // pointer is shared because the started procedure goes on running after Pick has returned.
    outcome = std::make_shared<Outcome>();
    // Copied into the lambda, so the running procedure owns the texts and functions it uses.
    const Register reg = R();
    tav::START([reg, o = outcome] {
      if (reg.pickFrom) reg.pickFrom();
      Thr_Request = fw::kSelect;
      reg.browse();
      // Reached only when the browse returns, so a test must close the window before it reads the
      // outcome. After a cancel `picked` is not called and the text stays empty.
      o->response = Thr_Response;
      o->text = Thr_Response == fw::kCompleted ? reg.picked() : "";
    });
    return drv->waitWindow(R().browseCaption);
  }
  // Rows count from 1, and 0 means not listed. With K0, K1 and K2 in the column, "K1" gives index
  // 1 and so row 2. A repeated text gives its first row.
  int RowOf(Win w, const std::string& shown) {
    auto col = Column(w, R().list);
    auto it = std::find(col.begin(), col.end(), shown);
    return it == col.end() ? 0 : static_cast<int>(it - col.begin()) + 1;
  }

  std::shared_ptr<Outcome> outcome;
};

TEST_P(RegisterWindows, ARecordIsAddedChangedAndDeleted) {
  const Register& r = R();
  r.seed();
  // Taken after the seed and compared whole at the end, so the delete must remove the added record
  // and leave the seeded ones as they were, in the same order.
  const auto seeded = r.stored();
  Win w = Start();
  EXPECT_EQ(Column(w, r.list), r.shown);

  drv->press(w, r.insert);
  Win f = drv->waitWindow(r.formCaption);
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), r.insertText);
  for (auto& [id, value] : r.newRecord) drv->set(f, id, value);
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_TRUE(Contains(r.stored(), r.newStored));
  EXPECT_EQ(Current(w, r.list), r.newShown);  // the new record is current

  // The row is looked up by text because the new record's place differs by register: K0 is listed
  // first, LA second.
  drv->choose(w, r.list, RowOf(w, r.newShown));
  drv->press(w, r.change);
  f = drv->waitWindow(r.formCaption);
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), r.changeText);
  drv->set(f, r.edit.first, r.edit.second);
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_TRUE(Contains(r.stored(), r.changedStored));
  // The old form of the record must be gone, which tells an update in place from a second record
  // saved beside the first.
  EXPECT_FALSE(Contains(r.stored(), r.newStored));
  EXPECT_EQ(Current(w, r.list), r.changedShown);

  drv->choose(w, r.list, RowOf(w, r.changedShown));
  drv->press(w, r.remove);
  // Without a delete text the register asks in a message and opens no form, so waiting for the
  // form here would fail.
  if (r.deleteText.empty()) {
    Answer("You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
           ui::Button::Ok);
  } else {
    f = drv->waitWindow(r.formCaption);
    EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), r.deleteText);
    drv->press(f, "OK");
    drv->waitClosed(f);
  }
  EXPECT_EQ(r.stored(), seeded);
  EXPECT_EQ(Column(w, r.list), r.shown);
}

TEST_P(RegisterWindows, ADuplicateKeyIsRefusedWithTheRegistersKeyText) {
  const Register& r = R();
  r.seed();
  const auto seeded = r.stored();
  Win w = Start();
  drv->press(w, r.insert);
  Win f = drv->waitWindow(r.formCaption);
  // Each repeated key differs from the seeded one in case, such as "k1" against "K1", so the
  // refusal also proves that the keys ignore case.
  for (auto& [id, value] : r.duplicate) drv->set(f, id, value);
  drv->press(f, "OK");
  Answer("Adding this record creates a duplicate entry for the key:" + r.duplicateText, ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(f));  // with what was typed
  EXPECT_EQ(drv->value(f, r.duplicate.back().first), r.duplicate.back().second);
  drv->press(f, "CANCEL");
  // Cancel may ask whether to save what was typed. The answer No drops it; an unanswered question
  // would keep the form from closing.
  if (drv->pending()) Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(f);
  EXPECT_EQ(r.stored(), seeded);
}

TEST_P(RegisterWindows, OnlyTheAdministratorOpensTheFormWhereTheRegisterSaysSo) {
  const Register& r = R();
  r.seed();
  // Set after the seed and before the browse starts, so the windows run under this user from the
  // outset.
  Glo_Ident = "ANNE";
  Win w = Start();
  for (const std::string& button : {r.insert, r.change, r.remove}) {
    drv->press(w, button);
    if (r.administratorOnly) {
      Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
      // Only the browse is open, so the refusal came instead of the form and not on top of it.
      EXPECT_EQ(drv->windows().size(), 1u) << button;
      continue;
    }
    // Cancel keeps the record, which the final comparison of the list depends on.
    if (button == r.remove && r.deleteText.empty()) {
      Answer("You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
             ui::Button::Cancel);
      continue;
    }
    Win f = drv->waitWindow(r.formCaption);
    drv->press(f, "CANCEL");
    drv->waitClosed(f);
  }
  EXPECT_EQ(Column(w, r.list), r.shown);
}

// The registers that other forms call in select mode.
class RegisterPickers : public RegisterWindows {};

TEST_P(RegisterPickers, HandBackTheChosenRecordAndNeverABlankOne) {
  const Register& r = R();
  // This pick has to come before the seed, since it needs the list empty.
  Win w = Pick();  // an empty register
  EXPECT_TRUE(Column(w, r.list).empty());
  EXPECT_TRUE(drv->disabled(w, r.select));
  EXPECT_THROW(drv->press(w, r.select), std::logic_error);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);

  r.seed();
  w = Pick();
  EXPECT_TRUE(drv->control(w, r.select).isDefault);
  drv->choose(w, r.list, 2);
  drv->press(w, r.select);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  // The picked text starts with the key, so only that prefix is compared: "K2/Beta AS" is cut to
  // two characters and matches "K2".
  EXPECT_EQ(outcome->text.substr(0, r.shown[1].size()), r.shown[1]);
}

TEST_P(RegisterWindows, TheProcedureIsStartedByName) {
  // Registration must come first, as the checks below find the procedure by its name. That name is
  // "Browse" plus the row's `name`, for example BrowseKunder, so `name` cannot be changed freely.
  tav::registers::RegisterRegisterProcedures();
  const std::string procedure = "Browse" + R().name;
  EXPECT_TRUE(fw::IsImplemented(procedure));
  fw::StartProcedure(procedure, 25000);
  Win w = drv->waitWindow(R().browseCaption);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

std::vector<Register> Pickers() {
  std::vector<Register> out;
  // Bound by non-const reference so that the rows can be moved out of the temporary table, which
  // lives until the loop ends.
  for (Register& r : Registers())
    if (r.picker) out.push_back(std::move(r));
  return out;
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
std::string NameOf(const ::testing::TestParamInfo<Register>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Registers, RegisterWindows, ::testing::ValuesIn(Registers()), NameOf);
// A suite of its own: the tests written for RegisterWindows are not run again for the derived
// class.
INSTANTIATE_TEST_SUITE_P(Registers, RegisterPickers, ::testing::ValuesIn(Pickers()), NameOf);

}  // namespace
}  // namespace fwtest
