/*
 * Lists the account groups and lets their code and text be edited in the rows themselves, so no
 * form is opened here. formatRow shows the shared K_G record, while editor_ works on the same two
 * fields and carries the cascades for updates and deletes.
 */
#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"

namespace tav::budget {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The names of the account groups, edited in the list; only the
// administrator adds, changes and deletes.
class KontogruppeList final : public fw::EditInPlaceBrowse {
 public:
  // The base receives editor_ before that member is constructed, so the base constructor must not
  // use it yet. The columns are added in the body, where both exist.
  KontogruppeList()
      : EditInPlaceBrowse("Tabell kontogruppe", K_G, editor_),
        editor_(K_G, "K_g:Kkto_gruppe_Key", {UpdateCascadeKonto_gruppe, DeleteCascadeKonto_gruppe, nullptr}) {
    files = {File_Konto_gruppe};
    ids = Ids::Plain();
    deleteItem = "&Slett";
    right = "S";
    // The numbers 1 and 2 follow the order of the columns in build.
    editor_.column(K_G.KTO_GRUPPE, 1);
    editor_.column(K_G.KTO_GRUPPE_TEKST, 2);
    addOrder({&K_G.KKTO_GRUPPE_KEY, 0, {}, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell kontogruppe");
    ui::ListFormat f;
    f.add({"Kontogruppe", 11, ui::Align::Center, "@s1"}).add({"Kontogruppe tekst", 20, ui::Align::Left, "@s20"});
    makeList(w.root(), f, 8);
    auto& b = w.row("BUTTONS");
    b.button(ids.select, "&Velg");
    b.button(ids.insert, "&Ny");
    b.button(ids.change, "&Endre");
    b.button(ids.remove, "&Slett");
    b.button(ids.close, "Lukk");
  }
  ui::Row formatRow() override { return {ui::Cell{K_G.KTO_GRUPPE.clip()}, ui::Cell{K_G.KTO_GRUPPE_TEKST.clip()}}; }
  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }

  fw::RegisterEditInPlace editor_;
};

}  // namespace

void BrowseKonto_gruppe() {
  KontogruppeList l;
  l.run();
}

}  // namespace tav::budget
