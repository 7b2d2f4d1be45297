#pragma once

#include <array>
#include <memory>
#include <vector>

#include "player/options/ListEditSide.h"
#include "common/options/OptionPage.h"
#include "player/settings/WindowSize.h"
#include "player/settings/WindowZoom.h"
#include "player/settings/WindowSizeList.h"
#include "player/settings/WindowZoomList.h"

// "倍率/サイズ": the zoom list and the window-size list side by side, edited in place.
class CDisplayWindowDlg : public COptionPage {
public:
  static constexpr int kTemplateId = 155;

  CDisplayWindowDlg() : COptionPage(kTemplateId) {}

  std::vector<sl::WindowZoom> zoom;
  std::vector<sl::WindowSize> size;

  CListEditSide* ZoomSide() const { return zoomSide_.get(); }
  CListEditSide* SizeSide() const { return sizeSide_.get(); }
  // What a click on a column header does: a stable sort, the next click the other way.
  void SortZoom(int column);
  void SortSize(int column);

protected:
  void OnInitDialog() override;
  void OnDestroy() override;

private:
  utl::WindowZoomList zoomList_{&zoom};
  utl::WindowSizeList sizeList_{&size};
  std::array<bool, 4> descending_{};  // zoom column 0 and 1, size column 0 and 1
  std::unique_ptr<CListEditSide> zoomSide_;
  std::unique_ptr<CListEditSide> sizeSide_;
};
