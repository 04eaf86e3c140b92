// Workbooks of orrimax-cli: texts a spreadsheet would take for numbers, or
// that XML cannot hold, come back as written, through the tool and through
// LibreOffice Calc; workbooks of other writers are read; hostile ones are
// refused with a message.
#include <gtest/gtest.h>

#include <zip.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "Cli.h"
#include "CliTestSupport.h"
#include "DB.h"
#include "RosterGen.h"
#include "Workbook.h"

namespace orrimax::cli {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;
using namespace std::string_literals;

using test::Result;
using test::RunTool;

// A folder of the test's own, removed at its end.
class WorkbookTest : public ::testing::Test {
 protected:
  // The folder name holds the process id and the test's name, so parallel test processes and the
  // tests of one run each get their own. Removing it first clears leftovers from a crashed run
  // that had the same pid.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("orrimax-xlsx-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Copies each row's cells as strings. A row keeps its own length with no padding, so a reader that
// drops trailing empty cells shows here as a shorter row.
Rows AsRows(const CellRows& cells) {
  Rows rows(cells.rows());
  for (std::size_t r = 0; r < cells.rows(); ++r)
    for (std::size_t c = 0; c < cells.cells(r); ++c) rows[r].emplace_back(cells.cell(r, c));
  return rows;
}

// Builds a one-sheet workbook named "Sheet" with the given column count, adding the rows in order
// before Finish returns the archive's bytes. The string_views point into `row` and are valid only
// for that AddRow call.
std::vector<std::uint8_t> Write(const Rows& rows, std::size_t columns) {
  const auto book = NewWorkbookWriter("Sheet", columns);
  for (const auto& row : rows) {
    const std::vector<std::string_view> cells(row.begin(), row.end());
    book->AddRow(cells);
  }
  return book->Finish();
}

// What spreadsheets turn into numbers or dates, what XML cannot hold or
// changes (controls, CR, U+FFFE), the workbook escape itself, and the
// texts' own escapes (U+FDD0 and U+E000 + k for a lone surrogate).
// clang-format off
const std::vector<std::string> kTrickyTexts = {
    "00", "1E5", "0A0B0C0D", " 100 000", "1/2", "-0", "TRUE", "=1+1", "'x", "1.50", "", " lead",
    "trail ", " ", "a\tb", "cr\ronly", "lf\nonly", "\r\n", "say \"hi\"", "&<>'", "_x0041_",
    "_x005F_", "__x0041__", "_x0041", "_X0041_", "_x00g1_", "\x01\x08\x0B\x0C\x0E\x1F\x7F",
    "nul\0here"s, "\uFFFE\uFFFF", "\uFDD0\uE001", "Yi\u011Fit", "\U0001F600"};
// clang-format on

// The cells as the sheet keeps them: every text in a column of its own and
// beside texts, rows of several lengths (a missing cell reads as "").
TEST(Workbook, EveryTextComesBackAsWritten) {
  // A two-cell header row, then each tricky text three times: alone in column A, wrapped in <>
  // beside other text in B, and again in C. An empty row and a row starting with two empty cells
  // end the sheet.
  Rows rows = {{"head", "er"}};
  for (const std::string& text : kTrickyTexts) rows.push_back({text, "<" + text + ">", text});
  rows.push_back({});
  rows.push_back({"", "", "last"});
  const Rows back = AsRows(ReadWorkbook(Write(rows, 3)));
  ASSERT_EQ(back.size(), rows.size());
  // Compares up to the longer of the two rows and takes a missing cell as "". A row the reader
  // shortens by dropping empty trailing cells therefore still matches, while any changed text
  // fails and names its row and cell.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < std::max(rows[r].size(), back[r].size()); ++c)
      EXPECT_EQ(c < back[r].size() ? back[r][c] : "", c < rows[r].size() ? rows[r][c] : "")
          << "row " << r << ", cell " << c;
}

TEST(Workbook, TextsTheWorkbookCannotHoldAreRefused) {
  // The byte 0xFF can never appear in UTF-8, so the writer must refuse this text.
  EXPECT_THROW(Write({{"bad \xFF byte"}}, 1), RosterError);
  try {
    // 32768 characters is one past the 32767 limit. The long text is the second cell of the first
    // row, so the message names cell B1.
    Write({{"ok", std::string(32768, 'x')}}, 2);
    FAIL() << "a cell of 32768 characters was written";
  } catch (const RosterError& e) {
    EXPECT_EQ(e.message(),
              "Cell B1 would hold more than 32767 characters, the most a workbook "
              "cell can hold");
  }
}

// A spreadsheet may leave out a row's last empty cells, or keep empty cells
// and rows beyond the table's: the text has its own width all the same.
TEST(Workbook, RowsBecomeTheLinesOfTheText) {
  // Builds CellRows by calling StartRow before each row's cells, then renders them at a width of 4
  // columns. "S" is the sheet name that messages use.
  const auto text = [](const Rows& cells) {
    CellRows rows;
    for (const auto& row : cells) {
      rows.StartRow();
      for (const std::string& cell : row) rows.AddCell(cell);
    }
    return RowsAsText(rows, 4, "S");
  };
  // Worked through: {"e"} is padded to four cells as "e\t\t\t". The empty cells past the fourth
  // after "f" are dropped. Cells holding a quote, tab, CR or LF are quoted with the quote doubled.
  // The two empty rows at the end add no lines.
  EXPECT_EQ(text({{"a", "b", "c", "d"},
                  {"e"},
                  {"f", "", "", "", "", ""},
                  {"q\"q", "t\tt", "cr\r", "lf\n"},
                  {},
                  {"", ""}}),
            "a\tb\tc\td\r\ne\t\t\t\r\nf\t\t\t\r\n\"q\"\"q\"\t\"t\tt\"\t\"cr\r\"\t\"lf\n\"\r\n");
  try {
    // The fifth cell of the second row is "x", beyond the 4 columns, so the message names cell E2.
    text({{"a"}, {"", "", "", "", "x"}});
    ADD_FAILURE() << "a text beyond the width was taken";
  } catch (const RosterError& e) {
    EXPECT_EQ(e.message(), "Cell E2 is not empty, but S has 4 columns");
  }
}

// A workbook with the parts other writers give it, each replaceable.
using Parts = std::map<std::string, std::string>;

// A workbook whose relationships point rId1 at the sheet and rId2 at the shared strings.
// `sheetData` goes inside the sheet's sheetData element and `strings` inside sst. Returning a map
// lets each test replace or erase one part by its path.
Parts MinimalWorkbook(const std::string& sheetData, const std::string& strings = "") {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  return {
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"" +
           rel + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
           rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
       "<sheetData>" +
           sheetData + "</sheetData></worksheet>"},
      {"xl/sharedStrings.xml",
       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + strings +
           "</sst>"}};
}

// Writes the parts into built.xlsx with libzip, truncating any earlier file, and returns the
// bytes. The buffers are not copied or freed (freep 0), and libzip reads them when zip_close
// writes the archive, so `parts` must stay alive until then. EXPECT is used because ASSERT cannot
// return a value.
std::vector<std::uint8_t> Zip(const fs::path& dir, const Parts& parts) {
  const fs::path file = dir / "built.xlsx";
  int error = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(zip, nullptr);
  for (const auto& [name, text] : parts) {
    zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
    EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  EXPECT_EQ(zip_close(zip), 0);
  return gen::ReadBytes(file);
}

TEST_F(WorkbookTest, WorkbooksOfOtherWritersAreRead) {
  struct Case {
    const char* name;
    Parts parts;
    Rows expected;
  };
  // Index 0 is plain. Index 1 joins its two rich runs into "rich runs" and leaves out the phonetic
  // run. Index 2 decodes _x000D_ and _x000A_ to CR and LF. _x005F_ escapes the underscore, so
  // _x005F_x0041_ stays the literal "_x0041_". The pair _xD83D__xDE00_ becomes U+1F600 as four
  // UTF-8 bytes, and the lone _xd800_ becomes ED A0 80.
  const std::string strings =
      "<si><t>plain</t></si>"
      "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">rich </t></r><r><t>runs</t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh></si>"
      "<si><t>cr_x000D_lf_x000A_ _x005F_x0041_ _xD83D__xDE00_ _xd800_</t></si>";
  Parts firstOfTwo = MinimalWorkbook("<row><c><v>1</v></c></row>");
  // The workbook lists rId7 first, and its relationship targets the absolute path
  // /xl/other/../sheets/b.xml, which resolves to xl/sheets/b.xml. The reader must therefore take
  // that sheet, whose only cell is B1 = "second", giving {"", "second"}. That sheet uses the x:
  // namespace prefix throughout.
  firstOfTwo["xl/workbook.xml"] =
      "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet r:id=\"rId7\"/><sheet r:id=\"rId1\"/></sheets></workbook>";
  firstOfTwo["xl/_rels/workbook.xml.rels"] =
      "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/"
      "sheet1.xml\"/><Relationship Id=\"rId7\" Type=\"x/worksheet\" "
      "Target=\"/xl/other/../sheets/b.xml\"/></Relationships>";
  firstOfTwo["xl/sheets/b.xml"] =
      "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<x:sheetData><x:row r=\"1\"><x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>second</x:t></x:is>"
      "</x:c></x:row></x:sheetData></x:worksheet>";
  // In row 1, C1 has its index padded with spaces. The next cell has no reference, so it follows
  // as D1, and the missing B1 reads as "". Row 2 is absent and reads as an empty row. Row 3 keeps
  // the number 1E5 as written, the boolean as "1", a formula's cached text decoded to "\tx",
  // inline runs joined, the error "#N/A", and an empty styled cell as "".
  const Case cases[] = {
      {"every kind of cell",
       MinimalWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v> 1 "
                       "</v></c><c t=\"s\"><v>2</v></c></row>"
                       "<row r=\"3\"><c r=\"A3\"><v>1E5</v></c><c r=\"B3\" t=\"b\"><v>1</v></c>"
                       "<c r=\"C3\" t=\"str\"><f>A3&amp;\"\"</f><v>_x0009_x</v></c>"
                       "<c r=\"D3\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c>"
                       "<c r=\"E3\" t=\"e\"><v>#N/A</v></c><c r=\"F3\" s=\"1\"/></row>",
                       strings),
       {{"plain", "", "rich runs", "cr\rlf\n _x0041_ \xF0\x9F\x98\x80 \xED\xA0\x80"},
        {},
        {"1E5", "1", "\tx", "inline", "#N/A", ""}}},
      {"the first sheet in the workbook's order, by its relationship",
       firstOfTwo,
       {{"", "second"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AsRows(ReadWorkbook(Zip(dir_, c.parts))), c.expected) << c.name;
}

// The zip with `part`'s uncompressed size given as `size` in both of its
// headers, as a hostile archive may declare it.
std::vector<std::uint8_t> DeclaringSize(std::vector<std::uint8_t> zip, const std::string& part,
                                        std::uint32_t size) {
  // Reads a little-endian 16-bit field at `at`. The loop below looks for each local (PK 3 4) and
  // central (PK 1 2) header whose name, of the length stored 4 bytes past the size field, equals
  // `part`. It then overwrites that header's 4-byte uncompressed size little-endian: 0xF0000000
  // becomes 00 00 00 F0. The name check keeps a stray "PK" inside compressed data from being
  // patched.
  const auto u16 = [&](std::size_t at) {
    return std::size_t{zip[at]} | std::size_t{zip[at + 1]} << 8;
  };
  // Local header: signature PK 3 4, size at 22, name at 30; central: PK 1 2, 24 and 46.
  for (const auto [signature, sizeAt, nameAt] :
       {std::array<std::size_t, 3>{3, 22, 30}, {1, 24, 46}})
    for (std::size_t at = 0; at + nameAt < zip.size(); ++at)
      if (zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == signature &&
          zip[at + 3] == signature + 1 &&
          std::string(zip.begin() + at + nameAt,
                      zip.begin() + at + nameAt + u16(at + sizeAt + 4)) == part)
        for (int k = 0; k < 4; ++k)
          zip[at + sizeAt + k] = static_cast<std::uint8_t>(size >> (8 * k));
  return zip;
}

TEST_F(WorkbookTest, HostileWorkbooksAreRefusedWithAMessage) {
  // A workbook from the tool's own writer. Cut in half, it serves as the truncated archive.
  const std::vector<std::uint8_t> good = Write({{"a", "b"}, {"c"}}, 2);
  Parts noSheet = MinimalWorkbook("");
  noSheet.erase("xl/worksheets/sheet1.xml");
  Parts noRels = MinimalWorkbook("");
  noRels.erase("_rels/.rels");
  Parts entity = MinimalWorkbook("");
  // An internal entity in a DOCTYPE; the reader must refuse the declaration itself rather than
  // expand it.
  entity["xl/worksheets/sheet1.xml"] = "<!DOCTYPE w [<!ENTITY a \"aaaa\">]><w>&a;</w>";
  const std::string sheet = "xl/worksheets/sheet1.xml";
  std::string nested;
  // One hundred nested <a> elements inside sheetData.
  for (int k = 0; k < 100; ++k) nested = "<a>" + nested + "</a>";
  // A one-cell workbook whose sheet part's declared size is rewritten below.
  const auto small = Zip(dir_, MinimalWorkbook("<row><c><v>1</v></c></row>"));
  std::string tooMany;
  // Each row reaches column XFD, the 16384th, so the 2100 rows span 2100 × 16384 = 34406400 cells.
  for (int r = 1; r <= 2100; ++r)
    tooMany += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"/></row>";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  const std::string text = "ID\tData\tLength\r\n";
  // Each limit is passed by one step or more. XFE is one column past XFD, row 65537 is one past
  // 65536, 2 << 20 is 2 MiB against the 1 MiB cell limit, and 1 << 20 is 1 MiB against 64 KiB.
  // 0xF0000000 is the 4026531840 bytes the message states.
  const Case cases[] = {
      {"a text", {text.begin(), text.end()}, "not a zip archive"},
      {"a truncated zip",
       {good.begin(), good.begin() + good.size() / 2},
       "zip archive cannot be read"},
      {"no sheet part", Zip(dir_, noSheet), "no part xl/worksheets/sheet1.xml"},
      {"no package relationships", Zip(dir_, noRels), "no part _rels/.rels"},
      {"bad XML", Zip(dir_, MinimalWorkbook("<row><c><v>1</c></row>")), "not well-formed"},
      {"an entity", Zip(dir_, entity), "document type declaration"},
      {"a shared string it lacks", Zip(dir_, MinimalWorkbook("<row><c t=\"s\"><v>3</v></c></row>")),
       "shared string \"3\""},
      {"cells out of order",
       Zip(dir_, MinimalWorkbook("<row r=\"1\"><c r=\"B1\"/><c r=\"A1\"/></row>")),
       "cell A1 is out of order"},
      {"a column beyond the sheet's",
       Zip(dir_, MinimalWorkbook("<row r=\"1\"><c r=\"XFE1\"/></row>")),
       "more columns than a sheet can"},
      {"a cell in another row", Zip(dir_, MinimalWorkbook("<row r=\"2\"><c r=\"A1\"/></row>")),
       "row 2 holds a cell named \"A1\""},
      {"more cells than any roster", Zip(dir_, MinimalWorkbook(tooMany)), "more cells than any"},
      {"a long attribute",
       Zip(dir_, MinimalWorkbook("<row><c t=\"" + std::string(1 << 20, 's') + "\"/></row>")),
       "a tag, comment or reference longer than any workbook's (64 KiB)"},
      {"a long comment", Zip(dir_, MinimalWorkbook("<!--" + std::string(1 << 20, '<') + "-->")),
       "longer than any workbook's (64 KiB)"},
      {"a deep nesting", Zip(dir_, MinimalWorkbook(nested)), "nests deeper than any workbook's"},
      {"a long cell text",
       Zip(dir_, MinimalWorkbook("<row><c t=\"inlineStr\"><is><t>" + std::string(2 << 20, 'x') +
                                 "</t></is></c></row>")),
       "a cell's text is longer than any cell of a roster's table (1 MiB)"},
      {"a long shared string",
       Zip(dir_, MinimalWorkbook("", "<si><t>" + std::string(2 << 20, 'x') + "</t></si>")),
       "a cell's text is longer"},
      {"a row beyond any roster's",
       Zip(dir_, MinimalWorkbook("<row r=\"65537\"><c><v>1</v></c></row>")),
       "more rows than any roster's table (65536)"},
      {"a part declaring more than any roster's", DeclaringSize(small, sheet, 0xF0000000u),
       "xl/worksheets/sheet1.xml: it expands to 4026531840 bytes, more than the workbook of any "
       "roster's table"},
      {"a part inflating beyond what it declares", DeclaringSize(small, sheet, 10),
       "holds more than the 10 bytes it declares"},
  };
  // ADD_FAILURE lets the loop go on to the other cases. Every message must begin with the common
  // prefix and then hold the case's own words.
  for (const Case& c : cases) {
    try {
      ReadWorkbook(c.bytes);
      ADD_FAILURE() << c.name << ": read";
    } catch (const RosterError& e) {
      EXPECT_TRUE(e.message().starts_with("Not a readable workbook: ")) << e.message();
      EXPECT_NE(e.message().find(c.message), std::string::npos) << c.name << ": " << e.message();
    }
  }
}

// ---- Through the tool --------------------------------------------------------

// Names that hold what separates cells, what XML cannot hold, the escapes
// and lone surrogates, and texts a spreadsheet would take for numbers.
gen::GeneratedRoster RosterWithTrickyNames(std::size_t players, bool withCrLf) {
  // CR LF inside a name is left out when the caller asks, because Calc turns it into LF.
  std::vector<std::u16string> names = {u"Smith"};
  if (withCrLf) names.push_back(u"line\r\nbreak");
  for (const char16_t* name :
       {u"a\tb", u"cr\ronly", u"lf\nonly", u"say \"hi\"", u"_x0041_", u"_x005F_", u"\x01\x1F\x7F",
        u"\xFFFE\xFFFF", u"=1+1", u"'x", u"TRUE", u"00", u"1E5", u"0A0B0C0D", u" 100 000", u" lead",
        u"trail ", u"\xFDD0"})
    names.push_back(name);
  // A lone high surrogate, a lone low one, a valid pair for U+1F600, and a lone high surrogate at
  // the very end.
  names.push_back({u'A', 0xD800, u'b', 0xDFFF, 0xD83D, 0xDE00, 0xDBFF});
  std::vector<std::pair<std::uint32_t, std::uint32_t>> refs;
  for (std::uint32_t p = 0; p < players; ++p)
    refs.emplace_back(p == 0 ? 0 : p % names.size(), (p * 7 + 3) % names.size());
  return gen::RosterWithNames(names, refs, 7);
}

// Export as workbooks, pass them through `transform` (which gives the
// workbooks to import, table first), import them back: the workbooks hold
// the text export's every cell, and the roster comes out byte for byte.
using Transform = std::function<std::pair<fs::path, fs::path>(const fs::path&, const fs::path&)>;

// First exports the table and the names as workbooks. Both returned workbooks must read back as
// exactly the tool's text exports. Then both are imported into the same roster, whose bytes must
// equal the original. --no-backup keeps the folder free of a .bak file.
void ExpectRoundTrip(const fs::path& dir, const std::vector<std::uint8_t>& roster,
                     const Transform& transform) {
  const fs::path ros = dir / "r.ros";
  gen::WriteBytes(ros, roster);
  const fs::path table = dir / "table.xlsx", names = dir / "names.xlsx";
  ASSERT_EQ(RunTool({"export", ros.string(), "--xlsx", table.string()}).status, 0);
  ASSERT_EQ(RunTool({"export", "--names", ros.string(), "--xlsx", names.string()}).status, 0);
  const auto [t, n] = transform(table, names);
  EXPECT_EQ(RowsAsText(ReadWorkbook(gen::ReadBytes(t)), kColumnCount - 1, ""),
            RunTool({"export", ros.string()}).out);
  EXPECT_EQ(RowsAsText(ReadWorkbook(gen::ReadBytes(n)), 3, ""),
            RunTool({"export", "--names", ros.string()}).out);
  const Result r = RunTool(
      {"import", ros.string(), "--no-backup", "--table", t.string(), "--names", n.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(gen::ReadBytes(ros), roster);
}

TEST_F(WorkbookTest, ExportAndImportRoundTripByteForByte) {
  // The identity transform checks the tool's own workbooks.
  const Transform same = [](const fs::path& t, const fs::path& n) { return std::pair(t, n); };
  ExpectRoundTrip(dir_, RosterWithTrickyNames(60, true).file, same);
  gen::RosterShape shape;
  shape.players = 400;
  shape.values = gen::FieldValues::RoundTrip;  // hex runs like 0A0B0C0D, 00E5...
  ExpectRoundTrip(dir_, gen::GenerateRoster(shape).file, same);
}

TEST_F(WorkbookTest, EditedWorkbookCellsLandAndBadOnesAreRefused) {
  const auto roster = RosterWithTrickyNames(30, true);
  const fs::path ros = dir_ / "r.ros", table = dir_ / "t.xlsx";
  gen::WriteBytes(ros, roster.file);
  ASSERT_EQ(RunTool({"export", ros.string(), "--xlsx", table.string()}).status, 0);
  Rows rows = AsRows(ReadWorkbook(gen::ReadBytes(table)));
  // Sets the cell in the sheet's row 4, column I, then rewrites the workbook with the same width
  // and imports it; the roster's table must then hold the value.
  rows[3][8] = "33";  // player 2's Age
  gen::WriteBytes(table, Write(rows, rows[0].size()));
  ASSERT_EQ(RunTool({"import", ros.string(), "--no-backup", "--table", table.string()}).status, 0);
  EXPECT_EQ(LoadRoster(ros).Table[9][3], u"33");

  // Each bad case below starts again from the original roster.
  gen::WriteBytes(ros, roster.file);
  rows[5][8] = "x";
  gen::WriteBytes(table, Write(rows, rows[0].size()));
  Result r = RunTool({"import", ros.string(), "--table", table.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(": line 5 (the sheet's row 6), Age: ''x'' is not a valid integer value"),
            std::string::npos)
      << r.err;
  // Dropping a player row leaves 29 lines for a 30-player roster. Given as a names file, the same
  // sheet is wider than 3 columns, so the first extra cell, D1, is named.
  rows.erase(rows.begin() + 2);
  gen::WriteBytes(table, Write(rows, rows[0].size()));
  r = RunTool({"import", ros.string(), "--table", table.string()});
  EXPECT_NE(r.err.find("29 player lines, but the roster has 30"), std::string::npos) << r.err;
  r = RunTool({"import", ros.string(), "--names", table.string()});
  EXPECT_NE(r.err.find(table.string() + ": Cell D1 is not empty, but a names sheet has 3 columns"),
            std::string::npos)
      << r.err;
  // The row rows[4] gets a cell after the last of the 234 columns, in column 235. 9 × 26 + 1 = 235
  // is IA, and rows[4] is sheet row 5, so the cell is IA5.
  rows[4].push_back("extra");
  gen::WriteBytes(table, Write(rows, rows[0].size()));
  r = RunTool({"import", ros.string(), "--table", table.string()});
  EXPECT_NE(r.err.find("Cell IA5 is not empty, but a player sheet has 234 columns"),
            std::string::npos)
      << r.err;
  const auto truncated = gen::ReadBytes(table);
  // A third of the archive cannot be opened as a zip, and the whole message is checked word for
  // word.
  gen::WriteBytes(table, {truncated.begin(), truncated.begin() + truncated.size() / 3});
  r = RunTool({"import", ros.string(), "--table", table.string()});
  EXPECT_EQ(r.err, "orrimax-cli: " + table.string() +
                       ": Not a readable workbook: its zip archive cannot be read (Not a zip "
                       "archive)\n");
  // After every refused import the roster is unchanged, and no temporary file whose name holds
  // ".orrimax-" is left in the folder.
  EXPECT_EQ(gen::ReadBytes(ros), roster.file);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".orrimax-"), std::string::npos);
}

TEST_F(WorkbookTest, WrongWorkbookArgumentsGetClearMessages) {
  const fs::path ros = dir_ / "r.ros";
  gen::WriteBytes(ros, gen::GenerateRoster({}).file);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Wrong or clashing options exit with 2. An output folder that does not exist exits with 1 and
  // names the path.
  const Case cases[] = {
      {{"export", ros.string(), "--xlsx", "a.xlsx", "-o", "b.txt"},
       2,
       "give either -o FILE or --xlsx"},
      {{"export", ros.string(), "--xlsx", "a.xlsx", "--bom"}, 2, "--bom is for texts"},
      {{"export", ros.string(), "--xlsx"}, 2, "option --xlsx needs a value"},
      {{"export", ros.string(), "--xlsx", "/nonexistent/a.xlsx"}, 1, "/nonexistent/a.xlsx: "},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The first argument is the roster, so the comparison confirms that no case wrote to it.
  EXPECT_EQ(gen::ReadBytes(ros), gen::GenerateRoster({}).file);
}

// LibreOffice Calc opens the workbooks and saves them as its own: every cell
// is kept, but for a CR LF inside a cell, which Calc turns into LF. Slow (a
// few seconds, more on a first start), so one modest roster.
TEST_F(WorkbookTest, RoundTripThroughLibreOfficeCalc) {
  // The shell's exit status tells whether soffice is on the PATH.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP()
        << "soffice (libreoffice-calc-nogui) is not installed; scripts/setup.sh installs it";
  // Converts both workbooks in one headless soffice call into dir_/calc, which keeps Calc's output
  // apart from the inputs of the same names. timeout ends a Calc run that hangs after 300 seconds.
  // The paths are quoted in single quotes for the shell.
  const Transform calc = [&](const fs::path& table, const fs::path& names) {
    // A profile of its own, so that runs side by side do not share one.
    const fs::path out = dir_ / "calc";
    const std::string command = "timeout 300 soffice -env:UserInstallation=file://" +
                                (dir_ / "profile").string() + " --headless --convert-to xlsx " +
                                "--outdir '" + out.string() + "' '" + table.string() + "' '" +
                                names.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const auto converted = std::pair(out / table.filename(), out / names.filename());
    // Calc's own workbook, not a copy.
    EXPECT_NE(gen::ReadBytes(converted.first), gen::ReadBytes(table));
    return converted;
  };
  // Without CR LF in any name, Calc's output must match the text exports exactly.
  ExpectRoundTrip(dir_, RosterWithTrickyNames(50, false).file, calc);
}

}  // namespace
}  // namespace orrimax::cli
