#pragma once
// TViewNet: the animator's software renderer. It holds the loaded map (it is
// a TNet) and an off-screen 24-bit view image into which one perspective
// picture of the map is drawn: the background (a solid colour, a generated
// sky and ground, or sky and ground pictures), then every grid cell as a
// filled polygon in painter's order (far cells first), with the overlay
// picture or the internal overlay and the layer of overlay objects mapped
// onto it, then after each line of cells their actors (3-D models drawn by
// OpenGL, or pictures stood upright), then anti-aliasing and text labels.
// There is no depth buffer.
//
// All drawing goes through ImageCanvas: the canvas of the view image, or a
// recording metafile canvas while the picture is saved as WMF.
//
// Progress: a render shows a progress form (made by ProgressFactory) when
// asked to or when ShowProgress is set; it is polled at most every ~30 ms
// and its Cancel stops the render. Without a factory nothing is shown.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/AtomicSave.h"
#include "platform/raster/Canvas.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/Image24.h"
#include "terrain/animator/ColourSchemes.h"
#include "terrain/animator/GLActors.h"
#include "terrain/core/Net.h"

namespace suite {

class Progress;
class RenderCrew;
struct ActorStage;

// The settings key of the animator.
inline const std::string kAnimatorKey = "software\\Harrowfen\\Morrisk\\2.0";

// Largest width or height of a view image.
constexpr int kMaxViewSize = 8192;
inline const std::string kMsgCreateMapFailed = "E0006 Create Map Failed: has too few grid points";
inline const std::string kMsgInvalidViewSize = "Invalid view size: the width and the height must be 1 to 8192 pixels";
inline const std::string kMsgActorReadError = "E0024 Read error for Actor file.  Actor will not be plotted";

// Render modes.
constexpr int kModeSingle = 0;
constexpr int kModeFlight = 1;
constexpr int kModePanorama = 2;

// Background codes.
constexpr int kBackgroundSolid = 141;
constexpr int kBackgroundGenerated = 142;
constexpr int kBackgroundSky = 145;
constexpr int kBackgroundSkyAndGround = 146;

// Drawing quadrant of an azimuth (degrees): 0..45 and 316..360 give 0,
// 46..135 give 1, 136..225 give 2, 226..315 give 3, the whole degrees
// counting. Other azimuths are taken modulo 360.
int DrawingQuadrant(double azimuth);

// The threads a picture is drawn with: the environment variable
// "RENDER_THREADS" when it holds a number from 1 to 64, else the machine's
// hardware threads (at most 64).
int RenderThreadCount();

class TViewNet : public TNet {
public:
    TViewNet();
    ~TViewNet() override;

    // --- what the renderer owns ---
    LogPalette LogPal;                 // palette for displays of 8 bits or less
    Image24 ObjectLayer;               // overlay objects drawn in map space
    std::int32_t LayerScale = 1;       // pixels per cell of ObjectLayer
    Image24 ActorBitmap;               // last bitmap actor loaded (during a frame)
    std::int32_t ActorBitmapTerrain = -1;
    Image24 Overlay;                   // bitmap overlay (scheme 11 or internal)
    Image24 Shading;                   // shading transform
    Image24 Image;                     // the view image
    Canvas* ImageCanvas = nullptr;     // where everything is drawn
    bool OverlayPending = true;
    int DisplayDepth = 24;             // bits per pixel of the desktop, read at creation
    bool ShowProgress = false;
    // Threads that draw the cells, each taking horizontal bands of the
    // picture; 0: RenderThreadCount(), or one for a small map at a small
    // size. One thread draws when actors are drawn, on displays of 8 bits
    // or less and into a recording canvas.
    int Threads = 0;
    std::string ActorDirectory;        // at most 80 characters
    // When not empty, the folder of actor files in place of the
    // "ActorDirectory" setting (a tool's option).
    std::string FixedActorDirectory;
    // The 3-D actor model of each terrain (made empty at creation on
    // displays above 8 bits; null: none) and the canvas that draws them.
    std::array<std::unique_ptr<TActor>, kTerrainCount> Actors;
    TActorCanvas ActorCanvas;

    // Makes the progress form of a render; unset: no form.
    std::function<std::unique_ptr<Progress>()> ProgressFactory;

    // Reads the map, then its actor models (LoadActors).
    bool LoadFromStream(TStream& stream, Progress* progress = nullptr) override;
    // Loads the model of every terrain whose actor is drawn and whose actor
    // file is a scene file (".pov") from the actor folder, and marks it
    // ready when it could be read; one that cannot be read shows "E0024
    // Read error for Actor file.  Actor will not be plotted" and is not
    // drawn. Nothing is loaded on displays of 8 bits or less or when the
    // map draws no actors.
    void LoadActors();
    // The actor folder: FixedActorDirectory, or the "ActorDirectory" setting
    // (default: the program's folder), at most 80 characters.
    std::string CurrentActorDirectory() const;

    // --- labels and palettes ---
    virtual void DrawLabels();
    virtual void InitPalette();
    virtual void BuildSchemePalette();

    // --- backgrounds: the generated sky and ground, and the sky and ground
    //     pictures, drawn into the view image over its white fill ---
    virtual void GenerateBackground(Progress* status);
    virtual void DrawTexturedBackground(Progress* status);

    // --- cell colours (index is the 1-based cell index) ---
    virtual int CellShade(std::int32_t index);
    virtual TColor ShadeTerrainColour(int terrain, int shade, bool paletteRelative);
    virtual TColor TerrainColour(std::int32_t index, int shade, bool paletteRelative);
    virtual TColor VistaColour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor GradientColour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor SummerColour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor Summer256Colour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor WinterColour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor Winter256Colour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor DesertColour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor PolarColour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor ContourSteppedColour(const TNetCell& cell, bool shaded);
    virtual TColor ContourGradualColour(const TNetCell& cell, bool shaded);
    virtual TColor NauticalColour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard,
                                  double meanDepth);
    virtual TColor MonoColour(const TNetCell& cell, std::int32_t index, bool shaded, bool standard);
    virtual TColor GISColour(const TNetCell& cell, std::int32_t index, bool shaded);
    // The fill colour of a cell under the current scheme.
    TColor SchemeColour(const TNetCell& cell, std::int32_t index, double meanDepth, bool shaded);

    // --- textures, overlays and shading: the internal overlay and the
    //     shading transform are built here and mapped onto the cells ---
    virtual void FractalizeOverlay(Progress* status);
    virtual bool GenerateShading(Progress* status, const std::string& fileName);
    // Maps a texture onto a projected cell polygon drawn on Target.
    virtual void MapOverlayToPolygon(Canvas& target, const Image24& bitmap, const TPoint& extent,
                                     const TPoint* points, const int* depths, int count, const TPoint& pos, int mode,
                                     double distance, bool isObjectLayer);

    // --- the pipeline ---
    virtual void StepProgress(Progress* status, long count, int& lastPercent);
    // Draws cell Index, projected as Polygon, on Target (the view image's
    // canvas, or the canvas of one band of it when several threads draw).
    // It may be called from several threads at once, once per band.
    virtual void DrawCell(Canvas& target, std::int32_t index, const TCellPolygon& polygon, const TPoint& pos,
                          int mode, double distance);
    // True when DrawCell draws anything of cell Index projected as Polygon:
    // it has vertices and a terrain, faces the eye, and is not open sea of
    // the nautical chart.
    bool CellShows(std::int32_t index, const TCellPolygon& polygon) const;
    // The map's own record of a cell, null outside 1..number of cells: what
    // GetCell gives, without a call per cell of a frame.
    const TNetCell* CellRecord(std::int32_t index) const {
        const auto at = static_cast<std::size_t>(index) - 1;
        return index >= 1 && at < cells_.size() ? &cells_[at] : nullptr;
    }
    // Places the terrain's actor on a projected cell: its 3-D model through
    // the actor canvas, or its picture stood upright on the cell.
    virtual void DrawCellActor(std::int32_t index, const TCellPolygon& polygon, const TPoint& pos, int mode,
                               double distance, bool animation, std::uint8_t quadrant);
    // The drawing of the 3-D actor of a projected cell, decided in painter's
    // order as DrawCellActor would draw it; nothing when the cell has no
    // such actor that shows or OpenGL cannot be had.
    std::optional<TActorDraw> PlanCellActor(std::int32_t index, const TCellPolygon& polygon, double distance,
                                            bool animation);
    // True when every actor the map draws is a 3-D model, none a picture.
    bool OnlyModelActors() const;
    // One picture; false when distance is 0, the view has no valid size, or
    // the user cancelled.
    virtual bool RenderView(int frameIndex, int frameCount, bool force, int mode, double azimuth, double elevation,
                            double distance);
    virtual bool DrawFrame(std::uint8_t quadrant, int step, double distance, int frameIndex, int frameCount,
                           int mode, Progress* status);

    // --- output ---
    // Writes the view image as a 24-bit BMP (atomically); Flush says when
    // it reaches the disk.
    virtual void SaveAsBitmap(const std::string& fileName, SaveFlush flush = SaveFlush::BeforeRename);
    // Renders the view again into a metafile and writes it; the view image
    // is left as it was. False (and no file) when the render did not complete.
    virtual bool SaveAsMetafile(const std::string& fileName);
    virtual void CopyToClipboard();
    // Sets the view image size; a size of 0 or above 8192 is refused with a
    // message (false) and the image keeps its size.
    virtual bool SetImageSize(const TPoint& size);
    // "ViewWidth" and "ViewHeight" of the settings (defaults 640 x 480).
    virtual void LoadViewSize();
    virtual int GetEyeDistance();
    // Renders a width x height picture and saves it as BMP; the view image
    // keeps its size and picture. False (and no file) when the render did
    // not complete or the size was refused.
    bool RenderToFile(int width, int height, const std::string& fileName);

    // Draws the view image on the control's canvas.
    void Paint() override;

    // The quadrant of the last picture drawn.
    std::uint8_t LastQuadrant() const { return lastQuadrant_; }
    // The colour-scheme facts of the map as they stand now.
    SchemeSettings CurrentSchemeSettings() const;

protected:
    // The brush colour of a cell; the test colouring overrides it.
    virtual TColor CellFillColour(const TNetCell& cell, std::int32_t index, double meanDepth);
    // A palette-relative colour as the display shows it.
    TColor DisplayColour(TColor colour) const;
    // True when the progress should be polled now (at most every ~30 ms).
    bool PollDue();
    // Loads a picture file (the overlay picture, the internal overlay, the
    // shading transform); false when it cannot be read.
    virtual bool LoadPicture(const std::string& fileName, Image24& into);

    SchemeSettings frameScheme_;  // the scheme facts of the frame being drawn

private:
    void DrawObjectLayer();
    SchemeCell SchemeCellOf(const TNetCell& cell) const;
    // Draws every cell in painter's order (DrawFrame's surface); false when
    // the user cancelled.
    bool DrawSurface(std::uint8_t quadrant, int mode, double distance, int frameCount, Progress* status);
    // The polygon of a cell of the surface from its corners in view space
    // (ProjectViewCell); a folded cell cut by the view gives its facing part.
    bool ProjectSurfaceCell(TCellPolygon& polygon, const TViewVertex* const corners[4], double distance) const;
    // The threads that draw with this one, made when first needed.
    RenderCrew& Crew();
    // What placing a 3-D actor needs from this view.
    ActorStage PovActorStage();

    std::unique_ptr<Canvas> imageCanvas_;
    // DrawSurface's buffers, kept from frame to frame: two chunks of cell
    // polygons, and per thread the grid points of its lines in view space.
    std::array<std::vector<TCellPolygon>, 2> surfacePolygons_;
    std::vector<std::vector<TViewVertex>> surfaceViews_;
    std::vector<std::vector<std::uint8_t>> surfaceViewed_;
    std::unique_ptr<RenderCrew> crew_;
    std::uint8_t lastQuadrant_ = 0;
    std::chrono::steady_clock::time_point lastPoll_{};
    bool polled_ = false;
};

// A view whose cells are painted in a colour made from their index (see
// CellIndexColour) with no grid lines, so that an independent renderer can
// be compared with it cell by cell.
class TCellIndexViewNet : public TViewNet {
public:
    void DrawCell(Canvas& target, std::int32_t index, const TCellPolygon& polygon, const TPoint& pos, int mode,
                  double distance) override;

protected:
    TColor CellFillColour(const TNetCell& cell, std::int32_t index, double meanDepth) override;
};

// The colour of a cell index: red, green and blue in steps of 4 (so that a
// colour survives small rounding), blue at least 130; black is no cell.
TColor CellIndexColour(std::int32_t index);
// The cell index of a colour (0 for the background).
std::int32_t CellIndexOfColour(TColor colour);

}  // namespace suite
