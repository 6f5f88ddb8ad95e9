/*
 * Lets the user pick one of the current project's contracts, by contract number or by party.
 * Thr_Oppdrag_Nr steers it all: it limits both orders and selects the project whose place and case
 * stand in the window's head. Each row joins the contract to its party, and the filter text is
 * read from the entry field through a callback.
 */
#include <string>

#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

class KontraktPicker final : public fw::Browse {
 public:
  KontraktPicker() : Browse("Tabell kontrakter", KON) {
    LOC_FILTER.clear();
    // Without these ids the list offers no insert, change or delete, and build makes no buttons
    // for them. Contracts are only picked here.
    ids.insert.clear();
    ids.change.clear();
    ids.remove.clear();
    files = {File_Kontr_P, File_Kontrakt, File_Oppdrag};
    // Both orders share this function, so changing tab reorders the rows but stays within the
    // project. The orders are added in the same sequence as the tabs in build.
    auto project = [] { KON.OPPDRAG_NR = Thr_Oppdrag_Nr; };
    addOrder({&KON.KONTR_KEY, 1, project, true, true});
    addOrder({&KON.KONTR_KEY2, 1, project, true, true});
    // Party numbers are looked up together with the project, as the key holds both.
    list().join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
    });
    // K_P is named because the party's name is shown in the row but lies outside the contract
    // record.
    freeTextFilter([this] { return LOC_FILTER.clip(); }, {&K_P});
    list().locateFirst = true;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Velg kontrakt").icon("Tavrik.ico").resizable(true);
    auto& head = w.row("HEAD_ROW");
    head.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag:");
    head.string("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8");
    head.string("OPP_STED", ui::bind(OPP.STED), "@s50");
    head.string("OPP_SAK", ui::bind(OPP.SAK), "@s50");
    // Seven columns, filled by position from the seven cells of formatRow; keep the two in step.
    makeList(w.root(), ui::ListFormat()
                           .add({"Kontr. Nr", 15})
                           .below({"Kontr P Nr", 15})
                           .add({"Tekst", 50})
                           .below({"Kontr part", 50})
                           .add({"Dato", 10})
                           .add({"Sum", 15})
                           .add({"Fakturert", 15}));
    auto& sheet = w.sheet(ids.sheet);
    sheet.tab("TAB_NR", "&Kontrakter på Nr.");
    sheet.tab("TAB_PART", "Kontrakter på kontrakts&part");
    auto& b = w.row("BUTTON_ROW");
    b.button(ids.select, "&Velg");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s200");
  }

  // The head is bound to the OPP buffer, so the project is read into it here. If the read fails
  // the buffer is cleared again, and the place and case stand blank instead of showing another
  // project's.
  void beforeReset() override {
    OPP.clear();
    OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (tav::store::errorCode() != tav::store::NoError) OPP.clear();
  }

  ui::Row formatRow() override {
    return {ui::Cell{formatPicture("@n4", KON.KONTRAKT_NR.get())},
            ui::Cell{KON.KONTR_P_NR.clip()},
            ui::Cell{KON.TEKST.clip().substr(0, 50)},
            ui::Cell{K_P.KONTR_PART.clip()},
            ui::Cell{formatPicture("@d5.", KON.GODKJ_DATO.get())},
            ui::Cell{formatPicture("@N-15`2B", KON.SUM.get())},
            ui::Cell{formatPicture("@n-15`2B", KON.FAKTURERT.get())}};
  }

  // Bound to the entry field and read by the filter callback through this, so it must live as long
  // as the picker.
  Str<200> LOC_FILTER;
};

}  // namespace

void SelectKontrakt() {
  KontraktPicker picker;
  picker.run();
}

}  // namespace tav::contracts
