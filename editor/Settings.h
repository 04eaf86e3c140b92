// Config.ini: where it lives, what the window keeps in it, and what is said
// when it cannot be read or written.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "Catalogue.h"

namespace orrimax::editor {

// Where the settings are read from and written to (the same file but for
// a program folder that cannot be written, see FindSettingsFile).
struct SettingsLocation {
  std::filesystem::path read;   // need not exist
  std::filesystem::path write;  // its folder is made when written
};

// Config.ini beside the program where it can be written there (a portable
// copy, as on Windows), else in `userFolder`, the user's configuration
// folder, read from beside the program until the user has a file there.
// `programFolder` ends with a separator.
SettingsLocation FindSettingsFile(
    const std::filesystem::path& programFolder, const std::filesystem::path& userFolder,
    const std::function<bool(const std::filesystem::path& file)>& canBeWritten);

// What the window keeps between runs.
struct WindowSettings {
  std::array<bool, kGroupCount> groupShown = [] {
    std::array<bool, kGroupCount> all{};
    all.fill(true);
    return all;
  }();
  std::u16string searchText1;  // the search boxes
  std::u16string searchText2;
  int searchCol1 = 0;  // the column choosers' item indexes
  int searchCol2 = 0;
  std::u16string openFolder;  // the Open dialog's starting folder
};

struct ReadSettingsResult {
  WindowSettings settings;
  // Why the file was not read, to be said once the window shows; empty if it was.
  std::u16string problem;
};

// The settings at `where.read`: without a file, WindowSettings' defaults;
// with one, each missing or bad key its own default (the last-name column
// for the first chooser, `defaultOpenFolder` for the Open folder).
ReadSettingsResult ReadSettings(const SettingsLocation& where,
                                std::u16string_view defaultOpenFolder);

// Writes `settings` into the file at `where.write`, keeping the keys of the
// file read that this program does not know. A file that is no settings file
// is kept as NAME.bad rather than written over. Throws RosterError.
void WriteSettings(const SettingsLocation& where, const WindowSettings& settings);

// The warning when WriteSettings failed with `why`.
std::u16string SettingsNotWrittenText(const SettingsLocation& where, std::string_view why);

// A path as the system writes it (backslashes on Windows).
std::u16string NativeText(const std::filesystem::path& path);

}  // namespace orrimax::editor
