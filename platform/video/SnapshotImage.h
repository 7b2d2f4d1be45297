#pragma once

#include <string>

#include "platform/media/VideoDisplay.h"

namespace qvl::video {

// Writes a snapshot: the image scaled (smoothly) to the size of the snapshot size rule and
// saved as JPEG with the given quality (format 1), PNG (2) or a 32-bit BMP (any other). True
// once the image was handed to the writer, whatever the writer's own result; false without an
// image.
bool SaveSnapshotImage(const media::VideoImage& image, const std::wstring& path, int format, int quality, int width,
                       int height, bool keepNative);

}  // namespace qvl::video
