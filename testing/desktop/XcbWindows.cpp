/*
 * Wraps one xcb connection to create windows, set properties and read back pixels and positions.
 * Requests that have no reply are followed by Sync(), while the reading calls wait for their own
 * replies. Apart from Ok(), the methods count on a working connection, since most of them use the
 * screen found by the constructor. Window ids come in as decimal text where they stem from
 * xdotool, and as numbers where they were made here.
 */
#include "testing/desktop/XcbWindows.h"

#include <cstdlib>
#include <cstring>

namespace qvl::testing {

XcbWindows::XcbWindows(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
  // The first screen of the server is used, whatever screen the display string names.
  if (!xcb_connection_has_error(c_)) screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
}

// xcb_connect gives an object to be released even when connecting failed, so this runs in either
// case.
XcbWindows::~XcbWindows() { xcb_disconnect(c_); }

bool XcbWindows::Ok() const { return !xcb_connection_has_error(c_) && screen_; }

xcb_window_t XcbWindows::Root() const { return screen_->root; }

xcb_window_t XcbWindows::Window(int x, int y, int w, int h, bool map, bool overrideRedirect) {
  const xcb_window_t id = xcb_generate_id(c_);
  // An override-redirect window is mapped without the window manager stepping in, so it gets no
  // frame.
  const std::uint32_t values[] = {overrideRedirect ? 1u : 0u};
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, screen_->root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen_->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
  if (map) xcb_map_window(c_, id);
  // This waits for the X server only; a window manager may still be busy framing the window
  // afterwards.
  Sync();
  return id;
}

void XcbWindows::Set32(xcb_window_t window, const char* property, xcb_atom_t type, const std::vector<std::uint32_t>& values) {
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, Atom(property), type, 32, static_cast<std::uint32_t>(values.size()),
                      values.data());
  Sync();
}

xcb_atom_t XcbWindows::Atom(const char* name) {
  // The 0 means that the atom is created when the name is not known yet, so XCB_ATOM_NONE comes
  // back only when the request fails.
  auto* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

int XcbWindows::DarkPixels(int x, int y, int width, int height, int below) {
  int dark = 0;
  // The grey level is the plain average of the three channels: 0x306090 gives (48 + 96 + 144) / 3
  // = 96, which is dark for a limit of 128 but not for 96. An unreadable rectangle counts as 0.
  for (const std::uint32_t pixel : Pixels(x, y, width, height))
    dark += static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3 < below;
  return dark;
}

std::vector<std::uint32_t> XcbWindows::Pixels(int x, int y, int width, int height) {
  std::vector<std::uint32_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  // The image is taken from the root window, so it shows what is on the screen there, whichever
  // window drew it. The server refuses a rectangle that reaches beyond the screen, which ends as
  // an empty result.
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
      nullptr);
  if (!reply) return pixels;
  const std::uint8_t* data = xcb_get_image_data(reply);
  const int length = xcb_get_image_data_length(reply);
  // 24-bit screens come as 4 bytes a pixel (BGRx).
  for (int i = 0; i + 2 < length; i += 4)
    pixels.push_back(static_cast<std::uint32_t>(data[i + 2]) << 16 | static_cast<std::uint32_t>(data[i + 1]) << 8 | data[i]);
  std::free(reply);
  return pixels;
}

qvl::RECT XcbWindows::ClientOf(const std::string& window) {
  const auto id = static_cast<xcb_window_t>(std::stoul(window));
  qvl::RECT r{};
  auto* size = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr);
  // Geometry gives a position relative to the parent, which is the manager's frame for a framed
  // window, so the window's origin is translated to root coordinates instead.
  auto* place = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, id, screen_->root, 0, 0), nullptr);
  if (size && place) r = {place->dst_x, place->dst_y, place->dst_x + size->width, place->dst_y + size->height};
  std::free(size);
  std::free(place);
  return r;
}

std::optional<qvl::RECT> XcbWindows::FrameOf(const std::string& window) {
  const auto id = static_cast<xcb_window_t>(std::stoul(window));
  auto* reply = xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, id, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
  std::optional<qvl::RECT> frame;
  // Four 32-bit values make 16 bytes; a missing or differently shaped property leaves the result
  // empty.
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));  // left, right, top, bottom
    const qvl::RECT client = ClientOf(window);
    // A width of 0 means that ClientOf could not read the window. Otherwise a client at
    // 100,100-300,200 with extents 2, 2, 20, 4 has the frame 98,80-302,204.
    if (client.Width() > 0)
      frame = qvl::RECT{client.left - static_cast<int>(e[0]), client.top - static_cast<int>(e[2]),
                        client.right + static_cast<int>(e[1]), client.bottom + static_cast<int>(e[3])};
  }
  std::free(reply);
  return frame;
}

// The server handles the requests of one connection in order, so the reply to this cheap query
// shows that all earlier ones were processed.
void XcbWindows::Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

}  // namespace qvl::testing
