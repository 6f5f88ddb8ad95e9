/*
 * Gives the header's extern variables their one definition and starting value. Three kinds of
 * storage are used: Shared for program-wide text and the period list, atomics for program-wide
 * numbers, and thread_local for values each thread keeps to itself. A type, size or array length
 * changed here must change in the header too. No code here assigns a variable after it is
 * initialised.
 */
#include "dictionary/globals.h"

namespace tav::dict {

Shared<Str<200>> GLO_PROGRAMPATH;
Shared<Str<200>> GLO_TEMPPATH;
Shared<Str<10>> GLO_VERSJON;
Shared<Str<8>> GLO_VERSJON_DATO;
Shared<Str<30>> GLO_VERSJON_STRING;
Shared<Str<10>> Glo_Ident;
Shared<Str<8>> GLO_OPPDRAG_NR;
std::atomic<uint8_t> GLO_OPPSTARTDATASETT{0};
Shared<Str<20>> GLO_KALLER;
Shared<Str<10>> Glo_Prosjektleder;
Shared<Str<50>> Glo_Dokumenttype;
Shared<Str<20>> Glo_Standard;
Shared<Str<20>> GLO_DragListe;
Shared<Str<20>> GLO_DragOppdrag_Nr;
Shared<ForventetDrag> GLO_FORVENTETDRAG;
Shared<Str<8>> GLO_KONTROLLERT_OPPDRAG;
std::atomic<uint8_t> GLO_KONTROLLERT{0};
std::atomic<uint8_t> GLO_OPPDATERBUDSJETT{0};
std::atomic<uint8_t> GLO_OPPDATERPROSJEKT{0};
std::atomic<uint8_t> GLO_MANUELLAVSTEMMING{0};

std::atomic<uint8_t> GLO_IKKEAVSLUTTET{0};
std::atomic<uint8_t> GLO_AUTONYKONTRAKT{0};
std::atomic<uint8_t> GLO_AUTONYFAKTURA{0};
std::atomic<uint8_t> GLO_XLSX{0};
std::atomic<uint8_t> GLO_DOCX{0};
Shared<Str<400>> GLO_WORDFILE;
Shared<Str<255>> GLO_REGNEARKFILE;
Shared<Str<200>> GLO_PRINTERDEVICE;
Shared<Str<200>> GLO_PRINTERDEVICE_ANVISNING;
Shared<Str<200>> GLO_PRINTERDEVICE_ETIKETT;
// Index is type number minus 1: type 2 is element 1 here and in the two text arrays below.
std::atomic<uint8_t> GLO_PROSJEKTTYPE[3] = {0, 0, 0};
Shared<Str<50>> GLO_PROSJEKTBESKRIVELSE[3];
Shared<Str<50>> Glo_Prosjektfilter[3];
Shared<CStr<256>> GLO_FILNAVN;
Shared<Str<1>> GLO_SKILLETEGN;
Shared<Str<80>> GLO_POSTERINGSANVRAPPORT;
Shared<Str<200>> GLO_CWPRINTFILE;
Shared<Str<200>> GLO_CWRWFILE;
Shared<Str<200>> GLO_STANDARDRAPPORTFILE;
std::atomic<double> GLO_SATS_MVA{0.0};
Shared<Str<20>> GLO_KTO_MVA_INN;
Shared<Str<20>> GLO_KTO_MVA_UT;
std::atomic<double> GLO_SATS_INV{0.0};
Shared<Str<8>> GLO_KTO_INV;
std::atomic<uint8_t> GLO_VARSLINGSFRIST{0};

// Despite the THR_ prefix, these three are program-wide: a value set on one thread is seen by the
// others.
Shared<Str<15>> THR_KONTR_P_NR;
Shared<Str<10>> THR_FRAKONTO;
Shared<Str<10>> THR_TILKONTO;
Shared<Str<8>> GLO_KONTO_NR;
Shared<Str<4>> GLO_B_P_AAR;
std::atomic<uint8_t> GLO_B_P_PERIODE{0};
// Starts at 1, unlike the other atomics here, which start at 0.
std::atomic<uint8_t> GLO_KOPIER{1};
Shared<Str<4>> GLO_KODE_GRUPPETYPE;
Shared<Str<200>> ExcelOutputFile;
std::atomic<int32_t> DdeChannel{0};
Shared<std::vector<P_QRecord>> P_Q;

thread_local Str<8> Thr_Oppdrag_Nr = BlankStr<8>();
thread_local Str<8> THR_OPPDRAG_NR2 = BlankStr<8>();
thread_local Str<4> THR_KONTRAKT_NR = BlankStr<4>();
thread_local Str<4> THR_KODE_GRUPPETYPE = BlankStr<4>();
// Despite the GLO_ prefix, this and the three texts below are per thread, so a value set on one
// thread does not reach another.
thread_local uint8_t GLO_KUNEGNE = 0;
thread_local Str<20> GLO_RAPPKAT = BlankStr<20>();
thread_local Str<20> GLO_RAPPORTUTVALG = BlankStr<20>();
thread_local Str<200> GLO_FILTER = BlankStr<200>();
thread_local int32_t Thr_Request = 0;
thread_local int32_t Thr_Response = 0;
thread_local int32_t Thr_VCRRequest = 0;

thread_local int32_t SavedErrorCode = 0;
thread_local CStr<255> SavedError;
thread_local CStr<255> SavedFileErrorCode;
thread_local CStr<255> SavedFileError;

}  // namespace tav::dict
