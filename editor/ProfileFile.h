// A small INI layer with the semantics of the Windows profile-file calls:
// plain key=value lines, no quoting or escaping, sections and keys created
// when first written, other sections and keys of the file kept as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace orrimax::editor {

// A settings file is a few KB: a larger one is no settings file, and is not read.
inline constexpr std::uintmax_t kMaxSettingsFileSize = 1 << 20;
// No setting (a path, a number, a search text) is longer: a longer value is
// ignored, as if the key were missing.
inline constexpr std::size_t kMaxSettingsValueLength = 32767;

class ProfileFile {
 public:
  explicit ProfileFile(std::filesystem::path path);
  // The settings held in `bytes`, as if read from a file.
  static ProfileFile FromData(std::string_view bytes);
  ~ProfileFile();
  ProfileFile(ProfileFile&&) noexcept;

  // False when the file does not exist; a file that cannot be parsed at all
  // reads as empty, and `problem()` says why (UTF-8).
  bool exists() const { return exists_; }
  const std::string& problem() const { return problem_; }
  // The file is there but is no settings file (too large, binary, not one
  // line of INI): it is to be kept aside, not overwritten.
  bool refused() const { return refused_; }

  // A present key gives its value, even an empty one; a missing key `fallback`.
  std::u16string readString(std::string_view section, std::string_view key,
                            std::u16string_view fallback) const;
  // Missing, empty or unparsable values give `fallback`.
  int readInteger(std::string_view section, std::string_view key, int fallback) const;

  void writeString(std::string_view section, std::string_view key, std::u16string_view value);
  void writeInteger(std::string_view section, std::string_view key, int value);

  // The file's text: Windows line ends, one blank line between sections.
  std::string text() const;
  // Writes the whole file (crash-safe), to where it was read from or to
  // `path`; throws on failure.
  void save() const { saveAs(path_); }
  void saveAs(const std::filesystem::path& path) const;

 private:
  ProfileFile();
  void load(std::string_view bytes);

  struct Data;
  std::filesystem::path path_;
  std::unique_ptr<Data> data_;
  bool exists_ = false;
  bool refused_ = false;
  std::string problem_;
};

}  // namespace orrimax::editor
