// The deadline a type gives, and the one due rule seen from the tree's row
// and from the start-up check.
#include "dictionary/alert_rules.h"
#include "dictionary/messages.h"
#include "fixture.h"
#include "shell/startup.h"

namespace alertstest {
namespace {

using tav::Date;

// Dates are given as month, day, year. Months and years keep the day number and let it run over:
// 31 January plus a month is "31 February", which is 3 March in 2019 (28 days) and 2 March in 2020
// (29 days).
TEST(VarselFrist, FollowsTheUnitOfTheType) {
  struct Row {
    const char* name;
    int32_t received;
    int count;
    const char* unit;
    int32_t expected;  // 0: no deadline
  } rows[] = {
      {"14 days over new year", Date(12, 20, 2019), 14, "Dager", Date(1, 3, 2020)},
      {"2 weeks", Date(12, 20, 2019), 2, "Uker", Date(1, 3, 2020)},
      {"a month from 31 January runs into March", Date(1, 31, 2019), 1, "Måneder", Date(3, 3, 2019)},
      {"the same in a leap year", Date(1, 31, 2020), 1, "Måneder", Date(3, 2, 2020)},
      {"months run on into the next year", Date(11, 15, 2019), 3, "Måneder", Date(2, 15, 2020)},
      {"29 February plus a year", Date(2, 29, 2020), 1, "År", Date(3, 1, 2021)},
      {"blanks after the unit do not count", Date(12, 20, 2019), 1, "Dager   ", Date(12, 21, 2019)},
      {"0 days: the received date", Date(12, 20, 2019), 0, "Dager", Date(12, 20, 2019)},
      {"a blank unit gives none", Date(12, 20, 2019), 5, "", 0},
      {"another word gives none", Date(12, 20, 2019), 5, "Mnd", 0},
      {"the unit is compared exactly", Date(12, 20, 2019), 5, "dager", 0},
      {"no received date gives none", 0, 14, "Dager", 0},
      {"beyond the calendar gives none", Date(1, 1, 9999), 9, "År", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The function returns an empty optional when there is no deadline; it is folded into 0 here
    // so that one column can hold both outcomes.
    const auto frist = VarselFrist(r.received, r.count, r.unit);
    EXPECT_EQ(frist.value_or(0), r.expected);
  }
}

// The tree's colour and icon of one notice, and whether the start-up check
// prompts for it, on the same notices: due is the due icon, everywhere.
class DueRule : public AlertTest {};

// A notice is due once its deadline less the type's days before is today or earlier: with 5 days,
// T + 5 is due and T + 6 is not. The colour follows the deadline alone, red while it lies ahead
// and yellow from the day itself; handling the notice overrides both.
TEST_F(DueRule, TheTreeAndTheStartUpCheckAgree) {
  const int32_t T = tav::Today();
  const int32_t red = ui::rgb(255, 0, 0), yellow = ui::rgb(198, 198, 0);
  AddProject("24001001");
  // The same type name under two standards. A notice at T + 8 is due with the 10 days of NS 8405
  // but would not be with these 5, so that row fails if the standard is ignored in the lookup.
  AddType({"", "Fem", 5});
  AddType({"NS 8405", "Fem", 10});
  struct Row {
    const char* name;
    // 0 stands for no deadline and counts as long past, hence yellow and due.
    int32_t frist;
    const char* type;
    const char* standard;
    int32_t handled;
    int32_t colour;
    int icon;
  } rows[] = {
      {"far off", T + 10, "Fem", "", 0, red, tav::alerts::kIconRemind},
      {"the day before the days before", T + 6, "Fem", "", 0, red, tav::alerts::kIconRemind},
      {"the first day of the days before", T + 5, "Fem", "", 0, red, tav::alerts::kIconDue},
      {"tomorrow", T + 1, "Fem", "", 0, red, tav::alerts::kIconDue},
      {"today", T, "Fem", "", 0, yellow, tav::alerts::kIconDue},
      {"past", T - 30, "Fem", "", 0, yellow, tav::alerts::kIconDue},
      {"no deadline", 0, "Fem", "", 0, yellow, tav::alerts::kIconDue},
      {"the type's own standard decides", T + 8, "Fem", "NS 8405", 0, red, tav::alerts::kIconDue},
      {"a missing type counts 0 days", T + 1, "Borte", "", 0, red, tav::alerts::kIconRemind},
      {"a missing type, deadline today", T, "Borte", "", 0, yellow, tav::alerts::kIconDue},
      {"handled", T - 30, "Fem", "", T - 1, ui::kDefaultColor, tav::alerts::kIconMark},
  };
  // Takes the place of the fixture's message service during the check, so that prompts are
  // recorded and answered without a window.
  tav::dict::HeadlessMessages prompts;
  // The start-up check opens and closes the files it reads: the rows here
  // read them through this thread's own use.
  OpenFiles own{File_Endring, File_Oppdrag, File_Prosjekt, File_Varsel_L, File_Varsel_Type};
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ++n;
    // Notices of earlier rows stay in the register. A user of its own for each row keeps the check
    // from prompting for those, otherwise the handled row at the end would see the due ones before
    // it.
    const std::string user = "U" + std::to_string(n);
    AddNotice({"24001001", 1, n, r.frist, r.type, r.standard, r.handled, user});
    VarselTypeDays types;
    // Only today and the type lookup are passed in; the notice itself comes from the V_L buffer,
    // as AddNotice left it.
    const ui::TreeRow row = tav::alerts::FormatVarsel_LRow(T, types);
    EXPECT_EQ(row.cells[0].fg, r.colour);
    EXPECT_EQ(row.cells[0].icon, r.icon);

    tav::dict::SetMessageService(&prompts);
    // Cleared for each row, so that shown() below speaks of this row's notice only.
    prompts.reset();
    prompts.answer(Button_No);
    Glo_Ident = user;
    GLO_VARSLINGSFRIST = 0;
    bool alert = false, change = false;
    {
      // These files belong to the check and are closed again at the end of the block, while `own`
      // keeps the test's use of them going for the next row.
      OpenFiles frame{File_Endring, File_Oppdrag, File_Prosjekt, File_Varsel_L, File_Varsel_Type};
      tav::shell::CheckOverdue(alert, change, nullptr);
    }
    // The fixture's service goes back before anything is compared.
    tav::dict::SetMessageService(&boxes);
    // The two sides must agree in both directions: a prompt for each due icon and none for the
    // others.
    EXPECT_EQ(!prompts.shown().empty(), r.icon == tav::alerts::kIconDue);
  }
}

// The blanks at the end come from the last piece, which keeps its full field width. A case's text
// fills 150 (12 + 138, 5 + 145); with a change order the case's text is trimmed and the order's
// text fills 60 (9 + 51, or 60 blanks when the order is not found).
TEST_F(DueRule, RowTextsOfCasesAndNotices) {
  AddProject("24001001");
  AddChangeOrder("24001001", 7, "Fundament");
  AddType({"", "Frist", 0});
  struct Row {
    const char* name;
    // In order: project, case number, case name, text, contract, change order, handled date. A 0
    // in the contract or change order leaves that piece out of the row.
    Case c;
    std::string text;
    int32_t colour;
    int icon;
  } rows[] = {
      {"contract, no change order", {"24001001", 1, "12/2019", "Grunnforhold", 3, 0, 0},
       "Sak: 12/2019 Kontr: 3 - Grunnforhold" + std::string(138, ' '), ui::rgb(255, 0, 0),
       tav::alerts::kIconOpenCase},
      {"with a change order, handled", {"24001001", 2, "12/2019", "Grunnforhold", 3, 7, 80000},
       "Sak: 12/2019 Kontr: 3 - Grunnforhold - Endr. nr. 7 - Fundament" + std::string(51, ' '),
       ui::rgb(0, 128, 0), tav::alerts::kIconCheck},
      {"neither, handled", {"24001001", 3, "A-1", "Tekst", 0, 0, 80000}, "Sak: A-1 - Tekst" + std::string(145, ' '),
       ui::kDefaultColor, tav::alerts::kIconMark},
      {"a change order not found is blank", {"24001001", 4, "B", "T", 1, 9, 0},
       "Sak: B Kontr: 1 - T - Endr. nr. 9 - " + std::string(60, ' '), ui::rgb(255, 0, 0),
       tav::alerts::kIconOpenCase},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AddCase(r.c);
    // Takes no arguments: it formats the case AddCase has just left in the VAR buffer.
    const ui::TreeRow row = tav::alerts::FormatVarselRow();
    EXPECT_EQ(row.cells[0].text, r.text);
    EXPECT_EQ(row.cells[0].fg, r.colour);
    EXPECT_EQ(row.cells[0].icon, r.icon);
  }

  // A notice: the handled piece only when handled; cut at the row's 200.
  VarselTypeDays types;
  AddNotice({"24001001", 1, 1, tav::Date(3, 20, 2020), "Frist", "", 0, "ANNE", tav::Date(3, 1, 2020)});
  // Expects at most 200 characters; the subtraction is unsigned, so a longer text would ask for an
  // enormous number of blanks.
  auto padded = [](std::string s) { return s + std::string(200 - s.size(), ' '); };
  EXPECT_EQ(tav::alerts::FormatVarsel_LRow(tav::Date(1, 1, 2020), types).cells[0].text,
            padded("Varsel nr. 1 Type: Frist Mottatt:  1.03.20  Frist: 20.03.20 - Varsel 1"));
  // Handled on 5 March, so one more date stands between the deadline and the text. Days below 10
  // are written with a leading blank.
  AddNotice({"24001001", 1, 2, tav::Date(3, 20, 2020), "Frist", "", tav::Date(3, 5, 2020), "ANNE",
             tav::Date(3, 1, 2020)});
  EXPECT_EQ(tav::alerts::FormatVarsel_LRow(tav::Date(1, 1, 2020), types).cells[0].text,
            padded("Varsel nr. 2 Type: Frist Mottatt:  1.03.20  Frist: 20.03.20 Ivaretatt:  5.03.20 - Varsel 2"));
}

}  // namespace
}  // namespace alertstest
