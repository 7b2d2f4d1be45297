#pragma once

#include <functional>

#include "common/options/OptionPage.h"

// An option page whose window is a widget of another library (the rule list, the skin grid):
// made when first shown, given back when the dialog's window goes.
class CHostedWidgetPage : public COptionPage {
public:
  using Make = std::function<QWidget*(QWidget* parent)>;
  using TakeBack = std::function<void(QWidget* widget)>;

  CHostedWidgetPage(int templateId, Make make, TakeBack takeBack = {})
      : COptionPage(templateId), make_(std::move(make)), takeBack_(std::move(takeBack)) {}
  ~CHostedWidgetPage() override { Destroy(); }

  // The hosted widget; null while the page has no window.
  QWidget* Widget() const { return widget_; }

protected:
  void OnInitDialog() override;
  void OnDestroy() override;

private:
  Make make_;
  TakeBack takeBack_;
  QWidget* widget_ = nullptr;
};
