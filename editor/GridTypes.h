// Cells of a grid addressed as the window shows them: (column, row) from 0,
// row 0 the header row. Shared by the grid models, the session and the views.
#pragma once

namespace orrimax::editor {

// A rectangle of cells, inclusive.
struct GridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const GridRect&) const = default;
};

// The rectangle spanned by two columns and two rows, whichever way round.
GridRect MakeGridRect(int col1, int col2, int row1, int row2);

// Where a cell's text sits in it.
enum class CellAlignment { Left, Right, Centre };

struct GridCoord {
  int Col = -1;
  int Row = -1;
  bool operator==(const GridCoord&) const = default;
};

}  // namespace orrimax::editor
