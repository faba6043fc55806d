#pragma once
// The plane in which an angle between two points is measured.

enum class AXIS : int {
    X_AND_Y = 0,  // about the view (z) axis
    X_AND_Z = 1,  // about the vertical (y) axis
};
