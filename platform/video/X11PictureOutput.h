#pragma once

#include <cstddef>
#include <cstdint>

struct xcb_connection_t;

namespace qvl::media {
class VideoFrame;
}

namespace qvl::video {

// Puts a picture made on the CPU (BGRA, at the size it shows) straight onto an X window through
// Qt's own connection and a shared-memory image, as an X11 video output does: no GL pass, and
// callable from any thread (the connection is thread-safe), so a frame reaches the screen at its
// time whatever the GUI thread is busy with. Only for a local server with shared memory and a
// window of 24 or 32 bits; not locked: its owner locks it.
class X11PictureOutput {
 public:
  X11PictureOutput() = default;
  ~X11PictureOutput();
  X11PictureOutput(const X11PictureOutput&) = delete;
  X11PictureOutput& operator=(const X11PictureOutput&) = delete;

  // On the xcb platform, for a window whose depth takes 32-bit pixels; false otherwise.
  bool Bind(std::uint32_t window);
  void Unbind();
  bool Bound() const { return window_ != 0; }
  // The picture at x, y (from the window's top left), the rest of the width x height black.
  // Returns once the request is sent; the server draws it next.
  bool Put(const media::VideoFrame& bgra, int x, int y, int width, int height);
  // Waits until the server has read the put before last from the image the next put writes:
  // the wait a put may make, behind a busy server.
  void AwaitNextImage();

 private:
  // One of two images in turn: the server may still read the one put last.
  struct Segment {
    std::uint32_t id = 0;  // the server's name for it
    int shmid = -1;
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    unsigned int read = 0;  // the sequence number of a request after its last put (0: none)
  };
  bool Ready(Segment& segment, std::size_t size);
  void AwaitRead(Segment& segment);
  void Release(Segment& segment);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  std::uint8_t depth_ = 0;
  Segment segments_[2];
  int next_ = 0;
};

}  // namespace qvl::video
