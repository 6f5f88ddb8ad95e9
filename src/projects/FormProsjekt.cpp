/*
 * Runs the edit window for one project record, together with the assignment record that shares its
 * number. The constructor configures the framework's update form with lookups, two child lists and
 * the save callback; the build methods lay out the tabs, and the fields on them are tied straight
 * to the global buffers PRO and OPP. After input, handle() reacts to the control concerned and
 * refresh() recalculates what depends on it. Before a save, checks() can refuse, and SaveProsjekt
 * then gets the request, the opening copy and the options collected in the form's members. What
 * was last known of the assignment travels in assignmentRead_, from each read to the next save.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "budget/upkeep.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/shared.h"
#include "framework/calendar_button.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "projects/projects.h"
#include "shell/directories.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;
using ui::Ev;

// Kept at namespace scope, so its contents outlast a single form; the constructor gives the
// framework its address together with the history key.
fw::HistoryRecord dittoProsjekt;

// Compared with Glo_Ident in checks(): a user with this ident is asked, when deleting, whether the
// shared assignment goes too.
const char* const kAdministrator = "VEVOZU";

// Judges the store's current error code, so it must be asked straight after the read it concerns,
// before another store call can replace the code.
bool Found() { return st::errorCode() == st::NoError; }

// The rate as the drop list's value: the same text for the same rate.
std::string RateValue(double rate) {
  // Four decimals with a point, so 12.5 gives "12.5000". fillRates() builds the list's values with
  // this function and the field's binding reads the rate through it, so both sides must keep the
  // same format for the current rate to be recognised.
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", rate);
  return b;
}

// "25,00"; blank for 0.
std::string RateText(double rate) {
  if (rate == 0) return {};
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", rate);
  std::string s = b;
  // The replacement works on the finished text: 12.5 becomes "12.50" and then "12,50". This is for
  // display; the value that is parsed back comes from RateValue, with its point intact.
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// The edited values live in global buffers and not in the form, so an edit is in PRO or OPP before
// anything is saved. Members hold what the buffers can't: the opening VAT switch, the state of the
// assignment, the texts for one save and the derived display values.
class ProsjektForm final : public fw::UpdateForm {
 public:
  ProsjektForm() : UpdateForm("Skjema Prosjekt", PRO) {
    actionInStatus = true;
    // Automatic VAT as the record stood before any priming.
    openingAutoVat_ = std::to_string(PRO.AUTO_AVG_BUDSJ.get());
    // The assignment as the caller read it with the project: the buffer
    // holds it when it has the project's number (a miss leaves it cleared).
    assignmentRead_ = AssignmentRead::InBuffer(!OPP.OPPDRAG_NR.blank() &&
                                               tav::budget::SameKey(OPP.OPPDRAG_NR, PRO.OPPDRAG_NR));
    files = {File_Budsjett, File_Endring,  File_Finans,  File_I_Type,    File_Konto_Pl,
             File_Kontrakt, File_Kunder,   File_MVA_sats, File_Medarbeider, File_Oppdr_a, File_Oppdrag,
             File_PostAdr,  File_Prosjekt, File_Rapport,  File_Saksbeh, File_Varsel,    File_Varsel_L};
    checkAccess = true;
    right = "P";
    checkOnInsert = false;
    historyKey = ui::Key::CtrlGrave;
    history = &dittoProsjekt;
    duplicateKeyText = "Pro:Prosjekt_Key";
    deleteText = "Tast OK for å slette posten";
    snapshot = SnapshotLinksProsjekt;
    // The lambda reads the members when a save happens, not when it is set up here. That is how
    // the answer given in checks() and the texts set in create() reach SaveProsjekt.
    saveEntry = [this](int request, const void* opening) {
      ProsjektSave o;
      o.deleteAssignment = deleteAssignment_;
      o.duplicateText = duplicateText_;
      o.assignment = assignmentRead_;
      o.abortText = abortText_;
      // A request other than a change is never reported as unchanged, even when no field was
      // edited.
      o.unchanged = request == fw::kChange && !changed();
      const auto r = SaveProsjekt(request, *static_cast<const ProsjektRecord*>(opening), o);
      // Saved (the form may go on after "Opprett") or read again after
      // another station's change: the assignment as it now stands is the
      // one the next save starts from.
      if (r.response == 1 || r.reread) assignmentRead_ = r.assignment;
      return EntryResult{r.response, r.reread, r.close};
    };

    // Each lookup ties a field and its button to the key field of another table and to the browse
    // that picks from it. The two VAT accounts are not registered here: handle() serves their
    // buttons through pickAccount(). The leader is the one lookup given InPass::Runs.
    lookup(codeLookup(InPass::Runs, "PRO_PROSJEKTLEDER", "PROSJEKTLEDER_BUTTON", PRO.PROSJEKTLEDER, SBH.IDENT,
                      SBH.SAKSBEH_KEY, [] { fw::CallProcedure("BrowseSaksbeh"); }));
    lookup(codeLookup(InPass::Skipped, "OPP_POSTNUMMER", "POSTNUMMER_BUTTON", OPP.POSTNUMMER, PAD.POSTNUMMER,
                      PAD.POSTADR_KEY1, [] { fw::CallProcedure("BrowsePostAdr"); }));
    lookup(codeLookup(InPass::Skipped, "OPP_OPPDRAG_ART", "OPPDRAG_ART_BUTTON", OPP.OPPDRAG_ART, O_A.OPPDR_A_NR,
                      O_A.OPDR_A_KEY, [] { fw::CallProcedure("BrowseOppdr_a"); }));
    lookup(codeLookup(InPass::Skipped, "OPP_KUNDE_NR", "KUNDE_NR_BUTTON", OPP.KUNDE_NR, KUN.KUNDE_NR, KUN.KUNDER_KEY,
                      [] { fw::CallProcedure("BrowseKunder"); }));
    lookup(codeLookup(InPass::Skipped, "PRO_INDEKS_TYPE", "INDEKS_TYPE_BUTTON", PRO.INDEKS_TYPE, I_T.INDEKS_TYPE,
                      I_T.I_TYPE, [] { fw::CallProcedure("BrowseI_Type"); }));
    // The account plan's key is longer: its first 4 characters come back.
    lookup(codeLookup(InPass::Skipped, "PRO_KTO_RESERVE", "KTO_RESERVE_BUTTON", PRO.KTO_RESERVE, KPL.KONTO_NR,
                      KPL.KONTO_PL_KEY, [] { fw::CallProcedure("BrowseKonto_Pl"); }));

    fw::BrowseList& members = addList(MED, "MEDARBEIDER_LIST");
    // A pointer to a list the framework made and handed back by reference; buildStatus() uses it
    // later to place the list on its tab.
    members_ = &members;
    members.ids = {"MEDARBEIDER_LIST", "INSERT_MED", "CHANGE_MED", "DELETE_MED"};
    // The lambda puts the project's number in the member buffer as the fixed part of the key,
    // which ties the rows to this project.
    members.addOrder({&MED.MEDARBEIDER_KEY, 1, [] { MED.OPPDRAG_NR = PRO.OPPDRAG_NR; }});
    // Each member's case officer is read into a copy for the row: the
    // case officers' buffer is every thread's.
    members.formatRow = [] {
      SaksbehRecord officer;
      ReadSaksbeh(MED.IDENT, officer);
      // The cells follow the column order in buildStatus(): ident, name, then two hidden ones.
      // Change one side and the other must follow.
      return ui::Row{ui::Cell{MED.IDENT.clip()}, ui::Cell{officer.NAVN.clip()}, ui::Cell{MED.OPPDRAG_NR.clip()},
                     ui::Cell{officer.IDENT.clip()}};
    };
    members.form = [] { fw::CallProcedure("FormMedarbeider"); };

    fw::BrowseList& financing = addList(FIN, "FINANS_LIST");
    financing_ = &financing;
    financing.ids = {"FINANS_LIST", "INSERT_FIN", "CHANGE_FIN", "DELETE_FIN"};
    financing.deleteItem = "&Slett";
    financing.addOrder({&FIN.FINANS_L_KEY, 1, [] { FIN.OPPDRAG_NR = PRO.OPPDRAG_NR; }});
    financing.formatRow = [] {
      // Five cells for the five columns set up in buildFinans(), the last of them hidden. The
      // order must be the same in both places.
      return ui::Row{ui::Cell{FIN.KONTO.clip()}, ui::Cell{formatPicture("@n2B", FIN.LNR.get())},
                     ui::Cell{FIN.TEKST.clip()}, ui::Cell{formatPicture("@N-15.B", FIN.BELOP.get())},
                     ui::Cell{FIN.OPPDRAG_NR.clip()}};
    };
    financing.form = [] { fw::CallProcedure("FormFinans"); };
    // Adds up the lines as reals and converts once at the end, so fractions count in the total:
    // 100.50 and 200.50 make 301 before WholeOf sees them.
    financing.afterReset = [this, &financing] {
      double sum = 0;
      financing.walk([&sum] { sum += FIN.BELOP.get(); });
      LOC_SUM_FINANSIERT_BELOP = WholeOf(sum);
    };
    lists().policy = fw::ListSet::Policy::EveryList;
    // Every button acts on the lists' rows as stored; the member list's
    // joined case officer then gives way to the leader again.
    watchRows = true;
  }

 private:
  std::string accessProject() override { return PRO.OPPDRAG_NR.clip(); }

  // Default values for a new project. The VAT rates and accounts are not set here but in opened(),
  // which runs after the copy used to detect edits has been taken.
  bool prime() override {
    PRO.KOSTRA = 0;
    PRO.AUTO_AVG_BUDSJ = 1;
    PRO.AUTO_AVG_KONTR = 1;
    PRO.AUTO_AVG_FAKT = 1;
    PRO.STATUSRAPPORT = 1;
    PRO.PLANLEGGING_STARTER = tav::budget::Today();
    PRO.PROSJEKTLEDER = Glo_Ident.clip();
    // The buffer may still hold an assignment read by the caller. It is emptied together with
    // assignmentRead_, so the save does not take that older record as the starting point for the
    // new project.
    OPP.clear();
    assignmentRead_ = {};
    return true;
  }

  // The control ids given here and in the tab builders are the ones that opened(), refresh(),
  // handle() and the lookups search for. Renaming one means changing it in all those places.
  void build(ui::Window& w) override {
    w.help("FormProsjekt").icon("Tavrik.ico").resizable(true);
    ui::Control& top = w.row("TOP_ROW");
    top.prompt("PRO_OPPDRAG_NR_PROMPT", "Oppdrag nr:");
    field(top, "PRO_OPPDRAG_NR", PRO.OPPDRAG_NR, "@s8").required();
    top.string("OPPDRAG_NR_HINT", "(åånnneee)");
    top.button("OPPDRAG_BUTTON", "...").tip("Velg et eksisterende oppdrag");
    top.prompt("OPP_STED_PROMPT", "Sted:");
    field(top, "OPP_STED", OPP.STED, "@s50");
    top.button("ETIKETT_BUTTON", "").icon("Printer.ico").tip("Skriv ut mappeetikett for oppdrag");
    field(w.root(), "OPP_SAK", "Sak:", OPP.SAK, "@s50");

    ui::Control& sheet = w.sheet("SHEET");
    buildOppdrag(sheet.tab("TAB_OPPDRAG", "Oppdrag"));
    buildFenvald(sheet.tab("TAB_FENVALD", "&Fenvald"));
    buildStatus(sheet.tab("TAB_STATUS", "&Prosjektstatus/Medarbeidere"));
    buildFinans(sheet.tab("TAB_FINANS", "&Finansiering"));
    ui::Control& comment = sheet.tab("TAB_KOMMENTAR", "&Kommentar");
    comment.memo("PRO_KOMMENTAR", ui::bind(PRO.KOMMENTAR), 12);
    buildBilde(sheet.tab("TAB_BILDE", "&Bilde"));

    ui::Control& bottom = w.row("BUTTON_ROW");
    actionMessage(bottom);
    // The save's stamp changes what it shows: the buttons after it stay put.
    bottom.string("PRO_REG_DATO", ui::bind(PRO.REG_DATO), "@d6.B").width(10);
    bottom.string("PRO_REG_IDENT", ui::bind(PRO.REG_IDENT), "@s10").width(10);
    bottom.button("OPPRETT_BUTTON", "Opprett").tip("Opprett prosjektet nå");
    bottom.button(okId, "OK").defaultButton();
    bottom.button(cancelId, "Avbryt");
    bottom.button("HELP", "").icon("Help.ico");
  }

  // The ids are made from the field's own: "OPP_FERDIG_DATO" gets "OPP_FERDIG_DATO_PROMPT" and
  // "OPP_FERDIG_DATO_ROW". The calendar carries its own binding from its member declaration, so
  // the caller must pass the one bound to the same date, or the button would fill another field.
  void dateRow(ui::Control& parent, const std::string& id, const std::string& prompt, Long& date,
               const fw::CalendarButton& cal) {
    parent.prompt(id + "_PROMPT", prompt);
    ui::Control& r = parent.row(id + "_ROW");
    field(r, id, date, "@d6.B");
    cal.build(r);
  }

  void buildOppdrag(ui::Control& t) {
    t.prompt("PRO_PROSJEKTLEDER_PROMPT", "Prosjektleder:");
    ui::Control& leader = t.row("PROSJEKTLEDER_ROW");
    field(leader, "PRO_PROSJEKTLEDER", PRO.PROSJEKTLEDER, "@s10").upper();
    leader.button("PROSJEKTLEDER_BUTTON", "...");
    leader.string("LOC_PROSJEKTLEDER_NAVN", ui::bind(LOC_PROSJEKTLEDER_NAVN), "@s30");
    field(t, "OPP_KONTONR", "Kontonr:", OPP.KONTONR, "@s20");
    field(t, "OPP_ADRESSE", "Adresse:", OPP.ADRESSE, "@s50");
    t.prompt("OPP_POSTNUMMER_PROMPT", "Postnummer:");
    ui::Control& post = t.row("POSTNUMMER_ROW");
    field(post, "OPP_POSTNUMMER", OPP.POSTNUMMER, "@s4");
    post.button("POSTNUMMER_BUTTON", "...");
    post.string("LOC_PROSJEKTPOSTADRESSE", ui::bind(LOC_PROSJEKTPOSTADRESSE), "@s20");
    field(t, "OPP_TELEFON", "Telefon:", OPP.TELEFON, "@s15");
    t.prompt("OPP_OPPDRAG_ART_PROMPT", "Oppdrag art:");
    ui::Control& kind = t.row("OPPDRAG_ART_ROW");
    field(kind, "OPP_OPPDRAG_ART", OPP.OPPDRAG_ART, "@s3");
    kind.button("OPPDRAG_ART_BUTTON", "...");
    // Shown straight from the related record's buffer, as are the customer's name and address
    // below. This is why refresh() clears those buffers when a code is not found.
    kind.string("O_A_OPPDRAG_ART", ui::bind(O_A.OPPDRAG_ART), "@s30");
    field(t, "OPP_KONTAKTPERS", "Kontaktpers:", OPP.KONTAKTPERS, "@s50");
    dateRow(t, "OPP_MOTTATT_DATO", "Mottatt dato:", OPP.MOTTATT_DATO, calMottatt_);
    dateRow(t, "OPP_FERDIG_DATO", "Ferdig dato:", OPP.FERDIG_DATO, calFerdig_);
    t.prompt("PRO_DATAKAT_PROMPT", "Katalog for prosjektfiler:");
    ui::Control& dir = t.row("DATAKAT_ROW");
    field(dir, "PRO_DATAKAT", PRO.DATAKAT, "@s200");
    dir.button("DATAKAT_BUTTON", "...");
    ui::Control& customer = t.group("KUNDE_GROUP", "Kunde");
    customer.prompt("OPP_KUNDE_NR_PROMPT", "Kunde nr:");
    ui::Control& nr = customer.row("KUNDE_NR_ROW");
    field(nr, "OPP_KUNDE_NR", OPP.KUNDE_NR, "@s15");
    nr.button("KUNDE_NR_BUTTON", "...");
    nr.string("KUN_NAVN", ui::bind(KUN.NAVN), "@s50");
    customer.string("KUN_ADRESSE", ui::bind(KUN.ADRESSE), "@s50");
    ui::Control& place = customer.row("KUNDE_POST_ROW");
    place.string("KUN_POSTNR", ui::bind(KUN.POSTNR), "@s4");
    place.string("LOC_KUNDEPOSTSTED", ui::bind(LOC_KUNDEPOSTSTED), "@s20");
    ui::Control& progress = t.group("FRAMDRIFT_GROUP", "Framdrift");
    dateRow(progress, "PRO_PLANLEGGING_STARTER", "Prosjektet igangsettes:", PRO.PLANLEGGING_STARTER, calStart_);
    dateRow(progress, "PRO_GJENNOMF_AVSLUTTES", "Prosjektet avsluttes:", PRO.GJENNOMF_AVSLUTTES, calSlutt_);
    progress.string("FRAMDRIFT_NOTE", "Benyttes ved periodisering, samt ved overføring til MS-Project");
  }

  void buildFenvald(ui::Control& t) {
    field(t, "PRO_STAT_BETEGN", "Betegnelse statistisk mengde", PRO.STAT_BETEGN, "@s15");
    field(t, "PRO_STAT_ENHET", "Enhet for statistisk mengde:", PRO.STAT_ENHET, "@s10");
    t.prompt("PRO_STAT_MENGDE_PROMPT", "Statistisk mengde");
    ui::Control& qty = t.row("STAT_MENGDE_ROW");
    field(qty, "PRO_STAT_MENGDE", PRO.STAT_MENGDE, "@n-14`2");
    // The same unit again beside the quantity, without input. It follows the field above because
    // handle() refreshes when PRO_STAT_ENHET is accepted.
    qty.string("STAT_ENHET_AGAIN", ui::bind(PRO.STAT_ENHET), "@s10");
    t.prompt("PRO_INDEKS_TYPE_PROMPT", "Indeks type:");
    ui::Control& index = t.row("INDEKS_TYPE_ROW");
    field(index, "PRO_INDEKS_TYPE", PRO.INDEKS_TYPE, "@s4");
    index.button("INDEKS_TYPE_BUTTON", "...");
    index.string("I_T_BETEGNELSE", ui::bind(I_T.BETEGNELSE), "@s30");
    checkField(t, "PRO_KOSTRA", "Skal Kostra kontoplan benyttes", PRO.KOSTRA);
    ui::Control& kostra = t.group("KOSTRA_GROUP", "Faste konti i KOSTRA");
    field(kostra, "PRO_ANSVAR", "Ansvar", PRO.ANSVAR, "@s10");
    field(kostra, "PRO_TJENESTE", "Tjeneste", PRO.TJENESTE, "@s10");
    field(kostra, "PRO_ART", "Art", PRO.ART, "@s10");
    field(kostra, "PRO_FRI", "Fri", PRO.FRI, "@s10");
    ui::Control& vat = t.group("AVGIFT_GROUP", "Avgifter");
    vat.prompt("PRO_KTO_MVA_INN_PROMPT", "Konto for inngående MVA");
    ui::Control& in = vat.row("KTO_MVA_INN_ROW");
    field(in, "PRO_KTO_MVA_INN", PRO.KTO_MVA_INN, "@s4");
    in.button("KTO_MVA_INN_BUTTON", "...");
    vat.prompt("PRO_KTO_MVA_UT_PROMPT", "Konto for utgående MVA");
    ui::Control& out = vat.row("KTO_MVA_UT_ROW");
    field(out, "PRO_KTO_MVA_UT", PRO.KTO_MVA_UT, "@s4");
    out.button("KTO_MVA_UT_BUTTON", "...");
    field(vat, "PRO_ANDEL_MVA_UT", "Andel MVA Ut:", PRO.ANDEL_MVA_UT, "@n6.2");
    vat.prompt("PRO_SATS_MVA_PROMPT", "Default prosentsats MVA:");
    // The drop list is not made with field(), so the rate has to be registered with track()
    // separately.
    track("PRO_SATS_MVA", fw::fieldOf(PRO, PRO.SATS_MVA));
    // The list works with text and the record with a number. Choosing the row shown as "25,00"
    // passes "25.0000" to std::stod, which stores 25.
    vat.dropList("PRO_SATS_MVA", ui::Binding::text([] { return RateValue(PRO.SATS_MVA.get()); },
                                                   [](const std::string& v) { PRO.SATS_MVA = std::stod(v); }));
    vat.string("AUTO_AVG_PROMPT", "Automatisk avgiftsberegning:");
    checkField(vat, "PRO_AUTO_AVG_BUDSJ", "Budsjett/forventet", PRO.AUTO_AVG_BUDSJ);
    checkField(vat, "PRO_AUTO_AVG_KONTR", "Kontrakter", PRO.AUTO_AVG_KONTR);
    checkField(vat, "PRO_AUTO_AVG_FAKT", "Faktura", PRO.AUTO_AVG_FAKT);
    ui::Control& eco = t.group("OKONOMI_GROUP", "Økonomi");
    field(eco, "PRO_KOSTNADSRAMME", "Kostnadsramme:", PRO.KOSTNADSRAMME, "@n-14.");
    field(eco, "PRO_STYRINGSMAAL", "Styringsmål:", PRO.STYRINGSMAAL, "@n-14`2");
    checkField(eco, "PRO_PERIODISERT_BUDSJETT", "Skal budsjettet periodiseres", PRO.PERIODISERT_BUDSJETT);
    field(eco, "PRO_ANTALL_PERIODER", "Antall perioder per år:", PRO.ANTALL_PERIODER, "@n3");
  }

  void buildStatus(ui::Control& t) {
    ui::Control& g = t.group("STATUS_GROUP", "Prosjektstatus");
    g.prompt("PRO_BUDSJETT_PROMPT", "Budsjett");
    // The amounts grouped by points as the lists show them, the reals with
    // their decimals after a comma.
    g.string("PRO_BUDSJETT", ui::bind(PRO.BUDSJETT), "@n-15.");
    g.prompt("PRO_KONTRAKT_PROMPT", "Kontrakt");
    g.string("PRO_KONTRAKT", ui::bind(PRO.KONTRAKT), "@n-15`2");
    g.prompt("PRO_FORVENTET_PROMPT", "Forventet");
    g.string("PRO_FORVENTET", ui::bind(PRO.FORVENTET), "@n-15.");
    g.prompt("LOC_DISPONERT_PROMPT", "Disponert");
    g.string("LOC_DISPONERT", ui::bind(LOC_DISPONERT), "@n-15.");
    g.prompt("PRO_FAKTURA_PROMPT", "Fakturert");
    g.string("PRO_FAKTURA", ui::bind(PRO.FAKTURA), "@n-15`2");
    g.prompt("PRO_FINANSIERT_PROMPT", "Finansiert");
    g.string("PRO_FINANSIERT", ui::bind(PRO.FINANSIERT), "@n-15.");
    // The two per-unit prompts are bound values and not fixed texts, because refresh() puts the
    // project's own unit at the end of them.
    g.string("LOC_PROMPTBUDPRENHET", ui::bind(LOC_PROMPTBUDPRENHET), "@s20");
    g.string("LOC_BUDSJETTPRENHET", ui::bind(LOC_BUDSJETTPRENHET), "@n-15`2B");
    g.string("LOC_PROMPTDISPPRENHET", ui::bind(LOC_PROMPTDISPPRENHET), "@s20");
    g.string("DISPONERTPRENHET", ui::bind(LOC_DISPONERTPRENHET), "@n-15`2B");
    dateRow(t, "PRO_DATO_OPPRINNELIG_BUDSJETT", "Dato opprinnelig budsjett:", PRO.DATO_OPPRINNELIG_BUDSJETT,
            calOpprinnelig_);
    dateRow(t, "PRO_DATO_GODKJENT_BUDSJETT", "Dato godkjent budsjett:", PRO.DATO_GODKJENT_BUDSJETT,
            calGodkjent_);
    ui::Control& m = t.group("MEDARBEIDER_GROUP", "Medarbeidere");
    // The hidden columns hold the member's project number and the ident of the case officer that
    // was found.
    members_->makeList(m, ui::ListFormat().add({"Ident", 10}).add({"Navn", 50}).hidden({"", 8}).hidden({"", 10}), 6);
    ui::Control& b = m.row("MEDARBEIDER_BUTTONS");
    b.button("INSERT_MED", "&Ny");
    b.button("CHANGE_MED", "&Endre");
    b.button("DELETE_MED", "&Slette");
  }

  void buildFinans(ui::Control& t) {
    ui::ListFormat f;
    f.add({"Konto", 4}).add({"Løpenr", 6}).add({"Tekst", 30}).add({"Beløp", 15, ui::Align::Right, "@N-15.B"});
    f.hidden({"", 8});
    financing_->makeList(t, f, 8);
    ui::Control& b = t.row("FINANS_BUTTONS");
    b.button("INSERT_FIN", "&Ny");
    b.button("CHANGE_FIN", "&Endre");
    b.button("DELETE_FIN", "&Slett");
    b.prompt("LOC_SUM_PROMPT", "Sum:");
    // Not blank at 0: a project without financing lines shows "Sum:" 0.
    b.string("LOC_SUM_FINANSIERT_BELOP", ui::bind(LOC_SUM_FINANSIERT_BELOP), "@N-15.");
    ui::Control& g = t.group("RESERVE_GROUP", "Automatisk bregning av Margin/reserver");
    g.prompt("PRO_KTO_RESERVE_PROMPT", "Budsjettkonto for Reserve:");
    ui::Control& r = g.row("KTO_RESERVE_ROW");
    field(r, "PRO_KTO_RESERVE", PRO.KTO_RESERVE, "@s4");
    r.button("KTO_RESERVE_BUTTON", "...");
    r.string("KPL_KONTO_TEKST", ui::bind(KPL.KONTO_TEKST), "@s20");
    checkField(g, "PRO_AUTO_RESERVE", "Automatisk beregning av reserveposten", PRO.AUTO_RESERVE);
    g.string("RESERVE_NOTE",
             "Obs! Det må være registrert en budsjettpost for reserve for å angi konto for reserve.");
  }

  void buildBilde(ui::Control& t) {
    // Bound to the file name and not to image data, so the picture depends on the path in the
    // field below and the form is refreshed when that path changes.
    t.picture("PRO_BILDE", ui::bind(PRO.BILDEFILE)).at(-1, -1, 240, 120);
    t.prompt("PRO_BILDEFILE_PROMPT", "Bildefile:");
    ui::Control& r = t.row("BILDEFILE_ROW");
    field(r, "PRO_BILDEFILE", PRO.BILDEFILE, "@s200");
    r.button("BILDE_BUTTON", "...");
    field(t, "PRO_BILDETEKST", "Bildetekst:", PRO.BILDETEKST, "@s200");
    checkField(t, "PRO_STATUSRAPPORT", "Skal prosjektet medtas i statusrapport", PRO.STATUSRAPPORT);
    checkField(t, "PRO_SIDE_ETTER", "Sideskift etter prosjektet i statusrapport", PRO.SIDE_ETTER);
  }

  // Closed while a new project is being entered and opened by create() once it is stored. The
  // member and financing lines are found by the project's number, so they need a stored project to
  // belong to.
  static constexpr const char* kStoredTabs[] = {"TAB_STATUS", "TAB_KOMMENTAR", "TAB_BILDE", "TAB_FINANS"};

  void opened() override {
    ui::Window& w = window();
    const bool insert = request() == fw::kInsert;
    if (insert) {
      // The data set's VAT settings, after the saved copy: a new project
      // closed unchanged asks nothing.
      PRO.SATS_MVA = GLO_SATS_MVA.load();
      // The project's account fields take 4 characters, so the longer settings are cut before they
      // are assigned.
      PRO.KTO_MVA_INN = GLO_KTO_MVA_INN.clip().substr(0, 4);
      PRO.KTO_MVA_UT = GLO_KTO_MVA_UT.clip().substr(0, 4);
      PRO.SATS_INV = GLO_SATS_INV.load();
      PRO.KTO_INV = GLO_KTO_INV.clip().substr(0, 4);
    }
    for (const char* tab : kStoredTabs) w[tab].disable(insert);
    w["OPPRETT_BUTTON"].hide(!insert);
    w["OPPDRAG_BUTTON"].hide(!insert);
    // Must follow the defaults above: with no rates stored, fillRates() sets the project's rate to
    // 0, and the default would otherwise be put back over it.
    fillRates();
    w.select("TAB_OPPDRAG");
  }

  // The VAT rates behind the drop list, in rising order.
  void fillRates() {
    std::vector<std::pair<double, std::string>> rates;
    // Positions on the key without a starting value and reads forward from there. The loop ends at
    // the first result other than NoError, so a failing read stops it in the same way as the end
    // of the table.
    MVS.set(MVS.MVA_SATS_KEY);
    for (;;) {
      MVS.next();
      if (!Found()) break;
      rates.emplace_back(MVS.SATS.get(), MVS.BESKRIVELSE.clip());
    }
    if (rates.empty()) PRO.SATS_MVA = 0;
    // Sorted by the number and not by its text, since "5,00" would come after "25,00" as text. The
    // stable sort keeps rates of equal size in key order.
    std::stable_sort(rates.begin(), rates.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> texts, values;
    for (auto& [rate, text] : rates) {
      // The two vectors grow in step, so an entry's text and value share an index. A rate of 15
      // gives "15,00", a tab and the description as text, and "15.0000" as value.
      texts.push_back(RateText(rate) + "\t" + text);
      values.push_back(RateValue(rate));
    }
    window()["PRO_SATS_MVA"].choices(texts, values);
  }

  // Reads into the form's own copy, so the name shown does not depend on what other code has read
  // into the shared case officer buffer.
  void readLeader() { ReadSaksbeh(PRO.PROSJEKTLEDER, leader_); }

  void rowsWatched() override { readLeader(); }

  // Changes the record as well as the window: values whose condition no longer holds are cleared
  // in PRO itself. Ticking KOSTRA empties the VAT accounts and rates, and unticking it does not
  // bring them back, because the defaults are set in opened() alone.
  void refresh() override {
    ui::Window& w = window();
    // 1: the leader's name.
    readLeader();
    LOC_PROSJEKTLEDER_NAVN = leader_.NAVN.clip();
    // 2: periods only for a periodised budget.
    if (!PRO.PERIODISERT_BUDSJETT) PRO.ANTALL_PERIODER = 0;
    w["PRO_ANTALL_PERIODER"].disable(!PRO.PERIODISERT_BUDSJETT);
    // 3: an output share only with an output account.
    if (PRO.KTO_MVA_UT.blank()) PRO.ANDEL_MVA_UT = 0;
    w["PRO_ANDEL_MVA_UT"].disable(PRO.KTO_MVA_UT.blank());
    // 4: tabs that have something say so.
    w["TAB_KOMMENTAR"].text(PRO.KOMMENTAR.blank() ? "&Kommentar" : "&Kommentar...");
    w["TAB_BILDE"].text(PRO.BILDEFILE.blank() ? "&Bilde" : "&Bilde...");
    // 5
    w["PRO_SIDE_ETTER"].hide(!PRO.STATUSRAPPORT);
    // 6: the reserve needs an account and a financing total.
    const bool reserve = !PRO.KTO_RESERVE.blank() && PRO.FINANSIERT != 0;
    if (!reserve) PRO.AUTO_RESERVE = 0;
    w["PRO_AUTO_RESERVE"].disable(!reserve);
    // 7: KOSTRA projects carry no VAT of their own.
    if (PRO.KOSTRA) {
      PRO.KTO_MVA_INN = "";
      PRO.KTO_MVA_UT = "";
      PRO.KTO_INV = "";
      PRO.SATS_MVA = 0;
      PRO.SATS_INV = 0;
      PRO.AUTO_AVG_BUDSJ = 0;
      PRO.AUTO_AVG_KONTR = 0;
      PRO.AUTO_AVG_FAKT = 0;
    }
    w["KOSTRA_GROUP"].disable(!PRO.KOSTRA);
    w["AVGIFT_GROUP"].disable(PRO.KOSTRA != 0);
    // 8: the display values; per unit only with a quantity.
    const double disposed = PRO.KONTRAKT.get() + PRO.FORVENTET.get();
    LOC_DISPONERT = WholeOf(disposed);
    LOC_PROMPTBUDPRENHET = "Budsjett pr. " + PRO.STAT_ENHET.clip();
    LOC_PROMPTDISPPRENHET = "Disponert pr. " + PRO.STAT_ENHET.clip();
    LOC_BUDSJETTPRENHET = PerUnit(PRO.BUDSJETT.get());
    LOC_DISPONERTPRENHET = PerUnit(disposed);
    // 9: the related records.
    O_A.OPPDR_A_NR = OPP.OPPDRAG_ART;
    O_A.get(O_A.OPDR_A_KEY);
    if (!Found()) O_A.clear();
    LOC_PROSJEKTPOSTADRESSE = PlaceOf(OPP.POSTNUMMER.clip());
    KUN.KUNDE_NR = OPP.KUNDE_NR;
    KUN.get(KUN.KUNDER_KEY);
    if (!Found()) KUN.clear();
    // Has to come after the customer read, since it uses that record's postal code. For an unknown
    // customer the buffer has just been cleared and the code is blank.
    LOC_KUNDEPOSTSTED = PlaceOf(KUN.POSTNR.clip());
    I_T.INDEKS_TYPE = PRO.INDEKS_TYPE;
    I_T.get(I_T.I_TYPE);
    if (!Found()) I_T.clear();
    // 10: the label button (the lists follow in the framework's reset).
    const std::string labels = GLO_PRINTERDEVICE_ETIKETT.clip();
    // Without a label printer in the settings the button is disabled and keeps the general tip
    // from build().
    w["ETIKETT_BUTTON"].disable(labels.empty());
    if (!labels.empty()) w["ETIKETT_BUTTON"].tip("Skriver ut Mappeetikett til " + labels);
  }

  // Returns the place as a copy, so the second call in refresh() can reuse the shared postal
  // buffer without disturbing the first result. An unknown code gives an empty text.
  static std::string PlaceOf(const std::string& code) {
    PAD.POSTNUMMER = code;
    PAD.get(PAD.POSTADR_KEY1);
    return Found() ? PAD.POSTADRESSE.clip() : std::string();
  }

  // Blank (0 under its picture) without a quantity rather than a division
  // by zero.
  double PerUnit(double amount) const {
    const double qty = PRO.STAT_MENGDE.get();
    // For example 500000 over a quantity of 250 gives 2000.
    return qty == 0 ? 0 : amount / qty;
  }

  // Loads the assignment with the project's number. On a miss the buffer is emptied but gets the
  // number back, so a new assignment can be typed in under it. The leader then follows the
  // assignment's case officer, replacing whatever stood there, also with a blank.
  void readAssignment() {
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    OPP.get(OPP.OPPDRAG_KEY1);
    // The result is kept because it is needed twice, the second time after the buffer may have
    // been cleared.
    const bool found = Found();
    if (!found) {
      OPP.clear();
      OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    }
    assignmentRead_ = AssignmentRead::InBuffer(found);
    PRO.PROSJEKTLEDER = OPP.SAKSBEH;
  }

  // An account from the account plan, its first 4 characters.
  bool pickAccount(Str<4>& account) {
    // The picker starts from the present account. If nothing is chosen the account stays as it
    // was, and the callers refresh either way.
    KPL.KONTO_NR = account;
    if (!fw::CallPicker("BrowseKonto_Pl")) return false;
    account = KPL.KONTO_NR.clip().substr(0, 4);
    return true;
  }

  void vatOutShare() {
    // Fills in a share only where there is none: 0 becomes 100 once an output account is set,
    // while a typed 40 is left alone.
    if (!PRO.KTO_MVA_UT.blank() && PRO.ANDEL_MVA_UT == 0) PRO.ANDEL_MVA_UT = 100;
  }

  // Returns true when the event has been dealt with here and false when it has not.
  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    // True while the window accepts all its controls in one go. Steps that overwrite another
    // field, read the assignment or move the focus are then left out, so they don't undo what the
    // user has typed.
    const bool pass = w.acceptingAll();
    // Tried before the test for accepted events, so the calendars see every kind of event. A
    // pressed one ends the handling here.
    for (const fw::CalendarButton* c : {&calMottatt_, &calFerdig_, &calStart_, &calSlutt_, &calOpprinnelig_, &calGodkjent_})
      if (c->pressed(ev)) {
        refreshForm();
        return true;
      }
    if (!ev.is(Ev::Accepted)) return false;
    const std::string& id = ev.control;
    if (id == "PRO_OPPDRAG_NR") {
      refreshForm();
      if (!pass) {
        // For a stored project just the number in the assignment buffer follows the typed one, and
        // the other fields stay. For a new project the assignment with that number is read, and
        // the second refresh shows it.
        OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
        if (request() == fw::kInsert) {
          readAssignment();
          refreshForm();
        }
      }
      return true;
    }
    if (id == "OPPDRAG_BUTTON") {
      OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
      if (fw::CallPicker("BrowseOppdrag")) PRO.OPPDRAG_NR = OPP.OPPDRAG_NR;
      // Runs even when nothing was picked: it loads OPP again from the number in PRO, whatever the
      // browse left in the buffer.
      readAssignment();
      refreshForm();
      return true;
    }
    if (id == "PRO_KTO_MVA_INN" || id == "PRO_STAT_ENHET" || id == "PRO_STAT_MENGDE" || id == "PRO_KOSTRA" || id == "PRO_PERIODISERT_BUDSJETT" ||
        id == "PRO_STATUSRAPPORT") {
      refreshForm();
      return true;
    }
    if (id == "KTO_MVA_INN_BUTTON") {
      pickAccount(PRO.KTO_MVA_INN);
      refreshForm();
      return true;
    }
    if (id == "PRO_KTO_MVA_UT" || id == "KTO_MVA_UT_BUTTON") {
      // The button first picks an account and then goes the same way as a typed one. The refresh
      // clears the share if the account is blank, and the default share is set after that.
      if (id == "KTO_MVA_UT_BUTTON") pickAccount(PRO.KTO_MVA_UT);
      refreshForm();
      if (!pass) {
        vatOutShare();
        w.display();
      }
      return true;
    }
    if (id == "OPP_MOTTATT_DATO") {
      if (!pass) {
        // The received date is also taken as the project's start. Doing this during a full pass
        // would overwrite a start date the user had set differently.
        PRO.PLANLEGGING_STARTER = OPP.MOTTATT_DATO.get();
        w.display();
      }
      return true;
    }
    if (id == "PRO_ANTALL_PERIODER") {
      // Corrects 13 or more to 12 as soon as it is typed. Numbers that get past this, such as 24
      // in a full pass, are stopped in checks().
      if (!pass && PRO.ANTALL_PERIODER >= 13) {
        PRO.ANTALL_PERIODER = 12;
        ui::beep();
        w.display();
        w.select("PRO_ANTALL_PERIODER");
      }
      return true;
    }
    if (id == "DATAKAT_BUTTON") {
      std::string dir = PRO.DATAKAT.clip();
      // The dialog works on a local copy, so the record's directory changes only when one was
      // chosen.
      if (ui::fileDialog("Velg en katalog", dir, "All Files|*.*", ui::FileMode::Directory)) PRO.DATAKAT = dir;
      refreshForm();
      return true;
    }
    if (id == "PRO_BILDEFILE") {
      refreshForm();
      return true;
    }
    if (id == "BILDE_BUTTON") {
      choosePicture();
      return true;
    }
    if (id == "ETIKETT_BUTTON") {
      PrintMappeetikett();
      return true;
    }
    if (id == "OPPRETT_BUTTON") {
      create();
      return true;
    }
    return false;
  }

  void choosePicture() {
    if (ChooseProsjektBilde()) refreshForm();
  }

  // "Opprett": the project and its assignment stored now, so the tabs that
  // need a stored project can be used before the form closes.
  void create() {
    ui::Window& w = window();
    // A missing number or leader moves the focus to its field and ends here, before the stamp is
    // set or anything is stored.
    if (PRO.OPPDRAG_NR.blank()) {
      w.select("PRO_OPPDRAG_NR");
      return;
    }
    if (PRO.PROSJEKTLEDER.blank()) {
      w.select("PRO_PROSJEKTLEDER");
      return;
    }
    if (!folderReady()) return;
    PRO.REG_DATO = tav::budget::Today();
    PRO.REG_IDENT = Glo_Ident.clip();
    // These texts apply to this one save. They are cleared before its result is looked at, so a
    // failed attempt does not leave them for the OK button's save.
    duplicateText_ = "Primærnøkkel på oppdrag";
    abortText_ = "Kan ikke opprette oppdraget";
    const bool saved = saveWithoutClosing();
    duplicateText_.clear();
    abortText_.clear();
    if (!saved) {
      w.select("PRO_OPPDRAG_NR");
      return;
    }
    // Brings the window to the state opened() gives a stored project: tabs open, and the buttons
    // meant for a new one hidden. After a failed save none of this happens and the focus returns
    // to the number.
    for (const char* tab : kStoredTabs) w[tab].enable();
    w["OPPRETT_BUTTON"].hide();
    w["OPPDRAG_BUTTON"].hide();
    refreshForm();
  }

  bool folderReady() {
    // A blank directory is accepted, and the short-circuit keeps EnsureDirectory from being called
    // with an empty path. On failure the focus is already on the field, so callers just stop.
    if (PRO.DATAKAT.blank() || tav::shell::EnsureDirectory(PRO.DATAKAT.clip())) return true;
    ui::beep();
    window().select("PRO_DATAKAT");
    return false;
  }

  // Automatic VAT switched off here: the project's budget lines lose their
  // VAT flags when the form closes, saved or cancelled (the switch counts as
  // the buffer holds it). A cancelled form's lines are those of the project
  // as stored, whatever number was typed over it.
  void closeUpkeep() override {
    // Goes on only if the switch was on at the opening and is off now. Ticking KOSTRA also turns
    // it off, through refresh(), and counts in the same way.
    if (PRO.AUTO_AVG_BUDSJ != 0 || std::stod(openingAutoVat_) == 0) return;
    // A project that was actually deleted is left alone; a deletion that was cancelled goes on
    // below.
    if (answer == fw::kCompleted && request() == fw::kDelete) return;
    ProsjektRecord stored;
    // The opening copy is raw bytes, so it is copied into a typed record before a field is read.
    // This needs a record type that can be copied byte by byte and a copy at least as long as the
    // record.
    std::memcpy(&stored, openingCopy().data(), sizeof stored);
    // If the number was changed and the form cancelled, the lines still belong to the stored
    // number. After a completed save they are looked up under the number now in PRO.
    const std::string project = answer == fw::kCompleted ? PRO.OPPDRAG_NR.clip() : stored.OPPDRAG_NR.clip();
    if (!project.empty()) ClearVatFlags(project);
  }

  // The refusals come first and the stamp after them, so a refused save leaves the date and ident
  // in the record as they were.
  bool checks() override {
    ui::Window& w = window();
    const int periods = PRO.ANTALL_PERIODER.get();
    // Of the positive numbers, 1, 2, 3, 4, 6 and 12 pass; 5 leaves a remainder of 2 and is
    // refused. 0 means none given, and testing it first also avoids a division by zero.
    if (request() != fw::kDelete && periods != 0 && 12 % periods != 0) {
      ui::message("Antall perioder må gå opp i 12!", {}, ui::Icon::None, ui::Button::Ok);
      w.select("PRO_ANTALL_PERIODER");
      return false;
    }
    if (!folderReady()) return false;
    // The stamp of a save: a project OK'd without an edit is not written,
    // so it keeps the stamp of the save that last changed it.
    if (request() != fw::kChange || changed()) {
      PRO.REG_DATO = tav::budget::Today();
      PRO.REG_IDENT = Glo_Ident.clip();
    }
    // Reset on each attempt, so a yes from an earlier one that was not completed does not carry
    // over.
    deleteAssignment_ = false;
    // The shared assignment is asked about before the transaction, so no
    // transaction waits on the user.
    if (request() == fw::kDelete && Glo_Ident.clip() == kAdministrator)
      deleteAssignment_ =
          ui::message("Skal det \"globale\" oppdraget slettes også?", {}, ui::Icon::Question,
                      ui::Button::Yes + ui::Button::No, ui::Button::No) == ui::Button::Yes &&
          ui::message("Å slette det \"globale\" oppdraget kan ha innvirkning på andre programmer fra Lumo|som også "
                      "er knyttet til oppdraget. Ønsker du fortsatt å slette oppdraget?",
                      {}, ui::Icon::Question, ui::Button::Yes + ui::Button::No, ui::Button::No) == ui::Button::Yes;
    return true;
  }

  fw::BrowseList* members_ = nullptr;
  fw::BrowseList* financing_ = nullptr;
  std::string openingAutoVat_;
  AssignmentRead assignmentRead_;  // the shared assignment as last read or saved
  bool deleteAssignment_ = false;
  // Empty except while create() is saving; the save callback passes both texts on as they are at
  // that moment.
  std::string duplicateText_;
  std::string abortText_;
  fw::CalendarButton calMottatt_{"MOTTATT_CALENDAR", ui::bind(OPP.MOTTATT_DATO)};
  fw::CalendarButton calFerdig_{"FERDIG_CALENDAR", ui::bind(OPP.FERDIG_DATO)};
  fw::CalendarButton calStart_{"START_CALENDAR", ui::bind(PRO.PLANLEGGING_STARTER)};
  fw::CalendarButton calSlutt_{"SLUTT_CALENDAR", ui::bind(PRO.GJENNOMF_AVSLUTTES)};
  fw::CalendarButton calOpprinnelig_{"OPPRINNELIG_CALENDAR", ui::bind(PRO.DATO_OPPRINNELIG_BUDSJETT)};
  fw::CalendarButton calGodkjent_{"GODKJENT_CALENDAR", ui::bind(PRO.DATO_GODKJENT_BUDSJETT)};
  Str<30> LOC_PROSJEKTLEDER_NAVN;
  SaksbehRecord leader_{};  // SBH: the leader, read for its name
  Str<20> LOC_PROSJEKTPOSTADRESSE;
  Str<20> LOC_KUNDEPOSTSTED;
  long long LOC_DISPONERT = 0;  // shown only: in 64 bits, never wrapped
  Str<20> LOC_PROMPTBUDPRENHET;
  Str<20> LOC_PROMPTDISPPRENHET;
  double LOC_BUDSJETTPRENHET = 0;
  double LOC_DISPONERTPRENHET = 0;
  long long LOC_SUM_FINANSIERT_BELOP = 0;  // a sum, in 64 bits: never wrapped
};

}  // namespace

// The chosen file's name without its directory and its last 4 characters.
std::string PictureText(const std::string& file) {
  // Four characters or fewer would leave no name once the ending is cut, so the result is empty.
  if (file.size() <= 4) return {};
  const std::string stem = file.substr(0, file.size() - 4);
  // Accepts both kinds of slash. "C:\bilder\bro.jpg" is first cut to "C:\bilder\bro" and then
  // gives "bro"; a name without a directory is returned whole, less its ending.
  const size_t slash = stem.find_last_of("\\/");
  return slash == std::string::npos ? stem : stem.substr(slash + 1);
}

// The constructor already reads PRO and OPP, so the caller must have the project in the buffers
// before this call. The form stays on the stack until run() returns, which keeps it alive for the
// callbacks that captured it.
void FormProsjekt() {
  ProsjektForm form;
  form.run();
}

}  // namespace tav::projects
