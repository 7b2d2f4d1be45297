/*
 * Sorts a decoder's pixel format into the few plane arrangements the mixers draw, with the chroma
 * subsampling given as shifts, so 1 halves a dimension.
 */
#include "platform/video/PlaneLayout.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace qvl::video {

PlaneLayout PlaneLayout::Of(int format) {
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
    // The kind stays -1, for which SoftwareMixer::Convert answers a null frame.
    default: return {};
  }
}

}  // namespace qvl::video
