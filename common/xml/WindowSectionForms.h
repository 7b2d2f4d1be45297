#pragma once

#include "common/xml/ItemForms.h"

// The window and dialog keys both programs store alike, for the two-way binders (XmlLoader,
// XmlSaver). Paths are absolute below `root`; records are const when saving.

namespace sl {

// `placement`: read whole or not at all (a partial rectangle would put the window anywhere).
template <class B, class R>
void BindPlacementKeys(B& b, R& rect, const qvl::RECT& fallback) {
  if constexpr (B::kSaving) {
    b.Element(L"placement");
    b.Int(L"left", rect.left);
    b.Int(L"top", rect.top);
    b.Int(L"right", rect.right);
    b.Int(L"bottom", rect.bottom);
  } else if (!ReadRect(b.Base().GetChild(L"placement"), rect)) {
    rect = fallback;
  }
}

// `dialog.thread` with its two lists. The column widths are read each program's way: the board
// browser's (emptyIsOnePiece: an empty text is one empty piece, so the first width becomes 0)
// or the player's (an empty text changes nothing).
template <class B, class T>
void BindThreadDialogKeys(B& b, T& t, bool emptyIsOnePiece) {
  b.Element(L"dialog.thread");
  b.Int(L"width", t.width);
  b.Int(L"height", t.height);
  if (emptyIsOnePiece) {
    b.IntList(L"column", t.column);
  } else {
    b.Array(L"column", t.column);
  }
  b.Flag(L"stop", t.stop);
  b.Flag(L"stretch", t.stretch);
  b.Flag(L"datetime", t.datetime);
  b.Flag(L"close", t.close);
  b.Links(L"dialog.thread.links", t.links);
  b.Links(L"dialog.thread.threads", t.threads);
}

// A dialog's `width` and `height` under its path.
template <class B, class S>
void BindSizeKeys(B& b, const wchar_t* path, S& size) {
  b.Element(path);
  b.Int(L"width", size.width);
  b.Int(L"height", size.height);
}

}  // namespace sl
