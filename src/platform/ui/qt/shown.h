// When a window showed, on the clock the window system stamps input with.
//
// A window opened by the answer to what the user did elsewhere takes only
// input made after it showed: a key typed in the same burst as the click
// that opened it was meant for the window clicked, however late the
// program reads it. Input carries the window system's time stamp (the X
// server's 32-bit millisecond clock); the time a window showed is taken on
// that same clock, as the time of a property change made on its native
// window once its first paint has been sent (one round trip). Where the
// window system keeps no clock (the offscreen platform), the program's own
// clock stands in, and whoever makes input there stamps it on that clock.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>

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

// Takes the time `top`'s window showed and hands it to `done`, later, on
// the GUI thread. One per program.
class ShownClock final : public QObject, public QAbstractNativeEventFilter {
 public:
  using Done = std::function<void(unsigned long)>;
  ShownClock();
  ~ShownClock() override;
  // Call once the window's first paint is done (the backing store flushed).
  void stamp(QWidget* top, Done done);

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  bool x11_ = false;
  uint32_t atom_ = 0;
  // Per native window, the stamps asked for in order: each property change
  // comes back as one notification, in the order made.
  std::map<uint32_t, std::deque<Done>> pending_;
};

}  // namespace tav::ui::qt
