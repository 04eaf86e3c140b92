// A key as the grid sees it, whatever toolkit delivered it.
#pragma once

#include <string>

namespace orrimax::editor {

enum class Key {
  Other,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Tab,
  Backtab,
  Enter,
  Escape,
  F2
};

enum Modifier : unsigned { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

struct KeyPress {
  Key key = Key::Other;
  unsigned modifiers = NoModifier;
  // What the key types, when it types something printable; empty otherwise.
  std::u16string text;

  bool shift() const { return (modifiers & Shift) != 0; }
  bool ctrl() const { return (modifiers & Ctrl) != 0; }
  bool alt() const { return (modifiers & Alt) != 0; }
};

}  // namespace orrimax::editor
