#pragma once
// Actors: small 3-D models (trees, houses, pylons) that the renderer stands on
// the cells of chosen terrains.
//
// TActor reads one model from an actor file, a one-statement-per-line subset
// of the POV-Ray scene language:
//     #declare Green= color red 0 green 1 blue 0
//     #declare ActorBox size <-1,0,-1>,<1,2,1>
//     sphere { <0,1,0>,0.5 pigment { color Green } }
//     cylinder { <0,0,0>, <0,1,0>,0.1 pigment { color Brown } }
//     cone { <0,1,0>,0.5 <0,3,0>,0 pigment { color Green } }
//     box { <-1,0,-1>, <1,1,1> pigment { color White } }
//     triangle { <-1,1,-1>, <1,1,-1>, <0,2,-1> pigment { color Red } }
// and normalises it so that it stands on y = 0, centred in x and z, 0.5 high.
//
// TActorCanvas draws a model for one cell off-screen (OpenGL, 250 x 250),
// masks it, tints it with the mist and puts it into the view by AND and OR,
// so that black stays the transparent colour of the rendering.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster/Canvas.h"
#include "platform/raster/Colour.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/Image24.h"
#include "terrain/core/NetTypes.h"

namespace suite {

inline const std::string kMsgErrorLoadingActor = "Error loading Actor";
inline const std::string kMsgGLDepth = "Cannot initialize OpenGL at display colour depth";
inline const std::string kMsgGLPixelFormat = "OpenGL Error in SetPixelFormat";
inline const std::string kMsgGLMakeCurrent = "OpenGL Error in wglMakeCurrent";
inline const std::string kCaptionOpenGL = "OpenGL";

// A named colour: red, green, blue and alpha, 0..1.
struct TColorRefObj {
    float Red = 0;
    float Green = 0;
    float Blue = 0;
    float Alpha = 1.0f;
};

constexpr std::int32_t kPrimCylinder = 0;
constexpr std::int32_t kPrimTriangle = 1;
constexpr std::int32_t kPrimCone = 2;
constexpr std::int32_t kPrimSphere = 3;
constexpr std::int32_t kPrimBox = 4;

struct TActorPrimitive {
    std::int32_t Kind = kPrimSphere;
    std::int32_t LastPoint = 0;  // points used minus 1
    // sphere: centre; cylinder, cone: the two end centres; triangle: the
    // corners; box: two opposite corners and a third vector (not drawn).
    std::array<TVector3, 3> Points{};
    double Radius1 = 0;  // sphere, cylinder; cone base
    double Radius2 = 0;  // cone cap
    std::array<float, 4> Colour{};  // red, green, blue, alpha; 0s for an unknown name
};

// A picture of an actor: the part of its 250 x 250 rendering that was read
// back (Area, in the rendering's pixels: the central part that the view
// used, cut to where the model can reach), haze applied, and its mask (white
// where the rendering is black, black elsewhere). Everywhere outside Box the
// rendering is black; outside Area it was not read.
// What a rendering of an actor is drawn from.
struct TActorView {
    TVector3 Eye, Place;
    double LightAzimuth = 0, LightAltitude = 0, Scale = 0;
    double HazeAmount = 0, MistLevel = 5000;
    TColor MistColour = 0;
};

struct TActorRendering {
    TActorView View;  // kept, so that a larger part can be read again
    TRect Area;
    TRect Box;      // within Area
    Image24 Image;  // Box.Width() x Box.Height()
    Image24 Mask;
};

constexpr double kViewCacheUnset = -2147483647.0;

class TActor {
public:
    TActor();
    virtual ~TActor();
    TActor(const TActor&) = delete;
    TActor& operator=(const TActor&) = delete;

    // Statements; each takes the whole line (comments already blanked).
    virtual void DeclareColour(const std::string& line);
    virtual void DeclareSize(const std::string& line);
    // The colour of a name (leading blanks dropped, ended at its first
    // blank), found among the declared colours without regard to case; null
    // when not declared.
    virtual const TColorRefObj* FindColour(const std::string& name) const;
    virtual void AddCylinder(const std::string& line);
    virtual void AddTriangle(const std::string& line);
    virtual void Normalize();
    virtual void AddSphere(const std::string& line);
    virtual void AddCone(const std::string& line);
    virtual void AddBox(const std::string& line);

    // False without reading when the model already holds primitives or the
    // file cannot be opened; otherwise reads every line, normalises, true.
    bool LoadFromFile(const std::string& fileName);
    // Reads the lines of a model from memory (as LoadFromFile does after
    // opening) and normalises; false when the model already holds primitives.
    bool LoadFromText(const std::string& text);
    // One line: the comment blanked, the statement recognised and parsed.
    void ParseLine(std::string line);

    std::vector<TActorPrimitive> Primitives;
    std::vector<std::pair<std::string, TColorRefObj>> Colours;
    bool SizeDeclared = false;
    TVector3 Centre;
    TVector3 MinCorner;
    TVector3 MaxCorner;
    // The view numbers of the last rendering (see TActorCanvas::SameView).
    std::array<double, 3> ViewCache{kViewCacheUnset, kViewCacheUnset, kViewCacheUnset};
    // That rendering, kept with the actor so that another actor drawn in
    // between does not replace it (null: none yet).
    std::shared_ptr<TActorRendering> LastRendering;
};

// Longest line of an actor file; the rest of a longer line is not read.
constexpr std::size_t kActorLineLength = 255;

// An actor's drawing decided before it is made: the rendering it shows and
// where that goes. Pending: the rendering is still to be made from its View
// and Area (TActorCanvas::RenderPlanned); other draws may share it meanwhile.
struct TActorDraw {
    const TActor* Actor = nullptr;
    std::shared_ptr<TActorRendering> Rendering;
    bool Pending = false;
    TRect Dest;
    int Sx = 0, Sy = 0;  // the part of the rendering that Dest shows starts here
};

class TActorCanvas {
public:
    static constexpr int kSize = 250;

    TActorCanvas();
    virtual ~TActorCanvas();
    TActorCanvas(const TActorCanvas&) = delete;
    TActorCanvas& operator=(const TActorCanvas&) = delete;

    // Prepares OpenGL for a display of DisplayDepth bits per pixel. Depths
    // other than 16, 24 and 32, and a context that cannot be made, show their
    // message (caption "OpenGL") and leave the canvas without OpenGL: actors
    // are then not drawn. True when ready.
    bool InitGL(int displayDepth);
    bool Ready() const { return ready_; }
    // InitGL on first use only: a canvas that could not be prepared is not
    // tried (nor reported) again. True when ready.
    bool EnsureGL(int displayDepth);

    virtual void SetViewport(int width, int height);
    // Renders Actor placed at Place (world coordinates) seen from Eye into
    // Dest of Target. A rendering is reused while the view numbers stay near
    // the ones of the actor's last rendering, unless Redraw is set. The
    // rendering is not scaled: Dest selects the central part of it.
    virtual void DrawActor(TActor& actor, const TVector3& eye, const TVector3& place, double view1, double view2,
                           double view3, double lightAzimuth, double lightAltitude, Canvas& target, const TRect& dest,
                           double scale, bool redraw, double hazeAmount, double mistLevel, TColor mistColour);
    // What DrawActor would draw, decided without drawing: the actor's view
    // cache and kept rendering move on as they would. Nothing when the
    // canvas has no OpenGL or Dest is empty. Calls for one actor must come in
    // drawing order; the pending renderings can then be made in any order.
    std::optional<TActorDraw> PlanActor(TActor& actor, const TVector3& eye, const TVector3& place, double view1,
                                        double view2, double view3, double lightAzimuth, double lightAltitude,
                                        const TRect& dest, double scale, bool redraw, double hazeAmount,
                                        double mistLevel, TColor mistColour);
    // Makes a pending rendering; any thread may (the OpenGL drawing itself
    // is taken one at a time). A rendering that cannot be made is left
    // empty, and its actor undrawn.
    static void RenderPlanned(const TActorDraw& draw);
    // Makes the draw's rendering when pending, makes it the current one and
    // puts it into Target.
    void Show(const TActorDraw& draw, Canvas& target);
    // Puts a made rendering into Target: the mask clears the actor's pixels,
    // the rendering fills them; only Target's band of rows is touched.
    static void PutActor(const TActorDraw& draw, Canvas& target);

    // The mask of the current rendering: white where it is black, else black.
    virtual void MakeMask();
    // Every pixel of the rendering that is not black moved towards the mist.
    virtual void TintHaze(double hazeAmount, double mistLevel, TColor mistColour);

    // True when the view numbers are near the actor's cached ones; otherwise
    // the cache takes the new numbers.
    static bool SameView(TActor& actor, double view1, double view2, double view3);

    // The whole 250 x 250 rendering last drawn or reused, and its mask
    // (black and white where nothing was read back).
    const Image24& Rendering() const;
    const Image24& MaskImage() const;
    // Renderings made (not reused) so far.
    long RenderCount() const { return renderCount_; }

private:
    // Fills the full-size images of Rendering() and MaskImage() when the
    // current rendering changed since.
    void Expand() const;

    double aspect_ = 1.0;
    int width_ = kSize;
    int height_ = kSize;
    bool ready_ = false;
    bool tried_ = false;
    // The rendering being made or last shown (shared with the actor that
    // keeps it), and a number that changes with it.
    std::shared_ptr<TActorRendering> current_;
    long currentStamp_ = 0;
    mutable Image24 render_;
    mutable Image24 mask_;
    mutable long expandedStamp_ = -1;
    long renderCount_ = 0;
};

}  // namespace suite
