/*
 * Puts BGRA pictures from memory onto an X11 window through shared memory, so the pixels do not
 * travel over the connection. Bind checks that the server and window can take them and makes the
 * graphics context; until it succeeds, Put returns false. Put alternates between two segments, so
 * one can be filled while the server still reads the other. Each put is followed by a cheap
 * request whose answer proves the image was read, and that answer is awaited before the same
 * segment is written or freed.
 */
#include "platform/video/X11PictureOutput.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QGuiApplication>

#include "platform/media/VideoFrame.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace qvl::video {

X11PictureOutput::~X11PictureOutput() { Unbind(); }

// Starts by unbinding, and stores nothing until each check has passed, so a false return leaves
// the object unbound. A failed geometry request gives depth 0, which the depth check refuses.
bool X11PictureOutput::Bind(std::uint32_t window) {
  Unbind();
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr || window == 0) return false;
  xcb_shm_query_version_reply_t* shm = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
  const bool shared = shm != nullptr;
  std::free(shm);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  const std::uint8_t depth = geometry != nullptr ? geometry->depth : 0;
  std::free(geometry);
  // ZPixmap at these depths is 32 bits a pixel, B G R (A) in memory on a little-endian server.
  const xcb_setup_t* setup = xcb_get_setup(c);
  bool thirtyTwo = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
    if (f.data->depth == depth) thirtyTwo = f.data->bits_per_pixel == 32;
  if (!shared || (depth != 24 && depth != 32) || !thirtyTwo || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return false;
  }
  connection_ = c;
  window_ = window;
  depth_ = depth;
  gc_ = xcb_generate_id(c);
  const std::uint32_t values[] = {0, 0};  // black, and no exposure events for our copies
  xcb_create_gc(c, gc_, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
  return true;
}

// The pending answer is discarded, not awaited, so a caller must first be sure the server has
// finished reading. Works on a partly filled segment, as each part is tested by itself.
void X11PictureOutput::Release(Segment& segment) {
  if (segment.read != 0 && connection_ != nullptr) xcb_discard_reply(connection_, segment.read);
  if (segment.id != 0 && connection_ != nullptr) xcb_shm_detach(connection_, segment.id);
  if (segment.data != nullptr) ::shmdt(segment.data);
  segment = Segment{};
}

void X11PictureOutput::Unbind() {
  if (connection_ != nullptr) {
    // Whatever the server still reads is read before the images go.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    for (Segment& s : segments_) Release(s);
    if (gc_ != 0) xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
  }
  connection_ = nullptr;
  window_ = gc_ = 0;
}

void X11PictureOutput::AwaitRead(Segment& segment) {
  if (segment.read == 0 || connection_ == nullptr) return;
  // The put before last from this image is read when a request sent after it is answered.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus_cookie_t{segment.read}, nullptr));
  // Zero means no answer is outstanding; a reply can be fetched only once.
  segment.read = 0;
}

// Lets a caller do the waiting ahead of time; the next Put then finds nothing left to wait for.
void X11PictureOutput::AwaitNextImage() { AwaitRead(segments_[next_]); }

bool X11PictureOutput::Ready(Segment& segment, std::size_t size) {
  AwaitRead(segment);
  // A larger segment is kept: 1280x720 needs 3,686,400 bytes and fits one made for 1920x1080
  // (8,294,400).
  if (segment.data != nullptr && segment.size >= size) return true;
  Release(segment);
  const int id = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* data = ::shmat(id, nullptr, 0);
  if (data == reinterpret_cast<void*>(-1)) {
    ::shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  segment.id = xcb_generate_id(connection_);
  xcb_void_cookie_t attached = xcb_shm_attach_checked(connection_, segment.id, static_cast<std::uint32_t>(id), 1);
  xcb_generic_error_t* error = xcb_request_check(connection_, attached);
  // Gone once both sides let go of it.
  ::shmctl(id, IPC_RMID, nullptr);
  segment.shmid = id;
  segment.data = static_cast<std::uint8_t*>(data);
  segment.size = size;
  if (error != nullptr) {
    std::free(error);
    // The server never attached this id, so Release must not detach it, only unmap our side.
    segment.id = 0;
    Release(segment);
    return false;
  }
  return true;
}

bool X11PictureOutput::Put(const media::VideoFrame& bgra, int x, int y, int width, int height) {
  const AVFrame* av = bgra.Av();
  if (!Bound() || av->format != AV_PIX_FMT_BGRA || av->width <= 0 || av->height <= 0) return false;
  xcb_connection_t* c = connection_;
  const int w = av->width, h = av->height;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  Segment& segment = segments_[next_];
  if (!Ready(segment, rowBytes * static_cast<std::size_t>(h))) return false;
  // Switched only once the segment is ready, so a failed call tries the same one again.
  next_ = 1 - next_;
  // Copied row by row because the frame's stride may differ from the packed width * 4 the server
  // is told to expect.
  for (int row = 0; row < h; ++row)
    std::copy_n(av->data[0] + static_cast<std::ptrdiff_t>(row) * av->linesize[0], rowBytes, segment.data + row * rowBytes);
  // Black around the picture.
  std::vector<xcb_rectangle_t> around;
  auto add = [&](int l, int t, int r, int b) {
    if (r > l && b > t)
      around.push_back({static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::uint16_t>(r - l),
                        static_cast<std::uint16_t>(b - t)});
  };
  // Top, bottom, left, right; empty strips are dropped. A 1440x1080 picture at x 240 in a
  // 1920x1080 window leaves only 0..240 and 1680..1920.
  add(0, 0, width, y);
  add(0, y + h, width, height);
  add(0, y, x, y + h);
  add(x + w, y, width, y + h);
  if (!around.empty()) xcb_poly_fill_rectangle(c, window_, gc_, static_cast<std::uint32_t>(around.size()), around.data());
  xcb_shm_put_image(c, window_, gc_, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, 0,
                    static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment.id, 0);
  // Asked now, its answer read only before this image is written again.
  segment.read = xcb_get_input_focus(c).sequence;
  xcb_flush(c);
  return xcb_connection_has_error(c) == 0;
}

}  // namespace qvl::video
