// What the roster's session asks of the window, with Qt's dialogs, cursor
// and clipboard, and its state shown in the widgets.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include "Unit1.h"

namespace orrimax::ui {
namespace {

// Builds the QString from the view's pointer and length, so the text needs no terminating null;
// the size is cast to Qt's qsizetype.
QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void TForm1::UndoExecute() {
  session_->Undo();
}

void TForm1::RedoExecute() {
  session_->Redo();
}

// Copies the session's state into the widgets: visibility of the pages, each command's enabled
// state, menu labels, caption, balance text and colour, and the found ID.
void TForm1::SessionStateChanged(const editor::SessionState& state) {
  PageControl1->setVisible(state.rosterShown);
  // The save command's "balanced" flag is fed from saveEnabled, so Save is enabled exactly when
  // the session says saving is allowed.
  ApplyCommandStates({.rosterShown = state.rosterShown,
                      .balanced = state.saveEnabled,
                      .canUndo = state.undoEnabled,
                      .canRedo = state.redoEnabled});
  // The Find button copies the Find Next action's enabled state, so this must come after
  // ApplyCommandStates has set that action.
  Find->setEnabled(FindNext->isEnabled());
  GetID->setEnabled(state.rosterShown);
  Undo1->setText(Q(state.undoLabel));
  Redo1->setText(Q(state.redoLabel));
  setWindowTitle(Q(state.caption));
  ResC->setText(Q(state.balanceText));
  IDD->setText(Q(state.foundId));
  // palette() returns a copy, so the colour is set on the copy and the copy is applied again; the
  // Rgb fields give the red, green and blue channels of the balance text.
  QPalette p = ResC->palette();
  const editor::Rgb c = state.balanceColour;
  p.setColor(QPalette::WindowText, QColor(c.r, c.g, c.b));
  ResC->setPalette(p);
}

// When no roster is loaded, both column choosers are emptied. Otherwise each gets a blank first
// item, then one short name per column from kRowNumberColumn up to kColumnCount - 1. The stored
// indexes are then restored, so index 0 picks the blank item and index n picks the n-th column
// name.
void TForm1::RosterReplaced(bool loaded) {
  if (!loaded) {
    ComboBox1->clear();
    ComboBox2->clear();
    return;
  }
  QStringList names;
  names << QString();
  for (int c = kRowNumberColumn; c < kColumnCount; ++c) names << Q(ColumnShortName(c));
  ComboBox1->addItems(names);
  ComboBox2->addItems(names);
  ComboBox1->setCurrentIndex(searchCol1);
  ComboBox2->setCurrentIndex(searchCol2);
}

// The seam's QString passes to the path through UTF-16, so names outside the local code page
// survive.
std::filesystem::path TForm1::ChooseRosterFile() {
  return std::filesystem::path(chooseRosterFile().toStdU16String());
}

void TForm1::ShowError(std::u16string_view text) {
  showError(Q(text));
}

void TForm1::ShowWarning(std::u16string_view text) {
  showWarning(Q(text));
}

bool TForm1::AskQuestion(std::u16string_view text, std::u16string_view goAhead) {
  return askQuestion(Q(text), Q(goAhead));
}

TForm1::SaveAnswer TForm1::AskSaveChanges(std::u16string_view text) {
  return askSaveChanges(Q(text));
}

// Qt stacks override cursors, so each SetBusy(true) must be matched by one SetBusy(false) to bring
// the normal cursor back.
void TForm1::SetBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// Any page other than the names sheet counts as the players page.
editor::Page TForm1::CurrentPage() const {
  return PageControl1->currentWidget() == NamesSht ? editor::Page::Names : editor::Page::Players;
}

void TForm1::ShowPage(editor::Page page) {
  PageControl1->setCurrentWidget(page == editor::Page::Names ? NamesSht : PlayersSht);
}

void TForm1::FocusGrid(editor::Page page) {
  (page == editor::Page::Names ? NamesB : Players)->setFocus();
}

std::u16string TForm1::ClipboardText() const {
  return QGuiApplication::clipboard()->text().toStdU16String();
}

void TForm1::SetClipboardText(std::u16string_view text) {
  QGuiApplication::clipboard()->setText(Q(text));
}

// Escape, closing the box, or any other result falls to the default branch and gives Cancel.
TForm1::SaveAnswer TForm1::AskSaveChanges(const QString& text) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveAnswer::Save;
    case QMessageBox::Discard:
      return SaveAnswer::Discard;
    default:
      return SaveAnswer::Cancel;
  }
}

// The go-ahead text gets its own AcceptRole button, and the answer is true only when that very
// button was clicked; Cancel, Escape or closing the box give false.
bool TForm1::Ask(const QString& text, const QString& goAhead) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::Cancel,
                  this);
  QPushButton* yes = box.addButton(goAhead, QMessageBox::AcceptRole);
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace orrimax::ui
