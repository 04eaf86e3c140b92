// A grid's selection to and from the clipboard as text: cells separated by
// TAB, every row ended by CR LF, no quoting.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "CellStore.h"
#include "GridTypes.h"

namespace orrimax::editor {

// Whether a column is hidden (its width -1).
using HiddenColumn = std::function<bool(int col)>;

// The text of `selection`; hidden columns are left out, separator and all.
std::u16string SelectionText(const CellStore& cells, GridRect selection,
                             const HiddenColumn& hidden);
// The same in two passes, for a caller that owns the buffer: a Select All of
// the largest roster is some 60 million characters, written into one
// allocation and never copied while it grows.
std::size_t SelectionTextLength(const CellStore& cells, GridRect selection,
                                const HiddenColumn& hidden);
// `out` holds exactly SelectionTextLength characters.
void WriteSelectionText(const CellStore& cells, GridRect selection, const HiddenColumn& hidden,
                        std::span<char16_t> out);

// Writes the text's lines into the cells from `at` on; returns the number of
// lines. Text after the last CR LF is not pasted; cells beyond `colCount`
// columns or the last row are dropped; an empty line takes up its row and
// writes nothing. Text without any CR LF has its LFs taken for CR LFs, and
// its last line too.
int PasteText(CellStore& cells, GridCoord at, int colCount, std::u16string_view text);

}  // namespace orrimax::editor
