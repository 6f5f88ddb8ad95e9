/*
 * Edits one group membership, GRU, which ties a participant to a group within a project. The
 * lookup set up in the constructor checks the typed name against the project's participants and
 * can fetch one from their list. Each refresh then follows the keys in GRU to the group type,
 * participant, project, assignment and postal place. The display fields are bound to those shared
 * buffers, so they show whatever refresh read last.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "framework/record.h"
#include "platform/store/error.h"
#include "projects/around_project.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

fw::HistoryRecord dittoGruppe;

using fw::ReadOrClear;

class GruppeForm final : public fw::UpdateForm {
 public:
  GruppeForm() : UpdateForm("Skjema gruppe", GRU) {
    actionInStatus = true;
    files = {File_Gruppe, File_Gruppetype, File_Oppdrag, File_PostAdr, File_Prosjekt, File_Prosjektdeltaker};
    checkAccess = true;
    right = "";
    historyKey = ui::Key::CtrlApostrophe;
    history = &dittoGruppe;
    closing = Closing::Ask33;
    duplicateKeyText = "Nøkkel på Gruppe og nummer";
    updateEntry = UpdateCascadeGruppe;
    deleteEntry = DeleteCascadeGruppe;
    snapshot = SnapshotLinksGruppe;
    rememberKey = "FormGruppe";
    // The number is one byte: past 255 the lowest free one.
    numbering = {&GRU.GRUPPE_KEY, 2, 255, "Alle gruppenummer for denne gruppetypen er i bruk."};

    Lookup name(InPass::Skipped);
    name.field = "GRU_NAVN";
    name.button = "NAVN_BUTTON";
    name.blank = [] { return GRU.NAVN.blank(); };
    name.start = [] {
      P_D.OPPDRAG_NR = GRU.OPPDRAG_NR;
      P_D.NAVN = GRU.NAVN;
    };
    // Sets the whole key itself, so the result does not depend on what P_D held before. The name
    // must belong to a participant of the same project, not just to one somewhere in the file.
    name.found = [] {
      P_D.OPPDRAG_NR = GRU.OPPDRAG_NR;
      P_D.NAVN = GRU.NAVN;
      P_D.get(P_D.PROSJEKTDELTAGER_KEY);
      return st::errorCode() == st::NoError;
    };
    name.picker = [] { fw::CallProcedure("BrowseProsjektdeltaker"); };
    // The project number is taken along with the name because the user can switch the participant
    // list to another project.
    name.take = [] {
      GRU.OPPDRAG_NR = P_D.OPPDRAG_NR;
      GRU.NAVN = P_D.NAVN;
    };
    lookup(name);
  }

 private:
  // Names the project that the access check is made against, taken from the membership itself.
  std::string accessProject() override { return GRU.OPPDRAG_NR.clip(); }

  void build(ui::Window& w) override {
    w.help("FormGruppe");
    w.prompt("GRU_OPPDRAG_NR_PROMPT", "Oppdrag nr:");
    ui::Control& p = w.row("OPPDRAG_ROW");
    field(p, "GRU_OPPDRAG_NR", GRU.OPPDRAG_NR, "@s8");
    p.string("OPP_STED", ui::bind(OPP.STED), "@s40");
    p.string("OPP_SAK", ui::bind(OPP.SAK), "@s40");
    w.prompt("GRU_KODE_PROMPT", "Gruppe:");
    ui::Control& k = w.row("KODE_ROW");
    field(k, "GRU_KODE", GRU.KODE, "@s4");
    k.string("GRT_GRUPPETYPE", ui::bind(GRT.GRUPPETYPE), "@s50");
    field(w.root(), "GRU_NUMMER", "Nummer:", GRU.NUMMER, "@n3B").tip("Internt nummer");
    w.prompt("GRU_NAVN_PROMPT", "Navn:");
    ui::Control& n = w.row("NAVN_ROW");
    field(n, "GRU_NAVN", GRU.NAVN, "@s50").tip("Prosjektdeltager navn");
    n.button("NAVN_BUTTON", "...").tip("Tabell prosjektdeltagere");
    field(w.root(), "GRU_GRUPPEFUNKSJON", "Gruppefunksjon:", GRU.GRUPPEFUNKSJON, "@s50");
    // The participant as registered; this form never writes it.
    ui::Control& d = w.group("DELTAGER", "");
    // Adds a read-only field with its prompt; the prompt's id is made from the field's, so
    // "P_D_FIRMA" gets "P_D_FIRMA_PROMPT". The member is taken by reference, because the control
    // is bound to the buffer itself and not to a copy.
    auto shown = [&d](const char* id, const char* prompt, auto& member, const char* picture) {
      if (*prompt) d.prompt(std::string(id) + "_PROMPT", prompt);
      d.string(id, ui::bind(member), picture);
    };
    shown("P_D_FUNKSJON", "Funksjon:", P_D.FUNKSJON, "@s50");
    shown("P_D_FIRMA", "Firma:", P_D.FIRMA, "@s50");
    shown("P_D_AVDELING", "Avdeling:", P_D.AVDELING, "@s50");
    shown("P_D_ADRESSE", "Adresse:", P_D.ADRESSE, "@s50");
    ui::Control& post = d.row("POST_ROW");
    post.string("P_D_POSTNR", ui::bind(P_D.POSTNR), "@s4");
    post.string("PAD_POSTADRESSE", ui::bind(PAD.POSTADRESSE), "@s20");
    shown("P_D_TELEFON", "Telefon:", P_D.TELEFON, "@s20");
    shown("P_D_TELEFAX", "Telefaks:", P_D.TELEFAX, "@s20");
    shown("P_D_MOBILTELEFON", "Mobiltelefon:", P_D.MOBILTELEFON, "@s20");
    shown("P_D_LOKAL_EMAIL", "Intern Email:", P_D.LOKAL_EMAIL, "@s50");
    shown("P_D_EMAIL", "E-mail:", P_D.EMAIL, "@s50");
    ui::Control& b = w.row("BUTTON_ROW");
    actionMessage(b);
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HELP", "").icon("Help.ico");
  }

  // The order matters in two places: PRO is read before OPP, whose key comes from it, and P_D
  // before PAD, whose postcode is the participant's. When the name matches no participant, P_D is
  // cleared and the details below the name go blank.
  void refresh() override {
    GRT.OPPDRAG_NR = GRU.OPPDRAG_NR;
    GRT.KODE = GRU.KODE;
    ReadOrClear(GRT, GRT.GRUPPETYPE_KEY);
    P_D.OPPDRAG_NR = GRU.OPPDRAG_NR;
    P_D.NAVN = GRU.NAVN;
    ReadOrClear(P_D, P_D.PROSJEKTDELTAGER_KEY);
    PRO.OPPDRAG_NR = GRU.OPPDRAG_NR;
    ReadOrClear(PRO, PRO.PROSJEKT_KEY);
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    ReadOrClear(OPP, OPP.OPPDRAG_KEY1);
    PAD.POSTNUMMER = P_D.POSTNR;
    ReadOrClear(PAD, PAD.POSTADR_KEY1);
  }
};

}  // namespace

void FormGruppe() {
  GruppeForm form;
  form.run();
}

}  // namespace tav::projects
