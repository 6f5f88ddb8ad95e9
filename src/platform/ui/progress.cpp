/*
 * Runs a caller's work in slices from the window's own event loop. The setters store texts and
 * callbacks in members, and run() binds the two texts and the bar to them, so a slice that calls
 * percent() changes what the controls are bound to. Each timer event runs one slice.
 */
#include "platform/ui/progress.h"

#include <algorithm>

#include "platform/text/picture.h"

namespace tav::ui {

ProgressWindow::ProgressWindow(std::string caption) : w_(std::move(caption)) {
  w_.modal().timer(1).resizable(false);
}

ProgressWindow& ProgressWindow::text(std::string userText) {
  user_ = std::move(userText);
  return *this;
}

ProgressWindow& ProgressWindow::cancelText(std::string text) {
  cancel_ = std::move(text);
  return *this;
}

ProgressWindow& ProgressWindow::interval(int hundredths) {
  w_.timer(std::max(1, hundredths));
  return *this;
}

ProgressWindow& ProgressWindow::confirmCancel(std::function<bool()> ask) {
  confirm_ = std::move(ask);
  return *this;
}

ProgressWindow& ProgressWindow::onOpen(std::function<bool()> first) {
  first_ = std::move(first);
  return *this;
}

ProgressWindow& ProgressWindow::percentText(std::string text) {
  pctText_ = std::move(text);
  return *this;
}

ProgressWindow& ProgressWindow::percent(int pct) {
  pct = std::clamp(pct, 0, 100);
  // An unchanged value leaves the text alone, so percent(0) on a new window keeps what
  // percentText() set; 150 counts as 100 here.
  if (pct != percent_) percent(pct, formatPicture("@n3", pct) + "% Completed");
  return *this;
}

ProgressWindow& ProgressWindow::percent(int pct, std::string text) {
  percent_ = std::clamp(pct, 0, 100);
  pctText_ = std::move(text);
  return *this;
}

ProgressWindow::Outcome ProgressWindow::run(const std::function<bool()>& slice) {
  // The controls are added once and a second run() reuses them. cancel_ is passed here without
  // bind(), so cancelText() has to come before the first run().
  if (!built_) {
    built_ = true;
    w_.string("PROGRESS_USERSTRING", bind(user_));
    w_.progress("PROGRESS_THERMOMETER", bind(percent_)).width(40);
    w_.string("PROGRESS_PCTTEXT", bind(pctText_));
    w_.row().button("PROGRESS_CANCEL", cancel_);
  }
  Outcome outcome = Outcome::Done;
  while (auto ev = w_.accept()) {
    if (ev->is(Ev::OpenWindow)) {
      if (first_ && !first_()) w_.close();
    } else if (ev->is(Ev::Timer)) {
      if (!slice()) w_.close();
    } else if (ev->accepted("PROGRESS_CANCEL")) {
      if (!confirm_ || confirm_()) {
        outcome = Outcome::Cancelled;
        w_.close();
      }
    } else if (ev->is(Ev::CloseWindow)) {
      outcome = Outcome::Cancelled;
    }
  }
  return outcome;
}

}  // namespace tav::ui
