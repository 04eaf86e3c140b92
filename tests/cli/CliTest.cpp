// orrimax-cli driven in-process: export/import round trips, edits landing in
// their record bits, and bad input leaving the roster untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "Cli.h"
#include "CliTestSupport.h"
#include "DB.h"
#include "FindCRC.h"
#include "Functions.h"
#include "NamesBank.h"
#include "RosterGen.h"
#include "Text.h"
#include "Version.h"

namespace orrimax::cli {
namespace {

namespace fs = std::filesystem;

using test::Result;
using test::RunTool;

// Reads the whole file as bytes; binary mode keeps each CR LF as it is. A file that cannot be
// opened reads as an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Binary mode writes "\r\n" unchanged, with no newline translation on Windows. The temporary
// stream is flushed and closed at the end of the statement, so the file is complete before the
// next line runs the tool.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Replaces cell `column` (1-based table column) of player line `row`.
std::string ReplaceCell(const std::string& table, std::size_t row, int column,
                        const std::string& cell) {
  // Row 0 is the header line, so player i is row i + 1; column 1 is the row-number cell. For
  // example, row 8 and column 17 skip eight line ends and sixteen tabs. The row and column must
  // exist in `table`. `cell` may itself hold a tab, which adds a cell to that line.
  std::size_t pos = 0;
  for (std::size_t r = 0; r < row; ++r) pos = table.find("\r\n", pos) + 2;
  for (int c = 1; c < column; ++c) pos = table.find('\t', pos) + 1;
  // A cell ends at the next tab, or at the CR of the line end when it is the line's last cell.
  const std::size_t end = table.find_first_of("\t\r", pos);
  return table.substr(0, pos) + cell + table.substr(end);
}

// Each test gets its own temporary folder, holding a generated 30-player roster at r.ros.
// `roster_.file` keeps the original bytes so that tests can compare against them.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test name, so no two tests share a
    // folder.
    dir_ = fs::temp_directory_path() /
           ("orrimax-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that used the same folder name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    gen::RosterShape shape;
    shape.players = 30;
    shape.values = gen::FieldValues::Realistic;
    roster_ = gen::GenerateRoster(shape);
    rosterPath_ = dir_ / "r.ros";
    gen::WriteBytes(rosterPath_, roster_.file);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Exports to table.txt, or to names.txt with `names`, and returns the text. Each call writes
  // over the same file.
  std::string Export(bool names = false) {
    const fs::path out = dir_ / (names ? "names.txt" : "table.txt");
    std::vector<std::string> args = {"export"};
    if (names) args.push_back("--names");
    args.insert(args.end(), {rosterPath_.string(), "-o", out.string()});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_EQ(RunTool(args).status, 0);
    return ReadText(out);
  }

  // Runs an import that must fail, and checks the roster stayed as it was.
  void ExpectRefused(const std::vector<std::string>& args, const std::string& message) {
    // A refusal is exit status 1, with `message` somewhere in stderr.
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    // The roster must still hold its original bytes.
    EXPECT_EQ(gen::ReadBytes(rosterPath_), roster_.file);
    // No file whose name holds ".orrimax-" may be left in the folder after a refusal.
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().find(".orrimax-"), std::string::npos);
  }

  fs::path dir_, rosterPath_;
  gen::GeneratedRoster roster_;
};

// The header and every player line end in CR LF. The table has 234 cells per line, and the player
// lines are numbered from 0.
TEST_F(CliTest, ExportShowsTheTableAsTheGridHoldsIt) {
  const std::string table = Export();
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);
  ASSERT_FALSE(line.empty());
  // getline splits at LF only, so each line keeps its CR.
  EXPECT_EQ(line.back(), '\r');
  EXPECT_TRUE(
      line.starts_with("\xE2\x84\x96\tLast Name\tFirst Name\tLNameID\tFNameID\tPlType\t"
                       "Height      (in centimeters)\t"));
  EXPECT_TRUE(line.ends_with("\tBTClvsThn   (Body Tweaks - Calves Thinness)\r"));
  // 233 tabs make 234 cells, the count that MalformedTablesAreRefused requires.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 233);
  int rows = 0;
  while (std::getline(lines, line)) {
    // The first cell of each player line is its 0-based player index.
    EXPECT_TRUE(line.starts_with(std::to_string(rows) + "\t")) << line.substr(0, 20);
    ++rows;
  }
  EXPECT_EQ(rows, 30);
}

TEST_F(CliTest, ExportNamesListsEveryEntry) {
  const std::string names = Export(true);
  // The names export begins with the header ID, Data, Length, followed by entry 0's line.
  EXPECT_TRUE(names.starts_with("ID\tData\tLength\r\n0\t"));
  // One LF per entry plus one for the header line.
  EXPECT_EQ(static_cast<std::uint32_t>(std::count(names.begin(), names.end(), '\n')),
            roster_.entryCount + 1);
  // A name above U+00FF goes out as UTF-8.
  const auto roster = LoadRoster(rosterPath_);
  for (std::size_t k = 0; k < roster.Document.Bank.size(); ++k) {
    // Only a roster whose generated bank holds this name is checked; otherwise the loop checks
    // nothing.
    if (roster.Document.Bank[k].Data == u"Yiğitmar") {
      // The Length cell says 8, the count of UTF-16 units in the name, not the 9 bytes its UTF-8
      // form takes.
      EXPECT_NE(names.find(std::to_string(k) + "\tYi\xC4\x9Fitmar\t8\r\n"), std::string::npos);
      break;
    }
  }
}

// Without -o, the export goes to standard output byte for byte as it would go to a file.
TEST_F(CliTest, ExportToStandardOutput) {
  const Result r = RunTool({"export", "--names", rosterPath_.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Export(true));
}

// Importing both unedited exports must rewrite the whole file unchanged, stored CRC included.
TEST_F(CliTest, ImportOfUneditedExportsLeavesTheFileByteIdentical) {
  Export();
  Export(true);
  const Result r =
      RunTool({"import", rosterPath_.string(), "--table", (dir_ / "table.txt").string(), "--names",
               (dir_ / "names.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(gen::ReadBytes(rosterPath_), roster_.file);
}

// Row 8 is player 7, because row 0 is the header.
TEST_F(CliTest, EditedCellLandsInExactlyItsRecordBits) {
  // Player 7's SkinTone (column 17): byte 159, bits 3-5.
  const std::string table = ReplaceCell(Export(), 8, 17, "5");
  WriteText(dir_ / "edited.txt", table);
  ASSERT_EQ(
      RunTool({"import", rosterPath_.string(), "--table", (dir_ / "edited.txt").string()}).status,
      0);
  const auto after = gen::ReadBytes(rosterPath_);
  ASSERT_EQ(after.size(), roster_.file.size());
  // The byte's file offset: the first record's offset, plus seven whole records, plus 159 within
  // the record.
  const std::size_t at = kFirstRecordOffset + 7 * kRecordSize + 159;
  // Starts at byte 4: bytes 0 to 3 hold the stored CRC, which changes with any edit and is checked
  // on its own below.
  for (std::size_t i = 4; i < after.size(); ++i) {
    if (i == at) {
      // 0x38 masks bits 3 to 5, so the byte's other five bits must be unchanged.
      EXPECT_EQ(after[i] & ~0x38, roster_.file[i] & ~0x38);
      EXPECT_EQ((after[i] >> 3) & 7, 5);
    } else {
      ASSERT_EQ(after[i], roster_.file[i]) << "byte " << i;
    }
  }
  // The stored CRC, read little-endian, must be the CRC-32 of everything after it.
  EXPECT_EQ(ReadU32LE(after.data()), Crc32(std::span(after).subspan(4)));
}

TEST_F(CliTest, SalaryAndRatingEditsAreEncoded) {
  // Row 1 is player 0. The spaces in the salary cell are accepted, and the value is stored as
  // 1000000.
  std::string table = ReplaceCell(Export(), 1, 182, "1 000 000");
  table = ReplaceCell(table, 1, 22, "99.5");
  WriteText(dir_ / "edited.txt", table);
  ASSERT_EQ(
      RunTool({"import", rosterPath_.string(), "--table", (dir_ / "edited.txt").string()}).status,
      0);
  const auto after = gen::ReadBytes(rosterPath_);
  // The salary is a little-endian 32-bit value at record bytes 336 to 339.
  EXPECT_EQ(ReadU32LE(after.data() + kFirstRecordOffset + 336), 1000000u);
  // The rating cell 99.5 must be stored as the single byte value 224 at record byte 436.
  EXPECT_EQ(after[kFirstRecordOffset + 436], 224);
}

TEST_F(CliTest, BadCellLeavesTheFileUntouched) {
  // A trailing space makes an integer cell invalid. Column 9 is Age.
  WriteText(dir_ / "bad.txt", ReplaceCell(Export(), 3, 9, "12 "));
  ExpectRefused({"import", rosterPath_.string(), "--table", (dir_ / "bad.txt").string()},
                "''12 '' is not a valid integer value");
  // A comma as the decimal mark is refused in a floating-point cell.
  WriteText(dir_ / "bad.txt", ReplaceCell(Export(), 3, 30, "98,6"));
  ExpectRefused({"import", rosterPath_.string(), "--table", (dir_ / "bad.txt").string()},
                "'98,6' is not a valid floating point value");
}

TEST_F(CliTest, MalformedTablesAreRefused) {
  const std::string table = Export();
  // A byte before the first header cell spoils the header line.
  WriteText(dir_ / "bad.txt", "x" + table);
  ExpectRefused({"import", rosterPath_.string(), "--table", (dir_ / "bad.txt").string()},
                "header line");
  // Searching back from three bytes before the end skips the final CR LF and finds the one before
  // the last line; keeping it drops player 29's line, leaving 29 player lines.
  WriteText(dir_ / "bad.txt", table.substr(0, table.rfind("\r\n", table.size() - 3) + 2));
  ExpectRefused({"import", rosterPath_.string(), "--table", (dir_ / "bad.txt").string()},
                "29 player lines, but the roster has 30 players");
  WriteText(dir_ / "bad.txt", ReplaceCell(table, 2, 200, "1\t2"));
  ExpectRefused({"import", rosterPath_.string(), "--table", (dir_ / "bad.txt").string()},
                "Line 2 of the table has 235 cells, not 234");
  // 0xFF never occurs in UTF-8.
  WriteText(dir_ / "bad.txt", ReplaceCell(table, 2, 50, "\xFF"));
  ExpectRefused({"import", rosterPath_.string(), "--table", (dir_ / "bad.txt").string()},
                "not valid UTF-8");
  ExpectRefused({"import", rosterPath_.string(), "--table", (dir_ / "missing.txt").string()},
                "File not found");
}

TEST_F(CliTest, FailuresNameTheFileOnceAndKeepTheWholeCell) {
  // For both options, a missing input file gives exactly one stderr line that names the file once.
  for (const char* option : {"--table", "--names"}) {
    const std::string missing = (dir_ / "t.tsv").string();
    const Result r = RunTool({"import", rosterPath_.string(), option, missing});
    EXPECT_EQ(r.err, "orrimax-cli: " + missing + ": File not found\n");
  }
  // The explicit length of 3 keeps the NUL and the x; a plain literal would stop at the NUL.
  const std::string cell("1\0x", 3);
  // Not "nul.txt": Windows takes that for its NUL device.
  WriteText(dir_ / "cell-nul.txt", ReplaceCell(Export(), 3, 9, cell));
  // The message must show the whole three-byte cell, not stop at the NUL.
  ExpectRefused({"import", rosterPath_.string(), "--table", (dir_ / "cell-nul.txt").string()},
                "''" + cell + "'' is not a valid integer value");
}

TEST_F(CliTest, CheckRefusesAPipeWithoutWaitingForAWriter) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs are POSIX; the core's DeviceIsRefused covers Windows devices";
#else
  // Opening a FIFO for reading blocks until a writer opens it. The check passes only if the tool
  // refuses the pipe without opening it that way.
  const fs::path pipe = dir_ / "pipe.ros";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  // Runs on its own thread so that the test can give up after 20 seconds instead of hanging.
  auto check = std::async(std::launch::async, [&] { return RunTool({"check", pipe.string()}); });
  if (check.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the blocked open go on, so that the test ends with its failure.
    std::ofstream(pipe) << "";
    FAIL() << "check waited for a writer";
  }
  const Result r = check.get();
  EXPECT_EQ(r.status, 1);
  // The check reports the refusal on stdout, with exit status 1.
  EXPECT_NE(r.out.find("File access denied"), std::string::npos) << r.out;
#endif
}

// A first import leaves r.ros.bak holding the roster's earlier bytes; --no-backup leaves no backup
// at all.
TEST_F(CliTest, ImportKeepsTheRosterAsItWasInABackup) {
  const fs::path backup = dir_ / "r.ros.bak";
  WriteText(dir_ / "t.txt", ReplaceCell(Export(), 3, 9, "30"));
  ASSERT_EQ(RunTool({"import", rosterPath_.string(), "--table", (dir_ / "t.txt").string()}).status,
            0);
  EXPECT_EQ(gen::ReadBytes(backup), roster_.file);
  fs::remove(backup);
  const Result r = RunTool(
      {"import", rosterPath_.string(), "--no-backup", "--table", (dir_ / "t.txt").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(backup));
  // A backup that cannot be written is a warning; the import is done.
  fs::create_directory(backup);
  WriteText(dir_ / "t.txt", ReplaceCell(Export(), 3, 9, "32"));
  const Result warned =
      RunTool({"import", rosterPath_.string(), "--table", (dir_ / "t.txt").string()});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, "orrimax-cli: warning: the backup " + backup.string() +
                            " could not be written: File access denied.\n");
  const std::string now = Export();
  // Putting 32 into row 3, column 9 leaves the text unchanged only if the cell already holds 32.
  EXPECT_EQ(now, ReplaceCell(now, 3, 9, "32"));
}

TEST_F(CliTest, ARosterWhoseCrcDoesNotMatchIsImportedAndKeepsTheOlderBackup) {
  const fs::path backup = dir_ / "r.ros.bak";
  WriteText(dir_ / "t.txt", ReplaceCell(Export(), 3, 9, "30"));
  // A backup of the sound roster is already there.
  gen::WriteBytes(backup, roster_.file);
  std::vector<std::uint8_t> damaged = roster_.file;
  // Flips one bit of player 5's record without updating the stored CRC.
  damaged[kFirstRecordOffset + 5 * kRecordSize + 14] ^= 1;
  gen::WriteBytes(rosterPath_, damaged);
  const Result checked = RunTool({"check", rosterPath_.string()});
  // The check points to the existing backup as a possible copy of the earlier roster.
  EXPECT_NE(checked.out.find("its backup " + backup.string() + " may hold it as it was"),
            std::string::npos)
      << checked.out;
  const Result r = RunTool({"import", rosterPath_.string(), "--table", (dir_ / "t.txt").string()});
  EXPECT_EQ(r.status, 0);
  // Two notes, and exit status 0: the mismatched roster is imported anyway, and the backup is not
  // replaced by it.
  EXPECT_EQ(r.err, "orrimax-cli: note: the stored CRC-32 of " + rosterPath_.string() +
                       " does not match its content (a save cut short, or a change by hand); "
                       "it is imported all the same\norrimax-cli: note: the backup " +
                       backup.string() +
                       " was kept as it was: a roster whose CRC-32 does not match never "
                       "replaces it\n");
  EXPECT_EQ(gen::ReadBytes(backup), roster_.file);
  // The imported roster passes the check, so its saved CRC matches its content again.
  EXPECT_EQ(RunTool({"check", rosterPath_.string()}).status, 0);
}

// Splits a CR LF text into its lines, and joins them back.
std::vector<std::string> Lines(const std::string& text) {
  // `text` must end with CR LF. Empty text gives no lines, and the final CR LF yields no empty
  // last line.
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Adds CR LF after every line, the last one included, so Join(Lines(t)) gives back t.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

TEST_F(CliTest, AFailedImportSaysTheRosterWasNotChanged) {
  WriteText(dir_ / "bad.txt", ReplaceCell(Export(), 3, 9, "x"));
  const Result r =
      RunTool({"import", rosterPath_.string(), "--table", (dir_ / "bad.txt").string()});
  EXPECT_EQ(r.err, "orrimax-cli: " + (dir_ / "bad.txt").string() +
                       ": line 3, Age: ''x'' is not a valid integer value. The roster " +
                       rosterPath_.string() + " was not changed.\n");
  std::vector<std::string> names = Lines(Export(true));
  // Keeps everything up to and including the last tab, so only the Length cell becomes "x".
  names[3] = names[3].substr(0, names[3].rfind('\t') + 1) + "x";
  WriteText(dir_ / "bad.txt", Join(names));
  EXPECT_TRUE(RunTool({"import", rosterPath_.string(), "--names", (dir_ / "bad.txt").string()})
                  .err.starts_with("orrimax-cli: " + (dir_ / "bad.txt").string() +
                                   ": line 3, Length: ''x'' is not a valid integer value."));
  EXPECT_EQ(gen::ReadBytes(rosterPath_), roster_.file);
}

// UTF-8 read strictly: a lone surrogate's bytes do not make it through.
std::u16string Decode16(const std::string& utf8) {
  std::u16string out;
  // FromWtf8's success flag is not checked; `out` holds whatever was decoded.
  FromWtf8(utf8, out);
  return out;
}

std::string Utf8(std::u16string_view ascii) {
  // Narrows each UTF-16 unit to one char, which is only right for ASCII text.
  return {ascii.begin(), ascii.end()};
}

TEST_F(CliTest, NamesImportMovesLengthsBetweenEntries) {
  const auto before = LoadRoster(rosterPath_);
  const auto& bank = before.Document.Bank;
  ASSERT_GE(bank[1].Data.size(), 3u);
  // Entry 1 must be long enough to cut, and must hold neither of these two letters, so that Utf8
  // can write its text.
  ASSERT_EQ(bank[1].Data.find_first_of(u"\u011F\u010D"), std::u16string::npos);
  // Entry 1 gives up two characters (its text cut), entry 2 takes them.
  const std::u16string cut = bank[1].Data.substr(0, bank[1].Data.size() - 2);
  std::vector<std::string> lines = Lines(Export(true));
  lines[2] = "1\t" + Utf8(cut) + "\t" + std::to_string(cut.size());
  // Entry 2 keeps its text but takes a Length two larger.
  lines[3] = lines[3].substr(0, lines[3].rfind('\t') + 1) + std::to_string(bank[2].Data.size() + 2);
  WriteText(dir_ / "edited.txt", Join(lines));
  const Result r =
      RunTool({"import", rosterPath_.string(), "--names", (dir_ / "edited.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto after = LoadRoster(rosterPath_);
  EXPECT_EQ(after.Document.Bank[1].Data, cut);
  EXPECT_EQ(after.Document.Bank[2].Data, bank[2].Data);
  // The grown entry's two filler characters read back as two empty entries.
  EXPECT_EQ(after.Document.Bank[3].Data, u"");
  EXPECT_EQ(after.Document.Bank[4].Data, u"");
  // Old entry 3 now sits at index 5, after the two filler entries.
  EXPECT_EQ(after.Document.Bank[5].Data, bank[3].Data);
  // Rows 1 to 30 are the 30 players. A player whose ID cell two columns further on is "1" now
  // shows the cut text; every other player keeps its earlier name.
  for (std::size_t row = 1; row <= 30; ++row) {
    const auto expected = [&](int column) {
      return before.Table[column + 2][row] == u"1" ? cut
                                                   : std::u16string(before.Table[column][row]);
    };
    EXPECT_EQ(after.Table[2][row], expected(2)) << row;
    EXPECT_EQ(after.Table[3][row], expected(3)) << row;
  }
}

// The window's names bank and the tool's names file state one policy: the
// tool accepts exactly the Lengths that leave the editor's balance at 0, and
// both then write the same roster.
TEST_F(CliTest, TheToolAndTheEditorAgreeOnTheNamesBank) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> lengthChanges;  // (entry, change of its Length)
    bool balanced;
  };
  // A case is balanced when its Length changes sum to zero: -2 + 2, and -1 + 3 - 2.
  const Case cases[] = {{"moved between two entries", {{1, -2}, {2, +2}}, true},
                        {"moved over three entries", {{0, -1}, {3, +3}, {5, -2}}, true},
                        {"one unit taken", {{4, +1}}, false},
                        {"one unit given up", {{2, -1}}, false}};
  const std::string names = Export(true);
  for (const Case& c : cases) {
    // Restores the original roster, since an earlier case's import changed it.
    gen::WriteBytes(rosterPath_, roster_.file);
    LoadedRoster window = LoadRoster(rosterPath_);
    // The editor works on stores over the loaded roster's three names columns and its first six
    // table columns, as the window's grids do.
    ColumnStore bank({&window.Names.Id, &window.Names.Data, &window.Names.Length});
    ColumnStore players({&window.Table[0], &window.Table[1], &window.Table[2], &window.Table[3],
                         &window.Table[4], &window.Table[5]});
    NamesBankEditor editor(bank, players);
    std::vector<std::string> lines = Lines(names);
    for (const auto& [entry, change] : c.lengthChanges) {
      // The same row index serves both the store and the names-file lines, with the header at row
      // 0.
      const int row = entry + 1;
      const std::u16string length =
          Decimal(ParseInteger(bank.cell(kNamesLengthColumn, row)) + change);
      // Framed as the window frames a cell edit: BeginEdit, then the new cell, then Commit.
      editor.BeginEdit(kNamesLengthColumn, row);
      bank.setCell(kNamesLengthColumn, row, length);
      editor.Commit();
      std::string& line = lines[static_cast<std::size_t>(row)];
      line = line.substr(0, line.rfind('\t') + 1) + Utf8(length);
      // The window cuts a shrunk text; the names file says the same.
      const std::string text = Utf8(bank.cell(kNamesDataColumn, row));
      // Rebuilds the line from its ID, the editor's text, and the new Length cell.
      line = line.substr(0, line.find('\t') + 1) + text + line.substr(line.rfind('\t'));
    }
    EXPECT_EQ(editor.Balance() == 0, c.balanced) << c.name;
    WriteText(dir_ / "names.tsv", Join(lines));
    const Result r = RunTool(
        {"import", rosterPath_.string(), "--no-backup", "--names", (dir_ / "names.tsv").string()});
    // The tool must accept exactly the cases that leave the editor's balance at zero.
    EXPECT_EQ(r.status == 0, c.balanced) << c.name << ": " << r.err;
    if (!c.balanced) continue;
    const auto byTool = gen::ReadBytes(rosterPath_);
    // The roster built from the editor's state must match the tool's bytes exactly.
    EXPECT_EQ(
        BuildRosterImage(window.Document, window.Table, window.Names.Data, window.Names.Length),
        byTool)
        << c.name;
  }
}

// Names that hold what separates cells and lines go out quoted, as
// spreadsheets write them, and come back byte for byte.
TEST(CliText, NamesWithSeparatorsAndQuotesRoundTrip) {
  const std::vector<std::u16string> names = {u"Smith", u"a\tb",     u"say \"hi\"", u"line\r\nbreak",
                                             u"\"",    u"lf\nonly", u"cr\ronly",   u"Li"};
  const auto roster = gen::RosterWithNames(names, {{0, 1}, {2, 3}, {4, 5}, {6, 7}});
  const fs::path dir = fs::temp_directory_path() / "orrimax-cli-quoted";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "r.ros";
  gen::WriteBytes(path, roster.file);
  // Both the table and the names export get a round trip, each written with a UTF-8 byte-order
  // mark.
  for (const bool table : {true, false}) {
    const fs::path text = dir / "out.txt";
    std::vector<std::string> args = {"export", path.string(), "-o", text.string(), "--bom"};
    if (!table) args.insert(args.begin() + 1, "--names");
    ASSERT_EQ(RunTool(args).status, 0);
    const std::string written = ReadText(text);
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF"));
    // A quoted cell doubles each quote inside it.
    EXPECT_NE(written.find("\"say \"\"hi\"\"\""), std::string::npos);
    EXPECT_NE(written.find("\"a\tb\""), std::string::npos);
    const Result r = RunTool(
        {"import", path.string(), "--no-backup", table ? "--table" : "--names", text.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(gen::ReadBytes(path), roster.file);
  }
  // Lone surrogates and the escape itself: valid UTF-8 out, the same units back.
  const std::u16string odd = {u'A', 0xD800, u'b', 0xDFFF, 0xFDD0, 0xD83D, 0xDE00, 0xDBFF};
  const auto broken = gen::RosterWithNames({u"Smith", odd, u"Li"}, {{0, 1}, {2, 1}});
  gen::WriteBytes(path, broken.file);
  ASSERT_EQ(RunTool({"export", "--names", path.string(), "-o", (dir / "n.txt").string()}).status,
            0);
  const std::string exported = ReadText(dir / "n.txt");
  // Strict decoding and re-encoding give back the same bytes only if the export is valid UTF-8
  // throughout.
  EXPECT_EQ(ToUtf8(Decode16(exported)), exported);  // no lone surrogate among the bytes
  EXPECT_EQ(
      RunTool({"import", path.string(), "--no-backup", "--names", (dir / "n.txt").string()}).status,
      0);
  EXPECT_EQ(gen::ReadBytes(path), broken.file);
  // The tool must refuse this Data cell with a message that begins "U+FDD0 stands before".
  WriteText(dir / "bad.txt", "ID\tData\tLength\r\n0\t\xEF\xB7\x90x\t5\r\n");
  EXPECT_NE(RunTool({"import", path.string(), "--names", (dir / "bad.txt").string()})
                .err.find("U+FDD0 stands before"),
            std::string::npos);
  // Puts back the roster with eight names before the unclosed-quote check.
  gen::WriteBytes(path, roster.file);

  WriteText(dir / "bad.txt", "ID\tData\tLength\r\n0\t\"open\t5\r\n");
  const Result bad = RunTool({"import", path.string(), "--names", (dir / "bad.txt").string()});
  EXPECT_NE(bad.err.find("Line 1: a quoted cell is not closed"), std::string::npos) << bad.err;
  // This test has no fixture, so it removes its own folder.
  fs::remove_all(dir);
}

TEST_F(CliTest, ANamesFileOfAnotherSizeNeedsTheTable) {
  std::vector<std::string> lines = Lines(Export(true));
  // Dropping the last line removes one entry from the names file.
  lines.pop_back();  // one entry fewer: the players after it would be re-pointed
  WriteText(dir_ / "names.txt", Join(lines));
  ExpectRefused({"import", rosterPath_.string(), "--names", (dir_ / "names.txt").string()},
                "the players' name IDs would point at other entries. Give the table too");
}

TEST_F(CliTest, DiffListsTheCellsEntriesAndBytesThatDiffer) {
  const fs::path other = dir_ / "b.ros";
  fs::copy_file(rosterPath_, other);
  // Identical rosters make diff exit with status 0.
  EXPECT_EQ(RunTool({"diff", rosterPath_.string(), other.string()}).status, 0);

  // Two cells through import, a kept bit and a tail byte by hand.
  std::string table = ReplaceCell(Export(), 3, 9, "33");
  table = ReplaceCell(table, 5, 30, "40");
  WriteText(dir_ / "t.txt", table);
  ASSERT_EQ(RunTool({"import", other.string(), "--no-backup", "--table", (dir_ / "t.txt").string()})
                .status,
            0);
  auto bytes = gen::ReadBytes(other);
  // Byte 8 of player 4's record belongs to no column, so it shows only as kept bits.
  bytes[kFirstRecordOffset + 4 * kRecordSize + 8] ^= 0x01;  // byte 8: no column's
  bytes.back() ^= 0xFF;
  gen::WriteBytes(other, bytes);
  const LoadedRoster before = LoadRoster(rosterPath_);
  const Result r = RunTool({"diff", rosterPath_.string(), other.string()});
  EXPECT_EQ(r.status, 1);
  // Diff lists each changed cell by 0-based player index: table row 3 is player 2 and row 5 is
  // player 4. Each cell line gives the old value, then the new one. The tail line and the
  // kept-bits line follow, and diff exits with status 1.
  EXPECT_EQ(r.out, "2\tAge\t" + Utf8(before.Table[9][3]) +
                       "\t33\n"
                       "4\tSStdDunk\t" +
                       Utf8(before.Table[30][5]) +
                       "\t40\n"
                       "tail differs\n"
                       "kept bits differ in 1 player record(s)\n");
  // A missing file makes diff exit with status 2.
  EXPECT_EQ(RunTool({"diff", rosterPath_.string(), (dir_ / "missing.ros").string()}).status, 2);
}

TEST_F(CliTest, NamesThatChangeThePoolSizeAreRefused) {
  const std::string names = Export(true);
  // Entry 0's Length one larger: the balance is -1.
  const std::size_t lineEnd = names.find("\r\n", names.find("\r\n0\t") + 2);
  const std::size_t tab = names.rfind('\t', lineEnd);
  const int length = std::stoi(names.substr(tab + 1, lineEnd - tab - 1));
  WriteText(dir_ / "bad.txt",
            names.substr(0, tab + 1) + std::to_string(length + 1) + names.substr(lineEnd));
  ExpectRefused({"import", rosterPath_.string(), "--names", (dir_ / "bad.txt").string()},
                "the balance is -1");
  // A text longer than its Length would be cut: refused.
  WriteText(dir_ / "bad.txt",
            names.substr(0, tab) + "xyz\t" + std::to_string(length) + names.substr(lineEnd));
  ExpectRefused({"import", rosterPath_.string(), "--names", (dir_ / "bad.txt").string()},
                "more than its Length");
  WriteText(dir_ / "bad.txt", "ID\tName\tLength\r\n");
  ExpectRefused({"import", rosterPath_.string(), "--names", (dir_ / "bad.txt").string()},
                "Line 0 of the names file");
}

TEST_F(CliTest, CheckReportsASoundRoster) {
  const Result r = RunTool({"check", rosterPath_.string()});
  EXPECT_EQ(r.status, 0) << r.out;
  // The check reports the player and entry counts, a matching CRC, and ends with "sound".
  EXPECT_NE(r.out.find("players: 30\n"), std::string::npos);
  EXPECT_NE(r.out.find("names-bank entries: " + std::to_string(roster_.entryCount) + "\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("(matches)"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("sound\n"));
}

TEST_F(CliTest, CheckReportsProblems) {
  auto bytes = roster_.file;
  bytes[0] ^= 1;                            // stored CRC
  // Byte 339 is the salary's high byte, so the value becomes at least 2147483648.
  bytes[kFirstRecordOffset + 339] |= 0x80;  // a salary that cannot be saved
  bytes[kFirstRecordOffset + 17] = 0x40;    // a weight byte no text carries
  gen::WriteBytes(rosterPath_, bytes);
  const Result r = RunTool({"check", rosterPath_.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("does not match"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("saving it unchanged would fail: ''2"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with("not sound\n"));

  bytes = roster_.file;
  // With byte 18 set to 200, only record byte 17 is reported as lost.
  bytes[kFirstRecordOffset + 18] = 200;
  bytes[kFirstRecordOffset + 17] = 0x40;
  gen::WriteBytes(rosterPath_, bytes);
  const Result lossy = RunTool({"check", rosterPath_.string()});
  EXPECT_NE(lossy.out.find("in 1 player record(s), at record bytes 17\n"), std::string::npos)
      << lossy.out;

  // 100 zero bytes are too short for the reader.
  gen::WriteBytes(rosterPath_, std::vector<std::uint8_t>(100));
  const Result broken = RunTool({"check", rosterPath_.string()});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("Read beyond end of file"), std::string::npos);
}

TEST_F(CliTest, DemoWritesALoadableRoster) {
  const fs::path demo = dir_ / "demo.ros";
  // The demo writes 120 players from seed 7; the same seed must give the same bytes.
  const Result r = RunTool({"demo", "-o", demo.string(), "--players", "120", "--seed", "7"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto roster = LoadRoster(demo);
  EXPECT_EQ(roster.Document.PlayerCount, 120u);
  EXPECT_EQ(RunTool({"check", demo.string()}).status, 0);
  // The same seed gives the same roster.
  const fs::path again = dir_ / "again.ros";
  RunTool({"demo", "-o", again.string(), "--players", "120", "--seed", "7"});
  EXPECT_EQ(gen::ReadBytes(demo), gen::ReadBytes(again));
}

TEST(CliArguments, WrongArgumentsGetClearMessages) {
#ifdef _WIN32
  const std::string noFolder = "Path not found";  // the folder is missing, not the file
#else
  const std::string noFolder = "File not found";
#endif
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Usage errors exit with status 2; a file that cannot be opened exits with status 1.
  const std::vector<Case> cases = {
      {{}, 2, "Usage: orrimax-cli"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"export"}, 2, "missing ROSTER"},
      {{"export", "a.ros", "b.ros"}, 2, "unexpected argument b.ros"},
      {{"export", "a.ros", "-o"}, 2, "option -o needs a value"},
      {{"export", "--bogus", "a.ros"}, 2, "unknown option --bogus"},
      {{"import", "a.ros"}, 2, "give --table FILE, --names FILE or both"},
      {{"demo"}, 2, "missing -o FILE"},
      {{"demo", "-o", "x.ros", "--players", "0"}, 2, "--players takes a number from 1 to 65535"},
      {{"demo", "-o", "x.ros", "--players", "12x"}, 2, "not '12x'"},
      {{"check", "/nonexistent/r.ros"}, 1, noFolder},
      {{"export", "/nonexistent/r.ros"}, 1, "/nonexistent/r.ros: " + noFolder},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE((r.err + r.out).find(c.message), std::string::npos) << r.err << r.out;
  }
  // Each command's --help prints its own usage on stdout and exits with status 0.
  for (const char* command : {"export", "import", "check", "demo"}) {
    const Result r = RunTool({command, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with(std::string("Usage: orrimax-cli ") + command)) << r.out;
  }
  EXPECT_EQ(RunTool({"--help"}).status, 0);
  const Result version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  // --version prints the tool's name and kVersion on one line.
  EXPECT_EQ(version.out, std::string("orrimax-cli ") + kVersion + "\n");
}

}  // namespace
}  // namespace orrimax::cli
