// The session's own texts: the names bank's headers, and what the file
// commands say and ask, with paths shown as the system writes them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "FileIO.h"

namespace orrimax::editor {

// UTF-8 (a message, a step's name) as UTF-16; malformed bytes as U+FFFD.
std::u16string Utf16(std::string_view utf8);
// A path with the system's own separators.
std::u16string ShownPath(const std::filesystem::path& path);

// "Save changes to NAME?"
std::u16string SaveChangesQuestion(const std::filesystem::path& roster);
// Another program changed or deleted the roster since it was opened or saved.
std::u16string OutsideChangeQuestion(const std::filesystem::path& roster, DiskChange change);
std::u16string OutsideChangeGoAhead(DiskChange change);
// An opened roster whose CRC-32 does not match its content.
std::u16string CrcMismatchWarning(const std::filesystem::path& roster, bool backupExists);
// After a save of such a roster: its backup kept as it was.
std::u16string OlderBackupKeptWarning(const std::filesystem::path& backup);
// After a save whose backup could not be written.
std::u16string BackupFailedWarning(const std::filesystem::path& backup,
                                   std::string_view utf8Problem);

}  // namespace orrimax::editor
