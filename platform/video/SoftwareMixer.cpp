#include "platform/video/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "platform/media/VideoFrame.h"
#include "platform/video/PictureColour.h"
#include "platform/video/PlaneLayout.h"

namespace qvl::video {

namespace {

// One row of pixels from luma and the chroma at each pixel; the loop is kept plain so that the
// compiler makes it vector code.
// k: the colour rows already scaled into the output's levels, so that 0..top is the clamp.
template <bool kAlpha>
void Pixels(const std::uint8_t* __restrict luma, const float* __restrict u, const float* __restrict v,
            const std::uint8_t* __restrict opacity, std::uint32_t* __restrict out, int width, const float (&k)[3][4],
            float black, float top) {
  const float r0 = k[0][0], r1 = k[0][1], r2 = k[0][2], r3 = k[0][3];
  const float g0 = k[1][0], g1 = k[1][1], g2 = k[1][2], g3 = k[1][3];
  const float b0 = k[2][0], b1 = k[2][1], b2 = k[2][2], b3 = k[2][3];
  const float offset = black + 0.5f;  // rounded to the nearest level, as the GL writes its colours
  auto clamp = [top](float c) {
    c = c > 0.0f ? c : 0.0f;
    return c < top ? c : top;
  };
  for (int x = 0; x < width; ++x) {
    const float l = luma[x], cu = u[x], cv = v[x];
    float r = clamp(r0 * l + r1 * cu + r2 * cv + r3);
    float g = clamp(g0 * l + g1 * cu + g2 * cv + g3);
    float b = clamp(b0 * l + b1 * cu + b2 * cv + b3);
    if constexpr (kAlpha) {
      const float a = opacity[x] * (1.0f / 255.0f);
      r *= a;
      g *= a;
      b *= a;
    }
    const auto ri = static_cast<std::uint32_t>(static_cast<int>(offset + r));
    const auto gi = static_cast<std::uint32_t>(static_cast<int>(offset + g));
    const auto bi = static_cast<std::uint32_t>(static_cast<int>(offset + b));
    out[x] = 0xFF000000u | ri << 16 | gi << 8 | bi;  // B, G, R, A in memory
  }
}

}  // namespace

SoftwareMixer::SoftwareMixer() = default;

SoftwareMixer::~SoftwareMixer() { av_frame_free(&out_); }

// As the GL samples a texture of `samples` texels stretched over `size` pixels with linear
// filtering and clamped edges: pixel i at (i + 0.5) * samples / size - 0.5 texels.
void SoftwareMixer::MakeTaps(std::vector<Tap>& taps, int size, int samples) {
  taps.resize(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    const double at = (i + 0.5) * samples / size - 0.5;
    const double first = std::floor(at);
    const int index = static_cast<int>(first);
    taps[static_cast<std::size_t>(i)] = {std::clamp(index, 0, samples - 1), std::clamp(index + 1, 0, samples - 1),
                                         static_cast<float>(at - first)};
  }
}

void SoftwareMixer::Widen(const std::vector<float>& samples, std::vector<float>& pixels) const {
  const int cw = static_cast<int>(samples.size()), width = static_cast<int>(pixels.size());
  if (cw == width) {
    std::copy(samples.begin(), samples.end(), pixels.begin());
  } else if (width == 2 * cw) {
    // Half the pixels' width: each pixel a quarter of the way to its outer neighbour sample,
    // the edge pixels on their own sample.
    const float* __restrict c = samples.data();
    float* __restrict p = pixels.data();
    p[0] = c[0];
    p[width - 1] = c[cw - 1];
    for (int i = 0; i + 1 < cw; ++i) {
      p[2 * i + 1] = 0.75f * c[i] + 0.25f * c[i + 1];
      p[2 * i + 2] = 0.25f * c[i] + 0.75f * c[i + 1];
    }
  } else {
    for (int x = 0; x < width; ++x) {
      const Tap& t = columns_[static_cast<std::size_t>(x)];
      const float a = samples[static_cast<std::size_t>(t.a)];
      pixels[static_cast<std::size_t>(x)] = a + (samples[static_cast<std::size_t>(t.b)] - a) * t.f;
    }
  }
}

std::shared_ptr<const media::VideoFrame> SoftwareMixer::Convert(const media::VideoFrame& frame, std::uint32_t nominalRange,
                                                                const media::ProcAmpValues& procAmp) {
  const AVFrame* in = frame.Av();
  const PlaneLayout layout = PlaneLayout::Of(in->format);
  const int width = in->width, height = in->height;
  if (layout.kind < 0 || width <= 0 || height <= 0) return nullptr;
  const bool reuse = out_ != nullptr && out_->width == width && out_->height == height && av_frame_is_writable(out_);
  if (!reuse) {
    av_frame_free(&out_);
    out_ = av_frame_alloc();
    if (out_ == nullptr) return nullptr;
    out_->format = AV_PIX_FMT_BGRA;
    out_->width = width;
    out_->height = height;
    if (av_frame_get_buffer(out_, 0) < 0) {
      av_frame_free(&out_);
      return nullptr;
    }
  }
  if (av_frame_copy_props(out_, in) < 0) return nullptr;
  out_->color_range = AVCOL_RANGE_JPEG;

  // The colour rows in 8-bit steps, samples of 0..255 in, and times the output's span of levels:
  // clamped to 0..span they are above its black what the GL's clamp to 0..1 makes of them.
  const PictureColour colour = PictureColour::Of(*in, nominalRange, procAmp);
  const float gain = colour.white - colour.black, black = colour.black * 255.0f, span = 255.0f * gain;
  float k[3][4];
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < 3; ++j) k[c][j] = colour.rows[c][j] * gain;
    k[c][3] = colour.rows[c][3] * span;
  }
  const bool chroma = layout.kind != 3, alpha = layout.kind == 4;
  const int cw = (width + (1 << layout.chromaShiftX) - 1) >> layout.chromaShiftX;
  const int ch = (height + (1 << layout.chromaShiftY) - 1) >> layout.chromaShiftY;
  pu_.assign(static_cast<std::size_t>(width), 128.0f);  // grey: no chroma
  pv_.assign(static_cast<std::size_t>(width), 128.0f);
  if (chroma) {
    MakeTaps(columns_, width, cw);
    MakeTaps(rows_, height, ch);
    u_.resize(static_cast<std::size_t>(cw));
    v_.resize(static_cast<std::size_t>(cw));
  }
  const int uAt = layout.kind == 2 ? 1 : 0, vAt = layout.kind == 2 ? 0 : 1;  // interleaved UV or VU
  for (int y = 0; y < height; ++y) {
    if (chroma) {
      const Tap r = rows_[static_cast<std::size_t>(y)];
      const float f = r.f, g = 1.0f - r.f;
      const std::uint8_t* first = in->data[1] + static_cast<std::ptrdiff_t>(r.a) * in->linesize[1];
      const std::uint8_t* second = in->data[1] + static_cast<std::ptrdiff_t>(r.b) * in->linesize[1];
      float* __restrict u = u_.data();
      float* __restrict v = v_.data();
      if (layout.kind == 0 || layout.kind == 4) {
        const std::uint8_t* v0 = in->data[2] + static_cast<std::ptrdiff_t>(r.a) * in->linesize[2];
        const std::uint8_t* v1 = in->data[2] + static_cast<std::ptrdiff_t>(r.b) * in->linesize[2];
        for (int i = 0; i < cw; ++i) {
          u[i] = g * first[i] + f * second[i];
          v[i] = g * v0[i] + f * v1[i];
        }
      } else {
        for (int i = 0; i < cw; ++i) {
          u[i] = g * first[2 * i + uAt] + f * second[2 * i + uAt];
          v[i] = g * first[2 * i + vAt] + f * second[2 * i + vAt];
        }
      }
      Widen(u_, pu_);
      Widen(v_, pv_);
    }
    const std::uint8_t* luma = in->data[0] + static_cast<std::ptrdiff_t>(y) * in->linesize[0];
    auto* out = reinterpret_cast<std::uint32_t*>(out_->data[0] + static_cast<std::ptrdiff_t>(y) * out_->linesize[0]);
    if (alpha) {
      Pixels<true>(luma, pu_.data(), pv_.data(), in->data[3] + static_cast<std::ptrdiff_t>(y) * in->linesize[3], out, width,
                   k, black, span);
    } else {
      Pixels<false>(luma, pu_.data(), pv_.data(), nullptr, out, width, k, black, span);
    }
  }
  return std::make_shared<const media::VideoFrame>(out_);
}

}  // namespace qvl::video
