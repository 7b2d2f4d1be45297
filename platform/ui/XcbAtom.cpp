/*
 * Turns an atom's name into its number with one blocking round trip to the server, and frees the
 * reply itself.
 */
#include "platform/ui/XcbAtom.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qvl::ui {

xcb_atom_t XcbAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace qvl::ui
