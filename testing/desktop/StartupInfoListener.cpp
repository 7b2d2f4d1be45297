/*
 * Collects X11 startup notifications by selecting property changes on the root window and joining
 * the client messages that arrive there. The constructor sets up the selection, so only what is
 * sent after it is heard. Messages() drains the event queue without blocking and keeps unfinished
 * texts between calls.
 */
#include "testing/desktop/StartupInfoListener.h"

#include <cstdlib>

#include "testing/desktop/XcbWindows.h"

namespace qvl::testing {

StartupInfoListener::StartupInfoListener(const std::string& display) : x_(std::make_unique<XcbWindows>(display)) {
  if (!x_->Ok()) return;
  begin_ = x_->Atom("_NET_STARTUP_INFO_BEGIN");
  more_ = x_->Atom("_NET_STARTUP_INFO");
  // The messages go to the root window for whoever selected its property changes.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // The checked form waits for the server's answer, so the selection is in force once the
  // constructor returns.
  xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(x_->Connection(), x_->Root(), XCB_CW_EVENT_MASK, &mask);
  std::free(xcb_request_check(x_->Connection(), cookie));
}

StartupInfoListener::~StartupInfoListener() = default;

bool StartupInfoListener::Ok() const { return x_->Ok() && begin_ != XCB_ATOM_NONE; }

const std::vector<std::string>& StartupInfoListener::Messages() {
  if (!Ok()) return messages_;
  while (xcb_generic_event_t* event = xcb_poll_for_event(x_->Connection())) {
    // The top bit only marks an event as sent by another client, so it is masked off.
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (message->format == 8 && (message->type == begin_ || message->type == more_)) {
        // Pieces are kept by the window they name, so messages of several senders may interleave.
        std::string& text = partial_[message->window];
        if (message->type == begin_) text.clear();
        for (int i = 0; i < 20; ++i) {
          const char c = static_cast<char>(message->data.data8[i]);
          // A zero byte ends a message: 45 characters arrive as 20, 20 and 5 plus the zero.
          if (c == '\0') {
            messages_.push_back(text);
            text.clear();
            break;
          }
          text += c;
        }
      }
    }
    std::free(event);
  }
  return messages_;
}

}  // namespace qvl::testing
