/*
 * Puts two columns and two rows in order, smaller first, as an inclusive rectangle: (5, 2, 1, 3)
 * gives Left 2, Top 1, Right 5, Bottom 3.
 */
#include "GridTypes.h"

#include <algorithm>

namespace orrimax::editor {

GridRect MakeGridRect(int col1, int col2, int row1, int row2) {
  return {std::min(col1, col2), std::min(row1, row2), std::max(col1, col2), std::max(row1, row2)};
}

}  // namespace orrimax::editor
