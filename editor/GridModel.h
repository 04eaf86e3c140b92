// A grid without a toolkit: its cells as whole ColumnLists, its shape, the
// current cell and the selection, scrolling, the layout of the cells in
// pixels, the keys and the mouse, and the in-place editor's text. A view
// paints what the model says and turns its toolkit's events into its calls.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CellStore.h"
#include "ColumnList.h"
#include "EditHistory.h"
#include "GridGeometry.h"
#include "GridTypes.h"
#include "Keys.h"

namespace orrimax::editor {

enum class CellState { Normal, Fixed, Selected, Focused };

// A scroll bar's position: 0..Maximum, Page steps at a time.
struct ScrollBar {
  int Maximum = 0;
  int Page = 1;
  int Value = 0;
  bool operator==(const ScrollBar&) const = default;
};

// What only the view can do or know: its viewport's size, repainting, and
// showing the model's editor.
class GridView {
 public:
  virtual PixelSize viewportSize() const = 0;
  virtual void invalidate() = 0;
  virtual void invalidateCell(const PixelRect& rect) = 0;
  // Top row, left column, widths or the row count changed: scroll ranges and
  // the editor's place follow, and everything repaints.
  virtual void layoutChanged() = 0;
  virtual void editorShown() = 0;
  virtual void editorHidden() = 0;
  // The model replaced the editor's text: show editorText(), the caret after it.
  virtual void editorTextReplaced() = 0;

 protected:
  ~GridView() = default;
};

// The notifications, in the order given on GridModel's own.
class GridListener {
 public:
  virtual bool selectCell(int, int) { return true; }       // false vetoes the move
  virtual bool keyDown(const KeyPress&) { return false; }  // true consumes the key
  virtual void getEditText(int, int) {}
  virtual void setEditText(int, int, std::u16string_view) {}
  virtual void editRestored(int, int) {}
  virtual void mouseDown(unsigned /*modifiers*/, PixelPoint) {}
  virtual void mouseMove(PixelPoint) {}
  virtual void mouseUp(PixelPoint) {}
  virtual void fixedCellClick(int, int) {}

 protected:
  ~GridListener() = default;
};

class GridModel final : public CellStore {
 public:
  GridModel();

  GridView* view = nullptr;
  GridListener* listener = nullptr;
  // Told of every change of a cell's text and of every row inserted or
  // deleted (not of whole columns moved in, nor of clearing): the history.
  CellObserver* observer = nullptr;

  // ---- Options ----
  bool editing = true;  // the in-place editor may open
  bool tabs = true;     // Tab and Shift+Tab move between cells
  bool rangeSelect = true;
  bool colSizing = false;  // column borders can be dragged in the header row

  // ---- Shape ----
  int colCount() const { return static_cast<int>(columns_.size()); }
  int rowCount() const override { return rowCount_; }
  void setColCount(int count);
  void setRowCount(int count);
  int fixedCols() const { return fixedCols_; }
  int fixedRows() const { return fixedRows_; }
  void setFixedCols(int count);
  void setFixedRows(int count);

  // ---- Cells ----
  std::u16string_view cell(int col, int row) const override;
  void setCell(int col, int row, std::u16string_view text) override;
  // Whole columns in and out in one step; a column is resized to rowCount().
  const ColumnList& column(int col) const { return columns_[col]; }
  void setColumn(int col, ColumnList list);
  std::span<const ColumnList> columns() const { return columns_; }
  // Every cell of every column becomes empty; the row count stays.
  void clearCells();
  void insertRow(int row) override;
  void deleteRow(int row) override;

  // ---- Geometry: one pixel of grid line right of and below each cell ----
  int defaultColWidth() const { return defaultColWidth_; }
  void setDefaultColWidth(int width);
  // -1 hides a column. A column at or beyond the column count has the default width.
  int colWidth(int col) const;
  void setColWidth(int col, int width);
  bool isHidden(int col) const { return colWidth(col) < 0; }
  int rowHeight() const { return rowHeight_; }
  void setRowHeight(int height);
  int topRow() const { return topRow_; }
  int leftCol() const { return leftCol_; }
  void setTopRow(int row);
  void setLeftCol(int col);
  // From the view's scroll bars: no clamping, no call back to them.
  void scrollTo(int topRow, int leftCol);
  int visibleRowCount() const;
  int maxTopRow() const;
  int maxLeftCol() const;  // the left column that shows the last columns in full
  // The bars count rows below the fixed ones and columns right of them.
  ScrollBar verticalBar() const;
  ScrollBar horizontalBar() const;
  // The cell under a point of the viewport, or (-1, -1).
  GridCoord mouseToCell(PixelPoint pos) const;
  // The cell under a point, or the nearest cell when the point is over none.
  GridCoord nearestCell(PixelPoint pos) const;
  // The cell's rectangle in viewport coordinates (empty when not visible).
  PixelRect cellRect(int col, int row) const;
  // Every cell that shows, fixed ones first, row by row; returns the size the
  // cells cover (what is right of or below it is background).
  PixelSize forEachVisibleCell(
      const std::function<void(int col, int row, const PixelRect&)>& fn) const;
  CellState cellState(int col, int row, bool drawFocusSelected) const;

  // ---- Current cell and selection ----
  int col() const { return current_.Col; }
  int row() const { return current_.Row; }
  GridCoord current() const { return current_; }
  GridCoord anchor() const { return anchor_; }
  // Moves through select-cell, anchors there and scrolls it into view.
  bool setCol(int col);
  bool setRow(int row);
  bool moveTo(int col, int row);
  GridRect selection() const;
  // Top-left becomes the anchor, bottom-right the current cell; no notification, no scroll.
  void setSelection(const GridRect& rect);

  // ---- Keys ----
  // key-down first (it may consume the key); then the grid's navigation;
  // then a printable key opens the editor with its text. False: not used.
  bool keyPress(const KeyPress& key);
  // Whether the open editor hands a key to the grid rather than editing with
  // it: the arrows leave the cell at the edge of the text.
  static bool editorPassesKey(const KeyPress& key, int caret, int length, bool hasSelection);

  // ---- Mouse ----
  // The grid's own press (a move, or the editor on the current cell), then mouse-down.
  void mousePress(PixelPoint pos, bool leftButton, unsigned modifiers);
  void mouseDoubleClick(PixelPoint pos, bool leftButton, unsigned modifiers);
  // mouse-move while a button is held (or the column border follows the drag).
  void mouseMove(PixelPoint pos, bool buttonHeld);
  // Fixed-cell click when released over the fixed cell pressed, then mouse-up.
  void mouseRelease(PixelPoint pos, bool leftButton);
  // The column whose right border is under pos in the header row, or -1.
  int borderAt(PixelPoint pos) const;
  bool sizingColumn() const { return sizingCol_ >= 0; }

  // ---- Editor ----
  bool editorVisible() const { return editorVisible_; }
  const std::u16string& editorText() const { return editorText_; }
  void showEditor();
  void hideEditor();
  // Keeps the editor open on the current cell with the cell's text.
  void setEditorMode(bool on);
  // Sets the current cell and the open editor to `text` without a get- or
  // set-edit-text notification: the edit goes on as one edit.
  void replaceEditorText(std::u16string_view text);
  // The user changed the editor's text: the cell follows, then set-edit-text.
  void editorTextEdited(std::u16string_view text);

 private:
  int fixedWidth() const;
  int colX(int col) const;  // left edge, or -1 when scrolled away
  PixelSize viewport() const { return view ? view->viewportSize() : PixelSize{}; }
  void layoutChanged() const;
  void repaint() const;
  void scrollIntoView(int col, int row);
  bool moveCurrent(int col, int row, bool extend, bool scroll = true);
  bool navigate(const KeyPress& key);
  GridCoord tabTarget(int step) const;
  void loadEditor();
  void startEditingWith(std::u16string_view text);

  std::vector<ColumnList> columns_;
  std::vector<int> widths_;
  int rowCount_ = 0;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int rowHeight_ = 24;
  int topRow_ = 1;
  int leftCol_ = 1;
  GridCoord current_{1, 1};
  GridCoord anchor_{1, 1};
  bool editorVisible_ = false;
  bool loadingEditor_ = false;
  std::u16string editorText_;
  std::u16string editStartText_;  // what Escape restores
  int sizingCol_ = -1;            // column being resized by dragging its border
  int sizingStartX_ = 0;
  int sizingStartWidth_ = 0;
  GridCoord pressedCell_;
};

}  // namespace orrimax::editor
