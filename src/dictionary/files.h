// The 39 data files: record layouts, keys, memos and their buffers.
//
// Each record struct is byte-exact (its size is checked below). A group is an
// anonymous union of the whole (Str<N>) and its members. Each file's
// structure joins the store's File, the record and its keys; per-thread files
// have one structure per thread (thread_local), Saksbeh and Datasett one for
// the program. Names follow the prefix rule: BUD:FORVENTET is BUD.FORVENTET.
#pragma once

#include "platform/store/file.h"
#include "platform/text/types.h"

namespace tav::dict {

using tav::Byte;
using tav::Long;
using tav::Real;
using tav::Short;
using tav::Str;
using tav::store::FileName;
using tav::store::Key;

// Gives each data file one fixed shape in memory and three ways to reach it: by C++ name, by
// number and by text label. For each file the same pieces repeat: a plain record, a size check, a
// const FileDecl, a changeable FileName, and a _File structure that derives from both the store's
// File and the record, so that fields, keys and store operations meet in one object. IndexOfLabel
// turns a label into one of these numbers, and FileOf, DeclOf and FileNameOf take such a number.
// The numbers run from 0 to 38 without a gap, so FileCount is both the number of files and the
// first index out of range.
enum FileIndex : int {
  File_Oppdrag = 0,
  File_Prosjekt = 1,
  File_Oppdr_a = 2,
  File_Medarbeider = 3,
  File_Prosjektdeltaker = 4,
  File_Gruppetype = 5,
  File_Gruppe = 6,
  File_Framdrift = 7,
  File_Finans = 8,
  File_Budsjett = 9,
  File_Budsjett_Perioder = 10,
  File_Konto_Pl = 11,
  File_Kostrakonto = 12,
  File_Konto_gruppe = 13,
  File_Kontrakt = 14,
  File_Kontr_L = 15,
  File_Kontr_P = 16,
  File_Faktura = 17,
  File_Fakt_L = 18,
  File_Forventet = 19,
  File_Endring = 20,
  File_Endring_Type = 21,
  File_Varsel = 22,
  File_Varsel_L = 23,
  File_Varsel_Type = 24,
  File_Lever = 25,
  File_Kunder = 26,
  File_PostAdr = 27,
  File_Avdeling = 28,
  File_Seksjon = 29,
  File_I_Type = 30,
  File_Forbindelser = 31,
  File_MVAkode = 32,
  File_MVA_sats = 33,
  File_Standard = 34,
  File_Standard_dokument = 35,
  File_Saksbeh = 36,
  File_Datasett = 37,
  File_Rapport = 38,
  FileCount = 39
};

// Oppdrag (OPP)
struct OppdragRecord {
  // Whole and parts share the same 8 bytes, so writing one changes the other: OPPDRAG_NR
  // "97012001" reads as OPPDR_AAR "97", OPPDR_NR "012" and OPPDR_ETAPPE "001". The part widths
  // must add up to the whole, 2 + 3 + 3 = 8; a wider part would move the fields after the union.
  // The unnamed struct is a common compiler extension, not standard C++.
  union {
    Str<8> OPPDRAG_NR;
    struct {
      Str<2> OPPDR_AAR;
      Str<3> OPPDR_NR;
      Str<3> OPPDR_ETAPPE;
    };
  };
  Str<50> STED;
  Str<50> SAK;
  Str<50> ADRESSE;
  Str<4> POSTNUMMER;
  Str<15> TELEFON;
  // Three bytes wide, while the field of the same name in Oppdr_aRecord has 30, so the two can't
  // be exchanged. The 3-byte field over there is OPPDR_A_NR.
  Str<3> OPPDRAG_ART;
  Str<15> KUNDE_NR;
  Str<20> KONTONR;
  Str<50> KONTAKTPERS;
  Str<10> SAKSBEH;
  // Starts at byte 275 (8 + 50 + 50 + 50 + 4 + 15 + 3 + 15 + 20 + 50 + 10), which is no multiple
  // of 4. The size below therefore holds only while Long needs no alignment padding; a type with
  // the usual 4-byte alignment would make the record larger than 297.
  Long MOTTATT_DATO;
  Long FERDIG_DATO;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
// Only the total is checked. Swapping two fields of equal width, such as STED and SAK, still gives
// 297 but changes which bytes each name reads, so the order has to be kept by hand.
static_assert(sizeof(OppdragRecord) == 297);

extern const tav::store::FileDecl OppdragDecl;
// One object for the whole program, although OPP below exists once per thread: a change to this
// name is made for all threads.
extern FileName FileName_Oppdrag;
// Base classes are built before members, so the File part already exists when the keys below
// receive *this. A field name that File also declared would become ambiguous when used through
// OPP, which matters when a field is added or renamed.
struct Oppdrag_File : tav::store::File, OppdragRecord {
  Oppdrag_File();
  // Each key is bound to the structure it sits in and gets a number that starts again at 0 in
  // every file. Two keys of one file must not share a number, or both names would be built from
  // the same arguments.
  Key OPPDRAG_KEY1{*this, 0};
  Key OPPDRAG_KEY2{*this, 1};
  Key OPPDRAG_KEY3{*this, 2};
};
// Each thread has its own copy, so a record filled by one thread is not visible in another. The
// object ends with its thread; a pointer or reference to it must not be kept longer.
extern thread_local Oppdrag_File OPP;

// Prosjekt (PRO)
struct ProsjektRecord {
  Str<8> OPPDRAG_NR;
  Str<10> PROSJEKTLEDER;
  // The KTO_ fields of this record have 4 bytes, like KONTO in FinansRecord. A KONTO_NR elsewhere
  // has 8, so a full-length one does not fit here.
  Str<4> KTO_RESERVE;
  Str<4> KTO_MVA_INN;
  Real SATS_MVA;
  Str<4> KTO_MVA_UT;
  Real ANDEL_MVA_UT;
  Str<4> KTO_INV;
  Real SATS_INV;
  Str<4> INDEKS_TYPE;
  Byte KOSTRA;
  // Four parts of 10 bytes lie over the 40: ANSVAR is bytes 0-9, TJENESTE 10-19, ART 20-29 and FRI
  // 30-39. A part starts at its own place however short the value before it is, so the whole can't
  // be built by simply joining trimmed texts.
  union {
    Str<40> KONTONUMMER_KOSTRA;
    struct {
      Str<10> ANSVAR;
      Str<10> TJENESTE;
      Str<10> ART;
      Str<10> FRI;
    };
  };
  Byte PERIODISERT_BUDSJETT;
  Byte ANTALL_PERIODER;
  // Long holds whole numbers only, while KONTRAKT, FAKTURA and INNESTAAENDE below are Real. A sum
  // such as 1250.75 loses its fraction when it is stored in one of the Long amounts.
  Long BUDSJETT;
  Long DATO_OPPRINNELIG_BUDSJETT;
  Long DATO_GODKJENT_BUDSJETT;
  Long KOSTNADSRAMME;
  Real STYRINGSMAAL;
  Long FORVENTET;
  Real KONTRAKT;
  Real FAKTURA;
  Real INNESTAAENDE;
  Long FINANSIERT;
  Str<15> STAT_BETEGN;
  Real STAT_MENGDE;
  Str<10> STAT_ENHET;
  Byte AUTO_AVG_BUDSJ;
  Byte AUTO_AVG_KONTR;
  Byte AUTO_AVG_FAKT;
  Byte AUTO_RESERVE;
  Str<200> DATAKAT;
  Long PLANLEGGING_STARTER;
  Long PLANLEGGING_AVSLUTTES;
  Long GJENNOMF_STARTER;
  Long GJENNOMF_AVSLUTTES;
  Long AVSLUTTET;
  Byte STATUSRAPPORT;
  Str<200> BILDEFILE;
  Str<200> BILDETEKST;
  Byte SIDE_ETTER;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(ProsjektRecord) == 834);

extern const tav::store::FileDecl ProsjektDecl;
extern FileName FileName_Prosjekt;
struct Prosjekt_File : tav::store::File, ProsjektRecord {
  Prosjekt_File();
  Key PROSJEKT_KEY{*this, 0};
  Key PROSJEKT_KEY2{*this, 1};
  // Stands outside the record, so its 2000 bytes are not part of the 834. Code that copies or
  // clears just the ProsjektRecord part leaves the old text here, next to the fields of a new
  // record.
  Str<2000> KOMMENTAR;
};
extern thread_local Prosjekt_File PRO;

// Oppdr_a (O_A)
struct Oppdr_aRecord {
  Str<3> OPPDR_A_NR;
  Str<30> OPPDRAG_ART;
};
static_assert(sizeof(Oppdr_aRecord) == 33);

extern const tav::store::FileDecl Oppdr_aDecl;
extern FileName FileName_Oppdr_a;
struct Oppdr_a_File : tav::store::File, Oppdr_aRecord {
  Oppdr_a_File();
  Key OPDR_A_KEY{*this, 0};
};
extern thread_local Oppdr_a_File O_A;

// Medarbeider (MED)
struct MedarbeiderRecord {
  // The record is nothing but a pair, an OPPDRAG_NR and an IDENT as wide as the one in
  // SaksbehRecord. With no further data, a change to either field makes it a different link.
  Str<8> OPPDRAG_NR;
  Str<10> IDENT;
};
static_assert(sizeof(MedarbeiderRecord) == 18);

extern const tav::store::FileDecl MedarbeiderDecl;
extern FileName FileName_Medarbeider;
struct Medarbeider_File : tav::store::File, MedarbeiderRecord {
  Medarbeider_File();
  Key MEDARBEIDER_KEY{*this, 0};
};
extern thread_local Medarbeider_File MED;

// Prosjektdeltaker (P_D)
struct ProsjektdeltakerRecord {
  // From NAVN to EMAIL the fields have the same order and widths as in ForbindelserRecord, but
  // this number in front moves each of them 8 bytes on. Copy them by field, not as whole records.
  Str<8> OPPDRAG_NR;
  Str<50> NAVN;
  Str<50> FUNKSJON;
  Str<50> FIRMA;
  Str<50> AVDELING;
  Str<50> ADRESSE;
  Str<4> POSTNR;
  Str<20> TELEFON;
  Str<20> MOBILTELEFON;
  Str<20> TELEFAX;
  Str<50> LOKAL_EMAIL;
  Str<50> EMAIL;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(ProsjektdeltakerRecord) == 436);

extern const tav::store::FileDecl ProsjektdeltakerDecl;
extern FileName FileName_Prosjektdeltaker;
struct Prosjektdeltaker_File : tav::store::File, ProsjektdeltakerRecord {
  Prosjektdeltaker_File();
  Key PROSJEKTDELTAGER_KEY{*this, 0};
  Key PROSJEKTDELTAGER_KEY2{*this, 1};
};
extern thread_local Prosjektdeltaker_File P_D;

// Gruppetype (GRT)
struct GruppetypeRecord {
  Str<8> OPPDRAG_NR;
  Str<4> KODE;
  Str<50> GRUPPETYPE;
};
static_assert(sizeof(GruppetypeRecord) == 62);

extern const tav::store::FileDecl GruppetypeDecl;
extern FileName FileName_Gruppetype;
struct Gruppetype_File : tav::store::File, GruppetypeRecord {
  Gruppetype_File();
  Key GRUPPETYPE_KEY{*this, 0};
};
extern thread_local Gruppetype_File GRT;

// Gruppe (GRU)
struct GruppeRecord {
  // OPPDRAG_NR and KODE open both this record and GruppetypeRecord with the same widths, 8 + 4, so
  // the first 12 bytes of the two can be matched directly.
  Str<8> OPPDRAG_NR;
  Str<4> KODE;
  // One byte, so it can tell at most 256 values apart; a larger number can't be kept.
  Byte NUMMER;
  Str<50> NAVN;
  Str<50> GRUPPEFUNKSJON;
};
static_assert(sizeof(GruppeRecord) == 113);

extern const tav::store::FileDecl GruppeDecl;
extern FileName FileName_Gruppe;
struct Gruppe_File : tav::store::File, GruppeRecord {
  Gruppe_File();
  Key GRUPPE_KEY{*this, 0};
  Key GRUPPE_KEY2{*this, 1};
  Key GRUPPE_KEY3{*this, 2};
  Key GRUPE_KEY4{*this, 3};
  Str<1000> KOMMENTAR;
};
extern thread_local Gruppe_File GRU;

// Framdrift (FRA)
struct FramdriftRecord {
  Str<8> OPPDRAG_NR;
  Str<20> FASE_NR;
  Str<50> BESKRIVELSE;
  Long START;
  Long SLUTT;
  Str<50> ANSVARLIG;
  // Three bytes of text, not a one-byte number like the Byte fields in other records, so a test on
  // it must compare text.
  Str<3> MILEPEL;
};
static_assert(sizeof(FramdriftRecord) == 139);

extern const tav::store::FileDecl FramdriftDecl;
extern FileName FileName_Framdrift;
struct Framdrift_File : tav::store::File, FramdriftRecord {
  Framdrift_File();
  Key FRAMDRIFT_KEY{*this, 0};
  Str<1000> KOMMENTAR;
};
extern thread_local Framdrift_File FRA;

// Finans (FIN)
struct FinansRecord {
  union {
    Str<13> FINANS_L_ID;
    struct {
      Str<8> OPPDRAG_NR;
      Str<4> KONTO;
      Byte LNR;
    };
  };
  Str<30> TEKST;
  Long BELOP;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(FinansRecord) == 61);

extern const tav::store::FileDecl FinansDecl;
extern FileName FileName_Finans;
struct Finans_File : tav::store::File, FinansRecord {
  Finans_File();
  Key FINANS_L_KEY{*this, 0};
};
extern thread_local Finans_File FIN;

// Budsjett (BUD)
struct BudsjettRecord {
  // Unions are nested here, so one write shows at several levels. BUDSJETT_ID "9701200141200000"
  // gives OPPDRAG_NR "97012001" and KONTO_NR "41200000", which in turn give OPPDR_AAR "97",
  // KTO_NIVAA_1 "4" and KTO_NIVAA_2 "1200000". Changing KTO_NIVAA_1 to "5" also changes KONTO_NR
  // and BUDSJETT_ID.
  union {
    Str<16> BUDSJETT_ID;
    struct {
      union {
        Str<8> OPPDRAG_NR;
        struct {
          Str<2> OPPDR_AAR;
          Str<3> OPPDR_NR;
          Str<3> OPPDR_ETAPPE;
        };
      };
      union {
        Str<8> KONTO_NR;
        struct {
          Str<1> KTO_NIVAA_1;
          Str<7> KTO_NIVAA_2;
        };
      };
    };
  };
  // Lies at byte 16, just after the union, so a new KONTO_NR does not bring a new KTO_GRUPPE with
  // it; the two must be set separately. Its width matches KTO_GRUPPE in Konto_gruppeRecord.
  Str<1> KTO_GRUPPE;
  Str<30> KONTO_TEKST;
  union {
    Str<40> KONTONUMMER_KOSTRA;
    struct {
      Str<10> ANSVAR;
      Str<10> TJENESTE;
      Str<10> ART;
      Str<10> FRI;
    };
  };
  Str<2> MVAKODE;
  Long BUDSJETT_1;
  Long BUDSJETT_2;
  Byte AVG_MVA_INN;
  Byte AVG_MVA_UT;
  Real AVG_MVA_SATS;
  Real ANDEL_MVA_UT;
  Byte AVG_INV;
  Real KONTRAKT;
  // Whole numbers here and in ProsjektRecord, but Real in KontraktRecord and Kontr_LRecord. An
  // amount carried from those two to this field keeps no fraction.
  Long FORVENTET;
  Real FAKTURERT;
  Byte FORV_ENDR;
  Byte AUTO_PAALOPT;
  Long GODKJ_DATO;
  Long GODKJ_DATO_2;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(BudsjettRecord) == 160);

extern const tav::store::FileDecl BudsjettDecl;
extern FileName FileName_Budsjett;
struct Budsjett_File : tav::store::File, BudsjettRecord {
  Budsjett_File();
  Key BUDSJETT_KEY{*this, 0};
  Key BUDSJETT_KEY2{*this, 1};
  Key BUDSJETT_KEY3{*this, 2};
  // Limited to 1200 bytes, against 2000 in Prosjekt_File and 1000 in the other structures that
  // have a KOMMENTAR, so a text moved between them may not fit. Like those, it is kept outside the
  // size-checked record.
  Str<1200> KOMMENTAR;
};
extern thread_local Budsjett_File BUD;

// Budsjett_Perioder (B_P)
struct Budsjett_PerioderRecord {
  Str<8> OPPDRAG_NR;
  // Only KONTO_NR is split here. Unlike BudsjettRecord, no 16-byte name covers OPPDRAG_NR and
  // KONTO_NR together, so matching a budget line means comparing both fields.
  union {
    Str<8> KONTO_NR;
    struct {
      Str<1> KTO_NIVAA_1;
      Str<7> KTO_NIVAA_2;
    };
  };
  // The year is text of 4 bytes and the period beside it a one-byte number. FakturaRecord pairs
  // the same two names but gives AAR 20 bytes, so only a value of 4 characters or fewer can pass
  // from there to here whole.
  Str<4> AAR;
  Byte PERIODE;
  Long BUDSJETT_1;
  Long BUDSJETT_2;
  Long PAALOPT;
  Real PRODUSERT_PROSENT;
  Long PRODUSERT;
  Real FAKTURERT;
};
static_assert(sizeof(Budsjett_PerioderRecord) == 53);

extern const tav::store::FileDecl Budsjett_PerioderDecl;
extern FileName FileName_Budsjett_Perioder;
struct Budsjett_Perioder_File : tav::store::File, Budsjett_PerioderRecord {
  Budsjett_Perioder_File();
  Key BUDSJETT_PERIODER_KEY1{*this, 0};
  Key BUDSJETT_PERIODER_KEY2{*this, 1};
};
extern thread_local Budsjett_Perioder_File B_P;

// Konto_Pl (KPL)
struct Konto_PlRecord {
  union {
    Str<8> KONTO_NR;
    struct {
      Str<1> KTO_NIVAA_1;
      Str<7> KTO_NIVAA_2;
    };
  };
  // Twenty bytes, while KONTO_TEKST in BudsjettRecord has 30: a text from here fits there, but the
  // other way up to 10 characters can be lost.
  Str<20> KONTO_TEKST;
  union {
    Str<40> KONTONUMMER_KOSTRA;
    struct {
      Str<10> ANSVAR;
      Str<10> TJENESTE;
      Str<10> ART;
      Str<10> FRI;
    };
  };
  Str<2> MVAKODE;
};
static_assert(sizeof(Konto_PlRecord) == 70);

extern const tav::store::FileDecl Konto_PlDecl;
extern FileName FileName_Konto_Pl;
struct Konto_Pl_File : tav::store::File, Konto_PlRecord {
  Konto_Pl_File();
  Key KONTO_PL_KEY{*this, 0};
  Key KONTO_PL_KEY2{*this, 1};
};
extern thread_local Konto_Pl_File KPL;

// Kostrakonto (KKO)
struct KostrakontoRecord {
  // Same four parts of 10 bytes as under KONTONUMMER_KOSTRA in other records, only the whole is
  // called KONTONUMMER here. Equal layout lets the two be compared as wholes.
  union {
    Str<40> KONTONUMMER;
    struct {
      Str<10> ANSVAR;
      Str<10> TJENESTE;
      Str<10> ART;
      Str<10> FRI;
    };
  };
  Str<2> MVAKODE;
  Str<40> TEKST;
};
static_assert(sizeof(KostrakontoRecord) == 82);

extern const tav::store::FileDecl KostrakontoDecl;
extern FileName FileName_Kostrakonto;
struct Kostrakonto_File : tav::store::File, KostrakontoRecord {
  Kostrakonto_File();
  Key KONTO_KEY{*this, 0};
};
extern thread_local Kostrakonto_File KKO;

// Konto_gruppe (K_G)
struct Konto_gruppeRecord {
  Str<1> KTO_GRUPPE;
  Str<20> KTO_GRUPPE_TEKST;
};
static_assert(sizeof(Konto_gruppeRecord) == 21);

extern const tav::store::FileDecl Konto_gruppeDecl;
extern FileName FileName_Konto_gruppe;
struct Konto_gruppe_File : tav::store::File, Konto_gruppeRecord {
  Konto_gruppe_File();
  Key KKTO_GRUPPE_KEY{*this, 0};
};
extern thread_local Konto_gruppe_File K_G;

// Kontrakt (KON)
struct KontraktRecord {
  // The parts can be reached here, for example as KON.OPPDR_AAR, but Kontr_LRecord has only the
  // unsplit number. A change to this union does not carry over to that record.
  union {
    Str<8> OPPDRAG_NR;
    struct {
      Str<2> OPPDR_AAR;
      Str<3> OPPDR_NR;
      Str<3> OPPDR_ETAPPE;
    };
  };
  // With OPPDRAG_NR this makes up the first 10 bytes, the same pair that opens Kontr_LRecord. The
  // number alone doesn't say which OPPDRAG_NR it belongs to, so lines are matched on both fields.
  Short KONTRAKT_NR;
  Str<60> TEKST;
  Str<15> KONTR_P_NR;
  Long GODKJ_DATO;
  Long AVSL_DATO;
  Long INDEKS_DATO;
  Real INDEKS;
  // INNEST_PROS and INNEST_TAK are whole numbers of 2 bytes, while INNEST is Real; a value such as
  // 7.5 can be kept in INNEST but not in these two.
  Short INNEST_PROS;
  Short INNEST_TAK;
  Real INNEST;
  Real FAKTURERT;
  Real FORVENTET;
  Real SUM;
  Str<20> FASE_NR;
  Long STARTER;
  Long FRIST;
  Long OVERTATT;
  Str<20> STANDARD;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(KontraktRecord) == 207);

extern const tav::store::FileDecl KontraktDecl;
extern FileName FileName_Kontrakt;
struct Kontrakt_File : tav::store::File, KontraktRecord {
  Kontrakt_File();
  Key KONTR_KEY{*this, 0};
  Key KONTR_KEY2{*this, 1};
  Key KONTR_KEY3{*this, 2};
  Str<1000> KOMMENTAR;
};
extern thread_local Kontrakt_File KON;

// Kontr_L (K_L)
struct Kontr_LRecord {
  Str<8> OPPDRAG_NR;
  Short KONTRAKT_NR;
  union {
    Str<8> KONTO_NR;
    struct {
      Str<1> KTO_NIVAA_1;
      Str<7> KTO_NIVAA_2;
    };
  };
  // A separate byte next to ENDRING_NR: setting the number does not set this field, and clearing
  // this field leaves the number. Code that changes one has to see to the other.
  Byte ENDRING;
  Short ENDRING_NR;
  Real BELOP;
  Real FAKTURERT;
  Real FORVENTET;
};
static_assert(sizeof(Kontr_LRecord) == 45);

extern const tav::store::FileDecl Kontr_LDecl;
extern FileName FileName_Kontr_L;
struct Kontr_L_File : tav::store::File, Kontr_LRecord {
  Kontr_L_File();
  Key KONTR_L_KEY{*this, 0};
  Key KONTR_L_KEY2{*this, 1};
  Key KONTR_L_KEY3{*this, 2};
};
extern thread_local Kontr_L_File K_L;

// Kontr_P (K_P)
struct Kontr_PRecord {
  Str<8> OPPDRAG_NR;
  Str<15> KONTR_P_NR;
  Str<50> KONTR_PART;
  Str<50> KONTAKTPERSON;
  Str<50> ADRESSE;
  Str<4> POSTNR;
  Str<20> TELEFON;
  Str<20> MOBILTELEFON;
  Str<20> TELEFAX;
  Str<50> LOKAL_EMAIL;
  Str<50> EMAIL;
  Str<255> URL;
  // Eleven bytes of text, so leading zeros are kept; turning the value into a number and back
  // would drop them.
  Str<11> GIRO;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(Kontr_PRecord) == 617);

extern const tav::store::FileDecl Kontr_PDecl;
extern FileName FileName_Kontr_P;
struct Kontr_P_File : tav::store::File, Kontr_PRecord {
  Kontr_P_File();
  Key KONTR_P_KEY{*this, 0};
  Key KONTR_P_KEY2{*this, 1};
};
extern thread_local Kontr_P_File K_P;

// Faktura (FAK)
struct FakturaRecord {
  union {
    Str<8> OPPDRAG_NR;
    struct {
      Str<2> OPPDR_AAR;
      Str<3> OPPDR_NR;
      Str<3> OPPDR_ETAPPE;
    };
  };
  // OPPDRAG_NR and BILAG_NR lie in the first 10 bytes both here and in Fakt_LRecord. If either is
  // changed here, the line records still carry the old pair until they are changed too.
  Short BILAG_NR;
  Short KONTRAKT_NR;
  Str<15> KONTR_P_NR;
  Str<10> FAKT_NR;
  Str<60> TEKST;
  Long FAKT_DATO;
  Long BET_DATO;
  Long FORFALL_DATO;
  Str<20> AAR;
  Byte PERIODE;
  Long INDEKS_DATO;
  Real INDEKS;
  // INNEST and SUM are stored side by side as independent fields; the record itself does not keep
  // them in step, so whoever changes one must work out the other.
  Real INNEST;
  Real SUM;
  Byte SLUTTFAKTURA;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(FakturaRecord) == 173);

extern const tav::store::FileDecl FakturaDecl;
extern FileName FileName_Faktura;
struct Faktura_File : tav::store::File, FakturaRecord {
  Faktura_File();
  Key FAKT_KEY{*this, 0};
  Key FAKT_KEY2{*this, 1};
  Key FAKT_KEY3{*this, 2};
  Key FAKT_KEY4{*this, 3};
};
extern thread_local Faktura_File FAK;

// Fakt_L (F_L)
struct Fakt_LRecord {
  Str<8> OPPDRAG_NR;
  Short BILAG_NR;
  union {
    Str<8> KONTO_NR;
    struct {
      Str<1> KTO_NIVAA_1;
      Str<7> KTO_NIVAA_2;
    };
  };
  Short ENDRING_NR;
  Str<2> MVAKODE;
  union {
    Str<40> KONTONUMMER_KOSTRA;
    struct {
      Str<10> ANSVAR;
      Str<10> TJENESTE;
      Str<10> ART;
      Str<10> FRI;
    };
  };
  // The line has its own copy of the number that FakturaRecord also holds. Nothing in the layout
  // ties the two together, so a new KONTRAKT_NR in FAK must also be written to F_L where lines are
  // to follow it.
  Short KONTRAKT_NR;
  Real BELOP;
};
static_assert(sizeof(Fakt_LRecord) == 72);

extern const tav::store::FileDecl Fakt_LDecl;
extern FileName FileName_Fakt_L;
struct Fakt_L_File : tav::store::File, Fakt_LRecord {
  Fakt_L_File();
  Key FAKT_L_KEY{*this, 0};
  Key FAKT_L_KEY_2{*this, 1};
  Key FAKT_L_KEY_3{*this, 2};
  Key FAKT_L_KEY_4{*this, 3};
  Key FAKT_L_KEY_5{*this, 4};
};
extern thread_local Fakt_L_File F_L;

// Forventet (FOR)
struct ForventetRecord {
  Str<8> OPPDRAG_NR;
  union {
    Str<8> KONTO_NR;
    struct {
      Str<1> KTO_NIVAA_1;
      Str<7> KTO_NIVAA_2;
    };
  };
  Short FORVENTET_NR;
  Byte ENDRING;
  Short ENDRING_NR;
  // One byte here, with the number itself in KONTRAKT_NR; in BudsjettRecord and ProsjektRecord the
  // name KONTRAKT is a Real amount. ENDRING and ENDRING_NR above form the same kind of pair.
  Byte KONTRAKT;
  Short KONTRAKT_NR;
  Str<60> TEKST;
  // Long, as in FinansRecord and EndringRecord, while BELOP in Kontr_LRecord and Fakt_LRecord is
  // Real. Adding both kinds gives a Real, and storing the sum here drops the fraction.
  Long BELOP;
  Long FRIST_BESTILLING;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(ForventetRecord) == 106);

extern const tav::store::FileDecl ForventetDecl;
extern FileName FileName_Forventet;
struct Forventet_File : tav::store::File, ForventetRecord {
  Forventet_File();
  Key FORVENTET_KEY{*this, 0};
  Key FORVENTET_KEY2{*this, 1};
  Key FORVENTET_KEY3{*this, 2};
  Key FORVENTET_KEY4{*this, 3};
  Key FORVENTET_KEY5{*this, 4};
  Str<1000> KOMMENTAR;
};
extern thread_local Forventet_File FOR;

// Endring (END)
struct EndringRecord {
  Str<8> OPPDRAG_NR;
  Short ENDRING_NR;
  Str<4> EKSTERNT_NR;
  Str<4> ENDRING_TYPE;
  Str<20> VARSEL_TYPE;
  Long MOTTATT_DATO;
  Short KONTRAKT_NR;
  // Eight bytes as in other records but without the KTO_NIVAA_1 and KTO_NIVAA_2 split, so the
  // first character has to be cut out when it is needed.
  Str<8> KONTO_NR;
  Str<60> TEKST;
  // Eight one-byte fields follow each other here, at bytes 112 to 119. They are independent: the
  // layout lets several be set at once, even with IKKE_PRISKONSEKVENS, so any exclusion between
  // them has to be made by the code that fills them.
  Byte IKKE_PRISKONSEKVENS;
  Byte PRIS_AVTALES_PROSJEKTLEDER;
  Byte PRIS_AVTALES_BYGGELEDER;
  Byte KONTRAKTENS_ENHETSPRISER;
  Byte REGULERBARE_MENGDER;
  Byte REGNINGSARBEIDE;
  Byte FRISTFORLENGELSE;
  Byte RIGGKOSTNADER;
  Str<10> ANSVARLIG_IDENT;
  Long FRIST_DATO;
  Long TILBUD_DATO;
  Long ANBEFALT_DATO;
  Long TILBUD_GODKJENT_DATO;
  Long BESTILT_DATO;
  Long BELOP;
  // These four texts take 4 x 400 = 1600 of the 1768 bytes, so changing one of their widths
  // changes the record size more than all the other fields together.
  Str<400> MAL_HANDLING;
  Str<400> FILNAVN_HANDLING;
  Str<400> MAL_BESTILLING;
  Str<400> FILNAVN_BESTILLING;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(EndringRecord) == 1768);

extern const tav::store::FileDecl EndringDecl;
extern FileName FileName_Endring;
struct Endring_File : tav::store::File, EndringRecord {
  Endring_File();
  Key ENDRING_KEY{*this, 0};
  Key ENDRING_KEY2{*this, 1};
  Key ENDRING_KEY3{*this, 2};
  Key ENDRING_KEY4{*this, 3};
  Str<1000> KOMMENTAR;
};
extern thread_local Endring_File END;

// Endring_Type (E_T)
struct Endring_TypeRecord {
  // Four bytes to match ENDRING_TYPE in EndringRecord; if one is widened, the other must be
  // widened too, or longer codes can't be matched.
  Str<4> ENDRING_TYPE;
  Str<20> BESKRIVELSE;
};
static_assert(sizeof(Endring_TypeRecord) == 24);

extern const tav::store::FileDecl Endring_TypeDecl;
extern FileName FileName_Endring_Type;
struct Endring_Type_File : tav::store::File, Endring_TypeRecord {
  Endring_Type_File();
  Key ENDRING_TYPE_KEY{*this, 0};
};
extern thread_local Endring_Type_File E_T;

// Varsel (VAR)
struct VarselRecord {
  Str<8> OPPDRAG_NR;
  Short NR;
  Str<20> SAK_NR;
  Short KONTRAKT_NR;
  Str<150> TEKST;
  Str<10> ANSVARLIG;
  Long IVARETATT_DATO;
  Short ENDRING_NR;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(VarselRecord) == 212);

extern const tav::store::FileDecl VarselDecl;
extern FileName FileName_Varsel;
struct Varsel_File : tav::store::File, VarselRecord {
  Varsel_File();
  Key VARSEL_KEY{*this, 0};
  Key VARSEL_K_KEY{*this, 1};
  Key VARSEL_E_KEY{*this, 2};
  Key VARSEL_OA_KEY{*this, 3};
  Str<1000> KOMMENTAR;
};
extern thread_local Varsel_File VAR;

// Varsel_L (V_L)
struct Varsel_LRecord {
  Str<8> OPPDRAG_NR;
  // NR and VARSEL_NR are both Short and lie side by side, so mixing them up compiles and also
  // passes the size check.
  Short NR;
  Short VARSEL_NR;
  Str<20> TYPE;
  Str<20> STANDARD;
  Long DATO;
  Str<150> TEKST;
  Str<10> ANSVARLIG;
  // Long here but Short in Varsel_TypeRecord. The two share a name and not a type, and a large
  // value from here would not fit there.
  Long FRIST;
  Long IVARETATT_DATO;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(Varsel_LRecord) == 238);

extern const tav::store::FileDecl Varsel_LDecl;
extern FileName FileName_Varsel_L;
struct Varsel_L_File : tav::store::File, Varsel_LRecord {
  Varsel_L_File();
  Key VARSEL_L_KEY{*this, 0};
  Key VARSEL_L_A_KEY{*this, 1};
  Key VARSEL_L_OA_KEY{*this, 2};
  Str<1000> KOMMENTAR;
};
extern thread_local Varsel_L_File V_L;

// Varsel_Type (V_T)
struct Varsel_TypeRecord {
  // TYPE, STANDARD and TEKST have the same widths here as in Varsel_LRecord, 20, 20 and 150, so
  // each can be copied there field by field without being cut.
  Str<20> TYPE;
  Str<20> STANDARD;
  Str<150> TEKST;
  Short FRIST;
  Str<10> FRISTTYPE;
  Byte ABSOLUTT;
  Byte VARSEL;
  Long VARSELDAGER;
  Str<200> FILNAVNSVAR1;
  Str<60> BETEGNELSEFILNAVNSVAR1;
  Str<200> FILNAVNSVAR2;
  Str<60> BETEGNELSEFILNAVNSVAR2;
  Str<200> PROGRAMNAVN;
};
static_assert(sizeof(Varsel_TypeRecord) == 928);

extern const tav::store::FileDecl Varsel_TypeDecl;
extern FileName FileName_Varsel_Type;
struct Varsel_Type_File : tav::store::File, Varsel_TypeRecord {
  Varsel_Type_File();
  Key VARSEL_T_KEY{*this, 0};
  Str<1000> KOMMENTAR;
};
extern thread_local Varsel_Type_File V_T;

// Lever (LEV)
struct LeverRecord {
  Str<15> LEVER_NR;
  Str<50> NAVN;
  Str<50> KONTAKTPERSON;
  Str<50> FUNKSJON;
  Str<50> AVDELING;
  Str<50> ADRESSE;
  Str<4> POSTNR;
  Str<20> TELEFON;
  Str<20> MOBILTELEFON;
  Str<20> TELEFAX;
  Str<50> LOKAL_EMAIL;
  Str<50> EMAIL;
  Str<255> URL;
  Str<11> GIRO;
  // The FAK_ fields keep their own space whatever this byte holds, so setting it to 0 does not
  // empty them and old values can remain there.
  Byte FAKTURAADRESSE;
  Str<50> FAK_NAVN;
  Str<50> FAK_KONTAKTPERSON;
  Str<50> FAK_FUNKSJON;
  Str<50> FAK_AVDELING;
  Str<50> FAK_ADRESSE;
  Str<4> FAK_POSTNR;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(LeverRecord) == 964);

extern const tav::store::FileDecl LeverDecl;
extern FileName FileName_Lever;
struct Lever_File : tav::store::File, LeverRecord {
  Lever_File();
  Key LEVER_KEY1{*this, 0};
  Key LEVER_KEY2{*this, 1};
};
extern thread_local Lever_File LEV;

// Kunder (KUN)
struct KunderRecord {
  Str<15> KUNDE_NR;
  Str<50> NAVN;
  Str<50> KONTAKTPERSON;
  Str<50> FUNKSJON;
  Str<50> AVDELING;
  Str<50> ADRESSE;
  Str<4> POSTNR;
  Str<20> TELEFON;
  Str<20> MOBILTELEFON;
  Str<20> TELEFAX;
  Str<50> LOKAL_EMAIL;
  Str<50> EMAIL;
  // KunderRecord matches LeverRecord up to EMAIL, but has no 255-byte URL before this field: GIRO
  // starts at byte 429 here and at 684 there. That is the whole difference in size, 964 - 709 =
  // 255, and the reason why a byte copy between the two goes wrong from this point.
  Str<11> GIRO;
  Byte FAKTURAADRESSE;
  Str<50> FAK_NAVN;
  Str<50> FAK_KONTAKTPERSON;
  Str<50> FAK_FUNKSJON;
  Str<50> FAK_AVDELING;
  Str<50> FAK_ADRESSE;
  Str<4> FAK_POSTNR;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(KunderRecord) == 709);

extern const tav::store::FileDecl KunderDecl;
extern FileName FileName_Kunder;
struct Kunder_File : tav::store::File, KunderRecord {
  Kunder_File();
  Key KUNDER_KEY{*this, 0};
  Key KUNDER_KEY2{*this, 1};
};
extern thread_local Kunder_File KUN;

// PostAdr (PAD)
struct PostAdrRecord {
  // Text and not a number, so a leading zero is kept: "0150" stays four characters, where a number
  // would become 150.
  Str<4> POSTNUMMER;
  Str<20> POSTADRESSE;
};
static_assert(sizeof(PostAdrRecord) == 24);

extern const tav::store::FileDecl PostAdrDecl;
extern FileName FileName_PostAdr;
struct PostAdr_File : tav::store::File, PostAdrRecord {
  PostAdr_File();
  Key POSTADR_KEY1{*this, 0};
  Key POSTADR_KEY2{*this, 1};
};
extern thread_local PostAdr_File PAD;

// Avdeling (AVD)
struct AvdelingRecord {
  Str<60> AVDELINGSNAVN;
  // REG_IDENT comes before REG_DATO here and in SeksjonRecord, the reverse of the other records
  // that have both. Putting them in the usual order would keep the size at 74 but read the wrong
  // bytes.
  Str<10> REG_IDENT;
  Long REG_DATO;
};
static_assert(sizeof(AvdelingRecord) == 74);

extern const tav::store::FileDecl AvdelingDecl;
extern FileName FileName_Avdeling;
struct Avdeling_File : tav::store::File, AvdelingRecord {
  Avdeling_File();
  Key AVDELING_KEY{*this, 0};
};
extern thread_local Avdeling_File AVD;

// Seksjon (SEK)
struct SeksjonRecord {
  // The link to AvdelingRecord is the 60-byte name itself, with no number between. A renamed
  // AVDELINGSNAVN must be changed here as well, or the two no longer match.
  Str<60> AVDELINGSNAVN;
  Str<60> SEKSJONSNAVN;
  Str<10> REG_IDENT;
  Long REG_DATO;
};
static_assert(sizeof(SeksjonRecord) == 134);

extern const tav::store::FileDecl SeksjonDecl;
extern FileName FileName_Seksjon;
struct Seksjon_File : tav::store::File, SeksjonRecord {
  Seksjon_File();
  Key KEYSEKSJONSNAVN{*this, 0};
};
extern thread_local Seksjon_File SEK;

// I_Type (I_T)
struct I_TypeRecord {
  Str<4> INDEKS_TYPE;
  Str<30> BETEGNELSE;
};
static_assert(sizeof(I_TypeRecord) == 34);

extern const tav::store::FileDecl I_TypeDecl;
extern FileName FileName_I_Type;
struct I_Type_File : tav::store::File, I_TypeRecord {
  I_Type_File();
  Key I_TYPE{*this, 0};
};
extern thread_local I_Type_File I_T;

// Forbindelser (FRB)
struct ForbindelserRecord {
  // First field here, at byte 0, whereas ProsjektdeltakerRecord has its NAVN at byte 8. The URL
  // after EMAIL has no counterpart there.
  Str<50> NAVN;
  Str<50> FUNKSJON;
  Str<50> FIRMA;
  Str<50> AVDELING;
  Str<50> ADRESSE;
  Str<4> POSTNR;
  Str<20> TELEFON;
  Str<20> MOBILTELEFON;
  Str<20> TELEFAX;
  Str<50> LOKAL_EMAIL;
  Str<50> EMAIL;
  Str<255> URL;
  Long REG_DATO;
  Str<10> REG_IDENT;
};
static_assert(sizeof(ForbindelserRecord) == 683);

extern const tav::store::FileDecl ForbindelserDecl;
extern FileName FileName_Forbindelser;
struct Forbindelser_File : tav::store::File, ForbindelserRecord {
  Forbindelser_File();
  Key FORBINDELSESE_KEY{*this, 0};
  Key FORBINDELSESE_KEY2{*this, 1};
};
extern thread_local Forbindelser_File FRB;

// MVAkode (MVA)
struct MVAkodeRecord {
  // Two bytes wherever the code is used, in budget, account and invoice line records, so it can be
  // compared without cutting or filling.
  Str<2> MVAKODE;
  Str<40> BESKRIVELSE;
  Real FAKTOR;
};
static_assert(sizeof(MVAkodeRecord) == 50);

extern const tav::store::FileDecl MVAkodeDecl;
extern FileName FileName_MVAkode;
struct MVAkode_File : tav::store::File, MVAkodeRecord {
  MVAkode_File();
  Key MVAKODE_KEY{*this, 0};
};
extern thread_local MVAkode_File MVA;

// MVA_sats (MVS)
struct MVA_satsRecord {
  // Real, like SATS_MVA in ProsjektRecord and AVG_MVA_SATS in BudsjettRecord. Equality between
  // Reals is exact, so a calculated rate may differ in its last bits from the stored one and not
  // be found equal.
  Real SATS;
  Str<40> BESKRIVELSE;
};
static_assert(sizeof(MVA_satsRecord) == 48);

extern const tav::store::FileDecl MVA_satsDecl;
extern FileName FileName_MVA_sats;
struct MVA_sats_File : tav::store::File, MVA_satsRecord {
  MVA_sats_File();
  Key MVA_SATS_KEY{*this, 0};
};
extern thread_local MVA_sats_File MVS;

// Standard (STD)
struct StandardRecord {
  Str<20> STANDARD;
};
// With a single field, this also shows that Str<20> takes exactly 20 bytes. There is no extra room
// for a length or an end mark, so a full-width value must not be passed to functions that look for
// a closing zero byte.
static_assert(sizeof(StandardRecord) == 20);

extern const tav::store::FileDecl StandardDecl;
extern FileName FileName_Standard;
struct Standard_File : tav::store::File, StandardRecord {
  Standard_File();
  Key STANDARD_KEY{*this, 0};
};
extern thread_local Standard_File STD;

// Standard_dokument (S_D)
struct Standard_dokumentRecord {
  Str<50> DOKUMENTTYPE;
  Str<50> DOKUMENTNAVN;
  Str<200> BREVMAL;
};
static_assert(sizeof(Standard_dokumentRecord) == 300);

extern const tav::store::FileDecl Standard_dokumentDecl;
extern FileName FileName_Standard_dokument;
struct Standard_dokument_File : tav::store::File, Standard_dokumentRecord {
  Standard_dokument_File();
  Key DOKUMENTTYPE_KEY{*this, 0};
};
extern thread_local Standard_dokument_File S_D;

// Saksbeh (SBH)
struct SaksbehRecord {
  Str<10> IDENT;
  Str<30> NAVN;
  Str<20> STILLING;
  // AVDELING and SEKSJON have 60 bytes, as wide as AVDELINGSNAVN and SEKSJONSNAVN, so the names
  // fit here uncut.
  Str<60> AVDELING;
  Str<60> SEKSJON;
  Str<10> PASSORD;
};
static_assert(sizeof(SaksbehRecord) == 190);

extern const tav::store::FileDecl SaksbehDecl;
extern FileName FileName_Saksbeh;
struct Saksbeh_File : tav::store::File, SaksbehRecord {
  Saksbeh_File();
  Key SAKSBEH_KEY{*this, 0};
};
// Not thread_local: threads work on the same record buffer and keys. Reading another record into
// it replaces the fields for everyone, so values needed later should be copied out first, and use
// from several threads at once needs coordination.
extern Saksbeh_File SBH;

// Datasett (DAT)
struct DatasettRecord {
  Str<50> DATASETT_NAVN;
  Str<200> DATAKATALOG;
  Str<200> FELLESFILER;
  Str<200> DOKUMENTFILER;
  Str<200> TEGNINGSFILER;
  Str<200> BILDEFILER;
  Str<200> OPPDRAGFILER;
  Str<200> RAPPGENRUNFILE;
  Str<200> RAPPGENFILE;
  // This field and REGNEARKFILE have 20 bytes, while the eight before them have 200, so a long
  // value that fits in RAPPGENFILE does not fit here.
  Str<20> STANDARDRAPPORTFILE;
  Str<20> REGNEARKFILE;
};
static_assert(sizeof(DatasettRecord) == 1690);

extern const tav::store::FileDecl DatasettDecl;
extern FileName FileName_Datasett;
struct Datasett_File : tav::store::File, DatasettRecord {
  Datasett_File();
  Key DATASETT_KEY{*this, 0};
};
// Shared by all threads like SBH, so a change to DATAKATALOG, for example, is a change for the
// whole program and not just for the thread that made it.
extern Datasett_File DAT;

// Rapport (RAP)
struct RapportRecord {
  Str<80> RAPPORT;
  Str<4> RAPPKAT;
  // Ten one-byte fields, bytes 84 to 93. PERIODE, KONTO_NR, KONTRAKT and GRUPPETYPE reuse names
  // that are data fields elsewhere; RAP.KONTO_NR is a single byte and can't hold an 8-character
  // KONTO_NR.
  Byte INTERN;
  Byte EXCEL;
  Byte FRA_OPPDRAG;
  Byte TIL_OPPDRAG;
  Byte PERIODE;
  Byte KONTO_NR;
  Byte KONTRAKT;
  Byte KONTRAKTSPART;
  Byte GRUPPETYPE;
  Byte REGISTRERT;
  Str<200> FILTER;
  Str<200> RAPPFILE;
  Str<50> RAPPORTNAVN;
};
static_assert(sizeof(RapportRecord) == 544);

extern const tav::store::FileDecl RapportDecl;
extern FileName FileName_Rapport;
struct Rapport_File : tav::store::File, RapportRecord {
  Rapport_File();
  Key RAPPORTKEY{*this, 0};
  Str<1000> KOMMENTAR;
};
extern thread_local Rapport_File RAP;

// The calling thread's structure of a file (the shared one for Saksbeh and
// Datasett), by index or label; nullptr for an unknown label.
tav::store::File& FileOf(int index);
// Check the result before use. It points to the calling thread's own object for the thread_local
// files, so another thread must look the label up again and not borrow the pointer.
tav::store::File* FileByLabel(std::string_view label);
// Returned as const and by reference: the declaration is read in place and can't be changed
// through this call. With no null to return, the index has to be from 0 to FileCount - 1.
const tav::store::FileDecl& DeclOf(int index);
// Gives a changeable reference to the one name the program has for the file, so an assignment
// through it reaches other threads too, unlike a change to most of the buffers.
FileName& FileNameOf(int index);
// Test the result before passing it to FileOf, DeclOf or FileNameOf: they return references and so
// have no null to answer a negative index with.
int IndexOfLabel(std::string_view label);  // -1 when unknown

}  // namespace tav::dict

// The prefixes name the buffers everywhere, as the system's code does.

using tav::dict::OPP;
using tav::dict::PRO;
using tav::dict::O_A;
using tav::dict::MED;
using tav::dict::P_D;
using tav::dict::GRT;
using tav::dict::GRU;
using tav::dict::FRA;
using tav::dict::FIN;
using tav::dict::BUD;
using tav::dict::B_P;
using tav::dict::KPL;
using tav::dict::KKO;
using tav::dict::K_G;
using tav::dict::KON;
using tav::dict::K_L;
using tav::dict::K_P;
using tav::dict::FAK;
using tav::dict::F_L;
using tav::dict::FOR;
using tav::dict::END;
using tav::dict::E_T;
using tav::dict::VAR;
using tav::dict::V_L;
using tav::dict::V_T;
using tav::dict::LEV;
using tav::dict::KUN;
using tav::dict::PAD;
using tav::dict::AVD;
using tav::dict::SEK;
using tav::dict::I_T;
using tav::dict::FRB;
using tav::dict::MVA;
using tav::dict::MVS;
using tav::dict::STD;
using tav::dict::S_D;
using tav::dict::SBH;
using tav::dict::DAT;
using tav::dict::RAP;
