/*
 * Runs the entry form for one contract line, held in the global record K_L: an account with an
 * amount, optionally tied to a change order. refresh() reads the related records and works out the
 * available budget, and checks() asks the user before a line that overruns it is saved. A new line
 * may also carry an expected change handed over by another part of the program. The constructor
 * picks up its ticket, takeTransfer() fetches the change when it is ready, the save routine
 * receives it along with the line, and closeUpkeep() lets it go.
 */
#include <cmath>
#include <optional>
#include <string>

#include "budget/upkeep.h"
#include "changes/transfer.h"
#include "contracts/colours.h"
#include "contracts/contracts.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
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

// Fills BUD from the line's project and account. refresh() depends on it for the texts, the VAT
// code and the budget figures, and checks() uses the result to refuse an unknown account.
bool ReadBudsjett() {
  return ReadOrClear(BUD, BUD.BUDSJETT_KEY, [] {
    BUD.OPPDRAG_NR = K_L.OPPDRAG_NR;
    BUD.KONTO_NR = K_L.KONTO_NR;
  });
}

bool ReadEndring() {
  return ReadOrClear(END, END.ENDRING_KEY, [] {
    END.OPPDRAG_NR = K_L.OPPDRAG_NR;
    END.ENDRING_NR = K_L.ENDRING_NR.get();
  });
}

// The change-order controls, shown with the check box; their prompt
// "Endring Nr:" stays.
constexpr const char* kEndringControls[] = {"K_L_ENDRING_NR", "ENDRINGBUTTON", "END_EKSTERNT_NR", "END_TEKST"};

class Kontr_LForm final : public fw::UpdateForm {
 public:
  Kontr_LForm() : UpdateForm("Kontrakt konto", K_L) {
    files = {File_Budsjett, File_Endring, File_Fakt_L, File_Kontr_L, File_Kontrakt, File_MVAkode, File_Prosjekt};
    checkAccess = true;
    right = "";
    deleteText = "Tast OK for å slette!";
    actionInStatus = true;
    duplicateKeyText = "Nøkkel på Oppdrag, kontrakt, konto og endring";
    // The expected change handed over with this new line goes in its save.
    saveEntry = [this](int request, const void* opening) {
      // The opening bytes are read as a Kontr_LRecord, the type of the K_L given to UpdateForm.
      // The expected change is passed as a pointer into transfer_, or null when there is none; the
      // form keeps ownership, so it has to stay in place until the save returns.
      const SaveResult r = SaveKontr_L(request, *static_cast<const Kontr_LRecord*>(opening),
                                       transfer_ ? &*transfer_ : nullptr);
      return EntryResult{r.response, r.reread, r.close};
    };
    firstControl = "K_L_KONTO_NR";
    // The ticket is taken and the global set to zero at once, so that a contract line form opened
    // later does not pick up the same hand-over. The caller has to set it before this constructor
    // runs.
    ticket_ = tav::changes::TransferForNextForm;
    tav::changes::TransferForNextForm = 0;
    // Kept as a copy because the hand-over is looked up by project and ticket together, also at
    // closing, when K_L may hold something else.
    project_ = K_L.OPPDRAG_NR.clip();

    Lookup konto(InPass::Runs);
    konto.field = "K_L_KONTO_NR";
    konto.button = "CALLLOOKUP";
    konto.blank = [] { return K_L.KONTO_NR.blank(); };
    // Puts the line's own key in BUD before the picker is called. The choice comes back the same
    // way, through BUD, and take() copies both key fields to the line.
    konto.start = [] {
      BUD.OPPDRAG_NR = K_L.OPPDRAG_NR;
      BUD.KONTO_NR = K_L.KONTO_NR;
    };
    konto.found = [] { return ReadBudsjett(); };
    konto.picker = [] { fw::CallProcedure("BrowseBudsjettKonto"); };
    konto.take = [] {
      K_L.OPPDRAG_NR = BUD.OPPDRAG_NR;
      K_L.KONTO_NR = BUD.KONTO_NR;
    };
    lookup(konto);
  }

 private:
  std::string accessProject() override { return K_L.OPPDRAG_NR.clip(); }

  // A new line without a contract asks for one: the picker stands on the
  // contract of the expected change being transferred, if any.
  bool prime() override {
    // A line that already has its contract goes straight on. Otherwise the picker must give one:
    // cancelling it returns false, and no line is started without a contract.
    if (K_L.KONTRAKT_NR.get() != 0) return true;
    KON.clear();
    KON.OPPDRAG_NR = K_L.OPPDRAG_NR;
    KON.KONTRAKT_NR = FOR.KONTRAKT_NR.get();
    if (!fw::CallPicker("SelectKontrakt")) return false;
    K_L.KONTRAKT_NR = KON.KONTRAKT_NR.get();
    return true;
  }

  void build(ui::Window& w) override {
    // Read here, before the first refresh, because the caption needs the contract text.
    ReadOrClear(KON, KON.KONTR_KEY, [] {
      KON.OPPDRAG_NR = K_L.OPPDRAG_NR;
      KON.KONTRAKT_NR = K_L.KONTRAKT_NR.get();
    });
    w.caption("Kontrakt nr: [" + std::to_string(K_L.KONTRAKT_NR.get()) + " - " + KON.TEKST.clip() + "]");
    w.help("Skjema Kontrakt konto").icon("Tavrik.ico").resizable(true);
    // The amount the stored line already has, which AvailableBudget() gets beside the amount now
    // in the field. A new line has nothing stored, so it counts as 0 even if K_L comes with an
    // amount filled in.
    oldBelop_ = request() == fw::kInsert ? 0 : K_L.BELOP.get();

    auto& konto = w.row("KONTO_ROW");
    field(konto, "K_L_KONTO_NR", "Konto nr.:", K_L.KONTO_NR, "@s8").tip("Bygningsdelskode");
    konto.button("CALLLOOKUP", "...").tip("Tabell over budsjettkonti");
    konto.string("LOC_KONTO_TEKST", ui::bind(kontoTekst_), "@s20");
    auto& endr = w.row("ENDRING_ROW");
    checkField(endr, "K_L_ENDRING", "Endring", K_L.ENDRING).tip("Endring Logisk");
    field(endr, "K_L_ENDRING_NR", "Endring Nr:", K_L.ENDRING_NR, "@n_4B").tip("Endring nr");
    endr.button("ENDRINGBUTTON", "...");
    endr.string("END_EKSTERNT_NR", ui::bind(END.EKSTERNT_NR), "@s4");
    endr.string("END_TEKST", ui::bind(END.TEKST), "@s30");
    // Shown and hidden by the check box and the amount as the user goes:
    // nothing under the mouse moves when they come or go.
    for (const char* id : kEndringControls) w[id].keepSpace();
    auto& kostra = w.group("KOSTRAGROUP", "KOSTRA");
    auto& kr = kostra.row("KOSTRA_ROW");
    kr.prompt("LOC_ANSVAR_PROMPT", "Ansvar");
    kr.string("LOC_ANSVAR", ui::bind(ansvar_), "@s10");
    kr.prompt("LOC_TJENESTE_PROMPT", "Tjeneste");
    kr.string("LOC_TJENESTE", ui::bind(tjeneste_), "@s10");
    kr.prompt("LOC_ART_PROMPT", "Art");
    kr.string("LOC_ART", ui::bind(art_), "@s10");
    kr.prompt("LOC_FRI_PROMPT", "Fri");
    kr.string("LOC_FRI", ui::bind(fri_), "@s10");
    auto& mva = w.row("MVA_ROW");
    mva.prompt("LOC_MVAKODE_PROMPT", "MVA-kode");
    mva.string("LOC_MVAKODE", ui::bind(mvakode_), "@s2");
    mva.string("MVA_BESKRIVELSE", ui::bind(MVA.BESKRIVELSE), "@s30");
    auto& disp = w.row("DISPONIBELT_ROW");
    disp.prompt("LOC_DISPONIBELTBUDSJETT_PROMPT", "Disponibelt Budsjett:");
    disp.string("LOC_DISPONIBELTBUDSJETT", ui::bind(disponibelt_), "@n-15.B");
    disp.image("IMAGE1", "Info.ico").keepSpace();
    auto& fakt = w.row("FAKTURERT_ROW");
    fakt.prompt("K_L_FAKTURERT_PROMPT", "Fakturert");
    fakt.string("K_L_FAKTURERT", ui::bind(K_L.FAKTURERT), "@n-18`2B");
    auto& belop = w.row("BELOP_ROW");
    field(belop, "K_L_BELOP", "Beløp:", K_L.BELOP, "@n-18`2B").tip("Beløp for denne bygn.del.");
    belop.button("SETTLIKDISPONIBELTBUTTON", "").icon("Mark.ico").tip("Sett beløp likt disponibelt");
    belop.button("SETTLIKFAKTURERTBUTTON", "").icon("Mark.ico").tip("Sett beløp likt fakturert");
    actionMessage(w.root());
    auto& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "Hjelp");
  }

  // The expected change of this form's hand-over, once its source has let
  // it go (a drag's source may ask about it while this form is open): true
  // when it arrived now.
  bool takeTransfer() {
    // Three cases need no fetching: the change has already come, the form was opened without a
    // ticket, or the line is not new. As the ticket is kept, the fetch can be tried again on the
    // next refresh until the change arrives.
    if (transfer_ || ticket_ == 0 || request() != fw::kInsert) return false;
    transfer_ = tav::changes::TakePendingTransfer(project_, ticket_);
    return transfer_.has_value();
  }

  // A closed form lets its hand-over go: nothing is deleted without its line.
  void closeUpkeep() override {
    // Taking the pending change without using the result discards it, also when the form closes
    // before takeTransfer() has got it.
    if (ticket_ != 0) tav::changes::TakePendingTransfer(project_, ticket_);
    transfer_.reset();
  }

  bool deleteGuard() override {
    // The upkeep state is reset before the delete check runs. The result is turned round: true
    // from CheckDeleteKontr_L becomes false here.
    tav::budget::ResetUpkeep();
    return !CheckDeleteKontr_L(K_L);
  }

  // DisplayKontr_L.
  void refresh() override {
    ui::Window& w = window();
    ReadEndring();
    ReadOrClear(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = K_L.OPPDRAG_NR; });
    ReadOrClear(KON, KON.KONTR_KEY, [] {
      KON.OPPDRAG_NR = K_L.OPPDRAG_NR;
      KON.KONTRAKT_NR = K_L.KONTRAKT_NR.get();
    });
    // The budget line must be read before the VAT code, which takes its key from it.
    ReadBudsjett();
    ReadOrClear(MVA, MVA.MVAKODE_KEY, [] { MVA.MVAKODE = BUD.MVAKODE; });
    // A budget line that could not be read has no available budget to show
    // or to ask about: the figures shown last stay.
    if (refreshReadFailed()) return;
    kontoTekst_ = BUD.KONTO_TEKST.clip().substr(0, 20);
    ansvar_ = BUD.ANSVAR.clip().substr(0, 7);
    tjeneste_ = BUD.TJENESTE.clip().substr(0, 4);
    art_ = BUD.ART.clip().substr(0, 4);
    fri_ = BUD.FRI.clip().substr(0, 4);
    mvakode_ = BUD.MVAKODE.clip();
    w["KOSTRAGROUP"].disable(PRO.KOSTRA == 0);
    const bool endring = K_L.ENDRING != 0;
    // Unticking the box clears the change number too, so a hidden number is not saved and checks()
    // does not look for its change order.
    if (!endring) K_L.ENDRING_NR = 0;
    for (const char* id : kEndringControls) w[id].hide(!endring);

    // An expected change going with this line no longer holds budget on
    // its own budget line.
    takeTransfer();
    // The amount is released just when the expected change has arrived, the budget line is not
    // marked FORV_ENDR, and project and account both match. A change expected on another account
    // gives no extra room on this one.
    const bool leaves = transfer_ && !BUD.FORV_ENDR &&
                        tav::budget::SameKey(transfer_->record.OPPDRAG_NR, BUD.OPPDRAG_NR) &&
                        tav::budget::SameKey(transfer_->record.KONTO_NR, BUD.KONTO_NR);
    disponibelt_ = AvailableBudget(BUD, oldBelop_, K_L.BELOP.get(), leaves ? transfer_->record.BELOP.get() : 0.0);
    // Below zero is an overrun; using the budget up exactly, to 0, gives no warning. This sign
    // drives the icon and the colours here and the question in checks().
    const bool over = disponibelt_ < 0;
    w["IMAGE1"].hide(!over);
    w["K_L_BELOP"].fontColor(over ? kRed : kBlack);
    w["LOC_DISPONIBELTBUDSJETT"].fontColor(over ? kRed : kBlue);
    // Red warns that the line is smaller than what is already invoiced on it: 8000 against 10000.
    // Equal amounts stay blue.
    w["K_L_FAKTURERT"].fontColor(K_L.BELOP.get() < K_L.FAKTURERT.get() ? kRed : kBlue);
  }

  bool checks() override {
    // Deleting skips the tests below, so a line whose account or change order no longer exists can
    // still be removed.
    if (request() == fw::kDelete) return true;
    // If the expected change arrives as late as this, the available budget is worked out again
    // first; otherwise the user could be asked about an overrun that the change removes.
    if (takeTransfer()) refreshForm();
    ui::Window& w = window();
    if (!fw::Required(fw::CheckRead(ReadBudsjett), w, "K_L_KONTO_NR", "Angitt budsjettkonto finnes IKKE!", false))
      return false;
    // Number 0 means no change order and needs no lookup; any other number must exist.
    if (K_L.ENDRING_NR.get() != 0 &&
        !fw::Required(fw::CheckRead(ReadEndring), w, "K_L_ENDRING_NR", "Endringen finnes IKKE!"))
      return false;
    if (disponibelt_ < 0) {
      // The figure is negated for the message: an available budget of -2500 is reported as an
      // overrun of 2500. The user may go on, but No is the default button, so a plain Enter does
      // not save the overrun.
      const std::string overrun = tav::clip(tav::left(formatPicture("@N-12.B", -static_cast<double>(disponibelt_))));
      if (ui::message("Obs! Beløp overskrider disponibelt i budsjett med kr " + overrun + "|Vil du fortsette?",
                      "Advarsel!", ui::Icon::Information, ui::Button::Yes | ui::Button::No,
                      ui::Button::No) != ui::Button::Yes)
        return false;
    }
    return true;
  }

  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.accepted("ENDRINGBUTTON")) {
      // The picker gets the current change order through END and returns the choice there. The
      // line is altered after a completed choice alone, and the refresh then reads END again from
      // the line's number.
      END.OPPDRAG_NR = K_L.OPPDRAG_NR;
      END.ENDRING_NR = K_L.ENDRING_NR.get();
      if (fw::CallPicker("SelectEndring")) K_L.ENDRING_NR = END.ENDRING_NR.get();
      refreshForm();
      return true;
    }
    if (ev.accepted("SETTLIKDISPONIBELTBUTTON")) {
      // The available budget is held as a whole number, so the amount set here has no decimals.
      K_L.BELOP = static_cast<double>(disponibelt_);
      w.display();
      return true;
    }
    if (ev.accepted("SETTLIKFAKTURERTBUTTON")) {
      K_L.BELOP = K_L.FAKTURERT.get();
      w.display();
      return true;
    }
    // These three fields decide which change controls are shown, what budget is left and the
    // colours, so accepting one of them runs the whole refresh.
    if (ev.is(ui::Ev::Accepted) &&
        (ev.control == "K_L_ENDRING" || ev.control == "K_L_ENDRING_NR" || ev.control == "K_L_BELOP")) {
      refreshForm();
      return true;
    }
    return false;
  }

  uint64_t ticket_ = 0;  // the hand-over this form was opened for (0 none)
  std::string project_;
  // Empty until takeTransfer() succeeds. While it is set, refresh() can count its amount and the
  // save passes it on; closeUpkeep() empties it.
  std::optional<tav::changes::PendingForventet> transfer_;
  double oldBelop_ = 0;
  long long disponibelt_ = 0;
  std::string kontoTekst_, ansvar_, tjeneste_, art_, fri_, mvakode_;
};

}  // namespace

// Works on the global K_L, where the caller has set at least the project. If the contract number
// is 0, prime() asks for the contract and starts the picker from the one in FOR.
void FormKontr_L() {
  Kontr_LForm f;
  f.run();
}

}  // namespace tav::contracts
