#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QOpenGLExtraFunctions>

#include "platform/media/MediaType.h"
#include "platform/media/Result.h"

class QOpenGLShaderProgram;

namespace qvl::video {

// Scales the frame (an RGBA texture at the video's native size) into a rectangle of the window
// or of a framebuffer with the resizer type the user chose:
//   0 (and any type outside 1..19) the framebuffer blit with linear filtering;
//   1, 2 a textured quad with point or linear filtering;
//   3 nearest, 4 bilinear, 5 smootherstep, 6/7/8 bicubic A = -0.6/-1.0/-1.4, 9 cubic B-spline,
//   10 Mitchell-Netravali, 11 Catmull-Rom: one pass of 1, 4 or 16 reads;
//   12..17 the same cubics in two separable passes, 18 Lanczos 2, 19 Lanczos 3 (two passes);
// and a box average for shrinking by two or more, in two passes. Shaders are compiled on first
// use into 28 slots and kept for the context's life. Needs its context current in every call.
class ShaderResizer : protected QOpenGLExtraFunctions {
 public:
  static constexpr int kSlots = 28;
  static constexpr int kBoxSlotX = 25;
  static constexpr int kBoxSlotY = 26;
  static constexpr int kMaxBoxSteps = 16;

  // How the last Stretch drew, for tests and logs.
  enum class Path { None, Copy, Quad, OnePass, TwoPass, Box };

  // Where a Stretch draws: a framebuffer whose row 0 is the picture's top row, or the window
  // (flip: row 0 at the bottom).
  struct Target {
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
    bool flip = false;
  };
  struct Source {
    GLuint texture = 0;
    GLuint framebuffer = 0;  // for the blit
    int width = 0;
    int height = 0;
  };

  ShaderResizer();
  ~ShaderResizer();
  ShaderResizer(const ShaderResizer&) = delete;
  ShaderResizer& operator=(const ShaderResizer&) = delete;

  // The slot of a type's (first) shader, or -1 for the types without one.
  static int FirstSlot(int type);
  static bool IsTwoPassSlot(int slot) { return slot >= 9 && slot <= 26; }

  // Draws the source rectangle into the destination rectangle (top-left origin, pixels). A
  // failed shader type answers its error and draws nothing.
  media::HResult Stretch(const Source& source, const media::Rect& sourceRect, const Target& target,
                         const media::Rect& destinationRect, int type);
  // kInvalidArg above 27; kOk when compiled (both halves of a two-pass pair); kFail for the
  // slots without a text of their own (25, 26, 27) or a text that does not compile.
  media::HResult PrepareShader(int slot);
  bool IsPrepared(int slot) const;

  Path LastPath() const { return lastPath_; }
  int LastBoxSteps() const { return lastBoxSteps_; }
  // The GLSL text of a slot (tests may replace it through the hook before the first use).
  static std::string ShaderSource(int slot);
  std::function<std::string(int slot, const std::string& text)> sourceHook;

 private:
  bool Compile(int slot);
  media::HResult Quad(const Source& source, const media::Rect& s, const Target& target, const media::Rect& d, bool linear);
  media::HResult OnePass(int slot, const Source& source, const media::Rect& s, const Target& target, const media::Rect& d);
  media::HResult TwoPass(int slot, bool boxAllowed, const Source& source, const media::Rect& s, const Target& target,
                         const media::Rect& d);
  void Draw(QOpenGLShaderProgram& program, GLuint texture, const Target& target, const media::Rect& d, float srcX,
            float srcY, float scaleX, float scaleY, float fx, float fy);
  void Blit(const Source& source, const media::Rect& s, const Target& target, const media::Rect& d, GLenum filter);
  bool EnsureIntermediate(int width, int height);

  std::array<std::unique_ptr<QOpenGLShaderProgram>, kSlots> slots_;
  std::array<bool, kSlots> failed_{};
  std::unique_ptr<QOpenGLShaderProgram> quad_;
  GLuint vertexArray_ = 0;
  GLuint intermediate_ = 0, intermediateFbo_ = 0;
  int intermediateWidth_ = 0, intermediateHeight_ = 0;
  Path lastPath_ = Path::None;
  int lastBoxSteps_ = 0;
};

}  // namespace qvl::video
