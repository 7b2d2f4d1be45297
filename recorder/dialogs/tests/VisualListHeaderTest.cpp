// The list headers of the display dialog's pages: a caption wider than its section is cut at its
// end with an ellipsis, and what is drawn fits the section's label.
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/tests/QtTestApp.h"
#include "platform/ui/tests/ShownWhole.h"
#include "recorder/dialogs/TabbedDialogFit.h"
#include "recorder/dialogs/VisualChannelDlg.h"
#include "recorder/dialogs/VisualMainTabDlg.h"
#include "recorder/dialogs/tests/ShownDialogs.h"
#include "recorder/lists/CustomListCtrl.h"
#include "recorder/lists/TestListCtrl.h"

namespace {

// The captions a header hands its style to draw, with the room each had.
class DrawnCaptions : public QProxyStyle {
 public:
  struct Caption {
    QString text;
    int room = 0;
    int width = 0;
  };
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_HeaderLabel) {
      if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
        drawn.push_back({header->text, header->rect.width(), header->fontMetrics.horizontalAdvance(header->text)});
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  mutable std::vector<Caption> drawn;
};

// What the header shows of each caption, each as "caption -> drawn", and the faults found: a
// caption drawn wider than its room, or changed other than by cutting its end.
std::vector<std::string> CaptionsOf(QHeaderView& header, std::vector<std::string>& faults) {
  DrawnCaptions style;
  header.setStyle(&style);
  header.viewport()->repaint();
  header.setStyle(nullptr);
  std::vector<std::string> shown;
  QAbstractItemModel* model = header.model();
  for (int visual = 0; visual < header.count(); ++visual) {
    const int logical = header.logicalIndex(visual);
    const int left = header.sectionViewportPosition(logical);
    // Only what is in sight is drawn.
    if (header.isSectionHidden(logical) || header.sectionSize(logical) == 0 || left >= header.viewport()->width() ||
        left + header.sectionSize(logical) <= 0)
      continue;
    const QString caption = model->headerData(logical, Qt::Horizontal).toString();
    const auto at = std::find_if(style.drawn.begin(), style.drawn.end(), [&](const DrawnCaptions::Caption& c) {
      return c.text == caption || (c.text.endsWith(QChar(0x2026)) && caption.startsWith(c.text.chopped(1)));
    });
    if (at == style.drawn.end()) {
      faults.push_back(caption.toStdString() + ": not drawn as it is or cut at its end");
      continue;
    }
    if (at->width > at->room)
      faults.push_back(caption.toStdString() + ": " + std::to_string(at->width) + " px in " + std::to_string(at->room));
    shown.push_back(caption.toStdString() + " -> " + at->text.toStdString());
  }
  return shown;
}

TEST(HeaderCaptions, ANarrowSectionCutsItsCaptionAtItsEndOnTheDisplayDialogsLists) {
  QtTestApp();
  AtTheDesktopsFontAndALargerOne([](int percent) {
    ShownDisplayDialog opened;
    CVisualDlg& dialog = opened.dialog;
    // All of it in sight, as on a large screen: a header scrolled out of sight draws nothing.
    dialog.setFixedSize(dialog.Fit().Fit(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
    struct {
      int page;
      QHeaderView* header;
    } const lists[] = {{0, dialog.MainTabPage()->List()->header()}, {2, dialog.ChannelPage()->Preview()->header()}};
    bool cut = false;
    for (const auto& list : lists) {
      dialog.Tabs()->setCurrentIndex(list.page);
      QCoreApplication::processEvents();
      std::vector<std::string> faults;
      const auto shown = CaptionsOf(*list.header, faults);
      EXPECT_EQ(faults, std::vector<std::string>{}) << percent << "% page " << list.page;
      EXPECT_FALSE(shown.empty()) << percent << "% page " << list.page;
      for (const std::string& one : shown) cut = cut || one.find("…") != std::string::npos;
    }
    // The main tab page's count column is narrower than its caption at either size.
    EXPECT_TRUE(cut) << percent << "%";
  });
}

// A section narrowed step by step: its caption is whole while it fits, then loses letters from
// its end only.
TEST(HeaderCaptions, ASectionNarrowedStepByStepKeepsTheStartOfItsCaption) {
  QtTestApp();
  CTestListCtrl list;
  const QString caption = QStringLiteral("リスナー/リレー");
  list.InsertColumn(0, L"リスナー/リレー", CCustomListCtrl::kAlignCenter, 200);
  list.resize(300, 200);
  list.show();
  QCoreApplication::processEvents();
  QHeaderView& header = *list.header();
  const int whole = QFontMetrics(header.font()).horizontalAdvance(caption);
  for (int width = 200; width >= 40; width -= 20) {
    header.resizeSection(0, width);
    std::vector<std::string> faults;
    const auto shown = CaptionsOf(header, faults);
    EXPECT_EQ(faults, std::vector<std::string>{}) << width;
    ASSERT_EQ(shown.size(), 1u) << width;
    const bool cut = shown[0].find("…") != std::string::npos;
    if (width > whole + 20 || width < whole) {
      EXPECT_EQ(cut, width < whole) << width << ": " << shown[0];
    }
  }
}

}  // namespace
