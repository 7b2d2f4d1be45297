/*
 * Checks a 32-bit picture, brings it to the snapshot size and has Qt encode it to a file.
 */
#include "platform/video/SnapshotImage.h"

#include <QImage>
#include <QString>

#include "platform/media/SnapshotSize.h"

namespace qvl::video {

bool SaveSnapshotImage(const media::VideoImage& image, const std::wstring& path, int format, int quality, int width,
                       int height, bool keepNative) {
  // Guards the wrapping below: a 2x2 image needs at least 16 bytes.
  if (image.IsEmpty() || image.bits.size() < static_cast<std::size_t>(image.width) * image.height * 4) return false;
  // Wraps the caller's pixels without copying, so they must stay alive until scaled is made.
  const QImage source(image.bits.data(), image.width, image.height, image.width * 4, QImage::Format_RGB32);
  const media::VideoSize size = media::SnapshotTargetSize({image.width, image.height}, width, height, keepNative);
  // The aspect ratio is ignored because SnapshotTargetSize has already settled both dimensions.
  QImage scaled = size.cx == image.width && size.cy == image.height
                      ? source.copy()
                      : source.scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QString file = QString::fromStdWString(path);
  if (format == 1) {
    scaled.save(file, "JPG", quality);
  } else {
    // 32 bits a pixel, as the Windows encoders were asked for.
    scaled.convertTo(QImage::Format_ARGB32);
    scaled.save(file, format == 2 ? "PNG" : "BMP");
  }
  return true;
}

}  // namespace qvl::video
