// The request and response a caller and a window exchange through
// Thr_Request, Thr_Response and Thr_VCRRequest (dictionary/globals.h).
#pragma once

namespace tav::framework {

// Thr_Request
inline constexpr int kInsert = 1;
inline constexpr int kChange = 2;
inline constexpr int kDelete = 3;
inline constexpr int kSelect = 4;
inline constexpr int kView = 6;

// Thr_Response
inline constexpr int kCompleted = 1;
inline constexpr int kCancelled = 2;

// Thr_VCRRequest: the edit-in-place manager's row moves.
inline constexpr int kNextRow = 2008;
inline constexpr int kPreviousRow = 2009;

}  // namespace tav::framework
