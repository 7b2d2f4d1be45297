#pragma once

#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QRect>

#include "common/controls/GridLayout.h"
#include "player/settings/ResConfig.h"

class QPainter;

// The post overlay's layout and painting, shared by the overlay over the video and its preview
// on the option page: posts become rows of framed cells by the look's layout mode, and the
// popup is painted in colour or as an opacity mask.
class ResLayout {
public:
  enum Mode { kNormal, kSimple, kCompact };

  // One run of a name; only a bold run may take the bold font.
  struct Run {
    std::wstring text;
    bool bold = true;
  };
  // A post as the layout shows it: texts already decoded, filtered and formed for the mode.
  struct Post {
    std::wstring number;
    std::vector<Run> name;  // the runs of the first line, blanks included
    std::wstring mail;
    std::wstring date;     // normal layout
    std::wstring time;     // simple and compact layouts
    std::wstring id;       // empty: no ID parts
    std::wstring counter;  // the ID's post count, empty for none
    std::wstring message;
    sl::ResConfig::Colors11 scheme{};    // the post's colours, chosen by the mail
    sl::ResConfig::Colors11 idScheme{};  // the ID's, chosen by its post count
    sl::ResConfig::Colors6 box{};
  };

  static Mode ModeOf(int formatType);
  // Types 1, 3 and 5 show only names that are not the board's default one.
  static bool HidesDefaultName(int formatType);
  static std::wstring Separator(int punct);

  // Rebuilds the grid from the posts with the painter's current font as the normal one.
  static void Build(QPainter& dc, const sl::ResConfig& look, const std::vector<Post>& posts, const QFont& normal,
                    const QFont& bold, layout::GridLayout& grid);
  // The popup's size: the grid grown by the back margins.
  static QSize PopupSize(const sl::ResConfig& look, const layout::GridLayout& grid);
  // Background, post frames and texts over popup in colour; or, as a mask, the background grey
  // with every text in the text grey.
  static void Paint(QPainter& dc, const QRect& popup, const sl::ResConfig& look, const layout::GridLayout& grid,
                    bool mask, int textGrey, int backGrey);
  // The popup as an image of its size: with per-pixel opacity its pixels carry the opacities,
  // otherwise it is opaque and the window's one opacity applies. Null when it cannot be made.
  static QImage Render(const sl::ResConfig& look, const layout::GridLayout& grid, const QFont& font);
};
