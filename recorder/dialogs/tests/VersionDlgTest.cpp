/*
 * Checks the caption, the name and version label and the link of the version dialog, which passes
 * a followed address to the openUrl callback and does not open it itself.
 */
#include <QLabel>

#include <gtest/gtest.h>

#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/VersionDlg.h"

namespace {

TEST(VersionDlg, ShowsNameAndVersionAndHandsTheLinkOn) {
  QtTestApp();
  CVersionDlg dialog;
  EXPECT_EQ(qvl::ui::FromQString(dialog.windowTitle()), L"バージョン情報");
  const std::wstring name = qvl::ui::FromQString(dialog.NameLabel()->text());
  EXPECT_NE(name.find(L"Quorvel"), std::wstring::npos);
  EXPECT_NE(name.find(CVersionDlg::kVersion), std::wstring::npos);
  // Must stay off: a QLabel that opens links itself does not emit linkActivated, and the callback
  // would never run.
  EXPECT_FALSE(dialog.Link()->openExternalLinks());

  // No made-up address: without a site there is no link to follow.
  EXPECT_TRUE(std::wstring(CVersionDlg::kSiteUrl).empty());
  EXPECT_TRUE(dialog.Link()->isHidden());

  std::vector<std::wstring> opened;
  const std::wstring site = L"https://example.org/quorvel/";
  dialog.OnClickLink(site);  // nobody to hand it to: nothing happens
  dialog.openUrl = [&](const std::wstring& url) { opened.push_back(url); };
  emit dialog.Link()->linkActivated(qvl::ui::ToQString(site));
  // An empty address is not passed on, so opened still holds one entry.
  dialog.OnClickLink(L"");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], site);
}

}  // namespace
