// SPDX-License-Identifier: MIT
#pragma once
// The program's side of a window module: the window as the program sees it (a display, a live
// keyboard, a speaker), made of the module's display table, and the host table the module
// calls. The keys typed into the window are kept here, and pushed, with the break key, the
// window being closed and an ending signal, into the key rules that order them (key_rules.hpp).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/lit_colour.hpp"
#include "platform/keys/key_rules.hpp"
#include "platform/window/interface/window_interface.h"
#include "platform/window/window_run.hpp"

namespace wf {

class ModuleWindow final : public WindowRun {
 public:
  // Opens the window of a loaded module whose interface has been checked; nullptr, with the
  // reason in `why_not`, when the module cannot open one.
  static std::unique_ptr<ModuleWindow> open(const wf_window_module& module,
                                            const WindowSettings& settings, std::string& why_not);
  ~ModuleWindow() override;
  ModuleWindow(const ModuleWindow&) = delete;
  ModuleWindow& operator=(const ModuleWindow&) = delete;

  void show(const Frame& frame, ShowMoment moment) override;
  void mark_cursor(const CursorMark& mark) override { cursor_ = mark; }
  KeyEvent wait_key() override;
  std::optional<KeyEvent> watch(int ms) override;
  Speaker* open_speaker(std::string& why_not) override;
  WindowSettings settings() const override;
  void hold(const std::string& report) override;
  void hold_after_break() override;

 private:
  class Sound;
  explicit ModuleWindow(const WindowSettings& settings);
  bool ended() const noexcept;
  void take_signals();

  static std::int32_t push_key(void* context, std::uint8_t code, std::uint8_t scan);
  static void press_break(void* context);
  static void key_down(void* context);
  static void closed(void* context, const char* why);
  static void save_screenshot(void* context, const wf_window_picture* picture, char* said);

  WindowSettings settings_;
  std::array<std::uint32_t, lit_colours.size()> colours_{};
  wf_window_host host_{};
  wf_window_display display_{};
  bool open_ = false;  // display_ holds a window to close
  std::unique_ptr<Sound> sound_;
  KeyRules keys_;
  CursorMark cursor_{};           // where the next key_wait frame has its cursor
  bool key_pressed_ = false;      // any key, for `hold`
  bool break_by_signal_ = false;  // the last break handed out came by SIGINT
};

}  // namespace wf
