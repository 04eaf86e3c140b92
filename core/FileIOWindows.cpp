// The file layer on Windows: UTF-16 paths, exact reads and writes through
// file handles, and saves that replace the file with ReplaceFileW.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "Errors.h"
#include "FileIO.h"
#include "FileIOPlatform.h"

#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace orrimax {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowWindowsError(DWORD code) {
  const int value = static_cast<int>(code);
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      throw InOutError(value, kFileNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
      throw InOutError(value, kPathNotFound);
    case ERROR_TOO_MANY_OPEN_FILES:
      throw InOutError(value, kTooManyOpenFiles);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      throw InOutError(value, kFileAccessDenied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_QUOTA_EXCEEDED:
    case ERROR_FILE_TOO_LARGE:
      throw InOutError(value, kDiskFull);
    default:
      throw InOutError(value, IoErrorText(value));
  }
}

[[noreturn]] void ThrowLastError() {
  ThrowWindowsError(::GetLastError());
}

[[noreturn]] void DeniedAccess() {
  ThrowWindowsError(ERROR_ACCESS_DENIED);
}

// Closes a handle when the scope ends, whatever happens.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE h = INVALID_HANDLE_VALUE) {
    if (valid()) ::CloseHandle(h_);
    h_ = h;
  }
  // Closes now and reports a failure of the close itself.
  void close() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(h)) ThrowLastError();
  }

 private:
  HANDLE h_;
};

// The wide form of a path; a long absolute one gets the \\?\ prefix, which
// lifts the limit of MAX_PATH characters.
std::wstring Wide(const fs::path& path) {
  std::wstring wide = path.wstring();
  if (wide.size() < MAX_PATH - 12 || wide.starts_with(L"\\\\")) return wide;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return wide;
  return L"\\\\?\\" + absolute.lexically_normal().make_preferred().wstring();
}

// Another program (a virus scanner, a backup tool, the game) may hold the
// file for a moment; what it holds is tried again a few times.
bool IsHeldByAnother(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
         code == ERROR_ACCESS_DENIED || code == ERROR_UNABLE_TO_REMOVE_REPLACED ||
         code == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

template <typename F>
bool Retrying(F&& attempt) {
  constexpr int kAttempts = 20;
  for (int k = 0;; ++k) {
    if (attempt()) return true;
    if (k + 1 == kAttempts || !IsHeldByAnother(::GetLastError())) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

HANDLE OpenRetrying(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                    DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  HANDLE h = INVALID_HANDLE_VALUE;
  Retrying([&] {
    h = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    // A plain refusal of access is final; only a file held open is waited for.
    return h != INVALID_HANDLE_VALUE || ::GetLastError() == ERROR_ACCESS_DENIED;
  });
  return h;
}

std::int64_t UnixNs(const FILETIME& time) {
  // FILETIME counts 100 ns steps from 1601; 11644473600 seconds lie between.
  const std::int64_t ticks =
      static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
  return (ticks - 116'444'736'000'000'000) * 100;
}

std::int64_t ModifiedNs(HANDLE h) {
  FILETIME written{};
  if (!::GetFileTime(h, nullptr, nullptr, &written)) ThrowLastError();
  return UnixNs(written);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Waits for a lock on the whole file, shared or exclusive; closing the
// handle releases it.
void Lock(HANDLE h, bool exclusive) {
  OVERLAPPED at{};
  if (!::LockFileEx(h, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, MAXDWORD, MAXDWORD, &at))
    ThrowLastError();
}

// Reads up to `most` bytes at the handle's position; 0 at the end.
std::size_t ReadSome(HANDLE h, std::uint8_t* into, std::size_t most) {
  constexpr std::size_t kChunk = 1 << 24;
  DWORD n = 0;
  if (!::ReadFile(h, into, static_cast<DWORD>(std::min(kChunk, most)), &n, nullptr))
    ThrowLastError();
  return n;
}

std::uint64_t SizeOf(HANDLE h) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) ThrowLastError();
  return static_cast<std::uint64_t>(size.QuadPart);
}

void MoveTo(HANDLE h, std::int64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) ThrowLastError();
}

// The whole content of an open file, whose lock the caller holds.
std::vector<std::uint8_t> ReadAll(HANDLE h) {
  MoveTo(h, 0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(SizeOf(h)));
  FileReader reader(bytes.size(),
                    [h](std::uint8_t* into, std::size_t most) { return ReadSome(h, into, most); });
  reader.read(bytes);
  return bytes;
}

// Writes a piece at the handle's position, adding to `written` what reached
// the file.
void WriteAll(HANDLE h, std::span<const std::uint8_t> bytes, std::size_t& written) {
  const std::size_t start = written;
  const std::size_t total = start + bytes.size();
  while (written < total) {
    const std::size_t chunk = fileio::NextChunk(written, total);
    if (chunk == 0) ThrowWindowsError(ERROR_DISK_FULL);
    DWORD n = 0;
    if (!::WriteFile(h, bytes.data() + (written - start), static_cast<DWORD>(chunk), &n, nullptr))
      ThrowLastError();
    if (n == 0) ThrowWindowsError(ERROR_DISK_FULL);
    written += n;
  }
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Temporaries are ".NAME.orrimax-XXXXXX"; a name near the limit of 255
// UTF-16 units is shortened (never inside a surrogate pair).
std::wstring TemporaryPrefix(std::wstring name) {
  static constexpr std::wstring_view kTag = L".orrimax-";
  constexpr std::size_t kRoom = 255 - 1 - kTag.size() - 6;
  if (name.size() > kRoom) {
    name.resize(kRoom);
    if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
  }
  return L"." + name + std::wstring(kTag);
}

// A temporary of ours: deleted unless it has replaced the file.
struct Temporary {
  std::wstring path;
  Handle handle;
  ~Temporary() {
    handle.reset();
    if (!path.empty()) ::DeleteFileW(path.c_str());
  }
};

// Creates the temporary, new and shared with no one while it is written,
// so that no other save takes it for a stale one. False when the folder
// may not be written.
bool CreateTemporary(const fs::path& folder, const fs::path& name, DWORD attributes,
                     Temporary& temp) {
  static std::mt19937 rng(std::random_device{}());
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  const std::wstring prefix = Wide(folder / TemporaryPrefix(name.wstring()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring path = prefix;
    for (int k = 0; k < 6; ++k) path += kLetters[rng() % 36];
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, attributes, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      temp.path = path;
      temp.handle.reset(h);
      return true;
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
    if (code == ERROR_ACCESS_DENIED) return false;
    ThrowWindowsError(code);
  }
  ThrowWindowsError(ERROR_FILE_EXISTS);
}

// A killed save leaves its temporary behind. One a minute old goes; one
// that a running save still writes cannot be deleted, as nothing shares it.
void RemoveStaleTemporaries(const fs::path& folder, const fs::path& name) {
  const std::wstring prefix = TemporaryPrefix(name.wstring());
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const std::int64_t nowNs = UnixNs(now);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::wstring file = entry.path().filename().wstring();
    if (file.size() != prefix.size() + 6 || !file.starts_with(prefix)) continue;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Wide(entry.path()).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        nowNs - UnixNs(data.ftLastWriteTime) < 60'000'000'000)
      continue;
    ::DeleteFileW(Wide(entry.path()).c_str());
  }
}

// What a save needs to know of the file it replaces.
struct Existing {
  bool exists = false;
  bool keepInPlace = false;                  // more than one link, or a link to elsewhere
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;  // those a new file can be given
};

Existing Examine(const std::wstring& target) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return {};
    ThrowWindowsError(code);
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) DeniedAccess();
  // Opened for writing, so that what the user may not write is refused
  // even where a rename could replace it: it is not theirs to change.
  Handle h(OpenRetrying(target, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  if (!h.valid()) ThrowLastError();
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) DeniedAccess();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h.get(), &info)) ThrowLastError();
  constexpr DWORD kGiven = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD given = attributes & kGiven;
  return {true, info.nNumberOfLinks > 1 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
          given ? given : FILE_ATTRIBUTE_NORMAL};
}

// Whether two names lead to one file (false when either is missing).
bool SameFile(const std::wstring& a, const std::wstring& b) {
  BY_HANDLE_FILE_INFORMATION info[2]{};
  const std::wstring* names[2] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    Handle h(::CreateFileW(names[k]->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid() || !::GetFileInformationByHandle(h.get(), &info[k])) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

FileStamp StampOfFile(const std::wstring& path, const fileio::WrittenContent& wrote) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) ThrowLastError();
  return wrote.stamp(UnixNs(data.ftLastWriteTime));
}

// The replace path. False when the file must be rewritten in place instead
// (nothing has changed then); true when the new content is in place.
bool ReplaceByRename(const fs::path& target, const Existing& existing, const ContentWriter& content,
                     FileStamp& stamp) {
  const bool exists = existing.exists;
  const fs::path folder = FolderOf(target);
  const std::wstring wideTarget = Wide(target);
  Temporary temp;
  // The attributes from the start: a replace need not carry them over.
  if (!CreateTemporary(folder, target.filename(), existing.attributes, temp)) return false;
  std::size_t written = 0;
  const fileio::WrittenContent wrote = fileio::WriteContent(
      content,
      [&](std::span<const std::uint8_t> piece) { WriteAll(temp.handle.get(), piece, written); });
  if (!::FlushFileBuffers(temp.handle.get())) ThrowLastError();
  temp.handle.close();
  // ReplaceFileW gives the new file the old one's ACL. Another save's
  // replace may have the file away for a moment: that is waited for too.
  const bool replaced = Retrying([&] {
    if (exists && ::ReplaceFileW(wideTarget.c_str(), temp.path.c_str(), nullptr,
                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
      return true;
    if (exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    return ::MoveFileExW(temp.path.c_str(), wideTarget.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
  if (!replaced) {
    const DWORD code = ::GetLastError();
    // A folder that refuses to delete or rename: the file itself is written.
    if (exists && code == ERROR_ACCESS_DENIED) return false;
    ThrowWindowsError(code == ERROR_UNABLE_TO_REMOVE_REPLACED ||
                              code == ERROR_UNABLE_TO_MOVE_REPLACEMENT
                          ? ERROR_SHARING_VIOLATION
                          : code);
  }
  temp.path.clear();
  stamp = StampOfFile(wideTarget, wrote);
  RemoveStaleTemporaries(folder, target.filename());
  return true;
}

// The file itself, rewritten and flushed under an exclusive lock: every
// read of it that a save depends on waits meanwhile, as does another save
// doing the same. What it held is looked at under the same lock, and kept
// as the backup unless that was done already (`lookedAt`).
void RewriteInPlace(const fs::path& target, const ContentWriter& content,
                    const SaveOptions& options, bool lookedAt, SaveOutcome& outcome,
                    const fileio::BackupWriter& saveBackup) {
  Handle h(OpenRetrying(Wide(target), GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  if (!h.valid()) ThrowLastError();
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) DeniedAccess();
  Lock(h.get(), true);
  if (options.wholeContent || (options.backup && !lookedAt)) {
    SaveOptions look = options;
    look.backup = options.backup && !lookedAt;
    fileio::LookBeforeReplacing(target, ReadAll(h.get()), look, outcome, saveBackup);
  }
  fileio::RequireBackupForRewrite(options, outcome);
  MoveTo(h.get(), 0);
  std::size_t written = 0;
  fileio::WrittenContent wrote;
  try {
    wrote = fileio::WriteContent(
        content, [&](std::span<const std::uint8_t> piece) { WriteAll(h.get(), piece, written); });
    if (!::SetEndOfFile(h.get())) ThrowLastError();
    if (!::FlushFileBuffers(h.get())) ThrowLastError();
  } catch (const InOutError& e) {
    if (written == 0) throw;
    throw IncompleteSaveError(e.code(), e.message());
  }
  outcome.stamp = wrote.stamp(ModifiedNs(h.get()));
  outcome.inPlace = true;
  h.close();
}

SaveOutcome Save(const fs::path& target, const ContentWriter& content, const SaveOptions& options) {
  SaveOutcome outcome;
  const Existing existing = Examine(Wide(target));
  if (!existing.exists) {
    if (!ReplaceByRename(target, existing, content, outcome.stamp)) DeniedAccess();
    return outcome;
  }
  const fileio::BackupWriter saveBackup = [&](const fs::path& backup, auto old) {
    // Another name of the file itself is no backup (and its rewrite would
    // wait for this save's own lock).
    if (SameFile(Wide(target), Wide(backup)))
      throw RosterError("it is another name of the file itself");
    Save(backup, fileio::WholeContent(old), {});
  };
  bool lookedAt = false;
  if (!existing.keepInPlace) {
    if (options.backup || options.wholeContent) {
      fileio::LookBeforeReplacing(target, ReadWholeFile(target), options, outcome, saveBackup);
      lookedAt = true;
    }
    if (ReplaceByRename(target, existing, content, outcome.stamp)) return outcome;
  }
  RewriteInPlace(target, content, options, lookedAt, outcome, saveBackup);
  return outcome;
}

}  // namespace

namespace fileio {

bool SizeAndTime(const std::filesystem::path& path, std::uint64_t& size, std::int64_t& modifiedNs) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
    ThrowWindowsError(code);
  }
  size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  modifiedNs = UnixNs(data.ftLastWriteTime);
  return true;
}

}  // namespace fileio

namespace fileio {

void ReadLocked(const std::filesystem::path& path, FileAccess access,
                const std::function<void(FileReader&)>& use, std::int64_t& modifiedNs) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowLastError();
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) DeniedAccess();
  // The read-only attribute refuses writing even to an administrator.
  if (access == FileAccess::ReadWrite && (attributes & FILE_ATTRIBUTE_READONLY)) DeniedAccess();
  const DWORD rights = GENERIC_READ | (access == FileAccess::ReadWrite ? GENERIC_WRITE : 0);
  Handle h(OpenRetrying(wide, rights, kShareAll, OPEN_EXISTING));
  if (!h.valid()) ThrowLastError();
  // A device or a pipe has no fixed size to hold in memory.
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) DeniedAccess();
  Lock(h.get(), false);
  modifiedNs = ModifiedNs(h.get());
  const HANDLE handle = h.get();
  FileReader reader(SizeOf(handle), [handle](std::uint8_t* into, std::size_t most) {
    return ReadSome(handle, into, most);
  });
  use(reader);
}

}  // namespace fileio

SaveOutcome SaveFile(const std::filesystem::path& path, const ContentWriter& content,
                     const SaveOptions& options) {
  // The file and its temporary named alike, from the drive down: the
  // replace is then about one folder whatever the current one is.
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  SaveOutcome outcome = Save(ec ? path : absolute, content, options);
  if (!outcome.backup.empty()) outcome.backup = BackupPathOf(path);
  return outcome;
}

}  // namespace orrimax
