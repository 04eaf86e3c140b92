// The names bank page: its grid's notifications and commands, forwarded to
// the session's names page.
#include "Unit1.h"

namespace orrimax::ui {
void TForm1::NamesBGetEditText(int col, int row) {
  session_->namesPage().GetEditText(col, row);
}

void TForm1::NamesBSetEditText(int col, int row, const QString& text) {
  session_->namesPage().SetEditText(col, row, TextView(text));
}

bool TForm1::NamesBSelectCell(int col, int row) {
  return session_->namesPage().SelectCell(col, row);
}

void TForm1::CreateExecute() {
  session_->namesPage().CreateNew();
}

void TForm1::MergeExecute() {
  session_->namesPage().MergeWithPrevious();
}

void TForm1::GetIDClick() {
  session_->namesPage().GetIdByName(TextView(GetIDE->text()));
}

}  // namespace orrimax::ui
