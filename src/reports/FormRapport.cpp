// One entry of the report catalogue: its name, category, whether it is one
// of the program's own reports or the report writer's, the criteria the
// catalogue asks for, a filter and a comment. The administrator's only.
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/shared.h"
#include "framework/procedures.h"
#include "framework/update_form.h"
#include "platform/os/program.h"
#include "platform/ui/services.h"
#include "reports/catalogue.h"

namespace tav::reports {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;

// The form edits the shared RAP buffer directly. build() creates the controls under text ids, and
// opened() and handle() find them again by those ids, so an id must be changed in all three
// places.
class RapportForm final : public fw::UpdateForm {
 public:
  RapportForm() : UpdateForm("Rapport", RAP) {
    files = {File_Rapport};
    checkAccess = true;
    right = "S";
    insertText = "Ny post vil bli lagret";
    changeText = "Posten vil bli endret";
    deleteText = "Posten vil bli slettet";
    closing = Closing::Ask23;
    duplicateKeyText = "Rap:RapportKey";
    updateFlag = 0;
    // These functions are handed over here, not called; the base form holds them for its own use.
    updateEntry = UpdateCascadeRapport;
    deleteEntry = DeleteCascadeRapport;
    snapshot = SnapshotLinksRapport;
    // Taken once when the form is made, as the library to fall back on when the entry names none.
    defaultLibrary_ = GLO_STANDARDRAPPORTFILE.get().clip();
  }

 private:
  // A copy keeps name, category, library, filter, comment and the period
  // and account switches; the other criteria start off.
  bool prime() override {
    if (request() == fw::kInsert) {
      // Copying an entry with both FRA_OPPDRAG and PERIODE set starts the new one with 0 and 1. A
      // criterion added to the form keeps its copied value unless it is listed here too.
      for (Byte* b : {&RAP.FRA_OPPDRAG, &RAP.TIL_OPPDRAG, &RAP.KONTRAKT, &RAP.KONTRAKTSPART, &RAP.GRUPPETYPE,
                      &RAP.REGISTRERT})
        *b = 0;
    }
    return true;
  }

  void build(ui::Window& w) override {
    w.help("Skjema Rapport").icon("Print.ico");
    auto& sheet = w.sheet("SHEET");
    auto& general = sheet.tab("GENERELT", "&Generelt");
    field(general, "RAP_RAPPORT", "Rapport:", RAP.RAPPORT, "@s80").tip("Rapportnavn");
    general.prompt("RAP_RAPPKAT_PROMPT", "Rapportkategori:");
    general.combo("RAP_RAPPKAT", ui::bind(RAP.RAPPKAT), "@s4")
        .choices({"O", "P", "PE", "B", "K", "F", "T", "E", "A"})
        .tip("Rapportkategori");
    // The combo is bound directly rather than through field() or checkField(), so it is tied to
    // its record field by a call of its own.
    track("RAP_RAPPKAT", fw::fieldOf(RAP, RAP.RAPPKAT));
    checkField(general, "RAP_INTERN", "Intern", RAP.INTERN).tip("Internrapport 1/0");
    general.prompt("RAP_RAPPFILE_PROMPT", "Rapportfile:");
    // The field and its button share a row; the button's id is the one handle() answers with the
    // file dialog.
    auto& library = general.row("RAPPFILE_ROW");
    field(library, "RAP_RAPPFILE", RAP.RAPPFILE, "@s200").tip("Datafile for rapport fra rapportgeneator");
    library.button("RAPPFILE_BUTTON", "...");
    field(general, "RAP_RAPPORTNAVN", "Rapportnavn i rapportgeneator:", RAP.RAPPORTNAVN, "@s50")
        .tip("Rapportnr i rapportgeneator");
    general.button("CWRWBUTTON", "").icon("RWRITER.ICO").tip("Start rapportgenerator");
    checkField(general, "RAP_EXCEL", "Excel", RAP.EXCEL).tip("Rapport utarbeidet i Excel");
    // Of the eight switches in this group, prime() turns off six on insert; PERIODE and KONTO_NR
    // are left as they were.
    auto& criteria = general.group("UTVALG_GROUP", "Utvalgskriterier");
    checkField(criteria, "RAP_FRA_OPPDRAG", "Fra oppdrag", RAP.FRA_OPPDRAG).tip("Skal fra oppdrag benyttes");
    checkField(criteria, "RAP_TIL_OPPDRAG", "Til oppdrag", RAP.TIL_OPPDRAG).tip("Skal til oppdrag benyttes");
    checkField(criteria, "RAP_PERIODE", "Periode", RAP.PERIODE).tip("Skal perioder benyttes");
    checkField(criteria, "RAP_KONTO_NR", "Konto nr", RAP.KONTO_NR).tip("Skal kontonr benyttes");
    checkField(criteria, "RAP_KONTRAKT", "Kontrakt", RAP.KONTRAKT).tip("Skal kontraktnr. benyttes");
    checkField(criteria, "RAP_KONTRAKTSPART", "Kontraktspart", RAP.KONTRAKTSPART).tip("Skal kontraktspart benyttes");
    checkField(criteria, "RAP_GRUPPETYPE", "Gruppetype", RAP.GRUPPETYPE).tip("Skal Gruppetype benyttes");
    checkField(criteria, "RAP_REGISTRERT", "Registrert", RAP.REGISTRERT).tip("Skal registrert dato benyttes");
    field(general, "RAP_FILTER", "Filter:", RAP.FILTER, "@s200").tip("Eventuell filterstreng");
    auto& comment = sheet.tab("KOMMENTAR_TAB", "&Kommentar");
    comment.memo("RAP_KOMMENTAR", ui::bind(RAP.KOMMENTAR), 8).tip("Kommentar til de enkelte rapporter");
    actionMessage(w.root());
    auto& b = w.row("BUTTON_ROW");
    b.button(okId, "OK").defaultButton();
    b.button(cancelId, "Avbryt");
    b.button("HJELP", "Hjelp").icon("Help.ico");
  }

  // Looks at the record once, as the form opens: ticking Intern afterwards does not lock the
  // fields until the entry is opened again.
  void opened() override {
    ui::Window& w = window();
    // An internal report is named by the program: its name, category and
    // library stay as they are.
    if (RAP.INTERN.get() == 1)
      for (const char* id : {"RAP_RAPPORT", "RAP_RAPPKAT", "RAP_INTERN", "RAP_RAPPFILE", "RAPPFILE_BUTTON",
                             "RAP_RAPPORTNAVN", "CWRWBUTTON"})
        w[id].disable();
    // With no report writer set up there is no program to start, so its button is not shown.
    if (GLO_CWRWFILE.get().blank()) w["CWRWBUTTON"].hide();
  }

  // Returns true for the two buttons dealt with here and false for other events.
  bool handle(const ui::Event& ev) override {
    if (ev.accepted("RAPPFILE_BUTTON")) {
      // The data directory stands in for a fixed start folder.
      std::string path = RAP.RAPPFILE.blank() ? DatasettInForce().DATAKATALOG.clip() : RAP.RAPPFILE.clip();
      // The dialog works on a local copy of the path, so the field is untouched unless a file is
      // chosen.
      if (ui::fileDialog("Velg en rapportfile", path, "Rapportfiler|*.txr")) {
        RAP.RAPPFILE = path;
        // The assignment changes only the buffer; the window has to be redrawn to show the new
        // path.
        window().display();
      }
      return true;
    }
    if (ev.accepted("CWRWBUTTON")) {
      // Uses the path as it stands in the buffer, which need not be saved yet; a blank one gives
      // way to the default library.
      StartDesignProgram(RAP.RAPPFILE.blank() ? defaultLibrary_ : RAP.RAPPFILE.clip());
      return true;
    }
    return false;
  }

  std::string defaultLibrary_;
};

}  // namespace

// The library is passed as a separate argument, not joined to the program name. A failed start is
// told to the user here and not returned, so callers cannot tell the difference.
void StartDesignProgram(const std::string& library) {
  const std::string program = GLO_CWRWFILE.get().clip();
  std::string error;
  if (!os::startProgram({program, library}, &error))
    ui::message("Kan ikke starte " + program, "Advarsel!", ui::Icon::Exclamation, ui::Button::Ok);
}

// Takes no arguments: the entry to edit is whatever the RAP buffer holds, so the caller must have
// it in place first.
void FormRapport() {
  RapportForm form;
  form.run();
}

}  // namespace tav::reports
