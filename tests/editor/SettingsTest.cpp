/*
 * Tests two layers of the settings code. ProfileFile is built from bytes in memory, then checked
 * by what it reads, what text it writes back and which inputs it refuses. FindSettingsFile picks
 * the file to read and the file to write, given a callback that answers whether the folder beside
 * the program may be written. ReadSettings and WriteSettings are then round-tripped through a
 * temporary folder.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../core/TestSupport.h"
#include "ProfileFile.h"

namespace orrimax::editor {
namespace {

using orrimax::test::TempDir;

// Parent folders are made first because the tests place files in nested temporary folders that do
// not exist yet; the stream is a temporary, so it is flushed and closed by the end of the
// statement, and binary mode writes the bytes untranslated.
void Write(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ProfileFile, ReadsKeysAsTheProfileCallsDo) {
  const ProfileFile ini =
      ProfileFile::FromData("\xEF\xBB\xBF[S]\r\nempty=\r\nnum= 12 \r\nplus=+7\r\nbad=1x\r\n");
  EXPECT_EQ(ini.problem(), "");
  EXPECT_EQ(ini.readString("S", "empty", u"default"), u"");
  EXPECT_EQ(ini.readString("s", "MISSING", u"default"), u"default");
  // The value " 12 " reads as 12, so spaces around a number are dropped.
  EXPECT_EQ(ini.readInteger("S", "NUM", 5), 12);  // names fold as ASCII
  EXPECT_EQ(ini.readInteger("S", "plus", 5), 7);
  // A value with trailing junk such as "1x" gives the default 5, and so does an empty value, while
  // readString returns an empty value as it stands.
  EXPECT_EQ(ini.readInteger("S", "bad", 5), 5);
  EXPECT_EQ(ini.readInteger("S", "empty", 5), 5);
  EXPECT_FALSE(ProfileFile(TempDir().path() / "none.ini").exists());
}

// Writing keeps the unknown [Mine] section and rewrites Col1 in place. A new section goes at the
// end. Every line ends in CR LF, and a blank line separates sections.
TEST(ProfileFile, WritesWindowsLinesKeepingWhatItDoesNotKnow) {
  ProfileFile ini = ProfileFile::FromData("[Mine]\nkeep=this\n[Search]\nCol1=2\n");
  ini.writeInteger("Search", "Col1", -1);
  ini.writeString("Dialogs", "Open", u"D:\\R\u00f6sters");
  EXPECT_EQ(ini.text(),
            "[Mine]\r\nkeep=this\r\n\r\n[Search]\r\nCol1=-1\r\n\r\n[Dialogs]\r\n"
            "Open=D:\\R\xC3\xB6sters\r\n");
}

TEST(ProfileFile, RefusesWhatIsNoSettingsFile) {
  // The first case gives an explicit length so that its NUL bytes are part of the view; built from
  // the plain literal, the view would stop before them. The fourth literal is split so that the
  // hex escape does not swallow the following letter.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {std::string_view("[S]\r\nA=1\r\n\0", 12), "not a settings file (it holds NUL bytes)"},
      {"[S]\r\nA=\xff\r\n", "not a settings file (it is not UTF-8 text)"},
      {"[S]\r\nA=\xED\xA0\x80\r\n", "not a settings file (it is not UTF-8 text)"},  // a surrogate
      {"\x7f"
       "ELF binary\r\n\x01 garbage",
       "not a settings file (not one line of it is a section, a key or a comment)"},
  };
  for (const auto& [bytes, problem] : cases) {
    const ProfileFile ini = ProfileFile::FromData(bytes);
    EXPECT_EQ(ini.problem(), problem);
    EXPECT_TRUE(ini.refused());
  }
  // Input holding only spaces and empty lines is not refused.
  EXPECT_FALSE(ProfileFile::FromData(" \r\n\r\n").refused());
}

// Beside the program where it may be written there; else the user's own
// file, read from beside the program until there is one.
TEST(Settings, WhereTheFileIs) {
  // writable is the callback's answer for the folder beside the program; beside and own say which
  // files exist beforehand; readOwn and writeOwn index paths, 0 for beside the program and 1 for
  // the user's file.
  struct Case {
    bool writable, beside, own, readOwn, writeOwn;
  };
  // For example {false, true, false, false, true}: the folder may not be written, only the file
  // beside it exists, so it is read there and written to the user's file.
  const Case cases[] = {
      {true, false, false, false, false}, {true, true, true, false, false},
      {true, false, true, false, false},  {false, false, false, true, true},
      {false, true, false, false, true},  {false, true, true, true, true},
      {false, false, true, true, true},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const std::filesystem::path program = dir.path() / "bin" / "";
    const std::filesystem::path user = dir.path() / "user" / "config";
    const std::filesystem::path paths[] = {program / "Config.ini", user / "Config.ini"};
    if (c.beside) Write(paths[0], "");
    if (c.own) Write(paths[1], "");
    std::vector<std::filesystem::path> asked;
    const SettingsLocation found = FindSettingsFile(program, user, [&](const auto& file) {
      asked.push_back(file);
      return c.writable;
    });
    EXPECT_EQ(found.read, paths[c.readOwn]);
    EXPECT_EQ(found.write, paths[c.writeOwn]);
    // The callback is asked exactly once, and only about the file beside the program.
    EXPECT_EQ(asked, std::vector{paths[0]});
    EXPECT_EQ(std::filesystem::exists(user), c.own);  // made only when written
  }
  // An installed program's folder is not tried, even where root may write it.
  const SettingsLocation system =
      FindSettingsFile("/usr/lib/orrimax-none/", "/home/me/.config/Orrimax", [](const auto&) {
        ADD_FAILURE();
        return true;
      });
  EXPECT_EQ(system.write, std::filesystem::path("/home/me/.config/Orrimax/Config.ini"));
}

// With no file, searchCol1 stays 0. With a file lacking Col1 it becomes kLastNameColumn. The bad
// Col2=zz gives 0, and the missing open folder falls back to the given "home".
TEST(Settings, ReadBackAsWrittenWithDefaultsForMissingKeys) {
  const TempDir dir;
  const SettingsLocation where{dir.path() / "Config.ini", dir.path() / "Config.ini"};
  EXPECT_EQ(ReadSettings(where, u"home").settings.searchCol1, 0);  // no file: no defaults read
  Write(where.read, "[GroupFilter]\r\n3=abc\r\n4=0\r\n[Search]\r\nCol2=zz\r\n");
  ReadSettingsResult read = ReadSettings(where, u"home");
  EXPECT_TRUE(read.settings.groupShown[3]);
  EXPECT_FALSE(read.settings.groupShown[4]);
  EXPECT_EQ(read.settings.searchCol1, kLastNameColumn);
  EXPECT_EQ(read.settings.searchCol2, 0);
  EXPECT_EQ(read.settings.openFolder, u"home");
  read.settings.searchText1 = u"Jo Ann";
  read.settings.openFolder = u"";
  WriteSettings(where, read.settings);
  const ReadSettingsResult again = ReadSettings(where, u"home");
  EXPECT_EQ(again.settings.groupShown, read.settings.groupShown);
  EXPECT_EQ(again.settings.searchText1, u"Jo Ann");
  // An empty folder that has been written reads back empty instead of falling back to "home".
  EXPECT_EQ(again.settings.openFolder, u"");
  EXPECT_EQ(again.problem, u"");
}

}  // namespace
}  // namespace orrimax::editor
