// The action line of each form around a project: the words differ from form
// to form, typing slips included, and a user knows each form by them.
#include <chrono>
#include <thread>

#include "around_fixture.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;

// Opens the project form and the financing form for insert, change and delete, and compares each
// window's action line with a literal text. A started thread opens its files, sets its project
// number, lets the case's prime function fill the file buffers, sets the request and runs the
// form. The test thread meanwhile waits for the caption, reads the line and cancels. Priming
// belongs on the started thread and before the procedure, because the form works on that thread's
// buffers.
void ReadProject() {
  PRO.OPPDRAG_NR = "P1";
  PRO.get(PRO.PROSJEKT_KEY);
  OPP.OPPDRAG_NR = "P1";
  OPP.get(OPP.OPPDRAG_KEY1);
}
void PrimeFinans() {
  ReadProject();
  FIN.OPPDRAG_NR = "P1";
  FIN.KONTO = "10";
  FIN.LNR = 1;
  FIN.get(FIN.FINANS_L_KEY);
}
void NewFinans() {
  ReadProject();
  FIN.clear();
  FIN.OPPDRAG_NR = "P1";
}
void NewProsjekt() {
  PRO.clear();
  OPP.clear();
}

struct Case {
  const char* name;
  void (*procedure)();
  const char* caption;
  void (*prime)();
  int request;
  const char* text;
};
// The texts are compared letter for letter, so "blli" and the "Ok ... !" of the financing form are
// the expected wording; tidying them here breaks the test.
const Case kCases[] = {
    {"ProsjektInsert", tav::projects::FormProsjekt, "Skjema Prosjekt", NewProsjekt, fw::kInsert,
     "Ny post vil bli lagret"},
    {"ProsjektChange", tav::projects::FormProsjekt, "Skjema Prosjekt", ReadProject, fw::kChange,
     "Posten vil bli endret"},
    {"ProsjektDelete", tav::projects::FormProsjekt, "Skjema Prosjekt", ReadProject, fw::kDelete,
     "Tast OK for å slette posten"},
    {"FinansInsert", tav::projects::FormFinans, "Finansiering [P1]", NewFinans, fw::kInsert,
     "Ny post vil blli lagret"},
    {"FinansChange", tav::projects::FormFinans, "Finansiering [P1]", PrimeFinans, fw::kChange,
     "Posten vil bli endret"},
    {"FinansDelete", tav::projects::FormFinans, "Finansiering [P1]", PrimeFinans, fw::kDelete,
     "Tast Ok for å slette!"},
};

class ActionTexts : public AroundProjectTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    AroundProjectTest::SetUp();
    AddProject("P1");
    Open(FIN);
    FIN.clear();
    FIN.OPPDRAG_NR = "P1";
    FIN.KONTO = "10";
    FIN.LNR = 1;
    FIN.BELOP = 500;
    FIN.add();
  }
};

TEST_P(ActionTexts, EachFormSaysWhatItWillDoInItsOwnWords) {
  const Case& c = GetParam();
  Glo_Ident = "VEVOZU";
  // Shared ownership, because the wait at the end gives up after 500 rounds of 2 ms, about a
  // second, and the form's thread may still set the flag after the test body has returned.
  auto done = std::make_shared<std::atomic<bool>>(false);
  tav::START([c, done] {
    OpenFiles held{File_Prosjekt, File_Oppdrag, File_Finans};
    Thr_Oppdrag_Nr = "P1";
    c.prime();
    Thr_Request = c.request;
    c.procedure();
    *done = true;
  });
  Win w = drv->waitWindow(c.caption);
  EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), c.text);
  drv->press(w, "CANCEL");
  while (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
  drv->waitClosed(w);
  for (int i = 0; i < 500 && !*done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

INSTANTIATE_TEST_SUITE_P(Forms, ActionTexts, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fwtest
