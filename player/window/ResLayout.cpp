/*
 * Turns prepared posts into a grid of framed cells and paints that grid in colour or as an opacity
 * mask. Build adds one row per post, PopupSize adds the back margins around the result, and Render
 * calls Paint once for the colours and, with per-pixel opacity, again for the mask. Build must run
 * before the others, and with the same look: the layout mode decides how many cells a row has, and
 * Paint picks its frame columns by that mode.
 */
#include "player/window/ResLayout.h"

#include <algorithm>

#include <QPainter>

#include "common/controls/TextLayout.h"
#include "player/window/LayeredWindow.h"

namespace {

// One text block: runs side by side on its first line.
struct Block {
  // These four are references, so a block must not outlive the painter, look and fonts it was made
  // from.
  QPainter& dc;
  const sl::ResConfig& look;
  const QFont& normal;
  const QFont& bold;
  layout::TextLayout layout;

  // The part number indexes both the bold flags and the colour scheme, so one number picks a
  // text's font and its colour.
  const QFont* FontOf(int part) const { return look.bold[static_cast<std::size_t>(part)] != 0 ? &bold : &normal; }
  void Add(const std::wstring& text, const sl::ResConfig::Colors11& scheme, int part) {
    if (text.empty()) return;
    layout.AddTextRight(dc, text, scheme[static_cast<std::size_t>(part)], FontOf(part), 0);
  }
  // A run is bold when both its own flag and the look's flag for part 1 are set; the colour is
  // part 1 for either kind.
  void AddName(const ResLayout::Post& post) {
    for (const ResLayout::Run& run : post.name) {
      if (run.text.empty()) continue;
      const QFont* font = run.bold && look.bold[1] != 0 ? &bold : &normal;
      layout.AddTextRight(dc, run.text, post.scheme[1], font, 0);
    }
  }
  // Colours come from the ID's own scheme, while the bold flags still come from the look. An empty
  // counter is dropped by Add.
  void AddId(const ResLayout::Post& post) {
    if (post.id.empty()) return;
    Add(L" ID:", post.idScheme, 10);
    Add(post.id, post.idScheme, 4);
    Add(post.counter, post.idScheme, 4);
  }
};

// The first line with the wrapped message below it.
layout::TextLayout WithMessage(QPainter& dc, const sl::ResConfig& look, const Block& line, const ResLayout::Post& post,
                               const QFont& normal, const QFont& bold) {
  // The first line is copied into a shared layout, so the result does not depend on the caller's
  // block staying alive.
  layout::TextLayout block;
  block.AppendBelow(std::make_shared<layout::TextLayout>(line.layout), 0);
  const QFont* font = look.bold[5] != 0 ? &bold : &normal;
  // Lines are measured in the painter's font: the message's own while it is wrapped.
  const QFont previous = dc.font();
  dc.setFont(*font);
  block.AddWrappedText(dc, post.message, post.scheme[5], font, look.formatSpace, look.formatWidth, false);
  // The same painter measures the posts that follow, so its font is put back.
  dc.setFont(previous);
  return block;
}

}  // namespace

// Types come in pairs with one layout, the odd one also hiding the default name: 4 and 5 are both
// compact, and 5 hides it. Unlisted values fall back to the normal layout.
ResLayout::Mode ResLayout::ModeOf(int formatType) {
  switch (formatType) {
    case 2:
    case 3:
      return kSimple;
    case 4:
    case 5:
      return kCompact;
    default:
      return kNormal;
  }
}

bool ResLayout::HidesDefaultName(int formatType) { return formatType == 1 || formatType == 3 || formatType == 5; }

std::wstring ResLayout::Separator(int punct) {
  switch (punct) {
    case 0:
      return L"";
    case 1:
      return L" ";
    default:
      return L" : ";
  }
}

void ResLayout::Build(QPainter& dc, const sl::ResConfig& look, const std::vector<Post>& posts, const QFont& normal,
                      const QFont& bold, layout::GridLayout& grid) {
  grid = layout::GridLayout();
  const std::wstring separator = Separator(look.formatPunct);
  const int mx = look.boxMarginX;
  const int my = look.boxMarginY;
  // Margin where two cells meet. With boxMarginX 4, facing edges get 4 + 4 when boxPunct is set
  // and 0 when it is not, so the cells then read as one box.
  const int sx = look.boxPunct ? look.boxMarginX : 0;
  const Mode mode = ModeOf(look.formatType);
  for (const Post& post : posts) {
    layout::GridRow row;
    Block first{dc, look, normal, bold, {}};
    if (mode == kNormal) {
      first.Add(post.number, post.scheme, 0);
      first.Add(separator, post.scheme, 8);
      row.AddCell(first.layout, post.box, {mx, my, sx, my}, layout::GridElement::kAlignRight, 0);
      Block line{dc, look, normal, bold, {}};
      line.AddName(post);
      // The brackets are added even for an empty mail, which then shows as "[] ".
      line.Add(L"[", post.scheme, 9);
      line.Add(post.mail, post.scheme, 2);
      line.Add(L"] ", post.scheme, 9);
      line.Add(post.date, post.scheme, 3);
      line.AddId(post);
      row.AddCell(WithMessage(dc, look, line, post, normal, bold), post.box, {sx, my, mx, my}, 0, look.boxSeparate);
    } else {
      // The separator follows the time here, so the number gets just a blank.
      first.Add(post.number + L" ", post.scheme, 6);
      row.AddCell(first.layout, post.box, {mx, my, 0, my}, layout::GridElement::kAlignRight, 0);
      Block second{dc, look, normal, bold, {}};
      second.Add(post.time, post.scheme, 7);
      if (mode == kSimple) second.AddId(post);
      second.Add(separator, post.scheme, 8);
      // No margin on the left: number and time share one frame in Paint.
      row.AddCell(second.layout, post.box, {0, my, sx, my}, 0, 0);
      Block line{dc, look, normal, bold, {}};
      line.AddName(post);
      row.AddCell(WithMessage(dc, look, line, post, normal, bold), post.box, {sx, my, mx, my}, 0, look.boxSeparate);
    }
    grid.AppendRow(row, look.boxSpace);
  }
}

// A grid 100 wide with a backMarginX of 3 gives a popup 106 wide.
QSize ResLayout::PopupSize(const sl::ResConfig& look, const layout::GridLayout& grid) {
  const qvl::SIZE size = grid.GetSize();
  return {size.cx + 2 * look.backMarginX, size.cy + 2 * look.backMarginY};
}

void ResLayout::Paint(QPainter& dc, const QRect& popup, const sl::ResConfig& look, const layout::GridLayout& grid,
                      bool mask, int textGrey, int backGrey) {
  const qvl::POINT origin{popup.left() + look.backMarginX, popup.top() + look.backMarginY};
  if (mask) {
    // The mask draws no frames, so they take the background's opacity.
    dc.fillRect(popup, QColor(backGrey, backGrey, backGrey));
    grid.DrawWithColor(dc, origin, qvl::RGB(static_cast<qvl::BYTE>(textGrey), static_cast<qvl::BYTE>(textGrey),
                                            static_cast<qvl::BYTE>(textGrey)));
    return;
  }
  // QRect::right() is the last column inside, hence the + 1 for an exclusive edge: a popup 100
  // wide at 0 passes 0 and 100.
  utl::FillRectWithFrame(dc, {popup.left(), popup.top(), popup.right() + 1, popup.bottom() + 1}, look.backColor);
  // The column ranges must match the cells Build adds: two in the normal layout, otherwise three,
  // with 0 and 1 framed together.
  if (look.boxPunct) {
    if (ModeOf(look.formatType) == kNormal) {
      grid.DrawCellFrames(dc, origin, 0, 0);
      grid.DrawCellFrames(dc, origin, 1, 1);
    } else {
      grid.DrawCellFrames(dc, origin, 0, 1);
      grid.DrawCellFrames(dc, origin, 2, 2);
    }
  } else {
    grid.DrawCellFrames(dc, origin, 0, -1);
  }
  grid.DrawContents(dc, origin);
}

QImage ResLayout::Render(const sl::ResConfig& look, const layout::GridLayout& grid, const QFont& font) {
  const QSize size = PopupSize(look, grid);
  utl::LayeredWindow layered(size.width(), size.height(), font);
  if (!layered.IsReady()) return {};
  const QRect popup(QPoint(0, 0), size);
  {
    // The inner block ends the painter before the image is used again.
    QPainter painter(&layered.Colour());
    painter.setFont(font);
    Paint(painter, popup, look, grid, false, 0, 0);
  }
  if (!look.backOpaqueEnable) return layered.Image();
  {
    QPainter painter(&layered.Mask());
    painter.setFont(font);
    // Paint narrows the text grey to a byte, so 300 is held at 255 here instead of wrapping to 44.
    Paint(painter, popup, look, grid, true, std::clamp(look.backOpaqueText, 0, 255),
          std::clamp(look.backOpaqueBack, 0, 255));
  }
  if (!layered.ApplyMask()) return {};
  return layered.Image();
}
