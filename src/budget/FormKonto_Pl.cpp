/*
 * Edits one account plan record, held in the KPL buffer, through the shared UpdateForm. The
 * constructor sets the form's options and hands over the cascades for update and delete, and build
 * ties the fields to KPL. KKO holds the Kostra account belonging to it: refresh reads it by the
 * number in KPL, while the KOSTRA_BUTTON look-up goes the other way and copies the number and the
 * VAT code from KKO into KPL.
 */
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

// Kept outside the form, which holds only its address, so the record outlasts each KontoForm and
// is there when the next one opens.
fw::HistoryRecord dittoKonto_Pl;

class KontoForm final : public fw::UpdateForm {
 public:
  KontoForm() : UpdateForm("Konto", KPL) {
    actionInStatus = true;
    files = {File_Konto_Pl, File_Kostrakonto};
    checkAccess = true;
    right = "S";
    checkOnInsert = true;
    insertText = "Ny post vil bli lagret";
    changeText = "Posten vil bli endret";
    deleteText = "Tast Ok for å slette!";
    historyKey = ui::Key::CtrlGrave;
    history = &dittoKonto_Pl;
    closing = Closing::None;
    updateFlag = 1;
    duplicateKeyText = "Kpl:Konto_Pl_Key";
    updateEntry = UpdateCascadeKonto_Pl;
    deleteEntry = DeleteCascadeKonto_Pl;
    snapshot = SnapshotLinksKonto_Pl;
  }

 private:
  bool prime() override { return true; }  // the plan cleared the record

  void build(ui::Window& w) override {
    w.help("Skjema KontoPlan").resizable(true);
    field(w.root(), "KPL_KONTO_NR", "Kto.nr.:", KPL.KONTO_NR, "@s4").msg("Kontonummer");
    field(w.root(), "KPL_KONTO_TEKST", KPL.KONTO_TEKST, "@s20").msg("Konto tekst");
    auto& g = w.group("KOSTRA_GROUP", "KOSTRA");
    field(g, "KPL_ANSVAR", "Ansvar", KPL.ANSVAR, "@s7").msg("Ansvar");
    field(g, "KPL_TJENESTE", "Tjeneste", KPL.TJENESTE, "@s4").msg("Tjeneste");
    field(g, "KPL_ART", "Art", KPL.ART, "@s4").msg("Art");
    field(g, "KPL_FRI", "Fri", KPL.FRI, "@s4").msg("Fri");
    field(w.root(), "KPL_MVAKODE", "MVA kode:", KPL.MVAKODE, "@s2").msg("MVA kode");
    auto& r = w.row("KOSTRA_ROW");
    r.button("KOSTRA_BUTTON", "...").tip("Tabell Kostra-konto");
    r.string("KKO_TEKST", ui::bind(KKO.TEKST), "@s40");
    actionMessage(w.root());
    auto& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "").icon("Help.ico");
  }

  void refresh() override {
    KKO.KONTONUMMER = KPL.KONTONUMMER_KOSTRA;
    KKO.get(KKO.KONTO_KEY);
    // After a failed read the text shown is blank, not one left over from another account.
    if (tav::store::errorCode() != 0) KKO.clear();
  }

  bool handle(const ui::Event& ev) override {
    if (!ev.accepted("KOSTRA_BUTTON")) return false;
    // refresh empties KKO when the number is not found, and the parts may have been edited since,
    // so the number is set again before the look-up opens.
    KKO.KONTONUMMER = KPL.KONTONUMMER_KOSTRA;
    fw::RunPicker(BrowseKostrakonto);
    // The look-up's record replaces the four parts and the code whatever
    // the answer: the chosen account, the one highlighted, or a blank one.
    KPL.KONTONUMMER_KOSTRA = KKO.KONTONUMMER;
    KPL.MVAKODE = KKO.MVAKODE;
    refreshForm();
    return true;
  }
};

}  // namespace

void FormKonto_Pl() {
  KontoForm f;
  f.run();
}

}  // namespace tav::budget
