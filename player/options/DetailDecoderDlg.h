#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/options/OptionPage.h"
#include "common/xml/ClassId.h"
#include "common/xml/FilterEntry.h"

namespace qvl::media {
class DecoderCatalogue;
}

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

// "デコーダ": the GPU decoding switch and the preferred video and audio decoders, chosen among
// the decoders the media layer offers. Both lists offer every decoder.
class CDetailDecoderDlg : public COptionPage {
public:
  static constexpr int kTemplateId = 145;

  // One decoder as the enumeration reports it.
  struct FilterMoniker {
    std::wstring friendlyName;
    std::wstring devicePath;
    friend bool operator==(const FilterMoniker&, const FilterMoniker&) = default;
  };
  // The decoders of the media layer; asked when the page opens and again by every "追加", which
  // takes the class id of the one whose name and path both match (none: it cannot be used).
  struct Catalogue {
    std::function<std::vector<FilterMoniker>()> enumerate;
    std::function<std::optional<sl::ClassId>(const FilterMoniker&)> classId;
  };

  CDetailDecoderDlg() : COptionPage(kTemplateId) {}

  // The media layer's decoders: the path is the libavcodec decoder name, the class id its stable id.
  static Catalogue FromMedia(std::shared_ptr<const qvl::media::DecoderCatalogue> decoders);

  bool dxva2 = true;
  std::vector<sl::FilterEntry> video;
  std::vector<sl::FilterEntry> audio;
  Catalogue catalogue;

  // Sorted by friendly name in natural order (digits as numbers, case ignored).
  const std::vector<FilterMoniker>& Installed() const { return installed_; }

  enum Side { kVideo = 0, kAudio = 1 };
  QCheckBox* Dxva2Box() const { return dxva2Box_; }
  QComboBox* Choices(Side side) const { return sides_[side].choices; }
  QTreeWidget* List(Side side) const { return sides_[side].list; }
  void OnAdd(Side side);
  void OnRemove(Side side);
  void OnMove(Side side, bool up);
  void OnCheckClicked(Side side, int row);

  static bool NaturalLess(const std::wstring& a, const std::wstring& b);

protected:
  void OnInitDialog() override;

private:
  struct Controls {
    QComboBox* choices = nullptr;
    QTreeWidget* list = nullptr;
  };
  std::vector<sl::FilterEntry>& Entries(Side side) { return side == kVideo ? video : audio; }
  void Refresh(Side side, int select);
  int SelectedRow(Side side) const;
  std::optional<sl::ClassId> Resolve(const FilterMoniker& chosen) const;

  std::vector<FilterMoniker> installed_;
  QCheckBox* dxva2Box_ = nullptr;
  Controls sides_[2];
  bool refreshing_ = false;
};
