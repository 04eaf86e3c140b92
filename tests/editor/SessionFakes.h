// A window without a toolkit for the session's tests: grids over columns
// kept here, and a view that records what it was asked and answers as told.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CellGrid.h"
#include "RosterSession.h"
#include "ShellView.h"

namespace orrimax::editor::test {

class FakeGrid final : public CellGrid, public CellStore {
 public:
  explicit FakeGrid(int cols) : columns_(static_cast<std::size_t>(cols), ColumnList(2)) {}

  CellStore& cells() override { return *this; }
  void setObserver(CellObserver* observer) override { observer_ = observer; }
  void clearCells() override {
    for (ColumnList& column : columns_) column = ColumnList(static_cast<std::size_t>(rows_));
  }
  void setRowCount(int rows) override {
    rows_ = rows;
    for (ColumnList& column : columns_) column.resize(static_cast<std::size_t>(rows));
  }
  void setColumn(int col, ColumnList column) override { columns_[At(col)] = std::move(column); }
  std::span<const ColumnList> columns() const override { return columns_; }
  void setColWidth(int, int) override {}
  GridCoord current() const override { return current_; }
  void moveTo(int col, int row) override { current_ = {col, row}; }
  void setSelection(const GridRect& rect) override { current_ = {rect.Left, rect.Top}; }
  void setTopRow(int) override {}
  void setLeftCol(int) override {}
  void closeEditor() override {}
  void replaceEditText(int col, int row, std::u16string_view text) override {
    setCell(col, row, text);
  }

  int rowCount() const override { return rows_; }
  std::u16string_view cell(int col, int row) const override { return columns_[At(col)][At(row)]; }
  void setCell(int col, int row, std::u16string_view text) override {
    const std::u16string before(cell(col, row));
    if (before == text) return;
    columns_[At(col)].set(At(row), text);
    if (observer_) observer_->cellChanged(*this, col, row, before, text);
  }
  void insertRow(int row) override {
    for (ColumnList& column : columns_) column.insert(At(row), u"");
    ++rows_;
    if (observer_) observer_->rowInserted(*this, row);
  }
  void deleteRow(int row) override {
    std::vector<std::u16string> texts;
    for (ColumnList& column : columns_) {
      texts.emplace_back(column[At(row)]);
      column.erase(At(row));
    }
    --rows_;
    if (observer_) observer_->rowDeleted(*this, row, std::move(texts));
  }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }

  std::vector<ColumnList> columns_;
  int rows_ = 2;
  GridCoord current_{1, 1};
  CellObserver* observer_ = nullptr;
};

class FakeView final : public ShellView, public SessionObserver {
 public:
  std::filesystem::path chosen;  // the Open dialog's answer
  bool goAhead = false;          // the overwrite question's answer
  SaveAnswer saveAnswer = SaveAnswer::Cancel;
  std::vector<std::u16string> errors, warnings, questions, goAheads, saveQuestions;
  int busy = 0;
  Page page = Page::Players;
  std::vector<Page> focused;
  std::vector<bool> replaced;  // RosterReplaced's arguments, in order
  SessionState state;
  std::u16string clipboard;

  std::filesystem::path ChooseRosterFile() override { return chosen; }
  void ShowError(std::u16string_view text) override { errors.emplace_back(text); }
  void ShowWarning(std::u16string_view text) override { warnings.emplace_back(text); }
  bool AskQuestion(std::u16string_view text, std::u16string_view yes) override {
    questions.emplace_back(text);
    goAheads.emplace_back(yes);
    return goAhead;
  }
  SaveAnswer AskSaveChanges(std::u16string_view text) override {
    saveQuestions.emplace_back(text);
    return saveAnswer;
  }
  void SetBusy(bool on) override { busy += on ? 1 : -1; }
  Page CurrentPage() const override { return page; }
  void ShowPage(Page shown) override { page = shown; }
  void FocusGrid(Page grid) override { focused.push_back(grid); }
  std::u16string ClipboardText() const override { return clipboard; }
  void SetClipboardText(std::u16string_view text) override { clipboard = text; }
  void SessionStateChanged(const SessionState& shown) override { state = shown; }
  void RosterReplaced(bool loaded) override { replaced.push_back(loaded); }
};

}  // namespace orrimax::editor::test
