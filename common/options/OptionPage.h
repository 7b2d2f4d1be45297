#pragma once

#include <QPointer>
#include <QWidget>

// A page of the option dialog. The page object lives as long as the dialog object; its window
// is made the first time the page is shown and lives until the dialog's window goes, when the
// page writes its controls back into its working copy (OK and Cancel alike).
class COptionPage {
public:
  explicit COptionPage(int templateId) : templateId_(templateId) {}
  virtual ~COptionPage();
  COptionPage(const COptionPage&) = delete;
  COptionPage& operator=(const COptionPage&) = delete;

  int TemplateId() const { return templateId_; }
  // Makes the window from the template the host names (a page's size depends on it) and runs
  // OnInitDialog; the existing window when there is one.
  QWidget* Create(int templateId, QWidget* parent);
  QWidget* Create(QWidget* parent) { return Create(templateId_, parent); }
  // Runs OnDestroy, then deletes the window; nothing without one.
  void Destroy();
  bool HasWindow() const { return window_ != nullptr; }
  QWidget* Window() const { return window_; }

protected:
  virtual void OnInitDialog() = 0;
  virtual void OnDestroy() {}
  // The page window's size for a template, in pixels; 0 x 0 leaves it to the layout.
  virtual void SizeWindow(int templateId);

private:
  int templateId_;
  QPointer<QWidget> window_;  // cleared should a parent take the window first
};
