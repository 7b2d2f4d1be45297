#pragma once

#include <xcb/xcb.h>

namespace qvl::ui {

// The atom of the name on the connection, made when the server has none yet; XCB_ATOM_NONE when
// the server does not answer.
xcb_atom_t XcbAtom(xcb_connection_t* c, const char* name);

}  // namespace qvl::ui
