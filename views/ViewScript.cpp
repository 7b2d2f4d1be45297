#include "views/ViewScript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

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
  function report(byScroll) {
    if (!bridge) return;
    const m = q.metrics();
    bridge.metrics(m[0], m[1], m[2], !!byScroll);
  }
  q.report = function () { report(false); return q.metrics(); };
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
    at.parentNode.insertBefore(t.content, at);
    reportSoon();
    return true;
  };

  q.scrollTo = function (y) { window.scrollTo(0, y); report(false); return true; };
  q.scrollBy = function (dy) { window.scrollBy(0, dy); report(false); return true; };
  q.scrollToPosition = function (top, height, client) {
    if (height - client - top > 0) window.scrollTo(0, top);
    else window.scrollTo(0, q.metrics()[1]);
    report(false);
    return true;
  };
  q.scrollToRes = function (n) {
    const e = document.getElementById('res:' + n);
    if (!e) return false;
    e.scrollIntoView(true);
    report(false);
    return true;
  };

  q.clearNewMarks = function (mark) {
    let changed = false;
    for (const e of document.querySelectorAll('[class]')) {
      const c = e.getAttribute('class');
      if (c === mark) { e.setAttribute('class', ''); changed = true; }
      else if (c.startsWith(mark + '-')) { e.setAttribute('class', c.substring(mark.length + 1)); changed = true; }
    }
    return changed;
  };
  q.updateIdCounters = function (id, ordinal, total) {
    const spans = document.getElementsByTagName('span');
    for (let i = spans.length - 1; i >= 0; --i) {
      if (spans[i].getAttribute('class') !== 'id:' + id) continue;
      spans[i].textContent = '[' + (ordinal - 1) + '/' + total + ']';
      if (ordinal < 2) break;
      --ordinal;
    }
    return true;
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
    if (e) e.scrollIntoView(true);
    sel.removeAllRanges();
    sel.addRange(r);
    report(false);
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
  window.addEventListener('scroll', function () { report(true); }, true);
  window.addEventListener('resize', function () { report(false); });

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

QString ViewScript::Source() { return QString::fromUtf8(kSource); }

QString ViewScript::ChannelSource() {
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QString ViewScript::Quote(const QString& text) {
  const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // "[...]" -> the one string inside; U+2028/2029 are valid in JSON and in modern script.
  return QString::fromUtf8(json.mid(1, json.size() - 2));
}
