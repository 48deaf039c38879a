// Rectangles, points and sizes in double precision, as the platform hands them out.
// Coordinates are the view's own units; fractional values are allowed.
#pragma once

namespace appkit {

struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

struct Rect {
    Point origin;
    Size size;
};

inline Rect makeRect(double x, double y, double width, double height) {
    return Rect{Point{x, y}, Size{width, height}};
}

}  // namespace appkit
