// The demo's word lists. Everything here is invented sample data in the
// shape a Norwegian building owner's registers have.
#include "demo/vocabulary.h"

namespace tav::demo {

namespace {

// Rows stand in rising code order. Place and municipality are separate columns because they can
// differ: 9900 is Kirkenes in Sør-Varanger. Oslo has 8 of the 46 rows, so an even draw gives it
// about 17 per cent. The codes are text, since 0150 as a number would lose its leading zero.
const PostPlace kPostPlaces[] = {
    {"0150", "Oslo", "Oslo"},
    {"0151", "Oslo", "Oslo"},
    {"0250", "Oslo", "Oslo"},
    {"0460", "Oslo", "Oslo"},
    {"0560", "Oslo", "Oslo"},
    {"0661", "Oslo", "Oslo"},
    {"0760", "Oslo", "Oslo"},
    {"0875", "Oslo", "Oslo"},
    {"1366", "Lysaker", "Bærum"},
    {"1402", "Ski", "Nordre Follo"},
    {"1532", "Moss", "Moss"},
    {"1606", "Fredrikstad", "Fredrikstad"},
    {"1710", "Sarpsborg", "Sarpsborg"},
    {"2000", "Lillestrøm", "Lillestrøm"},
    {"2317", "Hamar", "Hamar"},
    {"2609", "Lillehammer", "Lillehammer"},
    {"2815", "Gjøvik", "Gjøvik"},
    {"3015", "Drammen", "Drammen"},
    {"3111", "Tønsberg", "Tønsberg"},
    {"3210", "Sandefjord", "Sandefjord"},
    {"3257", "Larvik", "Larvik"},
    {"3717", "Skien", "Skien"},
    {"3916", "Porsgrunn", "Porsgrunn"},
    {"4005", "Stavanger", "Stavanger"},
    {"4306", "Sandnes", "Sandnes"},
    {"4608", "Kristiansand S", "Kristiansand"},
    {"4836", "Arendal", "Arendal"},
    {"5003", "Bergen", "Bergen"},
    {"5020", "Bergen", "Bergen"},
    {"5411", "Stord", "Stord"},
    {"5501", "Haugesund", "Haugesund"},
    {"6002", "Ålesund", "Ålesund"},
    {"6413", "Molde", "Molde"},
    {"6509", "Kristiansund N", "Kristiansund"},
    {"6800", "Førde", "Sunnfjord"},
    {"7010", "Trondheim", "Trondheim"},
    {"7030", "Trondheim", "Trondheim"},
    {"7600", "Levanger", "Levanger"},
    {"7713", "Steinkjer", "Steinkjer"},
    {"8006", "Bodø", "Bodø"},
    {"8514", "Narvik", "Narvik"},
    {"8622", "Mo i Rana", "Rana"},
    {"9008", "Tromsø", "Tromsø"},
    {"9600", "Hammerfest", "Hammerfest"},
    {"9800", "Vadsø", "Vadsø"},
    {"9900", "Kirkenes", "Sør-Varanger"},
};

// 38 names, none repeated. With the 48 last names below they give 38 x 48 = 1824 different full
// names; more draws than that must repeat one, which matters where a name is part of a key, as in
// Prosjektdeltaker.
const char* const kFirstNames[] = {
    "Ole",   "Kari",   "Per",    "Anne",  "Lars",     "Ingrid", "Jon",    "Marit",
    "Knut",  "Hilde",  "Bjørn",  "Siri",  "Erik",     "Liv",    "Tor",    "Solveig",
    "Geir",  "Tone",   "Håkon",  "Astrid", "Øystein", "Ragnhild", "Arne", "Berit",
    "Trond", "Gunn",   "Svein",  "Eva",   "Terje",    "Nina",   "Magnus", "Ida",
    "Jørgen", "Camilla", "Sindre", "Mette", "Åse",    "Rune",
};

// The longest have 11 letters (Kristiansen, Johannessen) and the longest first name has 8, so
// first name, blank and last name come to at most 20 letters. The case officer's NAVN has 30
// places.
const char* const kLastNames[] = {
    "Hansen",   "Johansen",   "Olsen",     "Larsen",     "Andersen",  "Pedersen",
    "Nilsen",   "Kristiansen", "Jensen",   "Karlsen",    "Johnsen",   "Pettersen",
    "Eriksen",  "Berg",       "Haugen",    "Hagen",      "Johannessen", "Andreassen",
    "Jacobsen", "Dahl",       "Jørgensen", "Halvorsen",  "Henriksen", "Lund",
    "Sørensen", "Moen",       "Gundersen", "Iversen",    "Strand",    "Solberg",
    "Svendsen", "Eide",       "Knutsen",   "Martinsen",  "Paulsen",   "Bakken",
    "Mathisen", "Lie",        "Amundsen",  "Rasmussen",  "Lunde",     "Solheim",
    "Moe",      "Bakke",      "Holm",      "Lien",       "Ødegård",   "Aasen",
};

// Names without house numbers: whoever builds an address from one has to add the number.
const char* const kStreets[] = {
    "Storgata",      "Kirkegata",       "Industriveien",  "Strandveien",
    "Parkveien",     "Skolegata",       "Sjøgata",        "Havnegata",
    "Elvegata",      "Bjørkeveien",     "Granveien",      "Furuveien",
    "Tollbugata",    "Dronningens gate", "Kongens gate",  "Fjordveien",
    "Myrveien",      "Løkkeveien",      "Rådhusgata",     "Jernbanegata",
    "Nordre gate",   "Søndre gate",     "Bakkegata",      "Åsveien",
};

// Several are last names above as well, such as Haugen, Berg and Strand, so a search for one of
// these words can hit both a person and a place.
const char* const kSiteNames[] = {
    "Haugen", "Lia",   "Sentrum", "Nordby", "Sørli",  "Vestre", "Østre",  "Bakke",
    "Berg",   "Solheim", "Fjell", "Skogen", "Strand", "Dalen",  "Eikeli", "Furuset",
    "Tveit",  "Holt",  "Myra",    "Åsen",   "Torget", "Brattli", "Kvernhus", "Elvebakken",
};

// Lower case, so that an entry can follow a site name as it stands: "Lia" and "sykehjem" read "Lia
// sykehjem". Keep new entries in lower case too.
const char* const kBuildingTypes[] = {
    "skole",         "barnehage",   "sykehjem",    "idrettshall", "svømmehall",
    "kulturhus",     "rådhus",      "brannstasjon", "omsorgsboliger", "legesenter",
    "bibliotek",     "ungdomsskole", "flerbrukshall", "helsehus",   "driftsstasjon",
};

// Whole phrases with a capital first letter, able to stand alone. The longest has 31 characters;
// the SAK field of Oppdrag has 50 places.
const char* const kCaseTexts[] = {
    "Nybygg",                        "Rehabilitering av fasade",
    "Utvidelse med fire avdelinger", "Ombygging av kjøkken",
    "Nytt ventilasjonsanlegg",       "Tilbygg gymsal",
    "Energisparetiltak",             "Universell utforming",
    "Ny taktekking",                 "Brannsikring",
    "Totalrehabilitering",           "Utskifting av vinduer",
    "Nye garderober",                "Oppgradering av uteområder",
    "Ombygging til kontorer",        "Nytt varmeanlegg med varmepumpe",
};

// Some entries hold more than one word, such as "Tak og Blikk", so a firm name made from one
// cannot be taken apart again at its first blank.
const char* const kSupplierTrades[] = {
    "Bygg",          "Elektro",       "VVS",            "Rør",
    "Maskin",        "Betong",        "Tak og Blikk",   "Malerservice",
    "Ventilasjon",   "Anlegg",        "Glass og Fasade", "Arkitekter",
    "Rådgivende Ingeniører", "Entreprenør", "Stillas",  "Tømrer",
    "Gulv",          "Heis",          "Automasjon",     "Landskap",
};

// Prosjekteringsleder and Byggherreombud stand in kPositions too. The two lists are independent,
// so a change of wording in one does not reach the other.
const char* const kParticipantRoles[] = {
    "Arkitekt",            "Rådgiver RIB",      "Rådgiver RIV",  "Rådgiver RIE",
    "Byggherreombud",      "Brukerrepresentant", "Driftsleder",  "Verneombud",
    "HMS-koordinator",     "Prosjekteringsleder", "Kontrollerende", "Landskapsarkitekt",
};

// The longest, Prosjekteringsleder, has 19 letters, and the STILLING field of Saksbeh has 20
// places: a title much longer than these does not fit.
const char* const kPositions[] = {
    "Prosjektleder",  "Prosjekteringsleder", "Byggeleder", "Prosjektøkonom",
    "Rådgiver",       "Avdelingsleder",      "Konsulent",  "Byggherreombud",
};

// Each row has four section slots, the unused ones nullptr. A loop over them must stop at the
// first nullptr and also after the fourth slot, as a row with four sections would have no
// terminator. Prosjektavdelingen gives three sections, Eiendomsavdelingen two, and the five rows
// together 12.
const Department kDepartments[] = {
    {"Prosjektavdelingen", {"Nybygg", "Rehabilitering", "Prosjektstøtte", nullptr}},
    {"Eiendomsavdelingen", {"Forvaltning", "Utleie", nullptr, nullptr}},
    {"Drift og vedlikehold", {"Skoler og barnehager", "Helsebygg", "Tekniske anlegg", nullptr}},
    {"Økonomiavdelingen", {"Regnskap", "Controlling", nullptr, nullptr}},
    {"Plan og bygg", {"Arealplan", "Byggesak", nullptr, nullptr}},
};

// The codes fill the three places of OPPDR_A_NR. They are text, so "001" and "1" would be two
// different keys.
const CodeText kAssignmentKinds[] = {
    {"001", "Nybygg"},         {"002", "Rehabilitering"}, {"003", "Tilbygg og påbygg"},
    {"004", "Vedlikehold"},    {"005", "Utredning"},      {"006", "Uteanlegg"},
};

// These entries use the record to its limit: ENTR fills the 4 places of INDEKS_TYPE, and
// "Byggekostnadsindeks kontorbygg" all 30 of BETEGNELSE. Check the length before adding a longer
// one.
const CodeText kIndexTypes[] = {
    {"BKI", "Byggekostnadsindeks boliger"},
    {"BKIK", "Byggekostnadsindeks kontorbygg"},
    {"KPI", "Konsumprisindeks"},
    {"VEG", "Byggekostnadsindeks veg"},
    {"ENTR", "Entreprenørindeks"},
};

// Change records refer to a type by its code, in a field of 4 places. If a code is altered here, a
// record that still has the old one finds no text.
const CodeText kChangeTypes[] = {
    {"EO", "Endringsordre"}, {"IE", "Irregulær endring"}, {"TI", "Tillegg"},
    {"FR", "Fradrag"},       {"RA", "Regningsarbeid"},
};

// The four groups the account-group rule yields: first level 1 to 6, 7, 8,
// and 9 (with 0).
const CodeText kAccountGroups[] = {
    {"1", "Huskostnad"}, {"2", "Utendørs"}, {"3", "Generelle kostnader"}, {"4", "Spesielle kostnader"},
};

// The Gruppetype file is keyed by assignment and code together, so the same four codes can stand
// under many assignments. KODE has 4 places; the longest code here uses 3.
const CodeText kGroupTypes[] = {
    {"PG", "Prosjektgruppe"}, {"BK", "Byggekomité"}, {"BM", "Byggemøte"}, {"BRG", "Brukergruppe"},
};

// Medlem stands twice on purpose of weight: a walk through the list gives one leader, one
// secretary, two members and one user representative, and an even draw gives Medlem 2 times in 5.
const char* const kGroupFunctions[] = {"Leder", "Sekretær", "Medlem", "Medlem", "Brukerrepresentant"};

// The spelling, blank included, has to match the first column of kAlertTypes, because a type is
// looked up by standard and type together. NS 8402 has no row there, and a type that is not found
// counts 0 days before.
const char* const kStandards[] = {"NS 8401", "NS 8402", "NS 8405", "NS 8406", "NS 8407"};

// The factor is a fraction, not a per cent figure: code 1 on 1000 gives 1000 x 0.25 = 250. The
// account plan below refers to codes 0 and 1, so those two rows must stay as long as it does.
const VatCode kVatCodes[] = {
    {"0", "Ingen mva-behandling", 0.0},
    {"1", "Inngående mva, høy sats 25 %", 0.25},
    {"11", "Inngående mva, middels sats 15 %", 0.15},
    {"13", "Inngående mva, lav sats 12 %", 0.12},
    {"5", "Fritatt for mva", 0.0},
};

// Rates are in per cent, 25.0 where the code table above has 0.25; mixing the two is wrong by a
// factor of 100. Whole numbers are exact in a double, which matters because the MVA_sats file uses
// the rate itself as its key.
const VatRate kVatRates[] = {
    {0.0, "Fritatt"},
    {12.0, "Lav sats (persontransport, kino)"},
    {15.0, "Middels sats (næringsmidler)"},
    {25.0, "Alminnelig sats"},
};

// Shares are per mille of the cost budget, spread over the accounts a
// project picks under a first level.
const Account kAccountPlan[] = {
    {"1", "Felleskostnader", "1", 0},
    {"11", "Rigg og drift", "1", 70},
    {"12", "Provisoriske tiltak", "1", 10},
    {"13", "Fellesytelser", "1", 20},
    {"2", "Bygning", "1", 0},
    {"21", "Grunn og fundamenter", "1", 60},
    {"22", "Bæresystemer", "1", 80},
    {"23", "Yttervegger", "1", 90},
    {"24", "Innervegger", "1", 50},
    {"25", "Dekker", "1", 60},
    {"26", "Yttertak", "1", 40},
    {"27", "Fast inventar", "1", 30},
    {"3", "VVS-installasjoner", "1", 0},
    {"31", "Sanitær", "1", 40},
    {"32", "Varme", "1", 40},
    {"33", "Brannslokking", "1", 15},
    {"36", "Luftbehandling", "1", 60},
    {"4", "Elkraft", "1", 0},
    {"41", "Basisinstallasjoner", "1", 20},
    {"43", "Lavspent forsyning", "1", 35},
    {"44", "Lys", "1", 30},
    {"5", "Tele og automasjon", "1", 0},
    {"52", "Kommunikasjon", "1", 15},
    {"54", "Alarm og signal", "1", 15},
    {"56", "Automatisering", "1", 15},
    {"6", "Andre installasjoner", "1", 0},
    {"62", "Heis og transport", "1", 25},
    {"7", "Utendørs", "1", 0},
    {"71", "Bearbeidet terreng", "1", 25},
    {"73", "Utendørs VVS", "1", 20},
    {"74", "Utendørs elkraft", "1", 10},
    {"76", "Veier og plasser", "1", 25},
    {"77", "Parker og hager", "1", 15},
    {"8", "Generelle kostnader", "1", 0},
    {"81", "Prosjektledelse", "1", 25},
    {"82", "Prosjektering", "1", 60},
    {"83", "Byggeledelse", "1", 20},
    {"84", "Gebyrer og avgifter", "0", 5},
    {"85", "Forsikringer", "0", 5},
    {"9", "Spesielle kostnader", "1", 0},
    {"91", "Reserver", "1", 50},
    {"92", "Tomt og erverv", "0", 0},
    {"95", "Merverdiavgift inn", "0", 0},
    {"96", "Merverdiavgift ut", "0", 0},
};

// A row is told apart by its three codes together, not by one of them: 6100 stands in nine of the
// twelve rows. The codes are text to keep leading zeros, as in 02300. The account number in the
// files has a fourth part, FRI, which these rows do not give.
const KostraAccount kKostraAccounts[] = {
    {"6100", "2010", "02300", "Barnehage, byggetjenester"},
    {"6100", "2020", "02300", "Grunnskole, byggetjenester"},
    {"6100", "2530", "02300", "Sykehjem, byggetjenester"},
    {"6100", "3810", "02300", "Idrettsbygg, byggetjenester"},
    {"6100", "2010", "02700", "Barnehage, konsulenttjenester"},
    {"6100", "2020", "02700", "Grunnskole, konsulenttjenester"},
    {"6100", "2530", "02700", "Sykehjem, konsulenttjenester"},
    {"6100", "3810", "02700", "Idrettsbygg, konsulenttjenester"},
    {"6200", "2650", "02300", "Kommunalt disponerte boliger, bygg"},
    {"6200", "1300", "02300", "Administrasjonslokaler, bygg"},
    {"6200", "3390", "02300", "Brannvern, bygg"},
    {"6100", "2020", "04290", "Grunnskole, merverdiavgift"},
};

// The unit words must be spelled exactly as VarselFrist compares them, or it gives no deadline.
// The first row, for a notice received on day 1000: 14 days give deadline 1014, and with 3 warning
// days the notice is due from 1011 and overdue from 1014. Each pair of standard and type occurs
// once.
const AlertType kAlertTypes[] = {
    {"NS 8405", "Varsel om endring", "Varsel om forhold som kan gi endring, uten ugrunnet opphold", 14, "Dager", false, 3},
    {"NS 8405", "Krav om vederlag", "Spesifisert krav om justering av vederlaget", 3, "Uker", false, 5},
    {"NS 8405", "Fristforlengelse", "Krav om forlengelse av frist", 14, "Dager", true, 3},
    {"NS 8405", "Svar på varsel", "Byggherrens svar på varsel om endring", 14, "Dager", true, 3},
    {"NS 8406", "Varsel om endring", "Varsel om endring etter forenklet kontrakt", 14, "Dager", false, 3},
    {"NS 8406", "Svar på varsel", "Svar på varsel etter forenklet kontrakt", 2, "Uker", true, 3},
    {"NS 8407", "Varsel om endring", "Varsel om irregulær endring i totalentreprise", 14, "Dager", false, 3},
    {"NS 8407", "Krav om vederlag", "Krav om vederlagsjustering i totalentreprise", 1, "Måneder", false, 7},
    {"NS 8407", "Fristforlengelse", "Krav om fristforlengelse i totalentreprise", 21, "Dager", true, 5},
    {"NS 8401", "Endringsmelding", "Melding om endring i prosjekteringsoppdrag", 14, "Dager", false, 3},
};

// The shares add up to 100: 10 + 15 + 15 + 10 + 45 + 5. A change to one needs a matching change to
// another. For a project of 200 days they give 20, 30, 30, 20, 90 and 10 days.
const Phase kPhases[] = {
    {"1", "Skisseprosjekt", 10, false},
    {"2", "Forprosjekt", 15, true},
    {"3", "Detaljprosjekt", 15, false},
    {"4", "Anbud og kontrahering", 10, true},
    {"5", "Byggefase", 45, false},
    {"6", "Overtakelse", 5, true},
};

// The six flags are, in order, excel, fromProject, toProject, period, account and group. They are
// all plain bools, so two swapped flags still compile: count the columns when adding a row.
// toProject is set only where fromProject is set too.
const Report kReports[] = {
    {"Tertialrapport", "A", "RAPPORT01", false, false, false, false, false, false,
     "Fire-månedersrapport for alle prosjekter."},
    {"Økonomioversikt", "B", "RAPPORT02", false, true, false, false, false, false,
     "Budsjett, kontrakt, forventet og fakturert per konto."},
    {"Økonomioversikt per kontogruppe", "B", "RAPPORT03", false, true, false, false, false, false,
     "Som økonomioversikten, med delsummer per kontogruppe."},
    {"Økonomioversikt per kontogruppe, enkel", "B", "RAPPORT031", false, true, false, false, false, false,
     "Kortversjon med færre kolonner."},
    {"Framdrift til MS Project", "P", "RAPPORT04", false, true, false, false, false, false,
     "Eksport av prosjektets faser til MS Project."},
    {"Prosjektrapport", "P", "RAPPORT05", true, true, true, false, false, false,
     "Prosjektrapport i Excel for ett eller flere prosjekter."},
    {"Endringsrapport", "E", "RAPPORT06", false, true, false, false, false, true,
     "Endringer med status og beløp."},
    {"Økonomioversikt i Excel", "B", "RAPPORT07", true, true, true, false, false, false,
     "Økonomioversikten som regneark."},
    {"Fakturaoversikt per prosjekt", "T", "RAPPORT08", true, true, true, false, false, false,
     "Fakturaer per prosjekt i Excel."},
    {"Oversikt fakturalinjer", "T", "RAPPORT09", true, true, true, false, false, false,
     "Fakturalinjer per konto i Excel."},
    {"Økonomi per periode og kontogruppe", "PE", "RAPPORT10", false, true, false, true, false, false,
     "Økonomi for en periode, med kontogrupper."},
    {"Budsjett per periode", "PE", "RAPPORT11", true, true, false, false, true, false,
     "Periodisert budsjett i Excel."},
    {"Økonomi per periode", "PE", "RAPPORT12", false, true, false, true, false, false,
     "Økonomi for en periode."},
    {"Flettefil gruppemedlemmer", "O", "FLETTERAPPORT", false, true, false, false, false, true,
     "Flettefil med medlemmene i en gruppe."},
};

}  // namespace

// Each span takes its length from the array's type, so a row added above needs no change here. The
// arrays are constant and last as long as the program, so a caller may keep a span.
std::span<const PostPlace> PostPlaces() { return kPostPlaces; }
std::span<const char* const> FirstNames() { return kFirstNames; }
std::span<const char* const> LastNames() { return kLastNames; }
std::span<const char* const> Streets() { return kStreets; }
std::span<const char* const> SiteNames() { return kSiteNames; }
std::span<const char* const> BuildingTypes() { return kBuildingTypes; }
std::span<const char* const> CaseTexts() { return kCaseTexts; }
std::span<const char* const> SupplierTrades() { return kSupplierTrades; }
std::span<const char* const> ParticipantRoles() { return kParticipantRoles; }
std::span<const char* const> Positions() { return kPositions; }
// A copied Department copies pointers only; the texts stay in the static data.
std::span<const Department> Departments() { return kDepartments; }
std::span<const CodeText> AssignmentKinds() { return kAssignmentKinds; }
std::span<const CodeText> IndexTypes() { return kIndexTypes; }
std::span<const CodeText> ChangeTypes() { return kChangeTypes; }
std::span<const CodeText> AccountGroups() { return kAccountGroups; }
std::span<const CodeText> GroupTypes() { return kGroupTypes; }
std::span<const char* const> GroupFunctions() { return kGroupFunctions; }
std::span<const char* const> Standards() { return kStandards; }
std::span<const VatCode> VatCodes() { return kVatCodes; }
std::span<const VatRate> VatRates() { return kVatRates; }
// The headings and the other accounts with share 0 are in this span too, so a caller that spreads
// a budget has to pass over them.
std::span<const Account> AccountPlan() { return kAccountPlan; }
std::span<const KostraAccount> KostraAccounts() { return kKostraAccounts; }
std::span<const AlertType> AlertTypes() { return kAlertTypes; }
// In running order, so a phase starts where the shares before it end: phase 5 after 10 + 15 + 15 +
// 10 = 50 per cent.
std::span<const Phase> Phases() { return kPhases; }
std::span<const Report> Reports() { return kReports; }

}  // namespace tav::demo
