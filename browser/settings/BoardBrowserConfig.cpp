/*
 * Maps the whole settings record to and from its XML tree and moves that tree to and from disk.
 * One template, BindTop, names the top-level keys for both directions: with a saver it writes
 * them, with a loader it fills them. Detail, snap distances and skins follow through their own
 * Save and Load on the same root. Load and Save only add the file step around FromTree and ToTree.
 */
#include "browser/settings/BoardBrowserConfig.h"

#include "common/xml/ItemForms.h"
#include "common/xml/WindowSectionForms.h"
#include "common/xml/ScreenMetrics.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

// The top-level keys in file order, for both directions.
template <class B, class C>
void BindTop(B& b, C& c) {
  // The default rectangle is worked out on each call from the current screen: 480 x 640 on a 1280
  // x 800 desktop gives 400, 80, 880, 720.
  BindPlacementKeys(b, c.placement,
                    DefaultWindowRect(BoardBrowserConfig::kDefaultWidth, BoardBrowserConfig::kDefaultHeight));
  // Element chooses the element that the keys after it belong to, so a key moved past the next
  // Element call changes its place in the file.
  b.Element(L"window.show");
  b.Flag(L"topmost", c.show.topmost);
  b.Flag(L"address", c.show.address);
  b.Flag(L"post", c.show.post);
  b.Flag(L"counter", c.show.counter);
  b.Flag(L"browser", c.show.browser);
  b.Int(L"ideal", c.show.ideal);
  // These are on/off switches; the distances in pixels are kept apart, under
  // operation.window.snap.
  b.Element(L"window.snap");
  b.Flag(L"screen", c.snap.screen);
  b.Flag(L"window", c.snap.window);
  b.Element(L"window.post");
  b.Flag(L"sage", c.postSage);
  BindThreadDialogKeys(b, c.threadDialog, true);
  b.Element(L"dialog.post");
  b.Int(L"width", c.postDialog.width);
  b.Int(L"height", c.postDialog.height);
  b.Flag(L"sage", c.postDialog.sage);
  BindSizeKeys(b, L"dialog.search", c.searchDialog);
  BindSizeKeys(b, L"dialog.extract", c.extractDialog);
  auto& l = c.logDialog;
  b.Element(L"dialog.log");
  b.Int(L"width", l.width);
  b.Int(L"height", l.height);
  b.IntList(L"column", l.column);
  b.Int(L"ideal", l.ideal);
  b.Flag(L"visible", l.visible);
  b.Flag(L"bbs", l.bbs);
  b.Flag(L"none", l.none);
  b.Element(L"option.select");
  // Only the selected page is stored; the view states beside it are left out.
  b.Int(L"option", c.optionState.select);
}

}  // namespace

std::filesystem::path BoardBrowserConfig::FilePath(const std::filesystem::path& programFolder) {
  return programFolder / kFileName;
}

// The cursors work on one shared document, so what is written through `root` is in the tree
// returned. The order of the calls is the order of the elements in the file.
XmlParser::Tree BoardBrowserConfig::ToTree() const {
  const XmlParser document;
  const XmlParser root = document.PutChild(L"root");
  XmlSaver saver(root);
  BindTop(saver, *this);
  BrowserDetailConfig::Save(root, detail);
  SnapDistance::Save(root, snapDistance);
  BrowserSkins::Save(root, skins);
  return document.Document();
}

void BoardBrowserConfig::FromTree(const XmlParser::Tree& tree) {
  const XmlParser document(tree);
  const XmlParser root = document.GetChild(L"root");
  XmlLoader loader(root);
  BindTop(loader, *this);
  BrowserDetailConfig::Load(root, detail);
  SnapDistance::Load(root, snapDistance);
  BrowserSkins::Load(root, skins);
}

XmlFileState BoardBrowserConfig::Load(const std::filesystem::path& programFolder, BoardBrowserConfig& target) {
  XmlParser::Tree tree;
  const XmlFileState state = ReadSettingsFile(tree, FilePath(programFolder));
  // Applied whatever the state is: with a missing or damaged file the fields keep their defaults
  // and the placement is still computed. The caller learns of the trouble from the returned state
  // alone.
  target.FromTree(tree);
  return state;
}

bool BoardBrowserConfig::Save(const std::filesystem::path& programFolder, const BoardBrowserConfig& source) {
  return WriteXmlFile(source.ToTree(), FilePath(programFolder));
}

}  // namespace sl
