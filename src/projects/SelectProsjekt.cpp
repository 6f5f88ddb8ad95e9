/*
 * Lets the user choose a project from a list in which each row is joined with its assignment.
 * Shared globals hold the chosen leader and the two check boxes, so those choices outlast the
 * window, while the filter text starts blank. A changed control leads to a refresh; the reset then
 * settles the leader and filter, state picks the sort order, and keep drops the rows that the
 * order alone cannot leave out.
 */
#include <string>
#include <vector>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "framework/browse.h"
#include "platform/store/error.h"
#include "projects/projects.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
using ui::Ev;

// Sort states: own projects, one leader's projects, all projects.
enum State { Own = 1, Leader = 2, All = 3 };

class ProsjektPicker final : public fw::Browse {
 public:
  ProsjektPicker() : Browse("Velg prosjekt", PRO) {
    LOC_FILTER.clear();
    ids.insert.clear();
    ids.change.clear();
    ids.remove.clear();
    ids.sheet.clear();
    files = {File_Oppdrag, File_Prosjekt, File_Saksbeh};
    // The orders must be added in the sequence of the State values, because chooseOrder answers
    // with that number: Leader is 2 and takes the second one.
    addOrder({&PRO.PROSJEKT_KEY2, 1, [] { PRO.PROSJEKTLEDER = Glo_Ident.clip(); }, false, true});
    addOrder({&PRO.PROSJEKT_KEY2, 1, [] { PRO.PROSJEKTLEDER = Glo_Prosjektleder.clip(); }, false, true});
    addOrder({&PRO.PROSJEKT_KEY, 0, {}, true, true});
    // The assignment supplies the texts shown and the finish date and record that keep tests, so
    // it is found by the project's number for each row.
    list().join(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = PRO.OPPDRAG_NR; });
    list().chooseOrder = [] { return state(); };
  }

 private:
  // Own projects win over a chosen leader. With the box off, leader "ABC" gives Leader (2) and a
  // blank leader gives All (3).
  static int state() {
    if (GLO_KUNEGNE) return Own;
    return Glo_Prosjektleder.clip().empty() ? All : Leader;
  }

  void build(ui::Window& w) override {
    w.help("Velg Prosjekt").resizable(true);
    ui::ListFormat f;
    f.add({"Oppdr.nr.", 8})
        .add({"Sted/Sak", 50})
        .below({"", 50})
        .add({"Saksbeh", 10})
        .below({"", 2});
    ui::Control& l = makeList(w.root(), f, 10);
    l.icons({"MARK.ICO"});
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s40");
    w.dropList("GLO_PROSJEKTLEDER", ui::bind(Glo_Prosjektleder)).tip("Tabell over saksbehandlere");
    // Bound through a getter and a setter that turn the flag into a number and back: 0 is off,
    // anything else is on.
    w.check("GLO_IKKEAVSLUTTET", "Kun ikke Avsluttet",
            ui::Binding::number([] { return double(GLO_IKKEAVSLUTTET.load()); },
                                [](double v) { GLO_IKKEAVSLUTTET = v != 0; }));
    w.check("GLO_KUNEGNE", "Kun egne oppdrag", ui::bind(GLO_KUNEGNE)).tip("Kun egne oppdrag");
    ui::Control& b = w.row();
    b.button(ids.select, "&Velg");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico");
    // Comes after the drop list is made, since it finds that control by name.
    fillLeaders(w);
  }

  // The leader drop list, filled once: every case officer by ident.
  void fillLeaders(ui::Window& w) {
    // Runs parallel to leaders_: entry n here is the text shown for ident n there, so both must be
    // added to together.
    std::vector<std::string> texts;
    leaders_.clear();
    std::vector<SaksbehRecord> officers;
    SaksbehRows(officers);  // a walk that fails lists the officers read before it
    for (const SaksbehRecord& o : officers) {
      leaders_.push_back(o.IDENT.clip());
      std::string ident = o.IDENT.clip();
      // Gives the names a common left edge: "ABC" gets seven blanks, then two more, and the name
      // starts at position 13. A longer ident is cut in this text only, not in leaders_.
      ident.resize(10, ' ');
      texts.push_back(ident + "  " + o.NAVN.clip());
    }
    // With no officers to choose among, a leader left from before could not be changed in the
    // list, so it is blanked.
    if (leaders_.empty()) Glo_Prosjektleder = "";
    w["GLO_PROSJEKTLEDER"].choices(texts, leaders_);
  }

  // An exact comparison, letter case included, against the clipped idents.
  bool knownLeader(const std::string& ident) const {
    for (const std::string& l : leaders_)
      if (l == ident) return true;
    return false;
  }

  void beforeReset() override {
    // Own projects leave no leader chosen, for this window and the browse.
    if (GLO_KUNEGNE) Glo_Prosjektleder = "";
    // Follows the same flag that blanks the leader above; when the box is cleared again the list
    // shows all projects, not the former leader's.
    window()["GLO_PROSJEKTLEDER"].disable(GLO_KUNEGNE != 0);
    filter_.set(LOC_FILTER.clip());
  }

  // A finish date of 0 means not finished. The free text is tested against the assignment's record
  // alone, so a match found only in the project's fields does not keep the row.
  bool keep() override {
    if (GLO_IKKEAVSLUTTET && OPP.FERDIG_DATO != 0) return false;
    return filter_.keeps(static_cast<const OppdragRecord*>(&OPP), sizeof(OppdragRecord));
  }

  ui::Row formatRow() override {
    ui::Cell sak{OPP.SAK.clip()};
    sak.fg = ui::bgr(0x808080);
    ui::Cell mark;
    mark.fg = ui::bgr(0x808080);
    mark.icon = OPP.FERDIG_DATO != 0 ? 1 : 0;
    // The cells follow the columns as build added them, those placed below included: number,
    // place, case, officer, mark.
    return {ui::Cell{PRO.OPPDRAG_NR.clip()}, ui::Cell{OPP.STED.clip()}, sak, ui::Cell{OPP.SAKSBEH.clip()}, mark};
  }

  // The popup has the one item "&Velg", greyed unless there is a row to choose.
  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }

  bool handle(const ui::Event& ev) override {
    // A leader chosen in another window since the last fill shows as soon as
    // the user turns to the drop list.
    if (ev.is(Ev::Selected, "GLO_PROSJEKTLEDER")) {
      refreshWindow(true);
      // Left unhandled so that the event goes on to its usual treatment.
      return false;
    }
    if (ev.accepted("GLO_PROSJEKTLEDER")) {
      const std::string chosen = Glo_Prosjektleder.clip();
      // An ident not in the list sends the user back to the entry but is not blanked: the refresh
      // below still uses it as the leader.
      if (!chosen.empty() && !knownLeader(chosen)) window().select("GLO_PROSJEKTLEDER");
      refreshWindow(true);
      return true;
    }
    if (ev.accepted("GLO_IKKEAVSLUTTET") || ev.accepted("GLO_KUNEGNE")) {
      refreshWindow(true);
      return true;
    }
    return false;
  }

  Str<40> LOC_FILTER;
  fw::FreeTextFilter filter_;
  std::vector<std::string> leaders_;
};

}  // namespace

void SelectProsjekt() {
  ProsjektPicker picker;
  picker.run();
}

}  // namespace tav::projects
