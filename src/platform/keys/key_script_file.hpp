// SPDX-License-Identifier: MIT
#pragma once
// A key script read from a file, or from standard input for "-", as it is typed: memory holds
// one piece of it at a time, never the whole script.
//
// It is checked before the run all the same, as far as it can be: a file is read through once
// (each piece checked as it comes, so an endless or binary one is refused at once) and then
// read again as it is typed, as far as it was checked (what is written to it during the run is
// not typed); a pipe, a FIFO or a terminal is read as far as it has come, and no further while
// a few pieces wait to be typed (so that its writer waits). What comes through a pipe later is
// checked as it arrives; a script found bad then ends the input there, and says why.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys/key_script.hpp"

namespace wf {

class KeyScriptSource {
 public:
  // Keys already in memory (a script parsed whole).
  explicit KeyScriptSource(std::vector<ScriptKey> keys);

  // Opens and checks the script `name`. `stdin_closed`: standard input was not open when the
  // program started (a stand-in has been opened on it since). Throws KeyScriptError with one
  // line that names the script: "cannot read the key script NAME: REASON" when it cannot be
  // read (no file, a folder, standard input closed or open for writing only, a read error), or
  // "the key script NAME, line L, column C: WHAT" when it cannot be typed. An ending signal that
  // comes while it waits to open gives nullptr (the run acts on it); the break key (SIGINT)
  // there makes the script that one key.
  static std::unique_ptr<KeyScriptSource> open(const std::string& name, bool stdin_closed = false,
                                               std::size_t limit = key_script_limit);

  ~KeyScriptSource();
  KeyScriptSource(const KeyScriptSource&) = delete;
  KeyScriptSource& operator=(const KeyScriptSource&) = delete;

  enum class State { key, waiting, ended };
  // Takes in what has arrived, without waiting: `key` when the next key is there (`take` hands
  // it out), `waiting` while more may still come (poll `wait_fd()` for it), `ended` once the
  // script is used up or found bad (`problem()` then says why).
  State next();
  ScriptKey take();

  int wait_fd() const noexcept { return fd_; }
  // Why the script ended before its end, in the words of KeyScriptError; empty when it did not.
  const std::string& problem() const noexcept { return problem_; }

 private:
  KeyScriptSource(std::string name, int fd, bool owned, bool file, std::size_t limit);
  void check_file();
  void take_in_arrived(bool before_run);
  bool decode_more();
  [[noreturn]] void cannot_read(const std::string& reason) const;
  [[noreturn]] void cannot_type(const KeyScriptError& e) const;
  void stop(const std::string& why);

  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
  bool file_ = false;           // a regular file: read again from its start as it is typed
  KeyScriptReader checker_;     // the whole text, checked as it arrives (its keys dropped)
  KeyScriptReader typist_;      // the keys, decoded as they are typed
  std::string arrived_;         // from a pipe: bytes checked and not yet decoded
  std::size_t arrived_at_ = 0;  // where the next byte to decode stands in `arrived_`
  long long file_at_ = 0;       // from a file: where the next byte to decode stands
  long long file_end_ = 0;      // and the length that was checked, all that is typed
  bool source_ended_ = false;   // everything has arrived and been checked
  bool typed_out_ = false;      // and been decoded
  std::deque<ScriptKey> keys_;
  std::string problem_;
};

}  // namespace wf
