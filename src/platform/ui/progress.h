// A progress window: a caption, a text line, a bar with its percentage text
// and a Cancel button, all given by the caller, over work done in slices on
// the window's timer so the window (and every other) stays responsive.
//
//   ui::ProgressWindow p("Reading File");
//   p.text("LogFile").percentText("0% Completed");
//   p.confirmCancel([&] { return ShowWarningText(27, name) == Button_Ok; });
//   auto outcome = p.run([&] {
//     readSomeLines();
//     p.percent(bytesRead * 100 / size);   // bar and "NNN% Completed"
//     return !atEnd;                       // false: done, the window closes
//   });
//
// Controls: PROGRESS_USERSTRING, PROGRESS_THERMOMETER (the bar),
// PROGRESS_PCTTEXT, PROGRESS_CANCEL.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/window.h"

namespace tav::ui {

class ProgressWindow {
 public:
  enum class Outcome {
    Done,       // the work said it was done (or there was none)
    Cancelled,  // Cancel (confirmed) or the window was closed
  };

  explicit ProgressWindow(std::string caption);
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // ---- before run() ----
  ProgressWindow& text(std::string userText);
  ProgressWindow& cancelText(std::string text);
  // Hundredths of a second between slices (default 1: as fast as the
  // window can take them).
  ProgressWindow& interval(int hundredths);
  // Asked when Cancel is pressed: true stops, false goes on. Without it
  // Cancel stops at once.
  ProgressWindow& confirmCancel(std::function<bool()> ask);
  // Runs once when the window opens, before the first slice; false: done.
  ProgressWindow& onOpen(std::function<bool()> first);

  // ---- any time ----
  // The percentage text as given.
  ProgressWindow& percentText(std::string text);
  // The bar at `pct` (0..100) and, when it changed, the percentage text
  // `pct` in three places followed by "% Completed".
  ProgressWindow& percent(int pct);
  // The bar at `pct` with the percentage text `text`.
  ProgressWindow& percent(int pct, std::string text);
  int percent() const { return percent_; }
  Window& window() { return w_; }

  // Opens the window and calls `slice` on every timer tick until it returns
  // false; then the window closes.
  Outcome run(const std::function<bool()>& slice);

 private:
  Window w_;
  std::string user_, pctText_, cancel_ = "Cancel";
  int percent_ = 0;
  std::function<bool()> confirm_, first_;
  bool built_ = false;
};

}  // namespace tav::ui
