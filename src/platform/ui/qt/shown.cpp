#include "platform/ui/qt/shown.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <xcb/xcb.h>

namespace tav::ui::qt {
namespace {

// The property changed to learn the server's time; it holds nothing.
constexpr char kShownProperty[] = "_TAVRIK_SHOWN";

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

unsigned long ownInputClock() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  const auto stamp = static_cast<uint32_t>(ms);
  return stamp ? stamp : 1;
}

ShownOn shownOnFor(const QString& platform) {
  if (platform == QLatin1String("xcb")) return ShownOn::WindowSystem;
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return ShownOn::Own;
  return ShownOn::None;
}

bool madeBeforeShown(ShownOn clock, unsigned long stamp, std::optional<unsigned long> shown, bool waited) {
  if (stamp == 0 || clock == ShownOn::None || shown == 0ul) return !waited;
  // Until the time it showed is known, what comes was made before: the
  // window system hands over its input in the order it stamped it.
  return !shown || stampedBefore(stamp, *shown);
}

ShownClock::ShownClock() {
  clock_ = shownOnFor(QGuiApplication::platformName());
  if (clock_ != ShownOn::WindowSystem) return;
  // Without the server's clock no shown time compares with input's stamps.
  clock_ = ShownOn::None;
  if (xcb_connection_t* c = x11Connection()) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(kShownProperty) - 1, kShownProperty), nullptr);
    if (reply) {
      atom_ = reply->atom;
      clock_ = ShownOn::WindowSystem;
      free(reply);
      QCoreApplication::instance()->installNativeEventFilter(this);
    }
  }
}

ShownClock::~ShownClock() {
  if (clock_ == ShownOn::WindowSystem && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void ShownClock::stamp(QWidget* top, Done done) {
  if (clock_ == ShownOn::None) {
    done(0);
    return;
  }
  if (clock_ == ShownOn::Own) {
    done(ownInputClock());
    return;
  }
  xcb_connection_t* c = x11Connection();
  QWindow* native = top && top->window() ? top->window()->windowHandle() : nullptr;
  if (!c || !native) {
    done(0);
    return;
  }
  // Qt's windows listen for property changes (their window manager states):
  // the change comes back with the server's time, after the paint requests
  // sent before it.
  const auto id = static_cast<uint32_t>(native->winId());
  xcb_change_property(c, XCB_PROP_MODE_APPEND, id, atom_, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  pending_[id].push_back(std::move(done));
}

bool ShownClock::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  auto* ev = static_cast<xcb_generic_event_t*>(message);
  if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
  if (p->atom != atom_) return false;
  auto it = pending_.find(p->window);
  if (it == pending_.end() || it->second.empty()) return true;
  Done done = std::move(it->second.front());
  it->second.pop_front();
  if (it->second.empty()) pending_.erase(it);
  done(p->time ? p->time : 1);
  return true;
}

}  // namespace tav::ui::qt
