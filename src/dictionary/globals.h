// Program-wide and per-thread variables.
//
// Program-wide text is a Shared<Str<N>> (a copy per read, a whole value per
// write); program-wide numbers are atomics. Per-thread variables are
// thread_local and start blank and zero on every thread. Names follow the
// system's own: GLO:OPPDRAG_NR is GLO_OPPDRAG_NR, Thr:Request is Thr_Request.
// The file-name variables are in files.h, the use counters in open.h and the
// link snapshot in relations.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/shared.h"
#include "platform/text/types.h"

namespace tav::dict {

// A text of at most N - 1 characters (the runtime's zero-terminated string).
// Unlike Str it keeps trailing blanks; it holds UTF-8.
template <size_t N>
class CStr {
 public:
  CStr& operator=(std::string_view utf8) {
    // Cut at N - 1 characters, never inside a UTF-8 sequence.
    size_t chars = 0, i = 0;
    while (i < utf8.size() && chars < N - 1) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      ++chars;
    }
    v_.assign(utf8.substr(0, i < utf8.size() ? i : utf8.size()));
    return *this;
  }
  CStr& operator=(const std::string& s) { return *this = std::string_view(s); }
  CStr& operator=(const char* s) { return *this = std::string_view(s); }
  const std::string& str() const { return v_; }
  std::string clip() const { return std::string(clipView(v_)); }
  bool empty() const { return v_.empty(); }
  void clear() { v_.clear(); }

 private:
  std::string v_;
};

// Blank text that a constant initialiser can give a thread_local.
template <size_t N>
constexpr Str<N> BlankStr() {
  Str<N> s{};
  for (auto& c : s.b) c = ' ';
  return s;
}

// ---- program-wide: paths and the state of the run ----
extern Shared<Str<200>> GLO_PROGRAMPATH;
extern Shared<Str<200>> GLO_TEMPPATH;
extern Shared<Str<10>> GLO_VERSJON;
extern Shared<Str<8>> GLO_VERSJON_DATO;
extern Shared<Str<30>> GLO_VERSJON_STRING;
extern Shared<Str<10>> Glo_Ident;
extern Shared<Str<8>> GLO_OPPDRAG_NR;
extern std::atomic<uint8_t> GLO_OPPSTARTDATASETT;
extern Shared<Str<20>> GLO_KALLER;
extern Shared<Str<10>> Glo_Prosjektleder;
extern Shared<Str<50>> Glo_Dokumenttype;
extern Shared<Str<20>> Glo_Standard;
extern Shared<Str<20>> GLO_DragListe;
extern Shared<Str<20>> GLO_DragOppdrag_Nr;

// The expected change being dragged, as text.
struct ForventetDrag {
  union {
    Str<32> whole;
    struct {
      Str<4> KONTO_NR;
      Str<1> ENDRING;
      Str<10> ENDRING_NR;
      Str<1> KONTRAKT;
      Str<4> KONTRAKT_NR;
      Str<12> BELOP;
    };
  };
  void clear() { whole.clear(); }
};
static_assert(sizeof(ForventetDrag) == 32);
extern Shared<ForventetDrag> GLO_FORVENTETDRAG;
// The text a dragged expected change hands to a contract-line list, as both
// of its lists (the expected-change browse, the budget table) fill it:
// account (4), change flag (1), change number (10), contract flag (1),
// contract number (4), amount (12), numbers left-aligned.
struct ForventetRecord;
ForventetDrag ForventetDragText(const ForventetRecord& rec);

extern Shared<Str<8>> GLO_KONTROLLERT_OPPDRAG;
extern std::atomic<uint8_t> GLO_KONTROLLERT;
extern std::atomic<uint8_t> GLO_OPPDATERBUDSJETT;
extern std::atomic<uint8_t> GLO_OPPDATERPROSJEKT;
extern std::atomic<uint8_t> GLO_MANUELLAVSTEMMING;

// ---- program-wide: settings ----
extern std::atomic<uint8_t> GLO_IKKEAVSLUTTET;
extern std::atomic<uint8_t> GLO_AUTONYKONTRAKT;
extern std::atomic<uint8_t> GLO_AUTONYFAKTURA;
extern std::atomic<uint8_t> GLO_XLSX;
extern std::atomic<uint8_t> GLO_DOCX;
extern Shared<Str<400>> GLO_WORDFILE;
extern Shared<Str<255>> GLO_REGNEARKFILE;
extern Shared<Str<200>> GLO_PRINTERDEVICE;
extern Shared<Str<200>> GLO_PRINTERDEVICE_ANVISNING;
extern Shared<Str<200>> GLO_PRINTERDEVICE_ETIKETT;
// One array of three each; element 0 is type 1 (GLO_PROSJEKTTYPE_1 ...).
extern std::atomic<uint8_t> GLO_PROSJEKTTYPE[3];
extern Shared<Str<50>> GLO_PROSJEKTBESKRIVELSE[3];
extern Shared<Str<50>> Glo_Prosjektfilter[3];
inline auto& GLO_PROSJEKTTYPE_1 = GLO_PROSJEKTTYPE[0];
inline auto& GLO_PROSJEKTTYPE_2 = GLO_PROSJEKTTYPE[1];
inline auto& GLO_PROSJEKTTYPE_3 = GLO_PROSJEKTTYPE[2];
inline auto& GLO_PROSJEKTBESKRIVELSE_1 = GLO_PROSJEKTBESKRIVELSE[0];
inline auto& GLO_PROSJEKTBESKRIVELSE_2 = GLO_PROSJEKTBESKRIVELSE[1];
inline auto& GLO_PROSJEKTBESKRIVELSE_3 = GLO_PROSJEKTBESKRIVELSE[2];
inline auto& GLO_PROSJEKTFILTER_1 = Glo_Prosjektfilter[0];
inline auto& GLO_PROSJEKTFILTER_2 = Glo_Prosjektfilter[1];
inline auto& GLO_PROSJEKTFILTER_3 = Glo_Prosjektfilter[2];
extern Shared<CStr<256>> GLO_FILNAVN;
extern Shared<Str<1>> GLO_SKILLETEGN;
extern Shared<Str<80>> GLO_POSTERINGSANVRAPPORT;
extern Shared<Str<200>> GLO_CWPRINTFILE;
extern Shared<Str<200>> GLO_CWRWFILE;
extern Shared<Str<200>> GLO_STANDARDRAPPORTFILE;
extern std::atomic<double> GLO_SATS_MVA;
extern Shared<Str<20>> GLO_KTO_MVA_INN;
extern Shared<Str<20>> GLO_KTO_MVA_UT;
extern std::atomic<double> GLO_SATS_INV;
extern Shared<Str<8>> GLO_KTO_INV;
extern std::atomic<uint8_t> GLO_VARSLINGSFRIST;

// ---- program-wide: reports and exports ----
extern Shared<Str<15>> THR_KONTR_P_NR;
extern Shared<Str<10>> THR_FRAKONTO;
extern Shared<Str<10>> THR_TILKONTO;
extern Shared<Str<8>> GLO_KONTO_NR;
extern Shared<Str<4>> GLO_B_P_AAR;
extern std::atomic<uint8_t> GLO_B_P_PERIODE;
extern std::atomic<uint8_t> GLO_KOPIER;  // starts at 1
extern Shared<Str<4>> GLO_KODE_GRUPPETYPE;
extern Shared<Str<200>> ExcelOutputFile;
extern std::atomic<int32_t> DdeChannel;

// The period list of the current project.
struct P_QRecord {
  Str<4> AAR;
  Byte PERIODE;
  Str<20> BESKRIVELSE;
};
extern Shared<std::vector<P_QRecord>> P_Q;

// ---- per thread ----
extern thread_local Str<8> Thr_Oppdrag_Nr;
extern thread_local Str<8> THR_OPPDRAG_NR2;
extern thread_local Str<4> THR_KONTRAKT_NR;
extern thread_local Str<4> THR_KODE_GRUPPETYPE;
extern thread_local uint8_t GLO_KUNEGNE;
extern thread_local Str<20> GLO_RAPPKAT;
extern thread_local Str<20> GLO_RAPPORTUTVALG;
extern thread_local Str<200> GLO_FILTER;
extern thread_local int32_t Thr_Request;     // 1 insert, 2 change, 3 delete, 4 select
extern thread_local int32_t Thr_Response;    // 1 completed, 2 cancelled
extern thread_local int32_t Thr_VCRRequest;  // 2008 next row, 2009 previous row, 0 none

// The saved error state (warnings.h); SavedErrorCode 0 means nothing saved.
extern thread_local int32_t SavedErrorCode;
extern thread_local CStr<255> SavedError;
extern thread_local CStr<255> SavedFileErrorCode;
extern thread_local CStr<255> SavedFileError;

}  // namespace tav::dict
