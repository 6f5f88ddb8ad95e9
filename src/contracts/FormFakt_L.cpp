/*
 * Edits one line of an invoice, tied to a contract line by project, contract, account and change
 * number. The form reads the related records from those fields at each refresh, shows what is left
 * to invoice, and stores through SaveFakt_L. When the fields name no contract line, the picker is
 * opened and its choice copied back. The figure fakturerbart_ is worked out in refresh and used
 * later by the button and by checks, so a changed amount must be followed by a refresh.
 */
#include <string>
#include <vector>

#include "budget/upkeep.h"
#include "contracts/colours.h"
#include "contracts/contracts.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/warnings.h"
#include "framework/checked_read.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/text/strfun.h"
#include "platform/ui/services.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;


using fw::ReadOk;

using fw::ReadOrClear;

// The line's contract line: (project, contract, account, change number).
bool ReadKontr_L() {
  // The result tells whether the contract line exists, which the callers use to decide on opening
  // the picker. The shared K_L buffer is moved by the call, also when it is made only as a test.
  return ReadOrClear(K_L, K_L.KONTR_L_KEY, [] {
    K_L.OPPDRAG_NR = F_L.OPPDRAG_NR;
    K_L.KONTRAKT_NR = F_L.KONTRAKT_NR.get();
    K_L.KONTO_NR = F_L.KONTO_NR;
    K_L.ENDRING_NR = F_L.ENDRING_NR.get();
  });
}

// The line being edited lives in the F_L buffer; the members hold just the figures and the account
// text derived from it.
class Fakt_LForm final : public fw::UpdateForm {
 public:
  Fakt_LForm() : UpdateForm("Faktura konto", F_L) {
    files = {File_Budsjett, File_Budsjett_Perioder, File_Endring, File_Fakt_L,  File_Faktura,
             File_Kontr_L,  File_Kontrakt,          File_Kostrakonto, File_MVAkode, File_Prosjekt};
    checkAccess = true;
    right = "";
    deleteText = "Tast OK for å slette!";
    actionInStatus = true;
    saveThrough(SaveFakt_L);
    firstControl = "F_L_KONTO_NR";
  }

 private:
  std::string accessProject() override { return F_L.OPPDRAG_NR.clip(); }

  bool prime() override {
    // A new line takes its contract from the invoice in FAK, so the caller must have that invoice
    // in the buffer. The contract number is part of the key for finding the contract line.
    F_L.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
    return true;
  }

  void build(ui::Window& w) override {
    // The invoice is read before the caption is made, as its text is shown there.
    ReadOrClear(FAK, FAK.FAKT_KEY, [] {
      FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
      FAK.BILAG_NR = F_L.BILAG_NR.get();
    });
    w.caption("Bilag nr: [" + std::to_string(F_L.BILAG_NR.get()) + " - " + FAK.TEKST.clip() + "]");
    w.help("Skjema Faktura linje").icon("Tavrik.ico").resizable(true);
    // Must be taken before the user can edit the field: it is the part of the contract line's
    // invoiced amount that this line already accounts for. A new line accounts for none.
    oldBelop_ = request() == fw::kInsert ? 0 : F_L.BELOP.get();

    auto& k = w.row("KONTRAKT_ROW");
    k.prompt("KON_KONTRAKT_NR_PROMPT", "Kontrakt:");
    k.string("KON_KONTRAKT_NR", ui::bind(KON.KONTRAKT_NR), "@n4");
    k.string("KON_TEKST", ui::bind(KON.TEKST), "@s60");
    auto& konto = w.row("KONTO_ROW");
    field(konto, "F_L_KONTO_NR", "Konto nr.:", F_L.KONTO_NR, "@s8").tip("Bygningsdelskode");
    konto.button("CALLLOOKUP", "...").tip("Tabell over kontraktskonti");
    konto.string("LOC_KONTOTEKST", ui::bind(kontoTekst_), "@s30");
    auto& per = w.group("PERIODEGROUP", "");
    per.prompt("FAK_PERIODE_PROMPT", "Periode:");
    per.string("FAK_AAR", ui::bind(FAK.AAR), "@s4");
    per.string("FAK_PERIODE", ui::bind(FAK.PERIODE), "@n2B");
    auto& endr = w.row("ENDRING_ROW");
    field(endr, "F_L_ENDRING_NR", "Endring Nr:", F_L.ENDRING_NR, "@n_4B").tip("Endring nr");
    endr.string("END_EKSTERNT_NR", ui::bind(END.EKSTERNT_NR), "@s4");
    endr.string("END_TEKST", ui::bind(END.TEKST), "@s30");
    auto& kostra = w.group("KOSTRAGROUP", "KOSTRA");
    auto& kr = kostra.row("KOSTRA_ROW");
    field(kr, "F_L_ANSVAR", "Ansvar", F_L.ANSVAR, "@s10");
    field(kr, "F_L_TJENESTE", "Tjeneste", F_L.TJENESTE, "@s10");
    field(kr, "F_L_ART", "Art", F_L.ART, "@s10");
    field(kr, "F_L_FRI", "Fri", F_L.FRI, "@s10");
    kr.button("KOSTRABUTTON", "...").tip("Tabell kontoplan KOSTRA");
    auto& mva = w.row("MVA_ROW");
    mva.prompt("F_L_MVAKODE_PROMPT", "MVA-kode");
    mva.dropList("F_L_MVAKODE", ui::bind(F_L.MVAKODE));
    // The drop list is not made through field(), so it is tied to its record field here.
    track("F_L_MVAKODE", fw::fieldOf(F_L, F_L.MVAKODE));
    mva.string("MVA_BESKRIVELSE", ui::bind(MVA.BESKRIVELSE), "@s40");
    auto& belop = w.row("BELOP_ROW");
    field(belop, "F_L_BELOP", "Beløp:", F_L.BELOP, "@N-18`2B").tip("Beløp for denne bygn.del.");
    auto& disp = w.row("DISPONIBELT_ROW");
    disp.prompt("LOC_DISPONIBELTBUDSJETT_PROMPT", "Disponibelt budsjett:");
    disp.string("LOC_DISPONIBELTBUDSJETT", ui::bind(disponibelt_), "@n-18`2B");
    auto& fb = w.row("FAKTURERBART_ROW");
    fb.prompt("LOC_FAKTURERBART_PROMPT", "Fakturerbart");
    fb.string("LOC_FAKTURERBART", ui::bind(fakturerbart_), "@n-18`2");
    fb.button("SETTLIKFAKTURERBARTBUTTON", "").icon("Mark.ico").tip("Sett beløp lik fakturerbart");
    fb.image("IMAGE1", "Info.ico");
    actionMessage(w.root());
    auto& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "Hjelp");
  }

  void opened() override {
    // The VAT codes in code order into the drop list.
    std::vector<std::string> texts, values;
    MVA.clear();
    MVA.set(MVA.MVAKODE_KEY);
    // Both vectors grow together: the text at an index is what the user sees, the value at the
    // same index is what is stored.
    for (MVA.next(); ReadOk(); MVA.next()) {
      texts.push_back(MVA.MVAKODE.clip() + "\t" + MVA.BESKRIVELSE.clip());  // two columns
      values.push_back(MVA.MVAKODE.clip());
    }
    // NoRecErr is the normal end of the loop. Another error would leave the list of codes cut
    // short, so the form warns and closes as cancelled.
    if (st::errorCode() != st::NoRecErr && st::errorCode() != st::NoError) {
      ShowWarningText(35, "MVAkode");
      answer = fw::kCancelled;
      window().close();
      return;
    }
    // With no codes to choose from, a code left in the line could not be shown in the list.
    if (values.empty()) F_L.MVAKODE.clear();
    window()["F_L_MVAKODE"].choices(texts, values);
    ReadOrClear(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = F_L.OPPDRAG_NR; });
    // The period is shown only for a project whose budget is divided into periods.
    window()["PERIODEGROUP"].hide(PRO.PERIODISERT_BUDSJETT == 0);
  }

  // DisplayFakt_L.
  void refresh() override {
    // The reads below take their keys from F_L as it stands now, so the texts and figures follow
    // the fields just edited. The contract line and the budget line must be read before the
    // figures at the end are worked out.
    ui::Window& w = window();
    ReadOrClear(KKO, KKO.KONTO_KEY, [] { KKO.KONTONUMMER = F_L.KONTONUMMER_KOSTRA; });
    ReadOrClear(MVA, MVA.MVAKODE_KEY, [] { MVA.MVAKODE = F_L.MVAKODE; });
    ReadKontr_L();
    ReadOrClear(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = F_L.OPPDRAG_NR; });
    ReadOrClear(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = F_L.OPPDRAG_NR;
      END.ENDRING_NR = F_L.ENDRING_NR.get();
    });
    ReadOrClear(KON, KON.KONTR_KEY, [] {
      KON.OPPDRAG_NR = F_L.OPPDRAG_NR;
      KON.KONTRAKT_NR = F_L.KONTRAKT_NR.get();
    });
    ReadOrClear(FAK, FAK.FAKT_KEY, [] {
      FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
      FAK.BILAG_NR = F_L.BILAG_NR.get();
    });
    ReadOrClear(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = F_L.OPPDRAG_NR;
      BUD.KONTO_NR = F_L.KONTO_NR;
    });
    // What the budget has left after contracts: a budget of 1000 with 700 in contracts shows 300.
    disponibelt_ = BUD.BUDSJETT_2.get() - BUD.KONTRAKT.get();
    kontoTekst_ = BUD.KONTO_TEKST.clip();
    // With a contract line of 1000 and 600 invoiced, 400 is left. Changing this line from 200 to
    // 250 gives 400 + 200 - 250 = 350, since its old 200 is among the 600. For a new line the
    // figure stays 400 whatever is typed.
    fakturerbart_ = Fakturerbart(K_L, oldBelop_, F_L.BELOP.get(), request() == fw::kInsert);
    const bool over = fakturerbart_ < 0;
    w["IMAGE1"].hide(!over);
    w["F_L_BELOP"].fontColor(over ? kRed : kBlack);
    w["LOC_FAKTURERBART"].fontColor(over ? kRed : kBlue);
    w["KOSTRAGROUP"].disable(PRO.KOSTRA == 0);
  }

  // The KOSTRA account and VAT code of the line's budget line.
  void kostraFromBudget() {
    // While all fields are accepted, as before a save, codes the user has entered by hand must not
    // be replaced by those of the budget line.
    if (PRO.KOSTRA == 0 || window().acceptingAll()) return;
    F_L.ANSVAR = BUD.ANSVAR;
    F_L.TJENESTE = BUD.TJENESTE;
    F_L.ART = BUD.ART;
    F_L.FRI = BUD.FRI;
    F_L.MVAKODE = BUD.MVAKODE;
  }

  // The contract-line picker on the line's key; true when one was chosen.
  bool pickKontr_L() {
    // The key is put in the buffer first so that the picker starts from the line's own values.
    // After a choice K_L holds the chosen contract line, and the caller copies what it needs.
    K_L.OPPDRAG_NR = F_L.OPPDRAG_NR;
    K_L.KONTRAKT_NR = F_L.KONTRAKT_NR.get();
    K_L.KONTO_NR = F_L.KONTO_NR;
    K_L.ENDRING_NR = F_L.ENDRING_NR.get();
    return fw::CallPicker("SelectKontr_L");
  }

  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.accepted("F_L_KONTO_NR")) {
      refreshForm();
      // A blank account passes here and is caught by checks(). An unknown one opens the picker,
      // and closing that without a choice sends the cursor back to the field.
      if (!F_L.KONTO_NR.blank() && !ReadKontr_L()) {
        if (!pickKontr_L()) {
          w.select("F_L_KONTO_NR");
          return true;
        }
        F_L.KONTO_NR = K_L.KONTO_NR;
        // The change number goes with the account, because one account may have several contract
        // lines that differ only in that number.
        F_L.ENDRING_NR = K_L.ENDRING_NR.get();
      }
      // Refreshed again so that BUD holds the budget line of the account finally chosen;
      // kostraFromBudget copies from it.
      refreshForm();
      kostraFromBudget();
      w.display();
      return true;
    }
    if (ev.accepted("CALLLOOKUP")) {
      if (pickKontr_L()) {
        F_L.KONTO_NR = K_L.KONTO_NR;
        F_L.ENDRING_NR = K_L.ENDRING_NR.get();
      }
      refreshForm();
      kostraFromBudget();
      w.display();
      return true;
    }
    if (ev.accepted("F_L_ENDRING_NR")) {
      // Number 0 means the line belongs to no change, so there is nothing to look up.
      if (!w.acceptingAll() && F_L.ENDRING_NR.get() != 0 && !ReadKontr_L()) {
        if (!pickKontr_L()) {
          w.select("F_L_ENDRING_NR");
          return true;
        }
        // The whole key is taken over, so the line points at exactly the contract line that was
        // picked.
        F_L.OPPDRAG_NR = K_L.OPPDRAG_NR;
        F_L.KONTRAKT_NR = K_L.KONTRAKT_NR.get();
        F_L.KONTO_NR = K_L.KONTO_NR;
        F_L.ENDRING_NR = K_L.ENDRING_NR.get();
      }
      refreshForm();
      return true;
    }
    if (ev.accepted("KOSTRABUTTON")) {
      KKO.KONTONUMMER = F_L.KONTONUMMER_KOSTRA;
      // Closed without a choice, the picker changes nothing.
      if (fw::CallPicker("BrowseKostrakonto") && PRO.KOSTRA != 0) {
        // A part the project has a fixed value for is left as it is on the line; only the parts
        // blank in the project come from the chosen account.
        if (PRO.ANSVAR.blank()) F_L.ANSVAR = KKO.ANSVAR;
        if (PRO.TJENESTE.blank()) F_L.TJENESTE = KKO.TJENESTE;
        if (PRO.ART.blank()) F_L.ART = KKO.ART;
        if (PRO.FRI.blank()) F_L.FRI = KKO.FRI;
        F_L.MVAKODE = KKO.MVAKODE;
      }
      refreshForm();
      return true;
    }
    // A new amount changes what is left to invoice, and checks() relies on that figure being up to
    // date.
    if (ev.is(ui::Ev::NewSelection, "F_L_MVAKODE") || ev.accepted("F_L_MVAKODE") || ev.accepted("F_L_BELOP")) {
      refreshForm();
      return true;
    }
    if (ev.accepted("SETTLIKFAKTURERBARTBUTTON")) {
      if (!w.acceptingAll()) F_L.BELOP = fakturerbart_;
      w.display();
      return true;
    }
    return false;
  }

  bool checks() override {
    // A line can be deleted even if its contract line or change is gone, so nothing is required of
    // it.
    if (request() == fw::kDelete) return true;
    ui::Window& w = window();
    // The save needs an existing contract line; a missing one stops it with the cursor on the
    // account.
    if (!fw::Required(fw::CheckRead(ReadKontr_L), w, "F_L_KONTO_NR", "Kontraktlinjeposten finnes IKKE!"))
      return false;
    if (F_L.ENDRING_NR.get() != 0) {
      const fw::Exists endring = fw::ReadChecked(END, END.ENDRING_KEY, [] {
        END.OPPDRAG_NR = F_L.OPPDRAG_NR;
        END.ENDRING_NR = F_L.ENDRING_NR.get();
      });
      if (!fw::Required(endring, w, "F_L_ENDRING_NR", "Endringen finnes IKKE!")) return false;
    }
    // An overrun is allowed after a question, with No as the default answer. At -350 the sign is
    // turned and the user is told of an overrun of 350.
    if (fakturerbart_ < 0) {
      // The picture pads the number to a fixed width; the padding is removed so that the amount
      // follows directly after "kr".
      const std::string overrun = tav::clip(tav::left(formatPicture("@N-12.B", -fakturerbart_)));
      if (ui::message("Obs! Beløp overskrider fakturerbart for denne kontraktslinjen med kr " + overrun +
                          "|Vil du fortsette?",
                      "Advarsel!", ui::Icon::Information, ui::Button::Yes | ui::Button::No,
                      ui::Button::No) != ui::Button::Yes)
        return false;
    }
    return true;
  }

  double oldBelop_ = 0;
  // Set by refresh and bound to the window; fakturerbart_ is negative when the contract line is
  // over-invoiced.
  double disponibelt_ = 0, fakturerbart_ = 0;
  std::string kontoTekst_;
};

}  // namespace

void FormFakt_L() {
  Fakt_LForm f;
  f.run();
}

}  // namespace tav::contracts
