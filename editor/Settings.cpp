#include "Settings.h"

#include <system_error>

#include "Errors.h"
#include "ProfileFile.h"
#include "Text.h"

namespace orrimax::editor {
namespace {

constexpr std::string_view kGroupFilter = "GroupFilter";
constexpr std::string_view kSearch = "Search";
constexpr std::string_view kDialogs = "Dialogs";

std::filesystem::path BadCopyOf(const std::filesystem::path& file) {
  std::filesystem::path bad = file;
  bad += ".bad";
  return bad;
}

// Messages are UTF-8; a byte that is not is shown as U+FFFD.
std::u16string Utf16Of(std::string_view utf8) {
  std::u16string out;
  if (FromWtf8(utf8, out)) return out;
  out.clear();
  for (const char c : utf8)
    out += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD';
  return out;
}

// Said as an error box says it: with a full stop unless one ends it already.
std::u16string Sentence(const std::u16string& text) {
  return Utf16Of(WithFullStop(ToUtf8(text)));
}

}  // namespace

std::u16string NativeText(const std::filesystem::path& path) {
  return std::filesystem::path(path).make_preferred().u16string();
}

SettingsLocation FindSettingsFile(
    const std::filesystem::path& programFolder, const std::filesystem::path& userFolder,
    const std::function<bool(const std::filesystem::path& file)>& canBeWritten) {
  const std::filesystem::path beside = programFolder / "Config.ini";
  // An installed program's folder is the system's: Program Files refuses
  // the try, /usr/bin is refused here as root could write it.
  const bool system = programFolder.generic_u8string().starts_with(u8"/usr/");
  if ((!system && canBeWritten(beside)) || userFolder.empty()) return {beside, beside};
  const std::filesystem::path own = (userFolder / "Config.ini").make_preferred();
  // A file left beside the program (by an installer or an administrator)
  // gives the settings until the user has saved some of their own.
  std::error_code error;
  const bool besideFirst =
      !std::filesystem::exists(own, error) && std::filesystem::exists(beside, error);
  return {besideFirst ? beside : own, own};
}

ReadSettingsResult ReadSettings(const SettingsLocation& where,
                                std::u16string_view defaultOpenFolder) {
  ReadSettingsResult result;
  const ProfileFile ini(where.read);
  if (!ini.exists()) return result;
  if (!ini.problem().empty()) {
    result.problem = Sentence(NativeText(where.read) + u": " + Utf16Of(ini.problem()) +
                              u"; using the default settings");
    if (ini.refused() && where.read == where.write)
      result.problem += u" When the program ends, the file is kept as " +
                        NativeText(BadCopyOf(where.read)) +
                        u" and the settings are written beside it.";
  }
  WindowSettings& s = result.settings;
  for (int i = 0; i < kGroupCount; ++i)
    s.groupShown[static_cast<std::size_t>(i)] =
        ini.readInteger(kGroupFilter, std::to_string(i), 1) != 0;
  s.searchText1 = ini.readString(kSearch, "Field1", u"");
  s.searchText2 = ini.readString(kSearch, "Field2", u"");
  s.searchCol1 = ini.readInteger(kSearch, "Col1", kLastNameColumn);
  s.searchCol2 = ini.readInteger(kSearch, "Col2", 0);
  s.openFolder = ini.readString(kDialogs, "Open", defaultOpenFolder);
  return result;
}

void WriteSettings(const SettingsLocation& where, const WindowSettings& settings) {
  // Read again, so that the keys this program does not know stay as they are.
  ProfileFile ini(where.read);
  // A file that is no settings file is not written over: it may be someone's.
  if (ini.refused() && where.read == where.write) {
    std::error_code error;
    std::filesystem::rename(where.read, BadCopyOf(where.read), error);
    if (error)
      throw RosterError("it could not be kept as " + ToUtf8(NativeText(BadCopyOf(where.read))) +
                        " (" + error.message() + ")");
  }
  for (int i = 0; i < kGroupCount; ++i)
    ini.writeString(kGroupFilter, std::to_string(i),
                    settings.groupShown[static_cast<std::size_t>(i)] ? u"1" : u"0");
  ini.writeString(kSearch, "Field1", settings.searchText1);
  ini.writeString(kSearch, "Field2", settings.searchText2);
  ini.writeInteger(kSearch, "Col1", settings.searchCol1);
  ini.writeInteger(kSearch, "Col2", settings.searchCol2);
  ini.writeString(kDialogs, "Open", settings.openFolder);
  // A folder that cannot be made is said by the save, as the path not found.
  std::error_code error;
  std::filesystem::create_directories(where.write.parent_path(), error);
  ini.saveAs(where.write);
}

std::u16string SettingsNotWrittenText(const SettingsLocation& where, std::string_view why) {
  return Sentence(u"The settings could not be written to " + NativeText(where.write) + u": " +
                  Utf16Of(why));
}

}  // namespace orrimax::editor
