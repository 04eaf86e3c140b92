// Pixels as a grid lays its cells out: integer, in the viewport's coordinates.
#pragma once

namespace orrimax::editor {

struct PixelPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const PixelRect&) const = default;
  bool empty() const { return Width <= 0 || Height <= 0; }
  int right() const { return X + Width - 1; }  // the last pixel inside
  int bottom() const { return Y + Height - 1; }
};

}  // namespace orrimax::editor
