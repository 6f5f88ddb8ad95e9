#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "platform/store/error.h"
#include "shell/settings.h"
#include "shell/windows.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;

// The second line of each row.
constexpr int32_t kGrey = ui::rgb(0x80, 0x80, 0x80);

class DatasettList final : public fw::Browse {
 public:
  DatasettList() : Browse("Velg/endre datasett", DAT) {
    files = {File_Datasett};
    // The paths follow the data set chosen here, not the other way round.
    setsDataFileNames = false;
    deleteItem = "&Slett";
    addOrder({&DAT.DATASETT_KEY, 0, {}, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell datasett").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"Datasett navn", 30})
        .below({"Katalog datafiler", 40})
        .add({"Katalog fellesfiler", 40})
        .below({"Oppdragfiler", 40});
    makeList(w.root(), f, 8);
    ui::Control& buttons = w.row("BUTTON_ROW");
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.remove, "&Slett");
    buttons.button(ids.close, "Lukk");
    buttons.button("HELP", "&Hjelp").tip("Hjelp for dette vinduet");
  }

  ui::Row formatRow() override {
    ui::Cell data{DAT.DATAKATALOG.clip()}, assignment{DAT.OPPDRAGFILER.clip()};
    data.fg = assignment.fg = kGrey;
    return {ui::Cell{DAT.DATASETT_NAVN.clip()}, data, ui::Cell{DAT.FELLESFILER.clip()}, assignment};
  }

  void form() override { FormDatasett(); }
};

}  // namespace

void BrowseDatasett() {
  // Start-up raises the flag around its own calls; nobody is logged in then
  // and no settings are in force yet.
  const bool atStartup = GLO_OPPSTARTDATASETT == 1;
  if (!atStartup) SaveInnstillinger();
  const DatasettRecord inForce = DatasettInForce();
  const bool dataSetOpen = DAT.isOpen();
  {
    // Open until the choice has been read again below.
    OpenFiles opened{File_Datasett};
    // Refused for a lock, said: the window does not open, the data set in
    // force stays.
    if (!opened.opened()) return;
    Thr_Request = fw::kSelect;  // a picker, whoever calls
    DatasettList list;
    list.run();
    if (Thr_Response == fw::kCompleted) {
      {
        // Read and copied in one hold: another thread's read of the data
        // sets must not move the buffer in between.
        Hold h(DAT);
        DAT.get(DAT.DATASETT_KEY);
        PutDatasettInForce();
      }
      // The chosen data set is in force from here: its settings, and the
      // paths of the next procedure to start.
      LoadInnstillinger();
    } else if (!atStartup) {
      // The settings in force belong to the data set in force: without a
      // choice it stays, as it now stands in the file (the form may have
      // changed it), or as it was when it is gone.
      Hold h(DAT);
      DAT.clear();
      DAT.DATASETT_NAVN = inForce.DATASETT_NAVN;
      DAT.get(DAT.DATASETT_KEY);
      if (tav::store::errorCode() != tav::store::NoError) static_cast<DatasettRecord&>(DAT) = inForce;
      PutDatasettInForce();
    }
  }
  // The frame holds the data-set file open for the whole run; a use count
  // that drops to zero here must not leave it closed. Refused for a lock
  // (said), it stays closed until its next open.
  if (dataSetOpen && !DAT.isOpen()) OpenDataFile(DAT);
}

}  // namespace tav::shell
