// The grid's keyboard and its in-place editor: Qt's keys turned into the
// model's, and the line edit showing the model's editor text.
#include <QKeyEvent>
#include <limits>

#include "Grid.h"

namespace orrimax::ui {
namespace {

editor::Key KeyOf(int key) {
  using editor::Key;
  switch (key) {
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_PageUp:
      return Key::PageUp;
    case Qt::Key_PageDown:
      return Key::PageDown;
    case Qt::Key_Tab:
      return Key::Tab;
    case Qt::Key_Backtab:
      return Key::Backtab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::Enter;
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_F2:
      return Key::F2;
    default:
      return Key::Other;
  }
}

editor::KeyPress KeyPressOf(const QKeyEvent& event) {
  editor::KeyPress key{KeyOf(event.key()), editor::NoModifier, {}};
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::ShiftModifier) key.modifiers |= editor::Shift;
  if (mods & Qt::ControlModifier) key.modifiers |= editor::Ctrl;
  if (mods & Qt::AltModifier) key.modifiers |= editor::Alt;
  const QString text = event.text();
  if (!text.isEmpty() && text[0].isPrint()) key.text = TextView(text);
  return key;
}

}  // namespace

GridEditor::GridEditor(Grid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
  setFrame(false);
  // A cell may hold any length of text; the editor must not cut it.
  setMaxLength(std::numeric_limits<int>::max());
  hide();
}

void GridEditor::keyPressEvent(QKeyEvent* event) {
  const editor::KeyPress key = KeyPressOf(*event);
  if (!GridModel::editorPassesKey(key, cursorPosition(), static_cast<int>(text().size()),
                                  hasSelectedText())) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  grid_->handleKey(event);
}

// ---- Keyboard ---------------------------------------------------------------------

bool Grid::handleKey(QKeyEvent* event) {
  key_ = event;
  const bool used = model_.keyPress(KeyPressOf(*event));
  key_ = nullptr;
  if (used) event->accept();
  return used;
}

void Grid::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QAbstractScrollArea::keyPressEvent(event);
}

bool Grid::focusNextPrevChild(bool next) {
  // Tab moves between cells, not out of the grid.
  if (model_.tabs) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

// ---- Editor -----------------------------------------------------------------------

void Grid::placeEditor() {
  const QRect r = cellRect(col(), row());
  if (r.isEmpty()) {
    editor_->setGeometry(-1000, -1000, 10, 10);
    return;
  }
  editor_->setGeometry(r);
}

void Grid::editorTextReplaced() {
  const std::u16string& text = model_.editorText();
  editor_->setText(
      QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
  editor_->setCursorPosition(editor_->text().size());
}

void Grid::editorShown() {
  placeEditor();
  editor_->setFont(font());
  editor_->show();
  editor_->setFocus();
}

void Grid::editorHidden() {
  // Also while the window is not active (keys may still reach it, as under
  // a pointer-focus desktop): a hidden editor must not stay the focus and
  // go on taking keys for a cell it no longer shows.
  const bool hadFocus = editor_->hasFocus() || window()->focusWidget() == editor_;
  editor_->hide();
  if (hadFocus) setFocus();
  viewport()->update();
}

}  // namespace orrimax::ui
