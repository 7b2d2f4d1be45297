/*
 * Supplies the script that runs inside a view's page, the channel library it needs and the quoting
 * for calls into it. The script puts its functions on window.qvl, where they can be called, and
 * sends events back through the bridge object it takes from the web channel. Since its connect()
 * makes a QWebChannel, the text of ChannelSource has to be evaluated in the same script world
 * before connect() runs. No state is kept on the C++ side: the scroll position, the list of marks
 * and the bridge live in the page and end with its document.
 */
#include "views/ViewScript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Telling the user's scrolling from the program's rests on programTop, which own() reads again
// after each change, so the scroll event that follows finds no difference. With programTop 500, a
// scrollTop of 300 in a page 500 high and a window of 200 counts as cut back, since 300 >= 500 -
// 200 - 1. In a page 1000 high the same 300 is the user's, being below 799. A function that moved
// the page outside own() would have its move taken for the user's, and scrollStep would then
// answer -1 when stopByUser is set.
const char* const kSource = R"JS(
(function () {
  if (window.qvl) return;
  const q = window.qvl = {};
  let bridge = null;
  let marker = null;

  q.metrics = function () {
    const d = document.documentElement, b = document.body;
    let t = d ? d.scrollTop : 0, h = d ? d.scrollHeight : 0, c = d ? d.clientHeight : 0;
    if (!t && !c && b) { t = b.scrollTop; h = b.scrollHeight; c = b.clientHeight; }
    return [t, h, c];
  };
  function report(byUser) {
    if (!bridge) return;
    const m = q.metrics();
    bridge.metrics(m[0], m[1], m[2], !!byUser);
  }
  q.report = function () { report(false); return q.metrics(); };

  // Where the program last left the page: a move away from it is the user's, unless the page
  // was cut back to the end of a shorter document or a taller window. Reading the metrics lays
  // the page out, scroll anchoring included, so a change the program makes is taken as its own.
  let programTop = 0;
  let userMovedSinceStart = false;  // since the view's automatic scrolling last started
  function takeMove() {
    const m = q.metrics();
    const user = Math.abs(m[0] - programTop) >= 1 && !(m[0] < programTop && m[0] >= m[1] - m[2] - 1);
    programTop = m[0];
    if (user) userMovedSinceStart = true;
    return user;
  }
  // One of the program's own changes of the page; a move of the user's before it is reported.
  function own(change) {
    const user = takeMove();
    const result = change();
    programTop = q.metrics()[0];
    report(user);
    return result;
  }
  // Reading the size lays the whole page out: appends in a row report once, after the last.
  let reportDue = false;
  function reportSoon() {
    if (reportDue) return;
    reportDue = true;
    setTimeout(function () { reportDue = false; report(false); }, 0);
  }

  // Where the header left the parser: later writes go there, as document.write would.
  function insertionPoint() {
    if (marker && marker.isConnected) return marker;
    const walker = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
    for (let n = walker.nextNode(); n; n = walker.nextNode())
      if (n.nodeValue === 'qvl-insert') { marker = n; break; }
    if (marker && !(marker.parentNode instanceof Element)) marker = null;
    return marker;
  }
  q.append = function (html) {
    // Parsed inert in a template: no script of the text ever runs, no handler is attached.
    const t = document.createElement('template');
    t.innerHTML = html;
    const at = insertionPoint();
    if (at) at.parentNode.insertBefore(t.content, at);
    else (document.body || document.documentElement).appendChild(t.content);
    reportSoon();
    return true;
  };

  // A response that came after those behind it, before the one that follows it; not drawn when
  // that one is not on the page either (a page of the first and the latest responses only).
  q.insertBefore = function (html, id) {
    const at = document.getElementById(id);
    if (!at || !at.parentNode) return false;
    const t = document.createElement('template');
    t.innerHTML = html;
    return own(function () { at.parentNode.insertBefore(t.content, at); return true; });
  };

  q.scrollTo = function (y) { return own(function () { window.scrollTo(0, y); return true; }); };
  // Judged on the page as it is now, after every write before it: whether it moved.
  function stepBy(dy) {
    const m = q.metrics();
    if (m[1] - m[2] - m[0] < 1) return false;
    window.scrollBy(0, dy);
    return true;
  }
  q.scrollBy = function (dy) { return own(function () { return stepBy(dy); }); };
  // The view's automatic scrolling: started, then stepped. A step answers 1 when it scrolled,
  // 0 at the end, and -1, without scrolling, when the user moved the page since the start and
  // that ends it.
  q.startScrolling = function () { takeMove(); userMovedSinceStart = false; return true; };
  q.scrollStep = function (dy, stopByUser) {
    return own(function () { return stopByUser && userMovedSinceStart ? -1 : stepBy(dy) ? 1 : 0; });
  };
  q.scrollToPosition = function (top, height, client) {
    return own(function () {
      if (height - client - top > 0) window.scrollTo(0, top);
      else window.scrollTo(0, q.metrics()[1]);
      return true;
    });
  };
  // The place before an append, taken when the append's scripts start and given back after them.
  let kept = null;
  q.keepPosition = function () { kept = q.metrics(); return true; };
  q.scrollToKept = function () {
    if (!kept) return false;
    const k = kept;
    kept = null;
    return q.scrollToPosition(k[0], k[1], k[2]);
  };
  q.scrollToRes = function (n) {
    const e = document.getElementById('res:' + n);
    if (!e) return false;
    return own(function () { e.scrollIntoView(true); return true; });
  };

  q.clearNewMarks = function (mark) {
    return own(function () {
      let changed = false;
      for (const e of document.querySelectorAll('[class]')) {
        const c = e.getAttribute('class');
        if (c === mark) { e.setAttribute('class', ''); changed = true; }
        else if (c.startsWith(mark + '-')) { e.setAttribute('class', c.substring(mark.length + 1)); changed = true; }
      }
      return changed;
    });
  };
  q.updateIdCounters = function (id, ordinal, total) {
    return own(function () {
      const spans = document.getElementsByTagName('span');
      for (let i = spans.length - 1; i >= 0; --i) {
        if (spans[i].getAttribute('class') !== 'id:' + id) continue;
        spans[i].textContent = '[' + (ordinal - 1) + '/' + total + ']';
        if (ordinal < 2) break;
        --ordinal;
      }
      return true;
    });
  };
  // The link colours by count: one style element, its rules replaced as the counts change.
  q.linkColours = function (css) {
    let style = document.getElementById('qvl-link-colours');
    if (!style) {
      style = document.createElement('style');
      style.id = 'qvl-link-colours';
      (document.body || document.documentElement).appendChild(style);
    }
    style.textContent = css;
    return true;
  };

  // Text search over the body's text nodes; a match may run across elements.
  function textMap() {
    const nodes = [], starts = [];
    let all = '';
    if (!document.body) return { nodes, starts, all };
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const p = n.parentNode;
      if (p && (p.nodeName === 'STYLE' || p.nodeName === 'SCRIPT' || p.nodeName === 'TEMPLATE')) continue;
      nodes.push(n); starts.push(all.length); all += n.nodeValue;
    }
    return { nodes, starts, all };
  }
  function point(map, offset, isEnd) {
    let lo = 0, hi = map.nodes.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (map.starts[mid] < offset || (!isEnd && map.starts[mid] === offset)) lo = mid; else hi = mid - 1;
    }
    return [map.nodes[lo], offset - map.starts[lo]];
  }
  function matches(text) {
    const map = textMap(), out = [];
    if (!text) return out;
    const hay = map.all.toLowerCase(), needle = text.toLowerCase();
    for (let at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + needle.length)) {
      const r = document.createRange();
      const s = point(map, at, false), e = point(map, at + needle.length, true);
      r.setStart(s[0], s[1]);
      r.setEnd(e[0], e[1]);
      out.push(r);
    }
    return out;
  }
  q.countMatches = function (text) { return matches(text).length; };
  q.matchAncestorIds = function (text, prefix) {
    const ids = [];
    for (const r of matches(text)) {
      for (let e = r.startContainer.parentElement; e; e = e.parentElement)
        if (e.id && e.id.startsWith(prefix)) { ids.push(e.id); break; }
    }
    return ids;
  };
  q.find = function (text, forward) {
    const list = matches(text);
    if (!list.length) return [0, 0];
    const sel = window.getSelection();
    let pick = -1;
    if (sel.rangeCount) {
      const cur = sel.getRangeAt(0).cloneRange();
      cur.collapse(!forward);
      if (forward) {
        for (let i = 0; i < list.length; ++i)
          if (cur.comparePoint(list[i].startContainer, list[i].startOffset) >= 0) { pick = i; break; }
      } else {
        for (let i = list.length - 1; i >= 0; --i)
          if (cur.comparePoint(list[i].endContainer, list[i].endOffset) <= 0) { pick = i; break; }
      }
    }
    if (pick < 0) pick = forward ? 0 : list.length - 1;
    const r = list[pick];
    const e = r.startContainer.parentElement;
    own(function () {
      if (e) e.scrollIntoView(true);
      sel.removeAllRanges();
      sel.addRange(r);
    });
    return [pick + 1, list.length];
  };
  q.selectionText = function () { return window.getSelection().toString(); };

  // Marks from the last unmarked occurrence backwards, so the places of the earlier ones
  // stay valid between steps.
  let markList = null;
  q.mark = function (limit, text, color, background) {
    if (!text) return 0;
    if (markList === null) markList = matches(text);
    let count = 0;
    while (markList.length && (limit <= 0 || count < limit)) {
      const r = markList.pop();
      const f = document.createElement('font');
      f.setAttribute('color', color);
      f.style.backgroundColor = background;
      f.appendChild(r.extractContents());
      r.insertNode(f);
      ++count;
    }
    if (!count) markList = null;
    return count;
  };
  // A page first laid out in a window too small for it keeps the scroll bars it got there when
  // the window grows to its size, and wraps beside them: dropped, they come back only if needed.
  let fitting = false;
  function fitToWindow() {
    const d = document.documentElement;
    const saved = d.style.overflow;
    d.style.overflow = 'hidden';
    void d.offsetWidth;
    d.style.overflow = saved;
    q.scrollTo(d.scrollHeight);
  }
  // The size the posts take whatever the window's size now: their widest line unwrapped, at
  // most maxWidth, and their height at that width, margins included; then the thickness of a
  // scroll bar, and whether a line too long to wrap still passes that width. Each time the
  // window takes its new size the page fits it and scrolls to its end.
  q.contentSize = function (maxWidth) {
    const b = document.body;
    if (!b) return null;
    const cs = getComputedStyle(b);
    const mx = parseFloat(cs.marginLeft) + parseFloat(cs.marginRight);
    const my = parseFloat(cs.marginTop) + parseFloat(cs.marginBottom);
    const saved = b.style.width;
    b.style.width = 'max-content';
    const wide = Math.ceil(b.getBoundingClientRect().width + mx);
    const width = Math.min(wide, maxWidth);
    b.style.width = Math.max(0, width - mx) + 'px';
    const height = Math.ceil(b.getBoundingClientRect().height + my);
    const across = Math.round(parseFloat(cs.marginLeft) + b.scrollWidth) > width;
    b.style.width = saved;
    const probe = document.createElement('div');
    probe.style.cssText = 'position:absolute;top:-200px;width:100px;height:100px;overflow:scroll';
    document.documentElement.appendChild(probe);
    const bar = probe.offsetWidth - probe.clientWidth;
    probe.remove();
    if (!fitting) window.addEventListener('resize', fitToWindow);
    fitting = true;
    return [width, height, bar, across];
  };

  function linkOf(e) {
    const t = e.target;
    const el = t && t.nodeType === 1 ? t : (t ? t.parentElement : null);
    return el ? el.closest('a') : null;
  }
  function cls(a) { return a.getAttribute('class') || ''; }
  function href(a) { return a.getAttribute('href') || ''; }
  // Links never follow themselves: the view decides what a click does.
  function stop(e) { const a = linkOf(e); if (a) { e.preventDefault(); } return a; }
  document.addEventListener('click', function (e) {
    const a = stop(e);
    if (a && bridge && e.button === 0) bridge.linkClick(cls(a), href(a));
  }, true);
  document.addEventListener('auxclick', stop, true);
  document.addEventListener('dragstart', function (e) { e.preventDefault(); }, true);
  document.addEventListener('submit', function (e) { e.preventDefault(); }, true);
  document.addEventListener('mouseover', function (e) {
    const a = linkOf(e);
    if (!a || !bridge || (e.relatedTarget && a.contains(e.relatedTarget))) return;
    const r = a.getBoundingClientRect();
    bridge.linkOver(cls(a), href(a), r.left, r.top, r.right, r.bottom, e.buttons);
  }, true);
  document.addEventListener('mouseout', function (e) {
    const a = linkOf(e);
    if (!a || !bridge || (e.relatedTarget && a.contains(e.relatedTarget))) return;
    bridge.linkOut(cls(a), href(a));
  }, true);
  document.addEventListener('contextmenu', function (e) {
    if (e.ctrlKey || !bridge) return;  // Ctrl: the browser's own menu
    e.preventDefault();
    const a = linkOf(e);
    bridge.contextMenu(a ? 5 : 0, a ? cls(a) : '', a ? href(a) : '', e.clientX, e.clientY);
  }, true);
  window.addEventListener('scroll', function () { report(takeMove()); }, true);
  // What a new window size does to the place is the page's own doing.
  window.addEventListener('resize', function () { programTop = q.metrics()[0]; report(false); });

  function connect() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.bridge;
      report(false);
      bridge.ready();
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', connect);
  else connect();
})();
)JS";

}  // namespace

// A second run in the same document returns at once because window.qvl exists, so the listeners
// aren't doubled. Until the channel connects, bridge is null and reports and link events are
// dropped; ready() tells the program that the connection stands. Some functions keep state between
// calls. mark() searches once and then works off the saved list, so a caller repeats it with the
// same text until it answers 0, which drops the list: five matches with a limit of 2 give 2, 2, 1,
// 0. keepPosition() holds a single place, and scrollToKept() uses it up.
QString ViewScript::Source() { return QString::fromUtf8(kSource); }

// Gives the library that defines QWebChannel, the constructor the page script calls in connect().
// That call also needs qt.webChannelTransport, which the web engine offers only in the script
// world the page's channel was set for, so library, page script and channel have to share one
// world. The object on the C++ side must be registered under the name "bridge", because the script
// looks it up by that name.
QString ViewScript::ChannelSource() {
  // The ":/" path names a resource that the Qt WebChannel module carries inside itself, so no file
  // has to be installed beside the program.
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  // A failure shows only as an empty string. The page script would then find no QWebChannel in
  // connect(), its bridge would stay null, and neither ready() nor a link event would reach the
  // program.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The result includes its own double quotes, so a caller sets it straight into a call and adds
// none. For example, a"b becomes "a\"b", a line break becomes \n, and an empty text becomes a pair
// of quotes. Use it for whatever text goes into a script call, such as search words, ids or HTML
// to append: a bare quote or line break would otherwise end the literal and turn the rest into
// code or a syntax error.
QString ViewScript::Quote(const QString& text) {
  // A JSON document has an array or an object at its top, so the string travels as the only
  // element of an array. The compact form matters for the cut below: the indented one puts line
  // breaks and spaces inside the brackets and a line break after them, and taking one byte off
  // each end would no longer leave just the string.
  const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // "[...]" -> the one string inside; U+2028/2029 are valid in JSON and in modern script.
  return QString::fromUtf8(json.mid(1, json.size() - 2));
}
