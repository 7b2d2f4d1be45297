/*
 * Draws decoded planar or semi-planar frames as RGB on the GPU, either into an own texture at the
 * frame's size or straight into a given framebuffer. Both ways end in one render pass, which picks
 * a shader for the plane layout, uploads the planes, sets the colour matrix and draws one
 * triangle. A picture that is already BGRA skips the shader and is copied in by a framebuffer
 * blit. Plane textures, shader programs and targets are kept between frames and made again only
 * when a size or channel count changes. Reading back gives the own texture, so a successful
 * conversion has to come first.
 */
#include "platform/video/VideoMixer.h"

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

#include "platform/video/FullScreenTriangle.h"
#include "platform/video/PictureColour.h"
#include "platform/video/PlaneLayout.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "platform/media/VideoFrame.h"

namespace qvl::video {

namespace {

// Row 0 of the target is the picture's top row, as in the planes.
const char* const kFragment = R"(
uniform sampler2D uY;
uniform sampler2D uU;
uniform sampler2D uV;
uniform sampler2D uA;
uniform vec2 uSize;
uniform vec4 uDst;       // the viewport: x, y, width, height
uniform int uFlip;       // 1: the target's row 0 is at the bottom (the window)
uniform mat4 uColour;    // (Y, U, V, 1) to RGB: input range, procamp and matrix in one
uniform vec2 uOut;       // output black and white levels, 0..1
out vec4 fragColor;
void main() {
  vec2 local = vec2(gl_FragCoord.x - uDst.x, uFlip == 1 ? uDst.y + uDst.w - gl_FragCoord.y : gl_FragCoord.y - uDst.y);
  vec2 at = local / uSize;
  float y = texelFetch(uY, ivec2(local), 0).r;
  vec2 c;
  // LAYOUT 0 three planes, 1 luma + interleaved UV, 2 luma + interleaved VU, 3 luma only,
  // 4 three planes and alpha.
#if LAYOUT == 0 || LAYOUT == 4
  c = vec2(textureLod(uU, at, 0.0).r, textureLod(uV, at, 0.0).r);
#elif LAYOUT == 1
  c = textureLod(uU, at, 0.0).rg;
#elif LAYOUT == 2
  c = textureLod(uU, at, 0.0).gr;
#else
  c = vec2(128.0 / 255.0);
#endif
  vec3 rgb = clamp((uColour * vec4(y, c, 1.0)).rgb, 0.0, 1.0);
#if LAYOUT == 4
  // The picture over the mixer's black background, as the video mixer composites a stream
  // with per-pixel alpha: transparent parts show black.
  rgb *= texelFetch(uA, ivec2(local), 0).r;
#endif
  fragColor = vec4(uOut.x + rgb * (uOut.y - uOut.x), 1.0);
}
)";

}  // namespace

// The GL functions are resolved from the current context, so the context is made current before
// the mixer is built. A core profile refuses to draw without a vertex array bound, even one with
// no attributes, as here.
VideoMixer::VideoMixer() {
  initializeOpenGLFunctions();
  glGenVertexArrays(1, &vertexArray_);
}

// Without a current context there is nothing to delete the GL names from, so they are left to go
// with their context.
VideoMixer::~VideoMixer() {
  if (QOpenGLContext::currentContext() == nullptr) return;
  for (auto& program : programs_) program.reset();
  glDeleteTextures(kPlanes, planes_);
  DropTarget(picture_);
  DropTarget(rgb_);
  glDeleteVertexArrays(1, &vertexArray_);
}

// Clearing the whole struct also zeroes the width, which makes HasPicture false and the next
// EnsureTarget build anew.
void VideoMixer::DropTarget(Target& target) {
  if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
  if (target.texture != 0) glDeleteTextures(1, &target.texture);
  target = Target();
}

bool VideoMixer::EnsureTarget(Target& target, int width, int height) {
  if (target.texture != 0 && width == target.width && height == target.height) return true;
  DropTarget(target);
  glGenTextures(1, &target.texture);
  glBindTexture(GL_TEXTURE_2D, target.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &target.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
  // The size is stored only after this check: a target that failed keeps width 0, never matches a
  // request and is tried again on the next call.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  target.width = width;
  target.height = height;
  return true;
}

// Fills one plane's texture, with one byte per texel, or two for interleaved chroma. The width and
// height are in texels, the stride in bytes.
void VideoMixer::Upload(int index, const std::uint8_t* data, int stride, int width, int height, bool twoChannels) {
  const GLenum format = twoChannels ? GL_RG : GL_RED;
  const int bytes = twoChannels ? 2 : 1;
  if (planes_[index] == 0) glGenTextures(1, &planes_[index]);
  glBindTexture(GL_TEXTURE_2D, planes_[index]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL counts the row length in texels: an interleaved chroma row with a stride of 1920 bytes is
  // 960 texels. Alignment 1 keeps GL from padding odd row lengths.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / bytes);
  // The channel count is compared too, since going from separate to interleaved chroma can keep
  // the size and still need other storage.
  if (planeWidth_[index] != width || planeHeight_[index] != height || planeTwo_[index] != twoChannels) {
    glTexImage2D(GL_TEXTURE_2D, 0, twoChannels ? GL_RG8 : GL_R8, width, height, 0, format, GL_UNSIGNED_BYTE, data);
    // Linear filtering serves the chroma, which is read between its samples; luma and alpha use
    // texelFetch, which ignores it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    planeWidth_[index] = width;
    planeHeight_[index] = height;
    planeTwo_[index] = twoChannels;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
  }
  // Unpack state belongs to the context, so the GL defaults are put back for other uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// The target is sized before the format is checked, so the result, not HasPicture, tells whether
// this frame was drawn.
bool VideoMixer::Convert(const media::VideoFrame& frame, std::uint32_t nominalRange, const media::ProcAmpValues& procAmp) {
  const AVFrame* av = frame.Av();
  if (av->width <= 0 || av->height <= 0 || !EnsureTarget(picture_, av->width, av->height)) return false;
  return Render(frame, nominalRange, procAmp, picture_.framebuffer, 0, 0, false);
}

bool VideoMixer::BlitInto(const media::VideoFrame& bgra, GLuint framebuffer, int left, int bottom) {
  const AVFrame* av = bgra.Av();
  if (av->format != AV_PIX_FMT_BGRA || av->width <= 0 || av->height <= 0 || !EnsureTarget(rgb_, av->width, av->height)) {
    return false;
  }
  glBindTexture(GL_TEXTURE_2D, rgb_.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, av->linesize[0] / 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, av->width, av->height, GL_BGRA, GL_UNSIGNED_BYTE, av->data[0]);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, rgb_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glDisable(GL_SCISSOR_TEST);
  // The texture's row 0 is the picture's top row: turned over into the window.
  glBlitFramebuffer(0, 0, av->width, av->height, left, bottom + av->height, left + av->width, bottom, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  // Binds the window for reading and drawing again, as the blit had split the two.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  return true;
}

bool VideoMixer::DrawInto(const media::VideoFrame& frame, std::uint32_t nominalRange, const media::ProcAmpValues& procAmp,
                          GLuint framebuffer, int left, int bottom) {
  return Render(frame, nominalRange, procAmp, framebuffer, left, bottom, true);
}

bool VideoMixer::Render(const media::VideoFrame& frame, std::uint32_t nominalRange, const media::ProcAmpValues& procAmp,
                        GLuint framebuffer, int x, int y, bool flip) {
  const AVFrame* av = frame.Av();
  const PlaneLayout layout = PlaneLayout::Of(av->format);
  if (layout.kind < 0 || av->width <= 0 || av->height <= 0) return false;
  // One program per plane layout, so that the shader has no branches.
  auto& program_ = programs_[layout.kind];
  // A failed build is remembered per layout, so it is not compiled again for every frame.
  if (!program_ && !programFailed_[layout.kind]) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    // The version line has to come first; the shader text opens with a line break, which ends the
    // define.
    const QByteArray text = "#version 330 core\n#define LAYOUT " + QByteArray::number(layout.kind) + kFragment;
    if (program->addShaderFromSourceCode(QOpenGLShader::Vertex, kFullScreenTriangle) &&
        program->addShaderFromSourceCode(QOpenGLShader::Fragment, text) && program->link()) {
      program_ = std::move(program);
    } else {
      programFailed_[layout.kind] = true;
    }
  }
  if (!program_) return false;

  // Rounds up so that an odd size keeps its last chroma sample: 1919 wide with shift 1 gives 960,
  // not 959.
  const int cw = (av->width + (1 << layout.chromaShiftX) - 1) >> layout.chromaShiftX;
  const int ch = (av->height + (1 << layout.chromaShiftY) - 1) >> layout.chromaShiftY;
  Upload(0, av->data[0], av->linesize[0], av->width, av->height, false);
  if (layout.kind == 0 || layout.kind == 4) {
    Upload(1, av->data[1], av->linesize[1], cw, ch, false);
    Upload(2, av->data[2], av->linesize[2], cw, ch, false);
    if (layout.kind == 4) Upload(3, av->data[3], av->linesize[3], av->width, av->height, false);
  } else if (layout.kind == 1 || layout.kind == 2) {
    // UV and VU upload alike; the shader variant swaps the channels.
    Upload(1, av->data[1], av->linesize[1], cw, ch, true);
  }

  const PictureColour colour = PictureColour::Of(*av, nominalRange, procAmp);
  const auto& m = colour.rows;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The viewport confines the triangle to the picture's rectangle, but gl_FragCoord still counts
  // from the framebuffer's corner, hence uDst.
  glViewport(x, y, av->width, av->height);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  program_->bind();
  for (int i = 0; i < kPlanes; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    // Units without a plane of their own get plane 0; the chosen shader variant does not read
    // them.
    glBindTexture(GL_TEXTURE_2D, planes_[i] != 0 ? planes_[i] : planes_[0]);
  }
  program_->setUniformValue("uY", 0);
  program_->setUniformValue("uU", 1);
  program_->setUniformValue("uV", 2);
  program_->setUniformValue("uA", 3);
  // Scales positions to 0..1 for the chroma: at width 1920, luma column 1 is 1.5 / 1920, or 0.75
  // in 960 samples, so three quarters of sample 0 and one quarter of sample 1.
  program_->setUniformValue("uSize", QVector2D(static_cast<float>(av->width), static_cast<float>(av->height)));
  program_->setUniformValue("uDst", QVector4D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(av->width),
                                              static_cast<float>(av->height)));
  // When flipped at y 0 and height 1080, the top line's 1079.5 becomes 0.5, the picture's row 0.
  program_->setUniformValue("uFlip", flip ? 1 : 0);
  // The constructor takes its values row by row; the fourth column holds the offsets, added
  // through the 1 in (Y, U, V, 1).
  program_->setUniformValue("uColour", QMatrix4x4(m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3],
                                                  m[2][0], m[2][1], m[2][2], m[2][3], 0.0f, 0.0f, 0.0f, 1.0f));
  program_->setUniformValue("uOut", QVector2D(colour.black, colour.white));
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  program_->release();
  // Counts down so that unit 0 is left active, which Upload and BlitInto bind their textures on.
  for (int i = kPlanes - 1; i >= 0; --i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return true;
}

bool VideoMixer::ReadImage(media::VideoImage& image) {
  if (!HasPicture()) return false;
  image.width = picture_.width;
  image.height = picture_.height;
  // The cast comes first so that the product is computed in size_t rather than int.
  image.bits.assign(static_cast<std::size_t>(picture_.width) * picture_.height * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL reads from row 0 up, and row 0 here is the picture's top, so the rows arrive top-down
  // without mirroring.
  glReadPixels(0, 0, picture_.width, picture_.height, GL_BGRA, GL_UNSIGNED_BYTE, image.bits.data());
  return true;
}

}  // namespace qvl::video
