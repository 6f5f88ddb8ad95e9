// The four registers kept in their own rows (departments, index types,
// contract standards, VAT rates): one table of what sets them apart, and
// the same user actions run over each.
#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "platform/text/types.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Key;

struct Ids {
  const char* list;
  const char* select;
  const char* insert;
  const char* change;
  const char* remove;
  const char* close;
};
constexpr Ids kBrowseIds{"BROWSE_1", "SELECT_2", "INSERT_3", "CHANGE_3", "DELETE_3", "CLOSE"};
constexpr Ids kPlainIds{"LIST", "SELECT", "INSERT", "CHANGE", "DELETE", "CLOSE"};

using Values = std::vector<std::string>;

struct ListCase {
  const char* name;
  const char* caption;
  void (*procedure)();
  Ids ids;
  const char* keyText;  // what warning 24 names
  bool administratorOnly;
  bool picker;          // called with Thr_Request 4 by forms
  void (*add)(const Values&);
  std::string (*stored)();  // every record in key order, "a=b" each
  // The key field of this thread's buffer, as a form's look-up sets and reads it.
  void (*setKey)(const std::string&);
  std::string (*key)();
  // On the seed rows: a new row, a row that duplicates a key, and the first
  // column of the second row typed anew.
  Values seedA, seedB, seedC, added, duplicate;
  std::string renamed;
  // The register after: the seed, the add, the rename, the delete of row 3.
  std::string afterSeed, afterAdd, afterRename, afterDelete;
  // The picker: the value it is called with, and the row it opens on.
  std::string between, opensOn;
};

// Every record of `f` in the order of `k`, read on the test thread.
template <class F>
std::string Join(tav::store::File& f, const tav::store::Key& k, F show) {
  if (!f.isOpen()) OpenDataFile(f);
  std::string s;
  f.set(k);
  for (f.next(); st::errorCode() == 0; f.next()) s += (s.empty() ? "" : " ") + show();
  return s;
}

// A second value stamps the department as the one who registered it.
void AddAvdeling(const Values& v) {
  AVD.clear();
  AVD.AVDELINGSNAVN = v[0];
  if (v.size() > 1) {
    AVD.REG_IDENT = v[1];
    AVD.REG_DATO = 80000;
  }
  AVD.add();
}
std::string StoredAvdeling() {
  return Join(AVD, AVD.AVDELING_KEY, [] {
    return AVD.AVDELINGSNAVN.clip() + (AVD.REG_IDENT.clip().empty() && AVD.REG_DATO == 0 ? "" : "*");
  });
}
void AddI_Type(const Values& v) {
  I_T.clear();
  I_T.INDEKS_TYPE = v[0];
  I_T.BETEGNELSE = v[1];
  I_T.add();
}
std::string StoredI_Type() {
  return Join(I_T, I_T.I_TYPE, [] { return I_T.INDEKS_TYPE.clip() + "=" + I_T.BETEGNELSE.clip(); });
}
void AddStandard(const Values& v) {
  STD.clear();
  STD.STANDARD = v[0];
  STD.add();
}
std::string StoredStandard() {
  return Join(STD, STD.STANDARD_KEY, [] { return STD.STANDARD.clip(); });
}
void SetAvdeling(const std::string& v) { AVD.AVDELINGSNAVN = v; }
std::string GetAvdeling() { return AVD.AVDELINGSNAVN.clip(); }
void SetI_Type(const std::string& v) { I_T.INDEKS_TYPE = v; }
std::string GetI_Type() { return I_T.INDEKS_TYPE.clip(); }
void SetStandard(const std::string& v) { STD.STANDARD = v; }
std::string GetStandard() { return STD.STANDARD.clip(); }
void AddMVA_sats(const Values& v) {
  MVS.clear();
  MVS.SATS = std::stod(v[0]);
  MVS.BESKRIVELSE = v[1];
  MVS.add();
}
std::string StoredMVA_sats() {
  return Join(MVS, MVS.MVA_SATS_KEY, [] { return tav::numberText(MVS.SATS.get()) + "=" + MVS.BESKRIVELSE.clip(); });
}

const ListCase kLists[] = {
    {"Avdeling", "Avdelinger", tav::registers::BrowseAvdeling, kBrowseIds, "AVD:AVDELING_KEY", true, true,
     AddAvdeling, StoredAvdeling, SetAvdeling, GetAvdeling, {"Bygg", "OLA"}, {"Drift"}, {"Plan"}, {"Anlegg"},
     {"drift"}, "Bygg og anlegg", "Bygg* Drift Plan", "Anlegg Bygg* Drift Plan",
     "Anlegg Bygg og anlegg* Drift Plan", "Anlegg Bygg og anlegg* Plan",
     "C", "Drift"},
    {"I_Type", "Indekstyper", tav::registers::BrowseI_Type, kPlainIds, "I_T:I_TYPE", true, true, AddI_Type,
     StoredI_Type, SetI_Type, GetI_Type, {"B", "Byggekost"}, {"K", "Konsumpris"}, {"L", "Lønn"}, {"A", "Anlegg"}, {"k", "Kopi"},
     "BK", "B=Byggekost K=Konsumpris L=Lønn", "A=Anlegg B=Byggekost K=Konsumpris L=Lønn",
     "A=Anlegg BK=Byggekost K=Konsumpris L=Lønn", "A=Anlegg BK=Byggekost L=Lønn", "C", "K"},
    {"Standard", "Tabell standard", tav::registers::BrowseStandard, kPlainIds, "Std:Standard_key", false, true,
     AddStandard, StoredStandard, SetStandard, GetStandard, {"NS 3430"}, {"NS 8405"}, {"NS 8406"}, {"NS 3401"}, {"ns 8405"}, "NS 3431",
     "NS 3430 NS 8405 NS 8406", "NS 3401 NS 3430 NS 8405 NS 8406", "NS 3401 NS 3431 NS 8405 NS 8406",
     "NS 3401 NS 3431 NS 8406", "NS 5", "NS 8405"},
    {"MVA_sats", "Tabell MVA-satser", tav::registers::BrowseMVA_sats, kPlainIds, "MVS:Mva_sats_key", false, false,
     AddMVA_sats, StoredMVA_sats, nullptr, nullptr, {"0", "Fritatt"}, {"15", "Mat"}, {"25", "Standard"}, {"11,11", "Lav"},
     {"25", "Kopi"}, "12", "0=Fritatt 15=Mat 25=Standard", "0=Fritatt 11.11=Lav 15=Mat 25=Standard",
     "0=Fritatt 12=Lav 15=Mat 25=Standard", "0=Fritatt 12=Lav 25=Standard", "", ""},
};

class RegisterLists : public WindowTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  const ListCase& c = GetParam();

  void Seed() {
    Open(FileOf(IndexOfLabel(c.name)));
    for (const Values* v : {&c.seedA, &c.seedB, &c.seedC}) {
      c.add(*v);
      ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    }
  }
  Win Start() {
    tav::START(c.procedure);
    return drv->waitWindow(c.caption);
  }
  // Calls the list as a form's look-up does: `value` in the key field of
  // the buffer, request 4; the outcome has the response and the key field.
  Win Pick(const std::string& value) {
    outcome = std::make_shared<Outcome>();
    tav::START([this, value, o = outcome] {
      tav::store::File& f = FileOf(IndexOfLabel(c.name));
      OpenFiles files{IndexOfLabel(c.name)};
      f.clear();
      c.setKey(value);
      Thr_Request = fw::kSelect;
      c.procedure();
      o->response = Thr_Response;
      o->text = c.key();
    });
    return drv->waitWindow(c.caption);
  }
  // Types a row into the editor: Tab between columns, `last` at the end.
  void Type(Win w, const Values& v, Key last) {
    for (size_t i = 0; i < v.size(); ++i) drv->edit(w, c.ids.list, v[i], i + 1 < v.size() ? Key::Tab : last);
  }
  bool Editing(Win w) { return drv->control(w, c.ids.list).list.edit.row != 0; }

  std::shared_ptr<Outcome> outcome;
};

TEST_P(RegisterLists, RowsAreAddedRenamedAndDeletedInPlace) {
  Seed();
  Win w = Start();
  EXPECT_TRUE(drv->hidden(w, c.ids.select));
  drv->key(w, c.ids.list, Key::Insert);
  Type(w, c.added, Key::Enter);
  EXPECT_EQ(c.stored(), c.afterAdd);

  // A key that exists, in any letter case, is named by warning 24; the row
  // stays in editing until Esc drops it.
  drv->key(w, c.ids.list, Key::Insert);
  Type(w, c.duplicate, Key::Enter);
  Answer(std::string("Adding this record creates a duplicate entry for the key:") + c.keyText, ui::Button::Ok);
  EXPECT_TRUE(Editing(w));
  drv->edit(w, c.ids.list, c.duplicate[0], Key::Esc);
  EXPECT_FALSE(Editing(w));
  EXPECT_EQ(c.stored(), c.afterAdd);

  drv->doubleClick(w, c.ids.list, 2, 1);
  drv->edit(w, c.ids.list, c.renamed, Key::Enter);
  EXPECT_EQ(c.stored(), c.afterRename);

  drv->choose(w, c.ids.list, 3);
  drv->press(w, c.ids.remove);  // at once, without a question
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(c.stored(), c.afterDelete);
  drv->press(w, c.ids.close);
  drv->waitClosed(w);
}

TEST_P(RegisterLists, OnlyTheAdministratorEditsWhereTheRightIsRequired) {
  Seed();
  Glo_Ident = "OLA";
  Win w = Start();
  if (c.administratorOnly) {
    drv->press(w, c.ids.insert);
    Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
    EXPECT_FALSE(Editing(w));
    drv->key(w, c.ids.list, Key::CtrlEnter);
    Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
    EXPECT_FALSE(Editing(w));
    drv->key(w, c.ids.list, Key::Delete);
    Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
    EXPECT_EQ(c.stored(), c.afterSeed);
  } else {
    drv->press(w, c.ids.insert);
    Type(w, c.added, Key::Enter);
    EXPECT_EQ(c.stored(), c.afterAdd);
  }
  EXPECT_FALSE(drv->pending());
}

// The lists the frame's menu starts (the index types have no entry: only
// the project form calls them), and the lists forms pick from (every one
// but the VAT rates).
std::vector<ListCase> Where(bool (*p)(const ListCase&)) {
  std::vector<ListCase> out;
  for (const ListCase& c : kLists)
    if (p(c)) out.push_back(c);
  return out;
}
using MenuLists = RegisterLists;
using Pickers = RegisterLists;

TEST_P(MenuLists, TheFrameCommandOpensTheRealWindow) {
  tav::registers::RegisterRegisterProcedures();
  fw::StartProcedure(std::string("Browse") + c.name, 25000);
  Win w = drv->waitWindow(c.caption);
  EXPECT_TRUE(drv->isOpen(w));
  EXPECT_TRUE(drv->disabled(w, c.ids.change));  // an empty register: only Insert
  EXPECT_TRUE(drv->disabled(w, c.ids.remove));
  drv->closeBox(w);
  drv->waitClosed(w);
}

TEST_P(Pickers, OpensOnTheNextValueAndHandsBackTheChoice) {
  Seed();
  Win w = Pick(c.between);
  EXPECT_EQ(Current(w, c.ids.list), c.opensOn);
  EXPECT_FALSE(drv->hidden(w, c.ids.select));
  // The index-type picker leaves Enter to the list.
  EXPECT_EQ(drv->control(w, c.ids.select).isDefault, std::string(c.name) != "I_Type");
  drv->press(w, c.ids.select);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(outcome->text, c.opensOn);

  // Beyond the last value: the last row; a row added there is chosen at once.
  w = Pick("ZZZ");
  EXPECT_EQ(Current(w, c.ids.list), c.seedC[0]);
  drv->key(w, c.ids.list, Key::Insert);
  Type(w, c.added, Key::Enter);
  EXPECT_EQ(Current(w, c.ids.list), c.added[0]);  // the list starts again at the first
  drv->doubleClick(w, c.ids.list, drv->selected(w, c.ids.list));
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(outcome->text, c.added[0]);

  w = Pick(c.between);
  drv->press(w, c.ids.close);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
}

TEST_P(Pickers, AnEmptyOneHandsBackNothing) {
  Open(FileOf(IndexOfLabel(c.name)));
  Win w = Pick("X");
  EXPECT_TRUE(drv->disabled(w, c.ids.change));
  EXPECT_TRUE(drv->disabled(w, c.ids.select));
  drv->rightClick(w, c.ids.list, 0);
  ui::Request p = drv->waitPopup();
  EXPECT_EQ(p.text.substr(p.text.size() - 6), "~&Velg");
  drv->choosePopup(p, 0);
  drv->closeBox(w);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
}

auto Name = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Lists, RegisterLists, ::testing::ValuesIn(kLists), Name);
INSTANTIATE_TEST_SUITE_P(Lists, MenuLists,
                         ::testing::ValuesIn(Where([](const ListCase& c) { return std::string(c.name) != "I_Type"; })),
                         Name);
INSTANTIATE_TEST_SUITE_P(Lists, Pickers, ::testing::ValuesIn(Where([](const ListCase& c) { return c.picker; })),
                         Name);

// The VAT rates: a numeric key shown with a decimal comma and blank for 0.
class MvaSatsTest : public WindowTest {};

TEST_F(MvaSatsTest, RatesAreListedInNumericOrderAndLocatedByTheirFirstDigit) {
  Open(MVS);
  for (auto [sats, text] : {std::pair{"25", "Standard"}, {"0", "Fritatt"}, {"15", "Mat"}, {"11.11", "Lav"}})
    AddMVA_sats({sats, text});
  tav::START(tav::registers::BrowseMVA_sats);
  Win w = drv->waitWindow("Tabell MVA-satser");
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"", "11,11", "15,00", "25,00"}));
  drv->type(w, "LIST", "2");  // the first rate at or above 2
  EXPECT_EQ(Current(w, "LIST"), "11,11");
  drv->type(w, "LIST", "1");  // steps through the rates that begin with 1
  EXPECT_EQ(Current(w, "LIST"), "15,00");

  drv->press(w, "INSERT");
  drv->edit(w, "LIST", "25,5", Key::Tab);
  drv->edit(w, "LIST", "Ny sats", Key::Enter);
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(StoredMVA_sats(), "0=Fritatt 11.11=Lav 15=Mat 25=Standard 25.5=Ny sats");
  EXPECT_EQ(Column(w, "LIST", 0).back(), "25,50");
}

}  // namespace
}  // namespace fwtest
