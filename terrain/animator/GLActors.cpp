/*
 * Reads a scene text into an actor's coloured primitives and draws the actor into a view as a
 * masked picture. LoadFromText parses line by line, so a colour must be declared before a
 * primitive names it, and Normalize then scales the whole model. For drawing, PlanActor picks a
 * new rendering or the actor's last one, RenderPlanned fills in its pixels, mask and haze, and
 * PutActor combines them with the target; Show and DrawActor chain these steps. Plan, actor and
 * canvas share the rendering, and PlanActor gives nothing until EnsureGL has succeeded.
 */
#include "terrain/animator/GLActors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/base/InputFile.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/ActorRaster.h"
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
    // The cursor keeps a reference to the line, so the string must outlive it.
    explicit LineCursor(const std::string& text) : text_(text) {}

    std::optional<std::string> Next(char delim) {
        if (ended_) {
            Ui().ShowError("E0005 Error parsing string");
            return std::nullopt;
        }
        const std::size_t found = text_.find(delim, pos_);
        if (found == std::string::npos) {
            // A missing delimiter is not an error yet: the remainder is handed out as a token, and
            // the next call is the one that complains.
            ended_ = true;
            return text_.substr(pos_);
        }
        std::string token = text_.substr(pos_, found - pos_);
        // A delimiter at the very end leaves pos_ equal to the size; the next call then yields an
        // empty token without an error.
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
    // Looks ahead without moving, so an optional part can be tested for without raising the error
    // message.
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
    // The sign has already been taken, so a second one is refused here, as are words such as "inf"
    // and "nan" that from_chars would accept.
    if (i == s.size() || !(std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) throw StatementError{};
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value, std::chars_format::general);
    // A value too large for a double, such as 1e999, fails here, as does a lone point.
    if (ec != std::errc{} || !std::isfinite(value)) throw StatementError{};
    (void)end;
    return negative ? -value : value;
}

// Reads "<x, y, z>" and leaves the cursor just after the '>'. Text before the '<' is skipped,
// which is how the callers step over the primitive's keyword and its opening brace.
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
    // The digits this adds at the front change nothing, and those at the back are harmless after a
    // decimal point: " 0.5 " becomes "00.50". A whole " 1 " becomes "010", which is 10, and the
    // clamp below brings it back to 1.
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

// The channel words are found by single letters. In "#declare Leaf=color red 0.5 green 0.3 blue
// 0.1" the cuts at 'd' and 'g' enclose 0.5, those at 'n' and 'b' enclose 0.3, and what follows the
// 'e' of blue is 0.1. The order red, green, blue is therefore required.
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
    // Added after all three channels have been read, so an unreadable one leaves no half-made
    // colour. A repeated name is appended too, but FindColour returns the earlier entry.
    Colours.emplace_back(name, colour);
}

// Takes two opposite corners in any order and sorts them per axis: <1, 0, 5> and <-1, 4, 2> give a
// minimum of <-1, 0, 2> and a maximum of <1, 4, 5>.
void TActor::DeclareSize(const std::string& line) {
    LineCursor cursor(line);
    const TVector3 a = ReadVector(cursor);
    cursor.Next(',');
    const TVector3 b = ReadVector(cursor);
    // Set after both vectors have been read, so an unreadable size leaves Normalize measuring the
    // points itself.
    SizeDeclared = true;
    MinCorner = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)};
    MaxCorner = {std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z)};
}

// Compares without regard to ASCII case and uses the first word of the name, so " Leaf " looks up
// "leaf". The pointer refers into Colours and may dangle once another colour is declared; callers
// copy the values at once.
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
    // The vectors have already carried the cursor past the primitive's own brace, so this finds
    // the one that opens the colour. The cut at 'r' then lands on the last letter of "color",
    // leaving the name up to the '}'.
    cursor.Next('{');
    cursor.Next('r');
    const std::string name = cursor.Next('}').value_or("");
    if (const TColorRefObj* c = actor.FindColour(name))
        prim.Colour = {c->Red, c->Green, c->Blue, c->Alpha};
    else
        prim.Colour = {0, 0, 0, 0};
}

}  // namespace

// Like the other Add methods, this reads every part in the order it stands on the line and stores
// the primitive last, so a StatementError on the way leaves Primitives unchanged.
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

// Each end of a cone carries its own radius, so vectors and radii alternate here, whereas a
// cylinder has both vectors first and one radius after them.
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

// Moves the model so that its base lies at Y 0 and its middle at X 0 and Z 0, then divides by
// twice its height. With Y from 2 to 6 the divisor is 8, so the top comes to 0.5 and a point at 4
// to 0.25. Running it again after a declared size would shift and shrink the points a second time,
// because the corners keep their old values.
void TActor::Normalize() {
    if (!SizeDeclared) {
        // Inverted start values, so that the first point replaces both corners on every axis.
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
    // Halving before adding keeps the sum of two very large corners from overflowing.
    Centre = {MinCorner.X / 2 + MaxCorner.X / 2, MinCorner.Y / 2 + MaxCorner.Y / 2, MinCorner.Z / 2 + MaxCorner.Z / 2};
    // Twice the height; a flat model takes twice its larger width instead,
    // and a model of no extent at all keeps its size.
    double c = 2 * (MaxCorner.Y - MinCorner.Y);
    // Written as a negation so that a NaN is caught along with zero and negative sizes.
    if (!(c > 0) || !std::isfinite(c)) {
        c = 2 * std::max(MaxCorner.X - MinCorner.X, MaxCorner.Z - MinCorner.Z);
        if (!(c > 0) || !std::isfinite(c)) c = 1.0;
    }
    for (TActorPrimitive& p : Primitives) {
        for (int i = 0; i <= p.LastPoint; ++i) {
            TVector3& v = p.Points[static_cast<std::size_t>(i)];
            v = {(v.X - Centre.X) / c, (v.Y - MinCorner.Y) / c, (v.Z - Centre.Z) / c};
        }
        // Radii are lengths, so they are scaled but not shifted.
        p.Radius1 /= c;
        p.Radius2 /= c;
    }
}

// Handles one complete statement per line; the first matching test decides, and matching is
// case-sensitive. Declarations come first because a declared name may itself contain a word such
// as "cone" or "box". Lines that match nothing are ignored.
void TActor::ParseLine(std::string line) {
    const std::size_t comment = line.find("//");
    // Blanking the comment keeps the words in it from choosing a statement below.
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
        // The error ends this statement alone; LoadFromText carries on with the next line.
        Ui().ShowError(kMsgErrorLoadingActor);
    }
}

// Refuses an actor that already has primitives, since those are already normalized and would be
// scaled again. Unreadable statements do not make it return false: the result says that the text
// was processed, not that it held a model.
bool TActor::LoadFromText(const std::string& text) {
    if (!Primitives.empty()) return false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Whatever lies beyond the limit is dropped, not carried over as a further line.
        if (line.size() > kActorLineLength) line.resize(kActorLineLength);
        ParseLine(std::move(line));
    }
    Normalize();
    return true;
}

bool TActor::LoadFromFile(const std::string& fileName) {
    // Tested here as well, so that a loaded actor does not cause the file to be read.
    if (!Primitives.empty()) return false;
    // Only a regular file is read, and opening it never waits.
    const InputBytes bytes = ReadInputBytes(fileName, std::numeric_limits<std::size_t>::max());
    return bytes.Ok && LoadFromText(bytes.Bytes);
}

// ---------------------------------------------------------------- TActorCanvas

TActorCanvas::TActorCanvas() = default;

TActorCanvas::~TActorCanvas() = default;

// The set-up is tried once. Later calls return the first result even for another display depth, so
// its message box is not repeated for each actor.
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
    // The context the actors are drawn with.
    if (!ActorRasterReady()) {
        Ui().MessageBox(kMsgGLMakeCurrent, kCaptionOpenGL, MsgKind::Error, mbOKCancel);
        return false;
    }
    SetViewport(kSize, kSize);
    ready_ = true;
    return true;
}

void TActorCanvas::SetViewport(int width, int height) {
    width_ = width;
    height_ = height;
    aspect_ = height > 0 ? static_cast<double>(width) / height : 1.0;
    // Each drawing sets the viewport and projection it draws with, on the
    // context while it holds it.
}

// The comparison is with the view last stored, not the last one asked for, so small steps add up.
// From a stored view1 of 1000, calls with 1300 and 1500 still match, while 1501 does not and
// becomes the new reference.
bool TActorCanvas::SameView(TActor& actor, double view1, double view2, double view3) {
    if (std::fabs(view1 - actor.ViewCache[0]) <= 500 && std::fabs(view2 - actor.ViewCache[1]) <= 5 &&
        std::fabs(view3 - actor.ViewCache[2]) <= 5)
        return true;
    actor.ViewCache = {view1, view2, view3};
    return false;
}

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
        // Black marks the background. Tinting it would lay mist over the view around the actor
        // when PutActor ORs the picture in.
        if ((p[0] | p[1] | p[2]) == 0) return;
        p[0] = Blue[p[0]];
        p[1] = Green[p[1]];
        p[2] = Red[p[2]];
    }
    std::array<std::uint8_t, 256> Blue, Green, Red;
};

}  // namespace

// Fills the rendering of a pending plan; other plans are left alone. The actor's primitives are
// read through a plain pointer, so the actor must still exist and its list must not change
// meanwhile.
void TActorCanvas::RenderPlanned(const TActorDraw& draw) {
    if (!draw.Pending || !draw.Rendering || !draw.Actor) return;
    TActorRendering& rendering = *draw.Rendering;
    const TRect nothing{rendering.Area.Left, rendering.Area.Top, rendering.Area.Left, rendering.Area.Top};
    // Emptied first, so that a failed rasterisation leaves an empty box and PutActor draws
    // nothing.
    rendering.Box = nothing;
    rendering.Image.Resize(0, 0, 0);
    rendering.Mask.Resize(0, 0, 0);
    // Read-back memory, kept by each thread between renderings.
    thread_local std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
    const ActorRasterJob job{.Primitives = draw.Actor->Primitives.data(),
                             .PrimitiveCount = draw.Actor->Primitives.size(),
                             .View = rendering.View,
                             .Area = rendering.Area};
    ActorRasterOut out{.Box = nothing, .Rgba = rgba.data()};
    if (!RasterActor(job, out)) return;
    rendering.Box = out.Box;
    // Rows top down, bytes B, G, R, the mask and the haze (MakeMask and
    // TintHaze in the same pass).
    const TActorView& drawn = rendering.View;
    const int w = out.Box.Width(), h = out.Box.Height();
    // A mist level of exactly 5000 means no haze, and the tables are then not built.
    const std::optional<HazeTables> haze =
        drawn.MistLevel != 5000
            ? std::optional<HazeTables>(std::in_place, drawn.HazeAmount, drawn.MistLevel, drawn.MistColour)
            : std::nullopt;
    rendering.Image.Resize(w, h, 0);
    rendering.Mask.Resize(w, h, 0);
    for (int y = 0; y < h; ++y) {
        // The read-back rows run bottom up and are packed to the width of the box, not to kSize.
        // With a height of 4, image row 0 comes from read-back row 3.
        const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        std::uint8_t* dst = rendering.Image.Row(y);
        std::uint8_t* mask = rendering.Mask.Row(y);
        for (int x = 0; x < w; ++x, src += 4, dst += 3, mask += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            // Taken from the untinted source bytes, so the haze cannot alter the actor's outline.
            mask[0] = mask[1] = mask[2] = MaskByte(src[0], src[1], src[2]);
            if (haze) haze->Tint(dst);
        }
    }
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

// Changes the current rendering in place. The actor may hold the same one for reuse, so a second
// call tints it further.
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

// Builds the full kSize square from the small box when somebody asks for it. The stamps tell
// whether the current rendering has changed since; each change to it must raise currentStamp_, or
// the old square is returned.
void TActorCanvas::Expand() const {
    if (expandedStamp_ == currentStamp_) return;
    render_.Resize(kSize, kSize, 0);
    // White outside the box, matching the mask's value for background.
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

// Decides what has to be rendered without drawing any pixel. A new rendering is stored in the
// actor straight away, so a later plan may reuse it while it is still empty: the pending plan must
// be rendered before either is put on a target.
std::optional<TActorDraw> TActorCanvas::PlanActor(TActor& actor, const TVector3& eye, const TVector3& place,
                                                  double view1, double view2, double view3, double lightAzimuth,
                                                  double lightAltitude, const TRect& dest, double scale, bool redraw,
                                                  double hazeAmount, double mistLevel, TColor mistColour) {
    if (!ready_) return std::nullopt;
    const int w = dest.Width();
    const int h = dest.Height();
    if (w <= 0 || h <= 0) return std::nullopt;
    TActorDraw draw;
    draw.Actor = &actor;
    draw.Dest = dest;
    // The central w x h of the rendering is what the view uses.
    draw.Sx = (kSize - w) / 2;
    draw.Sy = (kSize - h) / 2;
    // A view larger than kSize makes Sx or Sy negative. For a width of kSize + 100, Sx is -50 and
    // the used part is cut to 0..kSize.
    const TRect used{std::max(draw.Sx, 0), std::max(draw.Sy, 0), std::min(draw.Sx + w, kSize),
                     std::min(draw.Sy + h, kSize)};
    const std::shared_ptr<TActorRendering>& last = actor.LastRendering;
    // SameView stores the new view when it differs. A forced redraw skips that call, which is why
    // the next line stores the view itself.
    const bool reuse = !redraw && SameView(actor, view1, view2, view3) && last;
    if (redraw) actor.ViewCache = {view1, view2, view3};
    const auto fresh = [&](const TActorView& view, const TRect& area) {
        auto rendering = std::make_shared<TActorRendering>();
        rendering->View = view;
        rendering->Area = area;
        actor.LastRendering = rendering;
        draw.Rendering = std::move(rendering);
        draw.Pending = true;
    };
    if (!reuse) {
        fresh(TActorView{.Eye = eye,
                         .Place = place,
                         .LightAzimuth = lightAzimuth,
                         .LightAltitude = lightAltitude,
                         .Scale = scale,
                         .HazeAmount = hazeAmount,
                         .MistLevel = mistLevel,
                         .MistColour = mistColour},
              used);
        // Counts new views; redrawing the same view over a larger area below is not counted.
        ++renderCount_;
    } else if (used.Left < last->Area.Left || used.Top < last->Area.Top || used.Right > last->Area.Right ||
               used.Bottom > last->Area.Bottom) {
        // The rendering was read back for a smaller part than this view
        // uses: the same picture is drawn again, whole.
        const TActorView view = last->View;
        // The whole square is taken, so further growth of the view needs no other rendering.
        fresh(view, TRect{0, 0, kSize, kSize});
    } else {
        draw.Rendering = last;
    }
    return draw;
}

// Copies the part shared by the box, the view and the target's rows. A rendering row plus shift
// gives the target row: with Dest.Top 100 and Sy 156 the shift is -56, and row 200 lands on 144.
void TActorCanvas::PutActor(const TActorDraw& draw, Canvas& target) {
    if (!draw.Rendering) return;
    const TActorRendering& r = *draw.Rendering;
    // Outside Box the rendering is black and the view stays as it is.
    const int left = std::max(r.Box.Left, draw.Sx), right = std::min(r.Box.Right, draw.Sx + draw.Dest.Width());
    int top = std::max(r.Box.Top, draw.Sy), bottom = std::min(r.Box.Bottom, draw.Sy + draw.Dest.Height());
    // Rows of the rendering that land on the target's band.
    const std::int64_t shift = std::int64_t{draw.Dest.Top} - draw.Sy;
    top = static_cast<int>(std::max<std::int64_t>(top, target.RowFirst() - shift));
    bottom = static_cast<int>(std::min<std::int64_t>(bottom, target.RowEnd() - shift));
    if (left >= right || top >= bottom) return;
    const int x = draw.Dest.Left + left - draw.Sx, y = static_cast<int>(top + shift);
    // The mask must go first: ANDing clears the actor's pixels to black and keeps the view
    // elsewhere, and ORing then fills the cleared pixels. In the reverse order the mask would wipe
    // out the actor.
    target.BitBlt(x, y, right - left, bottom - top, r.Mask, left - r.Box.Left, top - r.Box.Top, RasterOp::SrcAnd);
    target.BitBlt(x, y, right - left, bottom - top, r.Image, left - r.Box.Left, top - r.Box.Top, RasterOp::SrcPaint);
}

void TActorCanvas::DrawActor(TActor& actor, const TVector3& eye, const TVector3& place, double view1, double view2,
                             double view3, double lightAzimuth, double lightAltitude, Canvas& target,
                             const TRect& dest, double scale, bool redraw, double hazeAmount, double mistLevel,
                             TColor mistColour) {
    const std::optional<TActorDraw> draw = PlanActor(actor, eye, place, view1, view2, view3, lightAzimuth,
                                                     lightAltitude, dest, scale, redraw, hazeAmount, mistLevel,
                                                     mistColour);
    if (draw) Show(*draw, target);
}

void TActorCanvas::Show(const TActorDraw& draw, Canvas& target) {
    if (draw.Pending) RenderPlanned(draw);
    // Makes this rendering the one that MakeMask, TintHaze, Rendering and MaskImage work on;
    // PutActor called by itself does not change it.
    current_ = draw.Rendering;
    ++currentStamp_;
    PutActor(draw, target);
}

}  // namespace suite
