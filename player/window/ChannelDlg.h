#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "player/engine/PeerCastManager.h"
#include "player/settings/ChannelConfig.h"
#include "platform/ui/WindowTarget.h"

// The channel's information text in a small borderless popup on top of the status bar, with one
// opacity for the whole window or separate ones for the text and the background. The text is
// shown as plain text.
class CChannelDlg : public QWidget {
public:
  static constexpr int kUpdateStarted = 33010;  // "チャンネル情報更新開始"
  static constexpr int kUpdateEnded = 33011;    // "チャンネル情報更新終了"
  static constexpr int kMinimumUpdateMs = 250;

  // updateTexts rebuilds the manager's display texts from the live settings.
  CChannelDlg(network::PeerCastManager& manager, std::function<void()> updateTexts, QWidget* parent = nullptr);
  ~CChannelDlg() override;

  void ApplyConfig(const sl::ChannelConfig& look);
  void SetFormat(int format) { format_ = format; }
  // The manager's information text, or "チャンネル情報未取得" before there is any.
  void Refresh();
  void SetText(const std::wstring& text);
  // Bottom-left corner at (x, y) in screen pixels, kept inside the monitor horizontally.
  void MoveNear(int x, int y);
  void ShowPopup(bool show);

  void OnCommand(int command);
  void OnTimer();

  // The left edge for a box of width w whose corner would be at x.
  static int LeftOnMonitor(const QRect& monitor, int x, int w);

  const std::wstring& Text() const { return text_; }
  int BoxWidth() const { return width_; }
  int BoxHeight() const { return height_; }
  const QImage& Content() const { return content_; }
  const sl::ChannelConfig& Look() const { return look_; }
  bool TimerActive() const { return timer_.isActive(); }

  // Millisecond ticks and the monitor at the cursor; tests give their own.
  std::function<std::int64_t()> tick;
  std::function<QRect()> monitor;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void ApplyOpacity();
  void StartRefreshTimer();
  std::int64_t Now() const;

  network::PeerCastManager& manager_;
  std::function<void()> updateTexts_;
  std::wstring text_;
  QFont font_;
  int width_ = 0;
  int height_ = 0;
  int format_ = 0;
  sl::ChannelConfig look_;
  std::int64_t updateStart_ = 0;
  QImage content_;
  QTimer timer_;
  qvl::ui::WindowTarget target_{this};
};
