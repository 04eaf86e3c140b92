// A grid as the roster's session reaches it: its cells, whole columns in and
// out, its shape, its current cell and its cell editor. The window hands the
// session its two grids through this.
#pragma once

#include <span>
#include <string_view>

#include "CellStore.h"
#include "ColumnList.h"
#include "EditHistory.h"
#include "GridTypes.h"

namespace orrimax::editor {

class CellGrid {
 public:
  // The cells, as the core's editing rules and the history address them.
  virtual CellStore& cells() = 0;
  // Every change to the cells is reported to `observer` (null: none).
  virtual void setObserver(CellObserver* observer) = 0;
  // Every cell empty, the shape kept.
  virtual void clearCells() = 0;
  virtual void setRowCount(int rows) = 0;
  virtual void setColumn(int col, ColumnList column) = 0;
  virtual std::span<const ColumnList> columns() const = 0;
  virtual void setColWidth(int col, int width) = 0;
  virtual GridCoord current() const = 0;
  // Makes a cell current through the select-cell notification, scrolling it
  // into view.
  virtual void moveTo(int col, int row) = 0;
  virtual void setSelection(const GridRect& rect) = 0;
  virtual void setTopRow(int row) = 0;
  virtual void setLeftCol(int col) = 0;
  // Closes the cell editor, keeping what was typed.
  virtual void closeEditor() = 0;
  // Puts back the text being typed in a cell, without notifications: the
  // editor's, when it is open on that cell, or else the cell's.
  virtual void replaceEditText(int col, int row, std::u16string_view text) = 0;

 protected:
  ~CellGrid() = default;
};

}  // namespace orrimax::editor
