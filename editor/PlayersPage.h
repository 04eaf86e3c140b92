// The player page's rules, free of any toolkit: the current-row marker and
// the pending salary regroup as the selection moves, stepping over hidden
// columns, the mouse ranges and the header and row clicks, the cell input
// rules, Select All, Copy and Paste, Find Next and the column group filter.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Catalogue.h"
#include "GridModel.h"
#include "ShellView.h"

namespace orrimax::editor {

class RosterSession;

// Where a player cell's text sits: the marker and the names left, numbers
// right; a header wide enough shows its whole text from the left, others
// centre on their short name.
CellAlignment PlayersCellAlignment(const GridModel& grid, int col, int row);

// The search bar: two texts, the column each is looked for in (the
// chooser's item k names column k; 0 or -1: that text is not looked for),
// and Search Up.
struct SearchState {
  std::u16string text1, text2;
  int col1 = 0, col2 = 0;
  bool up = false;
  bool operator==(const SearchState&) const = default;
};

// The group filter strip: which groups' columns show, and whether the strip
// is folded to its caption.
struct FilterState {
  std::array<bool, kGroupCount> shown{};
  bool folded = false;
  bool operator==(const FilterState&) const = default;
};

// What the window shows of the page beyond the grid's cells.
class PlayersPageView {
 public:
  // While a range is dragged the focused cell is drawn as selected.
  virtual void SetDrawFocusSelected(bool on) = 0;
  virtual void SearchChanged(const SearchState& search) = 0;
  virtual void FilterChanged(const FilterState& filter) = 0;

 protected:
  ~PlayersPageView() = default;
};

class PlayersPage {
 public:
  // `grid` is the player grid's model, `cells` the same grid as the session
  // reaches it; `names` is the names bank's grid.
  PlayersPage(RosterSession& session, GridModel& grid, GridModel& names, ShellView& shell,
              PlayersPageView& view);

  // ---- The grid's notifications ----
  bool SelectCell(int col, int row);
  void FixedCellClick(int col, int row);
  void KeyDown(const KeyPress& key);
  void MouseDown(unsigned modifiers, PixelPoint pos);
  void MouseMove(PixelPoint pos);
  void MouseUp();
  void GetEditText(int col, int row);
  void SetEditText(int col, int row, std::u16string_view text);
  void EditRestored(int col, int row);
  // The roster's cells were cleared from the grid: the marker starts again on row 1.
  void RosterCleared() { selected_.Row = 1; }

  // ---- Commands ----
  void SelectAll();
  void Copy();
  void Paste();
  void FindNext();

  // ---- Search bar and group filter ----
  const SearchState& search() const { return search_; }
  // The bar's widgets report their values; a second text typed with no
  // column chosen looks in Last Name.
  void SetSearch(const SearchState& search);
  const FilterState& filter() const { return filter_; }
  void SetGroupShown(int group, bool shown);
  // The strip's fold button.
  void ToggleFold();
  // The settings read: each group's columns shown or hidden.
  void SetGroupsShown(const std::array<bool, kGroupCount>& shown);

  GridCoord selectedCell() const { return selected_; }

 private:
  void ShowGroup(int group);

  RosterSession& session_;
  GridModel& grid_;
  GridModel& names_;
  ShellView& shell_;
  PlayersPageView& view_;
  GridCoord selected_{0, 0};  // the marker's row and the drag's anchor
  GridCoord mouseCell_{0, 0};
  bool dragging_ = false;
  SearchState search_;
  FilterState filter_{.shown = [] {
    std::array<bool, kGroupCount> all;
    all.fill(true);
    return all;
  }()};
};

}  // namespace orrimax::editor
