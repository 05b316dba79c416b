// SPDX-License-Identifier: MIT
#pragma once
// A picture the compositor reads: a shared-memory buffer of w x h pixels (XRGB, 4 bytes each),
// busy from the moment it is attached until the compositor releases it.
#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <span>

namespace wf {

class ShmBuffer {
 public:
  // nullptr when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> make(wl_shm* shm, int w, int h);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  std::span<std::uint32_t> pixels() noexcept {
    return {pixels_, std::size_t(w_) * std::size_t(h_)};
  }
  int w() const noexcept { return w_; }
  int h() const noexcept { return h_; }
  wl_buffer* buffer() const noexcept { return buffer_; }
  bool busy() const noexcept { return busy_; }
  void set_busy() noexcept { busy_ = true; }

 private:
  ShmBuffer() = default;
  static void released(void* self, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  std::size_t bytes_ = 0;
  int w_ = 0, h_ = 0;
  bool busy_ = false;
};

}  // namespace wf
