/*
 * Checks that BuildConfig's defaults equal a config built from default settings records, that
 * FromSettings carries the live settings over, and that the type settings go in and out as one
 * record.
 */
#include <gtest/gtest.h>

#include "player/engine/BuildConfig.h"

namespace dsp {
namespace build_config_test {

TEST(BuildConfigTest, DefaultsPlayCentredAtHalfVolume) {
  BuildConfig config;
  EXPECT_EQ(config.volume, 50);
  EXPECT_EQ(config.balance, 0);
  EXPECT_FALSE(config.mute);
  EXPECT_FALSE(config.video.procamp);
  EXPECT_TRUE(config.dxva2);
  EXPECT_TRUE(config.decoders.videoClsid.IsNull());
  EXPECT_TRUE(config.decoders.audioName.empty());
  EXPECT_EQ(config.connect.readerUserAgent, L"QVLPlayer/1.00");
  // The defaults agree with the settings records they are filled from.
  EXPECT_EQ(config, BuildConfig::FromSettings(50, 0, false, sl::VideoConfig{}, sl::DetailConfig{}));
}

TEST(BuildConfigTest, FilledFromTheLiveSettings) {
  sl::DetailConfig detail;
  detail.network.connectCount = 0;
  detail.network.readerUserAgent = L"agent";
  detail.network.stop = true;
  detail.type.wmvFrameTime = 1234;
  detail.type.flv.buffer = 800;
  detail.type.timestamp = false;
  detail.dxva2 = false;
  // The first member marks an entry as chosen, and the first chosen entry wins: L"first" is passed
  // over, L"second" is taken, and L"third" is ignored although it is marked too.
  detail.video = {{false, L"first", {1, 0, 0, {}}}, {true, L"second", {2, 0, 0, {}}},
                  {true, L"third", {3, 0, 0, {}}}};
  sl::VideoConfig video;
  video.procamp = true;
  video.hue = -25;

  BuildConfig config = BuildConfig::FromSettings(30, -40, true, video, detail);
  EXPECT_EQ(config.volume, 30);
  EXPECT_EQ(config.balance, -40);
  EXPECT_TRUE(config.mute);
  EXPECT_EQ(config.video.hue, -25);
  EXPECT_TRUE(config.video.procamp);
  EXPECT_EQ(config.connect.connectCount, 0);
  EXPECT_EQ(config.connect.readerUserAgent, L"agent");
  EXPECT_EQ(config.wmvFrameTime, 1234u);
  EXPECT_EQ(config.flv.buffer, 800);
  EXPECT_FALSE(config.timestamp);
  EXPECT_FALSE(config.dxva2);
  EXPECT_EQ(config.decoders.videoName, L"second");
  EXPECT_EQ(config.decoders.videoClsid.data1, 2u);
  EXPECT_TRUE(config.decoders.audioName.empty());
  // Comparing the whole record also covers type fields that are not checked one by one above.
  EXPECT_EQ(config.typeSettings(), detail.type);
}

TEST(BuildConfigTest, TypeSettingsReplacedAsOnePiece) {
  BuildConfig config;
  config.volume = 70;
  sl::TypeConfig type;
  type.wmvPacketEnable = false;
  type.wmvPacketTime = 5;
  type.flv.loop = false;
  config.setTypeSettings(type);
  EXPECT_EQ(config.typeSettings(), type);
  // The volume was set before the replacement and lies outside the type settings, so it must
  // survive.
  EXPECT_EQ(config.volume, 70);
}

}  // namespace
}  // namespace dsp
