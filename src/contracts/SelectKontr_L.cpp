/*
 * Shows the lines of one contract in a list from which the user picks one. The constructor limits
 * the list to the project and contract in KON and joins the budget line and change to each row;
 * build lays out the window, and formatRow turns the joined buffers into cells. KON must therefore
 * hold the contract before SelectKontr_L is called.
 */
#include <string>

#include "contracts/colours.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "platform/text/picture.h"
#include "platform/text/strfun.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The lines of the contract in the Kontrakt buffer, with what each has left
// to invoice.
class Kontr_LPicker final : public fw::Browse {
 public:
  Kontr_LPicker() : Browse("Kontraktskonti", K_L) {
    ids = Ids::Plain();
    files = {File_Budsjett, File_Endring, File_Fakt_L, File_Kontr_L, File_Kontrakt};
    // The 2 fixes the first two key fields, project and contract, which the function below fills
    // from KON. The rest of the key orders the rows.
    addOrder({&K_L.KONTR_L_KEY, 2,
              [] {
                K_L.OPPDRAG_NR = KON.OPPDRAG_NR;
                K_L.KONTRAKT_NR = KON.KONTRAKT_NR.get();
              },
              true, true});
    // The budget line supplies the account text and the four codes that the contract line does not
    // hold itself.
    list().join(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = K_L.OPPDRAG_NR;
      BUD.KONTO_NR = K_L.KONTO_NR;
    });
    // A line without a change has ENDRING_NR 0, the value the save checks also treat as no change.
    list().join(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = K_L.OPPDRAG_NR;
      END.ENDRING_NR = K_L.ENDRING_NR.get();
    });
    list().locateFirst = true;
  }

 private:
  void build(ui::Window& w) override {
    w.caption("Kontraktskonti [kontrakt " + std::to_string(F_L.KONTRAKT_NR.get()) + "]");
    w.help("Velg Kontraktskonti").icon("Tavrik.ico");
    // The columns are matched to the cells of formatRow by position alone: eleven here and eleven
    // there. A column added, moved or removed must be changed in both places.
    makeList(w.root(), ui::ListFormat()
                           .add({"Kto Nr/", 8})
                           .below({"Endring Nr", 5, ui::Align::Right})
                           .beside({"Skjema", 4})
                           .add({"Konto tekst", 30})
                           .below({"Tekst", 30})
                           .add({"Ansvar", 7})
                           .add({"Tjeneste", 5})
                           .add({"Art", 5})
                           .add({"Fri", 5})
                           .add({"Fakturerbart", 15, ui::Align::Left})
                           .add({"Beløp", 15, ui::Align::Right}));
    auto& b = w.row("BUTTON_ROW");
    b.button(ids.select, "&Velg");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico");
  }

  ui::Row formatRow() override {
    // Red marks the three cells taken from the change, so that they stand apart from the account
    // values they share a column with.
    auto red = [](std::string t) {
      ui::Cell c{std::move(t)};
      c.fg = kRed;
      return c;
    };
    // What is left to invoice is worked out for each row and stored nowhere: an amount of 100 000
    // with 40 000 invoiced shows 60 000. It turns negative when more is invoiced than the line
    // holds.
    return {ui::Cell{K_L.KONTO_NR.clip()},
            red(formatPicture("@n_4", END.ENDRING_NR.get())),
            red(END.EKSTERNT_NR.clip()),
            ui::Cell{BUD.KONTO_TEKST.clip().substr(0, 30)},
            red(END.TEKST.clip().substr(0, 30)),
            ui::Cell{BUD.ANSVAR.clip().substr(0, 7)},
            ui::Cell{BUD.TJENESTE.clip().substr(0, 4)},
            ui::Cell{BUD.ART.clip().substr(0, 4)},
            ui::Cell{BUD.FRI.clip().substr(0, 4)},
            // Left-aligned: the amount without the blanks its picture pads
            // it with, which would stand it flush right.
            ui::Cell{tav::clip(tav::left(formatPicture("@n-15`2", K_L.BELOP.get() - K_L.FAKTURERT.get())))},
            ui::Cell{formatPicture("@N-15`2B", K_L.BELOP.get())}};
  }
};

}  // namespace

void SelectKontr_L() {
  Kontr_LPicker picker;
  picker.run();
}

}  // namespace tav::contracts
