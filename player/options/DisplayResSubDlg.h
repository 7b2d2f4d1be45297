#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "platform/types/WinTypes.h"
#include "common/options/OptionPage.h"
#include "player/options/ResPreview.h"
#include "player/settings/ResConfig.h"

class CColorButton;
class QCheckBox;
class QGridLayout;
class QSpinBox;
class QWidget;

// A tab of the res popup page. Every control writes its field into the host's working copy and
// into the preview's copy, then repaints the preview; UpdateControls shows the working copy again.
class CDisplayResSubDlg : public COptionPage {
public:
  using Edit = std::function<void(sl::ResConfig&)>;

  CDisplayResSubDlg(int templateId, sl::ResConfig& config, IResPreview& preview)
      : COptionPage(templateId), config_(config), preview_(preview) {}

  virtual void UpdateControls();

  // The controls in the order they were made, for tests.
  const std::vector<QSpinBox*>& Numbers() const { return numbers_; }
  const std::vector<QCheckBox*>& Checks() const { return checks_; }
  const std::vector<CColorButton*>& Colors() const { return colors_; }

protected:
  void OnInitDialog() override;
  // The page's own controls, placed in Grid().
  virtual void BuildControls() = 0;

  QGridLayout* Grid() const { return grid_; }
  sl::ResConfig& Config() { return config_; }
  IResPreview& Preview() { return preview_; }
  void Write(const Edit& edit);

  QSpinBox* AddNumber(const QString& label, int minimum, int maximum, int sl::ResConfig::*field, int row, int column);
  QCheckBox* AddCheck(const QString& label, bool sl::ResConfig::*field, int row, int column);
  // The six frame colours "表面" (top, bottom), "左", "上", "右", "下" of a frame array.
  void AddFrame(sl::ResConfig::Colors6 sl::ResConfig::*frame, int row);
  CColorButton* AddColor(const QString& text, std::function<qvl::COLORREF&(sl::ResConfig&)> field, int row, int column);
  // Runs when UpdateControls shows the working copy.
  void OnUpdate(std::function<void()> show) { shows_.push_back(std::move(show)); }

private:
  sl::ResConfig& config_;
  IResPreview& preview_;
  QGridLayout* grid_ = nullptr;
  std::vector<std::function<void()>> shows_;
  std::vector<QSpinBox*> numbers_;
  std::vector<QCheckBox*> checks_;
  std::vector<CColorButton*> colors_;
  bool updating_ = false;
};
