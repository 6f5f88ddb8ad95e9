#include <string>
#include <vector>

#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/store/error.h"

namespace tav::budget {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// One ditto record for every thread's form.
fw::HistoryRecord dittoKostrakonto;

class KostraForm final : public fw::UpdateForm {
 public:
  KostraForm() : UpdateForm("Skjema Kostra-konto", KKO) {
    files = {File_Kostrakonto, File_MVAkode};
    checkAccess = true;
    right = "S";
    checkOnInsert = true;
    insertText = "Ny post vil blli lagret";
    changeText = "Posten vil bli endret";
    deleteText = "Tast Ok for å slette";
    actionInStatus = true;
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoKostrakonto;
    closing = Closing::Ask33;
    rememberKey = "FormKostrakonto";
    updateFlag = 1;
    duplicateKeyText = "Kko:Konto_Key";
    updateEntry = UpdateCascadeKostrakonto;
    deleteEntry = DeleteCascadeKostrakonto;
  }

 private:
  bool prime() override { return true; }

  void build(ui::Window& w) override {
    w.help("Skjema Kostra-konto");
    auto& g = w.group("KONTONUMMER_GROUP", "Kontonummer");
    field(g, "KKO_ANSVAR", "Ansvar:", KKO.ANSVAR, "@s10").tip("Ansvar");
    field(g, "KKO_TJENESTE", "Tjeneste:", KKO.TJENESTE, "@s10").tip("Tjeneste");
    field(g, "KKO_ART", "Art:", KKO.ART, "@s10").tip("Art");
    field(g, "KKO_FRI", "Fri:", KKO.FRI, "@s10").tip("Fri");
    field(w.root(), "KKO_TEKST", "Tekst:", KKO.TEKST, "@s40").tip("Tekst");
    w.prompt("KKO_MVAKODE_PROMPT", "MVA kode:");
    w.dropList("KKO_MVAKODE", ui::bind(KKO.MVAKODE)).tip("MVA kode");
    w.string("MVA_BESKRIVELSE", ui::bind(MVA.BESKRIVELSE), "@s40");
    actionMessage(w.root());
    auto& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "Hjelp");
    fillCodes(w);
  }

  // The VAT codes, sorted by code; a code not among them is blanked.
  void fillCodes(ui::Window& w) {
    std::vector<std::string> texts;
    codes_.clear();
    MVA.set(MVA.MVAKODE_KEY);
    for (MVA.next(); tav::store::errorCode() == 0; MVA.next()) {
      codes_.push_back(MVA.MVAKODE.clip());
      std::string code = MVA.MVAKODE.clip();
      code.resize(4, ' ');
      texts.push_back(code + MVA.BESKRIVELSE.clip());
    }
    // A list cut short by a failed read (a lock) says nothing of the codes
    // it did not reach.
    codesComplete_ = tav::store::errorCode() == tav::store::NoRecErr;
    w["KKO_MVAKODE"].choices(texts, codes_);
  }
  // After the opening copy: a stored code that is gone is blanked, a change
  // the closing question sees.
  void opened() override {
    // Read again when the first reading was cut short; failing again, the
    // form goes back to its caller.
    if (!codesComplete_) fillCodes(window());
    blankUnknown();
    refreshForm();
  }
  void blankUnknown() {
    if (!codesComplete_) return;
    const std::string code = KKO.MVAKODE.clip();
    for (const std::string& c : codes_)
      if (c == code) return;
    KKO.MVAKODE.clear();
  }

  void refresh() override {
    MVA.MVAKODE = KKO.MVAKODE;
    MVA.get(MVA.MVAKODE_KEY);
    if (tav::store::errorCode() != 0) MVA.clear();
  }

  bool checks() override {
    if (request() != fw::kDelete) blankUnknown();
    return true;
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("KKO_MVAKODE") || ev.is(ui::Ev::NewSelection, "KKO_MVAKODE")) {
      blankUnknown();
      refreshForm();
      return true;
    }
    return false;
  }

  std::vector<std::string> codes_;
  bool codesComplete_ = false;
};

}  // namespace

void FormKostrakonto() {
  KostraForm f;
  f.run();
}

}  // namespace tav::budget
