/*
 * Draws the fixed sample text with the stored look through the shared box rendering; SetLook
 * replaces that look and asks for a repaint.
 */
#include "player/window/ChannelSampleView.h"

#include "player/window/BarFont.h"
#include "player/window/HintBox.h"

void CChannelSampleView::SetLook(const sl::ChannelConfig& look) {
  look_ = look;
  SetSampleFont(look_.font);
  update();
}

void CChannelSampleView::DrawSample(QPainter& painter, const QRect& client) {
  text_ = kSampleText;
  // The live window's box, its lines centred.
  utl::DrawBoxSample(painter, client, look_, utl::FontFromLogFont(look_.font), text_, 1);
}
