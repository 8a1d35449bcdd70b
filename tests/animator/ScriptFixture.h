#pragma once
// Animation scripts for the flight and panorama tests, written in the layout
// the path editor writes: CR LF lines, path values right-aligned in 11
// characters with 4 decimals, then the control points and path parameters.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace testtools {

// One path line: X, Y, Z, TargetX, TargetY.
inline std::string PathLine(double x, double y, double z, double tx, double ty) {
    char line[128];
    std::snprintf(line, sizeof line, "%11.4f,%11.4f,%11.4f,%11.4f,%11.4f", x, y, z, tx, ty);
    return line;
}

// A script of Points path points on a circle of Radius around the map
// centre at height Height, each looking at the centre; Type is "Flight",
// "OutPanorama" or "InPanorama".
inline std::string CircleScript(const std::string& type, int points, double radius = 900, double height = 600) {
    std::string s = "[Path Type]\r\nPathType=" + type + "\r\n[Path Data]\r\n";
    for (int i = 0; i < points; ++i) {
        const double a = 6.283185307179586 * i / std::max(points, 1) * 0.25;
        s += PathLine(radius * std::cos(a), radius * std::sin(a), height, 0, 0) + "\r\n";
    }
    s += "[Control Points]\r\n10,20,300\r\n[View Points]\r\n30,40\r\n[Path Parameters]\r\n"
         "Height=300\r\nMinHeight=50\r\nSpeed=Normal\r\n";
    return s;
}

inline void WriteText(const std::string& fileName, const std::string& text) {
    std::ofstream out(fileName, std::ios::binary);
    out << text;
}

}  // namespace testtools
