// The names bank page: its grid's notifications and commands handed to the
// names-bank rules of the core, and the balance shown in red or green.
#include "Unit1.h"

namespace orrimax::ui {
void TForm1::NamesBGetEditText(int col, int row) {
  // A names-bank edit is one step, to its commit.
  session_->ContinueTyping(*namesCells_, col, row);
  session_->names().BeginEdit(col, row);
}

void TForm1::NamesBSetEditText(int col, int row, const QString& text) {
  if (NamesBankEditor::AcceptsTyped(col, TextView(text))) return;
  // The character goes at once; its removal does not begin a new edit.
  const QString kept = text.chopped(1);
  if (NamesB->editorVisible() && NamesB->col() == col && NamesB->row() == row)
    NamesB->replaceEditorText(kept);
  else
    NamesB->setCellText(col, row, kept);
}

bool TForm1::NamesBSelectCell(int, int) {
  session_->CommitPendingName();
  return true;
}

void TForm1::CreateExecute() {
  session_->EndEditing();
  {
    editor::RosterSession::Step step(*session_, "Create New", *namesCells_);
    session_->names().CreateNew(NamesB->row());
  }
  session_->Publish();
}

void TForm1::MergeExecute() {
  session_->EndEditing();
  editor::RosterSession::Step step(*session_, "Merge With Previous", *namesCells_);
  session_->names().MergeWithPrevious(NamesB->row());
}

void TForm1::GetIDClick() {
  const std::optional<int> row = session_->names().RowOfText(TextView(GetIDE->text()));
  if (!row) return;
  IDD->setText(QString::number(*row - 1));
  NamesB->setTopRow(*row);
  NamesB->setRow(*row);
}

}  // namespace orrimax::ui
