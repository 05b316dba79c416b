// SPDX-License-Identifier: MIT
// window_pointer: prints "shown" or "hidden" for the mouse pointer as the X display draws it
// now (hidden: no pixel of the pointer's image is opaque), for the window's end-to-end test.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_pointer: no display\n");
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    std::fprintf(stderr, "window_pointer: no pointer image\n");
    return 2;
  }
  bool opaque = false;
  const unsigned long pixels = static_cast<unsigned long>(image->width) * image->height;
  for (unsigned long i = 0; i < pixels && !opaque; ++i) opaque = (image->pixels[i] >> 24) != 0;
  std::printf("%s\n", opaque ? "shown" : "hidden");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
