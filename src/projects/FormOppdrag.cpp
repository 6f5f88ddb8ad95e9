/*
 * Edits one assignment, OPP, together with the codes it refers to: postcode, kind, case officer
 * and customer. Lookups set up in the constructor check those codes and open the matching lists,
 * and refresh reads the names shown beside them. Before a save, checks stamps the record with date
 * and user; before a delete it asks for confirmation instead. A save or delete can reach the whole
 * project through the cascades, which is why the form runs them in a transaction over all the
 * files listed.
 */
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/shared.h"
#include "framework/calendar_button.h"
#include "framework/checked_read.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/ui/services.h"
#include "projects/around_project.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

using fw::ReadOrClear;

class OppdragForm final : public fw::UpdateForm {
 public:
  OppdragForm() : UpdateForm("Oppdrag", OPP) {
    actionInStatus = true;
    LOC_KUNDEPOSTSTED.clear();
    files = {File_Kunder, File_Oppdr_a, File_Oppdrag, File_PostAdr, File_Saksbeh};
    // Anyone may add an assignment; changing or deleting one is the
    // administrator's.
    checkAccess = true;
    right = "S";
    checkOnInsert = false;
    changeText = "Posten vil bli endret";
    deleteText = "Posten vil bli slettet";
    closing = Closing::Ask23;
    duplicateKeyText = "Nøkkel på oppdrag nr";
    updateEntry = UpdateCascadeOppdrag;
    updateFlag = 0;
    deleteEntry = DeleteCascadeOppdrag;
    snapshot = SnapshotLinksOppdrag;
    // A new number or a delete moves or removes the whole project: all of
    // it or nothing.
    transaction = true;
    // This list goes with the cascades: a further file that they write belongs here too, so that a
    // failure undoes its changes with the rest.
    transactionFiles = {File_Oppdrag,   File_Prosjekt, File_Varsel,  File_Varsel_L,         File_Prosjektdeltaker,
                        File_Medarbeider, File_Kontrakt, File_Kontr_P, File_Kontr_L,        File_Gruppetype,
                        File_Gruppe,    File_Framdrift, File_Forventet, File_Finans,        File_Faktura,
                        File_Fakt_L,    File_Endring,  File_Budsjett_Perioder, File_Budsjett};
    // The postcode lookup uses the shared PAD buffer, which is also where the town beside the
    // postcode is shown from.
    lookup(codeLookup(InPass::Skipped, "OPP_POSTNUMMER", "POSTNR_BUTTON", OPP.POSTNUMMER, PAD.POSTNUMMER,
                      PAD.POSTADR_KEY1, [] { fw::CallProcedure("BrowsePostAdr"); }));
    lookup(codeLookup(InPass::Skipped, "OPP_OPPDRAG_ART", "ART_BUTTON", OPP.OPPDRAG_ART, O_A.OPPDR_A_NR,
                      O_A.OPDR_A_KEY, [] { fw::CallProcedure("BrowseOppdr_a"); }));
    // Built apart from the others so that it can be marked as required before it is registered; an
    // assignment must have a case officer.
    Lookup officer = codeLookup(InPass::Skipped, "OPP_SAKSBEH", "SAKSBEH_BUTTON", OPP.SAKSBEH, SBH.IDENT,
                                SBH.SAKSBEH_KEY, [] { fw::CallProcedure("BrowseSaksbeh"); });
    officer.required = true;
    lookup(officer);
    lookup(codeLookup(InPass::Skipped, "OPP_KUNDE_NR", "KUNDE_BUTTON", OPP.KUNDE_NR, KUN.KUNDE_NR, KUN.KUNDER_KEY,
                      [] { fw::CallProcedure("BrowseKunder"); }));
  }

 private:
  // Names the project that the access check is made against, which here is the assignment's own
  // number.
  std::string accessProject() override { return OPP.OPPDRAG_NR.clip(); }

  // A new number starts with the year's last two digits.
  bool prime() override {
    const std::string year = std::to_string(tav::Year(tav::Today()));
    // Takes the last two characters of the year: 2031 gives "31".
    OPP.OPPDR_AAR = year.substr(year.size() - 2);
    return true;
  }

  void build(ui::Window& w) override {
    w.help("Skjema Oppdrag");
    ui::Control& g = w.group("OPPDRAG_GROUP", "Oppdrag");
    g.prompt("OPP_OPPDRAG_NR_PROMPT", "Oppdragnr.");
    ui::Control& nr = g.row("NR_ROW");
    field(nr, "OPP_OPPDRAG_NR", OPP.OPPDRAG_NR, "@s8").required().tip("Årstall for oppdraget");
    nr.string("NR_HINT", "(åånnneee)");
    field(g, "OPP_KONTONR", "Kontonr:", OPP.KONTONR, "@s20");
    field(g, "OPP_STED", "Sted:", OPP.STED, "@s50");
    field(g, "OPP_SAK", "Sak:", OPP.SAK, "@s50");
    field(g, "OPP_ADRESSE", "Adresse:", OPP.ADRESSE, "@s50");
    g.prompt("OPP_POSTNUMMER_PROMPT", "Postnummer:");
    ui::Control& post = g.row("POST_ROW");
    field(post, "OPP_POSTNUMMER", OPP.POSTNUMMER, "@s4");
    post.button("POSTNR_BUTTON", "...");
    // Bound to PAD itself, so it shows the postal place that refresh reads last.
    post.string("PAD_POSTADRESSE", ui::bind(PAD.POSTADRESSE), "@s20");
    field(g, "OPP_TELEFON", "Telefon:", OPP.TELEFON, "@s15");
    g.prompt("OPP_OPPDRAG_ART_PROMPT", "Oppdrag art:");
    ui::Control& art = g.row("ART_ROW");
    field(art, "OPP_OPPDRAG_ART", OPP.OPPDRAG_ART, "@s3");
    art.button("ART_BUTTON", "...");
    art.string("O_A_OPPDRAG_ART", ui::bind(O_A.OPPDRAG_ART), "@s30");
    g.prompt("OPP_SAKSBEH_PROMPT", "Saksbehandler:");
    ui::Control& sb = g.row("SAKSBEH_ROW");
    field(sb, "OPP_SAKSBEH", OPP.SAKSBEH, "@s10").required().upper();
    sb.button("SAKSBEH_BUTTON", "...");
    // The name comes from the form's own record, not from SBH, which the officer lookup uses.
    sb.string("SBH_NAVN", ui::bind(sbh_.NAVN), "@s30");
    g.prompt("OPP_MOTTATT_DATO_PROMPT", "Mottatt dato:");
    ui::Control& m = g.row("MOTTATT_ROW");
    field(m, "OPP_MOTTATT_DATO", OPP.MOTTATT_DATO, "@d05.B");
    received_.build(m);
    g.prompt("OPP_FERDIG_DATO_PROMPT", "Ferdig dato:");
    ui::Control& f = g.row("FERDIG_ROW");
    field(f, "OPP_FERDIG_DATO", OPP.FERDIG_DATO, "@d05.B");
    finished_.build(f);
    ui::Control& k = w.group("KUNDE_GROUP", "Kunde");
    k.prompt("OPP_KUNDE_NR_PROMPT", "Kunde nr:");
    ui::Control& kr = k.row("KUNDE_ROW");
    field(kr, "OPP_KUNDE_NR", OPP.KUNDE_NR, "@s15");
    kr.button("KUNDE_BUTTON", "...");
    k.string("KUN_NAVN", ui::bind(KUN.NAVN), "@s50");
    k.string("KUN_ADRESSE", ui::bind(KUN.ADRESSE), "@s50");
    ui::Control& kp = k.row("KUNDEPOST_ROW");
    kp.string("KUN_POSTNR", ui::bind(KUN.POSTNR), "@s4");
    // The customer's town needs a field of its own, since PAD can hold only one postal place at a
    // time.
    kp.string("LOC_KUNDEPOSTSTED", ui::bind(LOC_KUNDEPOSTSTED), "@s20");
    field(k, "OPP_KONTAKTPERS", "Kontaktpers:", OPP.KONTAKTPERS, "@s50");
    ui::Control& b = w.row("BUTTON_ROW");
    actionMessage(b);
    // The save's stamp changes what it shows: the buttons after it stay put.
    b.string("OPP_REG_DATO", ui::bind(OPP.REG_DATO), "@d5.").width(10);
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "&Avbryt");
    b.button("HELP", "").icon("Help.ico");
    b.string("OPP_REG_IDENT", ui::bind(OPP.REG_IDENT), "@s10");
  }

  void refresh() override {
    O_A.OPPDR_A_NR = OPP.OPPDRAG_ART;
    ReadOrClear(O_A, O_A.OPDR_A_KEY);
    ReadSaksbeh(OPP.SAKSBEH, sbh_);
    KUN.KUNDE_NR = OPP.KUNDE_NR;
    ReadOrClear(KUN, KUN.KUNDER_KEY);
    // The customer has to be read first, as its postcode is the key used here.
    PAD.POSTNUMMER = KUN.POSTNR;
    ReadOrClear(PAD, PAD.POSTADR_KEY1);
    // Copied out before PAD is read again for the assignment. The assignment's postcode must come
    // last: with the two reads the other way round, the customer's town would stand beside the
    // assignment's postcode.
    LOC_KUNDEPOSTSTED = PAD.POSTADRESSE.clip();
    PAD.POSTNUMMER = OPP.POSTNUMMER;
    ReadOrClear(PAD, PAD.POSTADR_KEY1);
  }

  bool checks() override {
    // A delete returns here with the user's answer, before the stamp below. No is the preset
    // button, and an answer other than Yes stops the delete.
    if (request() == fw::kDelete)
      return ui::message("Å slette det \"globale\" oppdraget kan ha innvirkning på andre programmer fra Lumo|som "
                         "også er knyttet til oppdraget. Ønsker du fortsatt å slette oppdraget?",
                         "", ui::Icon::Question, ui::Button::Yes + ui::Button::No, ui::Button::No) ==
             ui::Button::Yes;
    // Set for new and changed records alike, before the save, so that date and user are stored
    // with the record. They tell of the latest save, not of when the assignment was first entered.
    OPP.REG_DATO = tav::Today();
    OPP.REG_IDENT = Glo_Ident.get();
    return true;
  }

  bool handle(const ui::Event& ev) override {
    // The calendars are bound to the two dates in OPP, so the form is refreshed to show the one
    // chosen.
    if (received_.pressed(ev) || finished_.pressed(ev)) {
      refreshForm();
      return true;
    }
    return false;
  }

  fw::CalendarButton received_{"MOTTATT_CALENDAR", ui::bind(OPP.MOTTATT_DATO), "Velg en dato"};
  fw::CalendarButton finished_{"FERDIG_CALENDAR", ui::bind(OPP.FERDIG_DATO), "Velg en dato"};
  // The customer's postal place, kept from the first of the two PAD reads in refresh.
  Str<20> LOC_KUNDEPOSTSTED;
  SaksbehRecord sbh_{};  // SBH: the responsible case officer, as shown
};

}  // namespace

// Runs the form on the record and request that the caller has set up; the edited assignment is the
// one in the shared OPP buffer.
void FormOppdrag() {
  OppdragForm form;
  form.run();
}

}  // namespace tav::projects
