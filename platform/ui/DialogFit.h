#pragma once

#include <QSize>

class QDialog;
class QTreeWidget;
class QWidget;

namespace qvl::ui {

class PageScroller;

// A dialog made to fit the screen it opens on. Its natural size is what its layout asks for with
// its pages whole (they lie in a PageScroller) and a tree of pages beside them as wide as its
// items; where the room on the screen allows, the dialog has that size, else it is as large as
// the room and its pages scroll, while what lies outside them (the tree, a caption, OK and
// Cancel) keeps its place in the dialog.
class DialogFit {
public:
  // tree: the dialog's tree of pages, never narrower than treeWidth; may be null.
  DialogFit(QDialog& dialog, PageScroller& pages, QTreeWidget* tree = nullptr, int treeWidth = 0);

  // The room on the screen the dialog opens on (its owner's, else its own): the work area less
  // the frame the window manager draws.
  static QSize RoomOnScreen(const QWidget& dialog);
  // How wide a tree must be to show its items whole: beside its scroll bar when its rows are
  // more than its height holds.
  static int TreeWidth(const QTreeWidget& tree, int height);

  // Lays the dialog out for that room, its pages at their top left; the size it then has.
  QSize Fit(QSize room);
  QSize NaturalSize() const { return natural_; }
  // The pages are larger than the room the dialog gives them.
  bool Scrolls() const { return scrolls_; }

private:
  QDialog& dialog_;
  PageScroller& pages_;
  QTreeWidget* tree_;
  int treeWidth_;
  QSize natural_;
  bool scrolls_ = false;
};

}  // namespace qvl::ui
