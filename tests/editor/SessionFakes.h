// A window without a toolkit for the session's tests: a view that records
// what it was asked and answers as told.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "RosterSession.h"
#include "ShellView.h"

namespace orrimax::editor::test {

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
