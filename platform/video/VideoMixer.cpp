#include "platform/video/VideoMixer.h"

#include <cmath>
#include <cstring>

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

#include "platform/video/FullScreenTriangle.h"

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

struct Layout {
  int kind = -1;  // as LAYOUT in the shader
  bool fullRange = false;
  int chromaShiftX = 0, chromaShiftY = 0;
};

Layout LayoutOf(int format) {
  switch (format) {
    case AV_PIX_FMT_YUV420P: return {0, false, 1, 1};
    case AV_PIX_FMT_YUVA420P: return {4, false, 1, 1};
    case AV_PIX_FMT_YUVJ420P: return {0, true, 1, 1};
    case AV_PIX_FMT_YUV422P: return {0, false, 1, 0};
    case AV_PIX_FMT_YUVJ422P: return {0, true, 1, 0};
    case AV_PIX_FMT_YUV444P: return {0, false, 0, 0};
    case AV_PIX_FMT_YUVJ444P: return {0, true, 0, 0};
    case AV_PIX_FMT_NV12: return {1, false, 1, 1};
    case AV_PIX_FMT_NV21: return {2, false, 1, 1};
    case AV_PIX_FMT_GRAY8: return {3, false, 0, 0};
    default: return {};
  }
}

// The affine map from the sampled (Y, U, V) to RGB, folded into one matrix on the CPU so that
// each pixel does three dot products: luma to 0..1 (offset and scale by the input range), then
// contrast and brightness (in 8-bit studio steps); chroma centred and scaled, turned by the hue
// and scaled by the saturation; then the matrix's Kr, Kb.
QMatrix4x4 ColourMatrix(bool full, float kr, float kb, const media::ProcAmpValues& procAmp) {
  const float lumaOffset = full ? 0.0f : 16.0f / 255.0f, lumaScale = full ? 1.0f : 255.0f / 219.0f;
  const float chromaScale = full ? 1.0f : 255.0f / 224.0f, centre = 128.0f / 255.0f;
  const float kg = 1.0f - kr - kb;
  const float hue = procAmp.hue * 3.14159265358979f / 180.0f, cosH = std::cos(hue), sinH = std::sin(hue);
  const float ay = lumaScale * procAmp.contrast;
  const float by = -lumaOffset * lumaScale * procAmp.contrast + procAmp.brightness / 219.0f;
  const float s = procAmp.saturation * chromaScale;
  // What the turned Cb (x) and Cr (y) add to each of R, G, B.
  const float kr2 = 2.0f * (1.0f - kr), kb2 = 2.0f * (1.0f - kb);
  const float ex[3] = {0.0f, -kb * kb2 / kg, kb2}, ey[3] = {kr2, -kr * kr2 / kg, 0.0f};
  float rows[3][4];
  for (int i = 0; i < 3; ++i) {
    const float cu = s * (ex[i] * cosH + ey[i] * sinH), cv = s * (ey[i] * cosH - ex[i] * sinH);
    rows[i][0] = ay;
    rows[i][1] = cu;
    rows[i][2] = cv;
    rows[i][3] = by - centre * (cu + cv);
  }
  return QMatrix4x4(rows[0][0], rows[0][1], rows[0][2], rows[0][3], rows[1][0], rows[1][1], rows[1][2], rows[1][3],
                    rows[2][0], rows[2][1], rows[2][2], rows[2][3], 0.0f, 0.0f, 0.0f, 1.0f);
}

// Output black and white for the Media Foundation nominal ranges (unknown: full).
void OutputLevels(std::uint32_t range, float& black, float& white) {
  switch (range) {
    case 2: black = 16.0f; white = 235.0f; break;
    case 3: black = 48.0f; white = 208.0f; break;
    case 4: black = 64.0f; white = 127.0f; break;
    default: black = 0.0f; white = 255.0f; break;
  }
  black /= 255.0f;
  white /= 255.0f;
}

}  // namespace

VideoMixer::VideoMixer() {
  initializeOpenGLFunctions();
  glGenVertexArrays(1, &vertexArray_);
}

VideoMixer::~VideoMixer() {
  if (QOpenGLContext::currentContext() == nullptr) return;
  for (auto& program : programs_) program.reset();
  glDeleteTextures(kPlanes, planes_);
  DropTarget(picture_);
  DropTarget(rgb_);
  glDeleteVertexArrays(1, &vertexArray_);
}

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
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  target.width = width;
  target.height = height;
  return true;
}

void VideoMixer::Upload(int index, const std::uint8_t* data, int stride, int width, int height, bool twoChannels) {
  const GLenum format = twoChannels ? GL_RG : GL_RED;
  const int bytes = twoChannels ? 2 : 1;
  if (planes_[index] == 0) glGenTextures(1, &planes_[index]);
  glBindTexture(GL_TEXTURE_2D, planes_[index]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / bytes);
  if (planeWidth_[index] != width || planeHeight_[index] != height || planeTwo_[index] != twoChannels) {
    glTexImage2D(GL_TEXTURE_2D, 0, twoChannels ? GL_RG8 : GL_R8, width, height, 0, format, GL_UNSIGNED_BYTE, data);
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
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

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
  const Layout layout = LayoutOf(av->format);
  if (layout.kind < 0 || av->width <= 0 || av->height <= 0) return false;
  // One program per plane layout, so that the shader has no branches.
  auto& program_ = programs_[layout.kind];
  if (!program_ && !programFailed_[layout.kind]) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    const QByteArray text = "#version 330 core\n#define LAYOUT " + QByteArray::number(layout.kind) + kFragment;
    if (program->addShaderFromSourceCode(QOpenGLShader::Vertex, kFullScreenTriangle) &&
        program->addShaderFromSourceCode(QOpenGLShader::Fragment, text) && program->link()) {
      program_ = std::move(program);
    } else {
      programFailed_[layout.kind] = true;
    }
  }
  if (!program_) return false;

  const int cw = (av->width + (1 << layout.chromaShiftX) - 1) >> layout.chromaShiftX;
  const int ch = (av->height + (1 << layout.chromaShiftY) - 1) >> layout.chromaShiftY;
  Upload(0, av->data[0], av->linesize[0], av->width, av->height, false);
  if (layout.kind == 0 || layout.kind == 4) {
    Upload(1, av->data[1], av->linesize[1], cw, ch, false);
    Upload(2, av->data[2], av->linesize[2], cw, ch, false);
    if (layout.kind == 4) Upload(3, av->data[3], av->linesize[3], av->width, av->height, false);
  } else if (layout.kind == 1 || layout.kind == 2) {
    Upload(1, av->data[1], av->linesize[1], cw, ch, true);
  }

  const bool full = layout.fullRange || av->color_range == AVCOL_RANGE_JPEG;
  float kr = 0.299f, kb = 0.114f;  // BT.601
  const bool hd = av->height >= 720;
  switch (av->colorspace) {
    case AVCOL_SPC_BT709: kr = 0.2126f; kb = 0.0722f; break;
    case AVCOL_SPC_BT2020_NCL: case AVCOL_SPC_BT2020_CL: kr = 0.2627f; kb = 0.0593f; break;
    case AVCOL_SPC_BT470BG: case AVCOL_SPC_SMPTE170M: case AVCOL_SPC_FCC: break;
    default:
      if (hd) { kr = 0.2126f; kb = 0.0722f; }
      break;
  }
  float black = 0, white = 1;
  OutputLevels(nominalRange, black, white);

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(x, y, av->width, av->height);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  program_->bind();
  for (int i = 0; i < kPlanes; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, planes_[i] != 0 ? planes_[i] : planes_[0]);
  }
  program_->setUniformValue("uY", 0);
  program_->setUniformValue("uU", 1);
  program_->setUniformValue("uV", 2);
  program_->setUniformValue("uA", 3);
  program_->setUniformValue("uSize", QVector2D(static_cast<float>(av->width), static_cast<float>(av->height)));
  program_->setUniformValue("uDst", QVector4D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(av->width),
                                              static_cast<float>(av->height)));
  program_->setUniformValue("uFlip", flip ? 1 : 0);
  program_->setUniformValue("uColour", ColourMatrix(full, kr, kb, procAmp));
  program_->setUniformValue("uOut", QVector2D(black, white));
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  program_->release();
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
  image.bits.assign(static_cast<std::size_t>(picture_.width) * picture_.height * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, picture_.width, picture_.height, GL_BGRA, GL_UNSIGNED_BYTE, image.bits.data());
  return true;
}

}  // namespace qvl::video
