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

TActorCanvas::TActorCanvas() = default;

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
}

}  // namespace

namespace {

// A byte of the mask: white where the rendering is black, else black.
inline std::uint8_t MaskByte(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    return (a | b | c) == 0 ? 0xFF : 0;
}

// The haze as one table per channel: each channel moves on its own, so the
// 256 values of each are blended once.
struct HazeTables {
    HazeTables(double amount, double level, TColor mist)
        : Blue(BlendChannelTable(GetBValue(mist), amount, level)),
          Green(BlendChannelTable(GetGValue(mist), amount, level)),
          Red(BlendChannelTable(GetRValue(mist), amount, level)) {}
    // A pixel B, G, R that is not black moved towards the mist.
    void Tint(std::uint8_t* p) const {
        if ((p[0] | p[1] | p[2]) == 0) return;
        p[0] = Blue[p[0]];
        p[1] = Green[p[1]];
        p[2] = Red[p[2]];
    }
    std::array<std::uint8_t, 256> Blue, Green, Red;
};

// The rendering's pixels that the model can reach, inside Area: the box
// round the model (every point, widened by the radii) projected through the
// matrices the drawing used, with two pixels to spare. All of Area when a
// corner of the box lies behind the near plane, where the projection does
// not bound the picture.
TRect ReachedPixels(const TActor& actor, const TVector3& place, double scale, const TRect& area) {
    TVector3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    TVector3 high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const TActorPrimitive& p : actor.Primitives) {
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
        const double x = (clip[0] / clip[3] + 1) * TActorCanvas::kSize / 2;
        const double y = (1 - clip[1] / clip[3]) * TActorCanvas::kSize / 2;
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

}  // namespace

void TActorCanvas::Render(const TActor& actor, const TActorView& drawn, const TRect& area) {
    const TVector3& eye = drawn.Eye;
    const TVector3& place = drawn.Place;
    const double scale = drawn.Scale;
    // The context is shared with the rest of the program: set everything
    // this drawing relies on.
    OffscreenGL& gl = OffscreenGL::Instance();
    gl.MakeCurrent(kSize, kSize);
    InitLighting();
    SetViewport(kSize, kSize);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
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
    SetLightPosition(drawn.LightAzimuth, drawn.LightAltitude);

    // Only the pixels of Area that the model can reach are drawn and read
    // back: every one of them comes out as in a drawing of the whole.
    auto rendering = std::make_shared<TActorRendering>();
    rendering->View = drawn;
    rendering->Area = area;
    rendering->Box = ReachedPixels(actor, place, scale, area);
    const TRect& box = rendering->Box;
    const int w = box.Width(), h = box.Height();
    if (w > 0 && h > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.Left, kSize - box.Bottom, w, h);
        // OpenGL keeps the order of the drawing calls, so the primitives go
        // without a flush between them; the read-back waits for them all.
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
        }
        glDisable(GL_SCISSOR_TEST);
        gl.ReadPixels(box.Left, kSize - box.Bottom, w, h, rgba_);
    }
    // Rows top down, bytes B, G, R, the mask and the haze (MakeMask and
    // TintHaze in the same pass).
    const bool hazy = drawn.MistLevel != 5000;
    const std::optional<HazeTables> haze =
        hazy ? std::optional<HazeTables>(std::in_place, drawn.HazeAmount, drawn.MistLevel, drawn.MistColour)
             : std::nullopt;
    rendering->Image.Resize(w, h, 0);
    rendering->Mask.Resize(w, h, 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = rgba_.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        std::uint8_t* dst = rendering->Image.Row(y);
        std::uint8_t* mask = rendering->Mask.Row(y);
        for (int x = 0; x < w; ++x, src += 4, dst += 3, mask += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            mask[0] = mask[1] = mask[2] = MaskByte(src[0], src[1], src[2]);
            if (haze) haze->Tint(dst);
        }
    }
    current_ = std::move(rendering);
    ++currentStamp_;
}

void TActorCanvas::MakeMask() {
    if (!current_) return;
    const Image24& image = current_->Image;
    Image24& mask = current_->Mask;
    mask.Resize(image.Width(), image.Height(), 0);
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* src = image.Row(y);
        std::uint8_t* dst = mask.Row(y);
        for (int i = 0; i < 3 * image.Width(); i += 3) {
            dst[i] = dst[i + 1] = dst[i + 2] = MaskByte(src[i], src[i + 1], src[i + 2]);
        }
    }
    ++currentStamp_;
}

void TActorCanvas::TintHaze(double hazeAmount, double mistLevel, TColor mistColour) {
    if (!current_) return;
    const HazeTables haze(hazeAmount, mistLevel, mistColour);
    Image24& image = current_->Image;
    for (int y = 0; y < image.Height(); ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) haze.Tint(p + 3 * x);
    }
    ++currentStamp_;
}

void TActorCanvas::Expand() const {
    if (expandedStamp_ == currentStamp_) return;
    render_.Resize(kSize, kSize, 0);
    mask_.Resize(kSize, kSize, 0xFFFFFF);
    if (current_) {
        const TActorRendering& r = *current_;
        for (int y = 0; y < r.Image.Height(); ++y) {
            std::copy_n(r.Image.Row(y), 3 * r.Image.Width(), render_.Row(r.Box.Top + y) + 3 * r.Box.Left);
            if (r.Mask.Height() == r.Image.Height())
                std::copy_n(r.Mask.Row(y), 3 * r.Mask.Width(), mask_.Row(r.Box.Top + y) + 3 * r.Box.Left);
        }
    }
    expandedStamp_ = currentStamp_;
}

const Image24& TActorCanvas::Rendering() const {
    Expand();
    return render_;
}

const Image24& TActorCanvas::MaskImage() const {
    Expand();
    return mask_;
}

void TActorCanvas::DrawActor(TActor& actor, const TVector3& eye, const TVector3& place, double view1, double view2,
                             double view3, double lightAzimuth, double lightAltitude, Canvas& target,
                             const TRect& dest, double scale, bool redraw, double hazeAmount, double mistLevel,
                             TColor mistColour) {
    if (!ready_) return;
    const int w = dest.Width();
    const int h = dest.Height();
    if (w <= 0 || h <= 0) return;
    // The central w x h of the rendering is what the view uses.
    const int sx = (kSize - w) / 2;
    const int sy = (kSize - h) / 2;
    const TRect used{std::max(sx, 0), std::max(sy, 0), std::min(sx + w, kSize), std::min(sy + h, kSize)};
    const std::shared_ptr<TActorRendering>& last = actor.LastRendering;
    const bool reuse = !redraw && SameView(actor, view1, view2, view3) && last;
    if (redraw) actor.ViewCache = {view1, view2, view3};
    if (!reuse) {
        const TActorView drawn{.Eye = eye,
                               .Place = place,
                               .LightAzimuth = lightAzimuth,
                               .LightAltitude = lightAltitude,
                               .Scale = scale,
                               .HazeAmount = hazeAmount,
                               .MistLevel = mistLevel,
                               .MistColour = mistColour};
        Render(actor, drawn, used);
        ++renderCount_;
        actor.LastRendering = current_;
    } else if (used.Left < last->Area.Left || used.Top < last->Area.Top || used.Right > last->Area.Right ||
               used.Bottom > last->Area.Bottom) {
        // The rendering was read back for a smaller part than this view
        // uses: the same picture is drawn again, whole.
        const TActorView drawn = last->View;
        Render(actor, drawn, TRect{0, 0, kSize, kSize});
        actor.LastRendering = current_;
    } else {
        current_ = last;
        ++currentStamp_;
    }
    // The mask clears the actor's pixels, the rendering fills them; outside
    // Box the rendering is black and the view stays as it is.
    const TActorRendering& r = *current_;
    const int left = std::max(r.Box.Left, sx), right = std::min(r.Box.Right, sx + w);
    const int top = std::max(r.Box.Top, sy), bottom = std::min(r.Box.Bottom, sy + h);
    if (left >= right || top >= bottom) return;
    const int x = dest.Left + left - sx, y = dest.Top + top - sy;
    target.BitBlt(x, y, right - left, bottom - top, r.Mask, left - r.Box.Left, top - r.Box.Top, RasterOp::SrcAnd);
    target.BitBlt(x, y, right - left, bottom - top, r.Image, left - r.Box.Left, top - r.Box.Top, RasterOp::SrcPaint);
}

}  // namespace suite
