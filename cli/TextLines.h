// The lines of a table or names text, read in pieces: a file of any size
// costs no more memory than its longest line, and a line longer than any
// table or names file can hold is refused as soon as it is seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orrimax::cli {

// Far longer than any line export writes: the longest holds two names of a
// whole name pool's characters (56,270 code units, up to 6 bytes each).
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// Bytes in pieces.
class PieceSource {
 public:
  virtual ~PieceSource() = default;
  // Up to `room` bytes into `into`; 0 at the end.
  virtual std::size_t Read(char* into, std::size_t room) = 0;
};

class StringPieces : public PieceSource {
 public:
  explicit StringPieces(std::string_view text) : text_(text) {}
  std::size_t Read(char* into, std::size_t room) override;

 private:
  std::string_view text_;
};

// A regular file, refused as ReadWholeFile refuses it (a pipe or a device
// before it is opened, so that nothing waits for a writer).
class FilePieces : public PieceSource {
 public:
  explicit FilePieces(const std::filesystem::path& path);
  ~FilePieces() override;
  FilePieces(const FilePieces&) = delete;
  FilePieces& operator=(const FilePieces&) = delete;

  std::size_t Read(char* into, std::size_t room) override;
  // The size when it was opened.
  std::uint64_t size() const { return size_; }
  // The first `count` bytes (fewer in a shorter file), which Read then
  // gives again.
  std::string_view Peek(std::size_t count);

 private:
  std::size_t ReadFile(char* into, std::size_t room);
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
  std::string peeked_;
  std::size_t peekedAt_ = 0;
};

// One line's cells, quotes undone, held back to back.
class Line {
 public:
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(bytes_).substr(begin, ends_[k] - begin);
  }
  void Clear() {
    bytes_.clear();
    ends_.clear();
  }
  void Append(std::string_view bytes) { bytes_ += bytes; }
  void EndCell() { ends_.push_back(static_cast<std::uint32_t>(bytes_.size())); }

 private:
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
};

// Lines of TAB-separated cells, ended by CR LF or LF (a last line without
// one counts too), after a byte order mark if there is one. A cell that
// begins with a double quote runs to the quote that closes it and may hold
// TABs and line breaks.
class LineReader {
 public:
  explicit LineReader(PieceSource& source) : source_(source) {}
  // The next line; false at the end of the text. Throws RosterError naming
  // the line (a quoted cell not closed, a line longer than kMaxLineBytes).
  bool Next(Line& line);
  // The number of the line Next gave last, from 0.
  std::size_t number() const { return number_ - 1; }

 private:
  enum class Scan { Done, NeedMore };
  Scan Split(Line& line, std::size_t& at) const;
  [[noreturn]] void Refuse(const std::string& why) const;
  bool Fill();

  PieceSource& source_;
  std::string buffer_;
  std::size_t at_ = 0;  // where the next line begins in buffer_
  bool end_ = false;    // the source has no more bytes
  std::size_t number_ = 0;
};

}  // namespace orrimax::cli
