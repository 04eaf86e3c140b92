#include "ProfileFile.h"

#include <charconv>
#include <span>
#include <system_error>
#include <vector>

#include "Errors.h"
#include "FileIO.h"
#include "Text.h"

// Only the UTF-8 char interface is used, and it converts nothing: without a
// converter the header pulls in neither <windows.h> nor ICU, and keys fold
// as plain ASCII on every system. Debian's header keeps its template code
// for a library behind SI_IMPLEMENTATION; here it is compiled in.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace orrimax::editor {

struct ProfileFile::Data {
  CSimpleIniA ini{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
};

ProfileFile::ProfileFile() : data_(std::make_unique<Data>()) {
  data_->ini.SetSpaces(false);
}

namespace {

const std::string kTooLarge = "larger than " + std::to_string(kMaxSettingsFileSize >> 20) +
                              " MB (" + std::to_string(kMaxSettingsFileSize) +
                              " bytes), more than a settings file holds";

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool IsUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const unsigned char b = *p;
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b < 0x80) {
      ++p;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      const unsigned char c = p[i];
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    p += more + 1;
  }
  return true;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
  return t;
}

// Why `bytes` are no settings file, or nothing: a binary file, or text of
// which not one line is a section, a key or a comment.
std::string NotSettingsText(std::string_view data) {
  if (data.find('\0') != std::string_view::npos) return "not a settings file (it holds NUL bytes)";
  if (!IsUtf8(data)) return "not a settings file (it is not UTF-8 text)";
  if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
  bool anyLine = false;
  for (std::size_t start = 0; start <= data.size();) {
    std::size_t end = data.find('\n', start);
    if (end == std::string_view::npos) end = data.size();
    const std::string_view t = Trimmed(data.substr(start, end - start));
    start = end + 1;
    if (t.empty()) continue;
    anyLine = true;
    if ((t.starts_with('[') && t.ends_with(']')) || t.starts_with(';') || t.starts_with('#') ||
        t.find('=') != std::string_view::npos)
      return {};
  }
  return anyLine ? "not a settings file (not one line of it is a section, a key or a comment)"
                 : std::string();
}

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : ProfileFile() {
  path_ = std::move(path);
  // Anything there is the settings file: one that is no regular file (a
  // folder) is refused by the reader, and that is said.
  std::error_code error;
  const auto status = std::filesystem::status(path_, error);
  if (!std::filesystem::exists(status)) return;
  exists_ = true;
  // Its size first: a huge file is not read at all.
  if (std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(path_, error) > kMaxSettingsFileSize && !error) {
    problem_ = kTooLarge;
    refused_ = true;
    return;
  }
  try {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path_);
    if (bytes.size() > kMaxSettingsFileSize) {  // grew meanwhile
      problem_ = kTooLarge;
      refused_ = true;
      return;
    }
    load({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  } catch (const RosterError& e) {
    problem_ = e.what();
  }
}

ProfileFile ProfileFile::FromData(std::string_view bytes) {
  ProfileFile file;
  file.exists_ = true;
  file.load(bytes);
  return file;
}

void ProfileFile::load(std::string_view bytes) {
  if (std::string why = NotSettingsText(bytes); !why.empty()) {
    problem_ = std::move(why);
    refused_ = true;
    return;
  }
  if (data_->ini.LoadData(bytes.data(), bytes.size()) < 0) {
    data_->ini.Reset();
    problem_ = "cannot be read as an INI file";
  }
}

ProfileFile::~ProfileFile() = default;
ProfileFile::ProfileFile(ProfileFile&&) noexcept = default;

std::u16string ProfileFile::readString(std::string_view section, std::string_view key,
                                       std::u16string_view fallback) const {
  const char* value =
      data_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  std::u16string text;
  if (!value || !FromWtf8(value, text) || text.size() > kMaxSettingsValueLength)
    return std::u16string(fallback);
  return text;
}

int ProfileFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
  const char* value =
      data_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  if (!value || std::char_traits<char>::length(value) > kMaxSettingsValueLength) return fallback;
  std::string_view text = Trimmed(value);
  // A sign may lead, as in "+12" or "-3".
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? number
                                                                                   : fallback;
}

void ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::u16string_view value) {
  data_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(),
                      ToUtf8(value).c_str());
}

void ProfileFile::writeInteger(std::string_view section, std::string_view key, int value) {
  data_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(),
                      std::to_string(value).c_str());
}

std::string ProfileFile::text() const {
  std::string saved;
  if (data_->ini.Save(saved) < 0) throw RosterError("the settings cannot be written");
  // Windows line ends and one blank line between sections, as Windows
  // programs write their INI files.
  std::string text;
  bool blank = true;
  std::size_t start = 0;
  while (start < saved.size()) {
    std::size_t end = saved.find('\n', start);
    if (end == std::string::npos) end = saved.size();
    std::string_view line(saved.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (line.empty()) {
      blank = true;
      continue;
    }
    if (line.front() == '[' && !text.empty() && blank) text += "\r\n";
    blank = false;
    text += line;
    text += "\r\n";
  }
  return text;
}

void ProfileFile::saveAs(const std::filesystem::path& path) const {
  const std::string text = this->text();
  SaveFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace orrimax::editor
