#include "ClipboardText.h"

#include <algorithm>
#include <vector>

namespace orrimax::editor {
namespace {

std::vector<int> ShownColumns(GridRect selection, const HiddenColumn& hidden) {
  std::vector<int> shown;
  for (int col = selection.Left; col <= selection.Right; ++col)
    if (!hidden(col)) shown.push_back(col);
  return shown;
}

// A TAB follows every cell but one in the selection's last column, shown or not.
int Separators(GridRect selection, int col) {
  return col != selection.Right ? 1 : 0;
}

}  // namespace

std::size_t SelectionTextLength(const CellStore& cells, GridRect selection,
                                const HiddenColumn& hidden) {
  const std::vector<int> shown = ShownColumns(selection, hidden);
  std::size_t size = 0;
  for (int row = selection.Top; row <= selection.Bottom; ++row) {
    for (const int col : shown) size += cells.cell(col, row).size() + Separators(selection, col);
    size += 2;
  }
  return size;
}

void WriteSelectionText(const CellStore& cells, GridRect selection, const HiddenColumn& hidden,
                        std::span<char16_t> out) {
  const std::vector<int> shown = ShownColumns(selection, hidden);
  char16_t* to = out.data();
  for (int row = selection.Top; row <= selection.Bottom; ++row) {
    for (const int col : shown) {
      const std::u16string_view cell = cells.cell(col, row);
      to = std::copy(cell.begin(), cell.end(), to);
      if (Separators(selection, col)) *to++ = u'\t';
    }
    *to++ = u'\r';
    *to++ = u'\n';
  }
}

std::u16string SelectionText(const CellStore& cells, GridRect selection,
                             const HiddenColumn& hidden) {
  std::u16string text(SelectionTextLength(cells, selection, hidden), u'\0');
  WriteSelectionText(cells, selection, hidden, text);
  return text;
}

int PasteText(CellStore& cells, GridCoord at, int colCount, std::u16string_view clipboard) {
  // Most programs but this one end lines with LF alone, and a single cell
  // copied elsewhere often has no line end: such text pastes as if its
  // lines ended with CR LF. Text with CR LF pastes exactly as it stands.
  std::u16string converted;
  std::u16string_view text = clipboard;
  if (!text.empty() && text.find(u"\r\n") == std::u16string_view::npos) {
    converted.reserve(text.size() + 2);
    for (const char16_t c : text) {
      if (c == u'\n') converted += u'\r';
      converted += c;
    }
    if (!converted.ends_with(u"\r\n")) converted += u"\r\n";
    text = converted;
  }
  int y = at.Row;
  int lines = 0;
  std::size_t pos = 0;
  for (std::size_t end; (end = text.find(u"\r\n", pos)) != std::u16string_view::npos;
       pos = end + 2, ++y) {
    ++lines;
    const std::u16string_view line = text.substr(pos, end - pos);
    if (line.empty() || y >= cells.rowCount()) continue;
    int x = at.Col;
    std::size_t cellStart = 0;
    // A line that does not end with TAB has one more cell: its last text.
    const std::size_t cellsEnd = line.ends_with(u'\t') ? line.size() - 1 : line.size();
    while (cellStart <= cellsEnd && x < colCount) {
      std::size_t tab = line.find(u'\t', cellStart);
      if (tab == std::u16string_view::npos || tab > cellsEnd) tab = cellsEnd;
      cells.setCell(x, y, line.substr(cellStart, tab - cellStart));
      ++x;
      cellStart = tab + 1;
    }
  }
  return lines;
}

}  // namespace orrimax::editor
