/*
 * Gives the board browser's detail settings their defaults and their XML form. BindDetail lists
 * the keys once and is run with a loader or a saver, so reading and writing cannot drift apart.
 * The snap distances lie outside the detail element and have a small pair of functions of their
 * own.
 */
#include "browser/settings/BrowserDetailConfig.h"

#include "board/engine/BoardControl.h"
#include "common/xml/BoardSectionForms.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

// One table for both directions, in file order.
template <class B, class C>
void BindDetail(B& b, C& d) {
  // A field added here is both read and saved; its position decides where it stands in the file.
  auto& g = d.board;
  b.Element(L"detail.board");
  b.Text(L"userAgent", g.userAgent);
  b.Int(L"timeout", g.timeout);
  b.Text(L"shitaraba", g.shitaraba);
  b.Flag(L"reload", g.reload);
  b.Int(L"interval", g.interval);
  b.Flag(L"thread", g.thread);
  b.Flag(L"board", g.board);
  b.Flag(L"move", g.move);
  b.Flag(L"latest", g.latest);
  b.Int(L"range", g.range);
  b.Flag(L"write", g.write);
  b.Flag(L"newly", g.newly);
  b.Int(L"def", g.def);
  b.Int(L"partial", g.partial);
  b.Int(L"shortcut", g.shortcut);
  b.Flag(L"hide", g.hide);
  b.Flag(L"close", g.close);
  b.Flag(L"log", g.log);
  // The key is `path` although the field is logPath.
  b.Text(L"path", g.logPath);
  BindHistoryAndMovableKeys(b, g, false);
  b.Links(L"detail.board.links", g.links);
  b.Links(L"detail.board.threads", g.threads);
  BindProxyAndRuleKeys(b, g);
  BindPopupScrollSplitterKeys(b, d.popup, d.scroll, d.splitter);
  BindBrowserKeys(b, d.browser);
  b.NamePoint(L"detail.font.main", d.fonts.main);
  b.NamePoint(L"detail.font.thread", d.fonts.thread);
  b.NamePoint(L"detail.font.post", d.fonts.post);
  b.NamePoint(L"detail.font.search", d.fonts.search);
  b.NamePoint(L"detail.font.extract", d.fonts.extract);
}

}  // namespace

BrowserBoardConfig::BrowserBoardConfig() {
  // Assigns the whole BoardControl part at once, so it must come first: run later, it would
  // overwrite settings of that part made below.
  static_cast<bbs::BoardControl&>(*this) = bbs::BoardControl(bbs::kBrowserUserAgent);
  block = false;
  plainTitle = true;
  def = 1010;
}

void BrowserDetailConfig::Load(const XmlParser& root, BrowserDetailConfig& target) {
  XmlLoader loader(root);
  BindDetail(loader, target);
}

void BrowserDetailConfig::Save(const XmlParser& root, const BrowserDetailConfig& source) {
  // The parent element is put first, and the dotted paths of the table then lie under it.
  root.PutChild(L"detail");
  XmlSaver saver(root);
  BindDetail(saver, source);
}

void SnapDistance::Load(const XmlParser& root, SnapDistance& target) {
  // With the element or an attribute absent the target keeps its value, 10 in a fresh record. No
  // range is applied to what is read.
  const XmlParser snap = root.GetChild(L"operation.window.snap");
  snap.GetAttributeInt(L"screen", target.screen);
  snap.GetAttributeInt(L"window", target.window);
}

void SnapDistance::Save(const XmlParser& root, const SnapDistance& source) {
  const XmlParser snap = root.PutChild(L"operation.window.snap");
  snap.PutAttributeInt(L"screen", source.screen);
  snap.PutAttributeInt(L"window", source.window);
}

}  // namespace sl
