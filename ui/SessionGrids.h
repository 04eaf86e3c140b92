// A grid widget as the roster's session reaches it.
#pragma once

#include "CellGrid.h"
#include "Grid.h"

namespace orrimax::ui {

// Lets the session drive a Grid through CellGrid. Each call goes to the widget or to its model, so
// the widget's own rules still apply, such as select-cell on moveTo and the editor closing.
class GridCells final : public editor::CellGrid {
 public:
  explicit GridCells(Grid& grid) : grid_(grid) {}
  CellStore& cells() override { return grid_.model(); }
  // The observer is set on the model itself, not through the widget.
  void setObserver(CellObserver* observer) override { grid_.model().observer = observer; }
  void clearCells() override { grid_.clearCells(); }
  void setRowCount(int rows) override { grid_.setRowCount(rows); }
  void setColumn(int col, ColumnList column) override { grid_.setColumn(col, std::move(column)); }
  std::span<const ColumnList> columns() const override { return grid_.columns(); }
  void setColWidth(int col, int width) override { grid_.setColWidth(col, width); }
  GridCoord current() const override { return {grid_.col(), grid_.row()}; }
  void moveTo(int col, int row) override { grid_.moveTo(col, row); }
  void setSelection(const GridRect& rect) override { grid_.setSelection(rect); }
  void setTopRow(int row) override { grid_.setTopRow(row); }
  void setLeftCol(int col) override { grid_.setLeftCol(col); }
  void closeEditor() override { grid_.hideEditor(); }
  // When the open editor shows this cell, the text is routed through the editor's text so the line
  // edit shows it. For any other cell, or with no open editor, it is written straight into the
  // model.
  void replaceEditText(int col, int row, std::u16string_view text) override {
    if (grid_.editorVisible() && grid_.col() == col && grid_.row() == row)
      grid_.model().replaceEditorText(text);
    else
      grid_.setCell(col, row, text);
  }

 private:
  Grid& grid_;
};

}  // namespace orrimax::ui
