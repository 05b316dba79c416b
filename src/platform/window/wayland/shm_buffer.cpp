// SPDX-License-Identifier: MIT
#include "platform/window/wayland/shm_buffer.hpp"

#include <sys/mman.h>
#include <unistd.h>

namespace wf {

// Builds a pixel buffer the compositor can read and keeps track of when it may be drawn into
// again. One descriptor ties it together: the memory is sized, mapped for this process and wrapped
// in a pool, from which a single buffer is cut; mapping and buffer both outlive the pool and the
// descriptor. The release event comes back through the listener and ends the busy state that
// set_busy() began.
std::unique_ptr<ShmBuffer> ShmBuffer::make(wl_shm* shm, int w, int h) {
  // At the limit the size is 16384 x 16384 x 4 = 2^30 bytes, which still fits the int the pool
  // takes.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return nullptr;
  const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
  // Memory of its own, shared with the compositor alone, gone with the last of its ends.
  const int fd = memfd_create("wireframe-picture", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<ShmBuffer> b(new ShmBuffer);
  if (ftruncate(fd, off_t(bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  b->pixels_ = static_cast<std::uint32_t*>(memory);
  b->bytes_ = bytes;
  b->w_ = w;
  b->h_ = h;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(bytes));
  b->buffer_ = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  if (!b->buffer_) return nullptr;
  static const wl_buffer_listener listener = {&ShmBuffer::released};
  wl_buffer_add_listener(b->buffer_, &listener, b.get());
  return b;
}

ShmBuffer::~ShmBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  if (pixels_) munmap(pixels_, bytes_);
}

void ShmBuffer::released(void* self, wl_buffer*) { static_cast<ShmBuffer*>(self)->busy_ = false; }

}  // namespace wf
