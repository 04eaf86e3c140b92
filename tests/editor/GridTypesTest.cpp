/*
 * Checks that MakeGridRect orders its corners, so any two opposite corners give the same
 * normalised rectangle.
 */
#include "GridTypes.h"

#include <gtest/gtest.h>

namespace orrimax::editor {
namespace {

TEST(GridTypes, ARectangleIsTheSameWhicheverCornerComesFirst) {
  const GridRect expected{2, 3, 7, 9};
  EXPECT_EQ(MakeGridRect(2, 7, 3, 9), expected);
  EXPECT_EQ(MakeGridRect(7, 2, 9, 3), expected);
  EXPECT_EQ(MakeGridRect(7, 2, 3, 9), expected);
}

}  // namespace
}  // namespace orrimax::editor
