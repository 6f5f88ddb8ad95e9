// Whether input came before the window opened ahead of it showed, by the
// platform the program runs on: stamps are compared only where the shown
// time is taken on the clock input is stamped on.
#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/qt/shown.h"

namespace {

using tav::ui::qt::ShownOn;

TEST(ShownClock, StampsAreComparedOnlyOnTheInputsOwnClock) {
  constexpr unsigned long kNoStamp = 0;
  const std::optional<unsigned long> notYet;
  struct Case {
    const char* platform;
    ShownOn clock;
    unsigned long stamp;
    std::optional<unsigned long> shown;
    bool waited;  // the window's procedure has waited for input
    bool before;
  } cases[] = {
      // The X server stamps input and tells the time the window showed.
      {"xcb", ShownOn::WindowSystem, 100, 200, true, true},
      {"xcb", ShownOn::WindowSystem, 300, 200, false, false},
      {"xcb", ShownOn::WindowSystem, 0xFFFFFFF0ul, 0x10, true, true},  // across the clock's wrap
      {"xcb", ShownOn::WindowSystem, 300, notYet, true, true},
      {"xcb", ShownOn::WindowSystem, 300, 0ul, true, false},  // its time could not be taken
      {"xcb", ShownOn::WindowSystem, kNoStamp, 200, false, true},
      {"xcb", ShownOn::WindowSystem, kNoStamp, 200, true, false},
      // Offscreen, the tests stamp input on the program's own clock.
      {"offscreen", ShownOn::Own, 100, 200, true, true},
      {"offscreen", ShownOn::Own, 300, 200, false, false},
      {"minimal", ShownOn::Own, 300, 200, false, false},
      // A compositor's stamps are on a clock of its own: by whether the
      // procedure has waited, whatever the stamps say.
      {"wayland", ShownOn::None, 300, notYet, true, false},
      {"wayland", ShownOn::None, 100, 200, true, false},
      {"wayland", ShownOn::None, 300, 200, false, true},
      {"wayland-egl", ShownOn::None, 300, notYet, false, true},
      {"eglfs", ShownOn::None, 300, notYet, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " stamp " + std::to_string(c.stamp) + " shown " +
                 (c.shown ? std::to_string(*c.shown) : "not yet") + (c.waited ? ", waited" : ""));
    const ShownOn clock = tav::ui::qt::shownOnFor(QString::fromLatin1(c.platform));
    EXPECT_EQ(clock, c.clock);
    EXPECT_EQ(tav::ui::qt::madeBeforeShown(clock, c.stamp, c.shown, c.waited), c.before);
  }
}

}  // namespace
