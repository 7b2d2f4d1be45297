#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QWidget>

#include "board/engine/BBSOperator.h"
#include "board/engine/ResInfo.h"
#include "common/controls/GridLayout.h"
#include "common/callbacks/BoardCallbacks.h"
#include "common/boardconfig/BoardConfig.h"
#include "player/settings/ResConfig.h"
#include "player/window/ResLayout.h"
#include "platform/ui/WindowTarget.h"

class CBBSDlg;

// The post overlay of the board bar: the newest posts of the contact thread as framed boxes,
// floating over the video next to the pointer. It never takes the focus and hands every pointer
// event to the board bar. Posts are drawn as plain text.
class CResDlg : public QWidget {
public:
  static constexpr int kResUpdated = 33015;   // "レス更新終了"
  static constexpr int kResScrolled = 33187;  // "スクロール更新終了"

  // board: the live board settings (order, newly, placement), read whenever they are needed.
  CResDlg(bbs::BBSOperator& boardOperator, gl::BoardCallbacks& callbacks, const sl::BoardConfig& board);
  ~CResDlg() override;

  // The look and the bar's strip height (where the overlay starts when placed under the bar).
  void SetConfig(const sl::ResConfig& look, int barLineHeight);
  void SetOwner(CBBSDlg* bar) { owner_ = bar; }
  // Loads the operator's current window of posts and rebuilds.
  void Refresh();
  void Build(std::vector<bbs::ResInfo> posts);
  // Places the overlay at the pointer by the board settings.
  void Reposition();
  int ComputeTop(const QRect& work, int barTop) const;
  void PlaceCentred(int x, int barTop);
  void PlaceLeftOfCursor(int x, int barTop);
  void PlaceRightOfCursor(int x, int barTop);
  // Topmost without activation, or hidden.
  void Show(bool visible);

  // The posts as the layout sees them (for the preview's tests and for the overlay itself).
  static ResLayout::Post Prepare(const sl::ResConfig& look, const sl::BoardConfig& board, const bbs::ResInfo& res,
                                 const std::wstring& defaultName);
  // The name split at its bold tags: text before "</b>" or the end is bold, before "<b>" not.
  static std::vector<ResLayout::Run> SplitName(const std::wstring& name);
  // The time of a post's date for the short layouts.
  static std::wstring TimeOf(const std::wstring& date, bool second);
  // The left edge of each placement for a popup of width w in the work area.
  static int LeftCentred(const QRect& work, int x, int w);
  static int LeftOfCursor(const QRect& work, int x, int w);
  static int RightOfCursor(const QRect& work, int x, int w);

  int PopupWidth() const { return width_; }
  int PopupHeight() const { return height_; }
  const layout::GridLayout& Grid() const { return grid_; }
  const QImage& Content() const { return content_; }
  const sl::ResConfig& Look() const { return look_; }
  // Where the screen's work area is asked for; tests give a fixed one.
  std::function<QRect(const QPoint&)> workArea;
  std::function<QPoint()> cursorPos;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void MakeFonts();
  void ApplyOpacity();
  QPoint ToBar(const QPoint& local) const;
  QRect WorkAt(const QPoint& point) const;
  void Place(int left, int top);

  bbs::BBSOperator& operator_;
  gl::BoardCallbacks& callbacks_;
  const sl::BoardConfig& board_;
  CBBSDlg* owner_ = nullptr;
  QFont normal_;
  QFont bold_;
  layout::GridLayout grid_;
  sl::ResConfig look_;
  int barLineHeight_ = 0;
  bool wanted_ = false;  // the bar asked for it to show
  int width_ = 0;
  int height_ = 0;
  QImage content_;
  qvl::ui::WindowTarget target_{this};
};
