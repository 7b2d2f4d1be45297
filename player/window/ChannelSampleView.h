#pragma once

#include <string>

#include "player/settings/ChannelConfig.h"
#include "player/window/SampleView.h"

// The channel-information window's preview on its look page: a fixed information text in the
// window's box, over the pattern, with the look's opacity.
class CChannelSampleView : public CSampleView {
public:
  static constexpr const wchar_t* kSampleText =
      L"チャンネル名 (TYPE) [0/0] 1000kbps\r\n  [ジャンル - 詳細]\r\n  「コメント」\r\n  アーティスト/タイトル/アルバム";

  explicit CChannelSampleView(QWidget* parent = nullptr) : CSampleView(parent) {}

  void DrawSample(QPainter& painter, const QRect& client) override;

  void SetLook(const sl::ChannelConfig& look);
  sl::ChannelConfig& Look() { return look_; }

private:
  sl::ChannelConfig look_;
  std::wstring text_;
};
