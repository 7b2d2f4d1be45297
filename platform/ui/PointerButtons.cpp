/*
 * Asks the X server for the pointer's button mask, and falls back to Qt's record when there is no
 * X connection, screen or reply.
 */
#include "platform/ui/PointerButtons.h"

#include <QGuiApplication>

#include <cstdlib>

#include <xcb/xcb.h>

namespace qvl::ui {

bool LeftButtonHeld() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen) {
      // Waits for the server's answer; the reply is allocated by xcb and must be freed here.
      xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
      if (reply) {
        const bool held = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
        std::free(reply);
        return held;
      }
    }
  }
  return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

}  // namespace qvl::ui
