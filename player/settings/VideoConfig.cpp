/*
 * Copies the video adjustment between its fields and three elements under `video`. Load and Save
 * spell out the element and attribute names separately, so a renamed attribute has to change in
 * both or saved values are no longer found.
 */
#include "player/settings/VideoConfig.h"

namespace sl {

void VideoConfig::Load(const XmlParser& root, VideoConfig& target) {
  XmlParser e = root.GetChild(L"video.procamp");
  // The procamp flag is stored as `init`, not under its field name.
  e.GetAttributeBool(L"init", target.procamp);
  e.GetAttributeInt(L"brightness", target.brightness);
  e.GetAttributeInt(L"contrast", target.contrast);
  e.GetAttributeInt(L"hue", target.hue);
  e.GetAttributeInt(L"saturation", target.saturation);
  // The range index is stored as `nominal` and the resizer as `type`.
  root.GetChild(L"video.color").GetAttributeInt(L"nominal", target.nominalRange);
  root.GetChild(L"video.resizer").GetAttributeInt(L"type", target.resizer);
}

void VideoConfig::Save(const XmlParser& root, const VideoConfig& source) {
  root.PutChild(L"video");
  XmlParser e = root.PutChild(L"video.procamp");
  e.PutAttributeBool(L"init", source.procamp);
  e.PutAttributeInt(L"brightness", source.brightness);
  e.PutAttributeInt(L"contrast", source.contrast);
  e.PutAttributeInt(L"hue", source.hue);
  e.PutAttributeInt(L"saturation", source.saturation);
  root.PutChild(L"video.color").PutAttributeInt(L"nominal", source.nominalRange);
  root.PutChild(L"video.resizer").PutAttributeInt(L"type", source.resizer);
}

}  // namespace sl
