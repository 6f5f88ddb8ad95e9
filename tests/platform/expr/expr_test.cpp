/*
 * Checks the filter expression language from end to end: expression text is compiled and evaluated
 * against named program variables, and the value, or the error code and message, is compared with
 * a table. The suite binds the fields of a sample record and a few loose variables to names once,
 * and evaluations then find them by name without being handed the bindings. Before each test the
 * variables behind the names are refilled, so a test may overwrite them freely. The later tests
 * cover what outlives a single evaluation: a compiled expression run again on changed values, run
 * on two threads at once, and run while names are bound and released.
 */
#include "platform/expr/expr.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>

#include "platform/text/date.h"

namespace {

using tav::Byte;
using tav::Long;
using tav::Real;
using tav::Short;
using tav::Str;
using tav::expr::Bindings;
using tav::expr::Expression;
using tav::expr::kBadExpression;
using tav::expr::kUnknownName;
using tav::expr::Value;
using tav::store::FieldDecl;
using tav::store::FieldType;
using tav::store::FileDecl;

// A small record with every kind of field, the number group overlaying its
// three members the way the data files' groups do.
struct OppRecord {
  // Writing the group writes its members too: after OPPDRAG_NR = "24ab-001" the parts read "24",
  // "ab-" and "001". The widths 2 + 3 + 3 must go on adding up to the group's 8.
  union {
    Str<8> OPPDRAG_NR;
    struct {
      Str<2> OPPDR_AAR;
      Str<3> OPPDR_NR;
      Str<3> OPPDR_ETAPPE;
    };
  };
  Str<3> OPPDRAG_ART;
  Byte STATUS;
  Short NIVAA;
  Long BILAG_NR;
  Real BELOP;
  Str<20> STED;
};
// The sum of the field widths, 8 + 3 + 1 + 2 + 4 + 8 + 20, so there is no padding anywhere. The
// offsets in kOppFields count on that: BILAG_NR sits at 14 and BELOP at 18, where natural
// alignment would have moved them.
static_assert(sizeof(OppRecord) == 46);

// Each row gives name, type, offset, width and the row of the group the field belongs to, or -1
// for none. The three parts of the number point at row 0 and share its bytes, at offsets 0, 2 and
// 5. A change to OppRecord must be carried over here by hand, since only the total size is checked
// at compile time.
const FieldDecl kOppFields[] = {
    {"OPPDRAG_NR", FieldType::Group, 0, 8, -1},  {"OPPDR_AAR", FieldType::String, 0, 2, 0},
    {"OPPDR_NR", FieldType::String, 2, 3, 0},    {"OPPDR_ETAPPE", FieldType::String, 5, 3, 0},
    {"OPPDRAG_ART", FieldType::String, 8, 3, -1}, {"STATUS", FieldType::Byte, 11, 1, -1},
    {"NIVAA", FieldType::Short, 12, 2, -1},      {"BILAG_NR", FieldType::Long, 14, 4, -1},
    {"BELOP", FieldType::Real, 18, 8, -1},       {"STED", FieldType::String, 26, 20, -1},
};
// The count 10 must follow the rows of kOppFields. "OPP" is the prefix the fields are bound under
// unless the binding names another.
const FileDecl kOpp{"Oppdrag", "OPP", "oppdrag.tps", tav::store::Directory::Assignment, false,
                    sizeof(OppRecord), kOppFields, 10, nullptr, 0, nullptr, 0};

// Each thread has its own copy of the thread_local variables, so a value set by one test thread is
// not seen by another. The two plain variables further down are shared by all threads.
thread_local OppRecord OPP;
thread_local Str<8> Thr_Oppdrag_Nr;
thread_local Str<10> LOC_KONTRAKT_NR;
thread_local Long FAK_KONTRAKT_NR;
Str<30> PRO_KOMMENTAR;
Str<50> Glo_Prosjektfilter[3];

// Fills the calling thread's copies only, so a new thread has to call it for itself. The project
// number differs from Thr_Oppdrag_Nr in letter case alone, which lets the cases tell a comparison
// with UPPER from one without.
void fillRecord() {
  OPP.OPPDRAG_NR = "24ab-001";
  OPP.OPPDRAG_ART = "130";
  OPP.STATUS = 2;
  OPP.NIVAA = -5;
  OPP.BILAG_NR = 1234;
  OPP.BELOP = 1500.5;
  OPP.STED = "Bjørnafjorden";
  Thr_Oppdrag_Nr = "24AB-001";
  LOC_KONTRAKT_NR = "";
  FAK_KONTRAKT_NR = 7;
}

// The bindings are held by a static pointer, so they are made once for the suite and deleted when
// it ends, not at some point in the program's static destruction.
class ExprTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    namespace e = tav::expr;
    names_ = new Bindings;
    // The getter names OPP itself and does not capture its address, so it yields the record of
    // whichever thread calls it. An address taken here would tie every thread to the record of the
    // thread that set up the suite.
    names_->add(e::bindRecord(kOpp, [] { return static_cast<const void*>(&OPP); }));
    names_->add(e::bind("Thr:Oppdrag_Nr", [] { return Value::of(Thr_Oppdrag_Nr); }));
    names_->add(e::bind("Loc:Kontrakt_Nr", [] { return Value::of(LOC_KONTRAKT_NR); }));
    names_->add(e::bind("Fak:Kontrakt_Nr", [] { return Value::of(FAK_KONTRAKT_NR); }));
    names_->add(e::bind("Pro:Kommentar", [] { return Value::of(PRO_KOMMENTAR); }));
    // A list's saved range values, under the names its filter uses.
    names_->add(e::bind("BRW7::Sort1:Reset:Fak:Oppdrag_Nr", [] { return Value::text("24ab-001"); }));
    names_->add(e::bind("BRW7::Sort1:Reset:Fak:Bilag_Nr", [] { return Value(1234); }));
    // Indexes in expressions start at 1, so Glo:Prosjektfilter[1] reads element 0. The getter
    // checks no range itself; index 4 has to be refused before it is called, as the Errors test
    // expects.
    names_->add(e::bindArray("Glo:Prosjektfilter", 3,
                             [](size_t i) { return Value::of(Glo_Prosjektfilter[i - 1]); }));
  }
  static void TearDownTestSuite() {
    delete names_;
    names_ = nullptr;
  }
  void SetUp() override {
    // Undoes what the test before left behind, such as the NaN or the huge amounts put in BELOP.
    fillRecord();
    PRO_KOMMENTAR = "Ny skole på Os";
    Glo_Prosjektfilter[0] = "OPP:STATUS = 2";
    Glo_Prosjektfilter[1] = "";
    Glo_Prosjektfilter[2] = "x";
  }

  static Bindings* names_;
};
Bindings* ExprTest::names_ = nullptr;

TEST_F(ExprTest, Values) {
  // Some rows hold only under one reading. NOT 1 = 2 gives 1 because NOT takes the whole
  // comparison; (NOT 1) = 2 would give 0. 2 = 2 = 1 runs from the left: 2 = 2 is 1, and 1 = 1.
  // INSTRING('ik', 'Tavrik', 2, 1) looks at positions 1, 3 and 5 and answers with the step, 3, not
  // the position. '9' < 10 compares numbers, but '9' < '10' compares texts, where 9 sorts after 1.
  struct Case {
    const char* expr;
    const char* want;  // the value written as text
  } cases[] = {
      // arithmetic and precedence
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"10 - 2 - 3", "5"},
      {"-2 * -3", "6"},
      {"7 / 2", "3.5"},
      {"7 % 3", "1"},
      {"1 / 0", "0"},
      {"5 % 0", "0"},
      {".5 + 1", "1.5"},
      {"'12' + 1", "13"},
      {"'abc' + 1", "1"},
      // text
      {"'ab' & \"cd\"", "abcd"},
      {"\"it\"\"s\" & 'x''y'", "it\"sx'y"},
      {"1 + 2 & 'x'", "3x"},
      {"2.50 & ''", "2.5"},
      // comparisons: texts ignore trailing blanks, numeric texts meet numbers
      {"1 = 1", "1"},
      {"1 <> 1", "0"},
      {"1 ~= 2", "1"},
      {"2 <= 2", "1"},
      {"3 >= 4", "0"},
      {"'a' < 'b'", "1"},
      {"'AB  ' = 'AB'", "1"},
      {"' AB' = 'AB'", "0"},
      {"'Å' > 'Z'", "1"},
      {"'ab' = 'AB'", "0"},
      {"'10' = 10", "1"},
      {"' 10 ' = 10.0", "1"},
      {"'9' < 10", "1"},
      {"'9' < '10'", "0"},
      {"'abc' = 0", "0"},
      {"'' = 0", "0"},
      {"'3x' > 3", "1"},  // not numeric: '3x' against '3' as text
      // logic; keywords in any case
      {"1 AND 0", "0"},
      {"1 or 0", "1"},
      {"1 XOR 1", "0"},
      {"1 xor 0", "1"},
      {"Not 0", "1"},
      {"~1", "0"},
      {"NOT 1 = 2", "1"},
      {"1 OR 0 AND 0", "1"},
      {"(1 OR 0) AND 0", "0"},
      {"'' OR '   '", "0"},
      {"'0' AND 1", "1"},
      {"2 = 2 = 1", "1"},
      // functions
      {"UPPER('bjørn æøå')", "BJØRN ÆØÅ"},
      {"lower('ÆØÅ ABC')", "æøå abc"},
      {"CLIP('ab  ') & '|'", "ab|"},
      {"LEN('ab  ')", "4"},
      {"LEN('æøå')", "3"},
      {"SUB('Tavrik', 2, 3)", "avr"},
      {"SUB('Tavrik', -2, 2)", "ik"},
      {"SUB('Tavrik', 5, 10)", "ik"},
      {"SUB('Tavrik', 1, -1)", ""},
      {"SUB('Bjørn', 3, 2)", "ør"},
      {"INSTRING('ri', 'Tavrik')", "4"},
      {"INSTRING('x', 'Tavrik')", "0"},
      {"INSTRING('ik', 'Tavrik', 2, 1)", "3"},
      {"LEFT('  ab', 4) & '|'", "ab  |"},
      {"LEFT('  ab') & '|'", "ab  |"},
      {"RIGHT('ab  ', 4)", "  ab"},
      {"LEN(LEFT('a', 99999999999))", "65535"},
      {"ABS(-2.5)", "2.5"},
      {"INT(-2.7)", "-2"},
      {"ROUND(2.675, 0.01)", "2.68"},
      {"ROUND(1250, 100)", "1300"},
      {"NUMERIC('12.5')", "1"},
      {"NUMERIC('12a')", "0"},
      {"NUMERIC('')", "0"},
      {"VAL('A')", "65"},
      {"VAL('ø')", "248"},
      {"CHR(65) & CHR(248)", "Aø"},
      {"TODAY() > 80000", "1"},
      // positions in a text
      {"'Tavrik'[2]", "a"},
      {"'Tavrik'[2:4]", "avr"},
      {"'Tavrik'[5:9]", "ik"},
      {"'Tavrik'[4:3]", ""},
      // fields by full name, any letter case; text fields at full width
      {"opp:oppdrag_nr", "24ab-001"},
      {"OPP:OPPDR_NR", "ab-"},
      {"Opp:Status + 1", "3"},
      {"OPP:NIVAA", "-5"},
      {"OPP:BELOP * 2", "3001"},
      {"OPP:STED & '|'", "Bjørnafjorden       |"},
      {"LEN(OPP:STED)", "20"},
      {"LEN(CLIP(OPP:STED))", "13"},
      {"CLIP(Pro:Kommentar)", "Ny skole på Os"},
      {"INSTRING('skole', Pro:Kommentar) > 0", "1"},
      {"CLIP(Glo:Prosjektfilter[1])", "OPP:STATUS = 2"},
      {"Glo:Prosjektfilter[1][5:10]", "STATUS"},
      {"Glo:Prosjektfilter[1 + 1] = ''", "1"},
      // the system's own filters
      {"Opp:Oppdrag_art[2]='3'", "1"},
      {"Opp:Oppdrag_art[1]='3'", "0"},
      {"UPPER(OPP:Oppdrag_nr) = UPPER(Thr:Oppdrag_Nr)", "1"},
      {"OPP:Oppdrag_nr = Thr:Oppdrag_Nr", "0"},
      {"UPPER(OPP:Oppdrag_Nr) = UPPER(BRW7::Sort1:Reset:Fak:Oppdrag_Nr) AND "
       "OPP:BILAG_NR = BRW7::Sort1:Reset:Fak:Bilag_Nr",
       "1"},
      {"UPPER(OPP:Oppdrag_Nr) = UPPER(Thr:Oppdrag_Nr) AND "
       "(Loc:Kontrakt_Nr='' or Loc:Kontrakt_Nr=Fak:Kontrakt_Nr)",
       "1"},
  };
  for (const auto& c : cases) {
    auto r = tav::expr::evaluate(c.expr);
    // An error ends the test at that row, since there is no value to compare; a wrong value is
    // reported and the rows after it still run.
    ASSERT_TRUE(r.ok()) << c.expr << ": " << r.message;
    EXPECT_EQ(r.value.str(), c.want) << c.expr;
  }
}

// The kind follows the operator, not the operands: 1 & 1 is text though both sides are numbers.
// Truth depends on the kind as well: the number 0 is false, while the text "0" is true because it
// is not blank.
TEST_F(ExprTest, KindsAndTruth) {
  EXPECT_FALSE(tav::expr::evaluate("1 = 1").value.isText());
  EXPECT_TRUE(tav::expr::evaluate("1 & 1").value.isText());
  EXPECT_TRUE(tav::expr::evaluate("OPP:OPPDRAG_NR").value.isText());
  EXPECT_FALSE(tav::expr::evaluate("OPP:BILAG_NR").value.isText());
  EXPECT_EQ(tav::expr::evaluate("TODAY()").value.number(), tav::Today());
  struct Case {
    Value v;
    bool truth;
  } cases[] = {{Value(0), false},           {Value(0.5), true},         {Value(-1), true},
               {Value::text(""), false},    {Value::text("   "), false}, {Value::text("0"), true},
               {Value::text(" x "), true}};
  for (const auto& c : cases) EXPECT_EQ(c.v.truth(), c.truth) << c.v.str();
}

// A NaN (a REAL written by another tool) matches no filter: it equals
// nothing, not even itself, and orders against nothing.
TEST_F(ExprTest, NaNComparesWithNothing) {
  // Set directly, as the record would hold it after a read. Of the operators only <> answers 1
  // here, and the last row, 1 <= 1, shows that ordinary numbers still compare.
  OPP.BELOP = NAN;
  struct Case {
    const char* expr;
    double want;
  } cases[] = {
      {"OPP:BELOP = OPP:BELOP", 0}, {"OPP:BELOP <> OPP:BELOP", 1}, {"OPP:BELOP = 0", 0},
      {"OPP:BELOP < 1", 0},         {"OPP:BELOP > 1", 0},          {"OPP:BELOP <= 1", 0},
      {"OPP:BELOP >= 1", 0},        {"'5' = OPP:BELOP", 0},        {"1 <= 1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(tav::expr::evaluate(c.expr).value.number(), c.want) << c.expr;
}

// Rounding must not go through a value outside the range of a double: -1.7e308 / 0.5 is -3.4e308,
// which overflows to infinity. At this size the steps between doubles are far wider than the unit,
// so the value has to come back unchanged.
TEST_F(ExprTest, RoundKeepsHugeValues) {
  OPP.BELOP = 1e300;
  EXPECT_EQ(tav::expr::evaluate("ROUND(OPP:BELOP, 0.01)").value.number(), 1e300);
  OPP.BELOP = -1.7e308;
  EXPECT_EQ(tav::expr::evaluate("ROUND(OPP:BELOP, 0.5)").value.number(), -1.7e308);
}

// Positions count characters from 1, not bytes: in 'ø' = x the x is at 7, though ø takes two bytes
// in UTF-8. An error at the end points one past the last character, so "1 +" gives 4. An unknown
// variable has a code of its own, while an unknown function counts as a bad expression.
TEST_F(ExprTest, Errors) {
  struct Case {
    // A std::string, not a pointer as in the other tables, because the deeply nested rows are
    // built at run time.
    std::string expr;
    int code;
    const char* says;
  } cases[] = {
      {"", kBadExpression, "blank"},
      {"   ", kBadExpression, "blank"},
      {"1 +", kBadExpression, "unexpected end of expression at position 4"},
      {"(1 + 2", kBadExpression, "missing \")\" before end of expression at position 7"},
      {"UPPER(OPP:STED", kBadExpression, "missing \")\""},
      {"OPP:STED[1", kBadExpression, "missing \"]\""},
      {"1 = 1 )", kBadExpression, "unexpected \")\" at position 7"},
      {"1 2", kBadExpression, "unexpected number 2 at position 3"},
      {"'abc", kBadExpression, "closing quote at position 1"},
      {"1 # 2", kBadExpression, "unexpected character \"#\" at position 3"},
      {"æ = 1", kBadExpression, "unexpected character \"æ\" at position 1"},
      {"12abc", kBadExpression, "malformed number at position 1"},
      {"1.2.3", kBadExpression, "malformed number"},
      {"UPPR(OPP:STED)", kBadExpression, "unknown function \"UPPR\" at position 1"},
      {"SUB('a', 1)", kBadExpression, "SUB takes 3 arguments, not 2"},
      {"UPPER('a', 'b')", kBadExpression, "UPPER takes 1 argument, not 2"},
      {"TODAY(1)", kBadExpression, "TODAY takes 0 arguments, not 1"},
      {"Glo:Prosjektfilter = 1", kBadExpression, "needs an index"},
      {"Glo:Prosjektfilter[4]", kBadExpression, "index 4 of \"Glo:Prosjektfilter\" is outside 1..3"},
      {"OPP:STATSU = 1", kUnknownName, "unknown name \"OPP:STATSU\" at position 1"},
      {"OppdragNr[3]='8'", kUnknownName, "unknown name \"OppdragNr\""},
      {"'ø' = x", kUnknownName, "at position 7"},
      {"1 AND", kBadExpression, "unexpected end of expression"},
      {std::string(200, '(') + "1" + std::string(200, ')'), kBadExpression, "nested too deeply"},
      {std::string(200, '-') + "1", kBadExpression, "nested too deeply"},
  };
  // A flat sum of 4001 characters without a bracket, so it is refused for its length and not for
  // its nesting.
  std::string sum = "1";
  for (int i = 0; i < 2000; ++i) sum += "+1";
  for (const auto& c : cases) {
    auto r = tav::expr::evaluate(c.expr);
    EXPECT_EQ(r.error, c.code) << c.expr << ": " << r.message;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << c.expr << ": " << r.message;
  }
  auto r = tav::expr::evaluate(sum);
  EXPECT_EQ(r.error, kBadExpression);
  EXPECT_NE(r.message.find("too long"), std::string::npos) << r.message;
}

TEST_F(ExprTest, CompiledOnceReadsCurrentValues) {
  auto filter = Expression::compile(
      "UPPER(OPP:Oppdrag_Nr) = UPPER(Thr:Oppdrag_Nr) AND "
      "(Loc:Kontrakt_Nr='' or Loc:Kontrakt_Nr=Fak:Kontrakt_Nr)");
  ASSERT_TRUE(filter.ok()) << filter.message();
  // The contract on the record side stays 7 from fillRecord. An empty entry passes by the first
  // half of the OR, " 7 " passes because a numeric text meets a number with its blanks ignored,
  // and 8 fails both halves. In the last row the contract would pass, but the project does not
  // match.
  struct Case {
    const char* kontrakt;  // the window's contract entry
    const char* oppdrag;   // the thread's project
    const char* want;
  } cases[] = {
      {"", "24ab-001", "1"},  {"7", "24AB-001", "1"}, {" 7 ", "24ab-001", "1"},
      {"8", "24ab-001", "0"}, {"", "25ab-001", "0"},
  };
  for (const auto& c : cases) {
    LOC_KONTRAKT_NR = c.kontrakt;
    Thr_Oppdrag_Nr = c.oppdrag;
    auto r = filter.evaluate();
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.value.str(), c.want) << c.kontrakt << "/" << c.oppdrag;
  }
}

// One compiled expression is evaluated by both threads at the same time, so evaluating must keep
// no state in it that the threads could mix up.
TEST_F(ExprTest, EachThreadReadsItsOwnRecord) {
  auto e = Expression::compile("CLIP(OPP:STED) & '/' & OPP:BILAG_NR");
  ASSERT_TRUE(e.ok()) << e.message();
  std::string seen[2];
  auto work = [&](int i) {
    // A new thread starts with its own unfilled copies; what SetUp wrote went to the main
    // thread's.
    fillRecord();
    OPP.STED = i == 0 ? "Os" : "Voss";
    OPP.BILAG_NR = i;
    std::string last;
    // Repeated so that the two threads are likely to overlap; a record shared by mistake would
    // then show the other thread's values.
    for (int n = 0; n < 200; ++n) last = e.evaluate().value.str();
    // Each thread writes its own element, and the main thread reads them only after both joins, so
    // no lock is needed.
    seen[i] = last;
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_EQ(seen[0], "Os/0");
  EXPECT_EQ(seen[1], "Voss/1");
  // The main thread's record still holds what SetUp gave it, whatever the two threads wrote to
  // theirs.
  EXPECT_EQ(e.evaluate().value.str(), "Bjørnafjorden/1234");
}

TEST_F(ExprTest, BindingsComeAndGo) {
  namespace e = tav::expr;
  int calls = 0;
  // The getter counts its calls through a reference to the local above, so the binding must not
  // outlive this test.
  auto outer = e::bind("Glo:Ident", [&] { ++calls; return Value::text("VEVOZU"); });
  auto expr = Expression::compile("glo:ident = 'VEVOZU'");
  ASSERT_TRUE(expr.ok());
  EXPECT_EQ(calls, 0);  // read when evaluated, not when compiled
  EXPECT_EQ(expr.evaluate().value.str(), "1");
  EXPECT_EQ(expr.evaluate().value.str(), "1");
  EXPECT_EQ(calls, 2);
  {
    // A second window binds the same name; its closing brings the first back.
    auto inner = e::bind("GLO:IDENT", [] { return Value::text("ANNEN"); });
    // The expression was compiled while only the outer binding existed, yet it reads the inner
    // one: the name is looked up again at evaluation, in any letter case, and the newest binding
    // wins.
    EXPECT_EQ(expr.evaluate().value.str(), "0");
  }
  EXPECT_EQ(expr.evaluate().value.str(), "1");
  outer.release();
  EXPECT_FALSE(e::isBound("Glo:Ident"));
  // A compiled expression outlives the names it uses and answers with an error once they are gone.
  // The message spells the name as it was bound, Glo:Ident, not as the expression wrote it.
  auto r = expr.evaluate();
  EXPECT_EQ(r.error, kUnknownName);
  EXPECT_NE(r.message.find("Glo:Ident"), std::string::npos) << r.message;
  EXPECT_EQ(Expression::compile("Glo:Ident").error(), kUnknownName);

  // A record bound under another prefix; a null record reads as blank and 0.
  auto alias = e::bindRecord(kOpp, [] { return static_cast<const void*>(nullptr); }, "O2");
  // One name for each row of kOppFields, the group and its three parts included.
  EXPECT_EQ(alias.size(), 10u);
  EXPECT_EQ(e::evaluate("O2:STED = '' AND O2:BELOP = 0").value.str(), "1");
  alias.release();
  EXPECT_FALSE(e::isBound("O2:STED"));
  // Releasing the alias takes away only the names under O2; the same record's names under OPP stay
  // bound.
  EXPECT_TRUE(e::isBound("opp:sted"));
}

// An Expression that was never compiled can still be evaluated, and reports an error instead of a
// value.
TEST_F(ExprTest, UnusedExpressionIsAnError) {
  Expression none;
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(none.evaluate().error, kBadExpression);
}

}  // namespace
