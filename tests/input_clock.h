// Now on the clock the screen reads input's time stamps on: the X server's
// on a desktop, the program's own offscreen. Input a test hands to the
// window system is stamped on it, as a user's is, so a window opened by an
// answer can tell what was made before it showed.
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

#include "platform/ui/qt/shown.h"

namespace tav::testing {

// The X server's time: a property changed on a window of a connection of
// our own, and the time its change is told with.
inline unsigned long xServerTime() {
  static xcb_connection_t* c = nullptr;
  static xcb_window_t window = 0;
  static xcb_atom_t atom = 0;
  if (!c) {
    c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    static const char kName[] = "_TAVRIK_TEST_TIME";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(kName) - 1, kName), nullptr);
    atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_WM_NAME);
    free(reply);
  }
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, atom, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) {
    const bool told = (ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
    const unsigned long time = told ? reinterpret_cast<xcb_property_notify_event_t*>(ev)->time : 0;
    free(ev);
    if (told) return time ? time : 1;
  }
  return 1;
}

inline unsigned long inputNow() {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return xServerTime();
  return tav::ui::qt::ownInputClock();
}

}  // namespace tav::testing
