/*
 * Tests copying a block of cells to tab-separated, CR LF-ended text and pasting such text back
 * from the current cell. Both work on a ColumnStore built over four columns of four rows.
 * SelectionText takes a predicate that says which columns are hidden. PasteText takes the current
 * cell, a count of 4 and the text, and returns how many lines it found. Each test builds its own
 * Cells, so no state passes from one case to the next.
 */
#include "ClipboardText.h"

#include <gtest/gtest.h>

#include <array>

namespace orrimax::editor {
namespace {

// Four columns of four rows; cells "old" unless set.
class Cells {
 public:
  // Every cell starts as "old", so a test can tell a written cell from one left alone.
  Cells() {
    for (ColumnList& column : columns_)
      for (int r = 0; r < 4; ++r) column.push_back(u"old");
  }
  std::array<ColumnList, 4> columns_;
  // Members are built in the order they are declared. columns_ therefore exists before store takes
  // pointers into it; swapping the two declarations would give store pointers to columns not yet
  // built.
  ColumnStore store{{&columns_[0], &columns_[1], &columns_[2], &columns_[3]}};
};

TEST(ClipboardText, CopyLeavesHiddenColumnsOutWithTheirSeparator) {
  Cells cells;
  const char16_t* texts[2][3] = {{u"a", u"b", u"c"}, {u"d", u"e", u"f"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) cells.store.setCell(1 + c, 2 + r, texts[r][c]);
  // The block covers columns 1 to 3 and rows 2 to 3, exactly the six cells written above.
  const GridRect block{1, 2, 3, 3};
  // hide(n) gives a predicate that is true only for column n; hide(-1) hides nothing, since no
  // column is -1.
  const auto hide = [](int hidden) { return [hidden](int col) { return col == hidden; }; };
  EXPECT_EQ(SelectionText(cells.store, block, hide(-1)), u"a\tb\tc\r\nd\te\tf\r\n");
  // Hiding the middle column drops its text and one tab.
  EXPECT_EQ(SelectionText(cells.store, block, hide(2)), u"a\tc\r\nd\tf\r\n");
  // Hiding the last column drops its text but keeps the tab before it, so each line ends in
  // "\t\r\n".
  EXPECT_EQ(SelectionText(cells.store, block, hide(3)), u"a\tb\t\r\nd\te\t\r\n");
  // A one-cell block gives the cell's text followed by a line end.
  EXPECT_EQ(SelectionText(cells.store, {1, 0, 1, 0}, hide(-1)), u"old\r\n");
}

struct PasteCase {
  const char* name;
  std::u16string_view text;
  int col;
  std::u16string_view expected[2][3];  // rows 1 and 2 from column `col`; none: "old"
  int lines;
};

class Paste : public testing::TestWithParam<PasteCase> {};

TEST_P(Paste, WritesFromTheCurrentCell) {
  const PasteCase& p = GetParam();
  Cells cells;
  // The returned count is checked even where lines fall below the last row: the "below the last
  // row" case counts four lines but has only rows 1 and 2 checked.
  EXPECT_EQ(PasteText(cells.store, {p.col, 1}, 4, p.text), p.lines);
  // Entries a case leaves out are default string_views with null data(), which this check reads as
  // "old". An explicit u"" has non-null data, so it expects an empty cell. Columns past the fourth
  // are skipped.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3 && p.col + c < 4; ++c)
      EXPECT_EQ(cells.store.cell(p.col + c, 1 + r),
                p.expected[r][c].data() ? p.expected[r][c] : u"old")
          << p.name << r << c;
  // Pasting starts at row 1, so row 0 above the current cell must stay untouched.
  EXPECT_EQ(cells.store.cell(p.col, 0), u"old");
}

// Other programs' text: LF alone ends a line, and the last line counts
// without a line end; with CR LF, text after the last one is not pasted.
INSTANTIATE_TEST_SUITE_P(
    Table, Paste,
    testing::Values(
        PasteCase{"block", u"1\t2\r\n3\t4\r\n", 0, {{u"1", u"2", u"old"}, {u"3", u"4", u"old"}}, 2},
        PasteCase{"no line end", u"1\t2", 0, {{u"1", u"2", u"old"}, {u"old", u"old", u"old"}}, 1},
        PasteCase{"LF", u"1\t2\n3\t4\n", 0, {{u"1", u"2", u"old"}, {u"3", u"4", u"old"}}, 2},
        PasteCase{"LF, last line open", u"1\n2", 0, {{u"1", u"old"}, {u"2", u"old"}}, 2},
        PasteCase{"after the last CR LF", u"1\r\n2", 0, {{u"1"}, {u"old"}}, 1},
        PasteCase{"trailing tab", u"x\t\r\n", 0, {{u"x", u"old"}, {u"old"}}, 1},
        PasteCase{"empty middle cell", u"x\t\ty\r\n", 0, {{u"x", u"", u"y"}, {u"old"}}, 1},
        PasteCase{"right edge", u"a\tb\tc\r\n", 2, {{u"a", u"b"}, {u"old", u"old"}}, 1},
        PasteCase{"empty line", u"\r\n3\r\n", 0, {{u"old"}, {u"3"}}, 2},
        PasteCase{"below the last row", u"1\r\n2\r\n3\r\n4\r\n", 0, {{u"1"}, {u"2"}}, 4},
        PasteCase{"nothing", u"", 0, {{u"old"}, {u"old"}}, 0}));

}  // namespace
}  // namespace orrimax::editor
