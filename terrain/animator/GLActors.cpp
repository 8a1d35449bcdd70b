#include "terrain/animator/GLActors.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/base/Errors.h"
#include "platform/gl/OffscreenGL.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/MSBitmap.h"
#include "terrain/core/Camera.h"

namespace suite {

namespace {

// A statement that cannot be read.
struct StatementError {};

// Walks a line token by token: each call cuts at the next occurrence of a
// delimiter without skipping anything. When the delimiter is missing the
// token runs to the end of the line; a further call then finds nothing left,
// which is reported ("E0005 Error parsing string") and gives no token.
class LineCursor {
public:
    explicit LineCursor(const std::string& text) : text_(text) {}

    std::optional<std::string> Next(char delim) {
        if (ended_) {
            Ui().ShowError("E0005 Error parsing string");
            return std::nullopt;
        }
        const std::size_t found = text_.find(delim, pos_);
        if (found == std::string::npos) {
            ended_ = true;
            return text_.substr(pos_);
        }
        std::string token = text_.substr(pos_, found - pos_);
        pos_ = found + 1;
        return token;
    }
    // Everything left on the line.
    std::optional<std::string> Rest() {
        if (ended_) {
            Ui().ShowError("E0005 Error parsing string");
            return std::nullopt;
        }
        ended_ = true;
        return text_.substr(pos_);
    }
    bool HasAhead(char c) const { return !ended_ && text_.find(c, pos_) != std::string::npos; }

private:
    const std::string& text_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal real at the start of the text after leading blanks; what follows
// it is not read. No text (or blanks only) reads as 0; text that does not
// start with a number makes the statement unreadable.
double ReadNumber(const std::optional<std::string>& token) {
    if (!token) return 0.0;
    const std::string& s = *token;
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i == s.size()) return 0.0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size() || !(std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) throw StatementError{};
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc{} || !std::isfinite(value)) throw StatementError{};
    (void)end;
    return negative ? -value : value;
}

TVector3 ReadVector(LineCursor& cursor) {
    cursor.Next('<');
    TVector3 v;
    v.X = ReadNumber(cursor.Next(','));
    v.Y = ReadNumber(cursor.Next(','));
    v.Z = ReadNumber(cursor.Next('>'));
    return v;
}

// A colour value: every blank read as the digit 0, the result limited to 0..1.
float ReadColourValue(const std::optional<std::string>& token) {
    if (!token) return 0.0f;
    std::string s = *token;
    std::replace(s.begin(), s.end(), ' ', '0');
    const double v = ReadNumber(s);
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

// ---------------------------------------------------------------- TActor

TActor::TActor() = default;
TActor::~TActor() = default;

void TActor::DeclareColour(const std::string& line) {
    LineCursor cursor(line);
    cursor.Next('#');
    cursor.Next(' ');
    std::string name = cursor.Next('=').value_or("");
    const std::size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (name.empty()) return;
    TColorRefObj colour;
    cursor.Next('d');
    colour.Red = ReadColourValue(cursor.Next('g'));
    cursor.Next('n');
    colour.Green = ReadColourValue(cursor.Next('b'));
    cursor.Next('e');
    colour.Blue = ReadColourValue(cursor.Rest());
    colour.Alpha = 1.0f;
    Colours.emplace_back(name, colour);
}

void TActor::DeclareSize(const std::string& line) {
    LineCursor cursor(line);
    const TVector3 a = ReadVector(cursor);
    cursor.Next(',');
    const TVector3 b = ReadVector(cursor);
    SizeDeclared = true;
    MinCorner = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)};
    MaxCorner = {std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z)};
}

const TColorRefObj* TActor::FindColour(const std::string& name) const {
    std::size_t start = name.find_first_not_of(' ');
    if (start == std::string::npos) return nullptr;
    std::string key = name.substr(start);
    key = LowerAscii(key.substr(0, key.find(' ')));
    for (const auto& [declared, colour] : Colours)
        if (LowerAscii(declared) == key) return &colour;
    return nullptr;
}

namespace {

// The radius after a primitive's vector: ", r".
double ReadRadius(LineCursor& cursor) {
    cursor.Next(',');
    return ReadNumber(cursor.Next(' '));
}

// The colour reference after a primitive's numbers: "{ color Name }".
void ReadColourReference(LineCursor& cursor, const TActor& actor, TActorPrimitive& prim) {
    cursor.Next('{');
    cursor.Next('r');
    const std::string name = cursor.Next('}').value_or("");
    if (const TColorRefObj* c = actor.FindColour(name))
        prim.Colour = {c->Red, c->Green, c->Blue, c->Alpha};
    else
        prim.Colour = {0, 0, 0, 0};
}

}  // namespace

void TActor::AddSphere(const std::string& line) {
    LineCursor cursor(line);
    TActorPrimitive prim;
    prim.Kind = kPrimSphere;
    prim.LastPoint = 0;
    prim.Points[0] = ReadVector(cursor);
    prim.Radius1 = ReadRadius(cursor);
    ReadColourReference(cursor, *this, prim);
    Primitives.push_back(prim);
}

void TActor::AddCylinder(const std::string& line) {
    LineCursor cursor(line);
    TActorPrimitive prim;
    prim.Kind = kPrimCylinder;
    prim.LastPoint = 1;
    prim.Points[0] = ReadVector(cursor);
    prim.Points[1] = ReadVector(cursor);
    prim.Radius1 = ReadRadius(cursor);
    ReadColourReference(cursor, *this, prim);
    Primitives.push_back(prim);
}

void TActor::AddCone(const std::string& line) {
    LineCursor cursor(line);
    TActorPrimitive prim;
    prim.Kind = kPrimCone;
    prim.LastPoint = 1;
    prim.Points[0] = ReadVector(cursor);
    prim.Radius1 = ReadRadius(cursor);
    prim.Points[1] = ReadVector(cursor);
    prim.Radius2 = ReadRadius(cursor);
    ReadColourReference(cursor, *this, prim);
    Primitives.push_back(prim);
}

void TActor::AddTriangle(const std::string& line) {
    LineCursor cursor(line);
    TActorPrimitive prim;
    prim.Kind = kPrimTriangle;
    prim.LastPoint = 2;
    for (int i = 0; i < 3; ++i) prim.Points[static_cast<std::size_t>(i)] = ReadVector(cursor);
    ReadColourReference(cursor, *this, prim);
    Primitives.push_back(prim);
}

void TActor::AddBox(const std::string& line) {
    LineCursor cursor(line);
    TActorPrimitive prim;
    prim.Kind = kPrimBox;
    prim.LastPoint = 2;
    prim.Points[0] = ReadVector(cursor);
    prim.Points[1] = ReadVector(cursor);
    ReadColourReference(cursor, *this, prim);
    // The third vector (a rotation or the like) is kept but not drawn; a box
    // without one is complete as it stands.
    if (cursor.HasAhead('<')) prim.Points[2] = ReadVector(cursor);
    Primitives.push_back(prim);
}

void TActor::Normalize() {
    if (!SizeDeclared) {
        MinCorner = {2147483647.0, 2147483647.0, 2147483647.0};
        MaxCorner = {-2147483647.0, -2147483647.0, -2147483647.0};
        for (const TActorPrimitive& p : Primitives) {
            for (int i = 0; i <= p.LastPoint; ++i) {
                const TVector3& v = p.Points[static_cast<std::size_t>(i)];
                if (v.X < MinCorner.X) MinCorner.X = v.X;
                if (v.Y < MinCorner.Y) MinCorner.Y = v.Y;
                if (v.Z < MinCorner.Z) MinCorner.Z = v.Z;
                if (v.X > MaxCorner.X) MaxCorner.X = v.X;
                if (v.Y > MaxCorner.Y) MaxCorner.Y = v.Y;
                if (v.Z > MaxCorner.Z) MaxCorner.Z = v.Z;
            }
        }
        if (Primitives.empty()) MinCorner = MaxCorner = TVector3{};
    }
    Centre = {MinCorner.X / 2 + MaxCorner.X / 2, MinCorner.Y / 2 + MaxCorner.Y / 2, MinCorner.Z / 2 + MaxCorner.Z / 2};
    // Twice the height; a flat model takes twice its larger width instead,
    // and a model of no extent at all keeps its size.
    double c = 2 * (MaxCorner.Y - MinCorner.Y);
    if (!(c > 0) || !std::isfinite(c)) {
        c = 2 * std::max(MaxCorner.X - MinCorner.X, MaxCorner.Z - MinCorner.Z);
        if (!(c > 0) || !std::isfinite(c)) c = 1.0;
    }
    for (TActorPrimitive& p : Primitives) {
        for (int i = 0; i <= p.LastPoint; ++i) {
            TVector3& v = p.Points[static_cast<std::size_t>(i)];
            v = {(v.X - Centre.X) / c, (v.Y - MinCorner.Y) / c, (v.Z - Centre.Z) / c};
        }
        p.Radius1 /= c;
        p.Radius2 /= c;
    }
}

void TActor::ParseLine(std::string line) {
    const std::size_t comment = line.find("//");
    if (comment != std::string::npos) std::fill(line.begin() + static_cast<std::ptrdiff_t>(comment), line.end(), ' ');
    const auto has = [&line](const char* word) { return line.find(word) != std::string::npos; };
    try {
        if (has("#declare") && has("color"))
            DeclareColour(line);
        else if (has("#declare") && has("size"))
            DeclareSize(line);
        else if (has("cylinder"))
            AddCylinder(line);
        else if (has("triangle"))
            AddTriangle(line);
        else if (has("sphere"))
            AddSphere(line);
        else if (has("cone"))
            AddCone(line);
        else if (has("box"))
            AddBox(line);
    } catch (const StatementError&) {
        Ui().ShowError(kMsgErrorLoadingActor);
    }
}

bool TActor::LoadFromText(const std::string& text) {
    if (!Primitives.empty()) return false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kActorLineLength) line.resize(kActorLineLength);
        ParseLine(std::move(line));
    }
    Normalize();
    return true;
}

bool TActor::LoadFromFile(const std::string& fileName) {
    if (!Primitives.empty()) return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    return LoadFromText(text.str());
}

// ---------------------------------------------------------------- TActorCanvas

TActorCanvas::TActorCanvas() : render_(kSize, kSize, 0), mask_(kSize, kSize, 0xFFFFFF) {}

TActorCanvas::~TActorCanvas() = default;

bool TActorCanvas::EnsureGL(int displayDepth) {
    if (!tried_) InitGL(displayDepth);
    return ready_;
}

bool TActorCanvas::InitGL(int displayDepth) {
    tried_ = true;
    ready_ = false;
    if (displayDepth != 16 && displayDepth != 24 && displayDepth != 32) {
        Ui().MessageBox(kMsgGLDepth, kCaptionOpenGL, MsgKind::Error, mbOKCancel);
        return false;
    }
    try {
        OffscreenGL::Instance().MakeCurrent(kSize, kSize);
    } catch (const ESuiteError&) {
        Ui().MessageBox(kMsgGLMakeCurrent, kCaptionOpenGL, MsgKind::Error, mbOKCancel);
        return false;
    }
    InitLighting();
    SetViewport(kSize, kSize);
    ready_ = true;
    return true;
}

void TActorCanvas::InitLighting() {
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

void TActorCanvas::SetViewport(int width, int height) {
    width_ = width;
    height_ = height;
    aspect_ = height > 0 ? static_cast<double>(width) / height : 1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(5.7, aspect_, 1, 1000);
    glViewport(0, 0, width, height);
    glScalef(1, 1, 1);
}

void TActorCanvas::SetLightPosition(double lightAzimuth, double lightAltitude) {
    const double a = DegToRad(360 - lightAzimuth);
    const GLfloat position[] = {static_cast<GLfloat>(std::sin(a)), static_cast<GLfloat>(std::cos(DegToRad(lightAltitude))),
                                static_cast<GLfloat>(std::cos(a)), 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

bool TActorCanvas::SameView(TActor& actor, double view1, double view2, double view3) {
    if (std::fabs(view1 - actor.ViewCache[0]) <= 500 && std::fabs(view2 - actor.ViewCache[1]) <= 5 &&
        std::fabs(view3 - actor.ViewCache[2]) <= 5)
        return true;
    actor.ViewCache = {view1, view2, view3};
    return false;
}

namespace {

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
    glFlush();
}

}  // namespace

void TActorCanvas::Render(const TActor& actor, const TVector3& eye, const TVector3& place, double lightAzimuth,
                          double lightAltitude, double scale) {
    // The context is shared with the rest of the program: set everything
    // this drawing relies on.
    OffscreenGL& gl = OffscreenGL::Instance();
    gl.MakeCurrent(kSize, kSize);
    InitLighting();
    SetViewport(kSize, kSize);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30, aspect_, 0.5, 9000000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.X, eye.Y, eye.Z, place.X, place.Y, place.Z, 0, 1, 0);
    SetLightPosition(lightAzimuth, lightAltitude);

    for (const TActorPrimitive& p : actor.Primitives) {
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
        glFlush();
    }
    glFinish();

    const std::vector<std::uint8_t> rows = gl.ReadRowsTopDown();
    const std::size_t stride = static_cast<std::size_t>(render_.Stride());
    for (int y = 0; y < kSize; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(y) * stride, kSize * 3, render_.Row(y));
    ++renderCount_;
}

void TActorCanvas::MakeMask() {
    mask_.Resize(kSize, kSize, 0xFFFFFF);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) mask_.SetPixelAt(x, y, render_.PixelAt(x, y) == 0 ? 0xFFFFFF : 0);
}

void TActorCanvas::TintHaze(double hazeAmount, double mistLevel, TColor mistColour) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const TColor c = render_.PixelAt(x, y);
            if (c != 0) render_.SetPixelAt(x, y, BlendColour(c, mistColour, hazeAmount, mistLevel));
        }
}

void TActorCanvas::DrawActor(TActor& actor, const TVector3& eye, const TVector3& place, double view1, double view2,
                             double view3, double lightAzimuth, double lightAltitude, Canvas& target,
                             const TRect& dest, double scale, bool redraw, double hazeAmount, double mistLevel,
                             TColor mistColour) {
    if (!ready_) return;
    const int w = dest.Width();
    const int h = dest.Height();
    if (w <= 0 || h <= 0) return;
    const bool reuse = !redraw && SameView(actor, view1, view2, view3) && !actor.LastRendering.Image.Empty();
    if (redraw) actor.ViewCache = {view1, view2, view3};
    if (reuse) {
        render_ = actor.LastRendering.Image;
        mask_ = actor.LastRendering.Mask;
    } else {
        Render(actor, eye, place, lightAzimuth, lightAltitude, scale);
        MakeMask();
        if (mistLevel != 5000) TintHaze(hazeAmount, mistLevel, mistColour);
        actor.LastRendering.Image = render_;
        actor.LastRendering.Mask = mask_;
    }
    // The central w x h of the rendering: the mask clears the actor's
    // pixels, the rendering fills them.
    const int sx = (kSize - w) / 2;
    const int sy = (kSize - h) / 2;
    target.BitBlt(dest.Left, dest.Top, w, h, mask_, sx, sy, RasterOp::SrcAnd);
    target.BitBlt(dest.Left, dest.Top, w, h, render_, sx, sy, RasterOp::SrcPaint);
}

}  // namespace suite
