/*
 * Runs the settings window, whose controls are bound directly to the shared GLO_ settings, so an
 * entry changes the running program before OK is pressed. EditInnstillinger copies the rates,
 * accounts and report name, opens the files, and has build lay out the window. The accept loop
 * then fills the report list through readReports and serves the buttons. OK calls
 * SaveInnstillinger; closing without it puts the copies back. The data-set file is opened again at
 * the end if the window's own use closed it.
 */
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "framework/procedures.h"
#include "platform/os/document.h"
#include "platform/store/error.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "shell/core/access.h"
#include "shell/core/paths.h"
#include "shell/settings.h"
#include "shell/settings_table.h"
#include "shell/windows.h"

namespace tav::shell {
namespace {

using namespace tav::dict;
namespace st = tav::store;
using ui::Ev;

// Pairs of a shown text and a file pattern, parted by bars.
constexpr const char* kProgramFilter = "Programfiler|*.exe|All Files|*.*";

// The numeric settings are atomics: each read and write is one step.
template <class T>
ui::Binding bindAtomic(std::atomic<T>& v) {
  // Both lambdas hold a reference to the setting, not a copy, so it must outlive the window.
  // Values pass through double; converting one that does not fit an integer T is undefined in C++,
  // hence the range taken from T.
  return ui::Binding::number([&v] { return static_cast<double>(v.load()); },
                             [&v](double d) { v = static_cast<T>(d); })
      .template rangeOf<T>();
}

// A file chosen for a path setting; a cancelled dialog changes nothing.
template <size_t N>
void chooseFile(Shared<Str<N>>& setting, const char* title, const char* filter) {
  // The dialog works on a local copy, so other threads never see a half-made choice; the setting
  // is assigned once, afterwards.
  std::string path = setting.clip();
  if (ui::fileDialog(title, path, filter, ui::FileMode::Open)) setting = path;
}

// Works as chooseFile does: a cancelled dialog leaves the printer as it was.
template <size_t N>
void choosePrinter(Shared<Str<N>>& setting) {
  std::string printer = setting.clip();
  if (ui::printerDialog("Velg skriver", printer)) setting = printer;
}

// The report catalogue's names, sorted; false after warning 35 (the window
// then closes). An unreadable catalogue gives warning 36 and no names.
bool readReports(std::vector<std::string>& names) {
  names.clear();
  // Starts the walk at the beginning of the name key; the error code tells whether the catalogue
  // can be read at all.
  RAP.set(RAP.RAPPORTKEY);
  if (st::errorCode() != st::NoError) {
    ShowWarning(36);
    // True although nothing was read: the window still opens, with an empty report list.
    return true;
  }
  for (RAP.next(); st::errorCode() == st::NoError; RAP.next()) names.push_back(RAP.RAPPORT.clip());
  // The loop stops at the first code other than NoError. NoRecErr is the normal end of the file;
  // with any other code the list may be incomplete and is not used.
  if (st::errorCode() != st::NoRecErr) {
    ShowWarningText(35, "Rapport");
    return false;
  }
  // Plain byte order: "Zeta" comes before "alfa".
  std::sort(names.begin(), names.end());
  return true;
}

// The window's layout. The workstation group is everyone's; the data set's
// group only the administrator's.
void build(ui::Window& w) {
  w.modal().help("Innstillinger").icon("Tavrik.ico");
  ui::Control& ws = w.group("AREIDSSTASJON_GROUP", "Innstillinger arbeidsstasjon");
  // Adds a prompt and a row with an entry and its "..." button. Prompt and row ids are made from
  // `id`: GLO_WORDFILE gives GLO_WORDFILE_PROMPT and GLO_WORDFILE_ROW. The button id is passed
  // whole and must match the text the accept loop compares with. The entry is returned so that the
  // caller can add a tip to it.
  auto pathRow = [&ws](const char* prompt, const char* id, ui::Binding b, const char* picture,
                       const char* button, const char* tip) -> ui::Control& {
    ws.prompt(std::string(id) + "_PROMPT", prompt);
    ui::Control& row = ws.row(std::string(id) + "_ROW");
    ui::Control& entry = row.entry(id, std::move(b), picture);
    ui::Control& b2 = row.button(button, "...");
    if (*tip) b2.tip(tip);
    return entry;
  };
  pathRow("CwPrint File:", "GLO_CWPRINTFILE", ui::bind(GLO_CWPRINTFILE), "@s200", "CWPRINTFILE_BUTTON",
          "Velg en programfile")
      .tip("Filnavn rapportgenerator");
  pathRow("Standard Rapport File:", "GLO_STANDARDRAPPORTFILE", ui::bind(GLO_STANDARDRAPPORTFILE), "@s200",
          "STANDARDRAPPORTFILE_BUTTON", "Velg en rapportfile");
  pathRow("CwRw File:", "GLO_CWRWFILE", ui::bind(GLO_CWRWFILE), "@s200", "CWRWFILE_BUTTON",
          "Velg en programfile");
  ws.prompt("GLO_POSTERINGSANVRAPPORT_PROMPT", "Rapport posteringsanvisning:");
  // The list has no choices yet; they are set when the window opens.
  ws.dropList("GLO_POSTERINGSANVRAPPORT", ui::bind(GLO_POSTERINGSANVRAPPORT));
  pathRow("Skriver rapport", "GLO_PRINTERDEVICE", ui::bind(GLO_PRINTERDEVICE), "@s200", "PRINTERDEVICE_BUTTON",
          "");
  pathRow("Skriver anvisning:", "GLO_PRINTERDEVICE_ANVISNING", ui::bind(GLO_PRINTERDEVICE_ANVISNING), "@s200",
          "PRINTERDEVICE_ANVISNING_BUTTON", "Velg skriver for anvisninger");
  pathRow("Skriver etiketter:", "GLO_PRINTERDEVICE_ETIKETT", ui::bind(GLO_PRINTERDEVICE_ETIKETT), "@s200",
          "PRINTERDEVICE_ETIKETT_BUTTON", "Velg skriver")
      .tip("Skriver for etiketter");
  pathRow("Programfile MS Word:", "GLO_WORDFILE", ui::bind(GLO_WORDFILE), "@s255", "WORDFILE_BUTTON",
          "Velg programfille for MS Word");
  pathRow("Programfile Excel", "GLO_REGNEARKFILE", ui::bind(GLO_REGNEARKFILE), "@s255", "REGNEARKFILE_BUTTON",
          "");
  ws.prompt("GLO_TEMPPATH_PROMPT", "Katalog for midlertidige filer:");
  ui::Control& temp = ws.row("GLO_TEMPPATH_ROW");
  temp.string("GLO_TEMPPATH", ui::bind(GLO_TEMPPATH), "@s200");
  temp.button("EXPLORER_BUTTON", "Åpne explorer");
  ws.check("GLO_DOCX", "Word i Docx-Format", bindAtomic(GLO_DOCX));

  ui::Control& ds = w.group("DATASETT_GROUP", "Innstillinger datasett");
  ds.prompt("GLO_SATS_MVA_PROMPT", "Sats MVA:");
  ds.entry("GLO_SATS_MVA", bindAtomic(GLO_SATS_MVA), "@n5`2B");
  ds.prompt("GLO_KTO_MVA_INN_PROMPT", "Konto inngående MVA:");
  ds.entry("GLO_KTO_MVA_INN", ui::bind(GLO_KTO_MVA_INN), "@s4");
  ds.prompt("GLO_KTO_MVA_UT_PROMPT", "Konto utgående MVA:");
  ds.entry("GLO_KTO_MVA_UT", ui::bind(GLO_KTO_MVA_UT), "@s4");
  ds.prompt("GLO_VARSLINGSFRIST_PROMPT", "Frist for å bli varslet i dager:");
  // CheckOverdue adds this number to today's date: with 14, changes with a deadline up to two
  // weeks ahead are included.
  ds.spin("GLO_VARSLINGSFRIST", bindAtomic(GLO_VARSLINGSFRIST), "@n2B", 0, 99).tip("Frist for å bli varslet i dager");
  ds.button("STANDARD_BUTTON", "Standard- innstillinger avgift");

  ui::Control& buttons = w.row("BUTTON_ROW");
  buttons.button("OKBUTTON", "OK").defaultButton();
  buttons.button("CANCELBUTTON", "Avbryt");
  buttons.button("HELPBUTTON", "Hjelp");
}

}  // namespace

void EditInnstillinger() {
  using detail::IniNumber;
  using detail::IniReal;
  // The file names must follow the data set in force before OpenFiles below uses them.
  SetDataFileNames();
  // What "Avbryt" puts back; the rates kept as text, as the settings file
  // keeps them.
  const std::string satsMva = IniReal(GLO_SATS_MVA.load());
  // GLO_SATS_INV and GLO_KTO_INV have no entry in this window, but STANDARD_BUTTON overwrites
  // them, so they are copied too.
  const std::string satsInv = IniReal(GLO_SATS_INV.load());
  const Str<20> ktoMvaInn = GLO_KTO_MVA_INN.get();
  const Str<20> ktoMvaUt = GLO_KTO_MVA_UT.get();
  const Str<8> ktoInv = GLO_KTO_INV.get();
  const Str<80> report = GLO_POSTERINGSANVRAPPORT.get();
  auto putBack = [&] {
    GLO_SATS_MVA = IniNumber(satsMva);
    GLO_SATS_INV = IniNumber(satsInv);
    GLO_KTO_MVA_INN = ktoMvaInn;
    GLO_KTO_MVA_UT = ktoMvaUt;
    GLO_KTO_INV = ktoInv;
    GLO_POSTERINGSANVRAPPORT = report;
  };

  // The frame holds the data-set file open for the whole run; a use count
  // that drops to zero here must not leave it closed.
  const bool dataSetOpen = DAT.isOpen();
  {
    // Lives to the end of this block, so its files are released before DAT is tested after it.
    OpenFiles opened{File_Datasett, File_Rapport};
    // Refused for a lock, said: the window does not open.
    if (!opened.opened()) return;
    // The settings are edited in place: what is typed is lost if the
    // program ends while the window is open.
    ui::Window w("Innstillinger");
    const UnsavedInput editing(true, w.caption());
    build(w);
    // Must follow build, which creates the group. The group is disabled, not left out, for
    // everybody but the administrator.
    if (!(Glo_Ident.get() == kAdministratorIdent)) w["DATASETT_GROUP"].disable();

    // Filled when the window opens and searched each time a report name is accepted, so it lives
    // outside the loop.
    std::vector<std::string> reports;
    bool saved = false;
    while (auto ev = w.accept()) {
      switch (ev->kind) {
        case Ev::OpenWindow:
          if (!readReports(reports)) {
            // The break below leaves only the switch; the loop runs on until accept() has no more
            // events.
            w.close();
            break;
          }
          // Without a catalogue no name can be valid, so the setting is emptied; "Avbryt" brings
          // the old name back.
          if (reports.empty()) GLO_POSTERINGSANVRAPPORT = "";
          w["GLO_POSTERINGSANVRAPPORT"].choices(reports);
          w.select("GLO_CWPRINTFILE");
          break;
        case Ev::Rejected:
          w.refuseInput(ev->control);
          break;
        case Ev::Accepted: {
          const std::string& id = ev->control;
          if (id == "GLO_POSTERINGSANVRAPPORT") {
            // Only a name of the catalogue is taken.
            const std::string chosen = GLO_POSTERINGSANVRAPPORT.clip();
            // Both sides are clipped, so trailing blanks do not count, but letter case does.
            if (std::find(reports.begin(), reports.end(), chosen) == reports.end()) w.select(id);
          } else if (id == "CWPRINTFILE_BUTTON") {
            chooseFile(GLO_CWPRINTFILE, "Velg en programfile", kProgramFilter);
          } else if (id == "STANDARDRAPPORTFILE_BUTTON") {
            chooseFile(GLO_STANDARDRAPPORTFILE, "Velg en rapportfile", "Rapportfiler|*.txr|All Files|*.*");
          } else if (id == "CWRWFILE_BUTTON") {
            chooseFile(GLO_CWRWFILE, "Velg en programfile", kProgramFilter);
          } else if (id == "WORDFILE_BUTTON") {
            chooseFile(GLO_WORDFILE, "Velg en programfile", kProgramFilter);
          } else if (id == "REGNEARKFILE_BUTTON") {
            // The patterns are those of kProgramFilter; only the text for all files differs.
            chooseFile(GLO_REGNEARKFILE, "Velg en programfile", "Programfiler|*.exe|Alle filer|*.*");
          } else if (id == "PRINTERDEVICE_BUTTON") {
            choosePrinter(GLO_PRINTERDEVICE);
          } else if (id == "PRINTERDEVICE_ANVISNING_BUTTON") {
            choosePrinter(GLO_PRINTERDEVICE_ANVISNING);
          } else if (id == "PRINTERDEVICE_ETIKETT_BUTTON") {
            choosePrinter(GLO_PRINTERDEVICE_ETIKETT);
          } else if (id == "EXPLORER_BUTTON") {
            tav::os::openDirectory(GLO_TEMPPATH.clip());
          } else if (id == "STANDARD_BUTTON") {
            // All five values are among those putBack restores, so "Avbryt" undoes this button as
            // well.
            GLO_SATS_MVA = 25.0;
            GLO_KTO_MVA_INN = "95";
            GLO_KTO_MVA_UT = "96";
            GLO_SATS_INV = 0.0;
            GLO_KTO_INV = "";
          } else if (id == "OKBUTTON") {
            SaveInnstillinger();
            // Set before the window closes, so that the CloseWindow branch keeps the new values.
            saved = true;
            w.close();
          } else if (id == "CANCELBUTTON") {
            // Goes through the CloseWindow event instead of closing directly, because the old
            // values are put back there.
            w.post(Ev::CloseWindow);
          } else if (id == "HELPBUTTON") {
            tav::framework::ShowHelp();
          }
          // The dialogs and STANDARD_BUTTON change settings without going through their entries,
          // so the window is redrawn to show them.
          w.display();
          break;
        }
        case Ev::CloseWindow:
          // "Avbryt" and the close box alike.
          if (!saved) putBack();
          break;
        default:
          break;
      }
    }
  }
  // Refused for a lock (said), it stays closed until its next open.
  if (dataSetOpen && !DAT.isOpen()) OpenDataFile(DAT);
}

}  // namespace tav::shell
