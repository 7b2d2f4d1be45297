/*
 * Builds each fixed look from a default-constructed record and overwrites only what the preset is
 * about, so other fields keep their class defaults. The res presets also take the current look,
 * just to carry its name mode over.
 */
#include "player/settings/LookPresets.h"

namespace sl {

namespace {

// A template because the hint and the channel are separate types with the same fields; sharing it
// keeps their simple looks equal.
template <class Look>
void SetFlatChannelLook(Look& look) {
  look.text = {0xFFFFFF};
  look.color = {0x404040, 0x404040, 0x606060, 0x606060, 0x606060, 0x404040};
  look.opaqueEnable = false;
  look.opaqueText = 255;
}

}  // namespace

StatusConfig LookPresets::SimpleStatus() {
  StatusConfig look;
  look.text = {0xFFFFFF};
  look.color = {0, 0, 0, 0};
  return look;
}

SeekConfig LookPresets::SimpleSeek() {
  SeekConfig look;
  look.text = {0xFFFFFF, 0xB4B4B4};
  look.color = {0x404040, 0x404040, 0, 0, 0xB4B4B4, 0xB4B4B4, 0x606060, 0x202020, 0x202020, 0x202020};
  return look;
}

HintConfig LookPresets::SimpleHint() {
  HintConfig look;
  SetFlatChannelLook(look);
  return look;
}

ChannelConfig LookPresets::SimpleChannel() {
  ChannelConfig look;
  SetFlatChannelLook(look);
  return look;
}

BBSConfig LookPresets::SimpleBBS() {
  BBSConfig look;
  look.text = {0xFFFFFF};
  look.color = {0, 0, 0x181818, 0x181818};
  return look;
}

ResConfig LookPresets::ResDefaults(const ResConfig& current) {
  ResConfig look;
  look.formatType = current.formatType;
  return look;
}

ResConfig LookPresets::ResBlack(const ResConfig& current) {
  // Starting from ResDefaults brings the name mode along and resets whatever isn't set below.
  ResConfig look = ResDefaults(current);
  look.backOpaqueEnable = true;
  look.backOpaqueText = 255;
  look.backOpaqueBack = 192;
  look.text.fill(0xFFFFFF);
  look.link.fill(0xFFFFFF);
  look.sage.fill(0xFFFFFF);
  // These must follow the fills, which would turn the elements white again. Element 10 differs
  // only for `link` and `sage`; its `text` stays white.
  for (int element : {1, 2, 7}) {
    look.text[element] = 0x80FF80;
    look.link[element] = 0xFFFF80;
    look.sage[element] = 0xFF80FF;
  }
  look.link[10] = 0xFF8080;
  look.sage[10] = 0x8080FF;
  look.boxColor.fill(0x202020);
  look.boxLatest.fill(0x502020);
  look.backColor = {0x505050, 0x505050, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0};
  return look;
}

}  // namespace sl
