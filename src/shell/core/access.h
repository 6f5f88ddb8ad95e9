// Who may change data.
#pragma once

#include <cstdint>
#include <string_view>

namespace tav::shell {

// The ident that holds every right.
inline constexpr std::string_view kAdministratorIdent = "VEVOZU";

// 1 when `ident` holds `right` on `project`, else 0 after the refusal has
// been shown ("Manglende autorisasjon!"). Rights: "S" system responsible
// (the administrator only), "P" project responsible (the leader in the
// thread's Prosjekt buffer), anything else project member (a Medarbeider
// record of the project). The administrator passes everything; a leader
// passes "P" and the member right. Comparisons are exact with trailing
// blanks ignored; only the member lookup ignores letter case. 0 also when
// a file it reads stays locked by another station (the open said so; see
// dictionary/open.h).
uint8_t CheckAccess(std::string_view project, std::string_view ident, std::string_view right);

}  // namespace tav::shell
