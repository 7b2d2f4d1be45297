#pragma once

#include <QWidget>

#include "platform/types/WinTypes.h"

// Two panes side by side or one above the other, with a bar between them that the user drags.
// Owns both panes. The owner sets the public members, the panes, and then calls RecalcLayout.
class CLayoutCtrl : public QWidget {
public:
  explicit CLayoutCtrl(QWidget* parent = nullptr);
  ~CLayoutCtrl() override;

  // Takes the pane (null: false, nothing changes), destroying the one it replaces first, and
  // shows it; the owner lays out afterwards.
  bool SetFirstPane(QWidget* pane);
  bool SetSecondPane(QWidget* pane);
  // Destroys the second pane, as hiding the built-in browser does.
  void DestroySecondPane();
  bool HasFirstPane() const { return first_ != nullptr; }
  QWidget* FirstPane() const { return first_; }
  QWidget* SecondPane() const { return second_; }

  void RecalcLayout();
  bool RedrawAll();
  // The control's size beyond the first pane along the split: width for sides 1 and 2, height
  // for 0 and 3; the other is left alone. False without both panes.
  bool GetExtraSize(int& width, int& height) const;
  bool IsSecondPaneShown() const;
  void ShowSecondPane(bool show);

  qvl::RECT GetSplitterRect() const;
  bool IsDragging() const { return dragging_; }
  qvl::RECT DragRect() const { return dragRect_; }
  // The ghost bar while a ghost drag lasts, else null.
  QWidget* GhostBar() const { return ghost_; }

  int firstMinimum = 0;
  int secondMinimum = 0;
  int sidePosition = 300;
  int stackPosition = 100;
  int barWidth = 6;
  // 0: second above first, 1: second left of first, 2: first left of second, 3: first above second.
  int side = 3;
  // The position is the first pane's size instead of the second's.
  bool positionOfFirst = false;
  bool edge3D = false;
  qvl::COLORREF faceColor = 0xF0F0F0;
  qvl::COLORREF borderColor = 0xD0D0D0;
  bool ghostDrag = false;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool Vertical() const { return side == 1 || side == 2; }
  bool BothShown() const { return first_ && second_ && firstShown_ && secondShown_; }
  bool FromFar() const;
  int& Position() { return Vertical() ? sidePosition : stackPosition; }
  int Position() const { return Vertical() ? sidePosition : stackPosition; }
  int NearMinimum() const;
  int FarMinimum() const;
  bool OnBar(const QPoint& point) const;
  void Press(const QPoint& point);
  void SetSplitCursor();
  void DestroyPane(QWidget*& pane, bool& shown, int& minimum);
  bool SetPane(QWidget*& pane, bool& shown, int& minimum, QWidget* replacement);

  QWidget* first_ = nullptr;
  bool firstShown_ = false;
  QWidget* second_ = nullptr;
  bool secondShown_ = false;
  qvl::RECT dragRect_;
  bool dragging_ = false;
  QWidget* ghost_ = nullptr;
};
