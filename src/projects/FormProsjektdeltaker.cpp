/*
 * Edits one project participant held in the P_D buffer, which the window's entries are bound to
 * directly, so a fill from elsewhere is a change of the buffer followed by a refresh. The handler
 * runs the two pickers that fill the participant from a contract party or a contact, and sends it
 * the other way to the contact register. What the window shows from other files is read again in
 * refresh, by the keys in P_D. The constructor names the cascades that keep linked records in step
 * with a change or a delete.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "projects/around_project.h"
#include "registers/send_to_contact.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

// Kept outside the form, which lives for one call only, so that the record is still there the next
// time the form is opened.
fw::HistoryRecord dittoProsjektdeltaker;

using fw::ReadOrClear;

class ProsjektdeltakerForm final : public fw::UpdateForm {
 public:
  ProsjektdeltakerForm() : UpdateForm("Skjema prosjektdeltager", P_D) {
    actionInStatus = true;
    // Besides the participant's own file, these serve the look-ups in refresh (Oppdrag, PostAdr,
    // Prosjekt) and the fills and the sending in handle (Forbindelser, Kontr_P).
    files = {File_Forbindelser, File_Kontr_P, File_Oppdrag, File_PostAdr, File_Prosjekt, File_Prosjektdeltaker};
    checkAccess = true;
    right = "";
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoProsjektdeltaker;
    closing = Closing::Ask33;
    duplicateKeyText = "P_d:Prosjektdeltager_Key";
    // A new name carries on to the participant's group members.
    updateEntry = UpdateCascadeProsjektdeltaker;
    deleteEntry = DeleteCascadeProsjektdeltaker;
    // Notes the link values as they were before the edit; the update cascade needs the old name to
    // find the members that carry it.
    snapshot = SnapshotLinksProsjektdeltaker;
    rememberKey = "FormProsjektdeltaker";
    // Ties the postcode entry and its button to the postal register: P_D.POSTNR is matched with
    // PAD.POSTNUMMER through POSTADR_KEY1, and BrowsePostAdr is the window to choose from.
    lookup(codeLookup(InPass::Skipped, "P_D_POSTNR", "POSTNR_BUTTON", P_D.POSTNR, PAD.POSTNUMMER, PAD.POSTADR_KEY1,
                      [] { fw::CallProcedure("BrowsePostAdr"); }));
  }

 private:
  // Access is judged by the participant's own project, not by the thread's current one.
  std::string accessProject() override { return P_D.OPPDRAG_NR.clip(); }

  void build(ui::Window& w) override {
    w.help("FormProsjektdeltaker");
    w.prompt("P_D_OPPDRAG_NR_PROMPT", "Oppdrag nr:");
    ui::Control& p = w.row("OPPDRAG_ROW");
    p.string("P_D_OPPDRAG_NR", ui::bind(P_D.OPPDRAG_NR), "@s8");
    // Place and case belong to the assignment that refresh reads; they are not stored with the
    // participant.
    p.string("OPP_STED", ui::bind(OPP.STED), "@s40");
    p.string("OPP_SAK", ui::bind(OPP.SAK), "@s40");
    w.prompt("P_D_NAVN_PROMPT", "Navn:");
    ui::Control& n = w.row("NAVN_ROW");
    field(n, "P_D_NAVN", P_D.NAVN, "@s50").tip("Prosjektdeltager navn");
    n.button("KONTR_P_BUTTON", "...").tip("Tabell kontraktsparter");
    n.button("FORBINDELSE_BUTTON", "...").tip("Tabell Forbindelser");
    field(w.root(), "P_D_FUNKSJON", "Funksjon:", P_D.FUNKSJON, "@s50").tip("Prosjektdeltagers funksjon");
    field(w.root(), "P_D_FIRMA", "Firma/virksomhet:", P_D.FIRMA, "@s50").tip("Prosjektdeltagers firma/virksomhet");
    field(w.root(), "P_D_AVDELING", "Avdeling:", P_D.AVDELING, "@s50").tip("Prosjektdeltagers avdeling");
    w.button("SENDFORBINDELSE_BUTTON", "").icon("Sendtil.ico").tip("Send til Forbindelser");
    field(w.root(), "P_D_ADRESSE", "Adresse:", P_D.ADRESSE, "@s50");
    w.prompt("P_D_POSTNR_PROMPT", "Postnummer:");
    ui::Control& post = w.row("POSTNR_ROW");
    field(post, "P_D_POSTNR", P_D.POSTNR, "@s4");
    post.button("POSTNR_BUTTON", "...").tip("Tabell postadresser");
    post.string("PAD_POSTADRESSE", ui::bind(PAD.POSTADRESSE), "@s20");
    field(w.root(), "P_D_TELEFON", "Telefon:", P_D.TELEFON, "@s20");
    field(w.root(), "P_D_MOBILTELEFON", "Mobiltelefon:", P_D.MOBILTELEFON, "@s20");
    field(w.root(), "P_D_TELEFAX", "Telefaks:", P_D.TELEFAX, "@s20");
    field(w.root(), "P_D_LOKAL_EMAIL", "Intern Email:", P_D.LOKAL_EMAIL, "@s50").tip("Forbindelses Email");
    field(w.root(), "P_D_EMAIL", "Email:", P_D.EMAIL, "@s50").tip("Prosjektdeltager Email");
    ui::Control& b = w.row("BUTTON_ROW");
    actionMessage(b);
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "").icon("Help.ico").tip("Hjelp for dette vindu");
    ui::Control& reg = w.row("REG_ROW");
    field(reg, "P_D_REG_DATO", P_D.REG_DATO, "@d6.B").readOnly();
    field(reg, "P_D_REG_IDENT", P_D.REG_IDENT, "@s10").readOnly();
  }

  // The reads form a chain: the participant's number finds the project, and the number then in PRO
  // finds the assignment. PRO must therefore be read before OPP's key is set.
  void refresh() override {
    PAD.POSTNUMMER = P_D.POSTNR;
    ReadOrClear(PAD, PAD.POSTADR_KEY1);
    PRO.OPPDRAG_NR = P_D.OPPDRAG_NR;
    ReadOrClear(PRO, PRO.PROSJEKT_KEY);
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    ReadOrClear(OPP, OPP.OPPDRAG_KEY1);
  }

  // Stamps the record with today's date and the current user, overwriting the former stamp; the
  // two entries are read only in the window. Nothing is checked here, so it does not hold back a
  // save.
  bool completed() override {
    P_D.REG_DATO = tav::Today();
    P_D.REG_IDENT = Glo_Ident.get();
    return true;
  }

  // Both fills overwrite the name too: a changed participant is renamed.
  bool handle(const ui::Event& ev) override {
    if (ev.accepted("KONTR_P_BUTTON")) {
      // Set before the call so that the picker starts from this participant's project. P_D is
      // filled only when the picker reports a choice.
      K_P.OPPDRAG_NR = P_D.OPPDRAG_NR;
      if (fw::CallPicker("SelectKontr_P")) ParticipantFromParty();
      // Set whether or not a party was chosen, so that a pick alone does not count as this form
      // being completed.
      answer = fw::kCancelled;
      refreshForm();
      return true;
    }
    if (ev.accepted("FORBINDELSE_BUTTON")) {
      // The present name is the starting point in the contact list; a choice there then replaces
      // it in P_D.
      FRB.NAVN = P_D.NAVN;
      if (fw::CallPicker("BrowseForbindelser")) ParticipantFromContact();
      answer = fw::kCancelled;
      refreshForm();
      return true;
    }
    if (ev.accepted("SENDFORBINDELSE_BUTTON")) {
      tav::registers::ContactTexts texts;
      texts.question = "Posten finnes fra før. Skal den erstattes?";
      texts.questionTitle = "Advarsel";
      texts.noIsDefault = true;
      texts.added = "Ny forbindelsespost lagret!";
      texts.updated = "Forbindelsespost oppdatert!";
      // The contact is looked for by the participant's name, and toContact is handed over as the
      // function that fills the FRB buffer. The texts cover both outcomes, a new contact and a
      // replaced one, with No as the default answer to the question.
      tav::registers::SendToContact(P_D.NAVN, toContact, texts);
      return true;
    }
    return false;
  }

  // Copies from the buffer as it stands, unsaved edits included. The project number and the
  // registration stamp are left out. A field added to the participant must be added here too if
  // contacts are to get it.
  static void toContact() {
    FRB.NAVN = P_D.NAVN;
    FRB.FUNKSJON = P_D.FUNKSJON;
    FRB.FIRMA = P_D.FIRMA;
    FRB.AVDELING = P_D.AVDELING;
    FRB.ADRESSE = P_D.ADRESSE;
    FRB.POSTNR = P_D.POSTNR;
    FRB.TELEFON = P_D.TELEFON;
    FRB.MOBILTELEFON = P_D.MOBILTELEFON;
    FRB.TELEFAX = P_D.TELEFAX;
    FRB.LOKAL_EMAIL = P_D.LOKAL_EMAIL;
    FRB.EMAIL = P_D.EMAIL;
  }
};

}  // namespace

void FormProsjektdeltaker() {
  ProsjektdeltakerForm form;
  form.run();
}

}  // namespace tav::projects
