/*
 * Holds the window's menus and commands as constant tables, and the lookups that every front end
 * shares. Each command's position in kCommands equals its CommandId, and static_asserts check
 * this, so Command() can index the table directly. IsEnabled turns an EnabledWhen condition into a
 * yes or no against a CommandState. WindowTakesKey searches the whole table for a shortcut and
 * then lets that command's TakesKeys rule decide whether the window takes the key from the focused
 * widget.
 */
#include "Commands.h"

#include <algorithm>
#include <array>

namespace orrimax::editor {
namespace {

// The letter's character value is the KeyCode, so callers pass the upper-case letters the table
// uses, such as 'O' for Ctrl+O.
constexpr Shortcut CtrlKey(char key) {
  return {static_cast<KeyCode>(key), Ctrl};
}

// The menu bar from left to right; each name is the menu's object name, not its caption.
constexpr std::array kMenus = {
    MenuInfo{MenuId::File, "File1", u"File"},
    MenuInfo{MenuId::Edit, "Edit1", u"Edit"},
    MenuInfo{MenuId::Help, "Help1", u"Help"},
};

using enum CommandId;
// A key of 0 means no shortcut; it fills whichever of a command's two shortcut slots is unused.
constexpr Shortcut kNone{};
// Function keys are numbered up from kKeyF1, so F3 is kKeyF1 + 2.
constexpr Shortcut kF3{kKeyF1 + 2, NoModifier};

// Undo and Redo belong to the window even inside a cell editor, whose line
// would otherwise take the keys back on its own text; Copy and Paste in the
// player grid's cell editor act on the grid; Select All and the names
// commands work from wherever the focus is.
constexpr std::array kCommands = {
    CommandInfo{OpenR,
                "OpenR",
                u"Open...",
                MenuId::File,
                false,
                {CtrlKey('O'), kNone},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::Never,
                EnabledWhen::Always},
    CommandInfo{SaveR,
                "SaveR",
                u"Save",
                MenuId::File,
                false,
                {CtrlKey('S'), kNone},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::Never,
                EnabledWhen::SaveAllowed},
    CommandInfo{Close1,
                "Close1",
                u"Close",
                MenuId::File,
                false,
                {kNone, kNone},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::Never,
                EnabledWhen::RosterShown},
    CommandInfo{Quit,
                "Quit",
                u"Quit",
                MenuId::File,
                true,
                {kNone, kNone},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::Never,
                EnabledWhen::Always},
    CommandInfo{Undo1,
                "Undo1",
                u"Undo",
                MenuId::Edit,
                false,
                {CtrlKey('Z'), kNone},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::AnyCellEditor,
                EnabledWhen::CanUndo},
    CommandInfo{Redo1,
                "Redo1",
                u"Redo",
                MenuId::Edit,
                false,
                {CtrlKey('Y'), Shortcut{'Z', Ctrl | Shift}},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::AnyCellEditor,
                EnabledWhen::CanRedo},
    CommandInfo{About1,
                "About1",
                u"About...",
                MenuId::Help,
                false,
                {kNone, kNone},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::Never,
                EnabledWhen::Always},
    CommandInfo{FindNext,
                "FindNext",
                u"Find Next",
                MenuId::None,
                false,
                {kF3, kNone},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::Never,
                EnabledWhen::RosterShown},
    CommandInfo{SelectAll,
                "SelectAll",
                u"SelectAll",
                MenuId::None,
                false,
                {CtrlKey('A'), kNone},
                Scope::Window,
                GridId::None,
                GridId::None,
                TakesKeys::Anywhere,
                EnabledWhen::RosterShown},
    CommandInfo{CopyToClipboard,
                "CopyToClipboard",
                u"Copy",
                MenuId::None,
                false,
                {CtrlKey('C'), kNone},
                Scope::Grid,
                GridId::Players,
                GridId::Players,
                TakesKeys::OwnGridCellEditor,
                EnabledWhen::RosterShown},
    CommandInfo{PasteFromClipboard,
                "PasteFromClipboard",
                u"Paste",
                MenuId::None,
                false,
                {CtrlKey('V'), kNone},
                Scope::Grid,
                GridId::Players,
                GridId::Players,
                TakesKeys::OwnGridCellEditor,
                EnabledWhen::RosterShown},
    CommandInfo{Merge,
                "Merge",
                u"Merge With Previous",
                MenuId::None,
                false,
                {CtrlKey('D'), kNone},
                Scope::Window,
                GridId::None,
                GridId::NamesB,
                TakesKeys::Anywhere,
                EnabledWhen::RosterShown},
    CommandInfo{Create,
                "Create",
                u"Create New",
                MenuId::None,
                false,
                {CtrlKey('N'), kNone},
                Scope::Window,
                GridId::None,
                GridId::NamesB,
                TakesKeys::Anywhere,
                EnabledWhen::RosterShown},
};

// The table needs exactly one entry per CommandId, with Create as the last enumerator.
static_assert(kCommands.size() == kCommandCount);
// Each entry must sit at the index of its own id, so a command inserted out of enum order fails to
// compile rather than making Command() return the wrong entry.
static_assert([] {
  for (std::size_t i = 0; i < kCommands.size(); ++i)
    if (static_cast<std::size_t>(kCommands[i].id) != i) return false;
  return true;
}());

}  // namespace

std::span<const MenuInfo> Menus() {
  return kMenus;
}

std::span<const CommandInfo> Commands() {
  return kCommands;
}

// A plain index, which the static_asserts above keep correct for every enumerator.
const CommandInfo& Command(CommandId id) {
  return kCommands[static_cast<std::size_t>(id)];
}

// Every condition except Always also needs a roster. For example, SaveAllowed with rosterShown
// true and balanced false gives false, so Save stays off until the names bank's balance is 0.
bool IsEnabled(EnabledWhen when, const CommandState& state) {
  // Without a roster only the commands that need none can run (a names
  // command would read the empty grid's cells as numbers).
  switch (when) {
    case EnabledWhen::Always:
      return true;
    case EnabledWhen::RosterShown:
      return state.rosterShown;
    case EnabledWhen::SaveAllowed:
      return state.rosterShown && state.balanced;
    case EnabledWhen::CanUndo:
      return state.rosterShown && state.canUndo;
    case EnabledWhen::CanRedo:
      return state.rosterShown && state.canRedo;
  }
  // Reached only for a value that matches none of the enumerators.
  return false;
}

// True as soon as any command lists `key` in either shortcut slot and its TakesKeys rule allows
// the current focus.
bool WindowTakesKey(Shortcut key, GridId cellEditorOf) {
  return std::ranges::any_of(kCommands, [&](const CommandInfo& command) {
    // A command that does not list the key has no say in the decision.
    if (std::ranges::find(command.shortcuts, key) == std::end(command.shortcuts)) return false;
    switch (command.takesKeys) {
      case TakesKeys::Never:
        return false;
      case TakesKeys::Anywhere:
        return true;
      case TakesKeys::AnyCellEditor:
        return cellEditorOf != GridId::None;
      case TakesKeys::OwnGridCellEditor:
        // For example, Ctrl+C in the names grid's cell editor: Copy's grid is Players, so the
        // result is false and the editor keeps its own Ctrl+C. Ctrl+Z there matches Undo, whose
        // rule is AnyCellEditor, so the window takes it.
        return cellEditorOf != GridId::None && cellEditorOf == command.grid;
    }
    return false;
  });
}

}  // namespace orrimax::editor
