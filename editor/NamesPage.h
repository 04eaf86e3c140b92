// The names bank page's rules: its grid's cell editor and select-cell
// notifications, Create New, Merge With Previous and Get ID by Name, over
// the core's NamesBankEditor. The session owns it; what the page shows (the
// ID found, the balance) goes out with the session's state.
#pragma once

#include <string>
#include <string_view>

#include "GridModel.h"
#include "ShellView.h"

namespace orrimax::editor {

class RosterSession;

class NamesPage {
 public:
  NamesPage(RosterSession& session, GridModel& grid) : session_(session), grid_(grid) {}
  NamesPage(const NamesPage&) = delete;
  NamesPage& operator=(const NamesPage&) = delete;

  // ---- The grid's notifications ----
  // The cell editor opens on a cell: a names-bank edit is one step, to its commit.
  void GetEditText(int col, int row);
  // A keystroke in the editor: a character the column refuses is taken back.
  void SetEditText(int col, int row, std::u16string_view text);
  // The selection moves: the pending edit is committed. Never vetoes.
  bool SelectCell(int col, int row);
  // The window shows `page`: leaving the names bank commits its pending edit.
  void PageChanged(Page page);

  // ---- Commands ----
  void CreateNew();
  void MergeWithPrevious();
  // Get ID by Name: the entry whose text is `name` (case as typed) becomes
  // current and its ID is shown; nothing changes when there is none.
  void GetIdByName(std::u16string_view name);
  // The ID last found, as shown beside the button; empty before any.
  const std::u16string& foundId() const { return foundId_; }

 private:
  RosterSession& session_;
  GridModel& grid_;
  std::u16string foundId_;
};

}  // namespace orrimax::editor
