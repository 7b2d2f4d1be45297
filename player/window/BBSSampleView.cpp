/*
 * Previews the board bar by passing fixed sample texts to the same painter as the real bar.
 */
#include "player/window/BBSSampleView.h"

#include <QPainter>

void CBBSSampleView::SetSampleFont(const qvl::LOGFONTW& font) {
  CSampleView::SetSampleFont(font);
  barHeight_ = GetTextHeight() + 2 * look_.marginY;
}

void CBBSSampleView::SetConfig(const sl::BBSConfig& look) {
  look_ = look;
  // look_ is assigned first, since this computes the bar height from its marginY.
  SetSampleFont(look_.font);
  update();
}

BBSBarPainter::Texts CBBSSampleView::SampleTexts() {
  BBSBarPainter::Texts texts;
  texts.title = L"[スレッドタイトル] (1001)";
  texts.status = L"読み込み状態";
  texts.post = L"書き込み状態";
  texts.counter = L"10";
  texts.counterShown = true;
  texts.ended = true;  // past 1000 posts
  return texts;
}

void CBBSSampleView::DrawSample(QPainter& painter, const QRect& client) {
  // Centres the bar vertically: a client 100 high and a bar of 22 give 50 - 11 = 39.
  const int top = client.height() / 2 - barHeight_ / 2;
  const QRect bar(client.left() + 10, top, client.width() - 20, barHeight_);
  placed_ = BBSBarPainter::Paint(painter, bar, client.width(), look_, normal_, bold_, SampleTexts());
}
