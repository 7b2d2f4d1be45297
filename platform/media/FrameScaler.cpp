/*
 * Crops, scales and converts one picture per call through libswscale. A call makes a cropped
 * reference to the input, gets a fitting context and a writable output frame, settles the colour
 * matrix and runs the scaler. The context and output frame persist between calls without a lock,
 * so calls on one object must not overlap.
 */
#include "platform/media/FrameScaler.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "platform/media/VideoFrame.h"

namespace qvl::media {

FrameScaler::FrameScaler() = default;

FrameScaler::~FrameScaler() {
  sws_freeContext(context_);
  av_frame_free(&out_);
}

std::shared_ptr<const VideoFrame> FrameScaler::Scale(const VideoFrame& frame, const Rect& source, int width, int height,
                                                     int format) {
  return Scale(frame, source, width, height, format, Filter());
}

std::shared_ptr<const VideoFrame> FrameScaler::Scale(const VideoFrame& frame, const Rect& source, int width, int height,
                                                     int format, const Filter& filter) {
  const AVFrame* whole = frame.Av();
  if (whole == nullptr || width <= 0 || height <= 0) return nullptr;
  // The part asked for, as a new reference whose planes start at its corner.
  AVFrame* in = av_frame_clone(whole);
  if (in == nullptr) return nullptr;
  if (source.right > source.left && source.bottom > source.top) {
    in->crop_left = static_cast<std::size_t>(std::clamp(source.left, 0, whole->width));
    in->crop_top = static_cast<std::size_t>(std::clamp(source.top, 0, whole->height));
    // Cropping counts from each edge: for a 1920-wide frame and a source from 100 to 500,
    // crop_left is 100 and crop_right 1420, leaving 400.
    in->crop_right = static_cast<std::size_t>(whole->width - std::clamp(source.right, source.left, whole->width));
    in->crop_bottom = static_cast<std::size_t>(whole->height - std::clamp(source.bottom, source.top, whole->height));
    if (av_frame_apply_cropping(in, AV_FRAME_CROP_UNALIGNED) < 0 || in->width <= 0 || in->height <= 0) {
      av_frame_free(&in);
      return nullptr;
    }
  }
  double params[2] = {filter.params[0], filter.params[1]};
  for (double& p : params)
    if (std::isnan(p)) p = SWS_PARAM_DEFAULT;
  // Returns the old context if everything matches, otherwise frees it and makes another, so the
  // result must replace context_.
  context_ = sws_getCachedContext(context_, in->width, in->height, static_cast<AVPixelFormat>(in->format), width, height,
                                  static_cast<AVPixelFormat>(format), filter.flags != 0 ? filter.flags : SWS_BILINEAR, nullptr, nullptr, params);
  // A frame handed out earlier may still share this buffer; it is then not writable, and drawing
  // into it would change a picture in use.
  const bool reuse = out_ != nullptr && out_->width == width && out_->height == height && out_->format == format &&
                     av_frame_is_writable(out_);
  if (!reuse) {
    av_frame_free(&out_);
    out_ = av_frame_alloc();
    if (out_ != nullptr) {
      out_->format = format;
      out_->width = width;
      out_->height = height;
      // A failed allocation resets out_ to null, which the check below catches.
      if (av_frame_get_buffer(out_, 0) < 0) av_frame_free(&out_);
    }
  }
  if (context_ == nullptr || out_ == nullptr || av_frame_copy_props(out_, in) < 0) {
    av_frame_free(&in);
    return nullptr;
  }
  // Judged by the uncropped input: a 1080-line frame scaled to 360 lines stays BT.709. The copied
  // properties overwrite any guess left from the previous frame.
  if (out_->colorspace == AVCOL_SPC_UNSPECIFIED)
    out_->colorspace = whole->height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
  const AVPixFmtDescriptor* to = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
  const AVPixFmtDescriptor* from = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(in->format));
  if (to != nullptr && from != nullptr && (to->flags & AV_PIX_FMT_FLAG_RGB) && !(from->flags & AV_PIX_FMT_FLAG_RGB)) {
    // Into RGB by the frame's own matrix and input range, to full-range RGB.
    const int space = out_->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709
                      : out_->colorspace == AVCOL_SPC_BT2020_NCL || out_->colorspace == AVCOL_SPC_BT2020_CL ? SWS_CS_BT2020
                                                                                                           : SWS_CS_ITU601;
    // The YUVJ formats are full range by definition, even when color_range is unset.
    const bool full = in->color_range == AVCOL_RANGE_JPEG || in->format == AV_PIX_FMT_YUVJ420P ||
                      in->format == AV_PIX_FMT_YUVJ422P || in->format == AV_PIX_FMT_YUVJ444P;
    // Set for each such frame, because a reused context keeps the previous matrix and range.
    // Brightness 0 and 1 << 16 (1.0 in 16.16 fixed point) for contrast and saturation leave the
    // picture unadjusted.
    sws_setColorspaceDetails(context_, sws_getCoefficients(space), full ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
    out_->color_range = AVCOL_RANGE_JPEG;
  }
  sws_scale(context_, in->data, in->linesize, 0, in->height, out_->data, out_->linesize);
  av_frame_free(&in);
  return std::make_shared<const VideoFrame>(out_);
}

}  // namespace qvl::media
