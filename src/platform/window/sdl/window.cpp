// SPDX-License-Identifier: MIT
#include "platform/window/sdl/window.hpp"

#include <algorithm>
#include <cstdio>

#include "machine/frame.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/window/sdl/display_loss.hpp"
#include "platform/window/sdl/window_icon.hpp"

namespace wf {
namespace {

// Below this the picture would lose whole columns of pixels.
constexpr int minimum_width = screen_width;
constexpr int minimum_height = four_by_three_height;
constexpr std::uint64_t pointer_rest_ms = 1000;

// The renderer. On X11 (on any display but Wayland), SDL's software renderer drawing straight
// into the window's own frame buffer: the picture is small work, and no graphics driver (its
// threads, its state in the display) outlives the display when the display goes away. Wayland
// gives no frame buffer of its own: there the first renderer SDL has, the GPU's, the GL
// library's software stand-in on a machine without one, and last SDL's software renderer over a
// texture. SDL_RENDER_DRIVER, when set, is tried first, as SDL does. (Asked for on Wayland with
// the frame buffer kept off, the software renderer fails and leaves the window unfit for the
// others: which way is taken is settled before the first attempt.)
SDL_Renderer* create_renderer(SDL_Window* window, const std::string& video, std::string& tried) {
  if (video != "wayland") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
    tried = std::string("software: ") + SDL_GetError() + "; ";
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0)) return r;
  tried += SDL_GetError();
  return nullptr;
}

}  // namespace

namespace {

// The usable areas of the displays (each screen less its panels), the first window's display
// first, in the displays' own pixels; an empty area for one that cannot be told.
std::vector<DesktopArea> usable_areas() {
  std::vector<DesktopArea> areas;
  const int n = std::max(1, SDL_GetNumVideoDisplays());
  for (int i = 0; i < n; ++i) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = {0, 0, 0, 0};
    areas.push_back({usable.x, usable.y, usable.w, usable.h});
  }
  return areas;
}

// How long after opening the window manager's frame is looked for (it frames the window a
// little after it is mapped).
constexpr std::uint64_t frame_wait_ms = 2000;
// How long the window manager is given to answer a size or place the window asked for: what
// the window takes meanwhile is its own placing, not the user's.
constexpr std::uint64_t placing_ms = 500;

std::string renderer_name(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
}

}  // namespace

std::unique_ptr<Window> Window::open(std::uint32_t lit, Scaling scaling, bool fullscreen,
                                     std::optional<WindowSize> size,
                                     std::optional<WindowPosition> position, std::string& why_not) {
  std::unique_ptr<Window> w(new Window);
  w->lit_ = lit;
  w->scaling_ = scaling;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string video = driver ? driver : "none";
  const std::string on = " (video driver " + video;
  // As the user left it, where that fits the screens; else the first window: the largest whole
  // multiple of 640 x 480 that fits the usable area, in the display's own pixels, so that a
  // screen scaled for its density gets a window as many pixels large; at least 640 x 480.
  const std::vector<DesktopArea> usable = usable_areas();
  const WindowPlacement place = window_placement(size, position, usable);
  const int k = first_window_multiple(usable.front().w, usable.front().h);
  const bool first =
      place.centred && place.w == screen_width * k && place.h == four_by_three_height * k;
  w->window_ = SDL_CreateWindow("wireframe", place.centred ? int(SDL_WINDOWPOS_CENTERED) : place.x,
                                place.centred ? int(SDL_WINDOWPOS_CENTERED) : place.y, place.w,
                                place.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    why_not = "cannot open a window" + on + "): " + SDL_GetError();
    return nullptr;
  }
  std::string tried;
  w->renderer_ = create_renderer(w->window_, video, tried);
  if (!w->renderer_) {
    why_not = "cannot open a window" + on + ", no renderer: " + tried + ")";
    return nullptr;  // the destructor closes what was opened
  }
  const std::string drawn_by = renderer_name(w->renderer_);
  // A renderer asked for by name that could not be had is worth a line: the picture is drawn,
  // but not the way the user chose.
  if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
      asked && *asked && SDL_strcasecmp(asked, drawn_by.c_str()) != 0)
    std::fprintf(stderr, "wireframe: no renderer %s%s); drawing with %s\n", asked, on.c_str(),
                 drawn_by.c_str());
  SDL_SetWindowMinimumSize(w->window_, minimum_width, minimum_height);
  const DesktopArea& shown_on = usable.front();
  w->usable_ = {shown_on.x, shown_on.y, shown_on.w, shown_on.h};
  // Only the first window is made smaller for its frame: a size the user chose stays.
  w->first_multiple_ = first ? k : 0;
  w->frame_until_ = fullscreen ? 0 : SDL_GetTicks64() + frame_wait_ms;
  w->placing_until_ = fullscreen ? 0 : SDL_GetTicks64() + frame_wait_ms + placing_ms;
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(w->window_, &mode) == 0 && mode.refresh_rate > 0)
    w->refresh_ms_ = std::uint64_t(std::max(1, 1000 / mode.refresh_rate));
  w->set_icon();
  w->pointer_moved(SDL_GetTicks64());
  if (fullscreen)
    w->toggle_fullscreen();
  else
    w->present();
  return w;
}

Window::~Window() {
  // Nothing more can be asked of a display that is gone: what SDL holds of it stays.
  if (display_lost()) return;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::set_icon() {
  const WindowIcon& icon = window_icon();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.size,
                                         icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

bool Window::fit_texture(const PictureLayout& layout) {
  if (texture_ && layout.texture_w == layout_.texture_w && layout.texture_h == layout_.texture_h &&
      layout.smooth == layout_.smooth) {
    layout_ = layout;
    return true;
  }
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               layout.texture_w, layout.texture_h);
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_, layout.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  layout_ = layout;
  return true;
}

void Window::draw(const Frame& frame) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (!fit_texture(picture_layout(scaling_, w, h))) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  const int row_pixels = pitch / 4;
  paint_picture(frame, layout_, lit_,
                {static_cast<std::uint32_t*>(pixels),
                 std::size_t(row_pixels) * std::size_t(layout_.texture_h)},
                row_pixels);
  SDL_UnlockTexture(texture_);
  const SDL_Rect dst{layout_.rect.x, layout_.rect.y, layout_.rect.w, layout_.rect.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

void Window::set_frame(const Frame& frame) {
  frame_ = frame;
  dirty_ = true;
}

void Window::present() {
  draw(frame_);
  SDL_RenderPresent(renderer_);
  dirty_ = false;
  presented_at_ = SDL_GetTicks64();
}

void Window::present_when_due(std::uint64_t now_ms) {
  if (dirty_ && now_ms >= presented_at_ + refresh_ms_) present();
}

void Window::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  // A window that started in full screen places itself when it first leaves it.
  if (!fullscreen_ && !placed_known_) placing_until_ = SDL_GetTicks64() + placing_ms;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  pointer_hides_at_ = fullscreen_ ? 0 : SDL_GetTicks64() + pointer_rest_ms;
  present();
}

void Window::toggle_scaling() {
  scaling_ = scaling_ == Scaling::sharp ? Scaling::integer : Scaling::sharp;
  present();
}

void Window::set_lit(std::uint32_t lit) {
  lit_ = lit;
  present();
}

void Window::set_title(const std::string& title) {
  title_ = title;
  if (message_until_ == 0) SDL_SetWindowTitle(window_, title_.c_str());
}

void Window::show_message(const std::string& message, std::uint64_t now_ms, std::uint64_t ms) {
  message_until_ = now_ms + ms;
  SDL_SetWindowTitle(window_, message.c_str());
}

void Window::end_message() {
  if (message_until_ == 0) return;
  message_until_ = 0;
  SDL_SetWindowTitle(window_, title_.c_str());
}

void Window::pointer_moved(std::uint64_t now_ms) {
  if (fullscreen_) return;
  if (pointer_hides_at_ == 0) SDL_ShowCursor(SDL_ENABLE);
  pointer_hides_at_ = now_ms + pointer_rest_ms;
}

void Window::fit_frame(std::uint64_t now_ms) {
  if (frame_until_ == 0) return;
  if (now_ms >= frame_until_ || fullscreen_) {
    frame_until_ = 0;
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
      top + left + bottom + right == 0)
    return;
  frame_until_ = 0;
  // Framed: the first window, frame and all, within the usable area, or the next smaller
  // multiple, centred again.
  const std::optional<WindowPlacement> fits =
      framed_first_window(usable_.w, usable_.h, left + right, top + bottom, first_multiple_);
  if (!fits) return;
  SDL_SetWindowSize(window_, fits->w, fits->h);
  SDL_SetWindowPosition(window_, int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED));
  placing_until_ = std::max(placing_until_, now_ms + placing_ms);
}

SDL_Rect Window::windowed_now() const {
  // Nothing more is asked of a display that is gone: the last geometry seen stands.
  if (fullscreen_ || display_lost()) return windowed_;
  SDL_Rect r{0, 0, 0, 0};
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    r.x -= left;
    r.y -= top;
  }
  return r;
}

void Window::note_geometry(std::uint64_t now_ms) {
  if (fullscreen_) return;
  windowed_ = windowed_now();
  if (now_ms < placing_until_) {
    placed_ = windowed_;
    placed_known_ = true;
  }
}

std::optional<WindowSize> Window::user_size() const {
  const SDL_Rect now = windowed_now();
  if (!placed_known_ || (now.w == placed_.w && now.h == placed_.h)) return std::nullopt;
  return WindowSize{now.w, now.h};
}

std::optional<WindowPosition> Window::user_position() const {
  const SDL_Rect now = windowed_now();
  if (!placed_known_ || (now.x == placed_.x && now.y == placed_.y)) return std::nullopt;
  return WindowPosition{now.x, now.y};
}

void Window::tick(std::uint64_t now_ms) {
  fit_frame(now_ms);
  note_geometry(now_ms);
  if (message_until_ != 0 && now_ms >= message_until_) end_message();
  if (pointer_hides_at_ != 0 && now_ms >= pointer_hides_at_) {
    pointer_hides_at_ = 0;
    SDL_ShowCursor(SDL_DISABLE);
  }
  present_when_due(now_ms);
}

std::uint64_t Window::next_deadline() const noexcept {
  std::uint64_t next = 0;
  auto consider = [&next](std::uint64_t t) {
    if (t != 0 && (next == 0 || t < next)) next = t;
  };
  consider(message_until_);
  consider(pointer_hides_at_);
  if (dirty_) consider(std::max<std::uint64_t>(1, presented_at_ + refresh_ms_));
  return next;
}

Window::Picture Window::capture(const Frame& frame) {
  draw(frame);
  Picture p;
  p.w = layout_.rect.w;
  p.h = layout_.rect.h;
  p.rgb.resize(std::size_t(p.w) * std::size_t(p.h) * 3);
  const SDL_Rect r{layout_.rect.x, layout_.rect.y, layout_.rect.w, layout_.rect.h};
  if (p.w <= 0 || p.h <= 0 ||
      SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGB24, p.rgb.data(), p.w * 3) != 0)
    p = {};
  present();  // the back buffer held the capture: the window shows its own frame again
  return p;
}

}  // namespace wf
