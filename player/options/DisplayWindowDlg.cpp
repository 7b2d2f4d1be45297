/*
 * Builds two editable lists, zoom percentages and window sizes, each run by a CListEditSide whose
 * callbacks read and write the page's own vectors by row. A default button or a header click
 * changes the vector first, and the side then shows the new content. OnInitDialog creates both
 * sides, so the accessors give null before it and again after OnDestroy.
 */
#include "player/options/DisplayWindowDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include "platform/ui/DialogUnits.h"
#include "player/settings/DisplayConfig.h"
#include "player/settings/WindowListSort.h"

void CDisplayWindowDlg::OnInitDialog() {
  QWidget* page = Window();
  auto* layout = new QHBoxLayout(page);
  const qvl::ui::DialogUnits units(page->font());

  zoomSide_ = std::make_unique<CListEditSide>(zoomList_, true, page);
  CListEditSide& z = *zoomSide_;
  z.List()->SetColumns({{L"", units.X(18)}, {L"倍率", units.X(70)}});
  z.AddRowButtons(true);
  z.AddField({QStringLiteral("倍率"), 10, 1000, 100, [this](int row) { return zoom[row].percent; },
              [this](int row, int value) { zoom[row].percent = value; }});
  z.AddButton(QStringLiteral("すべてデフォルト"), [this] {
    // zoomList_ was built on this vector's address, which the assignment leaves unchanged.
    zoom = sl::DisplayConfig::DefaultZooms();
    zoomSide_->ResetToFirst();
  });
  z.OnHeaderClick([this](int column) { SortZoom(column); });
  layout->addWidget(z.Widget());

  sizeSide_ = std::make_unique<CListEditSide>(sizeList_, true, page);
  CListEditSide& s = *sizeSide_;
  s.List()->SetColumns({{L"", units.X(18)}, {L"サイズ", units.X(70)}});
  s.AddRowButtons(true);
  s.AddField({QStringLiteral("横"), 16, 10000, 800, [this](int row) { return size[row].width; },
              [this](int row, int value) { size[row].width = value; }});
  s.AddField({QStringLiteral("縦"), 16, 10000, 600, [this](int row) { return size[row].height; },
              [this](int row, int value) { size[row].height = value; }});
  s.AddButton(QStringLiteral("すべてデフォルト"), [this] {
    size = sl::DisplayConfig::DefaultSizes();
    sizeSide_->ResetToFirst();
  });
  s.OnHeaderClick([this](int column) { SortSize(column); });
  layout->addWidget(s.Widget());

  z.ResetToFirst();
  s.ResetToFirst();
}

void CDisplayWindowDlg::SortZoom(int column) {
  // The flag gives the order for this click and is flipped for the next. Each column keeps its
  // own: clicks on 0, 1, 0 pass false, false, true.
  bool& descending = descending_[column == 0 ? 0 : 1];
  sl::WindowListSort::Zooms(zoom, column, descending);
  descending = !descending;
}

void CDisplayWindowDlg::SortSize(int column) {
  bool& descending = descending_[column == 0 ? 2 : 3];
  sl::WindowListSort::Sizes(size, column, descending);
  descending = !descending;
}

void CDisplayWindowDlg::OnDestroy() {
  // The sides' destructors reach into their widgets, so both must go while those widgets still
  // exist.
  zoomSide_.reset();
  sizeSide_.reset();
}
