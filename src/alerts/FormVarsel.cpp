/*
 * Edits one alert case: its contract, change order, texts and the date it was taken care of. The
 * constructor sets the rules for saving, deleting and looking up, build binds the controls
 * directly to the shared record buffers, and refresh reads the records the case refers to so their
 * texts can be shown beside the numbers. Lookups and refresh use the same buffers, so each one
 * sets the key fields itself before it reads. The request and the case come from the caller, the
 * project of a new case from the thread.
 */
#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "framework/calendar_button.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::alerts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;

// The last case a case form saved or deleted, for the history key.
fw::HistoryRecord historyVarsel;


// One alert case. A new case takes the thread's project and that project's
// next number; its responsible is always the project's leader.
class VarselForm final : public fw::UpdateForm {
 public:
  VarselForm() : UpdateForm("Varsel sak", VAR) {
    files = {File_Endring, File_Kontr_P, File_Kontrakt, File_Oppdrag, File_Prosjekt, File_Saksbeh, File_Varsel,
             File_Varsel_L};
    checkAccess = true;
    deleteText = "Tast Ok for å slette";
    historyKey = ui::Key::CtrlApostrophe;
    // The record lies outside the form, so the last case is still there when the next form opens.
    history = &historyVarsel;
    closing = Closing::Ask33;
    duplicateKeyText = "VAR:Varsel_Key";
    updateEntry = UpdateCascadeVarsel;
    deleteEntry = DeleteCascadeVarsel;
    snapshot = SnapshotLinksVarsel;
    numbering = {&VAR.VARSEL_KEY, 1};
    // A changed key moves the notices, a delete takes them along: all of it
    // or nothing.
    transaction = true;
    transactionFiles = {File_Varsel, File_Varsel_L};

    // The parts of a lookup work together through the KON buffer: start sets the key from the
    // case, found reads by it, the picker leaves its choice there and take copies that choice back
    // to the case.
    Lookup contract(InPass::Skipped);
    contract.field = "VAR_KONTRAKT_NR";
    contract.button = "CALLLOOKUP";
    // Zero means no contract is given.
    contract.blank = [] { return VAR.KONTRAKT_NR == 0; };
    contract.start = [] {
      KON.OPPDRAG_NR = VAR.OPPDRAG_NR;
      KON.KONTRAKT_NR = VAR.KONTRAKT_NR.get();
    };
    // A copy of start is captured, because the local lookup is gone once the constructor returns.
    // Calling it first makes the read use the number now in the case, not an older key left in
    // KON.
    contract.found = [start = contract.start] {
      start();
      KON.get(KON.KONTR_KEY);
      return fw::ReadOk();
    };
    contract.picker = [] { fw::CallProcedure("SelectKontrakt"); };
    contract.take = [] {
      VAR.OPPDRAG_NR = KON.OPPDRAG_NR;
      VAR.KONTRAKT_NR = KON.KONTRAKT_NR.get();
    };
    lookup(contract);

    // The same steps for the change order, with END as the shared buffer.
    Lookup change(InPass::Skipped);
    change.field = "VAR_ENDRING_NR";
    change.button = "CALLLOOKUP_2";
    change.blank = [] { return VAR.ENDRING_NR == 0; };
    change.start = [] {
      END.OPPDRAG_NR = VAR.OPPDRAG_NR;
      END.ENDRING_NR = VAR.ENDRING_NR.get();
    };
    change.found = [start = change.start] {
      start();
      END.get(END.ENDRING_KEY);
      return fw::ReadOk();
    };
    change.picker = [] { fw::CallProcedure("SelectEndring"); };
    // Project and number are taken together, as they are the two parts of the key that start sets.
    change.take = [] {
      VAR.OPPDRAG_NR = END.OPPDRAG_NR;
      VAR.ENDRING_NR = END.ENDRING_NR.get();
    };
    lookup(change);
  }

 private:
  // The project the access check is made on is the case's: the thread's
  // for a new one. The leader the check admits is read here.
  std::string accessProject() override {
    const Str<8> project = request() == fw::kInsert ? Thr_Oppdrag_Nr : VAR.OPPDRAG_NR;
    // Open only for this read; the record stays in PRO after the file object is gone.
    OpenFiles open{File_Prosjekt};  // refused for a lock: the form stops here
    PRO.OPPDRAG_NR = project;
    PRO.get(PRO.PROSJEKT_KEY);
    // Without the clear, the leader of a project read earlier could be left in PRO for the access
    // check.
    if (!fw::ReadOk()) PRO.clear();
    return project.clip();
  }

  bool prime() override {
    VAR.OPPDRAG_NR = Thr_Oppdrag_Nr;
    return true;
  }

  void build(ui::Window& w) override {
    w.help("Skjema Varsel Sak").icon("Fare.ico");
    ui::Control& head = w.row("OPPDRAG_ROW");
    head.prompt("VAR_OPPDRAG_NR_PROMPT", "Oppdrag:");
    // Project and number are shown as strings and not as entry fields, since they are given to the
    // case and not typed.
    head.string("VAR_OPPDRAG_NR", ui::bind(VAR.OPPDRAG_NR), "@s8");
    head.string("OPP_STED", ui::bind(OPP.STED), "@s50");
    head.string("OPP_SAK", ui::bind(OPP.SAK), "@s50");
    w.prompt("VAR_NR_PROMPT", "Nr:");
    w.string("VAR_NR", ui::bind(VAR.NR), "@n_4");
    field(w.root(), "VAR_SAK_NR", "Sak nr:", VAR.SAK_NR, "@s20");
    w.prompt("VAR_KONTRAKT_NR_PROMPT", "Kontrakt Nr:");
    ui::Control& k = w.row("KONTRAKT_ROW");
    field(k, "VAR_KONTRAKT_NR", VAR.KONTRAKT_NR, "@n4B");
    k.button("CALLLOOKUP", "...").tip("Tabell over kontrakter");
    k.string("KON_KONTRAKT_NR", ui::bind(KON.KONTRAKT_NR), "@n4B");
    k.string("K_P_KONTR_PART", ui::bind(K_P.KONTR_PART), "@s50");
    k.string("KON_TEKST", ui::bind(KON.TEKST), "@s60");
    w.prompt("VAR_ANSVARLIG_PROMPT", "Ansvarlig:");
    ui::Control& a = w.row("ANSVARLIG_ROW");
    // Shown only: refresh sets the responsible again each time, so a typed value would be lost.
    a.string("VAR_ANSVARLIG", ui::bind(VAR.ANSVARLIG), "@s10");
    a.string("SBH_NAVN", ui::bind(sbh_.NAVN), "@s30");
    w.string("END_TEKST", ui::bind(END.TEKST), "@s60");
    field(w.root(), "VAR_TEKST", "Tekst:", VAR.TEKST, "@s150");
    w.prompt("VAR_IVARETATT_DATO_PROMPT", "Ivaretatt Dato:");
    ui::Control& d = w.row("IVARETATT_ROW");
    field(d, "VAR_IVARETATT_DATO", VAR.IVARETATT_DATO, "@d05.B").tip("Saken er ivaretatt");
    handled_.build(d);
    w.prompt("VAR_ENDRING_NR_PROMPT", "Endring Nr:");
    ui::Control& e = w.row("ENDRING_ROW");
    field(e, "VAR_ENDRING_NR", VAR.ENDRING_NR, "@n_4B");
    e.button("CALLLOOKUP_2", "...").tip("Tabell over endringer");
    w.prompt("VAR_KOMMENTAR_PROMPT", "Kommentar:");
    w.memo("VAR_KOMMENTAR", ui::bind(VAR.KOMMENTAR), 4);
    actionMessage(w.root());
    ui::Control& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    ui::Control& reg = w.row("REG_ROW");
    reg.string("VAR_REG_DATO", ui::bind(VAR.REG_DATO), "@d5.B");
    reg.string("VAR_REG_IDENT", ui::bind(VAR.REG_IDENT), "@s10");
  }

  // DisplayVarsel: what the case names, and its responsible.
  void refresh() override {
    // The order matters, since some reads take their key from the one before: the contract party
    // from the contract, the project header from the project. A record that is not found is
    // cleared, so its texts go blank and the read that depends on it uses a cleared key. A case
    // with an unknown contract thus shows no party from the case seen before.
    END.OPPDRAG_NR = VAR.OPPDRAG_NR;
    END.ENDRING_NR = VAR.ENDRING_NR.get();
    END.get(END.ENDRING_KEY);
    if (!fw::ReadOk()) END.clear();
    KON.OPPDRAG_NR = VAR.OPPDRAG_NR;
    KON.KONTRAKT_NR = VAR.KONTRAKT_NR.get();
    KON.get(KON.KONTR_KEY);
    if (!fw::ReadOk()) KON.clear();
    K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
    K_P.KONTR_P_NR = KON.KONTR_P_NR;
    K_P.get(K_P.KONTR_P_KEY);
    if (!fw::ReadOk()) K_P.clear();
    PRO.OPPDRAG_NR = VAR.OPPDRAG_NR;
    PRO.get(PRO.PROSJEKT_KEY);
    if (!fw::ReadOk()) PRO.clear();
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (!fw::ReadOk()) OPP.clear();
    // The leader is copied into the case itself, not just shown, so a change of leader reaches the
    // case when it is next opened and saved. If the project is not found, the cleared PRO leaves
    // no responsible.
    VAR.ANSVARLIG = PRO.PROSJEKTLEDER;
    ReadSaksbeh(VAR.ANSVARLIG, sbh_);
  }

  bool handle(const ui::Event& ev) override {
    // The calendar writes straight to the case's date, so the form must be refreshed for the new
    // date to show.
    if (handled_.pressed(ev)) {
      refreshForm();
      return true;
    }
    return false;
  }

  bool checks() override {
    // Inserts, copies and changes are stamped with today's date and the user's ident. A delete
    // leaves the stamp alone, as the record is going away.
    if (request() != fw::kDelete) {
      VAR.REG_DATO = tav::Today();
      VAR.REG_IDENT = Glo_Ident.get();
    }
    return true;
  }

  // Bound to the same field as the date entry in build, so a picked and a typed date end up in one
  // place.
  fw::CalendarButton handled_{"CALENDAR", ui::bind(VAR.IVARETATT_DATO), "Velg en dato", "Velg en dato fra kalender"};
  // The form's own record, filled by refresh; build binds the name shown to it, so it has to live
  // as long as the window.
  SaksbehRecord sbh_{};  // SBH: the responsible case officer, as shown
};

}  // namespace

void FormVarsel() {
  VarselForm form;
  form.run();
}

}  // namespace tav::alerts
