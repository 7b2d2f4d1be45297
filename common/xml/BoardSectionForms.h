#pragma once

// The `detail` key groups both programs store alike, for the two-way binders (XmlLoader,
// XmlSaver): one table per group, so the two settings files cannot drift apart. Paths are
// absolute below `root`; R is the record, const when saving.

namespace sl {

template <class B, class R>
void BindBrowserKeys(B& b, R& r) {
  b.Element(L"detail.browser");
  b.Flag(L"def", r.def);
  b.Text(L"web", r.web);
  b.Text(L"bbs", r.bbs);
  b.Flag(L"close", r.close);
}

// detail.board.history, .movable (without the player's `contact`), .movable.favorite and
// .movable.history.
template <class B, class R>
void BindHistoryAndMovableKeys(B& b, R& g, bool withContact) {
  b.Element(L"detail.board.history");
  b.Int(L"board", g.boardHistory);
  b.Int(L"thread", g.threadHistory);
  b.Element(L"detail.board.movable");
  if (withContact) b.Flag(L"contact", g.movableContact);
  b.Flag(L"commandline", g.movableCommandLine);
  b.Flag(L"manual", g.movableManual);
  b.Element(L"detail.board.movable.favorite");
  b.Flag(L"board", g.movableFavoriteBoard);
  b.Flag(L"thread", g.movableFavoriteThread);
  b.Element(L"detail.board.movable.history");
  b.Flag(L"board", g.movableHistoryBoard);
  b.Flag(L"thread", g.movableHistoryThread);
}

// detail.board.proxy, .proxy.get, .proxy.post and the two rule lists.
template <class B, class R>
void BindProxyAndRuleKeys(B& b, R& g) {
  b.Element(L"detail.board.proxy");
  b.Text(L"white", g.proxy.enabledHosts);
  b.Text(L"black", g.proxy.disabledHosts);
  b.Element(L"detail.board.proxy.get");
  b.Flag(L"enable", g.proxy.readEnabled);
  b.Text(L"name", g.proxy.readProxy);
  b.Element(L"detail.board.proxy.post");
  b.Flag(L"enable", g.proxy.writeEnabled);
  b.Text(L"name", g.proxy.writeProxy);
  b.Rules(L"detail.board.url", g.urlRules);
  b.Rules(L"detail.board.message", g.messageRules);
}

// detail.popup with its three kinds, detail.scroll with .position, detail.splitter.
template <class B, class P, class S, class T>
void BindPopupScrollSplitterKeys(B& b, P& popup, S& scroll, T& splitter) {
  b.Element(L"detail.popup");
  b.Int(L"delay", popup.delay);
  b.Flag(L"edge", popup.edge);
  b.UInt(L"border", popup.border);
  b.Trigger(L"detail.popup.ref", popup.ref);
  b.Trigger(L"detail.popup.anchor", popup.anchor);
  b.Trigger(L"detail.popup.id", popup.id);
  b.Element(L"detail.scroll");
  b.Flag(L"init", scroll.init);
  b.Flag(L"latest", scroll.latest);
  b.Flag(L"refresh", scroll.refresh);
  b.Flag(L"manual", scroll.manual);
  b.Flag(L"last", scroll.last);
  b.Int(L"delta", scroll.delta);
  b.Int(L"interval", scroll.interval);
  b.Element(L"detail.scroll.position");
  b.Flag(L"init", scroll.positionInit);
  b.Flag(L"latest", scroll.positionLatest);
  b.Element(L"detail.splitter");
  b.Int(L"split", splitter.split);
  b.Flag(L"edge", splitter.edge);
  b.UInt(L"face", splitter.face);
  b.UInt(L"border", splitter.border);
}

}  // namespace sl
