// The grid's rules without a toolkit: cells and columns, geometry with hidden
// columns, navigation, selection, the order of the notifications, the veto,
// the cell editor's sequence and Escape, the mouse.
#include "GridModel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace orrimax::editor {
namespace {

// Narrows each UTF-16 unit to a char, which is enough for the ASCII text the log records.
std::string Narrow(std::u16string_view text) {
  return std::string(text.begin(), text.end());
}

// A viewport of 600 by 400 pixels that logs the notifications.
class Recorder final : public GridView, public GridListener {
 public:
  // One entry per notification, in the order they came, for the tests to compare whole.
  std::vector<std::string> log;
  // When set, selectCell answers false; the grid then neither moves nor closes the editor.
  bool veto = false;

  PixelSize viewportSize() const override { return {600, 400}; }
  void invalidate() override {}
  void invalidateCell(const PixelRect&) override {}
  void layoutChanged() override {}
  void editorShown() override {}
  void editorHidden() override {}
  void editorTextReplaced() override {}

  // The request is logged before the answer, so a vetoed move still shows in the log.
  bool selectCell(int col, int row) override {
    log.push_back("select " + Cell(col, row));
    return !veto;
  }
  void getEditText(int col, int row) override { log.push_back("get " + Cell(col, row)); }
  void setEditText(int col, int row, std::u16string_view text) override {
    log.push_back("set " + Cell(col, row) + " " + Narrow(text));
  }
  void editRestored(int col, int row) override { log.push_back("restored " + Cell(col, row)); }
  void mouseDown(unsigned, PixelPoint) override { log.push_back("down"); }
  void mouseUp(PixelPoint) override { log.push_back("up"); }
  void fixedCellClick(int col, int row) override { log.push_back("fixed " + Cell(col, row)); }

 private:
  static std::string Cell(int col, int row) {
    return std::to_string(col) + "," + std::to_string(row);
  }
};

// 20 columns of 65536 rows with two fixed columns and one fixed row, so the first movable cell is
// 2,1. Every column is 70 pixels wide.
class GridModelTest : public ::testing::Test {
 protected:
  GridModelTest() {
    grid.view = &recorder;
    grid.listener = &recorder;
    grid.setColCount(20);
    grid.setRowCount(65536);
    grid.setFixedCols(2);
    grid.setFixedRows(1);
    grid.setDefaultColWidth(70);
  }
  GridCoord At() const { return grid.current(); }
  // Builds the key event from the key, its modifiers and the text it would type.
  void Press(Key key, unsigned mods = NoModifier, std::u16string text = {}) {
    grid.keyPress({key, mods, std::move(text)});
  }
  // Taken from cellRect, so clicks follow column widths and hidden columns.
  PixelPoint Centre(int col, int row) const {
    const PixelRect r = grid.cellRect(col, row);
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
  }
  // A press and a release at the same point, over the same cell, count as a click on it.
  void Click(int col, int row) {
    grid.mousePress(Centre(col, row), true, NoModifier);
    grid.mouseRelease(Centre(col, row), true);
  }

  Recorder recorder;
  GridModel grid;
};

TEST_F(GridModelTest, ColumnsMoveInAndOutWhole) {
  ColumnList list;
  for (char16_t c : std::u16string(u"abc")) list.push_back(std::u16string(1, c));
  // Three entries are padded out to the row count, so cells past them read as empty. clearCells
  // empties the text but keeps the row count.
  grid.setColumn(5, std::move(list));
  EXPECT_EQ(grid.column(5).size(), 65536u);
  EXPECT_EQ(grid.cell(5, 2), u"c");
  EXPECT_EQ(grid.cell(5, 3), u"");
  grid.clearCells();
  EXPECT_EQ(grid.cell(5, 2), u"");
  EXPECT_EQ(grid.rowCount(), 65536);
}

TEST_F(GridModelTest, GeometryStepsOverHiddenColumns) {
  EXPECT_EQ(grid.colWidth(7), 70);
  EXPECT_EQ(grid.colWidth(400), 70);  // beyond the columns: the default
  // One pixel of grid line right of and below every cell.
  EXPECT_EQ(grid.cellRect(3, 1), (PixelRect{213, 25, 70, 24}));
  // Below the fixed row, 400 − 25 = 375 pixels hold 375 / 25 = 15 whole rows.
  EXPECT_EQ(grid.visibleRowCount(), 15);
  // A width of -1 hides the column: its rect is empty and column 4 moves left to 213.
  grid.setColWidth(3, -1);
  EXPECT_TRUE(grid.isHidden(3));
  EXPECT_TRUE(grid.cellRect(3, 1).empty());
  EXPECT_EQ(grid.cellRect(4, 1).X, 213);
  EXPECT_EQ(grid.mouseToCell(Centre(4, 1)), (GridCoord{4, 1}));
  EXPECT_EQ(grid.mouseToCell({-5, 10}), (GridCoord{}));
  // No upper clamp on rows here: y 100000 gives row 100000 / 25 = 4000, while x -4 goes to column
  // 0.
  EXPECT_EQ(grid.nearestCell({-4, 100000}), (GridCoord{0, 4000}));
  grid.setColCount(3);
  // With three columns the grid ends at 213, so x 590 lies past every cell.
  EXPECT_EQ(grid.mouseToCell({590, 100}), (GridCoord{}));
}

struct Navigation {
  const char* name;
  GridCoord from;
  Key key;
  unsigned mods;
  GridCoord to;
  GridRect selection;
  friend void PrintTo(const Navigation& n, std::ostream* os) { *os << n.name; }
};

class GridNavigation : public GridModelTest, public ::testing::WithParamInterface<Navigation> {};

TEST_P(GridNavigation, MovesTheCurrentCell) {
  const Navigation& n = GetParam();
  // Hidden columns 6, 7 and 19 make Tab and Backtab jump between 5 and 8, and wrap between 18 and
  // 2 of the next or previous row. Ctrl+End still goes to column 19.
  grid.setColWidth(6, -1);
  grid.setColWidth(7, -1);
  grid.setColWidth(19, -1);
  grid.moveTo(n.from.Col, n.from.Row);
  // Cleared after moveTo, so only the key's own notification is compared.
  recorder.log.clear();
  Press(n.key, n.mods);
  EXPECT_EQ(At(), n.to);
  EXPECT_EQ(grid.selection(), n.selection);
  // Every move goes through select-cell, once, before it happens.
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"select " + std::to_string(n.to.Col) + "," +
                                                    std::to_string(n.to.Row)}));
  // The new current row must have been scrolled into view: topRow ≤ row < topRow + 15.
  EXPECT_LE(grid.topRow(), n.to.Row);
  EXPECT_GT(grid.topRow() + grid.visibleRowCount(), n.to.Row);
}

// PageDown moves by the 15 visible rows, from 1 to 16. PageUp stops at row 1, the first row that
// is not fixed. Shift+Down stretches the selection from the anchor, while other keys shrink it to
// the new cell.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridNavigation,
    ::testing::Values(
        Navigation{"Right", {3, 2}, Key::Right, NoModifier, {4, 2}, {4, 2, 4, 2}},
        Navigation{"ShiftDown", {3, 2}, Key::Down, Shift, {3, 3}, {3, 2, 3, 3}},
        Navigation{"Home", {9, 5}, Key::Home, NoModifier, {2, 5}, {2, 5, 2, 5}},
        Navigation{"CtrlEnd", {3, 2}, Key::End, Ctrl, {19, 65535}, {19, 65535, 19, 65535}},
        Navigation{"CtrlHome", {9, 500}, Key::Home, Ctrl, {2, 1}, {2, 1, 2, 1}},
        Navigation{"PageDown", {3, 1}, Key::PageDown, NoModifier, {3, 16}, {3, 16, 3, 16}},
        Navigation{"PageUpStopsAtTheTop", {3, 4}, Key::PageUp, NoModifier, {3, 1}, {3, 1, 3, 1}},
        Navigation{"TabOverHidden", {5, 3}, Key::Tab, NoModifier, {8, 3}, {8, 3, 8, 3}},
        Navigation{"ShiftTabOverHidden", {8, 3}, Key::Tab, Shift, {5, 3}, {5, 3, 5, 3}},
        Navigation{"Backtab", {8, 3}, Key::Backtab, NoModifier, {5, 3}, {5, 3, 5, 3}},
        Navigation{"TabPastTheRowEnd", {18, 3}, Key::Tab, NoModifier, {2, 4}, {2, 4, 2, 4}},
        Navigation{
            "ShiftTabBeforeTheRowStart", {2, 4}, Key::Backtab, NoModifier, {18, 3}, {18, 3, 18, 3}},
        Navigation{"TabInTheLastRowWraps",
                   {18, 65535},
                   Key::Tab,
                   NoModifier,
                   {2, 65535},
                   {2, 65535, 2, 65535}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both the key and the click ask select-cell and are refused, yet the mouse down and up are still
// reported.
TEST_F(GridModelTest, AVetoKeepsTheCurrentCellAndTheEditor) {
  grid.moveTo(3, 2);
  grid.showEditor();
  recorder.veto = true;
  recorder.log.clear();
  Press(Key::Down);
  Click(6, 7);
  EXPECT_EQ(At(), (GridCoord{3, 2}));
  EXPECT_TRUE(grid.editorVisible());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"select 3,3", "select 6,7", "down", "up"}));
}

TEST_F(GridModelTest, TheSelectionSetterNeitherNotifiesNorScrolls) {
  recorder.log.clear();
  // The rect is normalised to left 4, top 5, right 9, bottom 30000, with the anchor at 4,5 and the
  // current cell at 9,30000. topRow stays 1 because this setter does not scroll.
  grid.setSelection(MakeGridRect(9, 4, 30000, 5));
  EXPECT_EQ(grid.selection(), (GridRect{4, 5, 9, 30000}));
  EXPECT_EQ(At(), (GridCoord{9, 30000}));
  EXPECT_EQ(grid.anchor(), (GridCoord{4, 5}));
  EXPECT_EQ(grid.topRow(), 1);
  EXPECT_TRUE(recorder.log.empty());
}

TEST_F(GridModelTest, TheEditorNotifiesInOrderAndEscapeRestoresTheOpeningText) {
  grid.setCell(3, 2, u"12");
  grid.moveTo(3, 2);
  recorder.log.clear();
  // The editor first fetches the cell's text ("get"), then the typed "4" replaces it. Each later
  // edit writes the cell at once.
  Press(Key::Other, NoModifier, u"4");  // a printable key opens the editor with it
  grid.editorTextEdited(u"45");
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"get 3,2", "set 3,2 4", "set 3,2 45"}));
  EXPECT_EQ(grid.cell(3, 2), u"45");
  // Another operation writes the cell: the editor shows it again.
  grid.setCell(3, 2, u"4");
  EXPECT_EQ(grid.editorText(), u"4");
  // Replacing the editor's text is silent: the edit goes on as one.
  recorder.log.clear();
  grid.replaceEditorText(u"47");
  EXPECT_EQ(grid.cell(3, 2), u"47");
  EXPECT_EQ(grid.editorText(), u"47");
  // Escape puts back "12", the text from when the editor opened, even though setCell and
  // replaceEditorText came in between.
  Press(Key::Escape);
  EXPECT_FALSE(grid.editorVisible());
  EXPECT_EQ(grid.cell(3, 2), u"12");
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"restored 3,2"}));
  // Enter and F2 open the editor on the cell's text; Enter closes it again.
  recorder.log.clear();
  Press(Key::Enter);
  EXPECT_TRUE(grid.editorVisible());
  EXPECT_EQ(grid.editorText(), u"12");
  Press(Key::Enter);
  EXPECT_FALSE(grid.editorVisible());
  Press(Key::F2);
  // Only the two openings are logged: Escape after no edit restores nothing.
  Press(Key::Escape);  // nothing changed: nothing to restore
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"get 3,2", "get 3,2"}));
  // With Ctrl the key types nothing.
  Press(Key::Other, Ctrl, u"c");
  EXPECT_FALSE(grid.editorVisible());
}

TEST_F(GridModelTest, TheMousePressComesBeforeMouseDownAndFixedClicksOnRelease) {
  recorder.log.clear();
  Click(5, 3);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"select 5,3", "down", "up"}));
  EXPECT_FALSE(grid.editorVisible());
  // The cell is already current after the first click, so the second click opens the editor.
  Click(5, 3);  // the current cell: the editor opens
  EXPECT_TRUE(grid.editorVisible());
  recorder.log.clear();
  // Clicks on fixed cells report "fixed" between down and up, on the release, and do not move the
  // current cell. A release over another cell reports none.
  Click(6, 0);
  Click(0, 4);
  grid.mousePress(Centre(1, 0), true, NoModifier);
  grid.mouseRelease(Centre(4, 0), true);  // released over another cell: no click
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"down", "fixed 6,0", "up", "down", "fixed 0,4",
                                                    "up", "down", "up"}));
  EXPECT_EQ(At(), (GridCoord{5, 3}));
}

TEST_F(GridModelTest, HeaderBordersResizeColumnsWhenAllowed) {
  // One pixel right of column 3's header rect is the grid line between columns 3 and 4. It only
  // counts as a border once colSizing is on.
  const PixelPoint border{grid.cellRect(3, 0).right() + 1, 10};
  EXPECT_EQ(grid.borderAt(border), -1);
  grid.colSizing = true;
  EXPECT_EQ(grid.borderAt(border), 3);
  recorder.log.clear();
  grid.mousePress(border, true, NoModifier);
  grid.mouseMove({border.X + 30, 10}, true);
  grid.mouseRelease({border.X + 30, 10}, true);
  // Dragging the border 30 pixels makes the width 70 + 30 = 100, and no select or mouse
  // notification is logged.
  EXPECT_EQ(grid.colWidth(3), 100);
  EXPECT_TRUE(recorder.log.empty());
}

TEST(GridModelEditorKeys, TheArrowsLeaveTheEditorOnlyAtTheEdgeOfItsText) {
  // The caret is checked against a text 3 units long. Left passes only at caret 0, Right only at
  // caret 3, and either only with no selection and no modifier. Tab and Escape pass anywhere, Home
  // never.
  const auto passes = [](Key key, unsigned mods, int caret, bool selection) {
    return GridModel::editorPassesKey({key, mods, {}}, caret, 3, selection);
  };
  EXPECT_TRUE(passes(Key::Left, NoModifier, 0, false));
  EXPECT_FALSE(passes(Key::Left, NoModifier, 1, false));
  EXPECT_FALSE(passes(Key::Left, NoModifier, 0, true));
  EXPECT_FALSE(passes(Key::Left, Shift, 0, false));
  EXPECT_TRUE(passes(Key::Right, NoModifier, 3, false));
  EXPECT_FALSE(passes(Key::Right, NoModifier, 2, false));
  EXPECT_TRUE(passes(Key::Tab, NoModifier, 1, false));
  EXPECT_TRUE(passes(Key::Escape, NoModifier, 1, false));
  EXPECT_FALSE(passes(Key::Home, NoModifier, 1, false));
}

}  // namespace
}  // namespace orrimax::editor
