// The grid model: shape, cells, geometry and scrolling, the current cell.
// Keys, the mouse and the editor are in GridModelInput.cpp.
#include "GridModel.h"

#include <algorithm>

namespace orrimax::editor {

// setColCount runs first and sizes each new column to rowCount_; setRowCount then gives every
// column five rows.
GridModel::GridModel() {
  setColCount(5);
  setRowCount(5);
}

// With no view attached, changes only update the model.
void GridModel::layoutChanged() const {
  if (view) view->layoutChanged();
}

void GridModel::repaint() const {
  if (view) view->invalidate();
}

// ---- Shape ----------------------------------------------------------------------

void GridModel::setColCount(int count) {
  // A negative count is treated as 0. New columns get the default width and as many rows as the
  // grid has.
  columns_.resize(static_cast<std::size_t>(std::max(count, 0)));
  widths_.resize(columns_.size(), defaultColWidth_);
  for (auto& c : columns_) c.resize(static_cast<std::size_t>(rowCount_));
  // The current cell and the anchor stay inside the columns, at column 0 when there are none.
  // leftCol_ is never less than fixedCols_.
  current_.Col = std::clamp(current_.Col, 0, std::max(colCount() - 1, 0));
  anchor_.Col = std::clamp(anchor_.Col, 0, std::max(colCount() - 1, 0));
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(colCount() - 1, fixedCols_));
  layoutChanged();
}

void GridModel::setRowCount(int count) {
  // The current row is kept below the fixed rows unless the fixed rows cover the whole grid. For
  // example, with 1 fixed row and 1 row in all, last is 0 and min(1, 0) is 0, so the current row
  // becomes 0.
  rowCount_ = std::max(count, 0);
  for (auto& c : columns_) c.resize(static_cast<std::size_t>(rowCount_));
  const int last = std::max(rowCount_ - 1, 0);
  current_.Row = std::clamp(current_.Row, std::min(fixedRows_, last), last);
  anchor_.Row = std::clamp(anchor_.Row, std::min(fixedRows_, last), last);
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(last, fixedRows_));
  // The editor is closed because its row may no longer exist.
  hideEditor();
  layoutChanged();
}

// The current cell moves out of the fixed columns, and the anchor is reset to it, so any range
// selection collapses.
void GridModel::setFixedCols(int count) {
  fixedCols_ = count;
  leftCol_ = std::max(leftCol_, fixedCols_);
  current_.Col = std::max(current_.Col, fixedCols_);
  anchor_ = current_;
  layoutChanged();
}

void GridModel::setFixedRows(int count) {
  fixedRows_ = count;
  topRow_ = std::max(topRow_, fixedRows_);
  current_.Row = std::max(current_.Row, fixedRows_);
  anchor_ = current_;
  layoutChanged();
}

// ---- Cells ------------------------------------------------------------------------

std::u16string_view GridModel::cell(int col, int row) const {
  // A cell outside the grid reads as empty text instead of failing.
  if (col < 0 || col >= colCount() || row < 0 || row >= rowCount_) return {};
  return columns_[col][row];
}

void GridModel::setCell(int col, int row, std::u16string_view text) {
  // A write outside the grid is ignored.
  if (col < 0 || col >= colCount() || row < 0 || row >= rowCount_) return;
  // The observer hears only of real changes. The old text is copied before set() overwrites the
  // stored cell.
  if (observer && columns_[col][row] != text) {
    const std::u16string before(columns_[col][row]);
    columns_[col].set(row, text);
    observer->cellChanged(*this, col, row, before, text);
  } else {
    columns_[col].set(row, text);
  }
  // Another operation wrote the cell under the open editor: show its text.
  if (!loadingEditor_ && editorVisible_ && col == current_.Col && row == current_.Row) loadEditor();
  // Only this cell's rectangle is repainted. The rectangle is empty when the cell is hidden or off
  // screen, and then nothing is invalidated.
  const PixelRect r = cellRect(col, row);
  if (!r.empty() && view) view->invalidateCell(r);
}

// The list is padded or cut to rowCount_. Unlike setCell, this bulk replacement is not reported to
// the observer and does not check that `col` is in range.
void GridModel::setColumn(int col, ColumnList list) {
  list.resize(static_cast<std::size_t>(rowCount_));
  columns_[col] = std::move(list);
  repaint();
}

// Clears every column and resizes it back to rowCount_, so the shape stays as it was. Like
// setColumn, this is not reported to the observer.
void GridModel::clearCells() {
  for (auto& c : columns_) {
    c.clear();
    c.resize(static_cast<std::size_t>(rowCount_));
  }
  hideEditor();
  repaint();
}

// Puts an empty cell at `row` in every column, then tells the observer.
void GridModel::insertRow(int row) {
  for (auto& c : columns_) c.insert(static_cast<std::size_t>(row), u"");
  ++rowCount_;
  layoutChanged();
  if (observer) observer->rowInserted(*this, row);
}

// The row's texts are captured before they are erased, so the observer can restore the row.
// setRowCount then clamps the current cell and closes the editor; the columns are already one
// shorter, so its resize changes nothing.
void GridModel::deleteRow(int row) {
  std::vector<std::u16string> texts;
  if (observer)
    for (const auto& c : columns_) texts.emplace_back(c[static_cast<std::size_t>(row)]);
  for (auto& c : columns_) c.erase(static_cast<std::size_t>(row));
  setRowCount(rowCount_ - 1);
  if (observer) observer->rowDeleted(*this, row, std::move(texts));
}

// ---- Geometry ---------------------------------------------------------------------

void GridModel::setDefaultColWidth(int width) {
  // This also resets every existing column to the new width.
  defaultColWidth_ = width;
  std::fill(widths_.begin(), widths_.end(), width);
  layoutChanged();
}

// A column outside the grid reports the default width.
int GridModel::colWidth(int col) const {
  if (col < 0 || col >= colCount()) return defaultColWidth_;
  return widths_[col];
}

void GridModel::setColWidth(int col, int width) {
  if (col < 0 || col >= colCount()) return;
  widths_[col] = width;
  layoutChanged();
}

void GridModel::setRowHeight(int height) {
  rowHeight_ = height;
  layoutChanged();
}

// Each shown column takes its width plus one pixel of grid line, and a hidden column (negative
// width) takes none. For example, fixed widths 64 and -1 give 65.
int GridModel::fixedWidth() const {
  int x = 0;
  for (int c = 0; c < fixedCols_ && c < colCount(); ++c) x += widths_[c] < 0 ? 0 : widths_[c] + 1;
  return x;
}

// Fixed columns are measured from x = 0. A column scrolled off to the left gives -1, and any other
// column starts after the fixed area.
int GridModel::colX(int col) const {
  if (col < fixedCols_) {
    int x = 0;
    for (int c = 0; c < col; ++c) x += widths_[c] < 0 ? 0 : widths_[c] + 1;
    return x;
  }
  if (col < leftCol_) return -1;
  int x = fixedWidth();
  for (int c = leftCol_; c < col; ++c) x += widths_[c] < 0 ? 0 : widths_[c] + 1;
  return x;
}

PixelRect GridModel::cellRect(int col, int row) const {
  if (col < 0 || col >= colCount() || row < 0 || row >= rowCount_ || widths_[col] < 0) return {};
  // The row first: a cell written far from the screen (a paste, a search)
  // is known to be out of view without walking the column widths.
  const PixelSize size = viewport();
  // One row plus its one-pixel grid line.
  const int stride = rowHeight_ + 1;
  int y;
  if (row < fixedRows_)
    y = row * stride;
  else if (row < topRow_)
    return {};
  else
    y = (fixedRows_ + row - topRow_) * stride;
  // A row that starts at or below the viewport's bottom edge is out of view.
  if (y >= size.Height) return {};
  const int x = colX(col);
  if (x < 0 || x >= size.Width) return {};
  return {x, y, widths_[col], rowHeight_};
}

// Calls `fn` for each shown cell: the fixed rows, then rows from topRow_ until the viewport's
// height is reached; within each, the fixed columns, then columns from leftCol_ until the width is
// passed. It returns how far the drawn cells reach, which may be past the viewport when the last
// column is cut off.
PixelSize GridModel::forEachVisibleCell(
    const std::function<void(int col, int row, const PixelRect&)>& fn) const {
  const PixelSize size = viewport();
  const int stride = rowHeight_ + 1;
  int right = 0;  // where the cells end, across and down
  auto row = [&](int r, int y) {
    int x = 0;
    auto col = [&](int c) {
      if (widths_[c] < 0) return;
      fn(c, r, PixelRect{x, y, widths_[c], rowHeight_});
      x += widths_[c] + 1;
    };
    for (int c = 0; c < fixedCols_ && c < colCount(); ++c) col(c);
    for (int c = leftCol_; c < colCount() && x < size.Width; ++c) col(c);
    right = x;
  };
  int bottom = 0;
  for (int r = 0; r < fixedRows_ && r < rowCount_; ++r, bottom += stride) row(r, bottom);
  for (int r = topRow_; r < rowCount_ && bottom < size.Height; ++r, bottom += stride)
    row(r, bottom);
  return {right, bottom};
}

// Fixed cells are checked first. The current cell draws as Focused unless drawFocusSelected is
// set. Other cells draw as Selected only in range-select mode, or when they are the current cell.
CellState GridModel::cellState(int col, int row, bool drawFocusSelected) const {
  if (col < fixedCols_ || row < fixedRows_) return CellState::Fixed;
  const bool current = col == current_.Col && row == current_.Row;
  if (current && !drawFocusSelected) return CellState::Focused;
  const GridRect sel = selection();
  const bool inSelection =
      col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
  return inSelection && (rangeSelect || current) ? CellState::Selected : CellState::Normal;
}

// Never less than 1. For example, height 200, row height 20 and one fixed row give (200 - 21) / 21
// = 8.
int GridModel::visibleRowCount() const {
  const int available = viewport().Height - fixedRows_ * (rowHeight_ + 1);
  return std::max(available / (rowHeight_ + 1), 1);
}

// The highest top row that still fills the view; for example, 100 rows with 8 visible give 92.
int GridModel::maxTopRow() const {
  return std::max(fixedRows_, rowCount_ - visibleRowCount());
}

// Adds column widths from the last column backward while they still fit, giving the leftmost
// column from which all the remaining columns fit. For example, with 300 pixels free and three
// last columns of width 100, the sums are 101, 202 and 303, so the answer is the second-to-last
// column.
int GridModel::maxLeftCol() const {
  const int available = viewport().Width - fixedWidth();
  int maxLeft = colCount() - 1;
  int used = 0;
  for (int c = colCount() - 1; c >= fixedCols_; --c) {
    used += widths_[c] < 0 ? 0 : widths_[c] + 1;
    if (used > available) break;
    maxLeft = c;
  }
  return std::max(maxLeft, fixedCols_);
}

// The range and position count only the scrollable rows; the fixed rows are left out of both.
ScrollBar GridModel::verticalBar() const {
  const int visibleRows = visibleRowCount();
  return {std::max(0, rowCount_ - fixedRows_ - visibleRows), visibleRows, topRow_ - fixedRows_};
}

// The page size is estimated from the default column width, not from the actual widths.
ScrollBar GridModel::horizontalBar() const {
  const int available = viewport().Width - fixedWidth();
  return {maxLeftCol() - fixedCols_, std::max(1, available / std::max(defaultColWidth_, 1)),
          leftCol_ - fixedCols_};
}

// A point outside every cell gives a default GridCoord. Hidden columns take no width, so they are
// never hit.
GridCoord GridModel::mouseToCell(PixelPoint pos) const {
  if (pos.X < 0 || pos.Y < 0) return {};
  const int stride = rowHeight_ + 1;
  const int fixedH = fixedRows_ * stride;
  const int r = pos.Y < fixedH ? pos.Y / stride : topRow_ + (pos.Y - fixedH) / stride;
  if (r >= rowCount_) return {};
  int x = 0;
  for (int c = 0; c < fixedCols_ && c < colCount(); ++c) {
    const int w = widths_[c] < 0 ? 0 : widths_[c] + 1;
    if (pos.X < x + w) return {c, r};
    x += w;
  }
  const int width = viewport().Width;
  for (int c = leftCol_; c < colCount(); ++c) {
    const int w = widths_[c] < 0 ? 0 : widths_[c] + 1;
    if (pos.X < x + w) return {c, r};
    x += w;
    // Stops once the columns pass the viewport's right edge.
    if (x > width) break;
  }
  return {};
}

// Unlike mouseToCell, this always returns a cell when the grid has any. The row is clamped into
// the grid, and a point past the last column gives the last shown column.
GridCoord GridModel::nearestCell(PixelPoint pos) const {
  if (colCount() == 0 || rowCount_ == 0) return {};
  const int stride = rowHeight_ + 1;
  const int fixedH = fixedRows_ * stride;
  const int y = std::max(pos.Y, 0);
  const int r =
      std::clamp(y < fixedH ? y / stride : topRow_ + (y - fixedH) / stride, 0, rowCount_ - 1);
  const int x = std::max(pos.X, 0);
  int left = 0;
  int lastShown = colCount() - 1;
  auto step = [&](int c) {
    if (widths_[c] < 0) return false;
    lastShown = c;
    left += widths_[c] + 1;
    return x < left;
  };
  for (int c = 0; c < fixedCols_ && c < colCount(); ++c)
    if (step(c)) return {c, r};
  for (int c = leftCol_; c < colCount(); ++c)
    if (step(c)) return {c, r};
  return {lastShown, r};
}

// ---- Scrolling --------------------------------------------------------------------

// The scroll ranges first: a scroll bar that comes or goes changes the viewport.
void GridModel::setTopRow(int row) {
  layoutChanged();
  topRow_ = std::clamp(row, fixedRows_, maxTopRow());
  layoutChanged();
}

void GridModel::setLeftCol(int col) {
  layoutChanged();
  leftCol_ = std::clamp(col, fixedCols_, maxLeftCol());
  layoutChanged();
}

// Does not clamp: the caller must pass a valid top row and left column. Calling it with the
// current values does nothing.
void GridModel::scrollTo(int topRow, int leftCol) {
  if (topRow == topRow_ && leftCol == leftCol_) return;
  topRow_ = topRow;
  leftCol_ = leftCol;
  layoutChanged();
}

// A row above the view becomes the top row, and a row below it becomes the last visible row.
// Columns move leftCol_ right only until the span from leftCol_ through `col` fits the free width.
void GridModel::scrollIntoView(int col, int row) {
  if (row >= fixedRows_) {
    if (row < topRow_)
      setTopRow(row);
    else if (row >= topRow_ + visibleRowCount())
      setTopRow(row - visibleRowCount() + 1);
  }
  if (col >= fixedCols_) {
    if (col < leftCol_) {
      setLeftCol(col);
    } else {
      const int available = viewport().Width - fixedWidth();
      int left = leftCol_;
      auto span = [&](int from) {
        int w = 0;
        for (int c = from; c <= col; ++c) w += widths_[c] < 0 ? 0 : widths_[c] + 1;
        return w;
      };
      while (left < col && span(left) > available) ++left;
      if (left != leftCol_) setLeftCol(left);
    }
  }
}

// ---- Current cell and selection ---------------------------------------------------

bool GridModel::moveCurrent(int col, int row, bool extend, bool scroll) {
  // With an empty grid there is nothing to move to.
  if (colCount() == 0 || rowCount_ == 0) return false;
  // The target is clamped out of the fixed area unless the fixed columns or rows make up the whole
  // grid.
  col = std::clamp(col, std::min(fixedCols_, colCount() - 1), colCount() - 1);
  row = std::clamp(row, std::min(fixedRows_, rowCount_ - 1), rowCount_ - 1);
  // The listener can refuse the move; then nothing changes, and the editor stays open.
  if (listener && !listener->selectCell(col, row)) return false;
  hideEditor();
  current_ = {col, row};
  // The anchor follows the current cell unless a range is being extended in range-select mode.
  if (!extend || !rangeSelect) anchor_ = current_;
  if (scroll) scrollIntoView(col, row);
  repaint();
  return true;
}

bool GridModel::setCol(int col) {
  return moveCurrent(col, current_.Row, false);
}
bool GridModel::setRow(int row) {
  return moveCurrent(current_.Col, row, false);
}
bool GridModel::moveTo(int col, int row) {
  return moveCurrent(col, row, false);
}

// The selection is the rectangle between the anchor and the current cell.
GridRect GridModel::selection() const {
  return MakeGridRect(anchor_.Col, current_.Col, anchor_.Row, current_.Row);
}

// Skips the listener's selectCell check and does not scroll. The top-left corner becomes the
// anchor and the bottom-right corner becomes the current cell.
void GridModel::setSelection(const GridRect& rect) {
  hideEditor();
  anchor_ = {rect.Left, rect.Top};
  current_ = {rect.Right, rect.Bottom};
  repaint();
}

}  // namespace orrimax::editor
