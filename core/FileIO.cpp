// The part of the file layer that does not depend on the system: the
// runtime's texts for errno values, the write chunks and their test hook,
// backups, and the check for changes made by other programs.
#include "FileIO.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "Errors.h"
#include "FileIOPlatform.h"
#include "FindCRC.h"

namespace orrimax {

// Gives the code in the form "I/O error N", for example "I/O error 13" for the code 13.
std::string IoErrorText(int code) {
  return "I/O error " + std::to_string(code);
}

// Several errno values share one fixed text, while the InOutError keeps the exact code. Any code
// not listed falls through to IoErrorText.
void ThrowIoError(int err) {
  switch (err) {
#ifdef ELOOP
    // The fixed text alone would hide which code this was, so the numbered text is appended in
    // parentheses.
    case ELOOP:
      throw InOutError(err, std::string(kTooManyLinks) + " (" + IoErrorText(err) + ")");
#endif
    case ENOENT:
      throw InOutError(err, kFileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
      throw InOutError(err, kPathNotFound);
    case EMFILE:
    case ENFILE:
      throw InOutError(err, kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      throw InOutError(err, kFileAccessDenied);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    // A file grown past the size limit is reported as a full disk, like ENOSPC and a quota
    // overrun.
    case EFBIG:
      throw InOutError(err, kDiskFull);
    default:
      throw InOutError(err, IoErrorText(err));
  }
}

namespace {

// A function-local static is built on first use, so a test may set the hook before any other
// global has been initialised.
WriteFaultHook& FaultHook() {
  static WriteFaultHook hook;
  return hook;
}

}  // namespace

namespace fileio {

// Callers pass written below total; otherwise total - written wraps around. For example, with
// total 2.5 MiB and written 2 MiB, the chunk is min(1 MiB, 0.5 MiB) = 0.5 MiB, unless the hook
// shrinks it.
std::size_t NextChunk(std::size_t written, std::size_t total) {
  constexpr std::size_t kChunk = 1 << 20;
  const std::size_t chunk = std::min(kChunk, total - written);
  return FaultHook() ? FaultHook()(written, chunk) : chunk;
}

ContentWriter WholeContent(std::span<const std::uint8_t> bytes) {
  // The lambda holds only the span, not a copy of the bytes, so they must outlive every call of
  // the writer.
  return [bytes](const ContentSink& put) { put(bytes); };
}

WrittenContent WriteContent(const ContentWriter& content,
                            const std::function<void(std::span<const std::uint8_t>)>& write) {
  WrittenContent written;
  // The size grows only after write returns, so a piece whose write throws is not counted.
  content([&](std::span<const std::uint8_t> piece) {
    written.crc = Crc32Update(piece.data(), piece.size(), written.crc);
    write(piece);
    written.size += piece.size();
  });
  return written;
}

void LookBeforeReplacing(const std::filesystem::path& requested, std::span<const std::uint8_t> old,
                         const SaveOptions& options, SaveOutcome& outcome,
                         const BackupWriter& save) {
  // The check runs even when no backup is wanted, so it can still throw and refuse the save;
  // without a check, the file counts as whole.
  const bool whole = !options.wholeContent || options.wholeContent(old);
  if (!options.backup) return;
  outcome.backup = BackupPathOf(requested);
  // A damaged file is kept only where it replaces nothing: an older backup
  // is the last good copy.
  if (!whole && BackupExists(requested)) {
    outcome.olderBackupKept = true;
    return;
  }
  try {
    // A failed backup is recorded, not thrown; RequireBackupForRewrite turns it into an error only
    // for an in-place rewrite.
    save(outcome.backup, old);
  } catch (const RosterError& e) {
    outcome.backupProblem = e.message();
  }
}

void RequireBackupForRewrite(const SaveOptions& options, const SaveOutcome& outcome) {
  if (!options.backup || outcome.backupProblem.empty()) return;
  throw RosterError("The backup " + Utf8Of(outcome.backup) +
                    " could not be written: " + WithFullStop(outcome.backupProblem) +
                    " This file must be rewritten in place, which is not begun without a "
                    "whole backup");
}

}  // namespace fileio

void SetWriteFaultHookForTesting(WriteFaultHook hook) {
  // An empty hook makes NextChunk return plain chunks again.
  FaultHook() = std::move(hook);
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return std::filesystem::path(std::string(utf8));
#endif
}

std::string Utf8Of(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
#else
  return path.string();
#endif
}

// readSome may return fewer bytes than asked, hence the loop. The CRC and position change only
// once every byte has arrived, so a throw leaves them as they were.
void FileReader::read(std::span<std::uint8_t> into) {
  std::size_t got = 0;
  while (got < into.size()) {
    const std::size_t n = readSome_(into.data() + got, into.size() - got);
    if (n == 0) throw InOutError(100, kReadBeyondEnd);  // the file shrank meanwhile
    got += n;
  }
  crc_ = Crc32Update(into.data(), into.size(), crc_);
  position_ += into.size();
}

void ReadFile(const std::filesystem::path& path, FileAccess access,
              const std::function<void(FileReader&)>& use, FileStamp* stamp) {
  // ReadLocked sets modifiedNs before it calls the lambda, which reads it by reference.
  std::int64_t modifiedNs = 0;
  fileio::ReadLocked(
      path, access,
      [&](FileReader& file) {
        use(file);
        // A read that stops early leaves *stamp untouched: its CRC would not cover the whole file.
        if (stamp && file.position() == file.size()) *stamp = {file.size(), modifiedNs, file.crc()};
      },
      modifiedNs);
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, FileAccess access,
                                        FileStamp* stamp) {
  std::vector<std::uint8_t> bytes;
  ReadFile(
      path, access,
      [&](FileReader& file) {
        // The size is the one taken when the file was opened; a file that shrank since makes read
        // throw.
        bytes.resize(static_cast<std::size_t>(file.size()));
        file.read(bytes);
      },
      stamp);
  return bytes;
}

DiskChange CompareWithDisk(const std::filesystem::path& path, const FileStamp& expected) {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  // Only when size and time agree is the file read, to compare its CRC.
  if (!fileio::SizeAndTime(path, size, modifiedNs)) return DiskChange::Deleted;
  if (size != expected.size || modifiedNs != expected.modifiedNs) return DiskChange::Changed;
  // Only the checksum is wanted: the file goes through a small buffer.
  FileStamp now;
  ReadFile(
      path, FileAccess::ReadOnly,
      [](FileReader& file) {
        // For a 2.5 MiB file the reads are 1 MiB, 1 MiB, then 0.5 MiB once the buffer is resized.
        // An empty file gets an empty buffer and the loop never runs.
        std::vector<std::uint8_t> piece(std::min<std::uint64_t>(file.size(), 1 << 20));
        for (std::uint64_t left = file.size(); left > 0; left -= piece.size()) {
          piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size())));
          file.read(piece);
        }
      },
      &now);
  return now == expected ? DiskChange::None : DiskChange::Changed;
}

std::filesystem::path BackupPathOf(const std::filesystem::path& path) {
  std::filesystem::path backup = path;
  // The suffix is added to the whole name, so "team.ros" gives "team.ros.bak".
  backup += ".bak";
  return backup;
}

bool BackupExists(const std::filesystem::path& path) {
  std::error_code ec;
  // Any error in the check counts as no backup rather than throwing.
  return std::filesystem::is_regular_file(BackupPathOf(path), ec);
}

SaveOutcome SaveFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     const SaveOptions& options) {
  // The span is wrapped as a writer; bytes must stay valid until the save returns, including a
  // fallback that writes them a second time.
  return SaveFile(path, fileio::WholeContent(bytes), options);
}

}  // namespace orrimax
