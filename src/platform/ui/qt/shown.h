// When a window showed, on the clock the window system stamps input with.
//
// A window opened by the answer to what the user did elsewhere takes only
// input made after it showed: a key typed in the same burst as the click
// that opened it was meant for the window clicked, however late the
// program reads it. Input carries the window system's time stamp (the X
// server's 32-bit millisecond clock); the time a window showed is taken on
// that same clock, as the time of a property change made on its native
// window once its first paint has been sent (one round trip). Where the
// window system makes no input (the offscreen platform), the program's own
// clock stands in, and whoever makes input there stamps it on that clock.
// Anywhere else (a Wayland compositor stamps input on a clock of its own,
// which the program cannot read) no two stamps are compared: all input is
// told as input with no stamp is, by whether the window's procedure has
// yet to wait for input.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace tav::ui::qt {

// Now on the program's own input clock: milliseconds that wrap at 2^32, as
// the window system's do; never 0, which stands for no stamp.
unsigned long ownInputClock();
// Whether stamp `a` comes before stamp `b` on a 32-bit millisecond clock,
// across its wrap (stamps less than 24 days apart).
inline bool stampedBefore(unsigned long a, unsigned long b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) < 0;
}

// On which clock the time a window showed is taken, so that input's stamps
// compare with it.
enum class ShownOn {
  WindowSystem,  // the window system's: input is stamped on it (X)
  Own,           // the program's own: only tests make input, stamped on it
  None,          // no clock the input's stamps compare with
};
// For the platform Qt runs on (QGuiApplication::platformName()).
ShownOn shownOnFor(const QString& platform);

// Whether input stamped `stamp` (0: none) came before its window showed at
// `shown` (not yet known: nullopt; 0: never to be known), so was meant for
// the window it came from, the window's shown time taken on `clock`.
// Without stamps that compare (no stamp, no clock or no shown time), by
// whether the window's procedure has yet to wait for input (`waited`).
bool madeBeforeShown(ShownOn clock, unsigned long stamp, std::optional<unsigned long> shown, bool waited);

// Takes the time `top`'s window showed and hands it to `done`, later, on
// the GUI thread. One per program.
class ShownClock final : public QObject, public QAbstractNativeEventFilter {
 public:
  using Done = std::function<void(unsigned long)>;
  ShownClock();
  ~ShownClock() override;
  ShownOn clock() const { return clock_; }
  // Call once the window's first paint is done (the backing store flushed).
  // 0 where the time cannot be taken on the input's clock (ShownOn::None).
  void stamp(QWidget* top, Done done);

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  ShownOn clock_ = ShownOn::None;
  uint32_t atom_ = 0;
  // Per native window, the stamps asked for in order: each property change
  // comes back as one notification, in the order made.
  std::map<uint32_t, std::deque<Done>> pending_;
};

}  // namespace tav::ui::qt
