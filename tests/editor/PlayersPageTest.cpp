// The player page's rules on real grid models behind a fake window: the
// marker, header and row clicks, the names-bank jump, hidden columns, mouse
// ranges, the input rules, the salary regroup, the name cells following an
// ID, Paste, Copy, Find Next and the group filter.
#include "PlayersPage.h"

#include <gtest/gtest.h>

#include "../core/TestSupport.h"
#include "RosterSession.h"
#include "SessionFakes.h"

namespace orrimax::editor {
namespace {

using orrimax::test::TempDir;
using test::FakeView;

// The window: an 860 by 500 viewport; the player grid's notifications go to
// the page, as the Qt window hands them on.
class Window final : public GridView, public GridListener, public PlayersPageView {
 public:
  // Both pointers are set by the fixture constructor before any grid event arrives, and every
  // forwarding override below dereferences them.
  PlayersPage* page = nullptr;
  RosterSession* session = nullptr;
  // Set through SetDrawFocusSelected; DragAndShiftClickRanges reads it to see a drag turn the
  // focus highlight on and the release turn it off.
  bool drawFocusSelected = false;
  // Each reported SearchState and FilterState is appended, so a test can count the notifications
  // and read them in order.
  std::vector<SearchState> searches;
  std::vector<FilterState> filters;

  // A fixed 860 by 500 viewport makes the visible row count, and so the scroll positions the tests
  // check, the same on every run.
  PixelSize viewportSize() const override { return {860, 500}; }
  void invalidate() override {}
  void invalidateCell(const PixelRect&) override {}
  void layoutChanged() override {}
  void editorShown() override {}
  void editorHidden() override {}
  void editorTextReplaced() override {}

  // The page's rule runs inside the session's Guard, so an error it raises lands in the fake
  // view's error list; if the lambda does not finish, allowed keeps its initial true.
  bool selectCell(int col, int row) override {
    bool allowed = true;
    session->Guard([&] { allowed = page->SelectCell(col, row); });
    return allowed;
  }
  bool keyDown(const KeyPress& key) override {
    page->KeyDown(key);
    return false;
  }
  void getEditText(int col, int row) override { page->GetEditText(col, row); }
  // Guarded because a bad integer typed into a name ID column is reported as an error, as
  // NegativeAndBadNameIds expects.
  void setEditText(int col, int row, std::u16string_view text) override {
    session->Guard([&] { page->SetEditText(col, row, text); });
  }
  void editRestored(int col, int row) override { page->EditRestored(col, row); }
  void mouseDown(unsigned mods, PixelPoint pos) override { page->MouseDown(mods, pos); }
  void mouseMove(PixelPoint pos) override { page->MouseMove(pos); }
  void mouseUp(PixelPoint) override { page->MouseUp(); }
  // Guarded because a name click with an ID out of range or not a number reports an error rather
  // than jumping.
  void fixedCellClick(int col, int row) override {
    session->Guard([&] { page->FixedCellClick(col, row); });
  }

  void SetDrawFocusSelected(bool on) override { drawFocusSelected = on; }
  void SearchChanged(const SearchState& s) override { searches.push_back(s); }
  void FilterChanged(const FilterState& f) override { filters.push_back(f); }
};

class PlayersPageTest : public ::testing::Test {
 protected:
  // Shapes the player grid before any roster is opened: the first four columns get widths 10, 35,
  // 150 and 150 and every other column 70. CellAlignment and the group tests rely on these widths.
  PlayersPageTest() {
    players_.setColCount(kColumnCount);
    players_.setRowCount(2);
    players_.setFixedCols(kFixedColumns);
    players_.setDefaultColWidth(70);
    const int widths[kFixedColumns] = {10, 35, 150, 150};
    for (int c = 0; c < kFixedColumns; ++c) players_.setColWidth(c, widths[c]);
    names_.setColCount(kNamesLengthColumn + 1);
    // Every column before the Data column is fixed.
    names_.setFixedCols(kNamesDataColumn);
    // Both grids draw to the window, but only the player grid's notifications reach the page
    // through it.
    for (GridModel* grid : {&players_, &names_}) grid->view = &window_;
    players_.listener = &window_;
    window_.session = &session_;
    // The page returned here is the one the Window forwards every grid notification to.
    window_.page = &session_.AttachPlayersPage(window_);
  }

  // Bypasses the file dialog by opening the path directly, and stops the test if the roster does
  // not show.
  void Open(const gen::GeneratedRoster& roster) {
    gen::WriteBytes(path_, roster.file);
    session_.OpenFile(path_);
    ASSERT_TRUE(session_.RosterShown());
  }
  void OpenGenerated() {
    gen::RosterShape shape;
    // 40 players fill rows 1 to 40 under the header row, which is why Select All below ends at row
    // 40.
    shape.players = 40;
    shape.values = gen::FieldValues::Realistic;
    Open(gen::GenerateRoster(shape));
  }
  // Rows 1 to 8; the pool's entries 0 to 11 are these names.
  void OpenNamed() {
    // Each pair gives the pool entries shown in columns 2 and 3 of one row; row 6, for example,
    // shows entry 0, Smith, and entry 11, the second Jones.
    Open(gen::RosterWithNames({u"Smith", u"Jones", u"SMITH", u"Smithson", u" Smith", u"", u"Brown",
                               u"Green", u"White", u"Black", u"Gray", u"Jones"},
                              {{0, 1}, {2, 6}, {3, 7}, {4, 8}, {10, 6}, {0, 11}, {9, 6}, {2, 7}}));
  }
  PlayersPage& Page() { return session_.playersPage(); }
  std::u16string Cell(int col, int row) { return std::u16string(players_.cell(col, row)); }
  // Scans data rows from 1 for the marker text in kMarkerColumn; -1 means no row carries it.
  int MarkedRow() {
    for (int r = 1; r < players_.rowCount(); ++r)
      if (players_.cell(kMarkerColumn, r) == kMarker) return r;
    return -1;
  }
  // Types `text` into a cell as keystrokes do: the first opens the editor.
  void TypeInto(int col, int row, std::u16string_view text) {
    players_.moveTo(col, row);
    Type(text);
  }
  // The first character arrives as a key press, which opens the editor with it; each later
  // character is appended through editorTextEdited, so the page sees every keystroke.
  void Type(std::u16string_view text) {
    for (char16_t c : text) {
      if (!players_.editorVisible())
        players_.keyPress({Key::Other, NoModifier, std::u16string(1, c)});
      else
        players_.editorTextEdited(players_.editorText() + c);
    }
  }
  void Press(Key key) { players_.keyPress({key, NoModifier, {}}); }
  PixelPoint Centre(int col, int row) {
    const PixelRect r = players_.cellRect(col, row);
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
  }
  // Press and release at the same cell centre; the modifiers go only with the press.
  void Click(int col, int row, unsigned mods = NoModifier) {
    players_.mousePress(Centre(col, row), true, mods);
    players_.mouseRelease(Centre(col, row), true);
  }

  TempDir dir_;
  std::filesystem::path path_ = dir_ / "Test.ROS";
  FakeView view_;
  Window window_;
  RosterSession session_{view_, view_};
  GridModel& players_ = session_.playersGrid();
  GridModel& names_ = session_.namesGrid();
};

// Header cells are centred unless a column that is not a name column is at least 85 wide: 84 keeps
// Centre, 85 gives Left, while name column 2 at 150 stays centred. Data cells are right-aligned,
// except columns 0, 2 and 3, which are left-aligned.
TEST_F(PlayersPageTest, CellAlignment) {
  using enum CellAlignment;
  const auto at = [&](int col, int row) { return PlayersCellAlignment(players_, col, row); };
  EXPECT_EQ(at(5, 0), Centre);
  EXPECT_EQ(at(0, 0), Centre);
  EXPECT_EQ(at(2, 0), Centre);  // 150 wide, but a name column
  players_.setColWidth(5, 84);
  EXPECT_EQ(at(5, 0), Centre);
  players_.setColWidth(5, 85);
  EXPECT_EQ(at(5, 0), Left);
  for (int col : {1, 4, 234}) EXPECT_EQ(at(col, 3), Right);
  for (int col : {0, 2, 3}) EXPECT_EQ(at(col, 3), Left);
}

// Clicking a data cell moves the marker to its row; a header click and Select All leave it where
// it was, but Up from Select All's corner (234, 40) moves it to row 39.
TEST_F(PlayersPageTest, TheMarkerFollowsTheCurrentRow) {
  OpenGenerated();
  Click(8, 7);
  EXPECT_EQ(MarkedRow(), 7);
  EXPECT_EQ(Page().selectedCell(), (GridCoord{8, 7}));
  Click(9, 0);  // a header
  EXPECT_EQ(MarkedRow(), 7);
  Page().SelectAll();
  EXPECT_EQ(players_.selection(), (GridRect{4, 1, 234, 40}));
  EXPECT_EQ(MarkedRow(), 7);
  Press(Key::Up);  // from the Select All corner, (234, 40)
  EXPECT_EQ(MarkedRow(), 39);
}

// A column header click selects rows 1 to 40 of that column and puts the current cell on the last
// row; a click in column 1 selects the whole row from column 4 to 234 and puts the current cell at
// its end.
TEST_F(PlayersPageTest, HeaderAndRowClicksSelect) {
  OpenGenerated();
  Click(10, 0);
  EXPECT_EQ(players_.selection(), (GridRect{10, 1, 10, 40}));
  EXPECT_EQ(players_.current(), (GridCoord{10, 40}));
  Click(1, 5);
  EXPECT_EQ(players_.selection(), (GridRect{4, 5, 234, 5}));
  EXPECT_EQ(players_.current(), (GridCoord{234, 5}));
  Click(0, 0);  // a corner cell selects its column too
  EXPECT_EQ(players_.selection(), (GridRect{0, 1, 0, 40}));
}

// ID 500 in column 4 opens the names bank at row 501 (entry plus one) and scrolls it so two rows
// show above it; IDs 0 and 1 cannot scroll above row 1. A negative or non-numeric ID reports an
// error and leaves the names bank where it was.
TEST_F(PlayersPageTest, NameClicksJumpToTheNamesBank) {
  OpenGenerated();
  players_.setCell(4, 6, u"500");
  Click(2, 6);
  EXPECT_EQ(view_.page, Page::Names);
  EXPECT_EQ(names_.row(), 501);
  EXPECT_EQ(names_.topRow(), 499);
  for (const char16_t* id : {u"0", u"1"}) {
    players_.setCell(5, 6, id);
    Click(3, 6);
    EXPECT_EQ(names_.topRow(), 1);
  }
  EXPECT_TRUE(view_.errors.empty());
  players_.setCell(5, 6, u"-3");
  Click(3, 6);
  players_.setCell(5, 6, u"abc");
  Click(3, 6);
  EXPECT_EQ(view_.errors, (std::vector<std::u16string>{u"Grid index out of range.",
                                                       u"''abc'' is not a valid integer value."}));
  EXPECT_EQ(names_.topRow(), 1);
}

TEST_F(PlayersPageTest, ArrowsStepOverHiddenColumns) {
  OpenGenerated();
  // Width -1 hides a column.
  for (int c = 6; c <= 14; ++c) players_.setColWidth(c, -1);  // "Bio"
  players_.moveTo(5, 3);
  Press(Key::Right);
  EXPECT_EQ(players_.col(), 15);
  Press(Key::Left);
  EXPECT_EQ(players_.col(), 5);
  // With every column to the right hidden, Right from 178 lands on the last column, 234.
  for (int c = 179; c <= 234; ++c) players_.setColWidth(c, -1);  // "Contract" onwards
  players_.moveTo(178, 3);
  Press(Key::Right);
  EXPECT_EQ(players_.col(), 234);
}

TEST_F(PlayersPageTest, DragAndShiftClickRanges) {
  OpenGenerated();
  players_.mousePress(Centre(6, 3), true, NoModifier);
  players_.mouseMove(Centre(8, 8), true);
  EXPECT_TRUE(window_.drawFocusSelected);
  players_.mouseRelease(Centre(8, 8), true);
  EXPECT_FALSE(window_.drawFocusSelected);
  EXPECT_EQ(players_.selection(), (GridRect{6, 3, 8, 8}));
  EXPECT_EQ(players_.current(), (GridCoord{8, 8}));
  // The marker stays on row 3, where the drag began, although the current cell ends at (8, 8).
  EXPECT_EQ(MarkedRow(), 3);  // the drag leaves the marker where it began
  // Shift-click spans from the current cell (8, 8), not from where the drag began, giving columns
  // 7 to 8 and rows 2 to 8.
  Click(7, 2, Shift);
  EXPECT_EQ(players_.selection(), (GridRect{7, 2, 8, 8}));
}

// One input case: the column, the keystrokes typed and the text both the cell and the editor must
// then hold.
struct Typed {
  int col;
  std::u16string typed, shown;
};

class PlayersPageInput : public PlayersPageTest, public ::testing::WithParamInterface<Typed> {};

// Only the last character typed is examined, against the column's rule.
TEST_P(PlayersPageInput, KeepsWhatTheColumnAllows) {
  OpenGenerated();
  TypeInto(GetParam().col, 4, GetParam().typed);
  EXPECT_EQ(Cell(GetParam().col, 4), GetParam().shown);
  EXPECT_EQ(players_.editorText(), GetParam().shown);
  EXPECT_TRUE(players_.editorVisible());
}

// Each case shows a column's rule through one refused character: column 30 takes one decimal, 70
// only digits up to ten of them and no non-ASCII digit, 230 a leading minus, 150 hex digits of
// either case, and 210 at most six hex digits.
INSTANTIATE_TEST_SUITE_P(
    Columns, PlayersPageInput,
    ::testing::Values(Typed{30, u"75.5", u"75.5"}, Typed{30, u"75.51", u"75.5"},
                      Typed{70, u"4x", u"4"}, Typed{230, u"-12", u"-12"},
                      Typed{150, u"1a2B", u"1a2B"}, Typed{150, u"1g", u"1"},
                      Typed{210, u"FFAA00", u"FFAA00"}, Typed{210, u"FFAA001", u"FFAA00"},
                      Typed{70, u"12345678901", u"1234567890"}, Typed{70, u"4\u0660", u"4"}));

// The page judges only the last character of each edit, so a letter placed earlier by an editor
// change passes; a Backspace that leaves a dot last passes too.
TEST_F(PlayersPageTest, OnlyTheLastCharacterIsExamined) {
  OpenGenerated();
  TypeInto(70, 4, u"45");
  players_.editorTextEdited(u"4x5");  // typed before the 5
  EXPECT_EQ(Cell(70, 4), u"4x5");
  TypeInto(30, 5, u"12.5");
  players_.editorTextEdited(u"12.");  // Backspace
  EXPECT_EQ(Cell(30, 5), u"12.");
  // A full SomeId2 keeps its text: a sixth digit is taken back.
  players_.setCell(223, 6, u"12345");
  // F2 opens the editor on the existing five digits, so the typed 6 would be a sixth and is taken
  // back.
  players_.moveTo(223, 6);
  Press(Key::F2);
  Type(u"6");
  EXPECT_EQ(Cell(223, 6), u"12345");
}

TEST_F(PlayersPageTest, NegativeAndBadNameIds) {
  OpenGenerated();
  TypeInto(4, 9, u"5");
  // A name ID with no matching entry, such as -5, empties the name cell in column 2 without
  // reporting an error.
  players_.editorTextEdited(u"-5");  // the last character, 5, is allowed
  EXPECT_EQ(Cell(4, 9), u"-5");
  EXPECT_EQ(Cell(2, 9), u"");
  EXPECT_TRUE(view_.errors.empty());
  TypeInto(5, 9, u"12");
  const std::u16string before = Cell(3, 9);
  // A non-numeric ID is reported, yet the cell keeps the typed text and the name cell keeps its
  // old text.
  players_.editorTextEdited(u"1x2");
  EXPECT_EQ(view_.errors, std::vector<std::u16string>{u"''1x2'' is not a valid integer value."});
  EXPECT_EQ(Cell(5, 9), u"1x2");
  EXPECT_EQ(Cell(3, 9), before);  // the name cell keeps its old text
}

// Salary column 184 is regrouped in threes with spaces only when the current cell leaves it:
// 1500000 becomes "1 500 000" and 100000 becomes " 100 000", a space before each group of three.
// Text already grouped comes back unchanged after F2, Enter and Right.
TEST_F(PlayersPageTest, SalariesAreRegroupedWhenTheCellMoves) {
  OpenGenerated();
  TypeInto(184, 3, u"1500000");
  EXPECT_EQ(Cell(184, 3), u"1500000");
  Press(Key::Down);
  EXPECT_EQ(Cell(184, 3), u"1 500 000");
  TypeInto(184, 5, u"100000");
  Press(Key::Up);
  EXPECT_EQ(Cell(184, 5), u" 100 000");
  players_.setCell(184, 7, u"1 234 567");
  players_.moveTo(184, 7);
  Press(Key::F2);
  Press(Key::Enter);
  Press(Key::Right);
  EXPECT_EQ(Cell(184, 7), u"1 234 567");
  players_.setCell(184, 7, u"1 234 567");
  players_.moveTo(184, 7);
  Press(Key::F2);
  Press(Key::Enter);
  Press(Key::Right);
  EXPECT_EQ(Cell(184, 7), u"1 234 567");
}

// Each keystroke in an ID refreshes the name: typing 1 shows entry 1 from names row 2, and the 2
// after it makes ID 12, shown from row 13. An ID beyond the last entry shows an empty name and no
// error.
TEST_F(PlayersPageTest, TypedNameIdsRefreshTheNameCells) {
  OpenGenerated();
  const std::u16string entry1(names_.cell(kNamesDataColumn, 2));
  const std::u16string entry12(names_.cell(kNamesDataColumn, 13));
  TypeInto(4, 9, u"1");
  EXPECT_EQ(Cell(2, 9), entry1);
  Type(u"2");
  EXPECT_EQ(Cell(2, 9), entry12);
  TypeInto(5, 9, u"99999");
  EXPECT_EQ(Cell(3, 9), u"");  // beyond the last entry
  EXPECT_TRUE(view_.errors.empty());
}

// Pasting into ID column 4 at row 6 fills rows 6 to 8, the last row, and each pasted ID refreshes
// its name; the whole paste is one undo step.
TEST_F(PlayersPageTest, PastedNameIdsRefreshTheNames) {
  OpenNamed();
  players_.moveTo(4, 6);
  view_.clipboard = u"6\r\n7\r\n8\r\n";
  Page().Paste();
  EXPECT_EQ(Cell(2, 6), u"Brown");
  EXPECT_EQ(Cell(2, 7), u"Green");
  EXPECT_EQ(Cell(2, 8), u"White");  // the last row
  EXPECT_EQ(session_.state().undoLabel, u"Undo Paste");
  players_.moveTo(5, 2);
  view_.clipboard = u"99\r\nx\r\n1\r\n";
  // Guarded because the bad ID x raises an error mid-paste: the paste still writes 1 into row 4,
  // but the name refresh stops before that row, so row 4 keeps White.
  session_.Guard([&] { Page().Paste(); });
  EXPECT_EQ(Cell(3, 2), u"");  // no such entry
  EXPECT_EQ(view_.errors, std::vector<std::u16string>{u"''x'' is not a valid integer value."});
  EXPECT_EQ(Cell(3, 4), u"White");  // the refresh stopped before it
  EXPECT_EQ(Cell(5, 4), u"1");
  // After Select All the paste starts at its corner, the last cell.
  Page().SelectAll();
  // After Select All the paste starts at the selection's corner, the last cell, so 9 lands at
  // (234, 8).
  view_.clipboard = u"9\t8\r\n7\r\n";
  Page().Paste();
  EXPECT_EQ(Cell(234, 8), u"9");
  // After Select All the paste starts at its corner, the last cell.
  Page().SelectAll();
  view_.clipboard = u"9\t8\r\n7\r\n";
  Page().Paste();
  EXPECT_EQ(Cell(234, 8), u"9");
}

// Copy skips hidden column 8 and joins cells with tabs and rows with CRLF, but Paste writes the
// middle value into hidden column 8.
TEST_F(PlayersPageTest, CopyLeavesHiddenColumnsOutPasteWritesThem) {
  OpenNamed();
  players_.setCell(7, 2, u"b");
  players_.setColWidth(8, -1);
  players_.setSelection(MakeGridRect(7, 9, 2, 2));
  Page().Copy();
  EXPECT_EQ(view_.clipboard, u"b\t" + Cell(9, 2) + u"\r\n");
  // A paste writes into hidden columns as into the others.
  players_.moveTo(7, 3);
  view_.clipboard = u"a\tb\tc\r\n";
  Page().Paste();
  EXPECT_EQ(Cell(8, 3), u"b");
}

// Find Next compares whole cell texts and folds only ASCII case, so Smithson and " Smith" never
// match. It starts below the current row, keeps the current column, stays put when nothing further
// matches, and requires both texts when both have columns. The last flag searches upward. A salary
// is compared as shown, spaces included, so 1000000 misses "1 000 000".
TEST_F(PlayersPageTest, FindMatchesWholeTextsFoldingOnlyAsciiLetters) {
  OpenNamed();
  const auto find = [&](SearchState s) {
    Page().SetSearch(s);
    Page().FindNext();
    return players_.row();
  };
  players_.moveTo(6, 1);
  EXPECT_EQ(find({u"smith", u"", 2, 0, false}), 2);  // SMITH; row 1 is no candidate
  EXPECT_EQ(find({u"smith", u"", 2, 0, false}), 6);  // Smithson and " Smith" pass
  // The found row is scrolled to the top as far as the grid allows: the top row is never below 1
  // and never past the last full page.
  EXPECT_EQ(players_.topRow(), std::clamp(players_.rowCount() - players_.visibleRowCount(), 1, 6));
  EXPECT_EQ(find({u"smith", u"", 2, 0, false}), 8);
  EXPECT_EQ(find({u"smith", u"", 2, 0, false}), 8);  // nothing further down
  EXPECT_EQ(players_.col(), 6);
  players_.moveTo(6, 1);
  EXPECT_EQ(find({u"smith", u"green", 2, 3, false}), 8);
  EXPECT_EQ(find({u"", u"brown", 0, 3, true}), 7);
  EXPECT_EQ(find({u"", u"brown", 0, 3, true}), 5);
  // A text without a column is not looked for.
  EXPECT_EQ(find({u"x", u"brown", 0, 3, true}), 2);
  players_.setCell(182, 4, u"1 000 000");
  players_.moveTo(6, 1);
  EXPECT_EQ(find({u"1000000", u"", 182, 0, false}), 1);
  EXPECT_EQ(find({u"1 000 000", u"", 182, 0, false}), 4);
}

TEST_F(PlayersPageTest, ASecondTextWithoutColumnLooksInLastName) {
  // With no roster open, SetSearch reports nothing to the window.
  Page().SetSearch({u"", u"a", 0, -1, false});  // no roster: the choosers are empty
  EXPECT_TRUE(window_.searches.empty());
  OpenNamed();
  Page().SetSearch({u"", u"", 0, -1, false});
  Page().SetSearch({u"", u"a", 0, -1, false});
  // Of the two calls after opening, only the second, whose second text has no column, is reported,
  // and it comes back with col2 set to kLastNameColumn.
  ASSERT_EQ(window_.searches.size(), 1u);
  EXPECT_EQ(window_.searches[0].col2, kLastNameColumn);
  EXPECT_EQ(Page().search().col2, kLastNameColumn);
}

// Runs without a roster: hiding group 6 sets columns 179 to 188 to -1 and leaves their neighbours
// alone. Showing it again gives every one width 70, so column 180's earlier 120 is not restored.
// Each fold toggle reports a FilterChanged.
TEST_F(PlayersPageTest, GroupsShowAndHideAndTheStripFolds) {
  players_.setColWidth(180, 120);
  Page().SetGroupShown(6, false);  // Contract
  for (int c = 179; c <= 188; ++c) EXPECT_EQ(players_.colWidth(c), -1);
  EXPECT_EQ(players_.colWidth(178), 70);
  EXPECT_EQ(players_.colWidth(189), 70);
  Page().SetGroupShown(6, true);
  for (int c = 179; c <= 188; ++c) EXPECT_EQ(players_.colWidth(c), 70);
  Page().ToggleFold();
  Page().ToggleFold();
  ASSERT_EQ(window_.filters.size(), 2u);
  EXPECT_TRUE(window_.filters[0].folded);
  EXPECT_FALSE(window_.filters[1].folded);
}

}  // namespace
}  // namespace orrimax::editor
