/*
 * Takes a snapshot of the windows shown on an X11 desktop and answers which of them lies under a
 * point. Read gets the window ids from the manager's stacking list, or from the root's children
 * when that list is empty, walks them from the top down and lets FrameOf drop or measure each one.
 * FrameAt then works on the finished list alone and sends nothing to the server, so its answer is
 * as old as the list. The requests wait for their replies one after another, so the cost of Read
 * grows with the number of windows.
 */
#include "platform/ui/X11WindowFrames.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <xcb/xcb.h>

namespace qvl::ui {
namespace {

// xcb allocates replies with malloc, so they are released with free, on early returns too.
template <class T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Asks only for an atom that already exists (the 1), so a name no client has used yet gives
// XCB_ATOM_NONE instead of being created.
xcb_atom_t InternAtom(xcb_connection_t* c, std::string_view name) {
  XcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit items of a window property (empty when absent).
std::vector<std::uint32_t> Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  // An atom the server does not know cannot be set on a window, so the round trip is spared.
  if (property == XCB_ATOM_NONE) return {};
  XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr), &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 16 bytes make 4 items.
  return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

bool Contains(const std::vector<std::uint32_t>& list, std::uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Looked up once for a whole Read, since each name costs a round trip to the server.
struct Atoms {
  explicit Atoms(xcb_connection_t* c)
      : stacking(InternAtom(c, "_NET_CLIENT_LIST_STACKING")),
        extents(InternAtom(c, "_NET_FRAME_EXTENTS")),
        state(InternAtom(c, "_NET_WM_STATE")),
        hidden(InternAtom(c, "_NET_WM_STATE_HIDDEN")),
        type(InternAtom(c, "_NET_WM_WINDOW_TYPE")),
        desktop(InternAtom(c, "_NET_WM_WINDOW_TYPE_DESKTOP")) {}
  xcb_atom_t stacking, extents, state, hidden, type, desktop;
};

// The window's rectangle on the root, widened by the frame the manager draws; false for a
// window that is not shown.
bool FrameOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, const Atoms& atoms, bool managed,
             qvl::RECT& rect) {
  XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
  // A window may be destroyed after it was listed; its request then fails, the reply is null and
  // the window is skipped.
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  // Applies only to the root's children; a client that the manager lists is kept whatever this
  // flag says.
  if (!managed && attributes->override_redirect) return false;  // menus, tooltips
  // An absent property reads as an empty list, so a window without states or a type passes both
  // checks.
  if (Contains(Property32(c, window, atoms.state, XCB_ATOM_ATOM), atoms.hidden)) return false;
  if (Contains(Property32(c, window, atoms.type, XCB_ATOM_ATOM), atoms.desktop)) return false;
  XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                              &std::free);
  // A manager usually puts a client inside a frame window of its own, so the position in the
  // geometry is relative to that parent; translating the client's corner (0, 0) gives its place on
  // the root.
  XcbReply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr), &std::free);
  if (!geometry || !origin) return false;
  rect = {origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height};
  const auto extents = Property32(c, window, atoms.extents, XCB_ATOM_CARDINAL);  // left, right, top, bottom
  // A client at (100, 100) of 400x300 with extents 2, 2, 20, 2 becomes left 98, top 80, right 502,
  // bottom 402. Without four extents the bare client rectangle stands.
  if (extents.size() == 4) {
    rect.left -= static_cast<int>(extents[0]);
    rect.right += static_cast<int>(extents[1]);
    rect.top -= static_cast<int>(extents[2]);
    rect.bottom += static_cast<int>(extents[3]);
  }
  return true;
}

}  // namespace

std::vector<X11WindowFrames::Frame> X11WindowFrames::Read(const std::vector<std::uint32_t>& exclude) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 && x11->connection() ? Read(x11->connection(), exclude) : std::vector<Frame>{};
}

std::vector<X11WindowFrames::Frame> X11WindowFrames::Read(xcb_connection_t* c, const std::vector<std::uint32_t>& exclude) {
  std::vector<Frame> frames;
  if (!c || xcb_connection_has_error(c)) return frames;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return frames;
  const xcb_window_t root = screen->root;
  const Atoms atoms(c);
  // Bottom to top in both lists.
  std::vector<std::uint32_t> windows = Property32(c, root, atoms.stacking, XCB_ATOM_WINDOW);
  // Also false when the manager's list is there but empty.
  const bool managed = !windows.empty();
  if (!managed) {
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (tree) {
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
  }
  // Reversed so that the topmost window comes first, which FrameAt relies on.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (Contains(exclude, *it)) continue;
    Frame frame{*it, {}};
    if (FrameOf(c, root, *it, atoms, managed, frame.rect)) frames.push_back(frame);
  }
  return frames;
}

// The first hit wins, as the list runs from the top down; out is left untouched when nothing
// contains the point.
bool X11WindowFrames::FrameAt(const std::vector<Frame>& frames, const qvl::POINT& p, qvl::RECT& out) {
  for (const Frame& f : frames) {
    if (p.x >= f.rect.left && p.x < f.rect.right && p.y >= f.rect.top && p.y < f.rect.bottom) {
      out = f.rect;
      return true;
    }
  }
  return false;
}

}  // namespace qvl::ui
