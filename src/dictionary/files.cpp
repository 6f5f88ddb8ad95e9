// Declarations and buffers of the 39 data files.
#include "dictionary/files.h"

#include <cstddef>
#include <string_view>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace tav::dict {

using tav::store::Directory;
using tav::store::FieldDecl;
using tav::store::FieldType;
using tav::store::FileDecl;
using tav::store::KeyDecl;

// Oppdrag
static const FieldDecl OppdragFields[] = {
    {"OPPDRAG_NR", FieldType::Group, 0, 8, -1},
    {"OPPDR_AAR", FieldType::String, 0, 2, 0},
    {"OPPDR_NR", FieldType::String, 2, 3, 0},
    {"OPPDR_ETAPPE", FieldType::String, 5, 3, 0},
    {"STED", FieldType::String, 8, 50, -1},
    {"SAK", FieldType::String, 58, 50, -1},
    {"ADRESSE", FieldType::String, 108, 50, -1},
    {"POSTNUMMER", FieldType::String, 158, 4, -1},
    {"TELEFON", FieldType::String, 162, 15, -1},
    {"OPPDRAG_ART", FieldType::String, 177, 3, -1},
    {"KUNDE_NR", FieldType::String, 180, 15, -1},
    {"KONTONR", FieldType::String, 195, 20, -1},
    {"KONTAKTPERS", FieldType::String, 215, 50, -1},
    {"SAKSBEH", FieldType::String, 265, 10, -1},
    {"MOTTATT_DATO", FieldType::Long, 275, 4, -1},
    {"FERDIG_DATO", FieldType::Long, 279, 4, -1},
    {"REG_DATO", FieldType::Long, 283, 4, -1},
    {"REG_IDENT", FieldType::String, 287, 10, -1},
};
// The numbers are positions in the field table above, counted from 0, not byte offsets. Position 0
// is the whole OPPDRAG_NR group, so this single component covers year, number and stage, 2 + 3 + 3
// = 8 bytes. A field inserted into a table moves every later position, and the keys that name them
// must follow.
static const int16_t Oppdrag_OPPDRAG_KEY1[] = {0};
// Position 13 is SAKSBEH, so the assignments of one case officer lie together, in number order.
static const int16_t Oppdrag_OPPDRAG_KEY2[] = {13, 0};
// Position 10 is KUNDE_NR: the assignments of one customer together. OPPDRAG_NR comes last and
// gives a fixed order within the customer.
static const int16_t Oppdrag_OPPDRAG_KEY3[] = {10, 0};
// A row holds the key's name, its component positions and their count. The count is written by
// hand because a pointer carries no length: too high reads past the array, too low drops the last
// component.
static const KeyDecl OppdragKeys[] = {
    {"OPPDRAG_KEY1", Oppdrag_OPPDRAG_KEY1, 1, true, true, false},
    {"OPPDRAG_KEY2", Oppdrag_OPPDRAG_KEY2, 2, false, false, false},
    {"OPPDRAG_KEY3", Oppdrag_OPPDRAG_KEY3, 2, false, false, false},
};
// 297 is the record size, the last field's offset plus its size, 287 + 10. The 18 and the 3 are
// the lengths of the field and key tables, also kept by hand. There is no memo, so the last two
// values are nullptr and 0.
const FileDecl OppdragDecl = {"Oppdrag", "OPP", "oppdrag.tps", Directory::Assignment, false, 297,
    OppdragFields, 18, OppdragKeys, 3, nullptr, 0};
// The asserts stop the build when the record struct is laid out otherwise than written here. They
// compare the struct with these numbers, not with the field table, so a moved field has to be
// changed in the struct, in its table row and in its assert. Records already stored keep their old
// layout all the same.
static_assert(offsetof(OppdragRecord, OPPDRAG_NR) == 0);
// Same offset as OPPDRAG_NR on purpose: a group lies over its parts. Writing the group changes
// year, number and stage, and writing a part changes the group.
static_assert(offsetof(OppdragRecord, OPPDR_AAR) == 0);
static_assert(offsetof(OppdragRecord, OPPDR_NR) == 2);
static_assert(offsetof(OppdragRecord, OPPDR_ETAPPE) == 5);
static_assert(offsetof(OppdragRecord, STED) == 8);
static_assert(offsetof(OppdragRecord, SAK) == 58);
static_assert(offsetof(OppdragRecord, ADRESSE) == 108);
static_assert(offsetof(OppdragRecord, POSTNUMMER) == 158);
static_assert(offsetof(OppdragRecord, TELEFON) == 162);
static_assert(offsetof(OppdragRecord, OPPDRAG_ART) == 177);
static_assert(offsetof(OppdragRecord, KUNDE_NR) == 180);
static_assert(offsetof(OppdragRecord, KONTONR) == 195);
static_assert(offsetof(OppdragRecord, KONTAKTPERS) == 215);
static_assert(offsetof(OppdragRecord, SAKSBEH) == 265);
// A 4-byte number at the odd offset 275 is possible only in a struct without padding. With
// ordinary alignment it would move to 276 and this assert would fail.
static_assert(offsetof(OppdragRecord, MOTTATT_DATO) == 275);
static_assert(offsetof(OppdragRecord, FERDIG_DATO) == 279);
static_assert(offsetof(OppdragRecord, REG_DATO) == 283);
static_assert(offsetof(OppdragRecord, REG_IDENT) == 287);

// Prosjekt
static const FieldDecl ProsjektFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"PROSJEKTLEDER", FieldType::String, 8, 10, -1},
    {"KTO_RESERVE", FieldType::String, 18, 4, -1},
    {"KTO_MVA_INN", FieldType::String, 22, 4, -1},
    {"SATS_MVA", FieldType::Real, 26, 8, -1},
    {"KTO_MVA_UT", FieldType::String, 34, 4, -1},
    {"ANDEL_MVA_UT", FieldType::Real, 38, 8, -1},
    {"KTO_INV", FieldType::String, 46, 4, -1},
    {"SATS_INV", FieldType::Real, 50, 8, -1},
    {"INDEKS_TYPE", FieldType::String, 58, 4, -1},
    {"KOSTRA", FieldType::Byte, 62, 1, -1},
    {"KONTONUMMER_KOSTRA", FieldType::Group, 63, 40, -1},
    {"ANSVAR", FieldType::String, 63, 10, 11},
    {"TJENESTE", FieldType::String, 73, 10, 11},
    {"ART", FieldType::String, 83, 10, 11},
    {"FRI", FieldType::String, 93, 10, 11},
    {"PERIODISERT_BUDSJETT", FieldType::Byte, 103, 1, -1},
    {"ANTALL_PERIODER", FieldType::Byte, 104, 1, -1},
    {"BUDSJETT", FieldType::Long, 105, 4, -1},
    {"DATO_OPPRINNELIG_BUDSJETT", FieldType::Long, 109, 4, -1},
    {"DATO_GODKJENT_BUDSJETT", FieldType::Long, 113, 4, -1},
    {"KOSTNADSRAMME", FieldType::Long, 117, 4, -1},
    {"STYRINGSMAAL", FieldType::Real, 121, 8, -1},
    {"FORVENTET", FieldType::Long, 129, 4, -1},
    {"KONTRAKT", FieldType::Real, 133, 8, -1},
    {"FAKTURA", FieldType::Real, 141, 8, -1},
    {"INNESTAAENDE", FieldType::Real, 149, 8, -1},
    {"FINANSIERT", FieldType::Long, 157, 4, -1},
    {"STAT_BETEGN", FieldType::String, 161, 15, -1},
    {"STAT_MENGDE", FieldType::Real, 176, 8, -1},
    {"STAT_ENHET", FieldType::String, 184, 10, -1},
    {"AUTO_AVG_BUDSJ", FieldType::Byte, 194, 1, -1},
    {"AUTO_AVG_KONTR", FieldType::Byte, 195, 1, -1},
    {"AUTO_AVG_FAKT", FieldType::Byte, 196, 1, -1},
    {"AUTO_RESERVE", FieldType::Byte, 197, 1, -1},
    {"DATAKAT", FieldType::String, 198, 200, -1},
    {"PLANLEGGING_STARTER", FieldType::Long, 398, 4, -1},
    {"PLANLEGGING_AVSLUTTES", FieldType::Long, 402, 4, -1},
    {"GJENNOMF_STARTER", FieldType::Long, 406, 4, -1},
    {"GJENNOMF_AVSLUTTES", FieldType::Long, 410, 4, -1},
    {"AVSLUTTET", FieldType::Long, 414, 4, -1},
    {"STATUSRAPPORT", FieldType::Byte, 418, 1, -1},
    {"BILDEFILE", FieldType::String, 419, 200, -1},
    {"BILDETEKST", FieldType::String, 619, 200, -1},
    {"SIDE_ETTER", FieldType::Byte, 819, 1, -1},
    {"REG_DATO", FieldType::Long, 820, 4, -1},
    {"REG_IDENT", FieldType::String, 824, 10, -1},
};
// OPPDRAG_NR is a plain string here and a group in Oppdrag, but the same 8 bytes in both, so the
// two records can be matched on it.
static const int16_t Prosjekt_PROSJEKT_KEY[] = {0};
// PROSJEKTLEDER before OPPDRAG_NR: all projects of one project leader in a row.
static const int16_t Prosjekt_PROSJEKT_KEY2[] = {1, 0};
static const KeyDecl ProsjektKeys[] = {
    {"PROSJEKT_KEY", Prosjekt_PROSJEKT_KEY, 1, true, true, false},
    {"PROSJEKT_KEY2", Prosjekt_PROSJEKT_KEY2, 2, false, false, false},
};
// The record is 824 + 10 = 834 bytes. The KOMMENTAR memo of 2000 has its own size and is not part
// of the 834; it is the longest memo declared here.
const FileDecl ProsjektDecl = {"Prosjekt", "PRO", "Prosjekt.tps", Directory::Assignment, false, 834,
    ProsjektFields, 47, ProsjektKeys, 2, "KOMMENTAR", 2000};
static_assert(offsetof(ProsjektRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(ProsjektRecord, PROSJEKTLEDER) == 8);
static_assert(offsetof(ProsjektRecord, KTO_RESERVE) == 18);
static_assert(offsetof(ProsjektRecord, KTO_MVA_INN) == 22);
// The rate is an 8-byte Real at offset 26, straight after two 4-character accounts. Code that
// needs an aligned double should copy the value out.
static_assert(offsetof(ProsjektRecord, SATS_MVA) == 26);
static_assert(offsetof(ProsjektRecord, KTO_MVA_UT) == 34);
static_assert(offsetof(ProsjektRecord, ANDEL_MVA_UT) == 38);
static_assert(offsetof(ProsjektRecord, KTO_INV) == 46);
static_assert(offsetof(ProsjektRecord, SATS_INV) == 50);
static_assert(offsetof(ProsjektRecord, INDEKS_TYPE) == 58);
static_assert(offsetof(ProsjektRecord, KOSTRA) == 62);
// The group spans bytes 63 to 102: ANSVAR, TJENESTE, ART and FRI of 10 each. The same four parts
// in the same order come back in Budsjett, Konto_Pl, Kostrakonto and Fakt_L, so the 40 bytes can
// be moved between them as one value.
static_assert(offsetof(ProsjektRecord, KONTONUMMER_KOSTRA) == 63);
static_assert(offsetof(ProsjektRecord, ANSVAR) == 63);
static_assert(offsetof(ProsjektRecord, TJENESTE) == 73);
static_assert(offsetof(ProsjektRecord, ART) == 83);
static_assert(offsetof(ProsjektRecord, FRI) == 93);
static_assert(offsetof(ProsjektRecord, PERIODISERT_BUDSJETT) == 103);
static_assert(offsetof(ProsjektRecord, ANTALL_PERIODER) == 104);
static_assert(offsetof(ProsjektRecord, BUDSJETT) == 105);
static_assert(offsetof(ProsjektRecord, DATO_OPPRINNELIG_BUDSJETT) == 109);
static_assert(offsetof(ProsjektRecord, DATO_GODKJENT_BUDSJETT) == 113);
static_assert(offsetof(ProsjektRecord, KOSTNADSRAMME) == 117);
static_assert(offsetof(ProsjektRecord, STYRINGSMAAL) == 121);
// FORVENTET is a 4-byte whole number while KONTRAKT, FAKTURA and INNESTAAENDE after it are Reals.
// Decimals in a contract sum have no place in the expected sum.
static_assert(offsetof(ProsjektRecord, FORVENTET) == 129);
static_assert(offsetof(ProsjektRecord, KONTRAKT) == 133);
static_assert(offsetof(ProsjektRecord, FAKTURA) == 141);
static_assert(offsetof(ProsjektRecord, INNESTAAENDE) == 149);
static_assert(offsetof(ProsjektRecord, FINANSIERT) == 157);
static_assert(offsetof(ProsjektRecord, STAT_BETEGN) == 161);
static_assert(offsetof(ProsjektRecord, STAT_MENGDE) == 176);
static_assert(offsetof(ProsjektRecord, STAT_ENHET) == 184);
static_assert(offsetof(ProsjektRecord, AUTO_AVG_BUDSJ) == 194);
static_assert(offsetof(ProsjektRecord, AUTO_AVG_KONTR) == 195);
static_assert(offsetof(ProsjektRecord, AUTO_AVG_FAKT) == 196);
static_assert(offsetof(ProsjektRecord, AUTO_RESERVE) == 197);
// From here the large fields begin: DATAKAT, BILDEFILE and BILDETEKST take 600 of the record's 834
// bytes.
static_assert(offsetof(ProsjektRecord, DATAKAT) == 198);
static_assert(offsetof(ProsjektRecord, PLANLEGGING_STARTER) == 398);
static_assert(offsetof(ProsjektRecord, PLANLEGGING_AVSLUTTES) == 402);
static_assert(offsetof(ProsjektRecord, GJENNOMF_STARTER) == 406);
static_assert(offsetof(ProsjektRecord, GJENNOMF_AVSLUTTES) == 410);
static_assert(offsetof(ProsjektRecord, AVSLUTTET) == 414);
static_assert(offsetof(ProsjektRecord, STATUSRAPPORT) == 418);
static_assert(offsetof(ProsjektRecord, BILDEFILE) == 419);
static_assert(offsetof(ProsjektRecord, BILDETEKST) == 619);
static_assert(offsetof(ProsjektRecord, SIDE_ETTER) == 819);
static_assert(offsetof(ProsjektRecord, REG_DATO) == 820);
static_assert(offsetof(ProsjektRecord, REG_IDENT) == 824);

// Oppdr_a
static const FieldDecl Oppdr_aFields[] = {
    {"OPPDR_A_NR", FieldType::String, 0, 3, -1},
    {"OPPDRAG_ART", FieldType::String, 3, 30, -1},
};
// The key is the 3-character OPPDR_A_NR. The field called OPPDRAG_ART in this file is the
// 30-character text, while OPPDRAG_ART in Oppdrag is 3 characters wide like the code here: same
// name, other content.
static const int16_t Oppdr_a_OPDR_A_KEY[] = {0};
static const KeyDecl Oppdr_aKeys[] = {
    {"OPDR_A_KEY", Oppdr_a_OPDR_A_KEY, 1, true, true, false},
};
// It lies with Oppdrag and Prosjekt in Directory::Assignment; no other file here uses that
// directory.
const FileDecl Oppdr_aDecl = {"Oppdr_a", "O_A", "Oppdr_a.tps", Directory::Assignment, false, 33,
    Oppdr_aFields, 2, Oppdr_aKeys, 1, nullptr, 0};
static_assert(offsetof(Oppdr_aRecord, OPPDR_A_NR) == 0);
static_assert(offsetof(Oppdr_aRecord, OPPDRAG_ART) == 3);

// Medarbeider
static const FieldDecl MedarbeiderFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"IDENT", FieldType::String, 8, 10, -1},
};
// The key takes both fields, which are the whole record: a row does no more than tie an ident to
// an assignment. With OPPDRAG_NR first, one assignment's people lie together, but no key starts at
// the ident, so finding all assignments of one person means reading the whole file.
static const int16_t Medarbeider_MEDARBEIDER_KEY[] = {0, 1};
static const KeyDecl MedarbeiderKeys[] = {
    {"MEDARBEIDER_KEY", Medarbeider_MEDARBEIDER_KEY, 2, true, true, false},
};
// The name on disk, Medarb.tps, is shorter than the declared name. The two are separate values, so
// changing one does not change the other.
const FileDecl MedarbeiderDecl = {"Medarbeider", "MED", "Medarb.tps", Directory::Data, false, 18,
    MedarbeiderFields, 2, MedarbeiderKeys, 1, nullptr, 0};
static_assert(offsetof(MedarbeiderRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(MedarbeiderRecord, IDENT) == 8);

// Prosjektdeltaker
static const FieldDecl ProsjektdeltakerFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"NAVN", FieldType::String, 8, 50, -1},
    {"FUNKSJON", FieldType::String, 58, 50, -1},
    {"FIRMA", FieldType::String, 108, 50, -1},
    {"AVDELING", FieldType::String, 158, 50, -1},
    {"ADRESSE", FieldType::String, 208, 50, -1},
    {"POSTNR", FieldType::String, 258, 4, -1},
    {"TELEFON", FieldType::String, 262, 20, -1},
    {"MOBILTELEFON", FieldType::String, 282, 20, -1},
    {"TELEFAX", FieldType::String, 302, 20, -1},
    {"LOKAL_EMAIL", FieldType::String, 322, 50, -1},
    {"EMAIL", FieldType::String, 372, 50, -1},
    {"REG_DATO", FieldType::Long, 422, 4, -1},
    {"REG_IDENT", FieldType::String, 426, 10, -1},
};
// A participant is found by name within the assignment; there is no number. A changed NAVN
// therefore moves the record in the key.
static const int16_t Prosjektdeltaker_PROSJEKTDELTAGER_KEY[] = {0, 1};
// FIRMA (3) stands before NAVN (1), so the participants are listed firm by firm and by name within
// the firm.
static const int16_t Prosjektdeltaker_PROSJEKTDELTAGER_KEY2[] = {0, 3, 1};
static const KeyDecl ProsjektdeltakerKeys[] = {
    {"PROSJEKTDELTAGER_KEY", Prosjektdeltaker_PROSJEKTDELTAGER_KEY, 2, true, true, false},
    {"PROSJEKTDELTAGER_KEY2", Prosjektdeltaker_PROSJEKTDELTAGER_KEY2, 3, false, false, false},
};
// 426 + 10 = 436 bytes and 14 fields. The keys are spelled DELTAGER and the file deltaker; a
// lookup by name has to use each spelling as it stands.
const FileDecl ProsjektdeltakerDecl = {"Prosjektdeltaker", "P_D", "Prosdelt.tps", Directory::Data, false, 436,
    ProsjektdeltakerFields, 14, ProsjektdeltakerKeys, 2, nullptr, 0};
static_assert(offsetof(ProsjektdeltakerRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(ProsjektdeltakerRecord, NAVN) == 8);
static_assert(offsetof(ProsjektdeltakerRecord, FUNKSJON) == 58);
static_assert(offsetof(ProsjektdeltakerRecord, FIRMA) == 108);
static_assert(offsetof(ProsjektdeltakerRecord, AVDELING) == 158);
static_assert(offsetof(ProsjektdeltakerRecord, ADRESSE) == 208);
static_assert(offsetof(ProsjektdeltakerRecord, POSTNR) == 258);
static_assert(offsetof(ProsjektdeltakerRecord, TELEFON) == 262);
static_assert(offsetof(ProsjektdeltakerRecord, MOBILTELEFON) == 282);
static_assert(offsetof(ProsjektdeltakerRecord, TELEFAX) == 302);
static_assert(offsetof(ProsjektdeltakerRecord, LOKAL_EMAIL) == 322);
static_assert(offsetof(ProsjektdeltakerRecord, EMAIL) == 372);
static_assert(offsetof(ProsjektdeltakerRecord, REG_DATO) == 422);
static_assert(offsetof(ProsjektdeltakerRecord, REG_IDENT) == 426);

// Gruppetype
static const FieldDecl GruppetypeFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"KODE", FieldType::String, 8, 4, -1},
    {"GRUPPETYPE", FieldType::String, 12, 50, -1},
};
// OPPDRAG_NR comes first, so each assignment has its own set of group types, and the same code can
// stand under another assignment with another text.
static const int16_t Gruppetype_GRUPPETYPE_KEY[] = {0, 1};
static const KeyDecl GruppetypeKeys[] = {
    {"GRUPPETYPE_KEY", Gruppetype_GRUPPETYPE_KEY, 2, false, false, false},
};
// The record ends at 12 + 50 = 62 bytes. It lies in Directory::Data and not among the common
// files, in line with its rows belonging to an assignment.
const FileDecl GruppetypeDecl = {"Gruppetype", "GRT", "GrType.tps", Directory::Data, false, 62,
    GruppetypeFields, 3, GruppetypeKeys, 1, nullptr, 0};
static_assert(offsetof(GruppetypeRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(GruppetypeRecord, KODE) == 8);
static_assert(offsetof(GruppetypeRecord, GRUPPETYPE) == 12);

// Gruppe
static const FieldDecl GruppeFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"KODE", FieldType::String, 8, 4, -1},
    {"NUMMER", FieldType::Byte, 12, 1, -1},
    {"NAVN", FieldType::String, 13, 50, -1},
    {"GRUPPEFUNKSJON", FieldType::String, 63, 50, -1},
};
// Within one assignment and group code the members follow NUMMER.
static const int16_t Gruppe_GRUPPE_KEY[] = {0, 1, 2};
// NAVN (3) before KODE (1): all groups that one person is in, within an assignment, come one after
// the other.
static const int16_t Gruppe_GRUPPE_KEY2[] = {0, 3, 1};
// The same first two components as GRUPPE_KEY, but NAVN instead of NUMMER last: one group's
// members by name.
static const int16_t Gruppe_GRUPPE_KEY3[] = {0, 1, 3};
// The one key of this file that starts with KODE, so it runs across assignments: all groups of one
// type, then by assignment. It is spelled GRUPE, both in the array's name and in the key's.
static const int16_t Gruppe_GRUPE_KEY4[] = {1, 0, 3};
static const KeyDecl GruppeKeys[] = {
    {"GRUPPE_KEY", Gruppe_GRUPPE_KEY, 3, true, true, false},
    {"GRUPPE_KEY2", Gruppe_GRUPPE_KEY2, 3, false, false, false},
    {"GRUPPE_KEY3", Gruppe_GRUPPE_KEY3, 3, false, false, false},
    {"GRUPE_KEY4", Gruppe_GRUPE_KEY4, 3, false, false, false},
};
// 63 + 50 = 113 bytes, with the KOMMENTAR memo of 1000 beside the record.
const FileDecl GruppeDecl = {"Gruppe", "GRU", "Gruppe.tps", Directory::Data, false, 113,
    GruppeFields, 5, GruppeKeys, 4, "KOMMENTAR", 1000};
static_assert(offsetof(GruppeRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(GruppeRecord, KODE) == 8);
// A single byte, so a group has room for numbers up to 255 and no higher.
static_assert(offsetof(GruppeRecord, NUMMER) == 12);
static_assert(offsetof(GruppeRecord, NAVN) == 13);
static_assert(offsetof(GruppeRecord, GRUPPEFUNKSJON) == 63);

// Framdrift
static const FieldDecl FramdriftFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"FASE_NR", FieldType::String, 8, 20, -1},
    {"BESKRIVELSE", FieldType::String, 28, 50, -1},
    {"START", FieldType::Long, 78, 4, -1},
    {"SLUTT", FieldType::Long, 82, 4, -1},
    {"ANSVARLIG", FieldType::String, 86, 50, -1},
    {"MILEPEL", FieldType::String, 136, 3, -1},
};
// FASE_NR is a text of 20 characters, not a number, so phases sort as text: "10" comes before "2"
// unless the numbers are written with equal length.
static const int16_t Framdrift_FRAMDRIFT_KEY[] = {0, 1};
static const KeyDecl FramdriftKeys[] = {
    {"FRAMDRIFT_KEY", Framdrift_FRAMDRIFT_KEY, 2, true, false, false},
};
// On disk Framdr.tps. 136 + 3 = 139 bytes, plus a memo of 1000.
const FileDecl FramdriftDecl = {"Framdrift", "FRA", "Framdr.tps", Directory::Data, false, 139,
    FramdriftFields, 7, FramdriftKeys, 1, "KOMMENTAR", 1000};
static_assert(offsetof(FramdriftRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(FramdriftRecord, FASE_NR) == 8);
static_assert(offsetof(FramdriftRecord, BESKRIVELSE) == 28);
// START and SLUTT are 4-byte numbers that follow each other; MILEPEL, by contrast, is a text of 3
// characters.
static_assert(offsetof(FramdriftRecord, START) == 78);
static_assert(offsetof(FramdriftRecord, SLUTT) == 82);
static_assert(offsetof(FramdriftRecord, ANSVARLIG) == 86);
static_assert(offsetof(FramdriftRecord, MILEPEL) == 136);

// Finans
static const FieldDecl FinansFields[] = {
    {"FINANS_L_ID", FieldType::Group, 0, 13, -1},
    {"OPPDRAG_NR", FieldType::String, 0, 8, 0},
    {"KONTO", FieldType::String, 8, 4, 0},
    {"LNR", FieldType::Byte, 12, 1, 0},
    {"TEKST", FieldType::String, 13, 30, -1},
    {"BELOP", FieldType::Long, 43, 4, -1},
    {"REG_DATO", FieldType::Long, 47, 4, -1},
    {"REG_IDENT", FieldType::String, 51, 10, -1},
};
// The key names the three parts, positions 1, 2 and 3, and not the group FINANS_L_ID at position
// 0, though they cover the same 13 bytes. As separate components they let a walk start at the
// lines of one assignment or of one account in it.
static const int16_t Finans_FINANS_L_KEY[] = {1, 2, 3};
static const KeyDecl FinansKeys[] = {
    {"FINANS_L_KEY", Finans_FINANS_L_KEY, 3, true, true, false},
};
// 51 + 10 = 61 bytes. The 8 fields count the group and its three parts, so the table has more rows
// than the record has separate values.
const FileDecl FinansDecl = {"Finans", "FIN", "Finans.tps", Directory::Data, false, 61,
    FinansFields, 8, FinansKeys, 1, nullptr, 0};
static_assert(offsetof(FinansRecord, FINANS_L_ID) == 0);
static_assert(offsetof(FinansRecord, OPPDRAG_NR) == 0);
// Only 4 characters here, against 8 for KONTO_NR in Budsjett. An account number longer than 4 does
// not fit, and a comparison between the two files has to allow for the difference.
static_assert(offsetof(FinansRecord, KONTO) == 8);
// LNR is one byte, the last of the key, and tells apart several lines on the same assignment and
// account.
static_assert(offsetof(FinansRecord, LNR) == 12);
static_assert(offsetof(FinansRecord, TEKST) == 13);
static_assert(offsetof(FinansRecord, BELOP) == 43);
static_assert(offsetof(FinansRecord, REG_DATO) == 47);
static_assert(offsetof(FinansRecord, REG_IDENT) == 51);

// Budsjett
static const FieldDecl BudsjettFields[] = {
    {"BUDSJETT_ID", FieldType::Group, 0, 16, -1},
    {"OPPDRAG_NR", FieldType::Group, 0, 8, 0},
    {"OPPDR_AAR", FieldType::String, 0, 2, 1},
    {"OPPDR_NR", FieldType::String, 2, 3, 1},
    {"OPPDR_ETAPPE", FieldType::String, 5, 3, 1},
    {"KONTO_NR", FieldType::Group, 8, 8, 0},
    {"KTO_NIVAA_1", FieldType::String, 8, 1, 5},
    {"KTO_NIVAA_2", FieldType::String, 9, 7, 5},
    {"KTO_GRUPPE", FieldType::String, 16, 1, -1},
    {"KONTO_TEKST", FieldType::String, 17, 30, -1},
    {"KONTONUMMER_KOSTRA", FieldType::Group, 47, 40, -1},
    {"ANSVAR", FieldType::String, 47, 10, 10},
    {"TJENESTE", FieldType::String, 57, 10, 10},
    {"ART", FieldType::String, 67, 10, 10},
    {"FRI", FieldType::String, 77, 10, 10},
    {"MVAKODE", FieldType::String, 87, 2, -1},
    {"BUDSJETT_1", FieldType::Long, 89, 4, -1},
    {"BUDSJETT_2", FieldType::Long, 93, 4, -1},
    {"AVG_MVA_INN", FieldType::Byte, 97, 1, -1},
    {"AVG_MVA_UT", FieldType::Byte, 98, 1, -1},
    {"AVG_MVA_SATS", FieldType::Real, 99, 8, -1},
    {"ANDEL_MVA_UT", FieldType::Real, 107, 8, -1},
    {"AVG_INV", FieldType::Byte, 115, 1, -1},
    {"KONTRAKT", FieldType::Real, 116, 8, -1},
    {"FORVENTET", FieldType::Long, 124, 4, -1},
    {"FAKTURERT", FieldType::Real, 128, 8, -1},
    {"FORV_ENDR", FieldType::Byte, 136, 1, -1},
    {"AUTO_PAALOPT", FieldType::Byte, 137, 1, -1},
    {"GODKJ_DATO", FieldType::Long, 138, 4, -1},
    {"GODKJ_DATO_2", FieldType::Long, 142, 4, -1},
    {"REG_DATO", FieldType::Long, 146, 4, -1},
    {"REG_IDENT", FieldType::String, 150, 10, -1},
};
// Positions 1 and 5 are the groups OPPDRAG_NR and KONTO_NR, which together are the first 16 bytes:
// one budget line per assignment and account is what this key looks up.
static const int16_t Budsjett_BUDSJETT_KEY[] = {1, 5};
// Position 10 is the whole 40-byte KOSTRA number, so lines that share one lie together within the
// assignment.
static const int16_t Budsjett_BUDSJETT_KEY2[] = {1, 10};
// KTO_GRUPPE (8) first, then the account by its two levels (6 and 7). A walk meets each account
// group as one run, which is the order that subtotals per group need.
static const int16_t Budsjett_BUDSJETT_KEY3[] = {1, 8, 6, 7};
static const KeyDecl BudsjettKeys[] = {
    {"BUDSJETT_KEY", Budsjett_BUDSJETT_KEY, 2, true, true, false},
    {"BUDSJETT_KEY2", Budsjett_BUDSJETT_KEY2, 2, false, false, false},
    {"BUDSJETT_KEY3", Budsjett_BUDSJETT_KEY3, 4, false, false, false},
};
// 150 + 10 = 160 bytes, 32 fields, and a KOMMENTAR memo of 1200. The disk name ends in TPS in
// capitals, unlike the other files.
const FileDecl BudsjettDecl = {"Budsjett", "BUD", "Budsjett.TPS", Directory::Data, false, 160,
    BudsjettFields, 32, BudsjettKeys, 3, "KOMMENTAR", 1200};
// Groups are nested two deep here: BUDSJETT_ID holds OPPDRAG_NR and KONTO_NR, and OPPDRAG_NR holds
// OPPDR_AAR. Three names thus begin at offset 0. In the table each part points to its nearest
// group: OPPDR_AAR to position 1, not 0.
static_assert(offsetof(BudsjettRecord, BUDSJETT_ID) == 0);
static_assert(offsetof(BudsjettRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(BudsjettRecord, OPPDR_AAR) == 0);
static_assert(offsetof(BudsjettRecord, OPPDR_NR) == 2);
static_assert(offsetof(BudsjettRecord, OPPDR_ETAPPE) == 5);
// Account 2112 is stored with "2" in KTO_NIVAA_1 and "112" in KTO_NIVAA_2, so the first level can
// be tested without cutting up the number.
static_assert(offsetof(BudsjettRecord, KONTO_NR) == 8);
static_assert(offsetof(BudsjettRecord, KTO_NIVAA_1) == 8);
static_assert(offsetof(BudsjettRecord, KTO_NIVAA_2) == 9);
// One character, the width of KTO_GRUPPE in Konto_gruppe. It lies outside KONTO_NR, so changing
// the account does not change the group by itself.
static_assert(offsetof(BudsjettRecord, KTO_GRUPPE) == 16);
static_assert(offsetof(BudsjettRecord, KONTO_TEKST) == 17);
static_assert(offsetof(BudsjettRecord, KONTONUMMER_KOSTRA) == 47);
static_assert(offsetof(BudsjettRecord, ANSVAR) == 47);
static_assert(offsetof(BudsjettRecord, TJENESTE) == 57);
static_assert(offsetof(BudsjettRecord, ART) == 67);
static_assert(offsetof(BudsjettRecord, FRI) == 77);
static_assert(offsetof(BudsjettRecord, MVAKODE) == 87);
// BUDSJETT_1, BUDSJETT_2 and FORVENTET are whole numbers of 4 bytes; KONTRAKT and FAKTURERT are
// Reals. A difference between them should be taken in the wider type, or the decimals are lost.
static_assert(offsetof(BudsjettRecord, BUDSJETT_1) == 89);
static_assert(offsetof(BudsjettRecord, BUDSJETT_2) == 93);
static_assert(offsetof(BudsjettRecord, AVG_MVA_INN) == 97);
static_assert(offsetof(BudsjettRecord, AVG_MVA_UT) == 98);
static_assert(offsetof(BudsjettRecord, AVG_MVA_SATS) == 99);
static_assert(offsetof(BudsjettRecord, ANDEL_MVA_UT) == 107);
static_assert(offsetof(BudsjettRecord, AVG_INV) == 115);
static_assert(offsetof(BudsjettRecord, KONTRAKT) == 116);
static_assert(offsetof(BudsjettRecord, FORVENTET) == 124);
static_assert(offsetof(BudsjettRecord, FAKTURERT) == 128);
static_assert(offsetof(BudsjettRecord, FORV_ENDR) == 136);
static_assert(offsetof(BudsjettRecord, AUTO_PAALOPT) == 137);
static_assert(offsetof(BudsjettRecord, GODKJ_DATO) == 138);
static_assert(offsetof(BudsjettRecord, GODKJ_DATO_2) == 142);
static_assert(offsetof(BudsjettRecord, REG_DATO) == 146);
static_assert(offsetof(BudsjettRecord, REG_IDENT) == 150);

// Budsjett_Perioder
static const FieldDecl Budsjett_PerioderFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"KONTO_NR", FieldType::Group, 8, 8, -1},
    {"KTO_NIVAA_1", FieldType::String, 8, 1, 1},
    {"KTO_NIVAA_2", FieldType::String, 9, 7, 1},
    {"AAR", FieldType::String, 16, 4, -1},
    {"PERIODE", FieldType::Byte, 20, 1, -1},
    {"BUDSJETT_1", FieldType::Long, 21, 4, -1},
    {"BUDSJETT_2", FieldType::Long, 25, 4, -1},
    {"PAALOPT", FieldType::Long, 29, 4, -1},
    {"PRODUSERT_PROSENT", FieldType::Real, 33, 8, -1},
    {"PRODUSERT", FieldType::Long, 41, 4, -1},
    {"FAKTURERT", FieldType::Real, 45, 8, -1},
};
// Account, then year, then period: the periods of one account in time order. AAR is text, and
// since it has 4 characters its text order is also the order of the years.
static const int16_t Budsjett_Perioder_BUDSJETT_PERIODER_KEY1[] = {0, 1, 4, 5};
// The same four components with the account last: all accounts of one period together, which suits
// a report over a period.
static const int16_t Budsjett_Perioder_BUDSJETT_PERIODER_KEY2[] = {0, 4, 5, 1};
static const KeyDecl Budsjett_PerioderKeys[] = {
    {"BUDSJETT_PERIODER_KEY1", Budsjett_Perioder_BUDSJETT_PERIODER_KEY1, 4, false, false, false},
    {"BUDSJETT_PERIODER_KEY2", Budsjett_Perioder_BUDSJETT_PERIODER_KEY2, 4, false, false, false},
};
// Both keys have all their flags false, the first one too. 45 + 8 = 53 bytes, 12 fields and no
// memo.
const FileDecl Budsjett_PerioderDecl = {"Budsjett_Perioder", "B_P", "Budsjett_Perioder.tps", Directory::Data, false, 53,
    Budsjett_PerioderFields, 12, Budsjett_PerioderKeys, 2, nullptr, 0};
static_assert(offsetof(Budsjett_PerioderRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(Budsjett_PerioderRecord, KONTO_NR) == 8);
static_assert(offsetof(Budsjett_PerioderRecord, KTO_NIVAA_1) == 8);
static_assert(offsetof(Budsjett_PerioderRecord, KTO_NIVAA_2) == 9);
// 4 characters here but 20 in Faktura, so the two AAR fields have to be compared without their
// trailing blanks, not byte by byte.
static_assert(offsetof(Budsjett_PerioderRecord, AAR) == 16);
static_assert(offsetof(Budsjett_PerioderRecord, PERIODE) == 20);
static_assert(offsetof(Budsjett_PerioderRecord, BUDSJETT_1) == 21);
static_assert(offsetof(Budsjett_PerioderRecord, BUDSJETT_2) == 25);
static_assert(offsetof(Budsjett_PerioderRecord, PAALOPT) == 29);
static_assert(offsetof(Budsjett_PerioderRecord, PRODUSERT_PROSENT) == 33);
static_assert(offsetof(Budsjett_PerioderRecord, PRODUSERT) == 41);
static_assert(offsetof(Budsjett_PerioderRecord, FAKTURERT) == 45);

// Konto_Pl
static const FieldDecl Konto_PlFields[] = {
    {"KONTO_NR", FieldType::Group, 0, 8, -1},
    {"KTO_NIVAA_1", FieldType::String, 0, 1, 0},
    {"KTO_NIVAA_2", FieldType::String, 1, 7, 0},
    {"KONTO_TEKST", FieldType::String, 8, 20, -1},
    {"KONTONUMMER_KOSTRA", FieldType::Group, 28, 40, -1},
    {"ANSVAR", FieldType::String, 28, 10, 4},
    {"TJENESTE", FieldType::String, 38, 10, 4},
    {"ART", FieldType::String, 48, 10, 4},
    {"FRI", FieldType::String, 58, 10, 4},
    {"MVAKODE", FieldType::String, 68, 2, -1},
};
// Position 0 is the KONTO_NR group of 8 bytes. There is no OPPDRAG_NR in this record: the plan is
// common to all assignments of the data set.
static const int16_t Konto_Pl_KONTO_PL_KEY[] = {0};
// KOSTRA number first and account after it, for going from a KOSTRA number to the accounts that
// use it.
static const int16_t Konto_Pl_KONTO_PL_KEY2[] = {4, 0};
static const KeyDecl Konto_PlKeys[] = {
    {"KONTO_PL_KEY", Konto_Pl_KONTO_PL_KEY, 1, true, false, false},
    {"KONTO_PL_KEY2", Konto_Pl_KONTO_PL_KEY2, 2, false, false, false},
};
// 68 + 2 = 70 bytes. The 10 fields include two groups, KONTO_NR and KONTONUMMER_KOSTRA.
const FileDecl Konto_PlDecl = {"Konto_Pl", "KPL", "Konto_Pl.tps", Directory::Data, false, 70,
    Konto_PlFields, 10, Konto_PlKeys, 2, nullptr, 0};
static_assert(offsetof(Konto_PlRecord, KONTO_NR) == 0);
static_assert(offsetof(Konto_PlRecord, KTO_NIVAA_1) == 0);
static_assert(offsetof(Konto_PlRecord, KTO_NIVAA_2) == 1);
// 20 characters, while Budsjett's KONTO_TEKST has 30. A text can go from the plan to a budget line
// whole, but not always back. The demo's "Grunn og fundamenter" fills all 20.
static_assert(offsetof(Konto_PlRecord, KONTO_TEKST) == 8);
static_assert(offsetof(Konto_PlRecord, KONTONUMMER_KOSTRA) == 28);
static_assert(offsetof(Konto_PlRecord, ANSVAR) == 28);
static_assert(offsetof(Konto_PlRecord, TJENESTE) == 38);
static_assert(offsetof(Konto_PlRecord, ART) == 48);
static_assert(offsetof(Konto_PlRecord, FRI) == 58);
static_assert(offsetof(Konto_PlRecord, MVAKODE) == 68);

// Kostrakonto
static const FieldDecl KostrakontoFields[] = {
    {"KONTONUMMER", FieldType::Group, 0, 40, -1},
    {"ANSVAR", FieldType::String, 0, 10, 0},
    {"TJENESTE", FieldType::String, 10, 10, 0},
    {"ART", FieldType::String, 20, 10, 0},
    {"FRI", FieldType::String, 30, 10, 0},
    {"MVAKODE", FieldType::String, 40, 2, -1},
    {"TEKST", FieldType::String, 42, 40, -1},
};
// The key is the 40-byte group of all four parts. A lookup needs every part filled in, FRI
// included, with blanks where it is not used.
static const int16_t Kostrakonto_KONTO_KEY[] = {0};
static const KeyDecl KostrakontoKeys[] = {
    {"KONTO_KEY", Kostrakonto_KONTO_KEY, 1, true, false, false},
};
// The file on disk is Kostkto.tps. 42 + 40 = 82 bytes.
const FileDecl KostrakontoDecl = {"Kostrakonto", "KKO", "Kostkto.tps", Directory::Data, false, 82,
    KostrakontoFields, 7, KostrakontoKeys, 1, nullptr, 0};
static_assert(offsetof(KostrakontoRecord, KONTONUMMER) == 0);
static_assert(offsetof(KostrakontoRecord, ANSVAR) == 0);
static_assert(offsetof(KostrakontoRecord, TJENESTE) == 10);
static_assert(offsetof(KostrakontoRecord, ART) == 20);
static_assert(offsetof(KostrakontoRecord, FRI) == 30);
// The VAT code comes right after the account number at 40, in 2 characters as in Konto_Pl,
// Budsjett, Fakt_L and MVAkode.
static_assert(offsetof(KostrakontoRecord, MVAKODE) == 40);
static_assert(offsetof(KostrakontoRecord, TEKST) == 42);

// Konto_gruppe
static const FieldDecl Konto_gruppeFields[] = {
    {"KTO_GRUPPE", FieldType::String, 0, 1, -1},
    {"KTO_GRUPPE_TEKST", FieldType::String, 1, 20, -1},
};
// The array and the key are spelled KKTO, the field KTO; keep them apart when looking a key up by
// name.
static const int16_t Konto_gruppe_KKTO_GRUPPE_KEY[] = {0};
static const KeyDecl Konto_gruppeKeys[] = {
    {"KKTO_GRUPPE_KEY", Konto_gruppe_KKTO_GRUPPE_KEY, 1, true, true, false},
};
// A code table of one character and a text, 1 + 20 = 21 bytes, in Directory::Common.
const FileDecl Konto_gruppeDecl = {"Konto_gruppe", "K_G", "Konto_gruppe.tps", Directory::Common, false, 21,
    Konto_gruppeFields, 2, Konto_gruppeKeys, 1, nullptr, 0};
static_assert(offsetof(Konto_gruppeRecord, KTO_GRUPPE) == 0);
static_assert(offsetof(Konto_gruppeRecord, KTO_GRUPPE_TEKST) == 1);

// Kontrakt
static const FieldDecl KontraktFields[] = {
    {"OPPDRAG_NR", FieldType::Group, 0, 8, -1},
    {"OPPDR_AAR", FieldType::String, 0, 2, 0},
    {"OPPDR_NR", FieldType::String, 2, 3, 0},
    {"OPPDR_ETAPPE", FieldType::String, 5, 3, 0},
    {"KONTRAKT_NR", FieldType::Short, 8, 2, -1},
    {"TEKST", FieldType::String, 10, 60, -1},
    {"KONTR_P_NR", FieldType::String, 70, 15, -1},
    {"GODKJ_DATO", FieldType::Long, 85, 4, -1},
    {"AVSL_DATO", FieldType::Long, 89, 4, -1},
    {"INDEKS_DATO", FieldType::Long, 93, 4, -1},
    {"INDEKS", FieldType::Real, 97, 8, -1},
    {"INNEST_PROS", FieldType::Short, 105, 2, -1},
    {"INNEST_TAK", FieldType::Short, 107, 2, -1},
    {"INNEST", FieldType::Real, 109, 8, -1},
    {"FAKTURERT", FieldType::Real, 117, 8, -1},
    {"FORVENTET", FieldType::Real, 125, 8, -1},
    {"SUM", FieldType::Real, 133, 8, -1},
    {"FASE_NR", FieldType::String, 141, 20, -1},
    {"STARTER", FieldType::Long, 161, 4, -1},
    {"FRIST", FieldType::Long, 165, 4, -1},
    {"OVERTATT", FieldType::Long, 169, 4, -1},
    {"STANDARD", FieldType::String, 173, 20, -1},
    {"REG_DATO", FieldType::Long, 193, 4, -1},
    {"REG_IDENT", FieldType::String, 197, 10, -1},
};
// KONTRAKT_NR (4) counts within the assignment: contract 1 can exist under every assignment, so
// the number alone does not identify a contract.
static const int16_t Kontrakt_KONTR_KEY[] = {0, 4};
// KONTR_P_NR (6) in the middle gives all contracts of one contract party in an assignment.
static const int16_t Kontrakt_KONTR_KEY2[] = {0, 6, 4};
// Position 17 is FASE_NR, a text field 20 wide like the one in Framdrift, so the contracts of one
// phase lie together.
static const int16_t Kontrakt_KONTR_KEY3[] = {0, 17, 4};
static const KeyDecl KontraktKeys[] = {
    {"KONTR_KEY", Kontrakt_KONTR_KEY, 2, true, true, false},
    {"KONTR_KEY2", Kontrakt_KONTR_KEY2, 3, false, false, false},
    {"KONTR_KEY3", Kontrakt_KONTR_KEY3, 3, false, false, false},
};
// 197 + 10 = 207 bytes, 24 fields, memo of 1000. Three of the 24 are the parts of OPPDRAG_NR.
const FileDecl KontraktDecl = {"Kontrakt", "KON", "Kontrakt.tps", Directory::Data, false, 207,
    KontraktFields, 24, KontraktKeys, 3, "KOMMENTAR", 1000};
static_assert(offsetof(KontraktRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(KontraktRecord, OPPDR_AAR) == 0);
static_assert(offsetof(KontraktRecord, OPPDR_NR) == 2);
static_assert(offsetof(KontraktRecord, OPPDR_ETAPPE) == 5);
// Two bytes, as KONTRAKT_NR is in Kontr_L, Faktura, Fakt_L, Forventet, Endring and Varsel. To
// widen it means changing all of them, and every offset after it.
static_assert(offsetof(KontraktRecord, KONTRAKT_NR) == 8);
static_assert(offsetof(KontraktRecord, TEKST) == 10);
static_assert(offsetof(KontraktRecord, KONTR_P_NR) == 70);
static_assert(offsetof(KontraktRecord, GODKJ_DATO) == 85);
static_assert(offsetof(KontraktRecord, AVSL_DATO) == 89);
static_assert(offsetof(KontraktRecord, INDEKS_DATO) == 93);
static_assert(offsetof(KontraktRecord, INDEKS) == 97);
// INNEST_PROS and INNEST_TAK are 2-byte whole numbers, so neither can hold a fraction; the amount
// INNEST after them is a Real.
static_assert(offsetof(KontraktRecord, INNEST_PROS) == 105);
static_assert(offsetof(KontraktRecord, INNEST_TAK) == 107);
static_assert(offsetof(KontraktRecord, INNEST) == 109);
static_assert(offsetof(KontraktRecord, FAKTURERT) == 117);
static_assert(offsetof(KontraktRecord, FORVENTET) == 125);
static_assert(offsetof(KontraktRecord, SUM) == 133);
static_assert(offsetof(KontraktRecord, FASE_NR) == 141);
static_assert(offsetof(KontraktRecord, STARTER) == 161);
static_assert(offsetof(KontraktRecord, FRIST) == 165);
static_assert(offsetof(KontraktRecord, OVERTATT) == 169);
// 20 characters, the same width as STANDARD in Standard, Varsel_L and Varsel_Type, so the text can
// be used unchanged to look up alert types.
static_assert(offsetof(KontraktRecord, STANDARD) == 173);
static_assert(offsetof(KontraktRecord, REG_DATO) == 193);
static_assert(offsetof(KontraktRecord, REG_IDENT) == 197);

// Kontr_L
static const FieldDecl Kontr_LFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"KONTRAKT_NR", FieldType::Short, 8, 2, -1},
    {"KONTO_NR", FieldType::Group, 10, 8, -1},
    {"KTO_NIVAA_1", FieldType::String, 10, 1, 2},
    {"KTO_NIVAA_2", FieldType::String, 11, 7, 2},
    {"ENDRING", FieldType::Byte, 18, 1, -1},
    {"ENDRING_NR", FieldType::Short, 19, 2, -1},
    {"BELOP", FieldType::Real, 21, 8, -1},
    {"FAKTURERT", FieldType::Real, 29, 8, -1},
    {"FORVENTET", FieldType::Real, 37, 8, -1},
};
// Positions 0, 1, 2 and 6: assignment, contract, account and change number. One account can thus
// have several lines in a contract, told apart by ENDRING_NR.
static const int16_t Kontr_L_KONTR_L_KEY[] = {0, 1, 2, 6};
// Account before contract: every contract line on one account, as a total per account needs them.
static const int16_t Kontr_L_KONTR_L_KEY2[] = {0, 2, 1};
// ENDRING_NR right after the assignment: the lines that one change has put on its contracts.
static const int16_t Kontr_L_KONTR_L_KEY3[] = {0, 6, 1, 2};
static const KeyDecl Kontr_LKeys[] = {
    {"KONTR_L_KEY", Kontr_L_KONTR_L_KEY, 4, true, true, false},
    {"KONTR_L_KEY2", Kontr_L_KONTR_L_KEY2, 3, false, false, false},
    {"KONTR_L_KEY3", Kontr_L_KONTR_L_KEY3, 4, false, false, false},
};
// 37 + 8 = 45 bytes and 10 fields. The three amounts BELOP, FAKTURERT and FORVENTET are the last
// 24 bytes.
const FileDecl Kontr_LDecl = {"Kontr_L", "K_L", "Kontr_L.tps", Directory::Data, false, 45,
    Kontr_LFields, 10, Kontr_LKeys, 3, nullptr, 0};
static_assert(offsetof(Kontr_LRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(Kontr_LRecord, KONTRAKT_NR) == 8);
static_assert(offsetof(Kontr_LRecord, KONTO_NR) == 10);
static_assert(offsetof(Kontr_LRecord, KTO_NIVAA_1) == 10);
static_assert(offsetof(Kontr_LRecord, KTO_NIVAA_2) == 11);
// The one-byte ENDRING is not part of a key; the keys use the 2-byte ENDRING_NR after it. A line
// cannot be sought by this byte alone.
static_assert(offsetof(Kontr_LRecord, ENDRING) == 18);
static_assert(offsetof(Kontr_LRecord, ENDRING_NR) == 19);
static_assert(offsetof(Kontr_LRecord, BELOP) == 21);
static_assert(offsetof(Kontr_LRecord, FAKTURERT) == 29);
static_assert(offsetof(Kontr_LRecord, FORVENTET) == 37);

// Kontr_P
static const FieldDecl Kontr_PFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"KONTR_P_NR", FieldType::String, 8, 15, -1},
    {"KONTR_PART", FieldType::String, 23, 50, -1},
    {"KONTAKTPERSON", FieldType::String, 73, 50, -1},
    {"ADRESSE", FieldType::String, 123, 50, -1},
    {"POSTNR", FieldType::String, 173, 4, -1},
    {"TELEFON", FieldType::String, 177, 20, -1},
    {"MOBILTELEFON", FieldType::String, 197, 20, -1},
    {"TELEFAX", FieldType::String, 217, 20, -1},
    {"LOKAL_EMAIL", FieldType::String, 237, 50, -1},
    {"EMAIL", FieldType::String, 287, 50, -1},
    {"URL", FieldType::String, 337, 255, -1},
    {"GIRO", FieldType::String, 592, 11, -1},
    {"REG_DATO", FieldType::Long, 603, 4, -1},
    {"REG_IDENT", FieldType::String, 607, 10, -1},
};
// The party's number is tied to an assignment, so the same firm has a record of its own under each
// assignment that uses it.
static const int16_t Kontr_P_KONTR_P_KEY[] = {0, 1};
// By name within the assignment, with no number after it: two parties of the same name share one
// key value.
static const int16_t Kontr_P_KONTR_P_KEY2[] = {0, 2};
static const KeyDecl Kontr_PKeys[] = {
    {"KONTR_P_KEY", Kontr_P_KONTR_P_KEY, 2, true, true, false},
    {"KONTR_P_KEY2", Kontr_P_KONTR_P_KEY2, 2, false, false, false},
};
// The disk name is Kontr_p.tps with a small p, unlike the declared Kontr_P. 607 + 10 = 617 bytes.
const FileDecl Kontr_PDecl = {"Kontr_P", "K_P", "Kontr_p.tps", Directory::Data, false, 617,
    Kontr_PFields, 15, Kontr_PKeys, 2, nullptr, 0};
static_assert(offsetof(Kontr_PRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(Kontr_PRecord, KONTR_P_NR) == 8);
static_assert(offsetof(Kontr_PRecord, KONTR_PART) == 23);
static_assert(offsetof(Kontr_PRecord, KONTAKTPERSON) == 73);
static_assert(offsetof(Kontr_PRecord, ADRESSE) == 123);
static_assert(offsetof(Kontr_PRecord, POSTNR) == 173);
static_assert(offsetof(Kontr_PRecord, TELEFON) == 177);
static_assert(offsetof(Kontr_PRecord, MOBILTELEFON) == 197);
static_assert(offsetof(Kontr_PRecord, TELEFAX) == 217);
static_assert(offsetof(Kontr_PRecord, LOKAL_EMAIL) == 237);
static_assert(offsetof(Kontr_PRecord, EMAIL) == 287);
// URL takes 255 of the 617 bytes, the same width as in Lever and Forbindelser.
static_assert(offsetof(Kontr_PRecord, URL) == 337);
static_assert(offsetof(Kontr_PRecord, GIRO) == 592);
static_assert(offsetof(Kontr_PRecord, REG_DATO) == 603);
static_assert(offsetof(Kontr_PRecord, REG_IDENT) == 607);

// Faktura
static const FieldDecl FakturaFields[] = {
    {"OPPDRAG_NR", FieldType::Group, 0, 8, -1},
    {"OPPDR_AAR", FieldType::String, 0, 2, 0},
    {"OPPDR_NR", FieldType::String, 2, 3, 0},
    {"OPPDR_ETAPPE", FieldType::String, 5, 3, 0},
    {"BILAG_NR", FieldType::Short, 8, 2, -1},
    {"KONTRAKT_NR", FieldType::Short, 10, 2, -1},
    {"KONTR_P_NR", FieldType::String, 12, 15, -1},
    {"FAKT_NR", FieldType::String, 27, 10, -1},
    {"TEKST", FieldType::String, 37, 60, -1},
    {"FAKT_DATO", FieldType::Long, 97, 4, -1},
    {"BET_DATO", FieldType::Long, 101, 4, -1},
    {"FORFALL_DATO", FieldType::Long, 105, 4, -1},
    {"AAR", FieldType::String, 109, 20, -1},
    {"PERIODE", FieldType::Byte, 129, 1, -1},
    {"INDEKS_DATO", FieldType::Long, 130, 4, -1},
    {"INDEKS", FieldType::Real, 134, 8, -1},
    {"INNEST", FieldType::Real, 142, 8, -1},
    {"SUM", FieldType::Real, 150, 8, -1},
    {"SLUTTFAKTURA", FieldType::Byte, 158, 1, -1},
    {"REG_DATO", FieldType::Long, 159, 4, -1},
    {"REG_IDENT", FieldType::String, 163, 10, -1},
};
// BILAG_NR (4) counts within the assignment, and the other three keys end with it to give their
// equal values a fixed order.
static const int16_t Faktura_FAKT_KEY[] = {0, 4};
// The invoices of one contract party, in voucher order.
static const int16_t Faktura_FAKT_KEY2[] = {0, 6, 4};
// The invoices of one contract. KONTRAKT_NR here is position 5, while in Kontrakt it is position
// 4: positions belong to their own table and cannot be carried over.
static const int16_t Faktura_FAKT_KEY3[] = {0, 5, 4};
// AAR and PERIODE (12 and 13), for invoices of one accounting period. Neither the invoice date nor
// the due date is in a key, so a search on them has to read the records.
static const int16_t Faktura_FAKT_KEY4[] = {0, 12, 13, 4};
static const KeyDecl FakturaKeys[] = {
    {"FAKT_KEY", Faktura_FAKT_KEY, 2, true, true, false},
    {"FAKT_KEY2", Faktura_FAKT_KEY2, 3, false, false, false},
    {"FAKT_KEY3", Faktura_FAKT_KEY3, 3, false, false, false},
    {"FAKT_KEY4", Faktura_FAKT_KEY4, 4, false, false, false},
};
// 163 + 10 = 173 bytes, 21 fields and 4 keys. Unlike Kontrakt it has no memo.
const FileDecl FakturaDecl = {"Faktura", "FAK", "Faktura.tps", Directory::Data, false, 173,
    FakturaFields, 21, FakturaKeys, 4, nullptr, 0};
static_assert(offsetof(FakturaRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(FakturaRecord, OPPDR_AAR) == 0);
static_assert(offsetof(FakturaRecord, OPPDR_NR) == 2);
static_assert(offsetof(FakturaRecord, OPPDR_ETAPPE) == 5);
static_assert(offsetof(FakturaRecord, BILAG_NR) == 8);
static_assert(offsetof(FakturaRecord, KONTRAKT_NR) == 10);
static_assert(offsetof(FakturaRecord, KONTR_P_NR) == 12);
static_assert(offsetof(FakturaRecord, FAKT_NR) == 27);
static_assert(offsetof(FakturaRecord, TEKST) == 37);
static_assert(offsetof(FakturaRecord, FAKT_DATO) == 97);
static_assert(offsetof(FakturaRecord, BET_DATO) == 101);
static_assert(offsetof(FakturaRecord, FORFALL_DATO) == 105);
// A year in a field 20 wide, followed by blanks. Budsjett_Perioder keeps its year in 4 characters,
// so compare the two after cutting the blanks.
static_assert(offsetof(FakturaRecord, AAR) == 109);
static_assert(offsetof(FakturaRecord, PERIODE) == 129);
static_assert(offsetof(FakturaRecord, INDEKS_DATO) == 130);
static_assert(offsetof(FakturaRecord, INDEKS) == 134);
static_assert(offsetof(FakturaRecord, INNEST) == 142);
static_assert(offsetof(FakturaRecord, SUM) == 150);
static_assert(offsetof(FakturaRecord, SLUTTFAKTURA) == 158);
static_assert(offsetof(FakturaRecord, REG_DATO) == 159);
static_assert(offsetof(FakturaRecord, REG_IDENT) == 163);

// Fakt_L
static const FieldDecl Fakt_LFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"BILAG_NR", FieldType::Short, 8, 2, -1},
    {"KONTO_NR", FieldType::Group, 10, 8, -1},
    {"KTO_NIVAA_1", FieldType::String, 10, 1, 2},
    {"KTO_NIVAA_2", FieldType::String, 11, 7, 2},
    {"ENDRING_NR", FieldType::Short, 18, 2, -1},
    {"MVAKODE", FieldType::String, 20, 2, -1},
    {"KONTONUMMER_KOSTRA", FieldType::Group, 22, 40, -1},
    {"ANSVAR", FieldType::String, 22, 10, 7},
    {"TJENESTE", FieldType::String, 32, 10, 7},
    {"ART", FieldType::String, 42, 10, 7},
    {"FRI", FieldType::String, 52, 10, 7},
    {"KONTRAKT_NR", FieldType::Short, 62, 2, -1},
    {"BELOP", FieldType::Real, 64, 8, -1},
};
// Positions 0, 1, 2, 5 and 6: assignment, voucher, account, change number and VAT code. An account
// can stand twice on one invoice as long as the change or the VAT code differs.
static const int16_t Fakt_L_FAKT_L_KEY[] = {0, 1, 2, 5, 6};
// Account before voucher: what has been invoiced on one account, voucher by voucher.
static const int16_t Fakt_L_FAKT_L_KEY_2[] = {0, 2, 1};
// KONTRAKT_NR is position 12 here, behind the KOSTRA parts. The line repeats the contract number,
// so the lines of a contract can be found without reading the invoices first.
static const int16_t Fakt_L_FAKT_L_KEY_3[] = {0, 12, 2, 5, 6};
// The same five components as FAKT_L_KEY with ENDRING_NR moved to second place: the invoice lines
// that belong to one change.
static const int16_t Fakt_L_FAKT_L_KEY_4[] = {0, 5, 1, 2, 6};
// The 40-byte KOSTRA group, then the VAT code: lines that add up to one posting per KOSTRA number
// and VAT code stand side by side.
static const int16_t Fakt_L_FAKT_L_KEY_5[] = {0, 7, 6};
static const KeyDecl Fakt_LKeys[] = {
    {"FAKT_L_KEY", Fakt_L_FAKT_L_KEY, 5, true, false, false},
    {"FAKT_L_KEY_2", Fakt_L_FAKT_L_KEY_2, 3, false, false, false},
    {"FAKT_L_KEY_3", Fakt_L_FAKT_L_KEY_3, 5, false, false, false},
    {"FAKT_L_KEY_4", Fakt_L_FAKT_L_KEY_4, 5, true, false, false},
    {"FAKT_L_KEY_5", Fakt_L_FAKT_L_KEY_5, 3, false, false, false},
};
// 64 + 8 = 72 bytes, 14 fields and 5 keys, the highest number of keys here together with
// Forventet.
const FileDecl Fakt_LDecl = {"Fakt_L", "F_L", "Fakt_L.tps", Directory::Data, false, 72,
    Fakt_LFields, 14, Fakt_LKeys, 5, nullptr, 0};
static_assert(offsetof(Fakt_LRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(Fakt_LRecord, BILAG_NR) == 8);
static_assert(offsetof(Fakt_LRecord, KONTO_NR) == 10);
static_assert(offsetof(Fakt_LRecord, KTO_NIVAA_1) == 10);
static_assert(offsetof(Fakt_LRecord, KTO_NIVAA_2) == 11);
static_assert(offsetof(Fakt_LRecord, ENDRING_NR) == 18);
static_assert(offsetof(Fakt_LRecord, MVAKODE) == 20);
static_assert(offsetof(Fakt_LRecord, KONTONUMMER_KOSTRA) == 22);
static_assert(offsetof(Fakt_LRecord, ANSVAR) == 22);
static_assert(offsetof(Fakt_LRecord, TJENESTE) == 32);
static_assert(offsetof(Fakt_LRecord, ART) == 42);
static_assert(offsetof(Fakt_LRecord, FRI) == 52);
// The contract number also stands in the invoice itself, so the two copies have to be kept alike
// when an invoice is moved to another contract.
static_assert(offsetof(Fakt_LRecord, KONTRAKT_NR) == 62);
static_assert(offsetof(Fakt_LRecord, BELOP) == 64);

// Forventet
static const FieldDecl ForventetFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"KONTO_NR", FieldType::Group, 8, 8, -1},
    {"KTO_NIVAA_1", FieldType::String, 8, 1, 1},
    {"KTO_NIVAA_2", FieldType::String, 9, 7, 1},
    {"FORVENTET_NR", FieldType::Short, 16, 2, -1},
    {"ENDRING", FieldType::Byte, 18, 1, -1},
    {"ENDRING_NR", FieldType::Short, 19, 2, -1},
    {"KONTRAKT", FieldType::Byte, 21, 1, -1},
    {"KONTRAKT_NR", FieldType::Short, 22, 2, -1},
    {"TEKST", FieldType::String, 24, 60, -1},
    {"BELOP", FieldType::Long, 84, 4, -1},
    {"FRIST_BESTILLING", FieldType::Long, 88, 4, -1},
    {"REG_DATO", FieldType::Long, 92, 4, -1},
    {"REG_IDENT", FieldType::String, 96, 10, -1},
};
// FORVENTET_NR (4) counts within the assignment and gives an entry its identity, whatever account
// it is moved to.
static const int16_t Forventet_FORVENTET_KEY[] = {0, 4};
// The entries of one account. Since FORVENTET_NR comes before ENDRING_NR, the change number cannot
// be used to narrow this walk; FORVENTET_KEY3 is the one for that.
static const int16_t Forventet_FORVENTET_KEY2[] = {0, 1, 4, 6};
// The entries that come from one change, sorted by account.
static const int16_t Forventet_FORVENTET_KEY3[] = {0, 6, 1, 4};
// KONTRAKT_NR is position 8, just after the one-byte KONTRAKT at 7. Taking 7 by mistake would
// still compile and would sort by that byte.
static const int16_t Forventet_FORVENTET_KEY4[] = {0, 8, 1, 4};
// FRIST_BESTILLING (11) in date order within the assignment. Entries with a date of 0 come before
// those with a date.
static const int16_t Forventet_FORVENTET_KEY5[] = {0, 11, 4};
static const KeyDecl ForventetKeys[] = {
    {"FORVENTET_KEY", Forventet_FORVENTET_KEY, 2, true, true, false},
    {"FORVENTET_KEY2", Forventet_FORVENTET_KEY2, 4, true, false, false},
    {"FORVENTET_KEY3", Forventet_FORVENTET_KEY3, 4, false, false, false},
    {"FORVENTET_KEY4", Forventet_FORVENTET_KEY4, 4, false, false, false},
    {"FORVENTET_KEY5", Forventet_FORVENTET_KEY5, 3, false, false, false},
};
// The name on disk is Forvent.tps. 96 + 10 = 106 bytes, 14 fields, 5 keys and a memo of 1000.
const FileDecl ForventetDecl = {"Forventet", "FOR", "Forvent.tps", Directory::Data, false, 106,
    ForventetFields, 14, ForventetKeys, 5, "KOMMENTAR", 1000};
static_assert(offsetof(ForventetRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(ForventetRecord, KONTO_NR) == 8);
static_assert(offsetof(ForventetRecord, KTO_NIVAA_1) == 8);
static_assert(offsetof(ForventetRecord, KTO_NIVAA_2) == 9);
static_assert(offsetof(ForventetRecord, FORVENTET_NR) == 16);
// ENDRING and KONTRAKT are single bytes, each followed by its 2-byte number. ForventetDragText
// reads all four of these fields when it writes a record out as text.
static_assert(offsetof(ForventetRecord, ENDRING) == 18);
static_assert(offsetof(ForventetRecord, ENDRING_NR) == 19);
static_assert(offsetof(ForventetRecord, KONTRAKT) == 21);
static_assert(offsetof(ForventetRecord, KONTRAKT_NR) == 22);
static_assert(offsetof(ForventetRecord, TEKST) == 24);
// The amount is a 4-byte whole number, not a Real as in Kontr_L and Fakt_L.
static_assert(offsetof(ForventetRecord, BELOP) == 84);
static_assert(offsetof(ForventetRecord, FRIST_BESTILLING) == 88);
static_assert(offsetof(ForventetRecord, REG_DATO) == 92);
static_assert(offsetof(ForventetRecord, REG_IDENT) == 96);

// Endring
static const FieldDecl EndringFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"ENDRING_NR", FieldType::Short, 8, 2, -1},
    {"EKSTERNT_NR", FieldType::String, 10, 4, -1},
    {"ENDRING_TYPE", FieldType::String, 14, 4, -1},
    {"VARSEL_TYPE", FieldType::String, 18, 20, -1},
    {"MOTTATT_DATO", FieldType::Long, 38, 4, -1},
    {"KONTRAKT_NR", FieldType::Short, 42, 2, -1},
    {"KONTO_NR", FieldType::String, 44, 8, -1},
    {"TEKST", FieldType::String, 52, 60, -1},
    {"IKKE_PRISKONSEKVENS", FieldType::Byte, 112, 1, -1},
    {"PRIS_AVTALES_PROSJEKTLEDER", FieldType::Byte, 113, 1, -1},
    {"PRIS_AVTALES_BYGGELEDER", FieldType::Byte, 114, 1, -1},
    {"KONTRAKTENS_ENHETSPRISER", FieldType::Byte, 115, 1, -1},
    {"REGULERBARE_MENGDER", FieldType::Byte, 116, 1, -1},
    {"REGNINGSARBEIDE", FieldType::Byte, 117, 1, -1},
    {"FRISTFORLENGELSE", FieldType::Byte, 118, 1, -1},
    {"RIGGKOSTNADER", FieldType::Byte, 119, 1, -1},
    {"ANSVARLIG_IDENT", FieldType::String, 120, 10, -1},
    {"FRIST_DATO", FieldType::Long, 130, 4, -1},
    {"TILBUD_DATO", FieldType::Long, 134, 4, -1},
    {"ANBEFALT_DATO", FieldType::Long, 138, 4, -1},
    {"TILBUD_GODKJENT_DATO", FieldType::Long, 142, 4, -1},
    {"BESTILT_DATO", FieldType::Long, 146, 4, -1},
    {"BELOP", FieldType::Long, 150, 4, -1},
    {"MAL_HANDLING", FieldType::String, 154, 400, -1},
    {"FILNAVN_HANDLING", FieldType::String, 554, 400, -1},
    {"MAL_BESTILLING", FieldType::String, 954, 400, -1},
    {"FILNAVN_BESTILLING", FieldType::String, 1354, 400, -1},
    {"REG_DATO", FieldType::Long, 1754, 4, -1},
    {"REG_IDENT", FieldType::String, 1758, 10, -1},
};
// ENDRING_NR (1) counts within the assignment. The 4-character EKSTERNT_NR is a separate field and
// is not part of this key.
static const int16_t Endring_ENDRING_KEY[] = {0, 1};
// Type first, then EKSTERNT_NR: changes of one type listed by their external number, which is text
// and sorts as text.
static const int16_t Endring_ENDRING_KEY2[] = {0, 3, 2};
// ANSVARLIG_IDENT (17) and FRIST_DATO (18) come before the assignment, so one person's changes
// stand in deadline order across all assignments.
static const int16_t Endring_ENDRING_KEY3[] = {17, 18, 0, 1};
// It starts like ENDRING_KEY with assignment and change number, then adds contract and account.
// The order is the same unless a change number occurs more than once.
static const int16_t Endring_ENDRING_KEY4[] = {0, 1, 6, 7};
static const KeyDecl EndringKeys[] = {
    {"ENDRING_KEY", Endring_ENDRING_KEY, 2, true, true, false},
    {"ENDRING_KEY2", Endring_ENDRING_KEY2, 3, false, false, false},
    {"ENDRING_KEY3", Endring_ENDRING_KEY3, 4, false, false, false},
    {"ENDRING_KEY4", Endring_ENDRING_KEY4, 4, false, false, false},
};
// At 1758 + 10 = 1768 bytes this is the longest record declared here; 1600 of them are the four
// template and file name fields of 400 each. The memo of 1000 comes on top.
const FileDecl EndringDecl = {"Endring", "END", "Endring.tps", Directory::Data, false, 1768,
    EndringFields, 30, EndringKeys, 4, "KOMMENTAR", 1000};
static_assert(offsetof(EndringRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(EndringRecord, ENDRING_NR) == 8);
static_assert(offsetof(EndringRecord, EKSTERNT_NR) == 10);
static_assert(offsetof(EndringRecord, ENDRING_TYPE) == 14);
static_assert(offsetof(EndringRecord, VARSEL_TYPE) == 18);
static_assert(offsetof(EndringRecord, MOTTATT_DATO) == 38);
static_assert(offsetof(EndringRecord, KONTRAKT_NR) == 42);
// The account is a plain string of 8, not a group, so this record has no KTO_NIVAA_1 to read: the
// first level is the first character.
static_assert(offsetof(EndringRecord, KONTO_NR) == 44);
static_assert(offsetof(EndringRecord, TEKST) == 52);
// Eight one-byte fields follow each other from 112 to 119, ending with RIGGKOSTNADER. Adding
// another here would move the rest of the record.
static_assert(offsetof(EndringRecord, IKKE_PRISKONSEKVENS) == 112);
static_assert(offsetof(EndringRecord, PRIS_AVTALES_PROSJEKTLEDER) == 113);
static_assert(offsetof(EndringRecord, PRIS_AVTALES_BYGGELEDER) == 114);
static_assert(offsetof(EndringRecord, KONTRAKTENS_ENHETSPRISER) == 115);
static_assert(offsetof(EndringRecord, REGULERBARE_MENGDER) == 116);
static_assert(offsetof(EndringRecord, REGNINGSARBEIDE) == 117);
static_assert(offsetof(EndringRecord, FRISTFORLENGELSE) == 118);
static_assert(offsetof(EndringRecord, RIGGKOSTNADER) == 119);
static_assert(offsetof(EndringRecord, ANSVARLIG_IDENT) == 120);
static_assert(offsetof(EndringRecord, FRIST_DATO) == 130);
static_assert(offsetof(EndringRecord, TILBUD_DATO) == 134);
static_assert(offsetof(EndringRecord, ANBEFALT_DATO) == 138);
static_assert(offsetof(EndringRecord, TILBUD_GODKJENT_DATO) == 142);
static_assert(offsetof(EndringRecord, BESTILT_DATO) == 146);
static_assert(offsetof(EndringRecord, BELOP) == 150);
// MAL_HANDLING and FILNAVN_HANDLING make one pair, MAL_BESTILLING and FILNAVN_BESTILLING another,
// each name 400 wide. A path shorter than that is followed by blanks and has to be cut before it
// is used.
static_assert(offsetof(EndringRecord, MAL_HANDLING) == 154);
static_assert(offsetof(EndringRecord, FILNAVN_HANDLING) == 554);
static_assert(offsetof(EndringRecord, MAL_BESTILLING) == 954);
static_assert(offsetof(EndringRecord, FILNAVN_BESTILLING) == 1354);
static_assert(offsetof(EndringRecord, REG_DATO) == 1754);
static_assert(offsetof(EndringRecord, REG_IDENT) == 1758);

// Endring_Type
static const FieldDecl Endring_TypeFields[] = {
    {"ENDRING_TYPE", FieldType::String, 0, 4, -1},
    {"BESKRIVELSE", FieldType::String, 4, 20, -1},
};
// The 4-character code is the whole key; Endring refers to it by ENDRING_TYPE of the same width.
static const int16_t Endring_Type_ENDRING_TYPE_KEY[] = {0};
static const KeyDecl Endring_TypeKeys[] = {
    {"ENDRING_TYPE_KEY", Endring_Type_ENDRING_TYPE_KEY, 1, true, false, false},
};
// Endr_T.tps on disk, 4 + 20 = 24 bytes. It lies in Directory::Data, so each data set has its own
// change types.
const FileDecl Endring_TypeDecl = {"Endring_Type", "E_T", "Endr_T.tps", Directory::Data, false, 24,
    Endring_TypeFields, 2, Endring_TypeKeys, 1, nullptr, 0};
static_assert(offsetof(Endring_TypeRecord, ENDRING_TYPE) == 0);
static_assert(offsetof(Endring_TypeRecord, BESKRIVELSE) == 4);

// Varsel
static const FieldDecl VarselFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"NR", FieldType::Short, 8, 2, -1},
    {"SAK_NR", FieldType::String, 10, 20, -1},
    {"KONTRAKT_NR", FieldType::Short, 30, 2, -1},
    {"TEKST", FieldType::String, 32, 150, -1},
    {"ANSVARLIG", FieldType::String, 182, 10, -1},
    {"IVARETATT_DATO", FieldType::Long, 192, 4, -1},
    {"ENDRING_NR", FieldType::Short, 196, 2, -1},
    {"REG_DATO", FieldType::Long, 198, 4, -1},
    {"REG_IDENT", FieldType::String, 202, 10, -1},
};
// NR (1) identifies the case within the assignment; Varsel_L repeats both fields to tie its
// notices to it.
static const int16_t Varsel_VARSEL_KEY[] = {0, 1};
// The cases of one contract. NR is not a component here, so the key does not fix the order of
// cases on the same contract.
static const int16_t Varsel_VARSEL_K_KEY[] = {0, 3};
// ENDRING_NR (7), with NR last to keep the cases of one change in a fixed order.
static const int16_t Varsel_VARSEL_E_KEY[] = {0, 7, 1};
// ANSVARLIG (5) and then SAK_NR (2): the cases one person answers for within an assignment.
static const int16_t Varsel_VARSEL_OA_KEY[] = {0, 5, 2};
static const KeyDecl VarselKeys[] = {
    {"VARSEL_KEY", Varsel_VARSEL_KEY, 2, true, true, false},
    {"VARSEL_K_KEY", Varsel_VARSEL_K_KEY, 2, false, false, false},
    {"VARSEL_E_KEY", Varsel_VARSEL_E_KEY, 3, false, false, false},
    {"VARSEL_OA_KEY", Varsel_VARSEL_OA_KEY, 3, false, false, false},
};
// 202 + 10 = 212 bytes and 10 fields, with a memo of 1000.
const FileDecl VarselDecl = {"Varsel", "VAR", "Varsel.tps", Directory::Data, false, 212,
    VarselFields, 10, VarselKeys, 4, "KOMMENTAR", 1000};
static_assert(offsetof(VarselRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(VarselRecord, NR) == 8);
static_assert(offsetof(VarselRecord, SAK_NR) == 10);
static_assert(offsetof(VarselRecord, KONTRAKT_NR) == 30);
static_assert(offsetof(VarselRecord, TEKST) == 32);
static_assert(offsetof(VarselRecord, ANSVARLIG) == 182);
// The case has a handled date of its own, apart from the one in each of its notices in Varsel_L.
static_assert(offsetof(VarselRecord, IVARETATT_DATO) == 192);
static_assert(offsetof(VarselRecord, ENDRING_NR) == 196);
static_assert(offsetof(VarselRecord, REG_DATO) == 198);
static_assert(offsetof(VarselRecord, REG_IDENT) == 202);

// Varsel_L
static const FieldDecl Varsel_LFields[] = {
    {"OPPDRAG_NR", FieldType::String, 0, 8, -1},
    {"NR", FieldType::Short, 8, 2, -1},
    {"VARSEL_NR", FieldType::Short, 10, 2, -1},
    {"TYPE", FieldType::String, 12, 20, -1},
    {"STANDARD", FieldType::String, 32, 20, -1},
    {"DATO", FieldType::Long, 52, 4, -1},
    {"TEKST", FieldType::String, 56, 150, -1},
    {"ANSVARLIG", FieldType::String, 206, 10, -1},
    {"FRIST", FieldType::Long, 216, 4, -1},
    {"IVARETATT_DATO", FieldType::Long, 220, 4, -1},
    {"REG_DATO", FieldType::Long, 224, 4, -1},
    {"REG_IDENT", FieldType::String, 228, 10, -1},
};
// The first two components are those of VARSEL_KEY, and VARSEL_NR counts the notices within the
// case. A walk from a case's two values meets exactly its notices before the next case begins.
static const int16_t Varsel_L_VARSEL_L_KEY[] = {0, 1, 2};
// Person (7), then handled date (9). Open notices have the date 0, so all open notices of one
// person form one run across the assignments and can be read without passing the handled ones.
static const int16_t Varsel_L_VARSEL_L_A_KEY[] = {7, 9, 0, 1, 2};
// The person within one assignment. The handled date is not in this key, so open and handled
// notices come mixed.
static const int16_t Varsel_L_VARSEL_L_OA_KEY[] = {0, 7, 1, 2};
static const KeyDecl Varsel_LKeys[] = {
    {"VARSEL_L_KEY", Varsel_L_VARSEL_L_KEY, 3, true, true, false},
    {"VARSEL_L_A_KEY", Varsel_L_VARSEL_L_A_KEY, 5, false, false, false},
    {"VARSEL_L_OA_KEY", Varsel_L_VARSEL_L_OA_KEY, 4, false, false, false},
};
// 228 + 10 = 238 bytes. The declared label V_L is also the name of the buffer that ReadVarselType
// reads from.
const FileDecl Varsel_LDecl = {"Varsel_L", "V_L", "Varsel_L.tps", Directory::Data, false, 238,
    Varsel_LFields, 12, Varsel_LKeys, 3, "KOMMENTAR", 1000};
static_assert(offsetof(Varsel_LRecord, OPPDRAG_NR) == 0);
static_assert(offsetof(Varsel_LRecord, NR) == 8);
static_assert(offsetof(Varsel_LRecord, VARSEL_NR) == 10);
static_assert(offsetof(Varsel_LRecord, TYPE) == 12);
static_assert(offsetof(Varsel_LRecord, STANDARD) == 32);
static_assert(offsetof(Varsel_LRecord, DATO) == 52);
static_assert(offsetof(Varsel_LRecord, TEKST) == 56);
static_assert(offsetof(Varsel_LRecord, ANSVARLIG) == 206);
// FRIST is the stored deadline that VarselState judges, with IVARETATT_DATO after it as the
// handled date. A deadline of 0 counts as overdue as long as the notice is open.
static_assert(offsetof(Varsel_LRecord, FRIST) == 216);
static_assert(offsetof(Varsel_LRecord, IVARETATT_DATO) == 220);
static_assert(offsetof(Varsel_LRecord, REG_DATO) == 224);
static_assert(offsetof(Varsel_LRecord, REG_IDENT) == 228);

// Varsel_Type
static const FieldDecl Varsel_TypeFields[] = {
    {"TYPE", FieldType::String, 0, 20, -1},
    {"STANDARD", FieldType::String, 20, 20, -1},
    {"TEKST", FieldType::String, 40, 150, -1},
    {"FRIST", FieldType::Short, 190, 2, -1},
    {"FRISTTYPE", FieldType::String, 192, 10, -1},
    {"ABSOLUTT", FieldType::Byte, 202, 1, -1},
    {"VARSEL", FieldType::Byte, 203, 1, -1},
    {"VARSELDAGER", FieldType::Long, 204, 4, -1},
    {"FILNAVNSVAR1", FieldType::String, 208, 200, -1},
    {"BETEGNELSEFILNAVNSVAR1", FieldType::String, 408, 60, -1},
    {"FILNAVNSVAR2", FieldType::String, 468, 200, -1},
    {"BETEGNELSEFILNAVNSVAR2", FieldType::String, 668, 60, -1},
    {"PROGRAMNAVN", FieldType::String, 728, 200, -1},
};
// STANDARD (1) before TYPE (0), the other way round from the record, so the types of one standard
// lie together. ReadVarselType has to fill both fields before it gets by this key, as the same
// type name occurs under several standards.
static const int16_t Varsel_Type_VARSEL_T_KEY[] = {1, 0};
static const KeyDecl Varsel_TypeKeys[] = {
    {"VARSEL_T_KEY", Varsel_Type_VARSEL_T_KEY, 2, true, false, false},
};
// 728 + 200 = 928 bytes, 13 fields and a memo of 1000. The file is Varsel_T.tps.
const FileDecl Varsel_TypeDecl = {"Varsel_Type", "V_T", "Varsel_T.tps", Directory::Data, false, 928,
    Varsel_TypeFields, 13, Varsel_TypeKeys, 1, "KOMMENTAR", 1000};
static_assert(offsetof(Varsel_TypeRecord, TYPE) == 0);
static_assert(offsetof(Varsel_TypeRecord, STANDARD) == 20);
static_assert(offsetof(Varsel_TypeRecord, TEKST) == 40);
// The count of the deadline rule, with its unit in FRISTTYPE after it. 14 and "Dager" mean 14 days
// from the received date. The FRIST in Varsel_L is a date instead.
static_assert(offsetof(Varsel_TypeRecord, FRIST) == 190);
static_assert(offsetof(Varsel_TypeRecord, FRISTTYPE) == 192);
static_assert(offsetof(Varsel_TypeRecord, ABSOLUTT) == 202);
static_assert(offsetof(Varsel_TypeRecord, VARSEL) == 203);
// The number ReadVarselType returns. It is subtracted from a notice's deadline to find the day
// from which the notice is due.
static_assert(offsetof(Varsel_TypeRecord, VARSELDAGER) == 204);
static_assert(offsetof(Varsel_TypeRecord, FILNAVNSVAR1) == 208);
static_assert(offsetof(Varsel_TypeRecord, BETEGNELSEFILNAVNSVAR1) == 408);
static_assert(offsetof(Varsel_TypeRecord, FILNAVNSVAR2) == 468);
static_assert(offsetof(Varsel_TypeRecord, BETEGNELSEFILNAVNSVAR2) == 668);
static_assert(offsetof(Varsel_TypeRecord, PROGRAMNAVN) == 728);

// Lever
static const FieldDecl LeverFields[] = {
    {"LEVER_NR", FieldType::String, 0, 15, -1},
    {"NAVN", FieldType::String, 15, 50, -1},
    {"KONTAKTPERSON", FieldType::String, 65, 50, -1},
    {"FUNKSJON", FieldType::String, 115, 50, -1},
    {"AVDELING", FieldType::String, 165, 50, -1},
    {"ADRESSE", FieldType::String, 215, 50, -1},
    {"POSTNR", FieldType::String, 265, 4, -1},
    {"TELEFON", FieldType::String, 269, 20, -1},
    {"MOBILTELEFON", FieldType::String, 289, 20, -1},
    {"TELEFAX", FieldType::String, 309, 20, -1},
    {"LOKAL_EMAIL", FieldType::String, 329, 50, -1},
    {"EMAIL", FieldType::String, 379, 50, -1},
    {"URL", FieldType::String, 429, 255, -1},
    {"GIRO", FieldType::String, 684, 11, -1},
    {"FAKTURAADRESSE", FieldType::Byte, 695, 1, -1},
    {"FAK_NAVN", FieldType::String, 696, 50, -1},
    {"FAK_KONTAKTPERSON", FieldType::String, 746, 50, -1},
    {"FAK_FUNKSJON", FieldType::String, 796, 50, -1},
    {"FAK_AVDELING", FieldType::String, 846, 50, -1},
    {"FAK_ADRESSE", FieldType::String, 896, 50, -1},
    {"FAK_POSTNR", FieldType::String, 946, 4, -1},
    {"REG_DATO", FieldType::Long, 950, 4, -1},
    {"REG_IDENT", FieldType::String, 954, 10, -1},
};
// LEVER_NR is a text of 15, as wide as KONTR_P_NR in Kontr_P, Kontrakt and Faktura.
static const int16_t Lever_LEVER_KEY1[] = {0};
// The name alone, where Kunder's second key adds the number. Suppliers of the same name have no
// fixed order between them in this key.
static const int16_t Lever_LEVER_KEY2[] = {1};
static const KeyDecl LeverKeys[] = {
    {"LEVER_KEY1", Lever_LEVER_KEY1, 1, true, true, false},
    {"LEVER_KEY2", Lever_LEVER_KEY2, 1, false, false, false},
};
// Leverand.tps on disk, in Directory::Common. 954 + 10 = 964 bytes and 23 fields.
const FileDecl LeverDecl = {"Lever", "LEV", "Leverand.tps", Directory::Common, false, 964,
    LeverFields, 23, LeverKeys, 2, nullptr, 0};
static_assert(offsetof(LeverRecord, LEVER_NR) == 0);
static_assert(offsetof(LeverRecord, NAVN) == 15);
static_assert(offsetof(LeverRecord, KONTAKTPERSON) == 65);
static_assert(offsetof(LeverRecord, FUNKSJON) == 115);
static_assert(offsetof(LeverRecord, AVDELING) == 165);
static_assert(offsetof(LeverRecord, ADRESSE) == 215);
static_assert(offsetof(LeverRecord, POSTNR) == 265);
static_assert(offsetof(LeverRecord, TELEFON) == 269);
static_assert(offsetof(LeverRecord, MOBILTELEFON) == 289);
static_assert(offsetof(LeverRecord, TELEFAX) == 309);
static_assert(offsetof(LeverRecord, LOKAL_EMAIL) == 329);
static_assert(offsetof(LeverRecord, EMAIL) == 379);
static_assert(offsetof(LeverRecord, URL) == 429);
// GIRO stands at 684 because the 255-byte URL comes before it; in Kunder, which has no URL, it
// stands at 429.
static_assert(offsetof(LeverRecord, GIRO) == 684);
// A one-byte field ahead of the second address, the FAK_ fields from 696 to 949. The FAK_ fields
// have the same widths as the main address fields, so one can be copied to the other without
// cutting.
static_assert(offsetof(LeverRecord, FAKTURAADRESSE) == 695);
static_assert(offsetof(LeverRecord, FAK_NAVN) == 696);
static_assert(offsetof(LeverRecord, FAK_KONTAKTPERSON) == 746);
static_assert(offsetof(LeverRecord, FAK_FUNKSJON) == 796);
static_assert(offsetof(LeverRecord, FAK_AVDELING) == 846);
static_assert(offsetof(LeverRecord, FAK_ADRESSE) == 896);
static_assert(offsetof(LeverRecord, FAK_POSTNR) == 946);
static_assert(offsetof(LeverRecord, REG_DATO) == 950);
static_assert(offsetof(LeverRecord, REG_IDENT) == 954);

// Kunder
static const FieldDecl KunderFields[] = {
    {"KUNDE_NR", FieldType::String, 0, 15, -1},
    {"NAVN", FieldType::String, 15, 50, -1},
    {"KONTAKTPERSON", FieldType::String, 65, 50, -1},
    {"FUNKSJON", FieldType::String, 115, 50, -1},
    {"AVDELING", FieldType::String, 165, 50, -1},
    {"ADRESSE", FieldType::String, 215, 50, -1},
    {"POSTNR", FieldType::String, 265, 4, -1},
    {"TELEFON", FieldType::String, 269, 20, -1},
    {"MOBILTELEFON", FieldType::String, 289, 20, -1},
    {"TELEFAX", FieldType::String, 309, 20, -1},
    {"LOKAL_EMAIL", FieldType::String, 329, 50, -1},
    {"EMAIL", FieldType::String, 379, 50, -1},
    {"GIRO", FieldType::String, 429, 11, -1},
    {"FAKTURAADRESSE", FieldType::Byte, 440, 1, -1},
    {"FAK_NAVN", FieldType::String, 441, 50, -1},
    {"FAK_KONTAKTPERSON", FieldType::String, 491, 50, -1},
    {"FAK_FUNKSJON", FieldType::String, 541, 50, -1},
    {"FAK_AVDELING", FieldType::String, 591, 50, -1},
    {"FAK_ADRESSE", FieldType::String, 641, 50, -1},
    {"FAK_POSTNR", FieldType::String, 691, 4, -1},
    {"REG_DATO", FieldType::Long, 695, 4, -1},
    {"REG_IDENT", FieldType::String, 699, 10, -1},
};
// KUNDE_NR is 15 characters, as in Oppdrag, which refers to a customer by it.
static const int16_t Kunder_KUNDER_KEY[] = {0};
// Name and then number, so customers of the same name still have a fixed order.
static const int16_t Kunder_KUNDER_KEY2[] = {1, 0};
static const KeyDecl KunderKeys[] = {
    {"KUNDER_KEY", Kunder_KUNDER_KEY, 1, true, true, false},
    {"KUNDER_KEY2", Kunder_KUNDER_KEY2, 2, false, false, false},
};
// 699 + 10 = 709 bytes, 255 less than Lever: the difference is Lever's URL. The fields before it
// have the same offsets in both records, those after it do not, so one struct cannot stand in for
// the other.
const FileDecl KunderDecl = {"Kunder", "KUN", "Kunder.tps", Directory::Common, false, 709,
    KunderFields, 22, KunderKeys, 2, nullptr, 0};
static_assert(offsetof(KunderRecord, KUNDE_NR) == 0);
static_assert(offsetof(KunderRecord, NAVN) == 15);
static_assert(offsetof(KunderRecord, KONTAKTPERSON) == 65);
static_assert(offsetof(KunderRecord, FUNKSJON) == 115);
static_assert(offsetof(KunderRecord, AVDELING) == 165);
static_assert(offsetof(KunderRecord, ADRESSE) == 215);
static_assert(offsetof(KunderRecord, POSTNR) == 265);
static_assert(offsetof(KunderRecord, TELEFON) == 269);
static_assert(offsetof(KunderRecord, MOBILTELEFON) == 289);
static_assert(offsetof(KunderRecord, TELEFAX) == 309);
static_assert(offsetof(KunderRecord, LOKAL_EMAIL) == 329);
static_assert(offsetof(KunderRecord, EMAIL) == 379);
// From here on each offset is 255 lower than for the field of the same name in Lever.
static_assert(offsetof(KunderRecord, GIRO) == 429);
static_assert(offsetof(KunderRecord, FAKTURAADRESSE) == 440);
static_assert(offsetof(KunderRecord, FAK_NAVN) == 441);
static_assert(offsetof(KunderRecord, FAK_KONTAKTPERSON) == 491);
static_assert(offsetof(KunderRecord, FAK_FUNKSJON) == 541);
static_assert(offsetof(KunderRecord, FAK_AVDELING) == 591);
static_assert(offsetof(KunderRecord, FAK_ADRESSE) == 641);
static_assert(offsetof(KunderRecord, FAK_POSTNR) == 691);
static_assert(offsetof(KunderRecord, REG_DATO) == 695);
static_assert(offsetof(KunderRecord, REG_IDENT) == 699);

// PostAdr
static const FieldDecl PostAdrFields[] = {
    {"POSTNUMMER", FieldType::String, 0, 4, -1},
    {"POSTADRESSE", FieldType::String, 4, 20, -1},
};
// The postcode is 4 characters of text, the width that the POSTNR fields of the address files
// have.
static const int16_t PostAdr_POSTADR_KEY1[] = {0};
// By place name, for finding a code from a name. A place can have several codes, as Oslo does, and
// the key does not order them.
static const int16_t PostAdr_POSTADR_KEY2[] = {1};
static const KeyDecl PostAdrKeys[] = {
    {"POSTADR_KEY1", PostAdr_POSTADR_KEY1, 1, true, false, false},
    {"POSTADR_KEY2", PostAdr_POSTADR_KEY2, 1, false, false, false},
};
// 4 + 20 = 24 bytes. The other files store only the code, so the place is looked up here when an
// address is shown or printed.
const FileDecl PostAdrDecl = {"PostAdr", "PAD", "PostAdr.tps", Directory::Common, false, 24,
    PostAdrFields, 2, PostAdrKeys, 2, nullptr, 0};
static_assert(offsetof(PostAdrRecord, POSTNUMMER) == 0);
// 20 characters for the place, held in capitals. A name in ordinary spelling has to be turned into
// capitals before it is compared with this field.
static_assert(offsetof(PostAdrRecord, POSTADRESSE) == 4);

// Avdeling
static const FieldDecl AvdelingFields[] = {
    {"AVDELINGSNAVN", FieldType::String, 0, 60, -1},
    {"REG_IDENT", FieldType::String, 60, 10, -1},
    {"REG_DATO", FieldType::Long, 70, 4, -1},
};
// The name of 60 characters is itself the key; there is no number. Seksjon and Saksbeh hold the
// department by name too, so a renamed department has to be renamed there as well.
static const int16_t Avdeling_AVDELING_KEY[] = {0};
static const KeyDecl AvdelingKeys[] = {
    {"AVDELING_KEY", Avdeling_AVDELING_KEY, 1, true, true, false},
};
// 70 + 4 = 74 bytes. The size ends with a number here, not with a 10-character ident.
const FileDecl AvdelingDecl = {"Avdeling", "AVD", "Avdeling.tps", Directory::Common, false, 74,
    AvdelingFields, 3, AvdelingKeys, 1, nullptr, 0};
static_assert(offsetof(AvdelingRecord, AVDELINGSNAVN) == 0);
// REG_IDENT comes before REG_DATO in this file and in Seksjon. Elsewhere the date comes first, so
// a copied block of the two fields would be wrong.
static_assert(offsetof(AvdelingRecord, REG_IDENT) == 60);
static_assert(offsetof(AvdelingRecord, REG_DATO) == 70);

// Seksjon
static const FieldDecl SeksjonFields[] = {
    {"AVDELINGSNAVN", FieldType::String, 0, 60, -1},
    {"SEKSJONSNAVN", FieldType::String, 60, 60, -1},
    {"REG_IDENT", FieldType::String, 120, 10, -1},
    {"REG_DATO", FieldType::Long, 130, 4, -1},
};
// Department and then section, 120 bytes in all. Two departments can have a section of the same
// name.
static const int16_t Seksjon_KEYSEKSJONSNAVN[] = {0, 1};
static const KeyDecl SeksjonKeys[] = {
    {"KEYSEKSJONSNAVN", Seksjon_KEYSEKSJONSNAVN, 2, true, false, false},
};
// 130 + 4 = 134 bytes and one key, in Directory::Common beside Avdeling.
const FileDecl SeksjonDecl = {"Seksjon", "SEK", "Seksjon.tps", Directory::Common, false, 134,
    SeksjonFields, 4, SeksjonKeys, 1, nullptr, 0};
static_assert(offsetof(SeksjonRecord, AVDELINGSNAVN) == 0);
static_assert(offsetof(SeksjonRecord, SEKSJONSNAVN) == 60);
static_assert(offsetof(SeksjonRecord, REG_IDENT) == 120);
static_assert(offsetof(SeksjonRecord, REG_DATO) == 130);

// I_Type
static const FieldDecl I_TypeFields[] = {
    {"INDEKS_TYPE", FieldType::String, 0, 4, -1},
    {"BETEGNELSE", FieldType::String, 4, 30, -1},
};
// The key has the name I_TYPE, which differs from the file's I_Type only in letter case.
static const int16_t I_Type_I_TYPE[] = {0};
static const KeyDecl I_TypeKeys[] = {
    {"I_TYPE", I_Type_I_TYPE, 1, true, false, false},
};
// Ind_type.tps on disk. 4 + 30 = 34 bytes; Prosjekt refers to a row by its 4-character
// INDEKS_TYPE.
const FileDecl I_TypeDecl = {"I_Type", "I_T", "Ind_type.tps", Directory::Common, false, 34,
    I_TypeFields, 2, I_TypeKeys, 1, nullptr, 0};
static_assert(offsetof(I_TypeRecord, INDEKS_TYPE) == 0);
static_assert(offsetof(I_TypeRecord, BETEGNELSE) == 4);

// Forbindelser
static const FieldDecl ForbindelserFields[] = {
    {"NAVN", FieldType::String, 0, 50, -1},
    {"FUNKSJON", FieldType::String, 50, 50, -1},
    {"FIRMA", FieldType::String, 100, 50, -1},
    {"AVDELING", FieldType::String, 150, 50, -1},
    {"ADRESSE", FieldType::String, 200, 50, -1},
    {"POSTNR", FieldType::String, 250, 4, -1},
    {"TELEFON", FieldType::String, 254, 20, -1},
    {"MOBILTELEFON", FieldType::String, 274, 20, -1},
    {"TELEFAX", FieldType::String, 294, 20, -1},
    {"LOKAL_EMAIL", FieldType::String, 314, 50, -1},
    {"EMAIL", FieldType::String, 364, 50, -1},
    {"URL", FieldType::String, 414, 255, -1},
    {"REG_DATO", FieldType::Long, 669, 4, -1},
    {"REG_IDENT", FieldType::String, 673, 10, -1},
};
// A contact is found by NAVN alone. The spelling FORBINDELSESE is part of both key names.
static const int16_t Forbindelser_FORBINDELSESE_KEY[] = {0};
// FIRMA (2) and then NAVN (0): the contacts of one firm together.
static const int16_t Forbindelser_FORBINDELSESE_KEY2[] = {2, 0};
static const KeyDecl ForbindelserKeys[] = {
    {"FORBINDELSESE_KEY", Forbindelser_FORBINDELSESE_KEY, 1, true, true, false},
    {"FORBINDELSESE_KEY2", Forbindelser_FORBINDELSESE_KEY2, 2, false, false, false},
};
// 673 + 10 = 683 bytes. The fields NAVN to EMAIL have the same widths and order as in
// Prosjektdeltaker, but lie 8 bytes lower, since this record has no OPPDRAG_NR in front. Copy them
// field by field.
const FileDecl ForbindelserDecl = {"Forbindelser", "FRB", "Forbind.tps", Directory::Common, false, 683,
    ForbindelserFields, 14, ForbindelserKeys, 2, nullptr, 0};
static_assert(offsetof(ForbindelserRecord, NAVN) == 0);
static_assert(offsetof(ForbindelserRecord, FUNKSJON) == 50);
static_assert(offsetof(ForbindelserRecord, FIRMA) == 100);
static_assert(offsetof(ForbindelserRecord, AVDELING) == 150);
static_assert(offsetof(ForbindelserRecord, ADRESSE) == 200);
static_assert(offsetof(ForbindelserRecord, POSTNR) == 250);
static_assert(offsetof(ForbindelserRecord, TELEFON) == 254);
static_assert(offsetof(ForbindelserRecord, MOBILTELEFON) == 274);
static_assert(offsetof(ForbindelserRecord, TELEFAX) == 294);
static_assert(offsetof(ForbindelserRecord, LOKAL_EMAIL) == 314);
static_assert(offsetof(ForbindelserRecord, EMAIL) == 364);
static_assert(offsetof(ForbindelserRecord, URL) == 414);
static_assert(offsetof(ForbindelserRecord, REG_DATO) == 669);
static_assert(offsetof(ForbindelserRecord, REG_IDENT) == 673);

// MVAkode
static const FieldDecl MVAkodeFields[] = {
    {"MVAKODE", FieldType::String, 0, 2, -1},
    {"BESKRIVELSE", FieldType::String, 2, 40, -1},
    {"FAKTOR", FieldType::Real, 42, 8, -1},
};
// The code is text of 2 characters, so "11" sorts before "5".
static const int16_t MVAkode_MVAKODE_KEY[] = {0};
static const KeyDecl MVAkodeKeys[] = {
    {"MVAKODE_KEY", MVAkode_MVAKODE_KEY, 1, true, true, false},
};
// 42 + 8 = 50 bytes. It lies in Directory::Data, while the rates in MVA_sats lie in
// Directory::Common.
const FileDecl MVAkodeDecl = {"MVAkode", "MVA", "MVAkode.tps", Directory::Data, false, 50,
    MVAkodeFields, 3, MVAkodeKeys, 1, nullptr, 0};
static_assert(offsetof(MVAkodeRecord, MVAKODE) == 0);
static_assert(offsetof(MVAkodeRecord, BESKRIVELSE) == 2);
// The demo fills FAKTOR with fractions, 0.25 for 25 per cent; the rates in MVA_sats are per cent
// figures.
static_assert(offsetof(MVAkodeRecord, FAKTOR) == 42);

// MVA_sats
static const FieldDecl MVA_satsFields[] = {
    {"SATS", FieldType::Real, 0, 8, -1},
    {"BESKRIVELSE", FieldType::String, 8, 40, -1},
};
// The key is a floating-point number. A lookup finds a row only when the value is bit for bit the
// stored one, so a computed rate should be rounded before it is sought; whole rates such as 25 are
// exact.
static const int16_t MVA_sats_MVA_SATS_KEY[] = {0};
// The one key in these tables whose last flag is true. The flag is given by position, so keep it
// in place when the row is edited.
static const KeyDecl MVA_satsKeys[] = {
    {"MVA_SATS_KEY", MVA_sats_MVA_SATS_KEY, 1, true, true, true},
};
// 8 + 40 = 48 bytes: the rate and its description, nothing else.
const FileDecl MVA_satsDecl = {"MVA_sats", "MVS", "MVA_sats.tps", Directory::Common, false, 48,
    MVA_satsFields, 2, MVA_satsKeys, 1, nullptr, 0};
static_assert(offsetof(MVA_satsRecord, SATS) == 0);
static_assert(offsetof(MVA_satsRecord, BESKRIVELSE) == 8);

// Standard
static const FieldDecl StandardFields[] = {
    {"STANDARD", FieldType::String, 0, 20, -1},
};
// The only field is also the key: the file is a list of the standards that can be chosen.
static const int16_t Standard_STANDARD_KEY[] = {0};
static const KeyDecl StandardKeys[] = {
    {"STANDARD_KEY", Standard_STANDARD_KEY, 1, true, true, false},
};
// The record is those 20 bytes alone. The label is STD; Standard_dokument has S_D.
const FileDecl StandardDecl = {"Standard", "STD", "Standard.tps", Directory::Common, false, 20,
    StandardFields, 1, StandardKeys, 1, nullptr, 0};
static_assert(offsetof(StandardRecord, STANDARD) == 0);

// Standard_dokument
static const FieldDecl Standard_dokumentFields[] = {
    {"DOKUMENTTYPE", FieldType::String, 0, 50, -1},
    {"DOKUMENTNAVN", FieldType::String, 50, 50, -1},
    {"BREVMAL", FieldType::String, 100, 200, -1},
};
// Document type and then name, 100 bytes together, so each type can hold several documents told
// apart by their names.
static const int16_t Standard_dokument_DOKUMENTTYPE_KEY[] = {0, 1};
static const KeyDecl Standard_dokumentKeys[] = {
    {"DOKUMENTTYPE_KEY", Standard_dokument_DOKUMENTTYPE_KEY, 2, true, true, false},
};
// 100 + 200 = 300 bytes, the last 200 for BREVMAL. It lies in Directory::Data, whereas Standard
// lies in Directory::Common.
const FileDecl Standard_dokumentDecl = {"Standard_dokument", "S_D", "Standard_dokument.tps", Directory::Data, false, 300,
    Standard_dokumentFields, 3, Standard_dokumentKeys, 1, nullptr, 0};
static_assert(offsetof(Standard_dokumentRecord, DOKUMENTTYPE) == 0);
static_assert(offsetof(Standard_dokumentRecord, DOKUMENTNAVN) == 50);
static_assert(offsetof(Standard_dokumentRecord, BREVMAL) == 100);

// Saksbeh
static const FieldDecl SaksbehFields[] = {
    {"IDENT", FieldType::String, 0, 10, -1},
    {"NAVN", FieldType::String, 10, 30, -1},
    {"STILLING", FieldType::String, 40, 20, -1},
    {"AVDELING", FieldType::String, 60, 60, -1},
    {"SEKSJON", FieldType::String, 120, 60, -1},
    {"PASSORD", FieldType::String, 180, 10, -1},
};
// IDENT is what the other records store for a person: REG_IDENT, ANSVARLIG and PROSJEKTLEDER are
// 10 characters wide like this field.
static const int16_t Saksbeh_SAKSBEH_KEY[] = {0};
static const KeyDecl SaksbehKeys[] = {
    {"SAKSBEH_KEY", Saksbeh_SAKSBEH_KEY, 1, true, false, false},
};
// The fifth value is true for this file and Datasett only. They are also the two files whose
// buffers, SBH and DAT, are not thread_local.
const FileDecl SaksbehDecl = {"Saksbeh", "SBH", "Saksbeh.tps", Directory::Data, true, 190,
    SaksbehFields, 6, SaksbehKeys, 1, nullptr, 0};
static_assert(offsetof(SaksbehRecord, IDENT) == 0);
static_assert(offsetof(SaksbehRecord, NAVN) == 10);
static_assert(offsetof(SaksbehRecord, STILLING) == 40);
static_assert(offsetof(SaksbehRecord, AVDELING) == 60);
static_assert(offsetof(SaksbehRecord, SEKSJON) == 120);
static_assert(offsetof(SaksbehRecord, PASSORD) == 180);

// Datasett
static const FieldDecl DatasettFields[] = {
    {"DATASETT_NAVN", FieldType::String, 0, 50, -1},
    {"DATAKATALOG", FieldType::String, 50, 200, -1},
    {"FELLESFILER", FieldType::String, 250, 200, -1},
    {"DOKUMENTFILER", FieldType::String, 450, 200, -1},
    {"TEGNINGSFILER", FieldType::String, 650, 200, -1},
    {"BILDEFILER", FieldType::String, 850, 200, -1},
    {"OPPDRAGFILER", FieldType::String, 1050, 200, -1},
    {"RAPPGENRUNFILE", FieldType::String, 1250, 200, -1},
    {"RAPPGENFILE", FieldType::String, 1450, 200, -1},
    {"STANDARDRAPPORTFILE", FieldType::String, 1650, 20, -1},
    {"REGNEARKFILE", FieldType::String, 1670, 20, -1},
};
// The data set's name of 50 characters is the key.
static const int16_t Datasett_DATASETT_KEY[] = {0};
static const KeyDecl DatasettKeys[] = {
    {"DATASETT_KEY", Datasett_DATASETT_KEY, 1, true, true, false},
};
// The record holds the directories of a data set, and lies itself outside them in
// Directory::Program, like Rapport. 1670 + 20 = 1690 bytes.
const FileDecl DatasettDecl = {"Datasett", "DAT", "Datasett.tps", Directory::Program, true, 1690,
    DatasettFields, 11, DatasettKeys, 1, nullptr, 0};
static_assert(offsetof(DatasettRecord, DATASETT_NAVN) == 0);
// The eight paths from here to RAPPGENFILE are 200 wide each, offsets 50 to 1649; the two file
// names after them have 20.
static_assert(offsetof(DatasettRecord, DATAKATALOG) == 50);
static_assert(offsetof(DatasettRecord, FELLESFILER) == 250);
static_assert(offsetof(DatasettRecord, DOKUMENTFILER) == 450);
static_assert(offsetof(DatasettRecord, TEGNINGSFILER) == 650);
static_assert(offsetof(DatasettRecord, BILDEFILER) == 850);
static_assert(offsetof(DatasettRecord, OPPDRAGFILER) == 1050);
static_assert(offsetof(DatasettRecord, RAPPGENRUNFILE) == 1250);
static_assert(offsetof(DatasettRecord, RAPPGENFILE) == 1450);
static_assert(offsetof(DatasettRecord, STANDARDRAPPORTFILE) == 1650);
static_assert(offsetof(DatasettRecord, REGNEARKFILE) == 1670);

// Rapport
static const FieldDecl RapportFields[] = {
    {"RAPPORT", FieldType::String, 0, 80, -1},
    {"RAPPKAT", FieldType::String, 80, 4, -1},
    {"INTERN", FieldType::Byte, 84, 1, -1},
    {"EXCEL", FieldType::Byte, 85, 1, -1},
    {"FRA_OPPDRAG", FieldType::Byte, 86, 1, -1},
    {"TIL_OPPDRAG", FieldType::Byte, 87, 1, -1},
    {"PERIODE", FieldType::Byte, 88, 1, -1},
    {"KONTO_NR", FieldType::Byte, 89, 1, -1},
    {"KONTRAKT", FieldType::Byte, 90, 1, -1},
    {"KONTRAKTSPART", FieldType::Byte, 91, 1, -1},
    {"GRUPPETYPE", FieldType::Byte, 92, 1, -1},
    {"REGISTRERT", FieldType::Byte, 93, 1, -1},
    {"FILTER", FieldType::String, 94, 200, -1},
    {"RAPPFILE", FieldType::String, 294, 200, -1},
    {"RAPPORTNAVN", FieldType::String, 494, 50, -1},
};
// The key is the report's title, 80 characters, and not RAPPORTNAVN. Two reports therefore need
// different titles, and a new title moves the record in the key.
static const int16_t Rapport_RAPPORTKEY[] = {0};
static const KeyDecl RapportKeys[] = {
    {"RAPPORTKEY", Rapport_RAPPORTKEY, 1, true, false, false},
};
// 494 + 50 = 544 bytes and 15 fields, with a memo of 1000. It lies in Directory::Program, so the
// list of reports does not change with the data set.
const FileDecl RapportDecl = {"Rapport", "RAP", "Rapport.tps", Directory::Program, false, 544,
    RapportFields, 15, RapportKeys, 1, "KOMMENTAR", 1000};
static_assert(offsetof(RapportRecord, RAPPORT) == 0);
static_assert(offsetof(RapportRecord, RAPPKAT) == 80);
static_assert(offsetof(RapportRecord, INTERN) == 84);
static_assert(offsetof(RapportRecord, EXCEL) == 85);
static_assert(offsetof(RapportRecord, FRA_OPPDRAG) == 86);
static_assert(offsetof(RapportRecord, TIL_OPPDRAG) == 87);
static_assert(offsetof(RapportRecord, PERIODE) == 88);
// A single byte here, not an account number as in the other files; KONTRAKT and GRUPPETYPE after
// it are bytes too. Code that picks a field by name must not expect the usual type.
static_assert(offsetof(RapportRecord, KONTO_NR) == 89);
static_assert(offsetof(RapportRecord, KONTRAKT) == 90);
static_assert(offsetof(RapportRecord, KONTRAKTSPART) == 91);
static_assert(offsetof(RapportRecord, GRUPPETYPE) == 92);
static_assert(offsetof(RapportRecord, REGISTRERT) == 93);
static_assert(offsetof(RapportRecord, FILTER) == 94);
static_assert(offsetof(RapportRecord, RAPPFILE) == 294);
static_assert(offsetof(RapportRecord, RAPPORTNAVN) == 494);

// One name object per file, common to all threads, while the buffers below are mostly one per
// thread. Each buffer keeps a pointer to it.
FileName FileName_Oppdrag;
// The base File gets the declaration, the address of the record part of this object, the memo
// buffer and the file name. clear() runs in the body, when the record members exist, so a new
// buffer starts cleared. nullptr stands for the memo, as in the declaration; the two have to
// agree.
Oppdrag_File::Oppdrag_File() : File(OppdragDecl, static_cast<OppdragRecord*>(this), nullptr, &FileName_Oppdrag) { clear(); }
// Each thread has its own buffer, with its own record and position. A record read on one thread is
// not seen through OPP on another, and a worker thread has to open and read for itself.
thread_local Oppdrag_File OPP;

FileName FileName_Prosjekt;
// KOMMENTAR.b is the memo's buffer and must hold the 2000 declared for it: DeleteCascade copies as
// many bytes as the declaration says.
Prosjekt_File::Prosjekt_File() : File(ProsjektDecl, static_cast<ProsjektRecord*>(this), KOMMENTAR.b, &FileName_Prosjekt) { clear(); }
thread_local Prosjekt_File PRO;

FileName FileName_Oppdr_a;
Oppdr_a_File::Oppdr_a_File() : File(Oppdr_aDecl, static_cast<Oppdr_aRecord*>(this), nullptr, &FileName_Oppdr_a) { clear(); }
thread_local Oppdr_a_File O_A;

FileName FileName_Medarbeider;
Medarbeider_File::Medarbeider_File() : File(MedarbeiderDecl, static_cast<MedarbeiderRecord*>(this), nullptr, &FileName_Medarbeider) { clear(); }
thread_local Medarbeider_File MED;

FileName FileName_Prosjektdeltaker;
Prosjektdeltaker_File::Prosjektdeltaker_File() : File(ProsjektdeltakerDecl, static_cast<ProsjektdeltakerRecord*>(this), nullptr, &FileName_Prosjektdeltaker) { clear(); }
thread_local Prosjektdeltaker_File P_D;

FileName FileName_Gruppetype;
Gruppetype_File::Gruppetype_File() : File(GruppetypeDecl, static_cast<GruppetypeRecord*>(this), nullptr, &FileName_Gruppetype) { clear(); }
thread_local Gruppetype_File GRT;

FileName FileName_Gruppe;
Gruppe_File::Gruppe_File() : File(GruppeDecl, static_cast<GruppeRecord*>(this), KOMMENTAR.b, &FileName_Gruppe) { clear(); }
thread_local Gruppe_File GRU;

FileName FileName_Framdrift;
Framdrift_File::Framdrift_File() : File(FramdriftDecl, static_cast<FramdriftRecord*>(this), KOMMENTAR.b, &FileName_Framdrift) { clear(); }
thread_local Framdrift_File FRA;

FileName FileName_Finans;
Finans_File::Finans_File() : File(FinansDecl, static_cast<FinansRecord*>(this), nullptr, &FileName_Finans) { clear(); }
thread_local Finans_File FIN;

FileName FileName_Budsjett;
Budsjett_File::Budsjett_File() : File(BudsjettDecl, static_cast<BudsjettRecord*>(this), KOMMENTAR.b, &FileName_Budsjett) { clear(); }
// The record, the memo and the current position belong together in this object. A called function
// that reads BUD on the same thread leaves the caller with another record.
thread_local Budsjett_File BUD;

FileName FileName_Budsjett_Perioder;
Budsjett_Perioder_File::Budsjett_Perioder_File() : File(Budsjett_PerioderDecl, static_cast<Budsjett_PerioderRecord*>(this), nullptr, &FileName_Budsjett_Perioder) { clear(); }
thread_local Budsjett_Perioder_File B_P;

FileName FileName_Konto_Pl;
Konto_Pl_File::Konto_Pl_File() : File(Konto_PlDecl, static_cast<Konto_PlRecord*>(this), nullptr, &FileName_Konto_Pl) { clear(); }
thread_local Konto_Pl_File KPL;

FileName FileName_Kostrakonto;
Kostrakonto_File::Kostrakonto_File() : File(KostrakontoDecl, static_cast<KostrakontoRecord*>(this), nullptr, &FileName_Kostrakonto) { clear(); }
thread_local Kostrakonto_File KKO;

FileName FileName_Konto_gruppe;
Konto_gruppe_File::Konto_gruppe_File() : File(Konto_gruppeDecl, static_cast<Konto_gruppeRecord*>(this), nullptr, &FileName_Konto_gruppe) { clear(); }
thread_local Konto_gruppe_File K_G;

FileName FileName_Kontrakt;
Kontrakt_File::Kontrakt_File() : File(KontraktDecl, static_cast<KontraktRecord*>(this), KOMMENTAR.b, &FileName_Kontrakt) { clear(); }
thread_local Kontrakt_File KON;

FileName FileName_Kontr_L;
Kontr_L_File::Kontr_L_File() : File(Kontr_LDecl, static_cast<Kontr_LRecord*>(this), nullptr, &FileName_Kontr_L) { clear(); }
thread_local Kontr_L_File K_L;

FileName FileName_Kontr_P;
Kontr_P_File::Kontr_P_File() : File(Kontr_PDecl, static_cast<Kontr_PRecord*>(this), nullptr, &FileName_Kontr_P) { clear(); }
thread_local Kontr_P_File K_P;

FileName FileName_Faktura;
Faktura_File::Faktura_File() : File(FakturaDecl, static_cast<FakturaRecord*>(this), nullptr, &FileName_Faktura) { clear(); }
thread_local Faktura_File FAK;

FileName FileName_Fakt_L;
Fakt_L_File::Fakt_L_File() : File(Fakt_LDecl, static_cast<Fakt_LRecord*>(this), nullptr, &FileName_Fakt_L) { clear(); }
thread_local Fakt_L_File F_L;

FileName FileName_Forventet;
// The memo buffer is passed here because the declaration names a KOMMENTAR of 1000. Giving a file
// a memo later means changing both places and the class.
Forventet_File::Forventet_File() : File(ForventetDecl, static_cast<ForventetRecord*>(this), KOMMENTAR.b, &FileName_Forventet) { clear(); }
thread_local Forventet_File FOR;

FileName FileName_Endring;
Endring_File::Endring_File() : File(EndringDecl, static_cast<EndringRecord*>(this), KOMMENTAR.b, &FileName_Endring) { clear(); }
thread_local Endring_File END;

FileName FileName_Endring_Type;
Endring_Type_File::Endring_Type_File() : File(Endring_TypeDecl, static_cast<Endring_TypeRecord*>(this), nullptr, &FileName_Endring_Type) { clear(); }
thread_local Endring_Type_File E_T;

FileName FileName_Varsel;
Varsel_File::Varsel_File() : File(VarselDecl, static_cast<VarselRecord*>(this), KOMMENTAR.b, &FileName_Varsel) { clear(); }
thread_local Varsel_File VAR;

FileName FileName_Varsel_L;
Varsel_L_File::Varsel_L_File() : File(Varsel_LDecl, static_cast<Varsel_LRecord*>(this), KOMMENTAR.b, &FileName_Varsel_L) { clear(); }
// ReadVarselType and VarselTypeDays take the current notice from this buffer without a parameter,
// so it must hold the right record, on the same thread, when they are called.
thread_local Varsel_L_File V_L;

FileName FileName_Varsel_Type;
Varsel_Type_File::Varsel_Type_File() : File(Varsel_TypeDecl, static_cast<Varsel_TypeRecord*>(this), KOMMENTAR.b, &FileName_Varsel_Type) { clear(); }
// ReadVarselType overwrites this buffer, or clears it when the type is not found. A type being
// edited in V_T on that thread does not survive the call.
thread_local Varsel_Type_File V_T;

FileName FileName_Lever;
Lever_File::Lever_File() : File(LeverDecl, static_cast<LeverRecord*>(this), nullptr, &FileName_Lever) { clear(); }
thread_local Lever_File LEV;

FileName FileName_Kunder;
Kunder_File::Kunder_File() : File(KunderDecl, static_cast<KunderRecord*>(this), nullptr, &FileName_Kunder) { clear(); }
thread_local Kunder_File KUN;

FileName FileName_PostAdr;
PostAdr_File::PostAdr_File() : File(PostAdrDecl, static_cast<PostAdrRecord*>(this), nullptr, &FileName_PostAdr) { clear(); }
thread_local PostAdr_File PAD;

FileName FileName_Avdeling;
Avdeling_File::Avdeling_File() : File(AvdelingDecl, static_cast<AvdelingRecord*>(this), nullptr, &FileName_Avdeling) { clear(); }
thread_local Avdeling_File AVD;

FileName FileName_Seksjon;
Seksjon_File::Seksjon_File() : File(SeksjonDecl, static_cast<SeksjonRecord*>(this), nullptr, &FileName_Seksjon) { clear(); }
thread_local Seksjon_File SEK;

FileName FileName_I_Type;
I_Type_File::I_Type_File() : File(I_TypeDecl, static_cast<I_TypeRecord*>(this), nullptr, &FileName_I_Type) { clear(); }
thread_local I_Type_File I_T;

FileName FileName_Forbindelser;
Forbindelser_File::Forbindelser_File() : File(ForbindelserDecl, static_cast<ForbindelserRecord*>(this), nullptr, &FileName_Forbindelser) { clear(); }
thread_local Forbindelser_File FRB;

FileName FileName_MVAkode;
MVAkode_File::MVAkode_File() : File(MVAkodeDecl, static_cast<MVAkodeRecord*>(this), nullptr, &FileName_MVAkode) { clear(); }
thread_local MVAkode_File MVA;

FileName FileName_MVA_sats;
MVA_sats_File::MVA_sats_File() : File(MVA_satsDecl, static_cast<MVA_satsRecord*>(this), nullptr, &FileName_MVA_sats) { clear(); }
thread_local MVA_sats_File MVS;

FileName FileName_Standard;
Standard_File::Standard_File() : File(StandardDecl, static_cast<StandardRecord*>(this), nullptr, &FileName_Standard) { clear(); }
thread_local Standard_File STD;

FileName FileName_Standard_dokument;
Standard_dokument_File::Standard_dokument_File() : File(Standard_dokumentDecl, static_cast<Standard_dokumentRecord*>(this), nullptr, &FileName_Standard_dokument) { clear(); }
thread_local Standard_dokument_File S_D;

FileName FileName_Saksbeh;
// This constructor runs for more than SBH: ThreadSaksbeh makes one such object per thread. They
// all point to the same FileName_Saksbeh.
Saksbeh_File::Saksbeh_File() : File(SaksbehDecl, static_cast<SaksbehRecord*>(this), nullptr, &FileName_Saksbeh) { clear(); }
// One buffer for the whole program, not thread_local. ReadSaksbeh and SaksbehRows take a Hold on
// it and copy records out before they let go; without it another thread could change the record
// between the read and the copy.
Saksbeh_File SBH;

FileName FileName_Datasett;
Datasett_File::Datasett_File() : File(DatasettDecl, static_cast<DatasettRecord*>(this), nullptr, &FileName_Datasett) { clear(); }
// Shared by all threads like SBH. PutDatasettInForce copies it under a Hold, and DatasettInForce
// then hands out that copy, so readers need not touch this buffer.
Datasett_File DAT;

FileName FileName_Rapport;
Rapport_File::Rapport_File() : File(RapportDecl, static_cast<RapportRecord*>(this), KOMMENTAR.b, &FileName_Rapport) { clear(); }
// Back to one buffer per thread, although the file lies in Directory::Program like Datasett.
thread_local Rapport_File RAP;

namespace {
// A file's number is its place in this list, and kNames and the cases of FileOf must keep the same
// order: 9 is Budsjett in all three. Too many entries for FileCount stop the build; too few leave
// a null pointer at the end.
const FileDecl* const kDecls[FileCount] = {
    &OppdragDecl,
    &ProsjektDecl,
    &Oppdr_aDecl,
    &MedarbeiderDecl,
    &ProsjektdeltakerDecl,
    &GruppetypeDecl,
    &GruppeDecl,
    &FramdriftDecl,
    &FinansDecl,
    &BudsjettDecl,
    &Budsjett_PerioderDecl,
    &Konto_PlDecl,
    &KostrakontoDecl,
    &Konto_gruppeDecl,
    &KontraktDecl,
    &Kontr_LDecl,
    &Kontr_PDecl,
    &FakturaDecl,
    &Fakt_LDecl,
    &ForventetDecl,
    &EndringDecl,
    &Endring_TypeDecl,
    &VarselDecl,
    &Varsel_LDecl,
    &Varsel_TypeDecl,
    &LeverDecl,
    &KunderDecl,
    &PostAdrDecl,
    &AvdelingDecl,
    &SeksjonDecl,
    &I_TypeDecl,
    &ForbindelserDecl,
    &MVAkodeDecl,
    &MVA_satsDecl,
    &StandardDecl,
    &Standard_dokumentDecl,
    &SaksbehDecl,
    &DatasettDecl,
    &RapportDecl,
};
// Pointers to the name objects, which are common to all threads, so a fixed table works here. The
// buffers themselves cannot be listed this way, see FileOf.
FileName* const kNames[FileCount] = {
    &FileName_Oppdrag,
    &FileName_Prosjekt,
    &FileName_Oppdr_a,
    &FileName_Medarbeider,
    &FileName_Prosjektdeltaker,
    &FileName_Gruppetype,
    &FileName_Gruppe,
    &FileName_Framdrift,
    &FileName_Finans,
    &FileName_Budsjett,
    &FileName_Budsjett_Perioder,
    &FileName_Konto_Pl,
    &FileName_Kostrakonto,
    &FileName_Konto_gruppe,
    &FileName_Kontrakt,
    &FileName_Kontr_L,
    &FileName_Kontr_P,
    &FileName_Faktura,
    &FileName_Fakt_L,
    &FileName_Forventet,
    &FileName_Endring,
    &FileName_Endring_Type,
    &FileName_Varsel,
    &FileName_Varsel_L,
    &FileName_Varsel_Type,
    &FileName_Lever,
    &FileName_Kunder,
    &FileName_PostAdr,
    &FileName_Avdeling,
    &FileName_Seksjon,
    &FileName_I_Type,
    &FileName_Forbindelser,
    &FileName_MVAkode,
    &FileName_MVA_sats,
    &FileName_Standard,
    &FileName_Standard_dokument,
    &FileName_Saksbeh,
    &FileName_Datasett,
    &FileName_Rapport,
};
}  // namespace

// A switch and not a table of addresses, because a thread_local buffer has a different address in
// each thread: the name is resolved when the case runs, on the calling thread. The reference must
// not be handed to another thread, except for SBH and DAT.
tav::store::File& FileOf(int index) {
  switch (index) {
    case 0: return OPP;
    case 1: return PRO;
    case 2: return O_A;
    case 3: return MED;
    case 4: return P_D;
    case 5: return GRT;
    case 6: return GRU;
    case 7: return FRA;
    case 8: return FIN;
    case 9: return BUD;
    case 10: return B_P;
    case 11: return KPL;
    case 12: return KKO;
    case 13: return K_G;
    case 14: return KON;
    case 15: return K_L;
    case 16: return K_P;
    case 17: return FAK;
    case 18: return F_L;
    case 19: return FOR;
    case 20: return END;
    case 21: return E_T;
    case 22: return VAR;
    case 23: return V_L;
    case 24: return V_T;
    case 25: return LEV;
    case 26: return KUN;
    case 27: return PAD;
    case 28: return AVD;
    case 29: return SEK;
    case 30: return I_T;
    case 31: return FRB;
    case 32: return MVA;
    case 33: return MVS;
    case 34: return STD;
    case 35: return S_D;
    // SBH and DAT are the same object for every thread, so a caller that works through FileOf has
    // to hold these two as it would by name.
    case 36: return SBH;
    case 37: return DAT;
    case 38: return RAP;
  }
  // An index outside 0 to 38 gives the Oppdrag buffer and no error, so a wrong number from a
  // caller shows up as work on the wrong file.
  return OPP;  // unreachable for a valid index
}

// No range check, unlike FileOf: a caller passes 0 to FileCount - 1. The -1 that IndexOfLabel
// gives for an unknown label must be caught before it comes here.
const tav::store::FileDecl& DeclOf(int index) { return *kDecls[index]; }
// The reference is to the shared name object, so a change through it is seen by the buffers of all
// threads. The range is the same as for DeclOf.
FileName& FileNameOf(int index) { return *kNames[index]; }

// Goes through the declarations in order and returns the number of the first whose label matches,
// whatever the letter case: "k_l" and "K_L" both give 15. The labels are all different, so the
// first match is the only one.
int IndexOfLabel(std::string_view label) {
  for (int i = 0; i < FileCount; ++i) {
    std::string_view l = kDecls[i]->label;
    // Different lengths cannot match, and equal lengths keep the index j below inside both texts.
    // An empty label fails here for every file.
    if (l.size() == label.size()) {
      bool same = true;
      // Setting bit 0x20 makes an ASCII capital its small letter: K is 0x4B and becomes 0x6B, the
      // same as k. An underscore, 0x5F, becomes 0x7F on both sides and still matches itself. The
      // loop ends at the first difference.
      for (size_t j = 0; j < l.size() && same; ++j)
        same = (l[j] | 0x20) == (label[j] | 0x20);
      if (same) return i;
    }
  }
  // -1 is no valid index, so callers have to test for it, as FileByLabel does.
  return -1;
}

// The pointer is to the calling thread's buffer, as FileOf gives it, and is valid only as long as
// that thread lives; for SBH and DAT it is the shared one.
tav::store::File* FileByLabel(std::string_view label) {
  int i = IndexOfLabel(label);
  // The test comes first because FileOf(-1) would give the Oppdrag buffer and hide an unknown
  // label. The caller gets a null pointer instead and must check it.
  return i < 0 ? nullptr : &FileOf(i);
}

}  // namespace tav::dict
