/*
 * Describes the frame's menus, toolbar and procedures as constant tables and runs nothing itself.
 * The tables are tied together by text: a command's parent repeats a menu's id or is
 * kFrameToolbar, and its procedure is the name to start. Callers read the tables as spans, or find
 * one command by its control id, and the row's action decides which of the other fields count. A
 * browse offered in both the menu and the toolbar has two rows with separate ids, so a change to
 * one row does not reach the other.
 */
#include "shell/frame_commands.h"

namespace tav::shell {
namespace {

using A = FrameAction;
// The stack size of the rows that start a procedure on a new thread, except the toolbar's
// BUDSJETT, which asks for 35000. The other rows hold 0, since the field counts only for Start
// with a procedure. The size belongs to the command and not to the procedure: BrowseBudsjett gets
// 25000 through OPPDRAGBUDSJETT and 35000 through BUDSJETT.
constexpr size_t kStack = 25000;

// The ids here are what the commands name as their parent, so renaming one means changing its
// command rows too; the compiler does not check that the texts agree. "HJELP", for example,
// gathers the four help items and their separator. The toolbar has no row, as its buttons carry
// kFrameToolbar instead. Row order is the order of the menu bar, and the "&" in a text marks the
// access key.
constexpr FrameMenu kMenus[] = {
    {"FILEMENU", "&File", ""},
    {"EDITMENU", "&Edit", ""},
    {"PROSJEKT2", "&Prosjekt", ""},
    {"MENU1", "&Window", "Create and Arrange windows"},
    {"HJELP", "&Hjelp", "Windows Help"},
};

// parent, id, text, key, msg, tip, icon, action, procedure, stack, kaller, backHome
constexpr FrameCommand kCommands[] = {
    {"FILEMENU", "PRINTSETUP", "P&rint Setup...", "", "Setup Printer", "", "", A::PrintSetup, "", 0, false, false},
    {"FILEMENU", nullptr, "", "", "", "", "", A::Start, "", 0, false, false},
    {"FILEMENU", "FILEDATASETT", "&Datasett", "", "", "", "", A::Call, "BrowseDatasett", 0, false, false},
    {"FILEMENU", "FILESAKSBEHANDLERE", "&Saksbehandlere", "", "", "", "", A::Start, "BrowseSaksbeh", kStack, false, false},
    {"FILEMENU", "FILEAVDELINGER", "&Avdelinger", "", "", "", "", A::Start, "BrowseAvdeling", kStack, false, false},
    {"FILEMENU", "FILEKUNDER", "K&under", "", "", "", "", A::Start, "BrowseKunder", kStack, false, false},
    {"FILEMENU", "FILEOPPDRAG", "&Oppdrag", "", "", "", "", A::Start, "BrowseOppdrag", kStack, false, false},
    {"FILEMENU", "FILELEVERANDØRER", "&Leverandører", "", "", "", "", A::Start, "BrowseLeverand", kStack, false, false},
    {"FILEMENU", "FILEFORBINDELSER", "&Forbindelser", "", "", "", "", A::Start, "BrowseForbindelser", kStack, false, false},
    {"FILEMENU", "FILEENDRINGSTYPER", "&Endringstyper", "", "", "", "", A::Start, "BrowseEndring_Type", kStack, false, false},
    {"FILEMENU", "FILEKONTOPLANNS34513", "&Kontoplan (NS3451/3)", "", "", "", "", A::Start, "BrowseKonto_Pl", kStack, false, false},
    {"FILEMENU", "FILEKONTOPLANKOSTRA", "Kontoplan KOSTRA", "", "", "", "", A::Start, "BrowseKostrakonto", kStack, false, false},
    {"FILEMENU", "FILEKONTRAKTSTANDARDER", "&Kontraktstandarder", "", "", "", "", A::Start, "BrowseStandard", kStack, false, false},
    {"FILEMENU", "FILESTANDARDDOKUMENTER", "&Standarddokumenter", "", "", "", "", A::Start, "BrowseStandard_dokument", kStack, false, false},
    {"FILEMENU", "FILEMVAKODER", "&MVA-koder", "", "", "", "", A::Start, "BrowseMVAkode", kStack, false, false},
    {"FILEMENU", "FILEMVASATSER", "MVA-satser", "", "", "", "", A::Start, "BrowseMVA_sats", kStack, false, false},
    {"FILEMENU", "FILEOPPDRAGSARTER", "Opp&dragsarter", "", "", "", "", A::Start, "BrowseOppdr_a", kStack, false, false},
    {"FILEMENU", "FILEVARSELTYPER", "&Varseltyper", "", "", "", "", A::Start, "BrowseVarsel_Type", kStack, false, false},
    {"FILEMENU", "FILEKONTOGRUPPER", "Konto &grupper", "", "", "", "", A::Start, "BrowseKonto_gruppe", kStack, false, false},
    {"FILEMENU", "FILEINNSTILLINGER", "&Innstillinger", "", "", "", "", A::Call, "EditInnstillinger", 0, false, false},
    {"FILEMENU", "FILEINDEKSERINGAVDATAFILER", "In&deksering av datafiler", "", "", "", "", A::Call, "ReindexRegistre", 0, false, false},
    {"FILEMENU", nullptr, "", "", "", "", "", A::Start, "", 0, false, false},
    {"FILEMENU", "EXIT", "E&xit", "Ctrl+X", "Exit this application", "", "", A::Exit, "", 0, false, false},

    {"EDITMENU", "CUT", "Cu&t", "", "Remove item to Windows Clipboard", "", "", A::Cut, "", 0, false, false},
    {"EDITMENU", "COPY", "&Copy", "", "Copy item to Windows Clipboard", "", "", A::Copy, "", 0, false, false},
    {"EDITMENU", "PASTE", "&Paste", "", "Paste contents of Windows Clipboard", "", "", A::Paste, "", 0, false, false},

    {"PROSJEKT2", "OPPDRAGPROSJEKT", "&Prosjekt", "Ctrl+P", "", "", "", A::Start, "BrowseProsjekt", kStack, false, false},
    {"PROSJEKT2", "FILEGRUPPETYPER", "&Gruppetyper", "", "", "", "", A::Start, "BrowseGruppetype", kStack, true, false},
    {"PROSJEKT2", "OPPDRAGBUDSJETT", "&Budsjett", "Ctrl+B", "", "", "", A::Start, "BrowseBudsjett", kStack, false, false},
    {"PROSJEKT2", "OPPDRAGFORVENTET", "&Forventet", "Ctrl+F", "", "", "", A::Start, "BrowseForventet", kStack, false, false},
    {"PROSJEKT2", "OPPDRAGKONTRAKTSPART", "Kontrakts&Part", "", "", "", "", A::Start, "BrowseKontr_P", kStack, false, false},
    {"PROSJEKT2", "OPPDRAGPROSJEKTDELTAGER", "Prosjekt&deltager", "", "", "", "", A::Start, "BrowseProsjektdeltaker", kStack, true, false},
    {"PROSJEKT2", "OPPDRAGKONTRAKT", "&Kontrakt", "Ctrl+K", "", "", "", A::Start, "BrowseKontrakt", kStack, false, false},
    {"PROSJEKT2", "OPPDRAGENDRINGER", "&Endringer", "", "", "", "", A::Start, "BrowseEndring", kStack, false, false},
    {"PROSJEKT2", "OPPDRAGVARSLER", "&Varsler", "", "", "", "", A::Start, "BrowseVarsel", kStack, false, false},
    {"PROSJEKT2", "OPPDRAGFAKTURA", "F&aktura", "Ctrl+A", "", "", "", A::Start, "BrowseFaktura", kStack, false, false},

    {"MENU1", "TILE", "T&ile", "", "Make all open windows visible", "", "", A::Tile, "", 0, false, false},
    {"MENU1", "CASCADE", "&Cascade", "", "Stack all open windows", "", "", A::Cascade, "", 0, false, false},
    {"MENU1", "ARRANGE", "&Arrange Icons", "", "Align all window icons", "", "", A::Arrange, "", 0, false, false},

    {"HJELP", "HELPINDEX", "&Innhold", "", "View the contents of the help file", "", "", A::Start, "Hjelp", kStack, false, false},
    {"HJELP", "HELPSEARCH", "&Søk etter hjelp for ...", "", "Search for help on a subject", "", "", A::Start, "Hjelp", kStack, false, false},
    {"HJELP", "HELPONHELP", "&Hvordan bruke windows-hjelp", "", "How to use Windows Help", "", "", A::Start, "Hjelp", kStack, false, false},
    {"HJELP", nullptr, "", "", "", "", "", A::Start, "", 0, false, false},
    {"HJELP", "HELPOMLUMOFENVALD", "Om Lumo-Fenvald", "", "", "", "", A::Start, "ShowAbout", kStack, false, false},

    {kFrameToolbar, "EXIT_2", "", "Alt+X", "", "Avslutt programmet", "Exit.ico", A::Exit, "", 0, false, false},
    {kFrameToolbar, "PROSJEKT", "&Prosjekt", "", "", "Prosjekt", "", A::Start, "BrowseProsjekt", kStack, false, false},
    // The menu item for the same browse gives it 25000.
    {kFrameToolbar, "BUDSJETT", "&Budsjett", "", "", "Budsjett", "", A::Start, "BrowseBudsjett", 35000, false, false},
    {kFrameToolbar, "FORVENTET", "&Forventet", "", "", "Forventede endringer", "", A::Start, "BrowseForventet", kStack, false, false},
    {kFrameToolbar, "KONTRAKTSPART", "Ko&ntr.part", "", "", "Kontraktsparter", "", A::Start, "BrowseKontr_P", kStack, false, false},
    {kFrameToolbar, "KONTRAKT", "&Kontrakt", "", "", "Kontrakter", "", A::Start, "BrowseKontrakt", kStack, false, false},
    {kFrameToolbar, "FAKTURA", "F&aktura", "", "", "Fakturaer", "", A::Start, "BrowseFaktura", kStack, false, false},
    {kFrameToolbar, "ENDRING", "&Endring", "", "", "Endringer", "", A::Start, "BrowseEndring", kStack, false, false},
    {kFrameToolbar, "VARSELBUTTON", "&Varsel", "", "", "", "", A::Start, "BrowseVarsel", kStack, false, false},
    // The report catalogue's only entry; it may leave another directory current.
    {kFrameToolbar, "RAPPORTBUTTON", "", "", "", "Rapporter", "Rapport.ico", A::Start, "BrowseRapport", kStack, false, true},
    {kFrameToolbar, "HJELPBUTTON", "", "", "", "Hjelp", "Hjelp.ico", A::Start, "Hjelp", kStack, false, false},
};

// One row for each procedure name, however many commands start it: BrowseKontrakt has a menu item
// and a toolbar button but a single row. The name must be spelled exactly as in the command rows,
// since only the text links them. Rows follow the order in which the menu first mentions each
// procedure, with BrowseRapport last because only the toolbar starts it. Hjelp and ShowAbout are
// also started by commands but have no row here, so a walk over this table does not meet them.
constexpr FrameProcedure kProcedures[] = {
    {"BrowseDatasett", "Datasettene: navn og kataloger for data, felles registre og oppdrag."},
    {"BrowseSaksbeh", "Saksbehandlerne: identer, passord og rettigheter."},
    {"BrowseAvdeling", "Avdelingene."},
    {"BrowseKunder", "Kunderegisteret."},
    {"BrowseOppdrag", "De globale oppdragene, plassert på gjeldende prosjekt."},
    {"BrowseLeverand", "Leverandørregisteret."},
    {"BrowseForbindelser", "Forbindelsene (kontaktpersoner)."},
    {"BrowseEndring_Type", "Endringstypene (felles tabell)."},
    {"BrowseKonto_Pl", "Kontoplanen NS3451/3 (felles tabell)."},
    {"BrowseKostrakonto", "KOSTRA-kontoene (felles tabell)."},
    {"BrowseStandard", "Kontraktstandardene."},
    {"BrowseStandard_dokument", "Standarddokumentene."},
    {"BrowseMVAkode", "MVA-kodene."},
    {"BrowseMVA_sats", "MVA-satsene."},
    {"BrowseOppdr_a", "Oppdragsartene (felles tabell)."},
    {"BrowseVarsel_Type", "Varseltypene (felles tabell)."},
    {"BrowseKonto_gruppe", "Kontogruppene (felles tabell)."},
    {"EditInnstillinger", "Innstillingene: kataloger, filer, skrivere og standardverdier."},
    {"ReindexRegistre", "Indeksering av datafilene."},
    {"BrowseProsjekt", "Prosjektene; valgt prosjekt blir gjeldende prosjekt."},
    {"BrowseGruppetype", "Gruppetypene i gjeldende prosjekt."},
    {"BrowseBudsjett", "Budsjettet for gjeldende prosjekt."},
    {"BrowseForventet", "Forventede endringer i gjeldende prosjekt."},
    {"BrowseKontr_P", "Kontraktspartene i gjeldende prosjekt."},
    {"BrowseProsjektdeltaker", "Prosjektdeltakerne i gjeldende prosjekt."},
    {"BrowseKontrakt", "Kontraktene i gjeldende prosjekt."},
    {"BrowseEndring", "Endringene i gjeldende prosjekt."},
    {"BrowseVarsel", "Varslingssakene og varslene i gjeldende prosjekt."},
    {"BrowseFaktura", "Fakturaene i gjeldende prosjekt."},
    {"BrowseRapport", "Rapportkatalogen."},
};

}  // namespace

// The spans returned here and below view constant arrays that live as long as the program, so
// callers may keep them or pointers into them, and threads may read them without a lock.
std::span<const FrameMenu> FrameMenus() { return kMenus; }
// The span includes the separators, whose id is null and whose action reads Start with an empty
// procedure. A reader must therefore test id before it acts on action, or it would try to start a
// procedure without a name.
std::span<const FrameCommand> FrameCommands() { return kCommands; }
// Holds names and purposes only; how a procedure is started, with which stack and on which thread,
// stands in the command rows.
std::span<const FrameProcedure> FrameProcedures() { return kProcedures; }

// Searches menu items and toolbar buttons alike, but not the menus themselves: "EXIT" gives the
// File menu's item, "EXIT_2" the toolbar's button, and "FILEMENU" null. The comparison is exact,
// letter case included, and goes byte by byte, so an id such as "FILELEVERANDØRER" must come in
// the encoding this table is compiled with.
const FrameCommand* FindFrameCommand(std::string_view id) {
  // The null test has to come first, because comparing with a separator's null id would read
  // through a null pointer. The first match wins, so a new row needs an id that no other row has;
  // a duplicate further down would never be found.
  for (const FrameCommand& c : kCommands)
    if (c.id && id == c.id) return &c;
  // An unknown id, or an empty one, ends here, so callers must test the result before using it.
  return nullptr;
}

}  // namespace tav::shell
