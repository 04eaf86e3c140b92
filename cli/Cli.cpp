/*
 * Runs the roster tool from the command line. RunCli takes the first argument as a command and
 * looks it up in a table that pairs each command with its help text and handler. Each handler
 * parses its own options with ParseArgs. Wrong arguments throw UsageError (exit 2) and file
 * problems throw RosterError (exit 1). Activity scopes keep a description of the current work in
 * Doing(), and commands that may write a file fill in Unchanged(), so that running out of memory
 * can say what was being done and what is still intact. Export writes the player table or the
 * names bank as text or as a workbook. Import reads those back, straight into the records when it
 * can and otherwise through a general parse, and saves with a backup. Check, Diff and Demo stand
 * on their own.
 */
#include "Cli.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <iomanip>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "DB.h"
#include "FileIO.h"
#include "FindCRC.h"
#include "NamesBank.h"
#include "RosterGen.h"
#include "TableText.h"
#include "Text.h"
#include "TextLines.h"
#include "Version.h"
#include "Workbook.h"

namespace orrimax::cli {
namespace {

constexpr const char* kUsage =
    "Usage: orrimax-cli COMMAND [ARGS]\n"
    "A companion tool for NBA 2K10 roster files (.ROS), using the editor's own codec.\n"
    "\n"
    "Commands:\n"
    "  export ROSTER [-o FILE]           the player table as text\n"
    "  export --names ROSTER [-o FILE]   the names bank as text\n"
    "  export [--names] ROSTER --xlsx FILE\n"
    "                                    the same as a spreadsheet workbook\n"
    "  import ROSTER [--table FILE] [--names FILE] [--no-backup]\n"
    "                                    put edited texts back and save the roster\n"
    "  check ROSTER                      load the roster and report what it holds\n"
    "  diff A.ROS B.ROS                  the cells and bytes in which two rosters differ\n"
    "  demo -o FILE [--players N] [--seed S]\n"
    "                                    write a roster of fictional players\n"
    "\n"
    "Run 'orrimax-cli COMMAND --help' for the details of a command, and\n"
    "'orrimax-cli --version' for the version.\n";

// Printed on standard output with exit 0 whenever --help or -h appears among the command's
// arguments.
constexpr const char* kExportHelp =
    "Usage: orrimax-cli export [--names] [--bom] ROSTER [-o FILE]\n"
    "       orrimax-cli export [--names] ROSTER --xlsx FILE\n"
    "Writes the player table exactly as the editor's grid holds it after opening:\n"
    "line 0 the header texts of columns 1-234, then one line per player. With\n"
    "--names, writes the names bank instead: line 0 ID, Data, Length, then one\n"
    "line per entry. Cells are separated by TAB, every line ends with CR LF, the\n"
    "text is UTF-8. A cell that holds a TAB, CR, LF or double quote is written\n"
    "as spreadsheets write it: in double quotes, its quotes doubled. The file is\n"
    "always valid UTF-8: a name's lone surrogate U+D800+k (half of a character,\n"
    "as some pools hold) is written as U+FDD0 followed by U+E000+k, and U+FDD0\n"
    "itself as U+FDD0 U+FDD0; import reads them back. --bom starts the text with\n"
    "a UTF-8 byte order mark, for spreadsheets that need one. Without -o the\n"
    "text goes to standard output.\n"
    "--xlsx FILE writes the same rows as a spreadsheet workbook (.xlsx) of one\n"
    "sheet instead, every cell and column of it text, so that a spreadsheet\n"
    "keeps texts such as 00, 1E5 or 0A0B0C0D as they are. A character a\n"
    "workbook cannot hold as such (a control character, CR among them) is\n"
    "written as the workbook escape _xHHHH_ of its code, and a text of that\n"
    "form is itself escaped, as _x005F_xHHHH_; spreadsheets and import read\n"
    "them back (LibreOffice Calc keeps every cell, but turns a CR LF inside a\n"
    "cell into LF). Temporary files go to $TMPDIR.\n";

constexpr const char* kImportHelp =
    "Usage: orrimax-cli import ROSTER [--table FILE] [--names FILE] [--no-backup]\n"
    "Reads texts in the formats of 'export' and saves the roster as the editor's\n"
    "Save does. The table must have the header line, one line per player and 234\n"
    "cells per line; the row numbers and the name columns 1-3 are not read. The\n"
    "names' Lengths must keep the name pool's size (a balance of 0), and no text\n"
    "may be longer than its Length. On any error the roster file is unchanged.\n"
    "Before saving, the roster as it is on disk is kept in ROSTER.bak beside it\n"
    "(replacing an older one); --no-backup leaves that out.\n"
    "A FILE that is a spreadsheet workbook (.xlsx, known by its content) is read\n"
    "as export --xlsx writes it: its first sheet, row 1 the header, one row per\n"
    "player or entry, every cell's text as the sheet stores it (a number as its\n"
    "digits); a row's missing cells count as empty. Messages count the rows as\n"
    "lines from 0.\n";

constexpr const char* kCheckHelp =
    "Usage: orrimax-cli check ROSTER\n"
    "Loads and decodes the roster and reports its player count, its names-bank\n"
    "entries, whether the stored CRC-32 matches, and any problem found. Exits 0\n"
    "when the roster is sound, 1 otherwise.\n";

constexpr const char* kDiffHelp =
    "Usage: orrimax-cli diff A.ROS B.ROS\n"
    "Compares two rosters. First every cell that differs, one line per cell:\n"
    "the player, the column's short name, A's text and B's text, TAB-separated.\n"
    "Then every names-bank entry that differs: \"entry\", its ID, A's text and\n"
    "Length, B's text and Length. Then what no cell shows, where it differs: the\n"
    "header, the middle block, the tail and the records' kept bits. Exits 0 when\n"
    "the rosters are equal, 1 when they differ, 2 when one cannot be read.\n";

constexpr const char* kDemoHelp =
    "Usage: orrimax-cli demo -o FILE [--players N] [--seed S]\n"
    "Writes a roster of N (default 500, at most 65535) fictional players with\n"
    "plausible values, so the editor can be tried without the game.\n";

// Wrong arguments: said once, with the way to the help.
struct UsageError {
  // Printed after "orrimax-cli: " and followed by the hint to run --help; the exit status is 2.
  std::string message;
};

// Looks at every argument, including one that follows a valued option, and runs before the
// handler, so the help wins over any usage error the other arguments would raise.
bool WantsHelp(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

// Splits the options listed in `valued` (each taking one value) and `flags`
// from the positional arguments.
struct Parsed {
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positional;
};

// Starts at `from` to skip the command word. A valued option always takes the next argument, even
// one that starts with '-'. Giving it twice is an error, while a repeated flag is simply kept
// once. A lone "-" counts as positional. Example: {"export","-o","out.txt","A.ROS"} from 1 gives
// values {-o: out.txt} and positional {A.ROS}.
Parsed ParseArgs(const std::vector<std::string>& args, std::size_t from,
                 const std::set<std::string>& valued, const std::set<std::string>& flags) {
  Parsed parsed;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (valued.count(a)) {
      if (i + 1 >= args.size()) throw UsageError{"option " + a + " needs a value"};
      if (parsed.values.count(a)) throw UsageError{"option " + a + " is given twice"};
      parsed.values[a] = args[++i];
    } else if (flags.count(a)) {
      parsed.flags.insert(a);
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else {
      parsed.positional.push_back(a);
    }
  }
  return parsed;
}

// Requires exactly one positional argument: none is "missing ROSTER", and the second of two is
// named as unexpected.
std::string OnePositional(const Parsed& p, const char* what) {
  if (p.positional.empty()) throw UsageError{std::string("missing ") + what};
  if (p.positional.size() > 1) throw UsageError{"unexpected argument " + p.positional[1]};
  return p.positional[0];
}

// from_chars must consume the whole text, so "12x" fails, and it refuses a minus sign for an
// unsigned value. A value outside lo..hi fails too: --players 70000 against 1..65535 names the
// range. An absent option returns the fallback unchecked.
std::uint64_t NumberOption(const Parsed& p, const std::string& name, std::uint64_t fallback,
                           std::uint64_t lo, std::uint64_t hi) {
  const auto it = p.values.find(name);
  if (it == p.values.end()) return fallback;
  std::uint64_t v = 0;
  const auto& s = it->second;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
    throw UsageError{name + " takes a number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not '" + s + "'"};
  return v;
}

// What the tool is doing, and what is still as it was, for the message
// should memory run out.
std::string& Doing() {
  // Function-local statics read only by RunCli's bad_alloc handler, which clears both at the start
  // of every run.
  static std::string doing;
  return doing;
}
std::string& Unchanged() {
  static std::string unchanged;
  return unchanged;
}
// Kept while a failure passes on its way to the message.
class Activity {
 public:
  // Swaps the new text into Doing() and keeps the old one. The destructor restores the old text
  // only when no more exceptions are in flight than at construction. When a failure unwinds
  // through the scope, the innermost text stays for the memory message: an import failing in its
  // names file still says "reading the names file X".
  explicit Activity(std::string what) : previous_(std::exchange(Doing(), std::move(what))) {}
  ~Activity() {
    if (std::uncaught_exceptions() == failures_) Doing() = std::move(previous_);
  }
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

 private:
  std::string previous_;
  int failures_ = std::uncaught_exceptions();
};

// A failure that names the file it is about.
[[noreturn]] void Rethrow(const std::string& file, const RosterError& e) {
  // The new error is a plain RosterError carrying only the prefixed message, whatever the type of
  // `e`.
  throw RosterError(file + ": " + e.message());
}

// A view over the text's own bytes, without a copy; the text must outlive the span.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Rethrow never returns, so no return is needed after the catch.
LoadedRoster Load(const std::string& file) {
  try {
    return LoadRoster(PathFromUtf8(file));
  } catch (const RosterError& e) {
    Rethrow(file, e);
  }
}

// ---- Workbooks: export --xlsx, and workbooks given to import ----------------

// The same rows as the text export, as a workbook of text cells.
std::vector<std::uint8_t> TableWorkbook(const PlayerColumns& table) {
  // Writes columns 1 to kColumnCount-1 (column 0 is left out) for each row r of column 1, row 0
  // included. A column with fewer rows gives an empty cell.
  const auto book = Workbooks().newWriter("Players", kColumnCount - 1);
  // Both buffers are reused for every row: `cells` views the strings in `texts`, so AddRow must
  // have taken a row's cells before the next row overwrites them.
  std::vector<std::string> texts(kColumnCount - 1);
  std::vector<std::string_view> cells(kColumnCount - 1);
  for (std::size_t r = 0; r < table[1].size(); ++r) {
    for (int c = 1; c < kColumnCount; ++c) {
      texts[c - 1] = FileText(r < table[c].size() ? table[c][r] : std::u16string_view{});
      cells[c - 1] = texts[c - 1];
    }
    book->AddRow(cells);
  }
  return book->Finish();
}

std::vector<std::uint8_t> NamesWorkbook(const NamesBankColumns& names) {
  // Three text columns per entry, in the order Id, Data, Length.
  const auto book = Workbooks().newWriter("Names", 3);
  for (std::size_t r = 0; r < names.Id.size(); ++r) {
    const std::string texts[] = {FileText(names.Id[r]), FileText(names.Data[r]),
                                 FileText(names.Length[r])};
    const std::string_view cells[] = {texts[0], texts[1], texts[2]};
    book->AddRow(cells);
  }
  return book->Finish();
}

// The bytes of a workbook, refused beyond what any roster's workbook takes.
std::vector<std::uint8_t> WorkbookBytes(FilePieces& file) {
  // Grows by one 1 MiB piece per read and trims to what was read, stopping at a read of 0. The
  // limit is checked before each read against both the file's size and the bytes already read.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::vector<std::uint8_t> bytes;
  while (true) {
    if (file.size() > kMaxWorkbookSize || bytes.size() > kMaxWorkbookSize)
      throw RosterError(WorkbookTooLarge());
    const std::size_t kept = bytes.size();
    bytes.resize(kept + kPiece);
    const std::size_t got = file.Read(reinterpret_cast<char*>(bytes.data() + kept), kPiece);
    bytes.resize(kept + got);
    if (got == 0) return bytes;
  }
}

// A table or names file given to import, handed to `parse` line by line:
// a text of export's form read in pieces, or a workbook (known by its zip
// signature) as that text. The caller names the file.
template <typename Parse>
auto ReadLines(const std::string& file, bool names, bool& workbook, const Parse& parse) {
  // The first four bytes decide between text and workbook. The caller gets that choice through
  // `workbook` for its messages.
  FilePieces pieces(PathFromUtf8(file));
  workbook = LooksLikeWorkbook(AsBytes(pieces.Peek(4)));
  if (!workbook) {
    LineReader lines(pieces);
    return parse(lines);
  }
  std::vector<std::uint8_t> bytes = WorkbookBytes(pieces);
  CellRows rows = Workbooks().read(bytes);
  // Each stage is released before the next is built, so the workbook bytes, its rows and the text
  // are not all held at once.
  bytes = {};
  const std::string text = names ? RowsAsText(rows, 3, "a names sheet")
                                 : RowsAsText(rows, kColumnCount - 1, "a player sheet");
  rows = {};
  StringPieces textPieces(text);
  LineReader lines(textPieces);
  return parse(lines);
}

// A workbook's rows are lines of the text: line 0 is the sheet's row 1.
[[noreturn]] void RethrowRead(const std::string& file, const RosterError& e, bool workbook) {
  if (workbook && e.message().starts_with("Line "))
    throw RosterError(file + ": " + e.message() + " (line 0 is the sheet's row 1)");
  Rethrow(file, e);
}

// ---- end of workbooks ---------------------------------------------------------

// Where a cell that did not convert at saving is: the file, its line and
// the column's short name.
std::string CellPlace(const RosterError& error, const std::string& tableFile, bool tableWorkbook,
                      const std::string& namesFile, bool namesWorkbook) {
  const auto* cell = dynamic_cast<const CellConvertError*>(&error);
  if (!cell) return "";
  const bool players = cell->table == CellConvertError::Table::Players;
  const std::string& file = players ? tableFile : namesFile;
  if (file.empty()) return "";
  const bool workbook = players ? tableWorkbook : namesWorkbook;
  std::string place = file + ": line " + std::to_string(cell->row);
  if (workbook) place += " (the sheet's row " + std::to_string(cell->row + 1) + ")";
  const std::string column =
      players ? ToUtf8(ColumnShortName(cell->column)) : ToUtf8(kNamesHeaders[cell->column % 3]);
  return place + ", " + column + ": ";
}

// Writes to -o FILE (whole or not at all) or to standard output.
void Emit(const ContentWriter& content, const Parsed& p, std::ostream& out) {
  // Without -o, each piece goes to `out` as soon as it is produced. With -o, SaveFile receives the
  // writer itself.
  const auto it = p.values.find("-o");
  if (it == p.values.end()) {
    content([&out](std::span<const std::uint8_t> piece) {
      out.write(reinterpret_cast<const char*>(piece.data()),
                static_cast<std::streamsize>(piece.size()));
    });
    return;
  }
  try {
    SaveFile(PathFromUtf8(it->second), content);
  } catch (const RosterError& e) {
    Rethrow(it->second, e);
  }
}

// Wraps a finished string as a writer that hands over a single piece.
void Emit(const std::string& text, const Parsed& p, std::ostream& out) {
  Emit([&text](const ContentSink& put) { put(AsBytes(text)); }, p, out);
}

int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const Parsed p = ParseArgs(args, 1, {"-o", "--xlsx"}, {"--names", "--bom"});
  const std::string file = OnePositional(p, "ROSTER");
  const Activity exporting("exporting " + file);
  // Names the output file for the memory message, whichever option gave it.
  for (const char* option : {"-o", "--xlsx"})
    if (const auto it = p.values.find(option); it != p.values.end())
      Unchanged() = "The file " + it->second + " was not changed.";
  if (const auto it = p.values.find("--xlsx"); it != p.values.end()) {
    // The two outputs exclude each other, and --bom applies only to text.
    if (p.values.count("-o")) throw UsageError{"give either -o FILE or --xlsx FILE"};
    if (p.flags.count("--bom")) throw UsageError{"--bom is for texts, not for --xlsx"};
    // The workbook builders take decoded columns, so this path loads the whole roster.
    const LoadedRoster roster = Load(file);
    try {
      SaveFile(PathFromUtf8(it->second), p.flags.count("--names") ? NamesWorkbook(roster.Names)
                                                                  : TableWorkbook(roster.Table));
    } catch (const RosterError& e) {
      Rethrow(it->second, e);
    }
    return 0;
  }
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  const std::string_view bom = p.flags.count("--bom") ? kBom : "";
  // Neither text needs the players decoded: the table goes out straight
  // from the records, never held whole.
  RosterDocument doc;
  ContentWriter table;
  try {
    // The names export only checks the name pointers. The table export only prepares its writer,
    // which runs later inside Emit; errors raised here get the roster's name.
    doc = ReadRosterDocument(PathFromUtf8(file), FileAccess::ReadWrite);
    if (p.flags.count("--names"))
      CheckNamePointers(doc);
    else
      table = TableContent(doc);
  } catch (const RosterError& e) {
    Rethrow(file, e);
  }
  if (p.flags.count("--names")) {
    Emit(std::string(bom) + FormatNames(ListNameBank(doc.Bank)), p, out);
    return 0;
  }
  Emit(
      [&](const ContentSink& put) {
        // The BOM, when asked for, goes out before the first table piece.
        if (!bom.empty()) put(AsBytes(bom));
        table(put);
      },
      p, out);
  return 0;
}

// Lines longer than this on average, as a table of long names has, take
// the general way; export writes about 940 bytes a line.
constexpr std::uint64_t kDirectLineBytes = 1536;
constexpr std::uint64_t kPiece = std::uint64_t{1} << 20;

// The roster and its table read straight into the records: false when the
// general way must do it, to report what is wrong in its own words.
bool ReadDirect(const std::string& file, const std::string& tableFile, RosterDocument& doc,
                std::vector<NameIds>& ids) {
  // A roster that fails here goes to the general way, so that Load reports it in its own words.
  try {
    doc = ReadRosterDocument(PathFromUtf8(file), FileAccess::ReadWrite);
    CheckNamePointers(doc);
  } catch (const RosterError&) {
    return false;
  }
  // A table far larger than this roster's would be is left to the general
  // way, which reads it in pieces and refuses it at its first line too many.
  const std::uint64_t largest = (std::uint64_t{doc.PlayerCount} + 1) * kDirectLineBytes + kPiece;
  std::string text;
  try {
    FilePieces pieces(PathFromUtf8(tableFile));
    if (pieces.size() > largest) return false;
    text.resize(static_cast<std::size_t>(pieces.size()));
    std::size_t got = 0;
    // Stops early when a read returns 0, and the text is trimmed to what arrived.
    while (got < text.size()) {
      const std::size_t n = pieces.Read(text.data() + got, text.size() - got);
      if (n == 0) break;
      got += n;
    }
    text.resize(got);
  } catch (const RosterError& e) {
    Rethrow(tableFile, e);
  }
  if (LooksLikeWorkbook(AsBytes(text))) return false;
  // An empty result means the general way parses the table again and reports the problem.
  auto read = ReadTableIntoRecords(text, doc);
  if (!read) return false;
  ids = std::move(*read);
  return true;
}

int Import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseArgs(args, 1, {"--table", "--names"}, {"--no-backup"});
  const std::string file = OnePositional(p, "ROSTER");
  // At least one of --table and --names must be given.
  if (p.values.empty()) throw UsageError{"give --table FILE, --names FILE or both"};
  const auto tableFile = p.values.find("--table");
  // Should memory run out on the way, the roster is still as it was.
  Unchanged() = "The roster " + file + " was not changed.";
  LoadedRoster roster;
  std::vector<NameIds> ids;
  bool tableWorkbook = false, namesWorkbook = false;
  std::string namesFile;
  const Activity reading(
      "reading the roster " + file +
      (tableFile == p.values.end() ? "" : " and the table " + tableFile->second));
  // The direct way needs --table and a successful ReadDirect. It fills the document and the name
  // IDs, and the names are then listed from the bank. Otherwise the full roster is loaded and the
  // table is parsed into its columns.
  const bool direct =
      tableFile != p.values.end() && ReadDirect(file, tableFile->second, roster.Document, ids);
  if (direct) {
    roster.Names = ListNameBank(roster.Document.Bank);
  } else {
    roster = Load(file);
    if (tableFile != p.values.end()) {
      const Activity reading("reading the table " + tableFile->second);
      try {
        ReadLines(tableFile->second, false, tableWorkbook, [&](LineReader& lines) {
          ParseTable(lines, roster.Table, roster.Document.PlayerCount);
        });
      } catch (const RosterError& e) {
        RethrowRead(tableFile->second, e, tableWorkbook);
      }
    }
  }
  if (const auto it = p.values.find("--names"); it != p.values.end()) {
    const Activity reading("reading the names file " + it->second);
    namesFile = it->second;
    // A reference, so the flag found by ReadLines reaches CellPlace after a failed save.
    bool& workbook = namesWorkbook;
    try {
      NamesBankColumns names = ReadLines(it->second, true, workbook,
                                         [](LineReader& lines) { return ParseNames(lines); });
      // Players refer to entries by number: a bank of another size would
      // re-point them, unless a table comes along with their IDs.
      if (names.Id.size() != roster.Names.Id.size() && !p.values.count("--table"))
        throw RosterError("The names file has " + std::to_string(names.Id.size() - 1) +
                          " entries, but the roster's bank has " +
                          std::to_string(roster.Names.Id.size() - 1) +
                          ": the players' name IDs would point at other entries. Give the "
                          "table too (--table), whose name IDs then count");
      // The window cuts a text to its Length when it is committed; a file
      // has no one to see the cut, so it is refused instead.
      // (A Length that is no number is the save's to name.)
      ColumnStore bank({&names.Id, &names.Data, &names.Length});
      ColumnStore noPlayers({});
      // The first row whose Data is longer than its Length stops the import, naming that text's
      // size and its parsed Length. The editor is given an empty player store because only the
      // bank is checked.
      if (const std::optional<int> r = NamesBankEditor(bank, noPlayers).FirstTextBeyondLength())
        throw RosterError("Line " + std::to_string(*r) + ": the text has " +
                          std::to_string(bank.cell(kNamesDataColumn, *r).size()) +
                          " characters, more than its Length " +
                          std::to_string(*TryParseInteger(bank.cell(kNamesLengthColumn, *r))));
      // The balance is the save's own check.
      roster.Names = std::move(names);
    } catch (const RosterError& e) {
      RethrowRead(it->second, e, workbook);
    }
  }
  // A CRC mismatch is only a note; the import goes on.
  if (!roster.Document.CrcMatches)
    err << "orrimax-cli: note: the stored CRC-32 of " << file
        << " does not match its content (a save cut short, or a change by hand); it is "
           "imported all the same\n";
  SaveOutcome saved;
  const Activity saving("saving the roster " + file);
  try {
    const SaveOptions options{.backup = !p.flags.count("--no-backup")};
    // The direct way saves from the name IDs, whose table is already in the records; the general
    // way saves from the decoded table.
    saved = direct ? SaveRoster(roster.Document, PathFromUtf8(file), ids, roster.Names.Data,
                                roster.Names.Length, options)
                   : SaveRoster(roster.Document, PathFromUtf8(file), roster.Table,
                                roster.Names.Data, roster.Names.Length, options);
  } catch (const RosterError& e) {
    // The message starts with the cell's place, if any, and then the save's own message, which
    // gets the backup path when a backup exists and an empty text otherwise.
    throw RosterError(CellPlace(e, tableFile == p.values.end() ? "" : tableFile->second,
                                tableWorkbook, namesFile, namesWorkbook) +
                      FailedSaveMessage(e, file,
                                        BackupExists(PathFromUtf8(file))
                                            ? Utf8Of(BackupPathOf(PathFromUtf8(file)))
                                            : ""));
  }
  out << "Saved " << file << "\n";
  if (saved.olderBackupKept)
    err << "orrimax-cli: note: the backup " << Utf8Of(saved.backup)
        << " was kept as it was: a roster whose CRC-32 does not match never replaces it\n";
  if (!saved.backupProblem.empty())
    err << "orrimax-cli: warning: the backup " << Utf8Of(saved.backup)
        << " could not be written: " << WithFullStop(saved.backupProblem) << "\n";
  return 0;
}

// Eight upper-case hex digits padded with zeros: 0x1A2B gives "00001A2B".
std::string Hex32(std::uint32_t v) {
  std::ostringstream s;
  s << std::uppercase << std::hex << std::setw(8) << std::setfill('0') << v;
  return s.str();
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const Parsed p = ParseArgs(args, 1, {}, {});
  const std::string file = OnePositional(p, "ROSTER");
  const Activity checking("checking " + file);
  // Read only: checking needs no write access.
  LoadedRoster roster;
  try {
    // An unreadable roster is reported on `out` with exit 1 rather than thrown.
    roster = LoadRoster(PathFromUtf8(file), FileAccess::ReadOnly);
  } catch (const RosterError& e) {
    out << file << ": cannot be opened: " << e.message() << "\n";
    return 1;
  }
  RosterDocument& doc = roster.Document;
  std::vector<std::string> problems;
  out << "players: " << doc.PlayerCount << "\n";
  out << "names-bank entries: " << doc.Bank.size() << "\n";
  // Taken before the middle block and tail are emptied, so the CRC covers the content as read.
  const std::uint32_t computed = ContentCrc(doc);

  // The trial save needs neither the middle block nor the tail, which it
  // would only copy: its records are all that is compared.
  doc.MiddleBlock = {};
  doc.Tail = {};
  std::vector<std::uint8_t> image;
  try {
    // A failed build becomes a problem. The image then stays empty and the record comparison below
    // is skipped.
    image = BuildRosterImage(doc, roster.Table, roster.Names.Data, roster.Names.Length);
  } catch (const RosterError& e) {
    problems.push_back("saving it unchanged would fail: " + e.message());
  }
  if (roster.CrcMatches) {
    out << "stored CRC-32: " << Hex32(doc.StoredCrc) << " (matches)\n";
  } else {
    out << "stored CRC-32: " << Hex32(doc.StoredCrc) << " (does not match; the content's is "
        << Hex32(computed) << ")\n";
    problems.push_back(
        "the stored CRC-32 does not match the content (a save cut short, or a change by "
        "hand); the game may refuse the file" +
        (BackupExists(PathFromUtf8(file))
             ? ", and its backup " + Utf8Of(BackupPathOf(PathFromUtf8(file))) +
                   " may hold it as it was"
             : std::string()));
  }

  if (!image.empty()) {
    // Values without an exact text form are rewritten by any save.
    std::set<std::size_t> offsets;
    std::size_t records = 0;
    // Compares each record in the built image (from kFirstRecordOffset) with the loaded record,
    // byte by byte. Example: byte 7 differing in records 2 and 9 gives 2 records and offsets {7}.
    for (std::size_t i = 0; i < doc.PlayerCount; ++i) {
      bool differs = false;
      for (std::size_t b = 0; b < kRecordSize; ++b) {
        const std::size_t at = i * kRecordSize + b;
        if (image[kFirstRecordOffset + at] != doc.Players[at]) {
          offsets.insert(b);
          differs = true;
        }
      }
      records += differs;
    }
    if (records > 0) {
      out << "note: a save rewrites stored values that no cell text carries in " << records
          << " player record(s), at record bytes";
      for (std::size_t b : offsets) out << ' ' << b;
      out << "\n";
    }
  }
  for (const auto& problem : problems) out << "problem: " << problem << "\n";
  // Exit 0 needs no problems; the note about rewritten bytes does not count as one.
  out << (problems.empty() ? "sound\n" : "not sound\n");
  return problems.empty() ? 0 : 1;
}

int Diff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseArgs(args, 1, {}, {});
  if (p.positional.size() != 2) throw UsageError{"diff takes two rosters, A and B"};
  const Activity comparing("comparing " + p.positional[0] + " and " + p.positional[1]);
  LoadedRoster rosters[2];
  for (int k = 0; k < 2; ++k) {
    try {
      // Either roster failing to load stops the diff with exit 2, reported on `err`.
      rosters[k] = LoadRosterFromBytes(ReadWholeFile(PathFromUtf8(p.positional[k])));
    } catch (const RosterError& e) {
      err << "orrimax-cli: " << p.positional[k] << ": " << e.message() << "\n";
      return 2;
    }
  }
  const LoadedRoster& a = rosters[0];
  const LoadedRoster& b = rosters[1];
  bool differ = false;
  // Any printed line marks the rosters as different.
  const auto line = [&](const std::string& text) {
    out << text << "\n";
    differ = true;
  };
  // Only the players both rosters have are compared cell by cell, from column kLastNameColumn on.
  // The printed player number is r-1, and a difference in count is one line of its own.
  const std::size_t players = std::min(a.Document.PlayerCount, b.Document.PlayerCount);
  if (a.Document.PlayerCount != b.Document.PlayerCount)
    line("players\t" + std::to_string(a.Document.PlayerCount) + "\t" +
         std::to_string(b.Document.PlayerCount));
  for (std::size_t r = 1; r <= players; ++r)
    for (int c = kLastNameColumn; c < kColumnCount; ++c)
      if (a.Table[c][r] != b.Table[c][r])
        line(std::to_string(r - 1) + "\t" + ToUtf8(ColumnShortName(c)) + "\t" +
             CellText(a.Table[c][r]) + "\t" + CellText(b.Table[c][r]));
  // Entries run up to the larger bank. A row missing on one side reads as an empty text and Length
  // ("\t"), and the printed ID is row-1.
  const std::size_t entries = std::max(a.Names.Data.size(), b.Names.Data.size());
  const auto entry = [](const NamesBankColumns& names, std::size_t row) {
    if (row >= names.Data.size()) return std::string("\t");
    return CellText(names.Data[row]) + "\t" + CellText(names.Length[row]);
  };
  for (std::size_t row = 1; row < entries; ++row)
    if (entry(a.Names, row) != entry(b.Names, row))
      line("entry\t" + std::to_string(row - 1) + "\t" + entry(a.Names, row) + "\t" +
           entry(b.Names, row));
  if (a.Document.Header != b.Document.Header) line("header differs");
  if (a.Document.MiddleBlock != b.Document.MiddleBlock) line("middle block differs");
  if (a.Document.Tail != b.Document.Tail) line("tail differs");
  // The bits no column shows, which every save keeps.
  constexpr auto covered = *CoveredRecordBits();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < players; ++i) {
    bool differs = false;
    for (std::size_t k = 0; k < kRecordSize; ++k) {
      const std::size_t at = i * kRecordSize + k;
      differs |= ((a.Document.Players[at] ^ b.Document.Players[at]) & ~covered[k]) != 0;
    }
    kept += differs;
  }
  if (kept > 0) line("kept bits differ in " + std::to_string(kept) + " player record(s)");
  // Exit 1 when any line was printed, 0 otherwise.
  return differ ? 1 : 0;
}

int Demo(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const Parsed p = ParseArgs(args, 1, {"-o", "--players", "--seed"}, {});
  if (!p.positional.empty()) throw UsageError{"unexpected argument " + p.positional[0]};
  if (!p.values.count("-o")) throw UsageError{"missing -o FILE"};
  gen::RosterShape shape;
  // Players default to 500 and must be 1 to kMaxPlayers. The seed defaults to 1 and may be any
  // 64-bit value.
  shape.players = static_cast<std::uint32_t>(NumberOption(p, "--players", 500, 1, kMaxPlayers));
  shape.seed = NumberOption(p, "--seed", 1, 0, UINT64_MAX);
  shape.values = gen::FieldValues::Realistic;
  const gen::GeneratedRoster roster = gen::GenerateRoster(shape);
  const std::string& file = p.values.at("-o");
  try {
    SaveFile(PathFromUtf8(file), roster.file);
  } catch (const RosterError& e) {
    Rethrow(file, e);
  }
  out << "Wrote " << file << ": " << shape.players << " fictional players\n";
  return 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // With no arguments, the usage goes to `err` and the exit status is 2.
  const std::string command = args.empty() ? "" : args[0];
  // Cleared on every call, so texts from an earlier run never reach this run's memory message.
  Doing().clear();
  Unchanged().clear();
  try {
    if (command == "--version" || command == "-v") {
      out << "orrimax-cli " << kVersion << "\n";
      return 0;
    }
    if (command.empty() || command == "--help" || command == "-h" || command == "help") {
      (command.empty() ? err : out) << kUsage;
      return command.empty() ? 2 : 0;
    }
    const std::map<std::string, std::pair<const char*, int (*)(const std::vector<std::string>&,
                                                               std::ostream&, std::ostream&)>>
        commands = {{"export", {kExportHelp, Export}},
                    {"import", {kImportHelp, Import}},
                    {"check", {kCheckHelp, Check}},
                    {"diff", {kDiffHelp, Diff}},
                    {"demo", {kDemoHelp, Demo}}};
    const auto it = commands.find(command);
    if (it == commands.end()) throw UsageError{"unknown command '" + command + "'"};
    // Looked at only after the command is found, so "bogus --help" is an unknown command.
    if (WantsHelp(args)) {
      out << it->second.first;
      return 0;
    }
    // Each handler receives all arguments with the command at index 0, which is why they parse
    // from 1.
    return it->second.second(args, out, err);
  } catch (const UsageError& e) {
    err << "orrimax-cli: " << e.message << "\nTry 'orrimax-cli --help'.\n";
    return 2;
  } catch (const RosterError& e) {
    err << "orrimax-cli: " << e.message() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "orrimax-cli: Memory ran out while "
        << (Doing().empty() ? "running " + command : Doing()) << ". "
        << (Unchanged().empty() ? "Nothing was changed." : Unchanged()) << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "orrimax-cli: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace orrimax::cli
