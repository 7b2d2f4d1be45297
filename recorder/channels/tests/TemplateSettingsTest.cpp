#include "recorder/channels/TemplateSettings.h"

#include <gtest/gtest.h>

#include <array>

#include "recorder/channels/FileNameTemplate.h"
#include "recorder/channels/LineTemplate.h"

namespace {

// The defaults work together: the default file name of a channel with a forbidden character
// sanitizes as the download worker does it.
TEST(TemplateSettingsTest, DefaultFileNameOfAChannel) {
  const TemplateSettings settings;
  std::wstring name, clean;
  ASSERT_TRUE(ExpandFileNameTemplate(settings.DownloadFormatFilename(), name,
                                     {L"a/b:c"}, {2026, 12, 14, 1, 6, 15, 30, 7}));
  SanitizeFileName(clean, name, settings.DownloadFormatFullwidth(),
                   settings.DownloadFormatUnderbar());
  EXPECT_EQ(clean, L"a／b：c 20261214 Mon 061530 007");
}

TEST(TemplateSettingsTest, DefaultStatusLineIsTheContactUrl) {
  const TemplateSettings settings;
  std::array<std::wstring, 20> texts;
  texts[3] = L"http://bbs.example/";
  const LineTemplateValues values{texts};
  std::wstring out;
  ASSERT_TRUE(ExpandLineTemplate(false, false, settings.StatusFormat(), out, 2048, &values));
  EXPECT_EQ(out, L"http://bbs.example/");
}

}  // namespace
