/*
 * Reads text in pieces, from a string or a regular file, and splits it into lines of TAB-separated
 * cells, undoing spreadsheet quoting. LineReader keeps a buffer that Fill tops up with reads of up
 * to 1 MiB from its source. Split scans one line from a position and answers NeedMore when the
 * buffer ends before the line can be settled, so Next refills and scans that line again from its
 * start. A byte order mark is skipped once at the very start, and too long a line is refused with
 * its number.
 */
#include "TextLines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Errors.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orrimax::cli {

// Hands out at most `room` bytes from the front and drops them, so a return of 0 means the text is
// used up.
std::size_t StringPieces::Read(char* into, std::size_t room) {
  const std::size_t count = std::min(room, text_.size());
  std::memcpy(into, text_.data(), count);
  text_.remove_prefix(count);
  return count;
}

// ---- A file in pieces ----------------------------------------------------------

FilePieces::FilePieces(const std::filesystem::path& path) {
#ifdef _WIN32
  // A device has no end to read to: refused as opening it as a file is.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw InOutError(EACCES, kFileAccessDenied);
  file_ = ::_wfopen(path.c_str(), L"rb");
  if (!file_) ThrowIoError(errno);
  size_ = std::filesystem::file_size(path, ec);
#else
  // A pipe blocks its opener until a writer comes: look before opening,
  // and never wait in the open, should the name change hands in between.
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) ThrowIoError(errno);
  if (!S_ISREG(named.st_mode)) throw InOutError(EACCES, kFileAccessDenied);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) ThrowIoError(errno);
  struct stat st {};
  // The open descriptor is checked again, since the name may now lead elsewhere; the descriptor is
  // closed before any throw.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISREG(st.st_mode) ? errno : EACCES;
    ::close(fd);
    if (err == EACCES) throw InOutError(EACCES, kFileAccessDenied);
    ThrowIoError(err);
  }
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    const int err = errno;
    ::close(fd);
    ThrowIoError(err);
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
#endif
}

FilePieces::~FilePieces() {
  std::fclose(file_);
}

std::size_t FilePieces::ReadFile(char* into, std::size_t room) {
  const std::size_t got = std::fread(into, 1, room, file_);
  // A short or zero read at end of file is no error; only a zero read with the stream's error flag
  // set throws.
  if (got == 0 && std::ferror(file_)) ThrowIoError(errno);
  return got;
}

std::size_t FilePieces::Read(char* into, std::size_t room) {
  // Bytes already taken in by Peek go out first, so peeking never loses data to later reads.
  if (peekedAt_ < peeked_.size()) {
    const std::size_t count = std::min(room, peeked_.size() - peekedAt_);
    std::memcpy(into, peeked_.data() + peekedAt_, count);
    peekedAt_ += count;
    return count;
  }
  return ReadFile(into, room);
}

std::string_view FilePieces::Peek(std::size_t count) {
  // Reads no more than is still missing, 64 bytes at most per call, and stops at end of file, so
  // the result may be shorter than `count`.
  while (peeked_.size() < count) {
    char piece[64];
    const std::size_t got = ReadFile(piece, std::min(sizeof piece, count - peeked_.size()));
    if (got == 0) break;
    peeked_.append(piece, got);
  }
  return std::string_view(peeked_).substr(0, count);
}

// ---- Lines ----------------------------------------------------------------------

namespace {
constexpr std::size_t kPiece = std::size_t{1} << 20;
}

void LineReader::Refuse(const std::string& why) const {
  throw RosterError("Line " + std::to_string(number_) + why);
}

bool LineReader::Fill() {
  if (end_) return false;
  // Bytes before `at_` belong to lines already returned; dropping them keeps a partial line at the
  // front and moves it to position 0.
  buffer_.erase(0, std::min(at_, buffer_.size()));
  at_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kPiece);
  const std::size_t got = source_.Read(buffer_.data() + kept, kPiece);
  buffer_.resize(kept + got);
  end_ = got == 0;
  return !end_;
}

// On NeedMore, `line` and `at` hold a half-scanned line that Next throws away before scanning
// again.
LineReader::Scan LineReader::Split(Line& line, std::size_t& at) const {
  const std::string_view text = buffer_;
  const std::size_t size = text.size();
  line.Clear();
  while (true) {
    if (at < size && text[at] == '"') {
      ++at;
      while (true) {
        const auto quote = text.find('"', at);
        if (quote == std::string_view::npos) {
          if (!end_) return Scan::NeedMore;
          Refuse(": a quoted cell is not closed");
        }
        line.Append(text.substr(at, quote - at));
        at = quote + 1;
        // A closing quote as the last buffered byte may be the first of a doubled quote, so the
        // next byte must be seen first: "a""b" gives a"b.
        if (at == size && !end_) return Scan::NeedMore;
        if (at < size && text[at] == '"') {
          line.Append("\"");
          ++at;
          continue;
        }
        break;
      }
      if (at < size && text[at] != '\t' && text[at] != '\r' && text[at] != '\n')
        Refuse(": a quoted cell goes on after its closing quote");
    } else {
      const auto end = text.find_first_of("\t\n", at);
      if (end == std::string_view::npos && !end_) return Scan::NeedMore;
      std::string_view cell = text.substr(at, (end == std::string_view::npos ? size : end) - at);
      at += cell.size();
      // Only the CR of a CR LF, or a CR at the end of the text, is dropped; a CR elsewhere stays
      // in the cell.
      if (!cell.empty() && cell.back() == '\r' && (at == size || text[at] == '\n'))
        cell.remove_suffix(1);
      line.Append(cell);
    }
    line.EndCell();
    // A CR as the last buffered byte may begin a CR LF, so the line cannot end yet.
    if (at < size && text[at] == '\r' && at + 1 == size && !end_) return Scan::NeedMore;
    if (at < size && text[at] == '\r' && at + 1 < size && text[at + 1] == '\n') ++at;
    if (at >= size || text[at] == '\n') {
      ++at;
      return Scan::Done;
    }
    ++at;  // the TAB
  }
}

bool LineReader::Next(Line& line) {
  if (number_ == 0 && at_ == 0) {
    // Up to three bytes are gathered first, so a mark split across reads is still seen.
    while (buffer_.size() < 3 && Fill()) {
    }
    if (std::string_view(buffer_).starts_with("\xEF\xBB\xBF")) at_ = 3;
  }
  const auto refuseLong = [this] {
    Refuse(" is longer than any line of a table or a names file (" +
           std::to_string(kMaxLineBytes >> 20) + " MiB)");
  };
  while (true) {
    if (at_ >= buffer_.size() && !Fill()) return false;
    std::size_t at = at_;
    if (Split(line, at) == Scan::Done) {
      if (at - at_ > kMaxLineBytes) refuseLong();
      at_ = at;
      ++number_;
      return true;
    }
    // An unfinished line is refused once it passes the limit, which bounds how large the buffer
    // can grow.
    if (buffer_.size() - at_ > kMaxLineBytes) refuseLong();
    Fill();
  }
}

}  // namespace orrimax::cli
