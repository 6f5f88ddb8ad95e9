// The shell's own windows: settings, re-indexing, data sets, case officers.
// Each is registered under its name (RegisterShellProcedures), so the
// frame's menu opens it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/files.h"

namespace tav::shell {

// "Innstillinger": the settings of Tavrik.ini edited in place in their
// globals. OK saves both files; "Avbryt" puts back the VAT rates and
// accounts and the posting-instruction report, and keeps the other edits
// in memory until the next save. Only the administrator edits the data
// set's group. Runs on the frame's thread.
void EditInnstillinger();

// "Indekser registre": the administrator packs the ten largest files of the
// current data set (PackRegistre); the frame's files stay open.
void ReindexRegistre();

// "Velg/endre datasett": always a picker. "&Velg" puts the chosen data set
// in force and loads its settings. From the menu it first saves the
// settings in force, and a close without a choice leaves the data set in
// force as it was; while start-up runs it (GLO_OPPSTARTDATASETT is 1) it
// saves nothing and leaves the highlighted row in the shared record.
void BrowseDatasett();
// "Datasett": one data set; its directories must exist before it is saved.
// The administrator's right is required unless start-up runs the browse.
void FormDatasett();

// "Tabell saksbehandlere": the case officers; a picker with Thr_Request 4.
// Its list hands whole case-officer records to, and takes them from, the
// lists of the program family (kSaksbehDragIds).
void BrowseSaksbeh();
// "Saksbehandler": one case officer. Adding one takes the administrator;
// changing or deleting one takes the administrator or the officer himself.
void FormSaksbeh();

// The signatures of the case-officer lists of the program family; this
// program's own first. The list drags and accepts every one of them.
inline constexpr std::array<std::string_view, 5> kSaksbehDragIds = {
    "SaksbehTavrik", "SaksbehFamilie2", "SaksbehFamilie3", "SaksbehFamilie4", "SaksbehFamilie5"};

// A whole case-officer record as the dragged text: its 190 bytes, field by
// field at full width, as UTF-8. A text that is not such a record gives
// nullopt.
std::string SaksbehDragText(const tav::dict::SaksbehRecord& r);
std::optional<tav::dict::SaksbehRecord> SaksbehFromDragText(std::string_view text);

}  // namespace tav::shell
