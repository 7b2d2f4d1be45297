#pragma once

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/engine/ResInfo.h"
#include "views/CustomDHtmlDialog.h"

class CPopupBrowserDlg;
class QMenu;

// The thread view: the operator's current thread through the thread skin; a full load goes out
// as one document holding the header and the first chunk, each later chunk once the page has
// taken the one before (a large thread is never queued whole as script text), appended to
// (never rebuilt) when new responses arrive, keeping the reader's place or the bottom, with new
// marks, ID counters, link colours and auto-scroll.
// Links, hovers, the context menu shared by all views, and keys are handled here too.
class CBrowserDlg : public CCustomDHtmlDialog {
public:
  static constexpr int kChunkTimer = 0;
  static constexpr int kScrollTimer = 1;
  // Context-menu answers, as the browser control took them.
  static constexpr int kMenuHandled = 0;
  static constexpr int kMenuDefault = 1;
  enum SubMenu { kMenuThread = 0, kMenuExtract = 1, kMenuPopup = 2 };

  explicit CBrowserDlg(QWidget* parent = nullptr);
  ~CBrowserDlg() override;

  // The owner's rendering-progress signal (the number of responses, 0 when done).
  std::function<void(int)> progress = [](int) {};
  // Once, when the first document and what was queued for it are done: the thread is drawn.
  std::function<void()> firstDrawn;

  // Loads the skin header as the first document.
  void Init();
  void OnResUpdated();
  bool RenderChunk(int count);
  void StartAutoScroll(bool newAppended);
  // Auto-scroll as the F5 key starts it.
  void StartScrollTimer();
  void StopScrollTimer();
  // To the top of the document, as the program's own scroll (auto-scroll keeps running).
  bool ScrollToTop();
  void ClearNewMarks(const std::wstring& mark);
  bool GetProgressText(std::wstring& text) const;

  int Rendered() const { return static_cast<int>(rendered); }
  bool DocumentReady() const { return documentReady; }
  bool AutoScrolling() const { return autoScrolling; }
  // Chunks are still to be written (the timer runs or the page has not yet taken the last one).
  bool ChunkTimerActive() const { return chunkTimer_.isActive() || chunkInFlight_ != 0; }
  bool ScrollTimerActive() const { return scrollTimer_.isActive(); }
  // Auto-scroll reached the end with "末尾で停止" off: it waits, with no timer, for the page to change.
  bool WaitingAtTheEnd() const { return waitingAtEnd_; }
  const std::vector<bbs::ResInfo>& Responses() const { return *responses; }
  // Made on its first need, or once the first document and the scripts queued for it are through:
  // at start-up the thread's page loads alone, with no second page (and page process) beside it.
  CPopupBrowserDlg& Popup();
  bool PopupMade() const { return popup != nullptr; }
  // One tick of the timers, as QTimer would run it (tests step them without waiting).
  void OnTimer(int id);

  // The context menu of every view. S_OK-like kMenuHandled, or kMenuDefault for the browser's own.
  static int RunContextMenu(CCustomDHtmlDialog& view, int menuKind, const QPoint& point, const Link* element,
                            int subMenu, bool anchorsAllowed, const std::wstring& pageUrl);
  static std::wstring TakeMenuText();
  static void SetMenuText(const std::wstring& text);
  // Opens a plain link's address outward (absolute http/https only).
  static void OpenPlainLink(const Link& link);

  // Scroll position handling exposed for the owner's splitter moves.
  void OnDocumentScroll() override;

protected:
  void OnDocumentComplete() override;
  void OnPageMetrics() override;
  void OnLinkClick(const Link& link) override;
  void OnLinkMouseOver(const Link& link) override;
  void ShowContextMenu(int kind, const QPoint& globalPos, const Link& link) override;
  void OnBrowserMouseMove(const QPoint& globalPos, Qt::MouseButtons buttons) override;
  void OnBrowserMouseLeave() override;
  bool TranslateAccelerator(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void ReleaseResponses();
  // Puts the posts of the list that came after those behind them into the page, each before the
  // post that follows it, and moves `rendered` past every post of the list up to the last one
  // shown; their places in the list.
  std::vector<std::size_t> InsertLatePosts(const std::vector<bbs::ResInfo>& list);
  // The next chunk goes out once the page has run what was written so far.
  void ChunkAfterPage();
  // At the end with "末尾で停止" off: the timer stops until the page reports a change.
  void WaitAtTheEnd();

  std::unique_ptr<CPopupBrowserDlg> popup;
  // Goes with this view, before the page whose script callbacks may outlive it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool headerLoaded = false;
  bool documentReady = false;
  // A full reload's header waits to go out with the first chunk as one document.
  bool freshPage_ = false;
  std::size_t linkColours_ = 0;  // the LinkColourKey of the colours the document carries
  bool lastFullReload = true;
  std::wstring threadUrl;
  bool sameThread = false;
  bool autoScrolling = false;
  bool renderFirst = false;
  std::size_t rendered = 0;
  qint64 renderStart = 0;
  std::shared_ptr<const std::vector<bbs::ResInfo>> responses = std::make_shared<const std::vector<bbs::ResInfo>>();
  // The serial of the chunk the page has yet to take, 0 for none; a new update drops it.
  int chunkInFlight_ = 0;
  int chunkSerial_ = 0;
  int scrollRun_ = 0;  // one for every start and stop of the auto-scroll timer
  int stepRun_ = 0;    // the run whose step the page has yet to answer, 0 for none
  bool waitingAtEnd_ = false;
  int endTop_ = 0, endHeight_ = 0, endClient_ = 0;  // the metrics the wait began with
  QTimer chunkTimer_;
  QTimer scrollTimer_;
};
