// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/atomic_file.hpp"
#include "platform/window/remembered_settings.hpp"
#include "platform/window/screenshot_folder.hpp"

namespace wf {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, with HOME and XDG_CONFIG_HOME set to it for the test's length.
class WindowUserFolder : public ::testing::Test {
 protected:
  // The process number and the test's name go into the folder's name, so tests run side by side in
  // different processes do not share one. The config folder lies below the home folder, so
  // whichever of the two variables a path is made from, it ends up under root_.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("wf-settings-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by a run that ended early may have the same name, as process numbers come
    // round again. Its window.conf would break the test that expects no settings at first.
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    keep("HOME", root_);
    keep("XDG_CONFIG_HOME", root_ / "config");
  }
  // Puts the environment back from saved_. A variable that was not set before is unset again
  // rather than left as an empty string, which programs can tell apart.
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    fs::remove_all(root_);
  }
  // Notes the old value before setting the new one. It is copied into a string at once, because
  // setenv may make the pointer from getenv invalid.
  void keep(const std::string& name, const fs::path& value) {
    const char* old = std::getenv(name.c_str());
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  // Writes text to a path below root_, making the folders on the way and replacing what the file
  // held. The stream is a temporary, closed at the end of its statement, so the text is in the
  // file before the path is returned. Binary mode keeps CR LF and byte-order marks as given.
  fs::path write(const fs::path& relative, const std::string& text) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path root_;
  // The variables changed by keep(), with nullopt for one that was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Gives the file's bytes unchanged, and an empty string for a file that cannot be opened.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WindowSettingsText, ReadsWhatItWritesAndRefusesAnythingElse) {
  // Only the picture in full screen is on and the sound off, so both words of a yes/no value are
  // written and read. The negative x is a window on a screen left of the first.
  const RememberedSettings all{Scaling::integer,      Colour::amber,           true, false,
                               WindowSize{1280, 960}, WindowPosition{-1920, 0}};
  std::string problem;
  EXPECT_EQ(parse_settings(format_settings(all), problem), all) << problem;
  // Settings left empty stay empty through the text: they do not come back as defaults.
  EXPECT_EQ(parse_settings(format_settings({}), problem), RememberedSettings{}) << problem;
  // Spaces, CR LF line ends, comments, a missing last line end and a byte-order mark are fine.
  const RememberedSettings sharp_windowed{Scaling::sharp, std::nullopt, false,
                                          std::nullopt,   {},           {}};
  EXPECT_EQ(parse_settings("# mine\r\n\r\n  scaling = sharp \r\nfullscreen=no", problem),
            sharp_windowed)
      << problem;
  EXPECT_EQ(parse_settings("\xEF\xBB\xBFscaling=sharp\r\nfullscreen=no\r\n", problem),
            sharp_windowed)
      << problem;
  EXPECT_EQ(parse_settings("sound=off\n", problem),
            (RememberedSettings{{}, {}, {}, false, {}, {}}));
  // The least size, the largest coordinates; a size or place alone.
  EXPECT_EQ(
      parse_settings("size=640x480\nposition=-32767,32767\n", problem),
      (RememberedSettings{{}, {}, {}, {}, WindowSize{640, 480}, WindowPosition{-32767, 32767}}))
      << problem;
  // Numbers are read as decimal, with leading zeros allowed: 007 is 7, not an octal number, and -0
  // is 0.
  EXPECT_EQ(parse_settings("position = 007,-0\n", problem),
            (RememberedSettings{{}, {}, {}, {}, {}, WindowPosition{7, 0}}))
      << problem;

  using namespace std::string_literals;
  const struct {
    // A std::string, since two rows hold a NUL byte. With the s suffix "scal\0ing=sharp" keeps its
    // 14 characters; as a plain C string it would end after "scal" and be refused for having no
    // equals sign.
    std::string text;
    std::string problem;
  } bad[] = {
      {"scaling=huge\n", "line 1: no such scaling: huge"},
      {"\ncolour=red", "line 2: no such colour: red"},
      {"fullscreen=1", "line 1: no such fullscreen: 1"},
      {"sound=yes", "line 1: no such sound: yes"},
      {"colour=green\ncolour=green", "line 2: colour given twice"},
      {"size=big", "line 1: no such size: big"},
      {"size=639x480", "line 1: no such size: 639x480"},
      {"size=640x479", "line 1: no such size: 640x479"},
      {"size=32768x480", "line 1: no such size: 32768x480"},
      {"size=-640x480", "line 1: no such size: -640x480"},
      {"size=640x480x2", "line 1: no such size: 640x480x2"},
      {"size=640X480", "line 1: no such size: 640X480"},
      {"size=+640x480", "line 1: no such size: +640x480"},
      {"position=10", "line 1: no such position: 10"},
      {"position=10,", "line 1: no such position: 10,"},
      {"position=1 0,5", "line 1: no such position: 1 0,5"},
      {"position=--1,5", "line 1: no such position: --1,5"},
      {"position=-32768,0", "line 1: no such position: -32768,0"},
      {"position=0x10,5", "line 1: no such position: 0x10,5"},
      {"position=1,2\nposition=1,2", "line 2: position given twice"},
      {"geometry=640x480", "line 1: no setting named geometry"},
      {"scaling", "line 1: not a setting (name=value)"},
      // Bytes that are not printable are shown as \xHH, never passed to the terminal.
      {"scal\0ing=sharp"s, "line 1: no setting named scal\\x00ing"},
      {"colour=amber\0junk"s, "line 1: no such colour: amber\\x00junk"},
      {"\x1b]0;PWNED\x07\x1b[2J=1", "line 1: no setting named \\x1B]0;PWNED\\x07\\x1B[2J"},
      {"colour=gr\xC3\xBCn", "line 1: no such colour: gr\\xC3\\xBCn"},
      // A long name or value is shown in part.
      {"colour=" + std::string(50, 'g'), "line 1: no such colour: " + std::string(40, 'g') + "..."},
      // A mark anywhere but first is no mark.
      {"\n\xEF\xBB\xBFscaling=sharp", "line 2: no setting named \\xEF\\xBB\\xBFscaling"},
  };
  for (const auto& c : bad) {
    // Cleared so that the message of the row before cannot pass for this one's.
    problem.clear();
    EXPECT_EQ(parse_settings(c.text, problem), std::nullopt) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

TEST(WindowSettingsText, AnEditChangesOnlyTheLinesOfTheSettingsThatChanged) {
  const RememberedSettings green{{}, Colour::green, {}, {}, {}, {}};
  // Where neither setting is in the file, scaling is added before sound, in the order of the
  // struct's fields.
  const RememberedSettings integer_silent{Scaling::integer, {}, {}, false, {}, {}};
  const RememberedSettings moved{{}, {}, {}, {}, WindowSize{800, 600}, WindowPosition{-5, 10}};
  // A changed line is written afresh as name=value, so its spaces and trailing comment go, but its
  // own line end stays: "scaling=sharp\r\n" becomes "scaling=integer\r\n". Added lines end in LF
  // even in a CR LF file, and a last line without an end gets one first. The byte-order mark
  // before colour is a literal of its own, as \xBF would otherwise take the c as a further hex
  // digit.
  const struct {
    std::string_view text;
    RememberedSettings changes;
    std::string_view edited;
  } cases[] = {
      {"# mine\ncolour = amber  # bright\nscaling=sharp\n", green,
       "# mine\ncolour=green\nscaling=sharp\n"},
      // Line ends and a byte-order mark kept; a missing setting added at the end.
      {"\xEF\xBB\xBF"
       "colour=white\r\nfullscreen=yes",
       integer_silent,
       "\xEF\xBB\xBF"
       "colour=white\r\nfullscreen=yes\nscaling=integer\nsound=off\n"},
      {"scaling=sharp\r\n\r\n", integer_silent, "scaling=integer\r\n\r\nsound=off\n"},
      {"", green, "colour=green\n"},
      {"\xEF\xBB\xBF", green,
       "\xEF\xBB\xBF"
       "colour=green\n"},
      {"colour=green\n", green, "colour=green\n"},
      // A size and place rewritten where they stand, the rest kept.
      {"size=640x480\n# mine\ncolour=green\nposition=0,0\n", moved,
       "size=800x600\n# mine\ncolour=green\nposition=-5,10\n"},
      {"sound=on", moved, "sound=on\nsize=800x600\nposition=-5,10\n"},
      {"# nothing changed\n", {}, "# nothing changed\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_settings(c.text, c.changes), c.edited) << c.text;
}

TEST_F(WindowUserFolder, SettingsKeptBetweenRunsAndABadFileIgnoredWithItsReason) {
  std::string problem;
  EXPECT_EQ(load_settings(problem), RememberedSettings{});  // none yet: quietly
  EXPECT_EQ(problem, "");
  // The folder is made when missing.
  const RememberedSettings kept{Scaling::integer, Colour::green,         false,
                                std::nullopt,     WindowSize{1024, 768}, std::nullopt};
  remember_settings(kept);
  EXPECT_EQ(*settings_file(), root_ / "config" / "wireframe" / "window.conf");
  EXPECT_EQ(load_settings(problem), kept);
  EXPECT_EQ(problem, "");

  write("config/wireframe/window.conf", "scaling=huge\n");
  EXPECT_EQ(load_settings(problem), RememberedSettings{});
  // The reason from parse_settings comes after the file's path, so the user knows which file to
  // mend.
  EXPECT_EQ(problem, "ignoring " + settings_file()->string() + ": line 1: no such scaling: huge");
  // Nor is it written over: it stays the user's to mend.
  EXPECT_THROW(remember_settings(kept), OutputError);
  EXPECT_EQ(read_file(*settings_file()), "scaling=huge\n");

  // A relative XDG_CONFIG_HOME is not used: ~/.config is.
  ::setenv("XDG_CONFIG_HOME", "config", 1);
  EXPECT_EQ(*settings_file(), root_ / ".config" / "wireframe" / "window.conf");
  ::unsetenv("HOME");
  // With a relative XDG_CONFIG_HOME and no HOME there is no place for the file. Loading then gives
  // empty settings, while keeping a real change throws.
  EXPECT_EQ(settings_file(), std::nullopt);
  EXPECT_EQ(load_settings(problem), RememberedSettings{});
  EXPECT_THROW(remember_settings(kept), std::runtime_error);
  // An exception here would fail the test, so this shows that empty settings return before a path
  // is needed.
  remember_settings({});  // nothing to keep: nothing asked of the file system
}

TEST_F(WindowUserFolder, WhatTheUserWroteDuringTheRunStaysWhenTheRunKeepsItsChange) {
  const fs::path conf = write("config/wireframe/window.conf", "colour=amber\n");
  std::string problem;
  EXPECT_EQ(load_settings(problem).colour, Colour::amber);
  // While the run goes on, the user edits the file by hand...
  write("config/wireframe/window.conf", "# by hand\ncolour=amber\nfullscreen=yes\n");
  // ... and the window's Alt+I is kept beside the edit, which stays as written.
  remember_settings({Scaling::integer, {}, {}, {}, {}, {}});
  EXPECT_EQ(read_file(conf), "# by hand\ncolour=amber\nfullscreen=yes\nscaling=integer\n");
  // A change the file already says writes nothing: the file is not even replaced.
  const auto written = fs::last_write_time(conf);
  struct stat before {};
  ASSERT_EQ(::stat(conf.c_str(), &before), 0);
  // Both values already stand in the file: the colour from the user, the scaling from the call
  // before.
  remember_settings({Scaling::integer, Colour::amber, {}, {}, {}, {}});
  struct stat after {};
  ASSERT_EQ(::stat(conf.c_str(), &after), 0);
  // A new file renamed over the old one would have another inode number; the write time below
  // would show a rewrite in place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::last_write_time(conf), written);
}

TEST_F(WindowUserFolder, OnlyASmallPlainFileOfItsOwnIsRead) {
  std::string problem;
  const fs::path plain = write("plain", "scaling=sharp\n");
  EXPECT_EQ(read_small_file(plain, 64, problem), "scaling=sharp\n");
  const fs::path full = write("full", std::string(64, 'x'));  // as large as may be: read
  EXPECT_EQ(read_small_file(full, 64, problem), std::string(64, 'x')) << problem;
  // A missing file gives no text and no problem, which is how a caller tells it from a refused
  // one.
  EXPECT_EQ(read_small_file(root_ / "missing", 64, problem), std::nullopt);
  EXPECT_EQ(problem, "");
  // The path goes through a plain file, so nothing can be there. The system reports this with
  // another error than for a missing name, yet it counts as missing too.
  EXPECT_EQ(read_small_file(plain / "below-a-file", 64, problem), std::nullopt);
  EXPECT_EQ(problem, "");

  // The target is the small file read above, so it is the link itself that is refused.
  fs::create_symlink(plain, root_ / "link");
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);  // opened, it would wait for a writer
  fs::create_directory(root_ / "folder");
  // One byte over the limit of 64, where the file named full is exactly at it.
  write("large", std::string(65, 'x'));
  const struct {
    const char* name;
    const char* problem;
  } refused[] = {{"link", "it is a symbolic link"},
                 {"pipe", "it is not a plain file"},
                 {"folder", "it is not a plain file"},
                 {"large", "it is larger than 64 bytes"}};
  for (const auto& c : refused) {
    EXPECT_EQ(read_small_file(root_ / c.name, 64, problem), std::nullopt) << c.name;
    EXPECT_EQ(problem, c.problem) << c.name;
  }
  // A device that gives bytes without end, so its kind has to be judged rather than its size.
  EXPECT_EQ(read_small_file("/dev/zero", 64, problem), std::nullopt);
  EXPECT_EQ(problem, "it is not a plain file");
}

// The home folder is passed in and the text is given directly, so neither the environment nor the
// file system matters here.
TEST(WindowScreenshotFolder, PicturesFolderFromTheUserDirsFile) {
  const fs::path home = "/home/ann";
  const struct {
    const char* text;
    // The folder expected, or nullopt where the text names none that can be used. For "$HOME"
    // alone it is home / "", which ends in a slash and does not compare equal to home.
    std::optional<fs::path> pictures;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home / "Pictures"},
      {"# made by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n",
       home / "My \"Pics\""},
      {"XDG_PICTURES_DIR=\"/srv/pictures\"", fs::path("/srv/pictures")},
      {"XDG_PICTURES_DIR=\"$HOME\"", home / ""},
      {"XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},      // neither form
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", std::nullopt},   // not $HOME
      {"XDG_PICTURES_DIR=\"$HOME/unclosed", std::nullopt},  // no closing quote
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pictures_dir_in(c.text, home), c.pictures) << c.text;
}

TEST_F(WindowUserFolder, ScreenshotsGoToThePicturesFolderOnlyFromTheHomeFolder) {
  write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  // Named but missing: the current folder.
  EXPECT_EQ(screenshot_folder(root_), root_);
  fs::create_directory(root_ / "Pictures");
  EXPECT_EQ(screenshot_folder(root_), root_ / "Pictures");
  // The config folder is below the home folder but is not the home folder itself, so a run started
  // there saves there.
  EXPECT_EQ(screenshot_folder(root_ / "config"), root_ / "config");
  // Pictures still exists after this, so the last check shows that the folder must be named in the
  // file, not merely be there.
  fs::remove(root_ / "config" / "user-dirs.dirs");
  EXPECT_EQ(screenshot_folder(root_), root_);
}

}  // namespace
}  // namespace wf
