// The roster file container: splitting a file into its blocks, and writing
// them back with a fresh CRC-32 in front.
#include <algorithm>
#include <functional>
#include <string>

#include "DB.h"
#include "FileIO.h"
#include "FindCRC.h"
#include "Functions.h"
#include "NamesBank.h"

namespace orrimax {
namespace {

// Where the blocks lie, checked against the file's size before anything is
// allocated, so that a hostile header cannot make the loader ask for more.
struct Blocks {
  // File offset just past the last player record, where the middle block begins.
  std::size_t recordsEnd;
  // File offset of the name pool: never below recordsEnd, and always leaving kPoolSize bytes
  // before the end of the file.
  std::size_t poolStart;
};

// `front` holds the file's first kFirstRecordOffset bytes.
Blocks FindBlocks(const std::uint8_t* front, std::uint64_t fileSize, RosterDocument& doc) {
  // The stored CRC-32 is only kept here; ReadBlocks compares it with the content once every block
  // has been read.
  doc.StoredCrc = ReadU32LE(front);
  const std::uint8_t* header = front + kCrcSize;
  doc.PlayerCount = ReadU32LE(header + kPlayerCountOffset);
  // Unsigned subtraction: a V484 below 20020 wraps modulo 2^32 instead of failing, in line with
  // the wrapping name-pointer arithmetic.
  doc.PoolBase = ReadU32LE(header + kPoolBaseOffset) - kPoolBaseBias;
  // Checked before any size is derived from the count. With at most 65535 players the record block
  // is at most 65535 × 572 = 37,486,020 bytes, so the sum below cannot overflow.
  if (doc.PlayerCount == 0 || doc.PlayerCount > kMaxPlayers)
    throw RosterError("The roster's header gives " + std::to_string(doc.PlayerCount) +
                      " players; a roster holds 1 to " + std::to_string(kMaxPlayers) +
                      " players, so this is not a roster the program can open");

  // Example: 1000 players give 20508 + 572000 = 592508.
  const std::size_t recordsEnd = kFirstRecordOffset + std::size_t{doc.PlayerCount} * kRecordSize;
  if (recordsEnd > fileSize) throw InOutError(100, kReadBeyondEnd);
  // Held in 32 bits, so a huge V476 wraps to a small offset. The check below refuses it when that
  // offset lands among the records.
  const std::uint32_t poolStart = ReadU32LE(header + kPoolOffsetOffset) + kPoolOffsetBias;
  if (poolStart < recordsEnd) throw RangeError();
  // Written as a subtraction after poolStart ≤ fileSize has been checked, so neither side can
  // underflow or overflow. poolStart + kPoolSize is never computed.
  if (poolStart > fileSize || kPoolSize > fileSize - poolStart)
    throw InOutError(100, kReadBeyondEnd);
  return {recordsEnd, poolStart};
}

// Reads a roster of `fileSize` bytes block by block, each straight into its
// place: `read` fills a span from the file's next bytes.
template <typename Read>
RosterDocument ReadBlocks(std::uint64_t fileSize, Read&& read) {
  // Both size checks come before the first allocation; the front buffer then has a fixed size
  // whatever the file says.
  if (fileSize > kMaxRosterFileSize)
    throw RosterError("The file is too large to be a roster: it has " + std::to_string(fileSize) +
                      " bytes, and no roster reaches " + std::to_string(kMaxRosterFileSize >> 20) +
                      " MB");
  if (fileSize < kFirstRecordOffset) throw InOutError(100, kReadBeyondEnd);
  RosterDocument doc;
  std::vector<std::uint8_t> front(kFirstRecordOffset);
  // `read` is sequential with no seeking. The front and the four blocks must therefore be read in
  // the order they lie in the file.
  read(std::span(front));
  const Blocks at = FindBlocks(front.data(), fileSize, doc);
  // The CRC is dropped from the header bytes because StoredCrc already holds it, leaving file
  // bytes 4 .. 20507.
  front.erase(front.begin(), front.begin() + kCrcSize);
  doc.Header = std::move(front);
  const auto block = [&](std::vector<std::uint8_t>& into, std::uint64_t size) {
    into.resize(static_cast<std::size_t>(size));
    read(std::span(into));
  };
  block(doc.Players, at.recordsEnd - kFirstRecordOffset);
  // Empty when the pool starts right after the last record.
  block(doc.MiddleBlock, at.poolStart - at.recordsEnd);
  block(doc.NamePool, kPoolSize);
  // Cannot underflow, since FindBlocks ensured that poolStart + kPoolSize ≤ fileSize.
  block(doc.Tail, fileSize - at.poolStart - kPoolSize);
  doc.Bank = ParseNamePool(doc.NamePool);
  // A mismatch does not refuse the file; it only marks it, and saving consults the mark.
  doc.CrcMatches = ContentCrc(doc) == doc.StoredCrc;
  return doc;
}

}  // namespace

// Chains the blocks in file order, so the result covers every byte after the stored CRC exactly as
// the bytes lie on disk.
std::uint32_t ContentCrc(const RosterDocument& doc) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const auto* block : {&doc.Header, &doc.Players, &doc.MiddleBlock, &doc.NamePool, &doc.Tail})
    crc = Crc32Update(block->data(), block->size(), crc);
  return ~crc;
}

RosterDocument ReadRosterDocument(std::span<const std::uint8_t> file) {
  std::size_t at = 0;
  // Each call copies from where the last one stopped. ReadBlocks has already bounded every block
  // by file.size(), so the copy stays inside `file`.
  return ReadBlocks(file.size(), [&](std::span<std::uint8_t> into) {
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), into.size(), into.begin());
    at += into.size();
  });
}

RosterDocument ReadRosterDocument(const std::filesystem::path& path, FileAccess access,
                                  FileStamp* stamp) {
  RosterDocument doc;
  // Any error inside the callback propagates out of ReadFile, so a caller never receives a
  // half-read document.
  ReadFile(
      path, access,
      [&](FileReader& file) {
        doc = ReadBlocks(file.size(), [&](std::span<std::uint8_t> into) { file.read(into); });
      },
      stamp);
  return doc;
}

namespace {

// The table and the name listing are decoded from the document after it has been moved into
// `roster`.
LoadedRoster Decoded(RosterDocument document) {
  LoadedRoster roster;
  roster.Document = std::move(document);
  DecodePlayers(roster.Document, roster.Table);
  roster.Names = ListNameBank(roster.Document.Bank);
  roster.CrcMatches = roster.Document.CrcMatches;
  return roster;
}

}  // namespace

LoadedRoster LoadRosterFromBytes(std::span<const std::uint8_t> file) {
  return Decoded(ReadRosterDocument(file));
}

LoadedRoster LoadRoster(const std::filesystem::path& path, FileAccess access) {
  FileStamp stamp;
  // LoadRosterFromBytes has no file, so only this path fills Stamp; the other leaves it default.
  LoadedRoster roster = Decoded(ReadRosterDocument(path, access, &stamp));
  roster.Stamp = stamp;
  return roster;
}

namespace {

// Puts the new records (name pointers included) into the image, given the
// entries' pool offsets.
using RecordEncoder =
    std::function<void(std::span<std::uint8_t> records, std::span<const std::uint32_t> offsets)>;

void BuildImage(const RosterDocument& doc, const ColumnList& namesData,
                const ColumnList& namesLength, const RecordEncoder& encode,
                std::vector<std::uint8_t>& image) {
  image.clear();
  // A default-constructed document has an empty header and pool, which is how "no roster open" is
  // recognised.
  if (doc.Header.size() != kHeaderSize || doc.NamePool.size() != kPoolSize)
    throw RosterError("No roster is open");
  // Appended block by block rather than zeroed first: every byte is written.
  image.reserve(doc.FileSize());
  // Four bytes are held for the CRC, written last once the content is final.
  image.resize(kCrcSize);
  for (const auto* block : {&doc.Header, &doc.Players, &doc.MiddleBlock, &doc.NamePool, &doc.Tail})
    image.insert(image.end(), block->begin(), block->end());
  // Taken after every insert, so these spans cannot be invalidated by a reallocation.
  const std::span<std::uint8_t> records(image.data() + kFirstRecordOffset, doc.Players.size());
  const std::span<std::uint8_t> pool(
      image.data() + kFirstRecordOffset + doc.Players.size() + doc.MiddleBlock.size(), kPoolSize);

  try {
    const std::vector<std::uint32_t> offsets = RecomputeNameOffsets(namesLength);
    // The pool keeps its size: what some entries take, others must give up,
    // or the pool's unused rest would move.
    if (const std::int64_t balance = PoolBalance(doc.NamePool, namesLength); balance != 0)
      throw RosterError("The Lengths do not keep the name pool's size: the balance is " +
                        std::to_string(balance) + ", and it must be 0");
    // The encoder works on the image's copy of the records; doc.Players stays as it was.
    encode(records, offsets);
    RebuildNamePool(namesData, namesLength, pool);
  } catch (...) {
    // Cleared on any failure, so a reused buffer never passes for a roster.
    image.clear();
    throw;
  }

  // Covers everything after the first four bytes, the same span ContentCrc covers in a document.
  WriteU32LE(image.data(), Crc32(std::span(image).subspan(kCrcSize)));
}

// The lambda keeps `doc` by reference and only the table's span, so both must outlive the encoder.
// Each is used only within a single build or save call.
RecordEncoder FromTable(const RosterDocument& doc, std::span<const ColumnList> table) {
  return [&doc, table](std::span<std::uint8_t> records, std::span<const std::uint32_t> offsets) {
    EncodePlayers(records, table, offsets, doc.PoolBase);
  };
}

RecordEncoder FromNameIds(const RosterDocument& doc, std::span<const NameIds> nameIds) {
  return [&doc, nameIds](std::span<std::uint8_t> records, std::span<const std::uint32_t> offsets) {
    WriteNamePointers(records, nameIds, offsets, doc.PoolBase);
  };
}

SaveOutcome Save(RosterDocument& doc, const std::filesystem::path& path,
                 const ColumnList& namesData, const ColumnList& namesLength,
                 const RecordEncoder& encode, const SaveOptions& options) {
  std::vector<std::uint8_t> image;
  // Building comes first: an encoding error throws before the file or the document is touched.
  BuildImage(doc, namesData, namesLength, encode, image);
  SaveOptions checked = options;
  // Called with the file's current bytes. A whole file returns true. A broken file returns false
  // when the document was already mismatched, and throws when the document matched, since the file
  // has then been damaged since.
  checked.wholeContent = [&doc](std::span<const std::uint8_t> old) {
    // The size test comes first, so a file shorter than four bytes counts as not whole.
    const bool whole =
        old.size() >= kCrcSize && ReadU32LE(old.data()) == Crc32(old.subspan(kCrcSize));
    if (!whole && doc.CrcMatches)
      throw RosterError(
          "The roster on disk no longer matches its CRC-32, as it did when it was opened or "
          "last saved: it was damaged since (a save cut short, or another program), and is "
          "not saved over. Move it away or put its backup back, then save again");
    return whole;
  };
  // SaveFile throws on failure, so the updates below run only after a successful write.
  const SaveOutcome outcome = SaveFile(path, image, checked);

  // What was written is now the document.
  const std::span<const std::uint8_t> written(image);
  // The written bytes are copied back rather than encoded again, so the document equals the file
  // byte for byte.
  std::copy_n(written.begin() + kFirstRecordOffset, doc.Players.size(), doc.Players.begin());
  const std::size_t poolStart = kFirstRecordOffset + doc.Players.size() + doc.MiddleBlock.size();
  std::copy_n(written.begin() + static_cast<std::ptrdiff_t>(poolStart), kPoolSize,
              doc.NamePool.begin());
  // The bank is what was written: each text as cut to its Length, at its offset.
  const std::vector<std::uint32_t> offsets = RecomputeNameOffsets(namesLength);
  // Cannot throw here: BuildImage already parsed and checked these same Lengths.
  doc.Bank.resize(offsets.size());
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    // Non-negative, since RecomputeNameOffsets refuses negative Lengths.
    const auto length = static_cast<std::size_t>(ParseInteger(namesLength[k + 1]));
    doc.Bank[k].Data = k + 1 < namesData.size() ? namesData[k + 1].substr(0, length) : u"";
    doc.Bank[k].P = offsets[k];
  }
  doc.StoredCrc = ReadU32LE(image.data());
  doc.CrcMatches = true;
  return outcome;
}

}  // namespace

std::vector<std::uint8_t> BuildRosterImage(const RosterDocument& doc,
                                           std::span<const ColumnList> table,
                                           const ColumnList& namesData,
                                           const ColumnList& namesLength) {
  std::vector<std::uint8_t> image;
  BuildRosterImage(doc, table, namesData, namesLength, image);
  return image;
}

void BuildRosterImage(const RosterDocument& doc, std::span<const ColumnList> table,
                      const ColumnList& namesData, const ColumnList& namesLength,
                      std::vector<std::uint8_t>& image) {
  BuildImage(doc, namesData, namesLength, FromTable(doc, table), image);
}

std::vector<std::uint8_t> BuildRosterImage(const RosterDocument& doc,
                                           std::span<const NameIds> nameIds,
                                           const ColumnList& namesData,
                                           const ColumnList& namesLength) {
  std::vector<std::uint8_t> image;
  BuildImage(doc, namesData, namesLength, FromNameIds(doc, nameIds), image);
  return image;
}

SaveOutcome SaveRoster(RosterDocument& doc, const std::filesystem::path& path,
                       std::span<const ColumnList> table, const ColumnList& namesData,
                       const ColumnList& namesLength, const SaveOptions& options) {
  return Save(doc, path, namesData, namesLength, FromTable(doc, table), options);
}

SaveOutcome SaveRoster(RosterDocument& doc, const std::filesystem::path& path,
                       std::span<const NameIds> nameIds, const ColumnList& namesData,
                       const ColumnList& namesLength, const SaveOptions& options) {
  return Save(doc, path, namesData, namesLength, FromNameIds(doc, nameIds), options);
}

std::string FailedSaveMessage(const RosterError& error, const std::string& shownPath,
                              const std::string& shownBackup) {
  std::string message = WithFullStop(error.message()) + " The roster " + shownPath;
  // Only an IncompleteSaveError means the file may have been touched; every other failure left it
  // unchanged.
  if (dynamic_cast<const IncompleteSaveError*>(&error) == nullptr)
    return message + " was not changed.";
  message += " may be incomplete";
  // Example: "Disk full. The roster a.ros may be incomplete; its backup a.bak is whole."
  if (!shownBackup.empty()) message += "; its backup " + shownBackup + " is whole";
  return message + ".";
}

}  // namespace orrimax
