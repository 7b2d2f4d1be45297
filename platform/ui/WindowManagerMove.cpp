/*
 * Lets the X window manager carry on a window drag by sending it a _NET_WM_MOVERESIZE client
 * message through the root window. The connection, the screen and the manager's list of supported
 * atoms are checked first, and a check that fails returns false before anything is sent. Only then
 * is the pointer released and the message sent.
 */
#include "platform/ui/WindowManagerMove.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include "platform/ui/XcbAtom.h"

namespace qvl::ui {

namespace {

// Whether the manager lists the atom among those it supports.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
  const xcb_atom_t supported = XcbAtom(c, "_NET_SUPPORTED");
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool found = false;
  // An absent property comes back with format 0, so it counts as not supported.
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes and an atom takes four: 12 bytes hold 3 atoms.
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == atom;
  }
  std::free(reply);
  return found;
}

}  // namespace

bool StartWindowManagerMove(QWindow& window, const QPoint& pressGlobal) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (c == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t moveResize = XcbAtom(c, "_NET_WM_MOVERESIZE");
  if (screen == nullptr || moveResize == XCB_ATOM_NONE || !Supported(c, screen->root, moveResize)) return false;
  // Qt counts in scaled units and X in device pixels: at a ratio of 2, a press at (100, 50) goes
  // out as (200, 100).
  const QPoint at = pressGlobal * window.devicePixelRatio();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = moveResize;
  message.data.data32[0] = static_cast<std::uint32_t>(at.x());
  message.data.data32[1] = static_cast<std::uint32_t>(at.y());
  message.data.data32[2] = 8;  // a move
  message.data.data32[3] = XCB_BUTTON_INDEX_1;
  message.data.data32[4] = 1;  // asked for by a program's user
  // The pointer is ours while the button is held; the manager grabs it once we let it go.
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // xcb buffers requests, so without the flush the release and the message could wait for later
  // traffic.
  xcb_flush(c);
  // True means that the message was sent, not that the manager acted on it.
  return true;
}

}  // namespace qvl::ui
