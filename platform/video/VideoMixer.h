#pragma once

#include <memory>

#include <QOpenGLExtraFunctions>

#include "platform/media/VideoDisplay.h"

class QOpenGLShaderProgram;

namespace qvl::media {
class VideoFrame;
}

namespace qvl::video {

// Turns a decoded frame into RGB at its native size, in a texture the resizer scales from: the
// planes are uploaded, the matrix (BT.601, BT.709 or BT.2020 as the frame says; by its height
// when it does not) and its input range applied, then the procamp (brightness, contrast, hue,
// saturation) and the output's nominal range. A frame with an alpha plane is composited over
// black. Needs its context current in every call.
class VideoMixer : protected QOpenGLExtraFunctions {
 public:
  VideoMixer();
  ~VideoMixer();
  VideoMixer(const VideoMixer&) = delete;
  VideoMixer& operator=(const VideoMixer&) = delete;

  // False when the frame's format is not drawn here or the shader failed.
  bool Convert(const media::VideoFrame& frame, std::uint32_t nominalRange, const media::ProcAmpValues& procAmp);
  // Draws the frame at 1:1 straight into a window framebuffer (row 0 at the bottom) with its
  // bottom-left corner at (left, bottom); the own texture is left as it was.
  bool DrawInto(const media::VideoFrame& frame, std::uint32_t nominalRange, const media::ProcAmpValues& procAmp,
                GLuint framebuffer, int left, int bottom);
  // Copies a picture already in RGB (AV_PIX_FMT_BGRA, top row first) at 1:1 into a window
  // framebuffer (row 0 at the bottom) with its bottom-left corner at (left, bottom).
  bool BlitInto(const media::VideoFrame& bgra, GLuint framebuffer, int left, int bottom);
  bool HasPicture() const { return picture_.width > 0; }
  GLuint Texture() const { return picture_.texture; }
  GLuint Framebuffer() const { return picture_.framebuffer; }
  int Width() const { return picture_.width; }
  int Height() const { return picture_.height; }
  // The picture as top-down 32-bit pixels (B, G, R, A).
  bool ReadImage(media::VideoImage& image);

 private:
  // A texture with its framebuffer.
  struct Target {
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;
  };
  bool EnsureTarget(Target& target, int width, int height);
  void DropTarget(Target& target);
  bool Render(const media::VideoFrame& frame, std::uint32_t nominalRange, const media::ProcAmpValues& procAmp,
              GLuint framebuffer, int x, int y, bool flip);
  void Upload(int index, const std::uint8_t* data, int stride, int width, int height, bool twoChannels);

  static constexpr int kLayouts = 5;
  static constexpr int kPlanes = 4;
  std::unique_ptr<QOpenGLShaderProgram> programs_[kLayouts];
  bool programFailed_[kLayouts] = {};
  GLuint planes_[kPlanes] = {};
  int planeWidth_[kPlanes] = {}, planeHeight_[kPlanes] = {};
  bool planeTwo_[kPlanes] = {};
  Target picture_;  // the converted frame at its native size
  Target rgb_;      // the last picture blitted in
  GLuint vertexArray_ = 0;
};

}  // namespace qvl::video
