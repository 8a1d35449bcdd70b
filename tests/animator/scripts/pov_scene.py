#!/usr/bin/env python3
"""Writes a POV-Ray scene of a terrain mesh as the animator's camera sees it.

Input: a mesh description (text):
    view W H
    perspective P
    eye X Y Z
    target X Y Z
    zscale Z
    grid COLUMNS ROWS
    then COLUMNS x ROWS lines "x y height", row by row from the north edge,
    each row west to east (the map's point order).
Each grid cell becomes two flat triangles coloured by the cell's 1-based
index (cell_colour below). The under side of the surface, which the ray
tracer shows where a ray enters below the terrain through an open side of
the map, is pure red (UNDERSIDE): the animator never draws a cell seen from
below (its back-face test hides it and what lies behind shows), so the
comparison reads red as "not a cell". The camera is built from the orbit camera's
rotation matrix, written here from its definition:
    row 0 = (-sin a, cos a, 0)
    row 1 = (-cos a cos b, -sin a cos b, sin b)
    row 2 = (cos a sin b, sin a sin b, 0)
with a the azimuth, b the elevation (degrees x 0.017453), and the screen
position of a world point v (relative to the target, height times zscale)
    sx = W/2 + W / (2 SX P) * r.x / (D - r.z)
    sy = H/2 - H / (2 SY P) * r.y / (D - r.z),   r = R v
with SX = sin(arctan(W / (2 F))), F = max(1, round(P)), D the eye-target
distance. A POV-Ray perspective camera sends the ray of screen point (u, v)
along direction + u right + v up, so right, up and direction are the
columns of the inverse of the matrix that takes (eye-relative) world points
to (u t, v t, t).
"""
import math
import sys

DEG = 0.017453
UNDERSIDE = (255, 0, 0)


def cell_colour(index):
    """The colour of a cell index: steps of 4 so that it survives rounding."""
    r = (index % 64) * 4 + 2
    g = ((index // 64) % 64) * 4 + 2
    b = (index // 4096) * 4 + 130
    return r, g, b


def camera_angles(eye, target):
    dx, dy, dz = (target[0] - eye[0], target[1] - eye[1], target[2] - eye[2])
    dist = math.sqrt(dx * dx + dy * dy + dz * dz)
    if dist == 0:
        return 0.0, 0.0, 0.0
    h = math.hypot(dx, dy)
    a = math.degrees(math.asin(min(1.0, abs(dy) / h))) if h > 0 else 0.0
    tx, ty, ex, ey = target[0], target[1], eye[0], eye[1]
    if tx == ex and ty > ey:
        az = 270.0
    elif tx == ex and ty < ey:
        az = 90.0
    elif tx > ex and ty >= ey:
        az = a + 180
    elif tx > ex and ty < ey:
        az = 180 - a
    elif tx < ex and ty < ey:
        az = a
    else:
        az = 360 - a
    az = az % 360.0
    e = math.degrees(math.acos(min(1.0, h / dist)))
    if eye[2] > target[2]:
        el = 90 - e
    elif eye[2] < target[2]:
        el = 90 + e
    else:
        el = 90.0
    return az, el, dist


def rotation(az, el):
    a, b = az * DEG, el * DEG
    return [[-math.sin(a), math.cos(a), 0.0],
            [-math.cos(a) * math.cos(b), -math.sin(a) * math.cos(b), math.sin(b)],
            [math.cos(a) * math.sin(b), math.sin(a) * math.sin(b), 0.0]]


def inverse3(m):
    (a, b, c), (d, e, f), (g, h, i) = m
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
            [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
            [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]


def mat_vec(m, v):
    return [sum(m[r][k] * v[k] for k in range(3)) for r in range(3)]


def read_mesh(path):
    fields = {}
    points = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0].isalpha():
                fields[parts[0]] = [float(p) for p in parts[1:]]
            else:
                points.append(tuple(float(p) for p in parts))
    return fields, points


def scene(fields, points):
    w, h = int(fields["view"][0]), int(fields["view"][1])
    p = fields["perspective"][0]
    eye, target = fields["eye"], fields["target"]
    zscale = fields["zscale"][0]
    cols, rows = int(fields["grid"][0]), int(fields["grid"][1])
    az, el, dist = camera_angles(eye, target)
    focal = max(1, round(p))
    sx = math.sin(math.atan(w * 0.5 / focal))
    sy = math.sin(math.atan(h * 0.5 / focal))
    r = rotation(az, el)
    # Rows taking a point relative to the camera centre to (u t, v t, t).
    row_u = [x / (2 * sx * p) for x in r[0]]
    row_v = [x / (2 * sy * p) for x in r[1]]
    row_t = [-x for x in r[2]]
    # The raster fills a pixel whose top-left corner lies inside a polygon
    # (sample points at whole coordinates); POV-Ray samples pixel centres.
    # Shift the screen by half a pixel so both sample the same points.
    row_u = [row_u[k] + 0.5 / w * row_t[k] for k in range(3)]
    row_v = [row_v[k] - 0.5 / h * row_t[k] for k in range(3)]
    m = inverse3([row_u, row_v, row_t])
    right = [m[k][0] for k in range(3)]
    up = [m[k][1] for k in range(3)]
    direction = [m[k][2] for k in range(3)]
    # The centre of projection: r.x = r.y = 0 and r.z = D, relative to the target.
    centre = mat_vec(inverse3(r), [0.0, 0.0, dist])
    location = [centre[k] + (target[0], target[1], target[2])[k] for k in range(3)]

    def world(i):
        x, y, z = points[i]
        return (x, y, z * zscale)

    def vec(v):
        return "<%.9f, %.9f, %.9f>" % tuple(v)

    out = ["// terrain cells coloured by index", "#version 3.7;",
           "global_settings { assumed_gamma 1.0 }",
           "background { rgb <0, 0, 0> }",
           "camera { perspective location %s direction %s right %s up %s }" % (
               vec(location), vec(direction), vec(right), vec(up))]
    # Triangles of a mesh take declared textures only.
    for row in range(rows - 1):
        for col in range(cols - 1):
            index = row * (cols - 1) + col + 1
            rr, gg, bb = cell_colour(index)
            out.append("#declare C%d = texture { pigment { rgb <%.6f, %.6f, %.6f> } finish { ambient 1 diffuse 0 } }"
                       % (index, rr / 255.0, gg / 255.0, bb / 255.0))
    out.append("mesh {")
    for row in range(rows - 1):
        for col in range(cols - 1):
            index = row * (cols - 1) + col + 1
            nw = row * cols + col
            ne, sw, se = nw + 1, nw + cols, nw + cols + 1
            tex = "texture { C%d }" % index
            out.append("  triangle { %s, %s, %s %s }" % (vec(world(nw)), vec(world(ne)), vec(world(se)), tex))
            out.append("  triangle { %s, %s, %s %s }" % (vec(world(nw)), vec(world(se)), vec(world(sw)), tex))
    # The triangles carry their own textures; the mesh's own texture is
    # only there because an interior texture needs one.
    out.append("  texture { pigment { rgb <0, 0, 0> } }")
    out.append("  interior_texture { pigment { rgb <%.6f, %.6f, %.6f> } finish { ambient 1 diffuse 0 } }"
               % tuple(c / 255.0 for c in UNDERSIDE))
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pov_scene.py MESH.txt OUT.pov")
    fields, points = read_mesh(sys.argv[1])
    with open(sys.argv[2], "w") as f:
        f.write(scene(fields, points))


if __name__ == "__main__":
    main()
