/*
 * Moves the detail settings between XML and memory through one binding table that serves both
 * directions. The caller passes a cursor on the root; Load wraps it in a loader and Save in a
 * saver, and BindDetail then walks the same paths, keys and fields with either one. The order of
 * calls in the table matters, as each Element call names the path that the plain keys after it
 * belong to.
 */
#include "player/settings/DetailConfig.h"

#include "common/xml/BoardSectionForms.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

// One table for both directions; C is DetailConfig when loading, const DetailConfig when saving.
template <class B, class C>
void BindDetail(B& b, C& d) {
  auto& n = d.network;
  b.Element(L"detail.network");
  b.Flag(L"stop", n.stop);
  // Keys such as `stop`, `timeout` and `wait` come back under several elements, so a line moved
  // past the next Element call would bind its value at a different path.
  b.Element(L"detail.network.connect");
  b.Int(L"timeout", n.connectTimeout);
  b.Int(L"count", n.connectCount);
  b.Int(L"wait", n.connectWait);
  b.Flag(L"stop", n.connectStop);
  b.Element(L"detail.network.reconnect");
  b.Int(L"interval", n.reconnectInterval);
  b.Element(L"detail.network.relay.manual");
  b.Flag(L"reconnect", n.relayManualReconnect);
  b.Flag(L"stop", n.relayManualStop);
  b.Element(L"detail.network.relay.automatic");
  b.Flag(L"reconnect", n.relayAutomaticReconnect);
  b.Flag(L"stop", n.relayAutomaticStop);
  b.Element(L"detail.network.rebuild");
  b.Int(L"wait", n.rebuildWait);
  b.Element(L"detail.network.reader");
  b.Text(L"userAgent", n.readerUserAgent);
  b.Int(L"timeout", n.readerTimeout);

  auto& t = d.type;
  b.Element(L"detail.type.wmv.packet");
  b.Flag(L"enable", t.wmvPacketEnable);
  b.UInt(L"time", t.wmvPacketTime);
  b.Element(L"detail.type.wmv.frame");
  b.Flag(L"enable", t.wmvFrameEnable);
  b.UInt(L"time", t.wmvFrameTime);
  b.Element(L"detail.type.flv");
  b.Flag(L"loop", t.flv.loop);
  b.Flag(L"keyframe", t.flv.keyframe);
  // Shares the element with the flv keys, but its field lies beside the `flv` group, not inside
  // it.
  b.Flag(L"timestamp", t.timestamp);
  b.Int(L"buffer", t.flv.buffer);
  b.Flag(L"optimize", t.flv.optimize);
  b.Flag(L"delay", t.flv.delay);
  b.Int(L"limit", t.flv.limit);
  b.Int(L"interval", t.flv.interval);
  b.Element(L"detail.decoder");
  b.Flag(L"dxva2", d.dxva2);
  // Lists, fonts and skins take their full path as an argument, unlike the plain keys, which go by
  // the last Element call.
  b.Filters(L"detail.video", d.video);
  b.Filters(L"detail.audio", d.audio);

  BindBrowserKeys(b, d.browser);
  b.Element(L"detail.snapshot");
  b.Text(L"folder", d.snapshot.folder);
  b.Int(L"format", d.snapshot.format);
  b.Int(L"jpegQuality", d.snapshot.jpegQuality);
  b.Flag(L"display", d.snapshot.display);
  b.Flag(L"fit", d.snapshot.fit);
  b.Element(L"detail.start");
  b.Flag(L"recent", d.startRecent);
  b.Element(L"detail.end");
  b.Flag(L"pos", d.end.pos);
  b.Flag(L"size", d.end.size);
  b.Flag(L"aspect", d.end.aspect);
  b.Flag(L"volume", d.end.volume);
  b.Flag(L"balance", d.end.balance);
  b.Flag(L"mute", d.end.mute);

  auto& g = d.board;
  b.Element(L"detail.board");
  b.Flag(L"contact", g.contact);
  b.Flag(L"change", g.change);
  b.Text(L"userAgent", g.userAgent);
  b.Int(L"timeout", g.timeout);
  b.Text(L"shitaraba", g.shitaraba);
  b.Flag(L"block", g.block);
  b.Flag(L"reload", g.reload);
  b.Int(L"interval", g.interval);
  b.Flag(L"retry", g.retry);
  b.Flag(L"thread", g.thread);
  b.Flag(L"board", g.board);
  b.Flag(L"move", g.move);
  b.Int(L"res", g.res);
  b.Int(L"delay", g.delay);
  b.Int(L"position", g.position);
  b.Flag(L"under", g.under);
  b.Flag(L"align", g.align);
  b.Flag(L"order", g.order);
  b.Flag(L"scroll", g.scroll);
  b.Int(L"shortcut", g.shortcut);
  b.Flag(L"write", g.write);
  b.Flag(L"hide", g.hide);
  b.Flag(L"log", g.log);
  // The string is the name in the file and the field is only the name in code: the field can be
  // renamed freely, while a changed string would no longer match files that are already saved.
  b.Text(L"path", g.logPath);
  b.Flag(L"focus", g.focus);
  b.Flag(L"latest", g.latest);
  b.Flag(L"newly", g.newly);
  b.Int(L"def", g.def);
  b.Int(L"partial", g.partial);
  b.Int(L"range", g.range);
  BindHistoryAndMovableKeys(b, g, true);
  b.Links(L"detail.board.links", g.links);
  b.Links(L"detail.board.threads", g.threads);
  b.NamePoint(L"detail.font.thread", d.font.thread);
  b.NamePoint(L"detail.font.search", d.font.search);
  b.NamePoint(L"detail.font.extract", d.font.extract);
  BindProxyAndRuleKeys(b, g);

  BindPopupScrollSplitterKeys(b, d.popup, d.scroll, d.splitter);
  b.Skin(L"detail.skin.thread", d.threadSkin);
  b.Skin(L"detail.skin.popup", d.popupSkin);
}

}  // namespace

void DetailConfig::Load(const XmlParser& root, DetailConfig& target) {
  // Nothing resets the target to defaults first; the table is bound to it as the caller hands it
  // over.
  XmlLoader loader(root);
  BindDetail(loader, target);
}

void DetailConfig::Save(const XmlParser& root, const DetailConfig& source) {
  // The section element is put before the table runs, since the paths named there start with
  // `detail`.
  root.PutChild(L"detail");
  XmlSaver saver(root);
  BindDetail(saver, source);
}

}  // namespace sl
