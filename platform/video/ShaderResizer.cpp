/*
 * Stretches a rectangle of one texture into a rectangle of a framebuffer by a blit, a filtered
 * quad or a GLSL filter. Stretch picks the route from the type and the two sizes, has the programs
 * compiled on first use, then hands over to Blit, Quad, OnePass or TwoPass. The shader routes all
 * end in Draw, which sets the GL state and the uniforms that the common shader text turns into
 * source positions. Two-pass filters go through one intermediate texture, kept between calls while
 * its size fits. Programs, failure marks and that texture belong to the context that was current
 * at construction.
 */
#include "platform/video/ShaderResizer.h"

#include <algorithm>

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

#include "platform/video/FullScreenTriangle.h"

namespace qvl::video {

namespace {

// Every fragment shader: its target pixel mapped to source texel coordinates, so that pixel
// centres land on texel centres as pos + 0.5 (pos an integer texel, t the fraction).
const char* const kCommon = R"(
uniform sampler2D uTex;
uniform vec4 uDst;     // the viewport: x, y, width, height
uniform int uFlip;     // 1: the target's row 0 is at the bottom (the window)
uniform vec2 uSrc;     // source rectangle's left and top, texels
uniform vec2 uScale;   // source texels per target pixel
uniform vec2 uFactor;  // shrink factors for the box average
out vec4 fragColor;

vec2 SourcePos() {
  vec2 local = vec2(gl_FragCoord.x - uDst.x, uFlip == 1 ? uDst.y + uDst.w - gl_FragCoord.y : gl_FragCoord.y - uDst.y);
  return uSrc + local * uScale - 0.5;
}
vec4 T(ivec2 p) {
  ivec2 size = textureSize(uTex, 0);
#ifdef WRAP
  p = ((p % size) + size) % size;
#else
  p = clamp(p, ivec2(0), size - 1);
#endif
  return texelFetch(uTex, p, 0);
}
vec4 Mix4(vec4 w, vec4 a, vec4 b, vec4 c, vec4 d) { return a * w.x + b * w.y + c * w.z + d * w.w; }
ivec4 Place(ivec4 p, int axis) {
  int size = textureSize(uTex, 0)[axis];
#ifdef WRAP
  return ((p % size) + size) % size;
#else
  return clamp(p, ivec4(0), ivec4(size - 1));
#endif
}

#if defined(BICUBIC)
vec4 Weights(float t) {
  float t2 = t * t, t3 = t2 * t;
  return vec4(A * t - 2.0 * A * t2 + A * t3, 1.0 - (A + 3.0) * t2 + (A + 2.0) * t3,
              -A * t + (2.0 * A + 3.0) * t2 - (A + 2.0) * t3, A * t2 - A * t3);
}
#elif defined(BSPLINE)
vec4 Weights(float t) {
  float t2 = t * t, t3 = t2 * t;
  return vec4((1.0 - t3) / 6.0 + (t2 - t) / 2.0, t3 / 2.0 + 2.0 / 3.0 - t2, (t2 + t - t3) / 2.0 + 1.0 / 6.0, t3 / 6.0);
}
#elif defined(MITCHELL)
vec4 Weights(float t) {
  float t2 = t * t, t3 = t2 * t;
  return vec4(1.0 / 18.0 + 5.0 * t2 / 6.0 - 7.0 * t3 / 18.0 - t / 2.0, 8.0 / 9.0 + 7.0 * t3 / 6.0 - 2.0 * t2,
              1.0 / 18.0 + 1.5 * t2 + t / 2.0 - 7.0 * t3 / 6.0, 7.0 * t3 / 18.0 - t2 / 3.0);
}
#elif defined(CATMULLROM)
vec4 Weights(float t) {
  float t2 = t * t, t3 = t2 * t;
  return vec4(t2 - (t3 + t) / 2.0, 1.5 * t3 + 1.0 - 2.5 * t2, 2.0 * t2 + t / 2.0 - 1.5 * t3, (t3 - t2) / 2.0);
}
#endif
)";

// Filters in both directions at once, with weights taken from the fraction t of the source
// position. At double width, target pixel 1 has its centre at 1.5 and maps to 1.5 * 0.5 - 0.5 =
// 0.25, so bilinear takes 0.75 of texel 0 and 0.25 of texel 1. Smootherstep bends that 0.25 to
// about 0.10, which keeps pixels nearer their closest texel.
const char* const kOnePass = R"(
void main() {
  vec2 tex = SourcePos();
#if defined(NEAREST)
  fragColor = T(ivec2(floor(tex + 0.5)));
#elif defined(BILINEAR) || defined(SMOOTHERSTEP)
  vec2 pos = floor(tex);
  vec2 t = tex - pos;
#ifdef SMOOTHERSTEP
  t = t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
#endif
  ivec2 p = ivec2(pos);
  fragColor = mix(mix(T(p), T(p + ivec2(1, 0)), t.x), mix(T(p + ivec2(0, 1)), T(p + ivec2(1, 1)), t.x), t.y);
#else
  vec2 pos = floor(tex);
  vec2 t = tex - pos;
  vec4 wx = Weights(t.x), wy = Weights(t.y);
  // The four columns and rows, placed inside the texture once rather than at each of 16 reads.
  ivec4 xs = Place(int(pos.x) + ivec4(-1, 0, 1, 2), 0);
  ivec4 ys = Place(int(pos.y) + ivec4(-1, 0, 1, 2), 1);
  vec4 rows[4];
  for (int j = 0; j < 4; ++j) {
    rows[j] = Mix4(wx, texelFetch(uTex, ivec2(xs.x, ys[j]), 0), texelFetch(uTex, ivec2(xs.y, ys[j]), 0),
                   texelFetch(uTex, ivec2(xs.z, ys[j]), 0), texelFetch(uTex, ivec2(xs.w, ys[j]), 0));
  }
  fragColor = Mix4(wy, rows[0], rows[1], rows[2], rows[3]);
#endif
}
)";

// One axis of a separable filter: PASS_X along the row, PASS_Y along the column.
const char* const kTwoPass = R"(
vec4 S(int base, int k, int across) {
#ifdef PASS_X
  return T(ivec2(base + k, across));
#else
  return T(ivec2(across, base + k));
#endif
}
const float PI = 3.14159265358979;
float Lanczos2(float x) { return sin(PI * x) * sin(PI * x / 2.0) / (PI * PI * x * x / 2.0); }
float Lanczos3(float x) { return sin(PI * x) * sin(PI * x / 3.0) / (PI * PI * x * x / 3.0); }
void main() {
  vec2 tex = SourcePos();
#ifdef PASS_X
  float f = tex.x;
  int across = int(floor(tex.y + 0.5));
  float factor = uFactor.x;
#else
  float f = tex.y;
  int across = int(floor(tex.x + 0.5));
  float factor = uFactor.y;
#endif
  float fb = floor(f);
  float t = f - fb;
  int base = int(fb);
#if defined(BOX)
  int k = clamp(int(factor + 0.5), 2, MAXSTEPS);
  int first = k / 2 - k;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < MAXSTEPS; ++i) {
    if (i >= k) break;
    sum += S(base, first + i, across);
  }
  fragColor = sum / float(k);
#elif defined(LANCZOS2)
  if (t == 0.0) {
    fragColor = S(base, 0, across);
  } else {
    vec4 w = vec4(Lanczos2(1.0 + t), Lanczos2(t), Lanczos2(1.0 - t), Lanczos2(2.0 - t));
    float rest = 1.0 - (w.x + w.y + w.z + w.w);
    w.y += rest * (1.0 - t);
    w.z += rest * t;
    fragColor = Mix4(w, S(base, -1, across), S(base, 0, across), S(base, 1, across), S(base, 2, across));
  }
#elif defined(LANCZOS3)
  if (t == 0.0) {
    fragColor = S(base, 0, across);
  } else {
    float w[6] = float[6](Lanczos3(2.0 + t), Lanczos3(1.0 + t), Lanczos3(t), Lanczos3(1.0 - t), Lanczos3(2.0 - t),
                          Lanczos3(3.0 - t));
    float total = 0.0;
    for (int i = 0; i < 6; ++i) total += w[i];
    w[2] += (1.0 - total) * (1.0 - t);
    w[3] += (1.0 - total) * t;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 6; ++i) sum += S(base, i - 2, across) * w[i];
    fragColor = sum;
  }
#else
  fragColor = Mix4(Weights(t), S(base, -1, across), S(base, 0, across), S(base, 1, across), S(base, 2, across));
#endif
}
)";

// SourcePos counts from texel centres but normalised coordinates count from texel edges, so the
// half texel is added back before dividing by the size. textureLod obeys the texture's own filter,
// which is how Quad switches between point and linear with one program.
const char* const kQuad = R"(
void main() {
  fragColor = textureLod(uTex, (SourcePos() + 0.5) / vec2(textureSize(uTex, 0)), 0.0);
}
)";

// The defines of each slot; two-pass slots come in pairs (x, then y).
std::string SlotDefines(int slot) {
  // The order follows types 3 to 11, since FirstSlot maps a type here by subtracting 3. An entry
  // may carry a second define after a line break: A for the bicubic weights, or WRAP, which takes
  // texels beyond an edge from the opposite side instead of repeating the edge.
  static const char* const kOne[9] = {"NEAREST",        "BILINEAR",       "SMOOTHERSTEP",
                                      "BICUBIC\n#define A -0.6", "BICUBIC\n#define A -1.0", "BICUBIC\n#define A -1.4",
                                      "BSPLINE",        "MITCHELL",       "CATMULLROM\n#define WRAP"};
  // The order follows types 12 to 19, one entry for each pair of slots, and BOX must stay last so
  // that it lands on kBoxSlotX and kBoxSlotY.
  static const char* const kTwo[9] = {"BICUBIC\n#define A -0.6", "BICUBIC\n#define A -1.0", "BICUBIC\n#define A -1.4",
                                      "BSPLINE", "MITCHELL", "CATMULLROM", "LANCZOS2", "LANCZOS3", "BOX"};
  if (slot >= 0 && slot <= 8) return std::string("#define ") + kOne[slot] + "\n";
  if (slot >= 9 && slot <= 26) {
    // Slot 14, for example, gives (14 - 9) / 2 = 2, the bicubic with A -1.4, and its odd remainder
    // makes it the PASS_Y half; slot 13 is the PASS_X half of the same filter.
    const int pair = (slot - 9) / 2;
    return std::string("#define ") + kTwo[pair] + "\n#define " + ((slot - 9) % 2 == 0 ? "PASS_X" : "PASS_Y") + "\n";
  }
  return {};
}

}  // namespace

// Needs a current context, as the function table is resolved from it. The vertex array holds no
// attributes, but a core profile does not draw without one bound.
ShaderResizer::ShaderResizer() {
  initializeOpenGLFunctions();
  glGenVertexArrays(1, &vertexArray_);
}

ShaderResizer::~ShaderResizer() {
  if (QOpenGLContext::currentContext() == nullptr) return;  // the context went first: so did its objects
  for (auto& slot : slots_) slot.reset();
  quad_.reset();
  if (intermediateFbo_ != 0) glDeleteFramebuffers(1, &intermediateFbo_);
  if (intermediate_ != 0) glDeleteTextures(1, &intermediate_);
  glDeleteVertexArrays(1, &vertexArray_);
}

// Two-pass types take two slots each, so they advance by two: type 12 starts at 9, type 18 at 9 +
// 6 * 2 = 21. The result is the across half, and TwoPass finds the down half at the next slot.
int ShaderResizer::FirstSlot(int type) {
  if (type >= 3 && type <= 11) return type - 3;
  if (type >= 12 && type <= 19) return 9 + (type - 12) * 2;
  return -1;
}

std::string ShaderResizer::ShaderSource(int slot) {
  // Slot 27 has no text here; Quad puts its own together.
  if (slot < 0 || slot > 26) return {};
  // The version has to come before anything else in GLSL, and the defines before kCommon, whose
  // conditionals use them to choose the Weights function and the edge rule.
  std::string text = "#version 330 core\n#define MAXSTEPS " + std::to_string(kMaxBoxSteps) + "\n" + SlotDefines(slot);
  text += kCommon;
  text += slot <= 8 ? kOnePass : kTwoPass;
  return text;
}

bool ShaderResizer::IsPrepared(int slot) const { return slot >= 0 && slot < kSlots && slots_[slot] != nullptr; }

// Expects a slot already checked against the array's range. The outcome of the first attempt is
// kept either way, so the hook is asked about a slot only once and a broken shader does not cost a
// compile on every frame.
bool ShaderResizer::Compile(int slot) {
  if (slots_[slot]) return true;
  if (failed_[slot]) return false;
  std::string text = ShaderSource(slot);
  if (sourceHook) text = sourceHook(slot, text);
  auto program = std::make_unique<QOpenGLShaderProgram>();
  const bool ok = program->addShaderFromSourceCode(QOpenGLShader::Vertex, kFullScreenTriangle) &&
                  program->addShaderFromSourceCode(QOpenGLShader::Fragment, QByteArray::fromStdString(text)) &&
                  program->link();
  if (!ok) {
    failed_[slot] = true;  // not tried again for this context
    return false;
  }
  slots_[slot] = std::move(program);
  return true;
}

media::HResult ShaderResizer::PrepareShader(int slot) {
  if (slot < 0 || slot >= kSlots) return media::kInvalidArg;
  if (slots_[slot]) return media::kOk;
  // The box programs cannot be requested ahead of a filter; they are compiled below, along with
  // one.
  if (slot >= kBoxSlotX) return media::kFail;
  if (slot <= 8) {
    if (!Compile(slot)) return media::kFail;
  } else {
    // Steps back to the across half when given the down half: slot 14 gives 14 - 1 = 13, slot 13
    // stays.
    const int first = slot - (slot - 9) % 2;
    if (!Compile(first) || !Compile(first + 1)) return media::kFail;
  }
  // The box pair is prepared with the chosen filter because OnePass and TwoPass may swap to it as
  // soon as the picture shrinks enough, and they test for it with IsPrepared rather than compile
  // it themselves.
  if (!slots_[kBoxSlotX]) {
    if (!Compile(kBoxSlotX)) return media::kFail;
  }
  if (!slots_[kBoxSlotY] && !Compile(kBoxSlotY)) return media::kFail;
  return media::kOk;
}

// Copies through the framebuffers, so source.framebuffer must have the picture attached; the
// source texture is not used here. The path is noted as Copy for the linear blit as well as for
// the 1:1 copy.
void ShaderResizer::Blit(const Source& source, const media::Rect& s, const Target& target, const media::Rect& d,
                         GLenum filter) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
  // With a flipped target the two edges come out in reverse order, and glBlitFramebuffer mirrors
  // the picture when they do. In a window 100 high, rows 10 to 30 become 90 down to 70, which puts
  // the top row uppermost.
  const int top = target.flip ? target.height - d.top : d.top;
  const int bottom = target.flip ? target.height - d.bottom : d.bottom;
  glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, top, d.right, bottom, GL_COLOR_BUFFER_BIT, filter);
  // Leaves the target bound for reading as well as drawing, the same binding Draw leaves behind.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
  lastPath_ = Path::Copy;
}

// Runs one program over the destination rectangle. srcX and srcY are the source's left and top in
// texels, scaleX and scaleY the texels per target pixel, and fx and fy the shrink factors, which
// only the box shader reads. The GL state set here is not put back, so later drawing has to set
// what it needs.
void ShaderResizer::Draw(QOpenGLShaderProgram& program, GLuint texture, const Target& target, const media::Rect& d,
                         float srcX, float srcY, float scaleX, float scaleY, float fx, float fy) {
  const int w = d.right - d.left, h = d.bottom - d.top;
  // The viewport starts at its lowest row, which in a flipped target is the rectangle's bottom
  // edge: with height 100 and rows 10 to 30 it starts at 70.
  const int y = target.flip ? target.height - d.bottom : d.top;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  // The viewport is what confines the full-screen triangle to the destination, and uDst repeats
  // its values so that the shader can count pixels from its corner.
  glViewport(d.left, y, w, h);
  // State left over from other drawing could blend, discard or mask the pixels, so each such test
  // is switched off.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  program.bind();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  program.setUniformValue("uTex", 0);
  program.setUniformValue("uDst", QVector4D(static_cast<float>(d.left), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)));
  program.setUniformValue("uFlip", target.flip ? 1 : 0);
  program.setUniformValue("uSrc", QVector2D(srcX, srcY));
  program.setUniformValue("uScale", QVector2D(scaleX, scaleY));
  program.setUniformValue("uFactor", QVector2D(fx, fy));
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  program.release();
}

// Draws with the texture unit's own filtering. Its program is compiled on first use and held in
// quad_ rather than in slots_, with only the failure mark kept under index 27.
media::HResult ShaderResizer::Quad(const Source& source, const media::Rect& s, const Target& target, const media::Rect& d,
                                   bool linear) {
  if (!quad_ && !failed_[27]) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    std::string text = std::string("#version 330 core\n") + kCommon + kQuad;
    if (sourceHook) text = sourceHook(27, text);
    if (program->addShaderFromSourceCode(QOpenGLShader::Vertex, kFullScreenTriangle) &&
        program->addShaderFromSourceCode(QOpenGLShader::Fragment, QByteArray::fromStdString(text)) && program->link()) {
      quad_ = std::move(program);
    } else {
      failed_[27] = true;
    }
  }
  if (!quad_) return media::kFail;
  // The filter is a property of the source texture, not of the program, so it has to be set before
  // each draw.
  glBindTexture(GL_TEXTURE_2D, source.texture);
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Stretch has refused empty rectangles by now, so the divisors are at least 1.
  const float sx = static_cast<float>(s.right - s.left) / static_cast<float>(d.right - d.left);
  const float sy = static_cast<float>(s.bottom - s.top) / static_cast<float>(d.bottom - d.top);
  Draw(*quad_, source.texture, target, d, static_cast<float>(s.left), static_cast<float>(s.top), sx, sy, 0, 0);
  // Draw leaves no texture bound, so the source is bound again before its filter is set to
  // nearest. The filter shaders use texelFetch, which does no filtering of its own.
  glBindTexture(GL_TEXTURE_2D, source.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  lastPath_ = Path::Quad;
  return media::kOk;
}

// Expects the slot's program to be compiled, which Stretch sees to through PrepareShader.
media::HResult ShaderResizer::OnePass(int slot, const Source& source, const media::Rect& s, const Target& target,
                                      const media::Rect& d) {
  const float sw = static_cast<float>(s.right - s.left), sh = static_cast<float>(s.bottom - s.top);
  const float dw = static_cast<float>(d.right - d.left), dh = static_cast<float>(d.bottom - d.top);
  // Types 4 to 11 shrinking by more than two both ways average boxes instead.
  if (slot >= 1 && IsPrepared(kBoxSlotX) && IsPrepared(kBoxSlotY) && sw / dw > 2.0f && sh / dh > 2.0f) {
    // Passing the box's own slot makes TwoPass run the box pair whichever way its own test goes.
    return TwoPass(kBoxSlotX, true, source, s, target, d);
  }
  Draw(*slots_[slot], source.texture, target, d, static_cast<float>(s.left), static_cast<float>(s.top), sw / dw, sh / dh, 0, 0);
  lastPath_ = Path::OnePass;
  return media::kOk;
}

// Keeps one texture and framebuffer for the across pass and rebuilds them when the wanted size
// differs at all. On success the intermediate framebuffer may be left bound, which does no harm
// because Draw binds its own target.
bool ShaderResizer::EnsureIntermediate(int width, int height) {
  if (intermediate_ != 0 && (intermediateWidth_ != width || intermediateHeight_ != height)) {
    glDeleteFramebuffers(1, &intermediateFbo_);
    glDeleteTextures(1, &intermediate_);
    intermediate_ = intermediateFbo_ = 0;
  }
  if (intermediate_ != 0) return true;
  glGenTextures(1, &intermediate_);
  glBindTexture(GL_TEXTURE_2D, intermediate_);
  // Eight bits a channel means the across pass is rounded and clipped to 0..1 before the down pass
  // reads it, including any overshoot from negative filter weights.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
  // incomplete and could not be read properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &intermediateFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, intermediateFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, intermediate_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Both names go back to zero so that the next call starts afresh instead of taking a half-built
  // pair for a usable one.
  if (!complete) {
    glDeleteFramebuffers(1, &intermediateFbo_);
    glDeleteTextures(1, &intermediate_);
    intermediate_ = intermediateFbo_ = 0;
    return false;
  }
  intermediateWidth_ = width;
  intermediateHeight_ = height;
  return true;
}

// Takes the slot of the across half; the down half is expected right after it.
media::HResult ShaderResizer::TwoPass(int slot, bool boxAllowed, const Source& source, const media::Rect& s,
                                      const Target& target, const media::Rect& d) {
  const int sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
  // Without an intermediate texture the picture is still drawn, by the linear quad, and the path
  // then reads Quad.
  if (!EnsureIntermediate(std::max(sw, dw), std::max(sh, dh))) return Quad(source, s, target, d, true);
  const float fx = static_cast<float>(sw) / static_cast<float>(dw), fy = static_cast<float>(sh) / static_cast<float>(dh);
  // Both directions must shrink by two or more. 1920x1080 into 640x1080 gives 3 and 1, so the
  // chosen filter runs in both passes.
  const bool box = boxAllowed && IsPrepared(kBoxSlotX) && IsPrepared(kBoxSlotY) && fx >= 2.0f && fy >= 2.0f;
  QOpenGLShaderProgram& first = box ? *slots_[kBoxSlotX] : *slots_[slot];
  QOpenGLShaderProgram& second = box ? *slots_[kBoxSlotY] : *slots_[slot + 1];
  // The intermediate is at least as large as both rectangles, so these come to dw and sh. For
  // 1920x1080 into 1280x720 the first pass fills 1280x1080 of a 1920x1080 texture, and the second
  // reads it with scales 1.0 and 1.5.
  const int w1 = std::min(dw, intermediateWidth_), h1 = std::min(sh, intermediateHeight_);
  // Across first, into the intermediate texture: the destination's width, the source's rows.
  const Target middle{intermediateFbo_, intermediateWidth_, intermediateHeight_, false};
  // The vertical scale of 1 makes every row land on its own source row, so this pass filters
  // across only.
  Draw(first, source.texture, middle, media::Rect{0, 0, w1, h1}, static_cast<float>(s.left), static_cast<float>(s.top),
       static_cast<float>(sw) / static_cast<float>(w1), 1.0f, fx, fy);
  // Then down, into the destination.
  Draw(second, intermediate_, target, d, 0.0f, 0.0f, static_cast<float>(w1) / static_cast<float>(dw),
       static_cast<float>(h1) / static_cast<float>(dh), fx, fy);
  lastPath_ = box ? Path::Box : Path::TwoPass;
  // Matches the count the box shader works out for the across pass: a factor of 3.4 averages 3
  // texels, and 20 is held at 16. The down pass has its own count from fy, which is not recorded.
  lastBoxSteps_ = box ? std::clamp(static_cast<int>(fx + 0.5f), 2, kMaxBoxSteps) : 0;
  return media::kOk;
}

// The order of the tests matters: empty rectangles go first because later steps divide by their
// sizes, and the 1:1 copy comes before any shader is compiled.
media::HResult ShaderResizer::Stretch(const Source& source, const media::Rect& s, const Target& target,
                                      const media::Rect& d, int type) {
  if (source.texture == 0 || s.right <= s.left || s.bottom <= s.top || d.right <= d.left || d.bottom <= d.top) {
    return media::kFail;
  }
  // Cleared before any drawing, so a shader that fails leaves None behind rather than the path of
  // an earlier call.
  lastPath_ = Path::None;
  lastBoxSteps_ = 0;
  if (type < 1 || type > 19) {
    Blit(source, s, target, d, GL_LINEAR);
    return media::kOk;
  }
  // At 1:1 an interpolating filter reads each texel at its centre with weight one: a copy.
  const bool identity = s.right - s.left == d.right - d.left && s.bottom - s.top == d.bottom - d.top;
  // The B-spline (9, 15) and Mitchell (10, 16) are left out because they soften even at 1:1: at t
  // = 0 their weights are 1/6, 2/3, 1/6 and 1/18, 8/9, 1/18, so a copy would look sharper than the
  // filter.
  if (identity && type != 9 && type != 10 && type != 15 && type != 16) {
    Blit(source, s, target, d, GL_NEAREST);
    return media::kOk;
  }
  if (type == 1 || type == 2) return Quad(source, s, target, d, type == 2);
  const int slot = FirstSlot(type);
  const media::HResult hr = PrepareShader(slot);
  // Returns before anything is drawn, leaving the target as it was.
  if (media::Failed(hr)) return hr;
  if (type <= 11) return OnePass(slot, source, s, target, d);
  return TwoPass(slot, true, source, s, target, d);
}

}  // namespace qvl::video
