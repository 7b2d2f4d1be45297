#pragma once

// Where a view's page is scrolled, as the page itself says (not the view's last report of it),
// a page that takes its time over new posts, and the user's wheel over a page.
#include <QApplication>
#include <QWheelEvent>

#include "views/CustomDHtmlDialog.h"
#include "views/tests/ViewTestApp.h"

inline int PageTop(CCustomDHtmlDialog& view) {
  return Eval(view, QStringLiteral("Math.round(document.scrollingElement.scrollTop)")).toInt();
}

// At the end of a page that is longer than its window.
inline bool PageAtEnd(CCustomDHtmlDialog& view) {
  return Eval(view, QStringLiteral("(() => { const d = document.scrollingElement;"
                                   " return d.scrollHeight > d.clientHeight + 100 &&"
                                   " d.scrollHeight - d.clientHeight - d.scrollTop < 1; })()"))
      .toBool();
}

// Whether the post's whole box is inside the window.
inline bool PostInView(CCustomDHtmlDialog& view, int number) {
  return Eval(view, QStringLiteral("(() => { const e = document.getElementById('res:%1');"
                                   " if (!e) return false; const r = e.getBoundingClientRect();"
                                   " return r.top >= 0 && r.bottom <= innerHeight + 1; })()")
                        .arg(number))
      .toBool();
}

// From now on every change of the page's posts holds the page's thread for the milliseconds
// before anything else runs there, as a busy machine's page does: what the page reports of its
// new size comes that much later.
inline void SlowDownNewPosts(CCustomDHtmlDialog& view, int ms) {
  Eval(view, QStringLiteral("new MutationObserver(() => { const t = Date.now(); while (Date.now() - t < %1); })"
                            ".observe(document.body, {childList: true, subtree: true}), true")
                 .arg(ms));
}

// From now on the page counts the steps of automatic scrolling the view asks of it (the page's
// own script, made anew with each new document).
inline void CountScrollSteps(CCustomDHtmlDialog& view) {
  Eval(view, QStringLiteral("(() => { if (qvl.steps === undefined) { const step = qvl.scrollStep; qvl.steps = 0;"
                            " qvl.scrollStep = function (...a) { ++qvl.steps; return step.apply(qvl, a); }; }"
                            " return true; })()"));
}
inline int ScrollSteps(CCustomDHtmlDialog& view) { return Eval(view, QStringLiteral("qvl.steps || 0")).toInt(); }

// Wheel notches up (negative: down) over the middle of the page, where the window system sends
// them: to the page's window under the pointer.
inline bool WheelOver(CCustomDHtmlDialog& view, int notches) {
  QWidget* page = CCustomDHtmlDialog::FindBrowserWindow(&view);
  if (!page) return false;
  const QPoint at(page->width() / 2, page->height() / 2);
  for (int i = 0; i < std::abs(notches); ++i) {
    QWheelEvent wheel(QPointF(at), QPointF(page->mapToGlobal(at)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
  }
  return true;
}
