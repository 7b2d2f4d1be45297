#include "platform/ui/StartupNotification.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

#include "platform/ui/XcbAtom.h"

namespace qvl::ui {
std::string StartupNotification::Valid(const std::string& text) {
  if (text.size() > kMaxLength) return {};
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c > ' ' && c < 0x7f && c != '"' && c != '\'' && c != '\\';
  });
  return plain ? text : std::string();
}

bool StartupNotification::End(const std::string& id) {
  if (id.empty() || Valid(id) != id) return false;
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Other platforms (offscreen among them) may answer for X11 without a connection.
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (c == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return false;
  const xcb_atom_t begin = XcbAtom(c, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = XcbAtom(c, "_NET_STARTUP_INFO");
  if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return false;
  // The message comes from a window of the sender's; one of its own, so no shown window's
  // events mix with it.
  const xcb_window_t sender = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, screen->root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  // Twenty bytes a client message, the first of type BEGIN, the text ending with its NUL.
  const std::string message = "remove: ID=\"" + id + "\"";
  const std::size_t size = message.size() + 1;
  for (std::size_t at = 0; at < size; at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = sender;
    event.type = at == 0 ? begin : more;
    std::memcpy(event.data.data8, message.c_str() + at, std::min<std::size_t>(20, size - at));
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
  }
  xcb_destroy_window(c, sender);
  xcb_flush(c);
  return true;
}

}  // namespace qvl::ui
