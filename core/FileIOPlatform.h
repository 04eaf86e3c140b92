// What the POSIX and the Windows file layers share, for their own use only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "FileIO.h"

namespace orrimax::fileio {

// The size of the next write from `written` of `total` bytes: at most a
// chunk, or what the test hook makes of it (0 means the disk is full).
std::size_t NextChunk(std::size_t written, std::size_t total);

// A content given whole.
ContentWriter WholeContent(std::span<const std::uint8_t> bytes);

// What a content's pieces came to: their size and CRC-32, for the stamp of
// the file they were written to.
struct WrittenContent {
  std::uint64_t size = 0;
  std::uint32_t crc = 0xFFFFFFFFu;
  FileStamp stamp(std::int64_t modifiedNs) const { return {size, modifiedNs, ~crc}; }
};

// Gives each piece of `content` to `write`, in order, and counts them.
WrittenContent WriteContent(const ContentWriter& content,
                            const std::function<void(std::span<const std::uint8_t>)>& write);

// Size and modification time of the file at `path`, without its content;
// false when there is no such file. Other failures throw.
bool SizeAndTime(const std::filesystem::path& path, std::uint64_t& size, std::int64_t& modifiedNs);

// Opens `path` for ReadFile: checks, the shared lock, and a reader of its
// bytes given to `use`; `modifiedNs` is the file's modification time.
void ReadLocked(const std::filesystem::path& path, FileAccess access,
                const std::function<void(FileReader&)>& use, std::int64_t& modifiedNs);

// What a save does with the file it is about to replace, read whole under a
// lock: checks it with the options' wholeContent (which may refuse the save)
// and, when asked, keeps it in NAME.bak beside `requested`, written whole by
// `save`. A damaged file does not replace an older backup. A backup that
// cannot be written is noted in `outcome`.
using BackupWriter =
    std::function<void(const std::filesystem::path&, std::span<const std::uint8_t>)>;
void LookBeforeReplacing(const std::filesystem::path& requested, std::span<const std::uint8_t> old,
                         const SaveOptions& options, SaveOutcome& outcome,
                         const BackupWriter& save);

// Refuses to rewrite a file in place when the backup asked for is missing:
// killed part-way, the rewrite would leave no whole copy anywhere.
void RequireBackupForRewrite(const SaveOptions& options, const SaveOutcome& outcome);

}  // namespace orrimax::fileio
