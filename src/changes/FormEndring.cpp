/*
 * Runs the form for adding, changing and deleting a change order, and stops a delete that would
 * leave expected changes or contract lines pointing at nothing. FormEndring() settles access and
 * links before a delete gets a window, then runs EndringForm. The form edits the shared END record
 * in place, so controls, calendar buttons and handlers see the same values. handle() changes END
 * and calls refreshForm(), while refresh() reads the records END refers to and opens or locks
 * fields by what it finds. The order and its links are saved in one transaction.
 */
#include <string>

#include "budget/upkeep.h"
#include "changes/letter.h"
#include "changes/windows.h"
#include "dictionary/alert_rules.h"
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
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "shell/core/access.h"
#include "shell/core/documents.h"

namespace tav::changes {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

using fw::ReadOk;

using fw::ReadOrClear;

// The change order last saved from this form on any thread.
fw::HistoryRecord gHistory;

constexpr const char* kDokFilter = "Dokument filer|*.doc;*.docx|All Files|*.*";

// The deadline follows the received date by the data set's alert period;
// without a received date the deadline stays as it is (day
// GLO_VARSLINGSFRIST would be no deadline at all).
void FristFraMottatt() {
  // Dates are day numbers, so the period can be added as it is: received on day 80000 with a
  // period of 14 gives 80014. A deadline already in the field is replaced.
  if (END.MOTTATT_DATO != 0) END.FRIST_DATO = END.MOTTATT_DATO.get() + GLO_VARSLINGSFRIST.load();
}

class EndringForm final : public fw::UpdateForm {
 public:
  EndringForm() : UpdateForm("Endring", END) {
    files = {File_Budsjett, File_Endring, File_Endring_Type, File_Konto_Pl, File_Kontr_L,
             File_Kontr_P,  File_Kontrakt, File_Oppdrag, File_PostAdr,      File_Prosjekt, File_Saksbeh,
             File_Varsel_Type, File_Forventet, File_Fakt_L, File_Varsel};
    checkAccess = true;
    right = "";
    deleteText = "Tast OK for å slette!";
    historyKey = ui::Key::CtrlApostrophe;
    history = &gHistory;
    closing = Closing::Ask33;
    duplicateKeyText = "END:Endring_Key";
    // These three deal with the records linked to the change order: the cascades run on update and
    // delete, and the snapshot keeps the links as they were.
    updateEntry = UpdateCascadeEndring;
    deleteEntry = DeleteCascadeEndring;
    snapshot = SnapshotLinksEndring;
    // The change order and what its links carry to: written together or not
    // at all.
    transaction = true;
    // A cascade that comes to write to another file needs that file listed here too, or its writes
    // fall outside the transaction.
    transactionFiles = {File_Forventet, File_Kontr_L, File_Fakt_L, File_Varsel, File_Endring};
    numbering = {&END.ENDRING_KEY, 1};
    rememberKey = "FormEndring";
    // The two lookups serve ENDRING_TYPE_BUTTON and ANSVARLIG_BUTTON, which is why handle() has no
    // branch for those buttons.
    lookup(codeLookup(InPass::Runs, "END_ENDRING_TYPE", "ENDRING_TYPE_BUTTON", END.ENDRING_TYPE, E_T.ENDRING_TYPE,
                      E_T.ENDRING_TYPE_KEY, [] { fw::CallProcedure("BrowseEndring_Type"); }));
    lookup(codeLookup(InPass::Skipped, "END_ANSVARLIG_IDENT", "ANSVARLIG_BUTTON", END.ANSVARLIG_IDENT, SBH.IDENT,
                      SBH.SAKSBEH_KEY, [] { fw::CallProcedure("BrowseSaksbeh"); }));
  }

 private:
  // Access is judged by the project stored on the change order, which need not be the thread's
  // current one.
  std::string accessProject() override { return END.OPPDRAG_NR.clip(); }

  bool prime() override {
    // The received date must be set before FristFraMottatt(), which does nothing while it is 0.
    END.MOTTATT_DATO = Today();
    FristFraMottatt();
    END.ANSVARLIG_IDENT = Glo_Ident;
    return true;
  }

  // A date row: prompt, entry, calendar button.
  void dateRow(ui::Control& parent, const char* id, const char* prompt, Long& member, const char* picture,
               fw::CalendarButton& cal, const char* tip = nullptr) {
    auto& r = parent.row(std::string(id) + "_ROW");
    auto& e = field(r, id, prompt, member, picture);
    if (tip) e.tip(tip);
    cal.build(r);
  }
  void fileRow(ui::Control& parent, const char* id, const char* prompt, Str<400>& member, const char* tip,
               const char* openTip, bool standard, const char* letterTip) {
    // The button names are built from the field's: END_MAL_HANDLING gives END_MAL_HANDLING_FIL,
    // END_MAL_HANDLING_APNE and END_MAL_HANDLING_STANDARD. handle() compares against the full
    // names, so a new suffix or field name must be changed there as well. The templates get the
    // standard document button, and the letters get the "Ny" button by passing a letterTip.
    auto& r = parent.row(std::string(id) + "_ROW");
    field(r, id, prompt, member, "@s255").tip(tip);
    r.button(std::string(id) + "_FIL", "...");
    r.button(std::string(id) + "_APNE", "").icon("Doc.ICO").tip(openTip);
    if (standard) r.button(std::string(id) + "_STANDARD", "").icon("Bibliotek.ico").tip("Standarddokumenter");
    if (letterTip) r.button(std::string(id) + "_NY", "Ny").tip(letterTip);
  }

  void build(ui::Window& w) override {
    w.help("Skjema Endring");
    auto& head = w.row("HEAD_ROW");
    head.prompt("OPP_OPPDRAG_NR_PROMPT", "Oppdrag:");
    head.string("OPP_OPPDRAG_NR", ui::bind(OPP.OPPDRAG_NR), "@s8");
    head.string("OPP_STED", ui::bind(OPP.STED), "@s40");
    head.string("OPP_SAK", ui::bind(OPP.SAK), "@s40");
    auto& sheet = w.sheet("SHEET");
    auto& gen = sheet.tab("GENERELT", "Generelt");
    auto& nr = gen.row("NR_ROW");
    nr.prompt("END_ENDRING_NR_PROMPT", "Endr.nr.:");
    nr.string("END_ENDRING_NR", ui::bind(END.ENDRING_NR), "@n_4");
    dateRow(gen, "END_MOTTATT_DATO", "Mottatt dato:", END.MOTTATT_DATO, "@d5.B", mottatt_);
    field(gen, "END_EKSTERNT_NR", "Skjema:", END.EKSTERNT_NR, "@s4").tip("Eksternt nummer på endring");
    auto& type = gen.row("TYPE_ROW");
    field(type, "END_ENDRING_TYPE", "Endring Type:", END.ENDRING_TYPE, "@s4").tip("Type endring");
    type.button("ENDRING_TYPE_BUTTON", "...");
    type.string("E_T_BESKRIVELSE", ui::bind(E_T.BESKRIVELSE));
    auto& kon = gen.row("KONTRAKT_ROW");
    field(kon, "END_KONTRAKT_NR", "Kontrakt Nr:", END.KONTRAKT_NR, "@n4B").tip("Kontrakt nr.");
    kon.button("KONTRAKT_BUTTON", "...").tip("Velg kontrakt");
    kon.string("KON_TEKST", ui::bind(KON.TEKST));
    kon.string("K_P_KONTR_PART", ui::bind(K_P.KONTR_PART));
    auto& konto = gen.row("KONTO_ROW");
    field(konto, "END_KONTO_NR", "Konto Nr:", END.KONTO_NR, "@s8").tip("Bygningsdelskode");
    konto.button("KONTO_BUTTON", "...").tip("Kontraktskonti");
    konto.string("BUD_KONTO_TEKST", ui::bind(BUD.KONTO_TEKST));
    auto& varsel = gen.row("VARSEL_ROW");
    field(varsel, "END_VARSEL_TYPE", "Varsel type:", END.VARSEL_TYPE, "@s20");
    varsel.button("VARSEL_TYPE_BUTTON", "...");
    varsel.string("V_T_TEKST", ui::bind(V_T.TEKST)).tip("Beskrivelse av saken");
    varsel.image("FARE_ICON", "FARE2.ICO");
    gen.string("V_T_KOMMENTAR", ui::bind(V_T.KOMMENTAR)).tip("Kommentar til varselet");
    field(gen, "END_TEKST", "Overskrift:", END.TEKST, "@s60");
    gen.prompt("END_KOMMENTAR_PROMPT", "Kommentar:");
    gen.memo("END_KOMMENTAR", ui::bind(END.KOMMENTAR), 4).tip("Kommentar til endringen");
    dateRow(gen, "END_FRIST_DATO", "Frist dato:", END.FRIST_DATO, "@d5.B", frist_, "Frist for handling");
    field(gen, "END_BELOP", "Beløp:", END.BELOP, "@n-15.B").tip("Anslått beløp");
    auto& f1 = gen.row("FLAG_ROW_1");
    checkField(f1, "END_IKKE_PRISKONSEKVENS", "Ikke priskonsekvens", END.IKKE_PRISKONSEKVENS)
        .tip("Arbeidet medfører ikke priskonsekvens");
    checkField(f1, "END_PRIS_AVTALES_PROSJEKTLEDER", "Pris avtales prosjektleder", END.PRIS_AVTALES_PROSJEKTLEDER)
        .tip("Pris avtales med prosjektleder");
    checkField(f1, "END_PRIS_AVTALES_BYGGELEDER", "Pris avtales byggeleder", END.PRIS_AVTALES_BYGGELEDER)
        .tip("Pris avtales med byggeleder");
    checkField(f1, "END_KONTRAKTENS_ENHETSPRISER", "Kontraktens enhetspriser", END.KONTRAKTENS_ENHETSPRISER)
        .tip("Kontraktens_enhetspriser");
    auto& f2 = gen.row("FLAG_ROW_2");
    checkField(f2, "END_REGULERBARE_MENGDER", "Regulerbare mengder", END.REGULERBARE_MENGDER).tip("Regulerbare mengder");
    checkField(f2, "END_REGNINGSARBEIDE", "Regningsarbeide", END.REGNINGSARBEIDE).tip("Regningsarbeide");
    checkField(f2, "END_FRISTFORLENGELSE", "Fristforlengelse", END.FRISTFORLENGELSE).tip("Fristforlengelse");
    checkField(f2, "END_RIGGKOSTNADER", "Økte riggkostnader", END.RIGGKOSTNADER).tip("Økte riggkostnader");

    auto& hand = sheet.tab("HANDLING", "Handling");
    dateRow(hand, "END_TILBUD_DATO", "Tilbud dato:", END.TILBUD_DATO, "@d05.B", tilbud_, "Tilbud gitt");
    dateRow(hand, "END_ANBEFALT_DATO", "Anbefalt dato:", END.ANBEFALT_DATO, "@d05.B", anbefalt_);
    dateRow(hand, "END_TILBUD_GODKJENT_DATO", "Tilbud godkj. dato:", END.TILBUD_GODKJENT_DATO, "@d05.B", godkjent_,
            "Tilbud godkjent dato");
    auto& ans = hand.row("ANSVARLIG_ROW");
    field(ans, "END_ANSVARLIG_IDENT", "Ansvarlig:", END.ANSVARLIG_IDENT, "@s10").tip("Ansvarlig for oppfølging");
    ans.button("ANSVARLIG_BUTTON", "...").tip("Tabell saksbehandlere");
    // Laid out by hand instead of through dateRow(), because the button for today's date stands
    // between the entry and the calendar.
    auto& best = hand.row("END_BESTILT_DATO_ROW");
    field(best, "END_BESTILT_DATO", "Bestilt-/behandlet dato:", END.BESTILT_DATO, "@d05.B").tip("Bestilt dato");
    best.button("IDAG_BUTTON", "").icon("IVARE.ICO").tip("Sett til dagens dato");
    bestilt_.build(best);
    fileRow(hand, "END_MAL_HANDLING", "Mal handling:", END.MAL_HANDLING, "Mal for brev om handling", "Åpne malfila",
            true, nullptr);
    fileRow(hand, "END_FILNAVN_HANDLING", "Filnavn handling:", END.FILNAVN_HANDLING, "Filnavn for brev om handling",
            "Åpne doumentet", false, "Skriv ut resultat av behandling (brev med ev avvisning)");
    fileRow(hand, "END_MAL_BESTILLING", "Mal bestilling:", END.MAL_BESTILLING, "Mal for bestillingsbrev",
            "Åpne malfila", true, nullptr);
    fileRow(hand, "END_FILNAVN_BESTILLING", "Filnavn bestilling:", END.FILNAVN_BESTILLING,
            "Filnavn for bestillingsbrev", "Åpne doumentet", false, "Skriv ut bestillingsbrev");

    actionMessage(w.root());
    auto& reg = w.row("REG_ROW");
    reg.string("END_REG_DATO", ui::bind(END.REG_DATO), "@d5.");
    reg.string("END_REG_IDENT", ui::bind(END.REG_IDENT), "@s10");
    auto& b = w.row("BUTTON_ROW");
    b.button("SAVE_BUTTON", "").icon("SAVE.ICO").tip("Lagre uten å lukke vinduet");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HJELP", "Hjelp");
  }

  // The display refresh.
  void refresh() override {
    // Each ReadOrClear() empties the record when nothing is found, so the window shows blanks
    // instead of the texts of the code that stood there before.
    PRO.OPPDRAG_NR = END.OPPDRAG_NR;
    ReadOrClear(PRO, PRO.PROSJEKT_KEY);
    E_T.ENDRING_TYPE = END.ENDRING_TYPE;
    ReadOrClear(E_T, E_T.ENDRING_TYPE_KEY);
    KON.OPPDRAG_NR = END.OPPDRAG_NR;
    KON.KONTRAKT_NR = END.KONTRAKT_NR.get();
    ReadOrClear(KON, KON.KONTR_KEY);
    K_P.OPPDRAG_NR = END.OPPDRAG_NR;
    // The contract partner's number comes from the contract, so KON must have been read by now.
    // The same goes for the standard used in the alert type's key further down.
    K_P.KONTR_P_NR = KON.KONTR_P_NR;
    ReadOrClear(K_P, K_P.KONTR_P_KEY);
    BUD.OPPDRAG_NR = END.OPPDRAG_NR;
    BUD.KONTO_NR = END.KONTO_NR;
    ReadOrClear(BUD, BUD.BUDSJETT_KEY);
    V_T.STANDARD = KON.STANDARD;
    V_T.TYPE = END.VARSEL_TYPE;
    ReadOrClear(V_T, V_T.VARSEL_T_KEY);
    ui::Window& w = window();
    // An account can only be chosen within a contract, so without a contract number both the entry
    // and its button are locked.
    const bool kontrakt = END.KONTRAKT_NR != 0;
    w["END_KONTO_NR"].disable(!kontrakt);
    w["KONTO_BUTTON"].disable(!kontrakt);
    w["FARE_ICON"].hide(V_T.ABSOLUTT == 0);
    // Alert types belong to a contract standard. Without a contract, or with one that has no
    // standard, the choice is locked and the alert's texts are emptied; END.VARSEL_TYPE itself
    // isn't touched here.
    const bool varsel = kontrakt && !KON.STANDARD.blank();
    if (!varsel) V_T.clear();
    w["END_VARSEL_TYPE"].disable(!varsel);
    w["VARSEL_TYPE_BUTTON"].disable(!varsel);
    w.display();
  }

  bool checks() override {
    // Stamps the record with the day and the user as part of the checks, so that the stamp is
    // saved with the rest. It refuses nothing.
    END.REG_DATO = Today();
    END.REG_IDENT = Glo_Ident;
    return true;
  }

  void fileDialog(Str<400>& member, const char* title) {
    std::string path = member.clip();
    // With no file chosen yet, the dialog starts in the document folder of the data set in force.
    // The path is a local copy, so that folder doesn't end up in the field when the dialog is
    // cancelled.
    if (path.empty()) path = DatasettInForce().DOKUMENTFILER.clip();
    if (ui::fileDialog(title, path, kDokFilter)) member = path;
  }

  void letter(char kind) {
    // MergeEndringsbrev learns which letter to write from this value: 'H' for the handling letter,
    // 'B' for the order letter. It is set back to a blank afterwards, and the response is zeroed
    // so that the letter's outcome isn't taken for the form's own.
    Thr_Endringsbrev = kind;
    fw::CallProcedure("MergeEndringsbrev");
    Thr_Endringsbrev = ' ';
    Thr_Response = 0;
  }

  bool handle(const ui::Event& ev) override {
    // Fields are also accepted when the window runs through them all, without the user having
    // touched them. The deadline must not be worked out again then, or a deadline typed by hand
    // would be lost on the way to being saved.
    const bool user = !window().acceptingAll();
    // The received date has a branch of its own because the deadline follows it. The second
    // display is needed since the deadline changes after refreshForm() has drawn the window.
    if (mottatt_.pressed(ev)) {
      refreshForm();
      FristFraMottatt();
      window().display();
      return true;
    }
    if (frist_.pressed(ev) || tilbud_.pressed(ev) || anbefalt_.pressed(ev) || godkjent_.pressed(ev) ||
        bestilt_.pressed(ev)) {
      refreshForm();
      return true;
    }
    // The deadline follows while the user is still changing the date, not only once the field is
    // accepted. False is returned so that the framework still handles the event itself.
    if (ev.is(ui::Ev::NewSelection, "END_MOTTATT_DATO") && user) {
      FristFraMottatt();
      window().display();
      return false;
    }
    if (ev.kind != ui::Ev::Accepted) return false;
    const std::string& id = ev.control;
    if (id == "END_MOTTATT_DATO") {
      if (user) {
        FristFraMottatt();
        window().display();
      }
      return false;
    }
    if (id == "END_KONTRAKT_NR") {
      // The user cleared the contract: its account and alert type go with it.
      if (user && END.KONTRAKT_NR == 0) {
        END.KONTO_NR = "";
        END.VARSEL_TYPE = "";
      }
      // Reads the contract again, so that its texts and the locks on account and alert type follow
      // the new number at once.
      if (user) refreshForm();
      return false;
    }
    // These codes have a text shown beside them or bear on what is shown, so the window is
    // refreshed; the framework still gets the event for its own checks.
    if (id == "END_ENDRING_TYPE" || id == "END_KONTO_NR" || id == "END_VARSEL_TYPE" ||
        id == "END_ANSVARLIG_IDENT") {
      if (user) refreshForm();
      return false;
    }
    if (id == "KONTRAKT_BUTTON") {
      // KON is filled with the current contract before the picker opens, and its number is copied
      // back only when the picker reports a choice. The account and alert type pickers work the
      // same way through BUD and V_T.
      KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
      KON.KONTRAKT_NR = END.KONTRAKT_NR.get();
      if (fw::CallPicker("SelectKontrakt")) END.KONTRAKT_NR = KON.KONTRAKT_NR.get();
    } else if (id == "KONTO_BUTTON") {
      BUD.KONTO_NR = END.KONTO_NR;
      if (fw::CallPicker("BrowseBudsjettKonto")) END.KONTO_NR = BUD.KONTO_NR;
    } else if (id == "VARSEL_TYPE_BUTTON") {
      // The list of alert types needs the contract's standard, which refresh() left in KON.
      Glo_Standard = KON.STANDARD.clip();
      V_T.TYPE = END.VARSEL_TYPE;
      if (fw::CallPicker("BrowseVarsel_Type") && !V_T.TYPE.blank()) {
        END.VARSEL_TYPE = V_T.TYPE;
        // This deadline replaces the one from the data set's general alert period. Without a
        // received date there is no day to count from, and when VarselFrist() gives no value the
        // deadline is left alone.
        if (END.MOTTATT_DATO != 0) {
          // The alert types' own deadline rule, as the notices take it.
          if (const auto frist = VarselFrist(END.MOTTATT_DATO.get(), V_T.FRIST.get(), V_T.FRISTTYPE.clip()))
            END.FRIST_DATO = *frist;
        }
        // The alert type's templates fill empty fields only, so a template the user has already
        // picked is kept.
        if (END.MAL_HANDLING.blank()) END.MAL_HANDLING = V_T.FILNAVNSVAR1.clip();
        if (END.MAL_BESTILLING.blank()) END.MAL_BESTILLING = V_T.FILNAVNSVAR2.clip();
      }
    } else if (id == "IDAG_BUTTON") {
      END.BESTILT_DATO = Today();
    } else if (id == "END_MAL_HANDLING_FIL") {
      fileDialog(END.MAL_HANDLING, "Velg mal-file");
    } else if (id == "END_FILNAVN_HANDLING_FIL") {
      fileDialog(END.FILNAVN_HANDLING, "Velg fil");
    } else if (id == "END_MAL_BESTILLING_FIL") {
      fileDialog(END.MAL_BESTILLING, "Velg mal file");
    } else if (id == "END_FILNAVN_BESTILLING_FIL") {
      fileDialog(END.FILNAVN_BESTILLING, "Velg file");
    } else if (id == "END_MAL_HANDLING_APNE" || id == "END_FILNAVN_HANDLING_APNE" ||
               id == "END_MAL_BESTILLING_APNE" || id == "END_FILNAVN_BESTILLING_APNE") {
      const std::string file = id == "END_MAL_HANDLING_APNE"      ? END.MAL_HANDLING.clip()
                               : id == "END_FILNAVN_HANDLING_APNE" ? END.FILNAVN_HANDLING.clip()
                               : id == "END_MAL_BESTILLING_APNE"   ? END.MAL_BESTILLING.clip()
                                                                   : END.FILNAVN_BESTILLING.clip();
      // Opening a document changes nothing in END, so this branch returns without the refresh that
      // the others end with.
      tav::shell::OpenDocumentMaximized(static_cast<int32_t>(window().handle()), "Open", file);
      return true;
    } else if (id == "END_MAL_HANDLING_STANDARD" || id == "END_MAL_BESTILLING_STANDARD") {
      // Tells the picker which kind of standard documents is wanted; the template chosen comes
      // back in S_D and goes to the field whose button was pressed.
      Glo_Dokumenttype = "Endring";
      if (fw::CallPicker("BrowseStandard_dokument")) {
        if (id == "END_MAL_HANDLING_STANDARD") END.MAL_HANDLING = S_D.BREVMAL.clip();
        else END.MAL_BESTILLING = S_D.BREVMAL.clip();
      }
    } else if (id == "END_FILNAVN_HANDLING_NY") {
      letter('H');
    } else if (id == "END_FILNAVN_BESTILLING_NY") {
      letter('B');
    } else if (id == "SAVE_BUTTON") {
      // Saving without closing makes sense only while adding or changing, so in a delete or a
      // plain view the button does nothing but refresh.
      if (request() == fw::kInsert || request() == fw::kChange) {
        if (saveWithoutClosing()) {
          END.REG_DATO = Today();
          END.REG_IDENT = Glo_Ident;
        }
      }
    } else {
      return false;
    }
    // The branches that get this far may have changed a code or a date, so the texts and locks are
    // brought up to date in one place.
    refreshForm();
    return true;
  }

  // Each button is bound straight to its END field, so a chosen date needs no copying in handle().
  fw::CalendarButton mottatt_{"MOTTATT_CALENDAR", ui::bind(END.MOTTATT_DATO)};
  fw::CalendarButton frist_{"FRIST_CALENDAR", ui::bind(END.FRIST_DATO)};
  fw::CalendarButton tilbud_{"TILBUD_CALENDAR", ui::bind(END.TILBUD_DATO)};
  fw::CalendarButton anbefalt_{"ANBEFALT_CALENDAR", ui::bind(END.ANBEFALT_DATO)};
  fw::CalendarButton godkjent_{"GODKJENT_CALENDAR", ui::bind(END.TILBUD_GODKJENT_DATO)};
  fw::CalendarButton bestilt_{"BESTILT_CALENDAR", ui::bind(END.BESTILT_DATO)};
};

// A change order that an expected change or a contract line refers to
// stays; the user is told which.
bool CheckDeleteEndring() {
  // Both files are needed to prove that the order is free of links. If either can't be opened, the
  // answer is no.
  OpenFiles open{File_Forventet, File_Kontr_L};
  if (!open.opened()) return false;  // refused for a lock, said: no delete
  FOR.clear();
  FOR.OPPDRAG_NR = END.OPPDRAG_NR;
  FOR.ENDRING_NR = END.ENDRING_NR.get();
  // The key holds just the project and the change number, with the rest cleared, so the read lands
  // on the first match or on whatever follows it. That is why both fields are compared afterwards:
  // looking for change 12 may bring up change 13, which doesn't block the delete.
  FOR.setAt(FOR.FORVENTET_KEY3);
  FOR.next();
  if (ReadOk() && budget::SameKey(FOR.OPPDRAG_NR, END.OPPDRAG_NR) && FOR.ENDRING_NR == END.ENDRING_NR) {
    ui::message("Denne endringen er knyttet til en forventet endring, konto " + FOR.KONTO_NR.clip() +
                    "!| Den forventede endringen må slettes før denne posten kan slettes!",
                "Advarsel", ui::Icon::Exclamation);
    return false;
  }
  // The same search among the contract lines; it is reached only when no expected change was
  // found.
  K_L.clear();
  K_L.OPPDRAG_NR = END.OPPDRAG_NR;
  K_L.ENDRING_NR = END.ENDRING_NR.get();
  K_L.setAt(K_L.KONTR_L_KEY3);
  K_L.next();
  if (ReadOk() && budget::SameKey(K_L.OPPDRAG_NR, END.OPPDRAG_NR) && K_L.ENDRING_NR == END.ENDRING_NR) {
    std::string nr = formatPicture("@n4", K_L.KONTRAKT_NR.get());
    // The picture pads the number with blanks on the left, which would leave a gap in the
    // sentence: "   7" becomes "7".
    nr.erase(0, nr.find_first_not_of(' '));
    ui::message("Denne endringen er knyttet til en linje i kontrakt " + nr +
                    "!| Kontraktslinjen må slettes før denne posten kan slettes!",
                "Advarsel", ui::Icon::Exclamation);
    return false;
  }
  return true;
}

}  // namespace

void FormEndring() {
  if (Thr_Request == fw::kDelete) {
    // The access check comes first, then the guard, both before any window.
    const bool allowed = tav::shell::CheckAccess(END.OPPDRAG_NR.clip(), Glo_Ident.get().clip(), "") != 0;
    // The links are looked up only for a user who has access, so others aren't told about them. On
    // a refusal the request is zeroed and the response set to cancelled, so the caller doesn't
    // take the record as deleted.
    if (!allowed || !CheckDeleteEndring()) {
      Thr_Request = 0;
      Thr_Response = fw::kCancelled;
      return;
    }
  }
  EndringForm form;
  form.run();
}

}  // namespace tav::changes
