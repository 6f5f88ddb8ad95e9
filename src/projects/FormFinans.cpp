#include <cmath>
#include <cstring>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/long_range.h"
#include "framework/record.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "projects/projects.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

fw::HistoryRecord dittoFinans;

class FinansForm final : public fw::UpdateForm {
 public:
  FinansForm() : UpdateForm("Finansiering", FIN), oldAmount_(FIN.BELOP.get()) {
    actionInStatus = true;
    files = {File_Finans, File_Prosjekt};
    // Leader, members and the administrator keep the project's financing.
    checkAccess = true;
    right = "";
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoFinans;
    closing = Closing::Ask33;
    duplicateKeyText = "FIN:Finans_L_Key";
    insertText = "Ny post vil blli lagret";
    updateEntry = UpdateCascadeFinans;
    deleteEntry = DeleteCascadeFinans;
    snapshot = SnapshotLinksFinans;
    rememberKey = "FormFinans";
    // The line and the project's financing total are written together.
    transaction = true;
    transactionFiles = {File_Finans, File_Prosjekt};
  }

 private:
  std::string accessProject() override { return FIN.OPPDRAG_NR.clip(); }

  void build(ui::Window& w) override {
    w.help("FormFinans");
    field(w.root(), "FIN_KONTO", "Konto:", FIN.KONTO, "@s4").tip("Konto");
    field(w.root(), "FIN_LNR", "Løpenr.", FIN.LNR, "@n3").tip("Løpenummer");
    field(w.root(), "FIN_TEKST", "Tekst:", FIN.TEKST, "@s30").tip("Kontoens betegnelse");
    field(w.root(), "FIN_BELOP", "Belop:", FIN.BELOP, "@N-15.B").tip("Beløp for denne konto.");
    ui::Control& b = w.row("BUTTON_ROW");
    actionMessage(b);
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "").icon("Help.ico");
  }

  void opened() override { window().caption("Finansiering [" + FIN.OPPDRAG_NR.clip() + "]"); }

  // The stored total moves by the line's difference, on a fresh read of the
  // project inside the save's transaction; the caller's project buffer
  // keeps its own unsaved edits and takes only the new total.
  bool upkeep() override {
    const fw::Image mine = fw::imageOf(PRO);
    const size_t memoSize = PRO.memo() ? PRO.decl().memoSize : 0;
    const std::string memo(memoSize ? PRO.memo() : "", memoSize);
    const auto putBack = [&] {
      fw::restore(PRO, mine);
      if (memoSize) std::memcpy(PRO.memo(), memo.data(), memoSize);
    };
    PRO.OPPDRAG_NR = FIN.OPPDRAG_NR;
    PRO.get(PRO.PROSJEKT_KEY);
    if (st::errorCode() != st::NoError) {
      putBack();
      return true;  // a line without its project: no total to keep
    }
    const double difference = request() == fw::kDelete ? -oldAmount_ : FIN.BELOP.get() - oldAmount_;
    // A total past what the field holds refuses the save; the user is told
    // why, not that the transaction failed.
    const double financed = PRO.FINANSIERT.get() + difference;
    if (!LongFits(financed)) {
      refusal = LongRangeText("Pro:Finansiert", financed);
      putBack();
      return false;
    }
    PRO.FINANSIERT = financed;
    PRO.put();
    const bool ok = st::errorCode() == st::NoError;
    const int32_t total = PRO.FINANSIERT.get();
    putBack();
    if (ok) PRO.FINANSIERT = total;
    return ok;
  }

  double oldAmount_;
};

}  // namespace

void FormFinans() {
  FinansForm form;
  form.run();
}

}  // namespace tav::projects
