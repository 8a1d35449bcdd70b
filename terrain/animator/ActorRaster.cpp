#include "terrain/animator/ActorRaster.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <span>

#include "platform/gl/OffscreenGL.h"
#include "terrain/core/Camera.h"

namespace suite {

namespace {

void InitLighting() {
    glEnable(GL_DEPTH_TEST);
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

void SetLightPosition(double lightAzimuth, double lightAltitude) {
    const double a = DegToRad(360 - lightAzimuth);
    const GLfloat position[] = {static_cast<GLfloat>(std::sin(a)), static_cast<GLfloat>(std::cos(DegToRad(lightAltitude))),
                                static_cast<GLfloat>(std::cos(a)), 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

TVector3 Placed(const TVector3& place, double scale, const TVector3& p) {
    return {place.X + scale * p.X, place.Y + scale * p.Y, place.Z + scale * p.Z};
}

// A quadric for one primitive, freed on every way out.
struct Quadric {
    Quadric() : q(gluNewQuadric()) {}
    ~Quadric() {
        if (q != nullptr) gluDeleteQuadric(q);
    }
    Quadric(const Quadric&) = delete;
    Quadric& operator=(const Quadric&) = delete;
    GLUquadric* q;
};

void DrawSphere(const TVector3& c, double radius) {
    Quadric quadric;
    if (quadric.q == nullptr) return;
    glPushMatrix();
    glTranslated(c.X, c.Y, c.Z);
    gluSphere(quadric.q, radius, 20, 20);
    glPopMatrix();
}

// A cylinder or cone along the segment from A to B: the quadric's z axis is
// turned onto the segment.
void DrawCylinder(const TVector3& a, const TVector3& b, double baseRadius, double topRadius) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0)) return;
    Quadric quadric;
    if (quadric.q == nullptr) return;
    glPushMatrix();
    glTranslated(a.X, a.Y, a.Z);
    // Axis z x d = (-dy, dx, 0), angle acos(dz / L).
    const double cosine = std::clamp(dz / length, -1.0, 1.0);
    const double angle = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    const double axisLength = std::sqrt(dx * dx + dy * dy);
    if (axisLength > 1e-12 * length)
        glRotated(angle, -dy, dx, 0);
    else if (cosine < 0)
        glRotated(180, 1, 0, 0);
    gluCylinder(quadric.q, baseRadius, topRadius, length, 20, 10);
    glPopMatrix();
}

void DrawTriangle(const TVector3& a, const TVector3& b, const TVector3& c) {
    glBegin(GL_POLYGON);
    glNormal3d(0, 0, 1);
    glVertex3d(a.X, a.Y, a.Z);
    glVertex3d(b.X, b.Y, b.Z);
    glVertex3d(c.X, c.Y, c.Z);
    glEnd();
}

void Quad(double nx, double ny, double nz, const TVector3& a, const TVector3& b, const TVector3& c,
          const TVector3& d) {
    glBegin(GL_POLYGON);
    glNormal3d(nx, ny, nz);
    glVertex3d(a.X, a.Y, a.Z);
    glVertex3d(b.X, b.Y, b.Z);
    glVertex3d(c.X, c.Y, c.Z);
    glVertex3d(d.X, d.Y, d.Z);
    glEnd();
}

void DrawBox(const TVector3& p, const TVector3& q) {
    Quad(0, 0, 1, {p.X, p.Y, q.Z}, {q.X, p.Y, q.Z}, {q.X, q.Y, q.Z}, {p.X, q.Y, q.Z});
    Quad(0, 0, -1, {p.X, p.Y, p.Z}, {p.X, q.Y, p.Z}, {q.X, q.Y, p.Z}, {q.X, p.Y, p.Z});
    Quad(-1, 0, 0, {p.X, p.Y, p.Z}, {p.X, p.Y, q.Z}, {p.X, q.Y, q.Z}, {p.X, q.Y, p.Z});
    Quad(1, 0, 0, {q.X, p.Y, p.Z}, {q.X, q.Y, p.Z}, {q.X, q.Y, q.Z}, {q.X, p.Y, q.Z});
    Quad(0, 1, 0, {p.X, q.Y, p.Z}, {p.X, q.Y, q.Z}, {q.X, q.Y, q.Z}, {q.X, q.Y, p.Z});
    Quad(0, -1, 0, {p.X, p.Y, p.Z}, {q.X, p.Y, p.Z}, {q.X, p.Y, q.Z}, {p.X, p.Y, q.Z});
}

// The rendering's pixels that the model can reach, inside Area: the box
// round the model (every point, widened by the radii) projected through the
// matrices the drawing used, with two pixels to spare. All of Area when a
// corner of the box lies behind the near plane, where the projection does
// not bound the picture.
TRect ReachedPixels(const TActorPrimitive* primitives, std::size_t count, const TVector3& place, double scale,
                    const TRect& area) {
    TVector3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    TVector3 high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const TActorPrimitive& p : std::span(primitives, count)) {
        double radius = 0;
        int points = 0;
        switch (p.Kind) {
            case kPrimSphere: points = 1; radius = p.Radius1; break;
            case kPrimCylinder: points = 2; radius = p.Radius1; break;
            case kPrimCone: points = 2; radius = std::max(std::fabs(p.Radius1), std::fabs(p.Radius2)); break;
            case kPrimTriangle: points = 3; break;
            case kPrimBox: points = 2; break;
            default: break;
        }
        radius = std::fabs(scale * radius);
        for (int i = 0; i < points; ++i) {
            const TVector3 q = Placed(place, scale, p.Points[static_cast<std::size_t>(i)]);
            low = {std::min(low.X, q.X - radius), std::min(low.Y, q.Y - radius), std::min(low.Z, q.Z - radius)};
            high = {std::max(high.X, q.X + radius), std::max(high.Y, q.Y + radius), std::max(high.Z, q.Z + radius)};
        }
    }
    if (!(low.X <= high.X && low.Y <= high.Y && low.Z <= high.Z)) return TRect{area.Left, area.Top, area.Left, area.Top};
    GLdouble modelView[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
    for (int corner = 0; corner < 8; ++corner) {
        const double v[4] = {corner & 1 ? high.X : low.X, corner & 2 ? high.Y : low.Y, corner & 4 ? high.Z : low.Z, 1};
        double eye[4], clip[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = modelView[r] * v[0] + modelView[4 + r] * v[1] + modelView[8 + r] * v[2] + modelView[12 + r] * v[3];
        for (int r = 0; r < 4; ++r)
            clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                      projection[12 + r] * eye[3];
        if (!(clip[3] > 1e-9) || !(clip[2] > -clip[3]) || !std::isfinite(clip[0]) || !std::isfinite(clip[1]))
            return area;
        // Window x from the left, rows from the top.
        const double x = (clip[0] / clip[3] + 1) * kActorRasterSize / 2;
        const double y = (1 - clip[1] / clip[3]) * kActorRasterSize / 2;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const auto cut = [](double v, int lo, int hi) {
        return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
    };
    TRect box;
    box.Left = cut(std::floor(left) - 2, area.Left, area.Right);
    box.Right = cut(std::ceil(right) + 2, box.Left, area.Right);
    box.Top = cut(std::floor(top) - 2, area.Top, area.Bottom);
    box.Bottom = cut(std::ceil(bottom) + 2, box.Top, area.Bottom);
    return box;
}

void Draw(const ActorRasterJob& job, ActorRasterOut& out) {
    const TActorView& drawn = job.View;
    const TVector3& eye = drawn.Eye;
    const TVector3& place = drawn.Place;
    const double scale = drawn.Scale;
    // Everything this drawing relies on is set each time.
    const OffscreenGL& gl = OffscreenGL::Instance();
    InitLighting();
    glViewport(0, 0, kActorRasterSize, kActorRasterSize);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30, 1.0, 0.5, 9000000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.X, eye.Y, eye.Z, place.X, place.Y, place.Z, 0, 1, 0);
    SetLightPosition(drawn.LightAzimuth, drawn.LightAltitude);

    // Only the pixels of Area that the model can reach are drawn and read
    // back: every one of them comes out as in a drawing of the whole.
    out.Box = ReachedPixels(job.Primitives, job.PrimitiveCount, place, scale, job.Area);
    const TRect& box = out.Box;
    const int w = box.Width(), h = box.Height();
    if (w > 0 && h > 0) {
        // Only the part read back is cleared and drawn.
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.Left, kActorRasterSize - box.Bottom, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // OpenGL keeps the order of the drawing calls, so the primitives go
        // without a flush between them; the read-back waits for them all.
        for (const TActorPrimitive& p : std::span(job.Primitives, job.PrimitiveCount)) {
            glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, p.Colour.data());
            const TVector3 a = Placed(place, scale, p.Points[0]);
            const TVector3 b = Placed(place, scale, p.Points[1]);
            const TVector3 c = Placed(place, scale, p.Points[2]);
            switch (p.Kind) {
                case kPrimSphere: DrawSphere(a, scale * p.Radius1); break;
                case kPrimCylinder: DrawCylinder(a, b, scale * p.Radius1, scale * p.Radius1); break;
                case kPrimCone: DrawCylinder(a, b, scale * p.Radius1, scale * p.Radius2); break;
                case kPrimTriangle: DrawTriangle(a, b, c); break;
                case kPrimBox: DrawBox(a, b); break;
                default: break;
            }
        }
        glDisable(GL_SCISSOR_TEST);
        gl.ReadPixels(box.Left, kActorRasterSize - box.Bottom, w, h, out.Rgba);
    }
}

// One drawing at a time on the program's context.
std::mutex drawing;

// The context, current on the calling thread for as long as it lives, and
// let go again, so that it is never current on two threads.
class Bound {
public:
    Bound() : gl_(OffscreenGL::Instance()) { gl_.MakeCurrent(kActorRasterSize, kActorRasterSize); }
    ~Bound() { gl_.Release(); }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

private:
    OffscreenGL& gl_;
};

}  // namespace

bool RasterActor(const ActorRasterJob& job, ActorRasterOut& out) noexcept {
    try {
        const std::lock_guard lock(drawing);
        const Bound bound;
        Draw(job, out);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ActorRasterReady() noexcept {
    try {
        const std::lock_guard lock(drawing);
        const Bound bound;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace suite
