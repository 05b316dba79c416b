// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

#include "platform/files/atomic_file.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/keys/keys.hpp"
#include "platform/keys/type_ahead.hpp"
#include "platform/process/run_signals.hpp"
#include "platform/window/bounded_teardown.hpp"
#include "platform/window/screenshot_name.hpp"
#include "platform/window/sdl/keys_overlay.hpp"
#include "platform/window/sdl/picture_scaling.hpp"
#include "platform/window/sdl/quiet_standard_error.hpp"
#include "platform/window/sdl/sdl_keys.hpp"
#include "platform/window/sdl/wake_events.hpp"
#include "platform/window/sdl/window.hpp"
#include "platform/window/sdl/window_placement.hpp"
#include "platform/window/window_loader.hpp"
#include "platform/window/window_screenshot.hpp"

namespace wf {
namespace {

// Checks the window side of the platform: key translation, picture layout and painting, timed
// work, wake events, the search for the window module and the naming of screenshots. The key and
// layout tests are tables run through one function, with the failing row named in the message. The
// timer test passes its times in as numbers, so it never sleeps, while the wake test waits on the
// real clock. Those two start an SDL subsystem and must destroy the objects that use it before
// shutting it down. The names given to this helper must be known ones, as the lookup result is
// dereferenced without a check.
KeyPair key(const char* name) { return *key_for_name(name); }

TEST(WindowKeys, KeysWithoutTextAndCtrlCombinationsGiveTheirPcKeys) {
  struct Case {
    SDL_Keycode key;
    Uint16 mods;
    bool altgr_layout;
    WindowAction action;
    KeyPair pair;
  };
  const auto k = WindowAction::key;
  const auto none = WindowAction::none;
  const Case cases[] = {
      {SDLK_LEFT, 0, false, k, key("Left")},
      {SDLK_LEFT, KMOD_LCTRL, false, k, key("Ctrl+Left")},
      {SDLK_RIGHT, KMOD_RCTRL, false, k, key("Ctrl+Right")},
      {SDLK_HOME, KMOD_LCTRL, false, k, key("Ctrl+Home")},
      {SDLK_END, KMOD_LCTRL, false, k, key("Ctrl+End")},
      {SDLK_PAGEDOWN, KMOD_LCTRL, false, k, key("Ctrl+PgDn")},
      {SDLK_UP, KMOD_LCTRL, false, none, {}},  // the PC has no code for it
      {SDLK_INSERT, 0, false, k, key("Ins")},
      {SDLK_DELETE, 0, false, k, key("Del")},
      {SDLK_KP_ENTER, 0, false, k, key("Enter")},
      {SDLK_RETURN, KMOD_LCTRL, false, k, {0x0A, 0x1C}},
      {SDLK_BACKSPACE, 0, false, k, key("Bksp")},
      {SDLK_ESCAPE, KMOD_LSHIFT, false, k, key("Esc")},
      {SDLK_F10, 0, false, k, key("F10")},
      // F11 is Alt+Enter, F1 shows the window's keys: neither reaches the program.
      {SDLK_F11, 0, false, WindowAction::toggle_fullscreen, {}},
      {SDLK_F1, 0, false, WindowAction::show_keys, {}},
      {SDLK_F2, 0, false, k, key("F2")},
      {SDLK_e, KMOD_LCTRL, false, k, key("Ctrl+E")},
      {SDLK_j, KMOD_RCTRL, false, k, key("Ctrl+J")},
      {SDLK_a, 0, false, none, {}},  // typed text comes through text input
      {SDLK_c, KMOD_LCTRL, false, WindowAction::break_key, {}},
      {SDLK_PAUSE, KMOD_RCTRL, false, WindowAction::break_key, {}},
      // The keypad with NumLock off is the grey block; with NumLock on its digits are text.
      {SDLK_KP_4, 0, false, k, key("Left")},
      {SDLK_KP_6, 0, false, k, key("Right")},
      {SDLK_KP_7, 0, false, k, key("Home")},
      {SDLK_KP_1, 0, false, k, key("End")},
      {SDLK_KP_8, 0, false, k, key("Up")},
      {SDLK_KP_2, 0, false, k, key("Down")},
      {SDLK_KP_9, 0, false, k, key("PgUp")},
      {SDLK_KP_3, 0, false, k, key("PgDn")},
      {SDLK_KP_0, 0, false, k, key("Ins")},
      {SDLK_KP_PERIOD, 0, false, k, key("Del")},
      {SDLK_KP_1, KMOD_LCTRL, false, k, key("Ctrl+End")},
      {SDLK_KP_5, 0, false, none, {}},
      {SDLK_KP_4, KMOD_NUM, false, none, {}},
      {SDLK_KP_PERIOD, KMOD_NUM, false, none, {}},
      // The window's own keys: Left Alt always, Right Alt only where it is no AltGr.
      {SDLK_RETURN, KMOD_LALT, false, WindowAction::toggle_fullscreen, {}},
      {SDLK_s, KMOD_LALT, false, WindowAction::screenshot, {}},
      {SDLK_i, KMOD_LALT, true, WindowAction::toggle_scaling, {}},
      {SDLK_v, KMOD_RALT, false, WindowAction::paste, {}},
      {SDLK_v, KMOD_RALT, true, none, {}},
      {SDLK_s, KMOD_LALT, true, WindowAction::screenshot, {}},
      {SDLK_c, KMOD_LALT, false, WindowAction::step_colour, {}},
      {SDLK_m, KMOD_LALT, true, WindowAction::toggle_sound, {}},
      {SDLK_h, KMOD_LALT, false, WindowAction::show_keys, {}},
      {SDLK_x, KMOD_LALT, false, none, {}},
      {SDLK_LEFT, KMOD_LALT, false, none, {}},
      {SDLK_s, KMOD_RALT | KMOD_MODE, false, none, {}},
  };
  for (const auto& c : cases) {
    WindowKey got = window_key(c.key, c.mods, c.altgr_layout);
    EXPECT_EQ(got.action, c.action) << SDL_GetKeyName(c.key) << " mods " << c.mods;
    if (c.action == k) {
      EXPECT_EQ(got.key, c.pair) << SDL_GetKeyName(c.key) << " mods " << c.mods;
    }
  }
}

TEST(WindowKeys, AltCombinationsDropTheirTextButAltGrTypes) {
  struct Case {
    Uint16 mods;
    bool altgr_layout;
    bool alt;
  };
  // Left Alt counts as Alt on either kind of layout. Right Alt counts only where the layout has no
  // AltGr, and SDL's own AltGr modifier, KMOD_MODE, overrides it even when the layout flag is
  // false.
  const Case cases[] = {{KMOD_LALT, false, true},
                        {KMOD_LALT, true, true},
                        {KMOD_RALT, false, true},
                        {KMOD_RALT, true, false},
                        {KMOD_RALT | KMOD_MODE, false, false},
                        {KMOD_LCTRL, false, false},
                        {KMOD_MODE, false, false}};
  for (const auto& c : cases)
    EXPECT_EQ(is_alt_combination(c.mods, c.altgr_layout), c.alt)
        << "mods " << c.mods << " altgr " << c.altgr_layout;
}

// The first window: the largest whole multiple of 640 x 480 within the usable area.
TEST(WindowPicture, TheFirstWindowIsTheLargestWholeMultipleThatFits) {
  struct Case {
    int w, h, k;
  };
  const Case cases[] = {{1920, 1050, 2}, {1920, 1080, 2}, {3840, 2130, 4}, {1280, 1024, 2},
                        {1280, 959, 1},  {1279, 1024, 1}, {1024, 768, 1},  {800, 600, 1},
                        {0, 0, 1},       {640, 479, 1},   {7680, 4320, 9}};
  for (const Case& c : cases)
    EXPECT_EQ(first_window_multiple(c.w, c.h), c.k) << c.w << " x " << c.h;
}

// Once the frame is known, the first window shrinks to the next multiple that fits with it, or
// stays as it opened; one opened as the user left it (multiple 0) is never changed.
TEST(WindowPicture, AFramedFirstWindowTooLargeForTheScreenTakesTheNextSmallerMultiple) {
  struct Case {
    int usable_w, usable_h, frame_w, frame_h, opened;
    std::optional<WindowPlacement> placed;
  };
  const Case cases[] = {{1920, 1440, 0, 30, 3, WindowPlacement{1280, 960, true, 0, 0}},
                        {1920, 1440, 2, 0, 3, WindowPlacement{1280, 960, true, 0, 0}},
                        {2560, 1920, 4, 30, 4, WindowPlacement{1920, 1440, true, 0, 0}},
                        {1920, 1470, 0, 30, 3, std::nullopt},
                        {1920, 1080, 0, 30, 2, std::nullopt},
                        {1280, 960, 2, 30, 2, WindowPlacement{640, 480, true, 0, 0}},
                        {640, 480, 2, 30, 1, std::nullopt},
                        {1920, 1440, 0, 30, 0, std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(framed_first_window(c.usable_w, c.usable_h, c.frame_w, c.frame_h, c.opened), c.placed)
        << c.usable_w << " x " << c.usable_h << " framed " << c.frame_w << " x " << c.frame_h;
}

// The window as it was left, fitted to the screens of this run; the first window where it does
// not fit at all.
TEST(WindowPicture, ARememberedWindowIsFittedToTheScreensOrOpensAsTheFirst) {
  const DesktopArea hd{0, 0, 1920, 1050}, left_of_it{-1024, 0, 1024, 768};
  const DesktopArea one[] = {hd}, two[] = {hd, left_of_it};
  using Size = std::optional<WindowSize>;
  using Place = std::optional<WindowPosition>;
  const WindowPlacement first{1280, 960, true, 0, 0};
  const struct {
    Size size;
    Place position;
    std::span<const DesktopArea> usable;
    WindowPlacement placed;
  } cases[] = {
      {{}, {}, one, first},
      {WindowSize{800, 600}, {}, one, {800, 600, true, 0, 0}},
      {WindowSize{800, 600}, WindowPosition{100, 50}, one, {800, 600, false, 100, 50}},
      {WindowSize{1920, 1050}, WindowPosition{0, 0}, one, {1920, 1050, false, 0, 0}},
      // Partly off the screen: moved in as little as needed.
      {WindowSize{800, 600}, WindowPosition{1500, -30}, one, {800, 600, false, 1120, 0}},
      {WindowSize{800, 600}, WindowPosition{-700, 900}, one, {800, 600, false, 0, 450}},
      // Larger than the usable area, or on no screen: the first window.
      {WindowSize{1920, 1080}, WindowPosition{0, 0}, one, first},
      {WindowSize{2000, 600}, {}, one, first},
      {WindowSize{800, 600}, WindowPosition{5000, 5000}, one, first},
      {WindowSize{800, 600},
       WindowPosition{-790, 0},
       one,
       {800, 600, false, 0, 0}},  // a sliver on it
      // A place alone: the first window's size for the screen it is on.
      {{}, WindowPosition{300, 40}, one, {1280, 960, false, 300, 40}},
      {{}, WindowPosition{-1000, 100}, two, {640, 480, false, -1000, 100}},
      // On a second screen, left of the first: kept there, fitted to it.
      {WindowSize{800, 600}, WindowPosition{-900, 500}, two, {800, 600, false, -900, 168}},
      // Across both: on the one it overlaps most.
      {WindowSize{1000, 600}, WindowPosition{-300, 0}, two, {1000, 600, false, 0, 0}},
      {WindowSize{1000, 600}, WindowPosition{-700, 0}, two, {1000, 600, false, -1000, 0}},
      {WindowSize{1400, 600}, WindowPosition{-1000, 0}, two, first},  // too wide for the left one
      // No usable area known: the least first window.
      {WindowSize{800, 600}, WindowPosition{0, 0}, {}, {640, 480, true, 0, 0}},
  };
  for (const auto& c : cases) {
    const WindowPlacement p = window_placement(c.size, c.position, c.usable);
    EXPECT_EQ(p, c.placed) << (c.size ? c.size->w : 0) << " x " << (c.size ? c.size->h : 0)
                           << " at " << (c.position ? c.position->x : 0) << ", "
                           << (c.position ? c.position->y : 0) << " -> " << p.w << " x " << p.h
                           << " at " << p.x << ", " << p.y << (p.centred ? " centred" : "");
  }
}

TEST(WindowPicture, LetterboxKeepsFourByThreeCentred) {
  struct Case {
    int w, h;
    PictureRect want;
  };
  // The tighter side sets the size and the spare space is halved, rounding down. For 1921x1080 the
  // height limits: 1080 * 4 / 3 = 1440 wide, and (1921 - 1440) / 2 gives 240 on the left. For
  // 640x1000 the width limits: 480 high, with 260 above. An empty window gives an empty rectangle,
  // and 3x1 still gives one pixel.
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},
      {1280, 720, {160, 0, 960, 720}},
      {640, 1000, {0, 260, 640, 480}},
      {1921, 1080, {240, 0, 1440, 1080}},
      {0, 0, {}},
      {3, 1, {1, 0, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(letterbox(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(WindowPicture, LayoutsOfSharpAndIntegerScaling) {
  struct Case {
    Scaling scaling;
    int w, h;
    PictureLayout want;
  };
  const auto sharp = Scaling::sharp, integer = Scaling::integer;
  // Each expected layout is the rectangle in the window, the texture size and whether it is
  // smoothed. Sharp at 1920x1080 has a 1440x1080 rectangle, which holds 640 twice and 200 five
  // times, so the texture is 1280x1000. Integer takes one multiple for both sides: 1279x1000 would
  // allow 2 by height but only 1 by width, so it stays at 640x480.
  const Case cases[] = {
      // sharp: whole-number blocks as large as fit in the 4:3 rectangle, then smoothed
      {sharp, 640, 480, {{0, 0, 640, 480}, 640, 400, true}},
      {sharp, 960, 720, {{0, 0, 960, 720}, 640, 600, true}},
      {sharp, 1280, 1024, {{0, 32, 1280, 960}, 1280, 800, true}},
      {sharp, 1920, 1080, {{240, 0, 1440, 1080}, 1280, 1000, true}},
      // integer: 640·k × 480·k, centred, drawn one texture pixel per window pixel
      {integer, 640, 480, {{0, 0, 640, 480}, 640, 480, false}},
      {integer, 1279, 1000, {{319, 260, 640, 480}, 640, 480, false}},
      {integer, 1920, 1080, {{320, 60, 1280, 960}, 1280, 960, false}},
      {integer, 2000, 1500, {{40, 30, 1920, 1440}, 1920, 1440, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture_layout(c.scaling, c.w, c.h), c.want)
        << (c.scaling == sharp ? "sharp " : "integer ") << c.w << "x" << c.h;
}

TEST(WindowPicture, EveryScreenPixelKeepsItsPlaceInTheTexture) {
  Frame frame{};
  // A lit pixel in each corner and a diagonal.
  auto light = [&frame](int x, int y) {
    // A byte holds eight pixels with the leftmost in the top bit: x = 9 is byte 1, mask 0x40. The
    // start of the row comes from row_offset, so nothing here assumes that rows follow each other
    // in memory.
    frame[row_offset(y) + std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
  };
  // Three columns per row keeps the diagonal inside the screen: the last pixel is at x = 597 on
  // row 199.
  for (int i = 0; i < 200; ++i) light(i * 3, i);
  light(639, 0);
  light(0, 199);
  for (Scaling scaling : {Scaling::sharp, Scaling::integer}) {
    for (auto [w, h] : {std::pair{640, 480}, {1280, 1024}, {1920, 1080}}) {
      const PictureLayout l = picture_layout(scaling, w, h);
      // The buffer rows are three pixels longer than the texture, so painting that stepped by the
      // texture width instead of the pitch would shift every row after the first and fail below.
      const int pitch = l.texture_w + 3;
      std::vector<std::uint32_t> px(std::size_t(pitch) * std::size_t(l.texture_h), 0);
      paint_picture(frame, l, 0xFFFFFFFF, px, pitch);
      // The texture is a whole multiple of the screen's width in both scalings. At 1280 wide, kx
      // is 2 and texture columns 0 and 1 both show screen column 0.
      const int kx = l.texture_w / screen_width;
      for (int ty = 0; ty < l.texture_h; ++ty) {
        // Sharp repeats each screen row equally often, for example five times in a texture of 1000
        // rows. Integer spreads 200 rows over 480 or a multiple of it, 2.4 texture rows each at
        // the smallest size, so a plain division cannot give the row and screen_row_for does.
        const int y = scaling == Scaling::sharp ? ty / (l.texture_h / screen_height)
                                                : screen_row_for(ty, l.texture_h);
        for (int tx = 0; tx < l.texture_w; ++tx) {
          const bool lit = px[std::size_t(ty) * std::size_t(pitch) + std::size_t(tx)] == 0xFFFFFFFF;
          // An assertion rather than an expectation, so that one misplaced row stops the test at
          // its first pixel instead of reporting very many.
          ASSERT_EQ(lit, pixel_at(frame, tx / kx, y)) << w << "x" << h << " at " << tx << "," << ty;
        }
      }
    }
  }
}

// The window's timed work, on SDL's dummy video driver: each deadline is kept to the
// millisecond, and next_deadline tells the event loop when to wake for it.
TEST(WindowTimers, EachDeadlineIsKeptAndTheLoopIsToldWhen) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  std::string why_not;
  std::unique_ptr<Window> w = Window::open(0xFFFFFFFF, Scaling::sharp, false, {}, {}, why_not);
  ASSERT_TRUE(w) << why_not;
  w->present();  // no frame waits for its refresh
  // What is timed from the start (the pointer hides a second after the window opens) done.
  for (int works = 0; works < 4 && w->next_deadline() != 0; ++works) w->tick(w->next_deadline());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(w->next_deadline(), 0u);
  w->pointer_moved(5000);  // shows, and hides after a second at rest
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(w->next_deadline(), 6000u);
  w->tick(5999);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  w->tick(6000);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(w->next_deadline(), 0u);
  w->show_message("saved", 7000, 3000);
  w->pointer_moved(8000);
  EXPECT_EQ(w->next_deadline(), 9000u);  // the sooner of the two
  w->tick(9000);
  EXPECT_EQ(w->next_deadline(), 10000u);
  w->tick(10000);
  EXPECT_EQ(w->next_deadline(), 0u);
  w.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ::unsetenv("SDL_VIDEODRIVER");
}

// The size and place read back are the user's alone: none while the window is as it placed
// itself when it opened, and those it had in a window while it is full screen.
TEST(WindowTimers, TheSizeAndPlaceReadBackAreTheUsersOwn) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  std::string why_not;
  std::unique_ptr<Window> w = Window::open(0xFFFFFFFF, Scaling::sharp, false, WindowSize{800, 600},
                                           WindowPosition{30, 40}, why_not);
  ASSERT_TRUE(w) << why_not;
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(w->handle(), &x, &y);
  SDL_GetWindowSize(w->handle(), &width, &height);
  EXPECT_EQ((std::array{x, y, width, height}), (std::array{30, 40, 800, 600}));
  const std::uint64_t opened = SDL_GetTicks64();
  w->tick(opened);
  EXPECT_EQ(w->user_size(), std::nullopt);
  EXPECT_EQ(w->user_position(), std::nullopt);
  // Long after: the user's.
  SDL_SetWindowPosition(w->handle(), -60, 70);
  w->tick(opened + 10000);
  EXPECT_EQ(w->user_position(), (WindowPosition{-60, 70}));
  EXPECT_EQ(w->user_size(), std::nullopt);
  SDL_SetWindowSize(w->handle(), 900, 700);
  EXPECT_EQ(w->user_size(), (WindowSize{900, 700}));
  w->tick(opened + 10001);
  w->toggle_fullscreen();
  w->tick(opened + 10002);
  EXPECT_EQ(w->user_size(), (WindowSize{900, 700}));
  EXPECT_EQ(w->user_position(), (WindowPosition{-60, 70}));
  w.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ::unsetenv("SDL_VIDEODRIVER");
}

// Each write to the wake pipe becomes one window event. Once the pipe's writer is gone the
// watching ends: no event is posted for a pipe that can never be written again.
TEST(WindowWakeEvents, EachWakeIsAnEventAndAPipeWithoutAWriterIsLeftAlone) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  const Uint32 type = SDL_RegisterEvents(1);
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  // Waits up to `ms` for an event of the registered type and throws away any other event it meets.
  // Each wait is cut to 50 ms so that the overall limit is looked at again even when nothing
  // arrives.
  auto next_event = [type](int ms) {
    SDL_Event e;
    const Uint64 until = SDL_GetTicks64() + Uint64(ms);
    while (SDL_GetTicks64() < until)
      if (SDL_WaitEventTimeout(&e, 50) && e.type == type) return true;
    return false;
  };
  {
    // The inner block ends the watcher while the pipe's read end is still open and SDL's events
    // are still running.
    WakeEvents wake(fds[0], type);
    ASSERT_EQ(::write(fds[1], "s", 1), 1);
    // The long limit is reached only on failure, as the wait returns with the first matching
    // event.
    EXPECT_TRUE(next_event(30000));
    ::close(fds[1]);
    // This wait runs its full second when the test passes. A pipe whose last writer has closed
    // stays ready for poll, so a watcher that took readiness alone for a wake would keep posting
    // events.
    EXPECT_FALSE(next_event(1000));
  }
  ::close(fds[0]);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(WindowModule, LookedForBesideTheProgramThenAtTheInstalledPlace) {
  auto places = window_module_places("/opt/wf/bin/wireframe");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], "/opt/wf/bin/wireframe-window.so");
  // The installed place is the one compiled in, never one near where the program lies.
  EXPECT_TRUE(places[1].is_absolute()) << places[1];
  EXPECT_EQ(places[1].filename(), "wireframe-window.so");
  EXPECT_EQ(places[1].parent_path().filename(), "wireframe");
  EXPECT_EQ(places[1].string().find("/opt/wf/"), std::string::npos) << places[1];
  EXPECT_EQ(window_module_places("/elsewhere/bin/wireframe")[1], places[1]);
  // Without /proc: the installed place alone, absolute, and nothing of the build tree.
  places = window_module_places("");
  ASSERT_EQ(places.size(), 1u);
  EXPECT_TRUE(places[0].is_absolute()) << places[0];
  EXPECT_EQ(places[0].filename(), "wireframe-window.so");
}

// A module whose interface is not the program's is refused before anything of it is called,
// naming the module and what differs; the window module of this build loads in a process that
// gives it nothing of the program (this test exports no symbol of its own) and is accepted.
TEST(WindowModule, OnlyAModuleOfThisInterfaceIsTaken) {
  struct Case {
    const char* module;
    std::string says;
  };
  const Case cases[] = {
      {WIREFRAME_CHANGED_VERSION,
       "its interface version is " + std::to_string(WF_WINDOW_INTERFACE_VERSION + 1) +
           " where the program's is " + std::to_string(WF_WINDOW_INTERFACE_VERSION)},
      {WIREFRAME_CHANGED_HOST_SIZE,
       "its host table is " + std::to_string(sizeof(wf_window_host) + 256) +
           " where the program's is " + std::to_string(sizeof(wf_window_host)) + " bytes"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const ModuleLoad load = load_window_module(c.module);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(load.module, nullptr) << c.module;
    EXPECT_TRUE(load.refused) << c.module;
    EXPECT_NE(load.why.find(std::string(c.module) + " belongs to another build"), std::string::npos)
        << load.why;
    EXPECT_NE(load.why.find(c.says), std::string::npos) << load.why;
    EXPECT_EQ(err.find("opened"), std::string::npos) << "its entry point was called";
  }
#if defined(WIREFRAME_WINDOW_MODULE_FILE)
  const ModuleLoad load = load_window_module(WIREFRAME_WINDOW_MODULE_FILE);
  ASSERT_NE(load.module, nullptr) << load.why;
  EXPECT_FALSE(load.refused);
  EXPECT_EQ(interface_mismatch(*load.module), std::nullopt);
#endif
}

TEST(WindowModule, NothingIsLoadedWithoutAGraphicalDisplay) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Copied before the environment changes, because setenv and unsetenv may invalidate what getenv
  // returned. Afterwards the two pointers serve only to tell whether a variable was set.
  const std::string saved_display = display ? display : "", saved_wayland = wayland ? wayland : "";
  ::setenv("DISPLAY", "", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  std::string why_not;
  // A DISPLAY that is set but empty counts as no display.
  EXPECT_FALSE(graphical_display_named());
  EXPECT_EQ(open_window({}, why_not), nullptr);
  EXPECT_NE(why_not.find("DISPLAY"), std::string::npos) << why_not;
  if (display) ::setenv("DISPLAY", saved_display.c_str(), 1);
  if (wayland) ::setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
}

TEST(WindowScreenshot, NamedByTheTimeAndNeverOverAnotherFile) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "wf-window-screenshot-name";
  // Files left by an interrupted run would take names and upset both the numbering and the count
  // at the end.
  fs::remove_all(folder);
  fs::create_directories(folder);
  // This moment falls in 2001 in every time zone, so the check of the year does not depend on
  // local settings.
  const std::time_t when = 1'000'000'000;
  const fs::path first = screenshot_name(folder, when, 1);
  EXPECT_EQ(first.parent_path(), folder);
  EXPECT_EQ(first.extension(), ".png");
  EXPECT_EQ(first.stem().string().rfind("wireframe-2001", 0), 0u) << first;
  // Number 1 gives the plain name; from 2 on the number is added after a dash.
  EXPECT_EQ(screenshot_name(folder, when, 2).stem().string(), first.stem().string() + "-2");
  // Two saved in the same second (two windows in one folder): each under its own name, whole,
  // and neither over a file already there.
  std::ofstream(first) << "taken";
  // Writes a whole file and commits it under a name that is still free, returning that name. The
  // callback supplies the name for each number tried.
  auto save = [&](std::string_view text) {
    AtomicFile file(first.string());
    file.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return file.commit_as_new([&](int n) { return screenshot_name(folder, when, n).string(); });
  };
  // Both files are in progress at once with the same starting path, so their unfinished data must
  // not mix. The name is settled at the commit: the plain one is taken, "second" gets -2, and this
  // one, though begun earlier, gets -3.
  AtomicFile later(first.string());  // begun first, finished last
  const std::string second = save("second");
  later.write({reinterpret_cast<const std::uint8_t*>("third"), 5});
  const std::string third =
      later.commit_as_new([&](int n) { return screenshot_name(folder, when, n).string(); });
  auto text_of = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(text_of(first.string()), "taken");
  EXPECT_EQ(second, screenshot_name(folder, when, 2).string());
  EXPECT_EQ(text_of(second), "second");
  EXPECT_EQ(third, screenshot_name(folder, when, 3).string());
  EXPECT_EQ(text_of(third), "third");
  // Three entries are the three pictures, which also shows that no temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
  fs::remove_all(folder);
}

TEST(WindowScreenshot, AWindowTooBigIsSavedAtTheLargestWholeMultipleThatFits) {
  // Zero means that the window's own size will do. Beyond 8192 a multiple of 640x480 is given: 12
  // * 640 = 7680 still fits in 8192, while 13 * 640 = 8320 does not. One side too long is enough,
  // as 8193x100 shows.
  EXPECT_EQ(bounded_screenshot_scale(8192, 6144), 0);
  EXPECT_EQ(bounded_screenshot_scale(1280, 960), 0);
  EXPECT_EQ(bounded_screenshot_scale(16000, 16000), 12);
  EXPECT_EQ(bounded_screenshot_scale(8193, 100), 12);
  Frame frame{};
  frame[0] = 0x80;  // the top left pixel lit
  // 0x5A is 01011010 in binary, and this byte begins at pixel 8, so bits 1, 3, 4 and 6 from the
  // left are pixels 9, 11, 12 and 14.
  frame[1] = 0x5A;  // and pixels 9, 11, 12 and 14 of the same row
  const LitColour amber{0xFF, 0xB0, 0x00}, dark{0, 0, 0};
  // Scale 3 makes 3 * 640 = 1920 by 3 * 480 = 1440 pixels of three bytes each.
  const auto rgb = scaled_picture(frame, amber, 3);
  ASSERT_EQ(rgb.size(), std::size_t(1920) * 1440 * 3);
  auto pixel = [&](std::size_t x, std::size_t y) {
    const std::uint8_t* p = &rgb[(y * 1920 + x) * 3];
    return LitColour{p[0], p[1], p[2]};
  };
  // A 4:3 image row shows screen row 0 for its first rows: 3 x 3 pixels for each of them.
  EXPECT_EQ(pixel(0, 0), amber);
  EXPECT_EQ(pixel(2, 2), amber);
  // Column 3 is the first one of screen pixel 1, so a lit pixel must not spill past its three
  // columns.
  EXPECT_EQ(pixel(3, 0), dark);
  EXPECT_EQ(pixel(0, 1439), dark);
  // Goes through the unlit neighbours as well, reading the middle column of each block: pixel 9
  // covers columns 27 to 29 and is read at 28.
  for (int x = 8; x < 16; ++x) {
    const bool lit = x == 9 || x == 11 || x == 12 || x == 14;
    EXPECT_EQ(pixel(std::size_t(3 * x + 1), 1), lit ? amber : dark) << "pixel " << x;
  }
}

// Once the run is over but for taking the window down, the taking down is bounded, and a signal
// during it ends the process at once: with the settled status (a teardown that never returns,
// or SIGINT), or by the ending signal itself.
TEST(WindowTeardown, EndsTheProcessOnceItTakesTooLongOrASignalComes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto forever = [] {
    for (;;) ::pause();
  };
  EXPECT_EXIT(
      {
        run_signals::install();
        run_signals::end_at_once(7);
        bounded_teardown(50, forever);
      },
      testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        run_signals::install();
        run_signals::end_at_once(5);
        bounded_teardown(60000, [] { ::raise(SIGINT); });
      },
      testing::ExitedWithCode(5), "");
  EXPECT_EXIT(
      {
        run_signals::install();
        run_signals::end_at_once(0);
        bounded_teardown(60000, [] { ::raise(SIGTERM); });
      },
      testing::KilledBySignal(SIGTERM), "");
  // A teardown that returns in time is all that happens.
  int done = 0;
  bounded_teardown(60000, [&] { done = 1; });
  EXPECT_EQ(done, 1);
}

// Once a signal came, a call into the display that does not return in time is given up, once.
TEST(WindowWakeEvents, ADisplayCallTooLongAfterASignalIsGivenUp) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  const Uint32 type = SDL_RegisterEvents(1);
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);  // as the run's wake pipe
  std::atomic<int> given_up{0};
  {
    WakeEvents wake(fds[0], type, 100, [&] { given_up.fetch_add(1); });
    const WakeEvents::Busy busy(&wake);
    ASSERT_EQ(::write(fds[1], "s", 1), 1);
    for (int i = 0; i < 600 && given_up.load() == 0; ++i) SDL_Delay(50);
    EXPECT_EQ(given_up.load(), 1);
  }
  EXPECT_EQ(given_up.load(), 1);
  // The checks between the signal and the giving up post nothing: one write, one event.
  int events = 0;
  for (SDL_Event e; SDL_PollEvent(&e);) events += e.type == type;
  EXPECT_EQ(events, 1);
  ::close(fds[0]);
  ::close(fds[1]);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The keys' box over the screen: a lit line a pixel wide all round it, from the byte left of
// its first column to the byte right of its last, dark inside; what lies outside is left alone.
TEST(WindowKeysOverlay, TheBoxIsFramedAndDarkOnEitherScreen) {
  constexpr int top = 6 * 8, bottom = top + 12 * 8, first = 11, last = 68;
  for (const std::uint8_t screen : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    Frame lit;
    lit.fill(screen);
    const Frame f = with_window_keys(lit);
    auto at = [&f](int y, int column) { return int(f[row_offset(y) + std::size_t(column)]); };
    for (const int y : {top - 2, bottom + 1}) {
      EXPECT_EQ(at(y, first - 2), screen) << y;
      for (int c = first - 1; c <= last + 1; ++c) EXPECT_EQ(at(y, c), 0xFF) << y << " " << c;
      EXPECT_EQ(at(y, last + 2), screen) << y;
    }
    for (const int y : {top - 1, top + 4, bottom}) {
      EXPECT_EQ(at(y, first - 2), screen) << y;
      EXPECT_EQ(at(y, first - 1), 0x01) << y;
      EXPECT_EQ(at(y, first), 0x00) << y;
      EXPECT_EQ(at(y, last), 0x00) << y;
      EXPECT_EQ(at(y, last + 1), 0x80) << y;
      EXPECT_EQ(at(y, last + 2), screen) << y;
    }
    EXPECT_EQ(at(top - 3, first), screen);
    EXPECT_EQ(at(bottom + 2, first), screen);
  }
}

// Standard error is quiet while the object lives and is put back after; where the run was
// started with standard input closed, /dev/null opens as descriptor 0 and is closed again, not
// left open as if it were an input.
TEST(WindowQuietStandardError, ItLeavesNoDescriptorOpenEvenAtZero) {
  const int input = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  ASSERT_GE(input, 0);
  ASSERT_EQ(::close(STDIN_FILENO), 0);
  {
    const QuietStandardError quiet;
    struct stat error_now = {};
    struct stat null = {};
    EXPECT_EQ(::fstat(STDERR_FILENO, &error_now), 0);
    EXPECT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_EQ(error_now.st_rdev, null.st_rdev);
    EXPECT_EQ(error_now.st_ino, null.st_ino);
  }
  const bool zero_open = ::fcntl(STDIN_FILENO, F_GETFD) != -1;
  ASSERT_EQ(::dup2(input, STDIN_FILENO), STDIN_FILENO);
  ::close(input);
  EXPECT_FALSE(zero_open);
}

// Alt+S saves into the first folder that takes the picture, and says where; where the first
// cannot be written, why not.
TEST(WindowScreenshot, AFolderThatCannotBeWrittenPassesThePictureOn) {
  namespace fs = std::filesystem;
  const fs::path home =
      fs::temp_directory_path() / ("wf-window-shot-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  Frame frame{};
  const std::vector<std::uint8_t> rgb(std::size_t(640) * 480 * 3, 0);
  const wf_window_picture picture{rgb.data(), 640, 480, frame.data(), 0xFFFFFF};
  struct Case {
    std::vector<fs::path> folders;
    std::string starts, holds;
  };
  const Case cases[] = {
      {{home}, "screenshot saved to " + home.string() + "/wireframe-", ".png"},
      {{"/proc", home}, "screenshot saved to " + home.string() + "/wireframe-", ".png ("},
      {{"", home},
       "screenshot saved to " + home.string(),
       "(the folder the run was started in is gone)"},
      {{"/proc"}, "no screenshot: ", "/proc"},
  };
  for (const Case& c : cases) {
    const std::string said = save_window_screenshot(c.folders, picture, 1'000'000'000);
    EXPECT_EQ(said.rfind(c.starts, 0), 0u) << said;
    EXPECT_NE(said.find(c.holds), std::string::npos) << said;
  }
  fs::remove_all(home);
}

}  // namespace
}  // namespace wf
