#pragma once

#include <utility>
#include <vector>

#include "player/options/DisplayResSubDlg.h"

// A colour tab: per post element, its colour in the three sets and its bold flag.
class CDisplayResColorDlg : public CDisplayResSubDlg {
public:
  using Element = std::pair<QString, int>;  // group label, element index

  CDisplayResColorDlg(int templateId, std::vector<Element> elements, QString note, sl::ResConfig& config,
                      IResPreview& preview)
      : CDisplayResSubDlg(templateId, config, preview), elements_(std::move(elements)), note_(std::move(note)) {}

protected:
  void BuildControls() override;

private:
  std::vector<Element> elements_;
  QString note_;
};
