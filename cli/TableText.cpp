#include "TableText.h"

#include <vector>

#include "NamesBank.h"
#include "Text.h"
#include "TextLines.h"

namespace orrimax::cli {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// UTF-8 cannot carry a lone surrogate (a name cut inside a character, as
// some pools hold). U+FDD0, a noncharacter no name holds, escapes it: the
// surrogate U+D800 + k is written as U+FDD0 and U+E000 + k, U+FDD0 itself as
// U+FDD0 U+FDD0, so the file stays valid UTF-8 and every text comes back.
constexpr char16_t kEscape = 0xFDD0;

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

std::string ToFileText(std::u16string_view cell) {
  std::u16string escaped;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char16_t c = cell[i];
    if (IsHigh(c) && i + 1 < cell.size() && IsLow(cell[i + 1])) {
      escaped += c;
      escaped += cell[++i];
    } else if (IsHigh(c) || IsLow(c)) {
      escaped += kEscape;
      escaped += static_cast<char16_t>(0xE000 + (c - 0xD800));
    } else {
      if (c == kEscape) escaped += kEscape;
      escaped += c;
    }
  }
  return ToUtf8(escaped);
}

}  // namespace

bool IsPlainAscii(std::u16string_view cell) {
  for (const char16_t c : cell)
    if (c >= 0x80 || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"') return false;
  return true;
}

// A cell that holds a TAB, a line break or a double quote goes out as
// spreadsheets write it: in double quotes, its own quotes doubled.
void AppendCell(std::string& out, std::u16string_view cell) {
  // Numbers and most names need no conversion.
  if (IsPlainAscii(cell)) {
    for (const char16_t c : cell) out += static_cast<char>(c);
    return;
  }
  if (cell.find_first_of(u"\t\r\n\"") == std::u16string_view::npos) {
    out += ToFileText(cell);
    return;
  }
  out += '"';
  for (const char c : ToFileText(cell)) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::u16string DecodeCell(std::string_view bytes, std::size_t line) {
  // Files of earlier versions wrote lone surrogates as WTF-8: still read.
  std::u16string text;
  if (!FromWtf8(bytes, text))
    throw RosterError("Line " + std::to_string(line) + " is not valid UTF-8");
  if (text.find(kEscape) == std::u16string::npos) return text;
  std::u16string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kEscape) {
      plain += text[i];
      continue;
    }
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    if (next == kEscape)
      plain += kEscape;
    else if (next >= 0xE000 && next <= 0xE7FF)
      plain += static_cast<char16_t>(0xD800 + (next - 0xE000));
    else
      throw RosterError("Line " + std::to_string(line) +
                        ": U+FDD0 stands before a lone surrogate's code (U+E000 to U+E7FF) "
                        "or a second U+FDD0 only");
    ++i;
  }
  return plain;
}

std::string_view StripByteOrderMark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

std::string CellText(std::u16string_view cell) {
  std::string out;
  AppendCell(out, cell);
  return out;
}

std::string FileText(std::u16string_view cell) {
  return ToFileText(cell);
}

std::string FormatTable(const PlayerColumns& table) {
  std::string out;
  const std::size_t rows = table[1].size();
  out.reserve(rows * kColumnCount * 4);
  for (std::size_t r = 0; r < rows; ++r) {
    for (int c = 1; c < kColumnCount; ++c) {
      if (c > 1) out += '\t';
      AppendCell(out, r < table[c].size() ? table[c][r] : std::u16string_view{});
    }
    out += kLineEnd;
  }
  return out;
}

std::string FormatNames(const NamesBankColumns& names) {
  std::string out;
  for (std::size_t r = 0; r < names.Id.size(); ++r) {
    AppendCell(out, names.Id[r]);
    out += '\t';
    AppendCell(out, names.Data[r]);
    out += '\t';
    AppendCell(out, names.Length[r]);
    out += kLineEnd;
  }
  return out;
}

void ParseTable(LineReader& lines, PlayerColumns& table, std::size_t players) {
  Line line;
  if (!lines.Next(line)) throw RosterError("The table file is empty");
  bool headerMatches = line.size() == kColumnCount - 1;
  for (int c = 1; headerMatches && c < kColumnCount; ++c)
    headerMatches = DecodeCell(line[c - 1], 0) == ColumnHeader(c);
  if (!headerMatches)
    throw RosterError("Line 0 of the table is not the header line of the player table");
  std::size_t r = 0;
  while (lines.Next(line)) {
    // Refused at the first line too many: the rest is never read.
    if (++r > players)
      throw RosterError("The table has more player lines than the roster's " +
                        std::to_string(players) + " players");
    if (line.size() != kColumnCount - 1)
      throw RosterError("Line " + std::to_string(r) + " of the table has " +
                        std::to_string(line.size()) + " cells, not " +
                        std::to_string(kColumnCount - 1));
    for (int c = 1; c < kColumnCount; ++c) table[c].set(r, DecodeCell(line[c - 1], r));
  }
  if (r != players)
    throw RosterError("The table has " + std::to_string(r) + " player lines, but the roster has " +
                      std::to_string(players) + " players");
}

void ParseTable(std::string_view text, PlayerColumns& table, std::size_t players) {
  StringPieces pieces(text);
  LineReader lines(pieces);
  ParseTable(lines, table, players);
}

NamesBankColumns ParseNames(LineReader& lines) {
  Line line;
  const auto header = [&](int col) {
    return line[static_cast<std::size_t>(col)] == ToUtf8(kNamesHeaders[col]);
  };
  if (!lines.Next(line) || line.size() != 3 || !header(kNamesIdColumn) ||
      !header(kNamesDataColumn) || !header(kNamesLengthColumn))
    throw RosterError("Line 0 of the names file is not \"ID<TAB>Data<TAB>Length\"");
  NamesBankColumns names;
  names.Id.push_back(kNamesHeaders[kNamesIdColumn]);
  names.Data.push_back(kNamesHeaders[kNamesDataColumn]);
  names.Length.push_back(kNamesHeaders[kNamesLengthColumn]);
  std::string data;
  while (lines.Next(line)) {
    const std::size_t r = lines.number();
    if (r > kMaxNameEntries)
      throw RosterError("The names file has more entries than a name pool can hold (" +
                        std::to_string(kMaxNameEntries) + ")");
    if (line.size() < 3)
      throw RosterError("Line " + std::to_string(r) +
                        " of the names file has no ID, Data and Length");
    // An unquoted text may hold TABs: the ID is the first cell, the Length
    // the last, the text everything between.
    data = line[1];
    for (std::size_t k = 2; k + 1 < line.size(); ++k) (data += '\t') += line[k];
    names.Id.push_back(DecodeCell(line[0], r));
    names.Data.push_back(DecodeCell(data, r));
    names.Length.push_back(DecodeCell(line[line.size() - 1], r));
  }
  return names;
}

NamesBankColumns ParseNames(std::string_view text) {
  StringPieces pieces(text);
  LineReader lines(pieces);
  return ParseNames(lines);
}

}  // namespace orrimax::cli
