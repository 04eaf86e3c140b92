// The names bank page: its grid's notifications and commands handed to the
// names-bank rules of the core.
#include "NamesPage.h"

#include "RosterSession.h"
#include "Text.h"

namespace orrimax::editor {

void NamesPage::GetEditText(int col, int row) {
  session_.ContinueTyping(grid_, col, row);
  session_.names().BeginEdit(col, row);
}

void NamesPage::SetEditText(int col, int row, std::u16string_view text) {
  if (NamesBankEditor::AcceptsTyped(col, text)) return;
  // The character goes at once; its removal does not begin a new edit.
  const std::u16string_view kept = text.substr(0, text.size() - 1);
  if (grid_.editorVisible() && grid_.current() == GridCoord{col, row})
    grid_.replaceEditorText(kept);
  else
    grid_.setCell(col, row, kept);
}

bool NamesPage::SelectCell(int, int) {
  session_.CommitPendingName();
  return true;
}

void NamesPage::PageChanged(Page page) {
  if (page == Page::Players) session_.Guard([this] { session_.CommitNameEdit(); });
}

void NamesPage::CreateNew() {
  session_.EndEditing();
  {
    RosterSession::Step step(session_, "Create New", grid_);
    session_.names().CreateNew(grid_.current().Row);
  }
  session_.Publish();
}

void NamesPage::MergeWithPrevious() {
  session_.EndEditing();
  RosterSession::Step step(session_, "Merge With Previous", grid_);
  session_.names().MergeWithPrevious(grid_.current().Row);
}

void NamesPage::GetIdByName(std::u16string_view name) {
  const std::optional<int> row = session_.names().RowOfText(name);
  if (!row) return;
  foundId_ = Decimal(*row - 1);
  session_.Publish();
  grid_.setTopRow(*row);
  grid_.moveTo(grid_.current().Col, *row);
}

}  // namespace orrimax::editor
