#!/usr/bin/env python3
"""Wraps an actor file for POV-Ray 3.7 so that it traces the silhouette the
actor canvas draws.

usage: actors_pov_scene.py ACTOR OUT.pov EYE PLACE MIN CENTRE FACTOR

EYE and PLACE are x,y,z in world units; MIN is the model's smallest corner,
CENTRE its centre, FACTOR what one model unit becomes in the world (the
renderer's scale divided by twice the model's height). The actor statements
are kept as written (colour declarations at the top level, ended by the
semicolon POV-Ray asks for; primitives in one union); "size" declarations, which POV-Ray does not know, are left out. The
camera is the canvas's: 30 degrees, square, right-handed with y up; every
surface glows in its own colour against black, with no anti-aliasing.
"""
import sys


def vec(text):
    return "<" + text + ">"


def main():
    actor, out, eye, place, low, centre, factor = sys.argv[1:8]
    lx, ly, lz = (float(v) for v in low.split(","))
    cx, cy, cz = (float(v) for v in centre.split(","))
    declarations, primitives = [], []
    with open(actor, encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            code = line.split("//", 1)[0]
            if "#declare" in code and "color" in code:
                declarations.append(code)
            elif "#declare" in code:
                continue
            elif code.strip():
                primitives.append(code)
    with open(out, "w") as f:
        f.write("#version 3.7;\n")
        f.write("global_settings { assumed_gamma 1.0 }\n")
        f.write("background { rgb 0 }\n")
        f.write("#default { finish { ambient 1 diffuse 0 } }\n")
        f.write("camera { perspective location %s look_at %s right -x up y angle 30 sky y }\n"
                % (vec(eye), vec(place)))
        for d in declarations:
            f.write(d.rstrip() + ";\n")
        f.write("union {\n")
        for p in primitives:
            f.write("  " + p + "\n")
        f.write("  translate <%r,%r,%r>\n" % (-cx, -ly, -cz))
        f.write("  scale %r\n" % float(factor))
        f.write("  translate %s\n" % vec(place))
        f.write("}\n")


if __name__ == "__main__":
    main()
