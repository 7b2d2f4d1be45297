/*
 * Assembles the built-in browser's settings from three property pages and two hosted skin editors.
 * A skin editor works on copies: one callback fills a new widget from the settings, the other
 * writes its result back. Both callbacks hold pointers into the caller's settings, which must
 * outlive the tabs.
 */
#include "player/options/DetailBBSBrowserDlg.h"

#include "views/SkinConfigDlg.h"

namespace {

// Says where one skin tab reads and writes, so that both tabs can share the two callbacks below.
struct SkinTab {
  OptionPageState* state;
  sl::SkinConfig* skin;
  sl::DetailConfig::Splitter* splitter;  // null on the popup skin
  const std::vector<std::wstring>* names;
  const wchar_t* folder;
  qvl::COLORREF back;
  int nameFormat;
  bool idCount;
};

// The closure copies the struct but not what it points to, so each page built starts from the
// settings of that moment.
CHostedWidgetPage::Make MakeSkinPage(SkinTab tab) {
  return [tab](QWidget* parent) -> QWidget* {
    auto* page = new CSkinConfigDlg(*tab.state, tab.folder, tab.back, tab.nameFormat, tab.idCount,
                                    tab.splitter != nullptr, parent);
    page->skin = *tab.skin;
    if (tab.splitter) page->splitter = *tab.splitter;
    page->defaults.folders = *tab.names;
    page->OnInitDialog();  // filled now, so that the page asks for the room its rows need
    return page;
  };
}

// Needs a widget made by MakeSkinPage, as the cast is unchecked.
CHostedWidgetPage::TakeBack TakeSkinPage(SkinTab tab) {
  return [tab](QWidget* widget) {
    auto* page = static_cast<CSkinConfigDlg*>(widget);
    // Apply goes first, since the page's skin and splitter are read right after it.
    page->Apply();
    *tab.skin = page->skin;
    if (tab.splitter) *tab.splitter = page->splitter;
  };
}

SkinTab ThreadSkin(OptionPageState* state, sl::DetailConfig* d, const std::vector<std::wstring>* names) {
  return {state, &d->threadSkin, &d->splitter, names, L"chat", 0xF0F0F0, 1, false};
}

SkinTab PopupSkin(OptionPageState* state, sl::DetailConfig* d, const std::vector<std::wstring>* names) {
  return {state, &d->popupSkin, nullptr, names, L"default", 0xE0FFFF, 0, true};
}

}  // namespace

CDetailBBSBrowserDlg::CDetailBBSBrowserDlg(OptionPageState* states, sl::DetailConfig* detail,
                                           const std::vector<std::wstring>* skinNames)
    : CTabHolderDlg(245),
      thread(&states[7], &detail->board),
      popup(&states[8], &detail->popup),
      scroll(&states[9], &detail->scroll),
      threadSkin(250, MakeSkinPage(ThreadSkin(&states[10], detail, skinNames)),
                 TakeSkinPage(ThreadSkin(&states[10], detail, skinNames))),
      popupSkin(250, MakeSkinPage(PopupSkin(&states[11], detail, skinNames)),
                TakeSkinPage(PopupSkin(&states[11], detail, skinNames))) {
  AddTab(&thread, CBasePropDlg::kTabTemplate, L"スレッド");
  AddTab(&popup, CBasePropDlg::kTabTemplate, L"ポップアップ");
  AddTab(&scroll, CBasePropDlg::kTabTemplate, L"スクロール");
  AddTab(&threadSkin, 250, L"スレッドスキン");
  AddTab(&popupSkin, 250, L"ポップアップスキン");
}
