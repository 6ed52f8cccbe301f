#pragma once

// What the window manager and the desktop's task bar and notification area
// see of a window on the X server of a test (tests/support/xserver.h), and
// what they do to it, through a connection of their own. Link xcb.

#include <xcb/xcb.h>

#include <QByteArray>
#include <cstdlib>

namespace testsupport {

class XDesktop {
 public:
  // ICCCM's WM_STATE of a top-level window; Withdrawn also where it has none.
  enum class WmState { Withdrawn = 0, Normal = 1, Iconic = 3 };

  XDesktop() : connection_(xcb_connect(nullptr, &screenNumber_)) {
    if (!Ok()) return;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber_; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
  }
  ~XDesktop() { xcb_disconnect(connection_); }
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  [[nodiscard]] bool Ok() const { return xcb_connection_has_error(connection_) == 0; }

  [[nodiscard]] WmState StateOf(xcb_window_t window) {
    const xcb_atom_t wmState = Atom("WM_STATE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, wmState, wmState, 0, 2), nullptr);
    WmState state = WmState::Withdrawn;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
      state = static_cast<WmState>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return state;
  }

  // What a task bar sends when the operator picks the window's entry.
  void ActivateFromTaskBar(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;  // the request comes from a pager or task bar
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
  }

  // The window's close box: with a window manager, the request to it to
  // close the window, which it passes on to the window; without one, the
  // WM_DELETE_WINDOW message that a window manager sends. Returns once the
  // server has it.
  void PressCloseBox(xcb_window_t window, bool windowManager) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    xcb_window_t to = window;
    uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
    if (windowManager) {
      event.type = Atom("_NET_CLOSE_WINDOW");
      event.data.data32[0] = XCB_CURRENT_TIME;
      event.data.data32[1] = 2;  // the request comes from the user's own tool
      to = root_;
      mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    } else {
      event.type = Atom("WM_PROTOCOLS");
      event.data.data32[0] = Atom("WM_DELETE_WINDOW");
      event.data.data32[1] = XCB_CURRENT_TIME;
    }
    std::free(xcb_request_check(
        connection_,
        xcb_send_event_checked(connection_, 0, to, mask, reinterpret_cast<const char*>(&event))));
  }

  // Makes a notification area present: owns the system tray selection of the
  // screen and announces it as a tray host does (docking requests go unanswered).
  void HostNotificationArea() {
    trayOwner_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, trayOwner_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection =
        Atom(QByteArray("_NET_SYSTEM_TRAY_S") + QByteArray::number(screenNumber_));
    xcb_set_selection_owner(connection_, trayOwner_, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = root_;
    event.type = Atom("MANAGER");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = selection;
    event.data.data32[2] = trayOwner_;
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
  }

 private:
  xcb_atom_t Atom(const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, name.size(), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
  }

  int screenNumber_ = 0;
  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t trayOwner_ = XCB_WINDOW_NONE;
};

}  // namespace testsupport
