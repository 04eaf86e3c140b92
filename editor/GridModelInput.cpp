// The grid model's input: navigation keys, Tab over hidden columns, the
// mouse, and the in-place editor with its get- and set-edit-text notifications.
#include <algorithm>
#include <cstdlib>

#include "GridModel.h"

namespace orrimax::editor {

// ---- Keys -------------------------------------------------------------------------

bool GridModel::keyPress(const KeyPress& key) {
  // The listener sees each key first. When it returns true, neither the grid's navigation nor the
  // editor gets the key.
  if (listener && listener->keyDown(key)) return true;
  if (navigate(key)) return true;
  // Shift may be held, since it changes the text typed. Ctrl and Alt keys never open the editor.
  if (editing && !key.text.empty() && !key.ctrl() && !key.alt()) {
    startEditingWith(key.text);
    return true;
  }
  return false;
}

// Left passes only when neither Shift nor Ctrl is held, the caret is at 0 and nothing is selected;
// Right passes the same way with the caret at length, e.g. caret 3 in a text of length 3. The
// other listed keys pass with any modifiers.
bool GridModel::editorPassesKey(const KeyPress& key, int caret, int length, bool hasSelection) {
  const bool plain = !key.shift() && !key.ctrl();
  switch (key.key) {
    case Key::Left:
      // At the edge of the text the arrows leave the cell, as in the grid.
      return plain && caret == 0 && !hasSelection;
    case Key::Right:
      return plain && caret == length && !hasSelection;
    case Key::Up:
    case Key::Down:
    case Key::PageUp:
    case Key::PageDown:
    case Key::Tab:
    case Key::Backtab:
    case Key::Enter:
    case Key::Escape:
      return true;
    default:
      return false;
  }
}

bool GridModel::navigate(const KeyPress& key) {
  int col = current_.Col;
  int row = current_.Row;
  switch (key.key) {
    case Key::Left:
      --col;
      break;
    case Key::Right:
      ++col;
      break;
    case Key::Up:
      --row;
      break;
    case Key::Down:
      ++row;
      break;
    case Key::PageUp:
      // A page is visibleRowCount() rows, so Page Down from row 5 with 10 visible rows aims at row
      // 15.
      row -= visibleRowCount();
      break;
    case Key::PageDown:
      row += visibleRowCount();
      break;
    case Key::Home:
      // Home always goes to the first column after the fixed ones; Ctrl+Home also goes to the
      // first row after the fixed ones.
      if (key.ctrl()) row = fixedRows_;
      col = fixedCols_;
      break;
    case Key::End:
      if (key.ctrl()) row = rowCount_ - 1;
      col = colCount() - 1;
      break;
    case Key::Tab:
    case Key::Backtab: {
      if (!tabs) return false;
      // Backtab, or Tab with Shift, steps backwards. Tab always collapses the selection to the
      // target cell, because extend is false.
      const GridCoord next = tabTarget(key.key == Key::Backtab || key.shift() ? -1 : 1);
      moveCurrent(next.Col, next.Row, false);
      return true;
    }
    case Key::Enter:
      // Enter is consumed even when editing is off and nothing opens.
      if (editorVisible_)
        hideEditor();
      else if (editing)
        showEditor();
      return true;
    case Key::F2:
      if (editing) showEditor();
      return true;
    case Key::Escape:
      // With no editor open, Escape is left unused for the caller.
      if (!editorVisible_) return false;
      // Cancels the edit: the cell gets back exactly the text the editor
      // opened with. It was never typed, so no input rule may judge it.
      if (cell(current_.Col, current_.Row) != editStartText_ || editorText_ != editStartText_) {
        replaceEditorText(editStartText_);
        if (listener) listener->editRestored(current_.Col, current_.Row);
      }
      hideEditor();
      return true;
    default:
      return false;
  }
  // Shift turns each arrow, page, Home or End move into an extension of the range from the anchor.
  moveCurrent(col, row, key.shift());
  return true;
}

GridCoord GridModel::tabTarget(int step) const {
  // Like the arrows, Tab steps over hidden columns; past the end of a row it
  // goes on in the next one (or wraps within the last).
  int col = current_.Col;
  int row = current_.Row;
  // At most colCount() + 1 steps are tried; when every column is hidden, the current cell stays.
  for (int tries = 0; tries <= colCount(); ++tries) {
    col += step;
    // With 5 columns and 1 fixed, stepping on from column 4 of row 2 gives column 1 of row 3. On
    // the last row the row stays, so Tab wraps within it.
    if (col >= colCount()) {
      col = fixedCols_;
      if (row + 1 < rowCount_) ++row;
    } else if (col < fixedCols_) {
      col = colCount() - 1;
      if (row - 1 >= fixedRows_) --row;
    }
    if (!isHidden(col)) return {col, row};
  }
  return current_;
}

// ---- Mouse ------------------------------------------------------------------------

int GridModel::borderAt(PixelPoint pos) const {
  // Each fixed row is rowHeight_ + 1 pixels tall: with one fixed row 24 high, only Y below 25 can
  // hit a border.
  if (!colSizing || pos.Y >= fixedRows_ * (rowHeight_ + 1)) return -1;
  for (int c = 0; c < colCount(); ++c) {
    const PixelRect r = cellRect(c, 0);
    if (r.empty()) continue;
    // The grid line is at right() + 1, and a border catches the pointer within 2 pixels of it.
    // Where these bands overlap, the leftmost column wins.
    if (std::abs(pos.X - (r.right() + 1)) <= 2) return c;
  }
  return -1;
}

void GridModel::mousePress(PixelPoint pos, bool leftButton, unsigned modifiers) {
  // Any press clears the fixed cell, so only a press on a fixed cell can lead to a fixed-cell
  // click.
  pressedCell_ = {};
  if (leftButton) {
    // A border drag returns here, so the listener gets no mouse-down for it.
    if (const int border = borderAt(pos); border >= 0) {
      sizingCol_ = border;
      sizingStartX_ = pos.X;
      sizingStartWidth_ = widths_[border];
      return;
    }
    const GridCoord cell = mouseToCell(pos);
    if (cell.Col >= 0 && (cell.Col < fixedCols_ || cell.Row < fixedRows_)) {
      pressedCell_ = cell;
    } else if (cell.Col >= 0) {
      // A second click on the current cell opens the editor only when the selection is that single
      // cell.
      if (cell == current_ && editing && anchor_ == current_)
        showEditor();
      else
        // No scrolling under the pointer: the cell pressed stays the cell under it.
        moveCurrent(cell.Col, cell.Row, false, false);
    }
  }
  if (listener) listener->mouseDown(modifiers, pos);
}

void GridModel::mouseDoubleClick(PixelPoint pos, bool leftButton, unsigned modifiers) {
  const GridCoord cell = mouseToCell(pos);
  if (leftButton && editing && cell.Col >= fixedCols_ && cell.Row >= fixedRows_ && cell == current_)
    showEditor();
  else
    mousePress(pos, leftButton, modifiers);
}

void GridModel::mouseMove(PixelPoint pos, bool buttonHeld) {
  if (sizingCol_ >= 0) {
    // With a start width of 64 at X 100, the pointer at X 80 gives 44. The floor of 0 keeps a drag
    // from reaching -1, which would hide the column.
    setColWidth(sizingCol_, std::max(0, sizingStartWidth_ + pos.X - sizingStartX_));
    return;
  }
  if (buttonHeld && listener) listener->mouseMove(pos);
}

void GridModel::mouseRelease(PixelPoint pos, bool leftButton) {
  // Ending a border drag sends neither a fixed-cell click nor a mouse-up.
  if (sizingCol_ >= 0) {
    sizingCol_ = -1;
    return;
  }
  const GridCoord pressed = pressedCell_;
  pressedCell_ = {};
  if (leftButton && pressed.Col >= 0 && mouseToCell(pos) == pressed && listener)
    listener->fixedCellClick(pressed.Col, pressed.Row);
  if (listener) listener->mouseUp(pos);
}

// ---- Editor -----------------------------------------------------------------------

void GridModel::loadEditor() {
  loadingEditor_ = true;
  editorText_ = cell(current_.Col, current_.Row);
  if (view) view->editorTextReplaced();
  // The listener is told after editorText_ and the view already hold the cell's text.
  if (listener) listener->getEditText(current_.Col, current_.Row);
  loadingEditor_ = false;
}

void GridModel::showEditor() {
  if (editorVisible_) return;
  scrollIntoView(current_.Col, current_.Row);
  // The start text is taken before get-edit-text runs, so Escape restores the cell as it was
  // before any change made during that notification.
  editStartText_ = cell(current_.Col, current_.Row);
  loadEditor();
  // The editor counts as visible only after loading, so during get-edit-text editorVisible() is
  // still false.
  editorVisible_ = true;
  if (view) view->editorShown();
}

void GridModel::hideEditor() {
  if (!editorVisible_) return;
  editorVisible_ = false;
  if (view) view->editorHidden();
}

void GridModel::setEditorMode(bool on) {
  if (!on)
    hideEditor();
  else if (editorVisible_)
    loadEditor();
  else
    showEditor();
}

void GridModel::replaceEditorText(std::u16string_view text) {
  loadingEditor_ = true;
  // The cell is set first, then the editor's text; no set-edit-text is sent.
  setCell(current_.Col, current_.Row, text);
  editorText_ = text;
  if (view) view->editorTextReplaced();
  loadingEditor_ = false;
}

void GridModel::startEditingWith(std::u16string_view text) {
  showEditor();
  // The typed text replaces the whole of the text just loaded, so the first key typed overwrites
  // the cell.
  editorText_ = text;
  if (view) view->editorTextReplaced();
  editorTextEdited(text);
}

void GridModel::editorTextEdited(std::u16string_view text) {
  const int col = current_.Col;
  const int row = current_.Row;
  editorText_ = text;
  loadingEditor_ = true;  // the cell follows the editor; no reload
  setCell(col, row, text);
  loadingEditor_ = false;
  // The cell already holds the text when the listener hears of it, so a handler can take a
  // character back by setting the cell again.
  if (listener) listener->setEditText(col, row, text);
}

}  // namespace orrimax::editor
