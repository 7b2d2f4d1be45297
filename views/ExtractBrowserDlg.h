#pragma once

#include <QPointer>
#include <QStatusBar>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "board/engine/BBSOperator.h"
#include "board/engine/ResInfo.h"
#include "views/CustomDHtmlDialog.h"

class CPopupBrowserDlg;

// The view of an extraction window: the responses of the current thread that match a keyword
// (searched in the source view's page), an anchor range, an ID or the referrers of a number
// (collected by the engine), written through the thread skin in chunks, the keyword marked
// in steps, and a description in the status bar.
class CExtractBrowserDlg : public CCustomDHtmlDialog {
public:
  static constexpr int kRenderTimer = 0;
  static constexpr int kMarkTimer = 1;

  explicit CExtractBrowserDlg(QWidget* parent = nullptr);
  ~CExtractBrowserDlg() override;

  std::wstring keyword;
  std::wstring link;  // the class text of the link that started a link extraction

  void SetSourceView(CCustomDHtmlDialog* view);
  void SetStatusWindow(QStatusBar* status) { status_ = status; }
  // Starts the extraction (what the view's initialisation does).
  void Start();
  void OnExtractDone();
  void DescribeExtraction();
  void ShowProgress(bool loading);
  bool ExtractByKeyword();
  bool IsSourceThreadLoaded() const;
  void ScrollSourceToRes(int number);
  void OnTimer(int id);

  // "抽出 【board】thread" when both titles are known, else empty.
  std::wstring Caption() const { return caption_; }
  int Hits() const { return hits_; }
  int Marked() const { return marked_; }
  bool MarkingDone() const { return markingDone_; }
  const std::vector<bbs::ResInfo>& Responses() const { return responses_; }
  std::size_t Written() const { return cursor_; }
  CPopupBrowserDlg& Popup() { return *popup_; }
  std::wstring StatusText() const;
  const std::wstring& SourceAddress() const { return sourceAddress_; }

protected:
  void OnDocumentComplete() override;
  void OnLinkClick(const Link& link) override;
  void OnLinkMouseOver(const Link& link) override;
  void OnLinkMouseOut(const Link& link) override;
  void ShowContextMenu(int kind, const QPoint& globalPos, const Link& link) override;
  void OnBrowserMouseMove(const QPoint& globalPos, Qt::MouseButtons buttons) override;
  void OnBrowserMouseLeave() override;
  bool TranslateAccelerator(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // How this view asks the engine: a request the busy view slot turns away waits there, this
  // view becomes the target of the result only as its extraction starts, and it keeps its own
  // result (another window's extraction may run right after it).
  bbs::RequestAsker Asker();

  void SetStatus(const std::wstring& text);

  std::unique_ptr<CPopupBrowserDlg> popup_;
  bool documentReady_ = false;
  bool resultPending_ = false;
  QPointer<CCustomDHtmlDialog> source_;
  QPointer<QStatusBar> status_;
  std::wstring statusText_;
  std::wstring sourceAddress_;
  std::wstring caption_;
  int hits_ = 0;
  std::vector<bbs::ResInfo> responses_;
  // What this view's last extraction found, left there by the engine's worker.
  std::shared_ptr<utl::SyncOptional<std::vector<bbs::ResInfo>>> result_ =
      std::make_shared<utl::SyncOptional<std::vector<bbs::ResInfo>>>();
  std::size_t cursor_ = 0;
  int marked_ = 0;
  bool markingDone_ = false;
  bool warningShown_ = false;
  QTimer renderTimer_;
  QTimer markTimer_;
};
