#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QTimer>
#include <QWidget>

#include "player/settings/PlayerConfig.h"
#include "player/settings/StatusConfig.h"
#include "player/window/PlayerAccess.h"
#include "platform/ui/MenuTable.h"
#include "player/window/StatusPainter.h"

class QMenu;

// The lowest bar under the video: the playback fields, their form menus, mute and volume by
// mouse, and the channel-information popup over the channel name.
class CStatusDlg : public QWidget {
public:
  // What the bar asks of the rest of the player.
  struct Host {
    std::function<StatusValues()> values;
    std::function<void(const QPoint& screenTopLeft)> showChannelPopup;
    std::function<void()> hideChannelPopup;
    std::function<void()> updateChannelInfo;           // the PeerCast manager's refresh
    std::function<std::vector<std::wstring>()> links;  // addresses of the channel information
    std::function<void(const QPoint&)> middleTransfer; // to the sub-pane, in its coordinates
    std::function<void(int action)> mouseAction;
    // Shows the menu at the cursor and answers the chosen command (0 for none); tests answer here.
    std::function<int(QMenu& menu)> trackMenu;
  };

  // settings: the live settings; the bar writes the volume, mute and field forms into them.
  CStatusDlg(sl::PlayerConfig& settings, PlayerAccess player, Host host, QWidget* parent = nullptr);

  void SetConfig(const sl::StatusConfig& look);
  void Paint(QPainter& painter);

  // A form menu: checks the item of the current value and stores the chosen value in the field
  // and in the setting. table: {command, value}.
  void ChooseFromMenu(int field, int position, int& setting, const std::vector<std::pair<int, int>>& table);

  int BarHeight() const { return barHeight_; }
  StatusPainter& Painter() { return painter_; }
  bool shown = false;
  std::wstring title;
  std::wstring gesture;

  void OnTimer();
  void OnSliderTimer();

  // The menus, for the tests and for ChooseFromMenu.
  static std::vector<qvl::ui::MenuItemSpec> MenuTable(int position);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  // What the bar last showed, or is about to show again.
  struct Showing {
    std::array<std::wstring, StatusPainter::kFields> texts;
    std::wstring gesture, title;
    int volume = 0;
    bool mute = false, slider = false;
    bool operator==(const Showing&) const = default;
  };
  StatusValues Values() const;
  bool PeerCast() const;
  bool On(int field, const QPoint& point) const;
  void OnMouseMove(const QPoint& point);
  void OnLButtonDown(const QPoint& point);
  void OnRButtonDown(const QPoint& point);
  void OnRButtonUp(const QPoint& point);
  void ChannelMenu(const QPoint& point);
  void TakeFocus();
  int Track(QMenu& menu);

  sl::PlayerConfig& settings_;
  PlayerAccess player_;
  Host host_;
  QFont font_;
  int barHeight_ = 16;
  sl::StatusConfig look_;
  StatusPainter painter_;
  bool pressed_ = false;
  bool volumeDragging_ = false;
  QTimer timer_;
  QTimer sliderTimer_;
  std::optional<Showing> showing_;  // none before the first tick
};
