#pragma once

#include <QPointer>
#include <QRect>
#include <QTimer>

#include <memory>
#include <string>

#include "board/engine/LinkTarget.h"
#include "views/CustomDHtmlDialog.h"
#include "views/ExtractRequest.h"
#include "common/boardconfig/BoardViewConfig.h"

// The borderless window beside a hovered link that shows the responses the link points at
// (an anchor range, an ID, the responses referring to a number), collected by the operator's
// extraction worker and written through the popup skin. Popups nest; a chain closes from the
// innermost outward as the cursor leaves.
class CPopupBrowserDlg : public CCustomDHtmlDialog {
public:
  // host: the view the hovered links lie in; source: the thread view clicks scroll (the host
  // when none is given).
  explicit CPopupBrowserDlg(CCustomDHtmlDialog* host, CCustomDHtmlDialog* source = nullptr);
  ~CPopupBrowserDlg() override;

  bool ShowForLink(CPopupBrowserDlg* sourcePopup, const Link& element, const sl::PopupConfig& settings);
  void OnParentMouseMove(const QPoint& globalPos);
  bool OnParentMouseLeave(const QPoint& globalPos);
  void CloseAll();
  void OnExtractDone();
  void DestroyChild();
  bool IsSameThread() const;

  // Where a popup of this size goes for a link (screen rectangles); aboveOrBelow is false when
  // it had to go beside the link.
  static QRect Place(const QRect& link, const QSize& content, const QRect& work, bool& aboveOrBelow);
  // ms still to wait before showing, 0 when it shows now.
  static int RemainingDelay(int delay, qint64 requested, qint64 now);

  bool ShowPending() const { return showPending_; }
  bool HasRequest() const { return !linkRect_.isNull(); }
  // The request's extraction runs or waits for the busy view, so its popup is on its way.
  bool ExtractionStarted() const { return HasRequest() && started_; }
  bool Shown() const { return shown_; }
  CPopupBrowserDlg* Child() const { return child_.get(); }
  const std::wstring& LinkClass() const { return linkClass_; }
  int RenderedCount() const { return renderedCount_; }
  // Extractions asked for so far.
  int Requests() const { return requests_; }
  void SetSourceView(CCustomDHtmlDialog* view) { sourceView_ = view; }
  // The show timer's tick, as QTimer runs it.
  void OnShowTimer();

protected:
  void OnDocumentComplete() override;
  void OnLinkClick(const Link& link) override;
  void OnLinkMouseOver(const Link& link) override;
  void ShowContextMenu(int kind, const QPoint& globalPos, const Link& link) override;
  void OnBrowserMouseMove(const QPoint& globalPos, Qt::MouseButtons buttons) override;
  void OnBrowserMouseLeave() override;
  void paintEvent(QPaintEvent* event) override;

private:
  enum Kind { kNone, kAnchor, kId, kRef };
  // What the stored link class asks for under the stored settings; kNone when nothing.
  Kind KindOf(bbs::LinkTarget& target) const;
  void StartExtraction();
  void SetMenuOpenChain(bool open);
  void PlaceAndShow(const QVariant& size, const QRect& work);
  void ShowAfterDelay();
  void ShowOrHide();
  void SetShown(bool shown);
  bool ChildVisible() const;

  QPointer<CCustomDHtmlDialog> host_;
  QPointer<CCustomDHtmlDialog> sourceView_;
  CPopupBrowserDlg* sourcePopup_ = nullptr;
  std::unique_ptr<CPopupBrowserDlg> child_;
  sl::PopupConfig settings_;
  QRect linkRect_;
  std::wstring linkClass_;
  std::wstring threadUrl_;
  qint64 requestTime_ = 0;
  bool documentReady_ = false;
  bool renderPending_ = false;
  bool placePending_ = false;
  bool sameLink_ = false;
  bool aboveOrBelow_ = true;
  bool showPending_ = false;
  bool menuOpen_ = false;
  bool shown_ = false;
  bool started_ = false;
  int renderedCount_ = 0;
  int requests_ = 0;
  ExtractRequest request_;
  QTimer showTimer_;
};
