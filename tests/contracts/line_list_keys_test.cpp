// Enter and Esc on the line lists of the invoice, contract and budget forms:
// Enter is the list's change button only where the list takes it (the
// invoice's lines), elsewhere the form's OK; Esc is the form's Cancel from
// a list as from any field, but the row's No in a row edited in place.
#include "budget/windows.h"
#include "contracts/contract_windows.h"

namespace fwtest {
namespace {

constexpr const char* kAsk33 = "Do you want to save the changes to this record?";

class LineListKeysTest : public ContractWindowTest {
 protected:
  // A periodised project with one budget line of one period, a contract
  // with one line and an invoice with one line, all on account 2310.
  void Economy() {
    AddProject("100");
    PRO.OPPDRAG_NR = "100";
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.PERIODISERT_BUDSJETT = 1;
    PRO.put();
    AddBudget("100", "2310", 5000);
    Open(K_G);  // the line's account group, which the budget form's OK looks up
    K_G.clear();
    K_G.KTO_GRUPPE = BUD.KTO_GRUPPE;
    K_G.add();
    B_P.clear();
    B_P.OPPDRAG_NR = "100";
    B_P.KONTO_NR = "2310";
    B_P.AAR = "2026";
    B_P.PERIODE = 1;
    B_P.BUDSJETT_1 = 100;
    B_P.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    AddParty("100", "P1");
    AddKontrakt("100", 1);
    AddLineRaw("100", 1, "2310", 400, 100);
    FAK.clear();
    FAK.OPPDRAG_NR = "100";
    FAK.BILAG_NR = 1;
    FAK.KONTRAKT_NR = 1;
    FAK.TEKST = "Faktura";
    FAK.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    F_L.clear();
    F_L.OPPDRAG_NR = "100";
    F_L.BILAG_NR = 1;
    F_L.KONTRAKT_NR = 1;
    F_L.KONTO_NR = "2310";
    F_L.BELOP = 100;
    F_L.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }

  // A form as its table calls it for a change of the record `read` reads
  // (its files opened first on the form's thread).
  Win Call(Outcome& out, void (*form)(), std::function<void()> open, std::function<void()> read,
           const std::string& caption) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, form, open, read] {
      Thr_Oppdrag_Nr = "100";
      open();
      read();
      Thr_Request = fw::kChange;
      form();
      out.response = Thr_Response;
      out.done = true;
    });
    return drv->waitWindow(caption);
  }
};

struct Form {
  const char* name;
  void (*form)();
  const char* caption;
  std::function<void()> open;         // its files
  std::function<void()> read;         // its record, into the buffer
  std::function<std::string()> text;  // the field typed into, as the buffer holds it
  const char* tab;
  const char* list;
  const char* field;                  // typed into before the key
};

TEST_F(LineListKeysTest, EnterAndEscOnAFormsLineList) {
  Economy();
  const Form invoice{"the invoice form", tav::contracts::FormFaktura, "Skjema faktura", [] { OpenDataFile(FAK); },
                     [] {
                       FAK.clear();
                       FAK.OPPDRAG_NR = "100";
                       FAK.BILAG_NR = 1;
                       FAK.get(FAK.FAKT_KEY);
                     },
                     [] { return FAK.TEKST.clip(); }, "LINJERTAB", "BROWSE_2", "FAK_TEKST"};
  const Form contract{"the contract form", tav::contracts::FormKontrakt, "Kontrakt/Bestilling",
                      [] { OpenDataFile(KON); },
                      [] {
                        KON.clear();
                        KON.OPPDRAG_NR = "100";
                        KON.KONTRAKT_NR = 1;
                        KON.get(KON.KONTR_KEY);
                      },
                      [] { return KON.TEKST.clip(); }, "LINJERTAB", "BROWSE_2", "KON_TEKST"};
  const Form budget{"the budget form", tav::budget::FormBudjsett, "Budsjett  (Oppdr: 100 Kto: 2310)",
                    [] {
                      OpenDataFile(BUD);
                      OpenDataFile(FOR);
                    },
                    [] {
                      BUD.clear();
                      BUD.OPPDRAG_NR = "100";
                      BUD.KONTO_NR = "2310";
                      BUD.get(BUD.BUDSJETT_KEY);
                    },
                    [] { return BUD.KONTO_TEKST.clip(); }, "PERIODER", "PERIODELISTE", "BUD_KONTO_TEKST"};
  const auto stored = [](const Form& f) {
    f.read();
    return f.text();
  };

  enum class Then { ChangesLine, Ok, Cancel, RowNo };
  struct Case {
    const Form& form;
    ui::Key key;
    bool editing;  // the list's row is edited in place when the key comes
    Then then;
    bool asks;     // the form's closing question first (answered No)
  } cases[] = {
      {invoice, ui::Key::Enter, false, Then::ChangesLine, false},
      {contract, ui::Key::Enter, false, Then::Ok, false},
      {budget, ui::Key::Enter, false, Then::Ok, false},
      {invoice, ui::Key::Esc, false, Then::Cancel, false},
      {contract, ui::Key::Esc, false, Then::Cancel, false},
      {budget, ui::Key::Esc, false, Then::Cancel, true},
      {budget, ui::Key::Esc, true, Then::RowNo, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Other than what an earlier case stored.
    const std::string typed = "Skrevet " + std::to_string(++n);
    SCOPED_TRACE(std::string(c.form.name) + (c.key == ui::Key::Enter ? ", Enter" : ", Esc") +
                 (c.editing ? " in a row edited" : ""));
    const std::string before = stored(c.form);
    Outcome out;
    Win w = Call(out, c.form.form, c.form.open, c.form.read, c.form.caption);
    drv->set(w, c.form.field, typed);
    drv->chooseTab(w, c.form.tab);
    drv->choose(w, c.form.list, 1);
    if (c.editing) {
      drv->key(w, c.form.list, ui::Key::CtrlEnter);
      drv->edit(w, c.form.list, "2099", c.key);
    } else {
      drv->key(w, c.form.list, c.key);
    }
    switch (c.then) {
      case Then::ChangesLine: {
        const std::vector<Win> open = drv->windows();
        const std::string line = open.empty() || open.back() == w ? "" : drv->window(open.back()).caption;
        EXPECT_EQ(line.rfind("Bilag nr: [1 - ", 0), 0u) << "no line form: '" << line << "'";
        EXPECT_TRUE(drv->isOpen(w)) << "the form closed";
        break;
      }
      case Then::Ok:
      case Then::Cancel:
        if (c.asks) {
          EXPECT_TRUE(drv->pending()) << "no closing question";
          if (drv->pending()) Answer(kAsk33, Button_No);
        }
        EXPECT_FALSE(drv->isOpen(w)) << "the form stayed open";
        break;
      case Then::RowNo:
        EXPECT_TRUE(drv->isOpen(w)) << "the form closed";
        EXPECT_EQ(drv->control(w, c.form.list).list.edit.row, 0) << "the row is still edited";
        EXPECT_EQ(Column(w, c.form.list), std::vector<std::string>{"2026"}) << "the row shows what was typed";
        break;
    }
    EXPECT_FALSE(drv->pending()) << drv->waitMessage().text;
    // What the case left open, newest first, closed unsaved.
    for (std::vector<Win> open = drv->windows(); !open.empty(); open = drv->windows()) {
      while (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
      drv->closeBox(open.back());
      while (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
      drv->waitClosed(open.back());
    }
    Finish(out);
    EXPECT_EQ(stored(c.form), c.then == Then::Ok ? typed : before);
    if (c.then == Then::Ok || c.then == Then::Cancel) {
      EXPECT_EQ(out.response, c.then == Then::Ok ? fw::kCompleted : fw::kCancelled);
    }
    EXPECT_EQ(All(B_P, B_P.BUDSJETT_PERIODER_KEY1, [] { return B_P.AAR.clip(); }),
              std::vector<std::string>{"2026"});
  }
}

}  // namespace
}  // namespace fwtest
