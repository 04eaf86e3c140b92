// Every command of the window, once: what it is called, where it shows,
// which keys run it and when it can run. Each front end builds its menus,
// accelerators and context menus from this table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Keys.h"

namespace orrimax::editor {

enum class CommandId {
  OpenR,
  SaveR,
  Close1,
  Quit,
  Undo1,
  Redo1,
  About1,
  FindNext,
  SelectAll,
  CopyToClipboard,
  PasteFromClipboard,
  Merge,
  Create,
};
inline constexpr int kCommandCount = static_cast<int>(CommandId::Create) + 1;

// A key by its letter ('A' to 'Z') or a function key (kKeyF1 + n - 1).
using KeyCode = char32_t;
inline constexpr KeyCode kKeyF1 = 0xF001;

struct Shortcut {
  KeyCode key = 0;
  unsigned modifiers = NoModifier;
  bool operator==(const Shortcut&) const = default;
};

enum class GridId { None, Players, NamesB };

enum class MenuId { None, File, Edit, Help };

// A window's menu bar, left to right.
struct MenuInfo {
  MenuId id;
  std::string_view name;  // the menu's object name
  std::u16string_view caption;
};
std::span<const MenuInfo> Menus();

// Where a command's keys work: anywhere in the window, or only while the
// focus is in the given grid (its cell editor included).
enum class Scope { Window, Grid };

// Whose keys a command's shortcut takes first, before the focused widget
// handles them as its own (a line edit's Ctrl+A, Ctrl+Z...).
enum class TakesKeys {
  Never,
  Anywhere,          // from any widget of the window
  AnyCellEditor,     // from either grid's cell editor
  OwnGridCellEditor  // from its own grid's cell editor
};

enum class EnabledWhen { Always, RosterShown, SaveAllowed, CanUndo, CanRedo };

struct CommandInfo {
  CommandId id;
  std::string_view name;  // the action's object name
  std::u16string_view caption;
  MenuId menu;            // the menu bar's menu it is listed in, or None
  bool separatorBefore;   // in its menu
  Shortcut shortcuts[2];  // key 0: none
  Scope scope;
  GridId grid;         // with Scope::Grid, the grid whose keys run it
  GridId contextMenu;  // the grid whose context menu lists it, or None
  TakesKeys takesKeys;
  EnabledWhen enabledWhen;
};

// The whole table, in menu order (and context menu order) within each menu.
std::span<const CommandInfo> Commands();
const CommandInfo& Command(CommandId id);

// What decides whether a command can run.
struct CommandState {
  bool rosterShown = false;
  bool balanced = false;  // the names bank's balance is 0
  bool canUndo = false;
  bool canRedo = false;
};
bool IsEnabled(EnabledWhen when, const CommandState& state);

// Whether the window takes `key` from the focused widget for one of its
// commands; `cellEditorOf` is the grid whose cell editor has the focus, or
// None.
bool WindowTakesKey(Shortcut key, GridId cellEditorOf);

}  // namespace orrimax::editor
