#pragma once

#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/ViewBridge.h"
#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/WindowTarget.h"

class QKeyEvent;
class ViewEngine;
class ViewPage;

namespace qvl::ui {
class EventHook;
}

// Base of every HTML view of the board side. A page is written, never navigated: each
// document is served under our own scheme and later writes are appended by our script, which
// runs in a world of its own and reports back through the web channel. Page script from
// posts never runs, every navigation but our own is refused and remote loads are blocked.
// What MSHTML answered synchronously comes back through callbacks, except the scroll
// metrics, which the script keeps reporting and the view keeps. Those lag behind the page, so
// whatever depends on where the page is now (at its end or not, moved by the user or by us) is
// judged by the script as the scroll runs, after every write made before it.
class CCustomDHtmlDialog : public QWidget {
public:
  using Link = ViewBridge::Link;

  explicit CCustomDHtmlDialog(QWidget* parent = nullptr);
  ~CCustomDHtmlDialog() override;

  // Replaces the document by the html (an empty text too); writes made before it completes
  // go into the new document.
  bool LoadHtml(const std::wstring& html);
  // The same with the document already in the bytes DocumentBytes makes (on any thread).
  void LoadDocument(QByteArray bytes);
  static QByteArray DocumentBytes(const std::wstring& html);
  // Appends to the current document (at the place the header left open).
  void WriteHtml(const std::wstring& html);
  // Runs our script against the document once it is loaded, in order with the writes.
  void RunScript(const QString& script, std::function<void(const QVariant&)> done = {});

  bool IsLoading() const { return loading_; }
  // Told when a document's navigation begins (the web engine's part of a load runs from then).
  std::function<void()> loadStarted;
  int DocumentsCompleted() const { return completed_; }

  // Scrolling.
  bool GetScrollMetrics(int& top, int& height, int& clientHeight) const;
  bool ScrollToPosition();
  bool ScrollToBottom();
  // Scrolls unless the page is at its end; done learns whether it moved.
  bool ScrollBy(int pixels, std::function<void(bool)> done = {});
  // The steps of automatic scrolling after StartScrolling: each answers kScrolled, kAtEnd, or
  // (with stopByUser, and then without scrolling) kUserMoved when the user moved the page since.
  enum ScrollStep { kUserMoved = -1, kAtEnd = 0, kScrolled = 1 };
  void StartScrolling();
  bool ScrollStepBy(int pixels, bool stopByUser, std::function<void(ScrollStep)> done);
  // Keeps the place the page is at when the scripts before it have run; ScrollToKeptPosition
  // puts it back as ScrollToPosition would, at the end of a grown page when it was at the end.
  void KeepPosition();
  bool ScrollToKeptPosition();
  bool ScrollToRes(int number);

  // Text: the callbacks get the number of matches, the ids of the elements with the prefix
  // around each match, the occurrences marked in this step, or the match selected and the
  // number of all matches (0, 0 for none).
  void FindText(const std::wstring& text, std::function<void(int)> done);
  void MatchAncestorIds(const std::wstring& text, const std::wstring& prefix,
                        std::function<void(std::vector<std::wstring>)> done);
  void MarkText(int limit, const std::wstring& text, std::function<void(int)> done);
  void FindNext(const std::wstring& text, bool forward, std::function<void(int index, int total)> done);

  // Commands and clipboard.
  bool Copy();
  bool SelectAll();
  bool IsCommandEnabled(int command) const;  // 12 copy, 17 select all
  std::wstring SelectedText() const;
  bool CopyToClipboard(const std::wstring& text);
  bool CopyLinkUrl(const Link& link);
  bool SearchWeb();
  static std::wstring WebSearchUrl(const std::wstring& text);
  static void RefreshFocus();
  static bool refreshingFocus;

  // Opens an absolute http/https address outward by the browser settings; anything else is refused.
  static bool OpenWebAddress(const std::wstring& url);
  static QWidget* FindBrowserWindow(CCustomDHtmlDialog* dialog);

  // The page's client point in screen coordinates.
  QPoint MapToScreen(double x, double y) const;
  // The web view, or null where the web engine could not be had.
  QWidget* WebView() const;
  ViewPage* Page() const;
  qvl::ui::WindowHandle Handle() const { return target_.Handle(); }
  qvl::ui::CommandDispatcher& Commands() { return commands_; }

  bool navigatedOnce = false;
  int savedScrollTop = 0;
  int savedScrollHeight = 0;
  int savedClientHeight = 0;

protected:
  virtual void OnDocumentComplete() {}
  virtual void OnLinkClick(const Link&) {}
  virtual void OnLinkMouseOver(const Link&) {}
  virtual void OnLinkMouseOut(const Link&) {}
  // The user moved the page (the program's own scrolls never come here).
  virtual void OnDocumentScroll() {}
  // The page reported its metrics anew: it changed (a write, a scroll, a new size) or was asked.
  virtual void OnPageMetrics() {}
  virtual void ShowContextMenu(int /*kind*/, const QPoint& /*globalPos*/, const Link&) {}
  // Mouse and keys over the page, as the browser window's hook saw them. True swallows a key.
  virtual void OnBrowserMouseMove(const QPoint& /*globalPos*/, Qt::MouseButtons) {}
  virtual void OnBrowserMouseLeave() {}
  virtual bool TranslateAccelerator(QKeyEvent*) { return false; }

  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Characters written into one document beyond which its page is replaced by a new one when the
  // next document comes (some six thousand posts).
  static constexpr std::size_t kLargeDocument = 8'000'000;

  // The engine makes its page anew (the old one let go) and the page's window is hooked again.
  void NewPage();
  void LoadFinished(bool ok);
  void HookBrowserWindow();
  bool BrowserEvent(QObject* watched, QEvent* event);

  std::unique_ptr<ViewEngine> engine_;
  ViewBridge* bridge_ = nullptr;
  QObject* hooked_ = nullptr;
  QPointer<QObject> hook_;      // on hooked_, which owns it
  QPointer<QObject> viewHook_;  // on the web view, which owns it: its window's coming
  QString path_;
  QUrl url_;
  int serial_ = 0;
  std::size_t written_ = 0;
  bool trimOnLoad_ = false;
  bool loading_ = false;
  int completed_ = 0;
  struct Pending {
    QString script;
    std::function<void(const QVariant&)> done;
  };
  std::vector<Pending> pending_;
  int top_ = 0, height_ = 0, client_ = 0;
  qvl::ui::CommandDispatcher commands_;
  qvl::ui::WindowTarget target_{this};
};
