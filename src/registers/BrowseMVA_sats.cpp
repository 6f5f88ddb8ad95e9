#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"
#include "framework/procedures.h"
#include "platform/text/picture.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// Two decimals after a comma, blank for 0.
constexpr const char* kSatsPicture = "@n5`2B";

// Projects keep the rate itself, not a reference to this list: every user
// may edit it, and no project changes with a row here.
class MVA_satsList final : public fw::EditInPlaceBrowse {
 public:
  MVA_satsList()
      : EditInPlaceBrowse("Tabell MVA-satser", MVS, editor_),
        editor_(MVS, "MVS:Mva_sats_key", {UpdateCascadeMVA_sats, DeleteCascadeMVA_sats, nullptr}) {
    files = {File_MVA_sats};
    // Only the frame starts it, after it has named the data files.
    setsDataFileNames = false;
    ids = Ids::Plain();
    deleteItem = "&Slett";
    editor_.column(MVS.SATS, 1);
    editor_.column(MVS.BESKRIVELSE, 2);
    addOrder({&MVS.MVA_SATS_KEY, 0, {}, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell MVA-satser").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"Sats", 6, ui::Align::Right, kSatsPicture}).add({"Beskrivelse", 40, ui::Align::Left, "@s40"});
    makeList(w.root(), f, 10);
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.remove, "&Slett");
    buttons.button(ids.close, "Lukk");
    buttons.button("HELP", "").icon("Help.ico").msg("See this window help");
  }

  ui::Row formatRow() override {
    std::string sats = formatPicture(kSatsPicture, MVS.SATS.get());
    sats.erase(0, sats.find_first_not_of(' ') == std::string::npos ? sats.size() : sats.find_first_not_of(' '));
    return {ui::Cell{sats}, ui::Cell{MVS.BESKRIVELSE.clip()}};
  }

  fw::RegisterEditInPlace editor_;
};

}  // namespace

void BrowseMVA_sats() {
  MVA_satsList list;
  list.run();
}

}  // namespace tav::registers
