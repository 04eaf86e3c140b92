// The player page's rules: the marker row, the salary regroup, hidden
// columns, mouse ranges, the cell input rules, the clipboard commands, Find
// Next and the group filter.
#include "PlayersPage.h"

#include <algorithm>

#include "ClipboardText.h"
#include "Functions.h"
#include "RosterSession.h"

namespace orrimax::editor {
namespace {

const ColumnInfo& Column(int col) {
  return kColumns[static_cast<std::size_t>(col)];
}

// Only the last character typed is checked: the ones before it passed.
bool Accepts(const InputRule& rule, std::u16string_view text) {
  const char16_t last = text.back();
  if (last > 0xFF || text.size() > static_cast<std::size_t>(rule.maxLength)) return false;
  return rule.allowed.find(last) != std::u16string_view::npos;
}

// Only A to Z fold; every other character must be identical.
bool SameText(std::u16string_view a, std::u16string_view b) {
  const auto fold = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
  return std::ranges::equal(a, b, {}, fold, fold);
}

bool IsNameId(int col) {
  return col == kLNameIdColumn || col == kFNameIdColumn;
}

}  // namespace

CellAlignment PlayersCellAlignment(const GridModel& grid, int col, int row) {
  if (row > 0)
    return (col == kMarkerColumn || col == kLastNameColumn || col == kFirstNameColumn)
               ? CellAlignment::Left
               : CellAlignment::Right;
  return col >= kFirstDataColumn && grid.colWidth(col) >= grid.defaultColWidth() + 15
             ? CellAlignment::Left
             : CellAlignment::Centre;
}

PlayersPage::PlayersPage(RosterSession& session, GridModel& grid, GridModel& names,
                         ShellView& shell, PlayersPageView& view)
    : session_(session), grid_(grid), names_(names), shell_(shell), view_(view) {}

bool PlayersPage::SelectCell(int col, int row) {
  grid_.setCell(kMarkerColumn, selected_.Row, u"");
  grid_.setCell(kMarkerColumn, row, kMarker);
  selected_ = {col, row};
  GridCoord& regroup = session_.pendingRegroup;
  if (regroup.Row != 0) {
    const std::u16string digits = RemoveSpaces(grid_.cell(regroup.Col, regroup.Row));
    grid_.setCell(regroup.Col, regroup.Row, RegroupDigits(digits));
    regroup.Row = 0;
  }
  session_.EndStep();
  return true;
}

void PlayersPage::FixedCellClick(int col, int row) {
  const int last = grid_.rowCount() - 1;
  if (row == 0) {
    grid_.setSelection(MakeGridRect(col, col, 1, last));
  } else if (col == kLastNameColumn || col == kFirstNameColumn) {
    shell_.ShowPage(Page::Names);
    const int target = session_.names().RowOfEntry(grid_.cell(IdColumnOfName(col), row));
    names_.moveTo(names_.col(), target);
    if (names_.row() != target) return;  // the names bank kept its row
    // Two rows of context above the entry, but never above the first entry.
    names_.setTopRow(std::max(target - 2, 1));
  } else if (col == kMarkerColumn || col == kRowNumberColumn) {
    grid_.setSelection(MakeGridRect(kFirstDataColumn, kLastColumn, row, row));
  }
}

void PlayersPage::KeyDown(const KeyPress& key) {
  const int current = grid_.col();
  if (key.key == Key::Right) {
    if (!grid_.isHidden(current + 1)) return;
    int c = current + 2;
    while (c < grid_.colCount() && grid_.isHidden(c)) ++c;
    grid_.setCol(c - 1);
  } else if (key.key == Key::Left) {
    if (!grid_.isHidden(current - 1)) return;
    int c = current - 2;
    while (c > 0 && grid_.isHidden(c)) --c;
    grid_.setCol(c + 1);
  }
  // The grid's own one-column move follows.
}

void PlayersPage::MouseDown(unsigned modifiers, PixelPoint pos) {
  const GridCoord cell = grid_.nearestCell(pos);
  if ((modifiers & Shift) && cell != mouseCell_) {
    grid_.setSelection(MakeGridRect(mouseCell_.Col, cell.Col, mouseCell_.Row, cell.Row));
  } else {
    dragging_ = true;
    mouseCell_ = cell;
  }
}

void PlayersPage::MouseMove(PixelPoint pos) {
  if (!dragging_) return;
  const GridCoord cell = grid_.nearestCell(pos);
  if (cell == mouseCell_) return;
  view_.SetDrawFocusSelected(true);
  grid_.setSelection(MakeGridRect(selected_.Col, cell.Col, selected_.Row, cell.Row));
  mouseCell_ = cell;
}

void PlayersPage::MouseUp() {
  view_.SetDrawFocusSelected(false);
  dragging_ = false;
}

void PlayersPage::GetEditText(int col, int row) {
  // A cell edit is one step, from the editor opening to the cell moving on.
  session_.ContinueTyping(grid_, col, row);
  if (Column(col).salary) session_.pendingRegroup = {col, row};
}

void PlayersPage::SetEditText(int col, int row, std::u16string_view text) {
  if (text.empty()) return;
  if (!Accepts(*Column(col).rule, text)) {
    grid_.setCell(col, row, text.substr(0, text.size() - 1));
    grid_.setEditorMode(true);
    return;
  }
  if (IsNameId(col)) session_.names().FollowNameId(col, row);
}

void PlayersPage::EditRestored(int col, int row) {
  // The name follows the ID put back, as it followed each ID typed; an ID
  // that never parsed leaves the name as the typing left it.
  if (IsNameId(col)) session_.names().FollowNameId(col, row, true);
}

void PlayersPage::SelectAll() {
  session_.EndEditing();
  grid_.setSelection(MakeGridRect(kFirstDataColumn, kLastColumn, 1, grid_.rowCount() - 1));
}

void PlayersPage::Copy() {
  shell_.SetClipboardText(
      SelectionText(grid_, grid_.selection(), [this](int col) { return grid_.isHidden(col); }));
}

void PlayersPage::Paste() {
  session_.EndEditing();
  RosterSession::Step step(session_, "Paste", grid_);
  const int lines = PasteText(grid_, grid_.current(), grid_.colCount(), shell_.ClipboardText());
  const int col = grid_.col();
  if (!IsNameId(col)) return;
  for (int r = grid_.row(); r < grid_.row() + lines && r < grid_.rowCount(); ++r) {
    session_.names().FollowNameId(kLNameIdColumn, r);
    session_.names().FollowNameId(kFNameIdColumn, r);
  }
}

void PlayersPage::FindNext() {
  const SearchState& s = search_;
  const bool first = !s.text1.empty() && s.col1 > 0;
  const bool second = !s.text2.empty() && s.col2 > 0;
  if (!first && !second) return;
  const int step = s.up ? -1 : 1;
  for (int r = grid_.row() + step; r >= 1 && r < grid_.rowCount(); r += step) {
    if (first && !SameText(grid_.cell(s.col1, r), s.text1)) continue;
    if (second && !SameText(grid_.cell(s.col2, r), s.text2)) continue;
    grid_.setTopRow(r);
    grid_.setRow(r);
    return;
  }
}

void PlayersPage::SetSearch(const SearchState& search) {
  const bool typed = search.text2 != search_.text2;
  search_ = search;
  // The chooser's item k names column k; it has items while a roster is shown.
  if (typed && !search_.text2.empty() && search_.col2 == -1 && session_.RosterShown()) {
    search_.col2 = kLastNameColumn;
    view_.SearchChanged(search_);
  }
}

void PlayersPage::SetGroupShown(int group, bool shown) {
  filter_.shown[static_cast<std::size_t>(group)] = shown;
  ShowGroup(group);
}

void PlayersPage::SetGroupsShown(const std::array<bool, kGroupCount>& shown) {
  filter_.shown = shown;
  for (int g = 0; g < kGroupCount; ++g) ShowGroup(g);
  view_.FilterChanged(filter_);
}

void PlayersPage::ToggleFold() {
  filter_.folded = !filter_.folded;
  view_.FilterChanged(filter_);
}

void PlayersPage::ShowGroup(int group) {
  const ColumnGroup& g = kColumnGroups[static_cast<std::size_t>(group)];
  const bool shown = filter_.shown[static_cast<std::size_t>(group)];
  for (int c = g.First; c <= g.Last; ++c)
    grid_.setColWidth(c, shown ? grid_.defaultColWidth() : -1);
}

}  // namespace orrimax::editor
