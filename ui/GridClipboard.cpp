/*
 * Moves a grid's selection to and from the system clipboard through the editor's ClipboardText
 * functions. Copying measures the selection's text, makes a QString of exactly that many UTF-16
 * units and has the writer fill it in place. Pasting hands the clipboard's text to PasteText at
 * the current cell, bounded by the grid's column count.
 */
#include "GridClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "ClipboardText.h"
#include "Grid.h"

namespace orrimax::ui {
namespace {

editor::HiddenColumn HiddenIn(const Grid& grid) {
  return [&grid](int col) { return grid.isHidden(col); };
}

}  // namespace

QString SelectionText(const Grid& grid) {
  const editor::HiddenColumn hidden = HiddenIn(grid);
  const std::size_t size = editor::SelectionTextLength(grid.model(), grid.selection(), hidden);
  // The length and the written text come from the same selection and the same hidden-column test,
  // so the writer fills every unit of the uninitialized string.
  QString text(static_cast<qsizetype>(size), Qt::Uninitialized);
  editor::WriteSelectionText(grid.model(), grid.selection(), hidden,
                             {reinterpret_cast<char16_t*>(text.data()), size});
  return text;
}

void CopySelectionAsText(const Grid& grid) {
  QGuiApplication::clipboard()->setText(SelectionText(grid));
}

int PasteTextAtCurrentCell(Grid& grid) {
  const QString text = QGuiApplication::clipboard()->text();
  return editor::PasteText(
      grid.model(), {grid.col(), grid.row()}, grid.colCount(),
      {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())});
}

}  // namespace orrimax::ui
