// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/window/remembered_settings.hpp"
#include "platform/window/screenshot_folder.hpp"

namespace wf {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, with HOME and XDG_CONFIG_HOME set to it for the test's length.
class WindowUserFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("wf-settings-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run that was cut short is
    // cleared first.
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    keep("HOME", root_);
    // Deliberately not root_/.config, the fallback under HOME, so a path shows which of the two
    // variables it came from.
    keep("XDG_CONFIG_HOME", root_ / "config");
  }
  void TearDown() override {
    // A variable that was unset before the test is unset again, since an empty value is not the
    // same as none. Tests may change the variables directly after SetUp: what is put back is the
    // value from before it.
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    fs::remove_all(root_);
  }
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. Keep
  // each name once: the values are restored in the order saved, so a second entry would put back
  // the test's own value.
  void keep(const std::string& name, const fs::path& value) {
    const char* old = std::getenv(name.c_str());
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  fs::path write(const fs::path& relative, const std::string& text) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    // Binary mode writes the text byte for byte. The stream is a temporary, closed at the end of
    // this statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(WindowSettingsText, ReadsWhatItWritesAndRefusesAnythingElse) {
  const RememberedSettings all{"integer", "amber", true};
  std::string problem;
  EXPECT_EQ(parse_settings(format_settings(all), problem), all) << problem;
  // Settings left unset must come back unset, not as some default value.
  EXPECT_EQ(parse_settings(format_settings({}), problem), RememberedSettings{}) << problem;
  // Spaces, CR LF line ends, comments and a missing last line end are fine.
  EXPECT_EQ(parse_settings("# mine\r\n\r\n  scaling = sharp \r\nfullscreen=no", problem),
            (RememberedSettings{"sharp", std::nullopt, false}))
      << problem;

  using namespace std::string_view_literals;
  const struct {
    std::string_view text;
    std::string_view problem;
  } bad[] = {
      {"scaling=huge\n", "line 1: no such scaling: huge"},
      {"\ncolour=red", "line 2: no such colour: red"},
      {"fullscreen=1", "line 1: no such fullscreen: 1"},
      {"colour=green\ncolour=green", "line 2: colour given twice"},
      {"size=big", "line 1: no setting named size"},
      {"scaling", "line 1: not a setting (name=value)"},
      {"scal\0ing=sharp"sv, "line 1: no setting named scal"},
  };
  for (const auto& c : bad) {
    // Cleared so that a message left by the row before cannot pass for this one.
    problem.clear();
    EXPECT_EQ(parse_settings(c.text, problem), std::nullopt) << c.text;
    // Only the start is compared, so a message may go on after the expected text.
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.text;
  }
}

TEST_F(WindowUserFolder, SettingsKeptBetweenRunsAndABadFileIgnoredWithItsReason) {
  std::string problem;
  EXPECT_EQ(load_settings(problem), RememberedSettings{});  // none yet: quietly
  EXPECT_EQ(problem, "");
  // The folder is made when missing.
  const RememberedSettings kept{"integer", "green", false};
  save_settings(kept);
  EXPECT_EQ(*settings_file(), root_ / "config" / "wireframe" / "window.conf");
  EXPECT_EQ(load_settings(problem), kept);
  EXPECT_EQ(problem, "");

  write("config/wireframe/window.conf", "scaling=huge\n");
  // One bad line discards the file as a whole: the result is the same as with no file, and only
  // the message tells them apart.
  EXPECT_EQ(load_settings(problem), RememberedSettings{});
  EXPECT_EQ(problem, "ignoring " + settings_file()->string() + ": line 1: no such scaling: huge");

  // A relative XDG_CONFIG_HOME is not used: ~/.config is.
  ::setenv("XDG_CONFIG_HOME", "config", 1);
  EXPECT_EQ(*settings_file(), root_ / ".config" / "wireframe" / "window.conf");
  ::unsetenv("HOME");
  // XDG_CONFIG_HOME is still relative here, so with HOME gone neither variable gives a folder.
  // Loading falls back to empty settings, while saving throws.
  EXPECT_EQ(settings_file(), std::nullopt);
  EXPECT_EQ(load_settings(problem), RememberedSettings{});
  EXPECT_THROW(save_settings(kept), std::runtime_error);
}

TEST_F(WindowUserFolder, OnlyASmallPlainFileOfItsOwnIsRead) {
  std::string problem;
  const fs::path plain = write("plain", "scaling=sharp\n");
  EXPECT_EQ(read_small_file(plain, 64, problem), "scaling=sharp\n");
  EXPECT_EQ(read_small_file(root_ / "missing", 64, problem), std::nullopt);
  EXPECT_EQ(problem, "");
  // A path that runs through a plain file cannot exist, so it counts as missing and gives no
  // message, unlike the refusals below.
  EXPECT_EQ(read_small_file(plain / "below-a-file", 64, problem), std::nullopt);
  EXPECT_EQ(problem, "");

  // The target is the file just read successfully, so only the link itself can be the reason for
  // refusing it.
  fs::create_symlink(plain, root_ / "link");
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);  // opened, it would wait for a writer
  fs::create_directory(root_ / "folder");
  // One byte over the limit of 64 passed below.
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
  // A device that never runs out of bytes is refused for its kind, not for its size.
  EXPECT_EQ(read_small_file("/dev/zero", 64, problem), std::nullopt);
  EXPECT_EQ(problem, "it is not a plain file");
}

TEST(WindowScreenshotFolder, PicturesFolderFromTheUserDirsFile) {
  const fs::path home = "/home/ann";
  // In the file's own text the second row reads My \"Pics\", and the backslashes are dropped from
  // the path. A bare $HOME gives home / "", which ends in a slash and so does not compare equal to
  // home itself.
  const struct {
    const char* text;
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
  // The folder passed in stands for the current one. It gives way to the pictures folder only when
  // it is the home folder, so root_/config below is returned unchanged though the same user-dirs
  // file is in place.
  EXPECT_EQ(screenshot_folder(root_), root_ / "Pictures");
  EXPECT_EQ(screenshot_folder(root_ / "config"), root_ / "config");
  fs::remove(root_ / "config" / "user-dirs.dirs");
  // Pictures still exists at this point, but with no file naming it, it is not picked by its name
  // alone.
  EXPECT_EQ(screenshot_folder(root_), root_);
}

}  // namespace
}  // namespace wf
