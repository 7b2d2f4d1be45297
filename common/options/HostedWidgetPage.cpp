/*
 * Fills the page window with the widget make_ returns, and offers it to takeBack_ before the
 * window is deleted.
 */
#include "common/options/HostedWidgetPage.h"

#include <QVBoxLayout>

void CHostedWidgetPage::OnInitDialog() {
  auto* layout = new QVBoxLayout(Window());
  layout->setContentsMargins(0, 0, 0, 0);
  widget_ = make_(Window());
  layout->addWidget(widget_);
}

void CHostedWidgetPage::OnDestroy() {
  if (widget_ && takeBack_) takeBack_(widget_);
  widget_ = nullptr;  // goes with the page window
}
