// What only a window can do for the roster's session: the file dialog, the
// message and question boxes, the busy cursor, the pages and the clipboard.
// Each front end implements it with its own toolkit.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orrimax::editor {

// The window's two pages.
enum class Page { Players, Names };

class ShellView {
 public:
  enum class SaveAnswer { Save, Discard, Cancel };

  // The Open dialog; an empty path when it was cancelled.
  virtual std::filesystem::path ChooseRosterFile() = 0;
  virtual void ShowError(std::u16string_view text) = 0;
  virtual void ShowWarning(std::u16string_view text) = 0;
  // A question with `goAhead` and Cancel (the default); true goes ahead.
  virtual bool AskQuestion(std::u16string_view text, std::u16string_view goAhead) = 0;
  // "Save changes to NAME?": Save (the default), Discard or Cancel.
  virtual SaveAnswer AskSaveChanges(std::u16string_view text) = 0;
  // The busy cursor on or off; see BusyScope.
  virtual void SetBusy(bool busy) = 0;
  virtual Page CurrentPage() const = 0;
  virtual void ShowPage(Page page) = 0;
  // The keys go to the grid of `page`.
  virtual void FocusGrid(Page page) = 0;
  virtual std::u16string ClipboardText() const = 0;
  virtual void SetClipboardText(std::u16string_view text) = 0;

 protected:
  ~ShellView() = default;
};

// The busy cursor for the length of a command, whatever way it ends.
class BusyScope {
 public:
  explicit BusyScope(ShellView& view) : view_(view) { view_.SetBusy(true); }
  ~BusyScope() { view_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  ShellView& view_;
};

}  // namespace orrimax::editor
