#pragma once

#include <array>

#include "common/options/OptionPage.h"
#include "player/settings/DatetimeConfig.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// "日時": how a local file's recording time is found, and the forms dates and times are shown in.
class CDisplayDatetimeDlg : public COptionPage {
public:
  static constexpr int kTemplateId = 161;

  CDisplayDatetimeDlg() : COptionPage(kTemplateId) {}

  sl::DatetimeConfig config;

  // The source choices "取得しない", "ファイルの作成日時を取得する", "ファイル名から正規表現で取得する".
  QRadioButton* Source(int type) const { return sources_[type]; }
  QLineEdit* Expression() const { return exp_; }
  QSpinBox* Group(int index) const { return subs_[index]; }
  QComboBox* DateList() const { return date_; }
  QComboBox* TimeList() const { return time_; }
  void OnSource(int type);
  void OnAllDefault();

protected:
  void OnInitDialog() override;
  void OnDestroy() override;

private:
  void ShowConfig();

  std::array<QRadioButton*, 3> sources_{};
  QLineEdit* exp_ = nullptr;
  std::array<QSpinBox*, 6> subs_{};
  QComboBox* date_ = nullptr;
  QComboBox* time_ = nullptr;
};
