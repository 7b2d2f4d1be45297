/*
 * Keeps at most one window per page: Create sizes it before OnInitDialog fills it, and Destroy
 * runs OnDestroy while the controls still exist.
 */
#include "common/options/OptionPage.h"

#include <QWidget>

// The derived part is already gone here, so OnDestroy resolves to the empty base version; a page
// that needs its own override calls Destroy in its own destructor.
COptionPage::~COptionPage() { Destroy(); }

QWidget* COptionPage::Create(int templateId, QWidget* parent) {
  if (window_) return window_;
  window_ = new QWidget(parent);
  SizeWindow(templateId);
  OnInitDialog();
  return window_;
}

void COptionPage::Destroy() {
  if (!window_) return;
  OnDestroy();
  QWidget* window = window_;
  window_ = nullptr;
  delete window;
}

void COptionPage::SizeWindow(int) {}
