// A grid's selection to and from the system clipboard (the text's rules
// are the editor's ClipboardText).
#pragma once

#include <QString>

namespace orrimax::ui {

class Grid;

// The text of the selection; hidden columns are left out, separator and all.
QString SelectionText(const Grid& grid);

void CopySelectionAsText(const Grid& grid);
// Pastes the clipboard's text from the current cell on; returns its lines.
int PasteTextAtCurrentCell(Grid& grid);

}  // namespace orrimax::ui
