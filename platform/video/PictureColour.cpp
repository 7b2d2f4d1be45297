#include "platform/video/PictureColour.h"

#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "platform/video/PlaneLayout.h"

namespace qvl::video {

namespace {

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

// The affine map folded into one matrix, so that each pixel does three dot products: luma to
// 0..1 (offset and scale by the input range), then contrast and brightness (in 8-bit studio
// steps); chroma centred and scaled, turned by the hue and scaled by the saturation; then the
// matrix's Kr, Kb.
PictureColour PictureColour::Of(const AVFrame& frame, std::uint32_t nominalRange, const media::ProcAmpValues& procAmp) {
  const bool full = PlaneLayout::Of(frame.format).fullRange || frame.color_range == AVCOL_RANGE_JPEG;
  float kr = 0.299f, kb = 0.114f;  // BT.601
  switch (frame.colorspace) {
    case AVCOL_SPC_BT709: kr = 0.2126f; kb = 0.0722f; break;
    case AVCOL_SPC_BT2020_NCL: case AVCOL_SPC_BT2020_CL: kr = 0.2627f; kb = 0.0593f; break;
    case AVCOL_SPC_BT470BG: case AVCOL_SPC_SMPTE170M: case AVCOL_SPC_FCC: break;
    default:
      if (frame.height >= 720) { kr = 0.2126f; kb = 0.0722f; }
      break;
  }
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
  PictureColour colour;
  for (int i = 0; i < 3; ++i) {
    const float cu = s * (ex[i] * cosH + ey[i] * sinH), cv = s * (ey[i] * cosH - ex[i] * sinH);
    colour.rows[i][0] = ay;
    colour.rows[i][1] = cu;
    colour.rows[i][2] = cv;
    colour.rows[i][3] = by - centre * (cu + cv);
  }
  OutputLevels(nominalRange, colour.black, colour.white);
  return colour;
}

}  // namespace qvl::video
