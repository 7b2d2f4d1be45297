/*
 * Edits a list of aspect ratios by means of a CListEditSide, which reaches the vector through
 * callbacks and the list adapter. The page supplies the two number fields, the reset button and
 * the header click that sorts.
 */
#include "player/options/DisplayAspectDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include <climits>

#include "platform/ui/DialogUnits.h"
#include "player/settings/DisplayConfig.h"
#include "player/settings/WindowListSort.h"

void CDisplayAspectDlg::OnInitDialog() {
  QWidget* page = Window();
  auto* layout = new QHBoxLayout(page);
  const qvl::ui::DialogUnits units(page->font());
  side_ = std::make_unique<CListEditSide>(list_, false, page);
  CListEditSide& s = *side_;
  s.List()->SetColumns({{L"アスペクト比", units.X(90)}});
  s.AddRowButtons(false);
  // Both numbers start at 1, so a ratio entered here has no zero side.
  s.AddField({QStringLiteral("横"), 1, INT_MAX, 4, [this](int row) { return aspect[row].x; },
              [this](int row, int value) { aspect[row].x = value; }});
  s.AddField({QStringLiteral("縦"), 1, INT_MAX, 3, [this](int row) { return aspect[row].y; },
              [this](int row, int value) { aspect[row].y = value; }});
  s.AddButton(QStringLiteral("すべてデフォルト"), [this] {
    // Assigning keeps the same vector object, so the adapter's pointer to it stays good.
    aspect = sl::DisplayConfig::DefaultAspects();
    side_->ResetToFirst();
  });
  s.OnHeaderClick([this](int) { Sort(); });
  layout->addWidget(s.Widget());
  s.ResetToFirst();
}

void CDisplayAspectDlg::Sort() {
  // The first click passes false for descending, the next true, and so on in turn.
  sl::WindowListSort::Aspects(aspect, descending_);
  descending_ = !descending_;
}
