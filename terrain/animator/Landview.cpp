/*
 * Renders a terrain net into the view image, for a single view or for one frame of an animation.
 * RenderView checks the request, sets the camera and paints the background; DrawFrame then
 * prepares the scale, light, colours and textures, has the surface drawn, and finishes with
 * smoothing and labels. The methods for single cells rely on state set in those steps, such as
 * Distance, ZScale, frameScheme_ and the canvas pen and brush, so they are valid only after them.
 * Colour rules, textures and actors are computed by free functions that receive settings copied
 * from Header.
 */
#include "terrain/animator/Landview.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/base/Arith.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/Locations.h"
#include "platform/raster/DisplayFacts.h"
#include "platform/ui/Progress.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/ActorPlacement.h"
#include "terrain/animator/Backgrounds.h"
#include "terrain/animator/FrameWriter.h"
#include "terrain/animator/ImageFilters.h"
#include "terrain/animator/RenderCrew.h"
#include "terrain/animator/ShadeTransform.h"
#include "terrain/animator/TextureMap.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/core/Camera.h"
#include "terrain/core/EnhString.h"
#include "terrain/core/GraphObj.h"
#include "terrain/core/WinRegistry.h"

namespace suite {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(30);

// A value that is not finite becomes 0. The limit of 1e9 is applied before rounding, so that a
// huge double never reaches the integer conversion.
std::int16_t RoundToInt16(double v) {
    if (!std::isfinite(v)) return 0;
    return Saturate<std::int16_t>(Round(std::clamp(v, -1e9, 1e9)));
}

// Signed reading of a header byte that the dialogs store as a signed value.
int SignedByte(std::uint8_t b) { return static_cast<std::int8_t>(b); }

// Twice the signed screen area of the triangle A, B, C; above 0 when it
// faces the eye.
double TwiceArea(const TPoint& a, const TPoint& b, const TPoint& c) {
    // For (0,0), (10,0), (10,10) this is 10 * 10 - 0 * 10 = 100, an area of 50; the other order of
    // corners gives -100. One factor of each product is widened first, so the products cannot
    // overflow an int.
    return static_cast<double>(b.X - a.X) * (c.Y - a.Y) - static_cast<double>(b.Y - a.Y) * (c.X - a.X);
}

// The back-face test of a cell drawn as its four corners north-west,
// north-east, south-east, south-west. A cell whose outline faces the eye
// (the cross product of its diagonals is not below -1) is drawn. A cell
// whose outline faces away is drawn all the same when it is folded so that
// one of its triangles, split along either diagonal, still faces the eye by
// more than 2 square pixels: that part of it shows, and hiding the cell
// would leave a hole in the surface. Smaller triangles are within the
// rounding of the corners to whole pixels, so a smooth surface seen edge-on
// keeps its cells hidden exactly as the outline test hides them.
bool FacesTheEye(const TPoint* p) {
    // The cross product of the diagonals is twice the signed area of the outline. A square with
    // corners (0,0), (10,0), (10,10), (0,10) has diagonals (-10,-10) and (10,-10), which give 100
    // + 100 = 200.
    const double d0x = p[0].X - p[2].X, d0y = p[0].Y - p[2].Y;
    const double d1x = p[1].X - p[3].X, d1y = p[1].Y - p[3].Y;
    if (d0x * d1y - d0y * d1x >= -1) return true;
    constexpr double kFacing = 4;  // twice the area, 2 square pixels
    // The first two triangles come from the split between corners 0 and 2, the last two from the
    // split between 1 and 3. All four keep the corner order of the outline, so their signs can be
    // compared with it.
    return TwiceArea(p[0], p[1], p[2]) > kFacing || TwiceArea(p[0], p[2], p[3]) > kFacing ||
           TwiceArea(p[1], p[2], p[3]) > kFacing || TwiceArea(p[1], p[3], p[0]) > kFacing;
}

// A cell of four corners, folded about its north-west to south-east
// diagonal with one triangle facing the eye and the other away by more than
// the rounding of the corners, is cut down to its facing triangle: its
// outline, a bow-tie or a dart, would leave out the part where the two
// triangles overlap on the screen and let the cells behind show through.
// The projection gives the corners from the north-east one on (north-east,
// south-east, south-west, north-west). The count of corners kept is
// returned.
int FoldedToFacingTriangle(TPoint* p, int* depths, int count) {
    // Clipping can leave other counts, whose corners no longer match the fixed positions used
    // below.
    if (count != 4) return count;
    constexpr double kFacing = 4;  // as in FacesTheEye
    // With north-west (0,0), north-east (10,0), south-east (10,10) and south-west (8,2), east is
    // 100 and west is 10 * 2 - 10 * 8 = -60, so the east triangle is kept.
    const double east = TwiceArea(p[3], p[0], p[1]);  // north-west, north-east, south-east
    const double west = TwiceArea(p[3], p[1], p[2]);  // north-west, south-east, south-west
    if (east > kFacing && west < -kFacing) {
        // The south-west corner is overwritten by the north-west one, which leaves north-east,
        // south-east, north-west in their old turning order. The depth moves with its point,
        // because texture mapping reads both by the same index.
        p[2] = p[3];
        depths[2] = depths[3];
        return 3;
    }
    if (west > kFacing && east < -kFacing) {
        // Here the north-east corner is dropped, leaving north-west, south-east, south-west.
        p[0] = p[3];
        depths[0] = depths[3];
        return 3;
    }
    return count;
}

// Three times the signed volume spanned by the view-space points A, B, C
// and the eye (the origin): above 0 when the triangle A, B, C faces it.
double FacingVolume(const TVector3& a, const TVector3& b, const TVector3& c) {
    // This is the determinant with A, B and C as its rows. Exchanging two points flips the sign,
    // and a triangle whose plane passes through the eye gives 0.
    return a.X * (b.Y * c.Z - b.Z * c.Y) - a.Y * (b.X * c.Z - b.Z * c.X) + a.Z * (b.X * c.Y - b.Y * c.X);
}

}  // namespace

// The angle is brought into 0..360 and cut to whole degrees before it is compared, so 45.9 still
// belongs to quadrant 0 and 46 starts quadrant 1. An azimuth of -90 becomes 270 and gives 3; from
// 316 on the result is 0 again. An angle that is not finite gives 0.
int DrawingQuadrant(double azimuth) {
    if (!std::isfinite(azimuth)) return 0;
    double a = std::fmod(azimuth, 360.0);
    if (a < 0) a += 360.0;
    if (azimuth == 360.0) a = 360.0;
    const std::int64_t t = Trunc(a);
    if (t <= 45) return 0;
    if (t <= 135) return 1;
    if (t <= 225) return 2;
    if (t <= 315) return 3;
    return 0;
}

// A failure is reported and not passed on, so the object exists afterwards with the members after
// the failing step left unset by this body. The canvas is made first because drawing goes through
// ImageCanvas.
TViewNet::TViewNet() {
    try {
        imageCanvas_ = std::make_unique<Canvas>(Image);
        ImageCanvas = imageCanvas_.get();
        LoadViewSize();
        InitPalette();
        OverlayPending = true;
        DisplayDepth = CurrentDisplayFacts().BitsPerPixel;
        // LoadActors stops at the same limit of 8 bits, so displays of low depth get no models
        // from either place.
        if (DisplayDepth > 8) {
            for (std::unique_ptr<TActor>& actor : Actors) actor = std::make_unique<TActor>();
        }
    } catch (const std::exception&) {
        Ui().ShowError(kMsgCreateMapFailed);
    }
}

TViewNet::~TViewNet() = default;

// ---------------------------------------------------------------- map and actors

bool TViewNet::LoadFromStream(TStream& stream, Progress* progress) {
    // The actors come second because their file names and switches are in the Header that the net
    // has just read. An actor that cannot be read does not make the map fail.
    if (!TNet::LoadFromStream(stream, progress)) return false;
    LoadActors();
    return true;
}

std::string TViewNet::CurrentActorDirectory() const {
    // A fixed directory wins over the registry, and the program's directory serves when there is
    // no entry or the registry cannot be read. In each case the result is cut to 80 characters.
    if (!FixedActorDirectory.empty()) return FixedActorDirectory.substr(0, 80);
    try {
        const TWinRegistry registry(kAnimatorKey);
        return registry.ReadString("General", "ActorDirectory", ProgramDirectory()).substr(0, 80);
    } catch (const ESuiteError&) {
        return ProgramDirectory().substr(0, 80);
    }
}

void TViewNet::LoadActors() {
    // Leaves Actors and the ActorReady flags as they are when the display is too shallow or actors
    // are switched off.
    if (DisplayDepth <= 8 || !Header.DrawAllActors) return;
    ActorDirectory = CurrentActorDirectory();
    for (std::size_t t = 0; t < static_cast<std::size_t>(kTerrainCount); ++t) {
        TTerrainActor& actor = Header.TerrainActors[t];
        const std::string file = Header.ActorFiles[t].Text();
        // The search for .pov is case-sensitive and matches anywhere in the name. A skipped
        // terrain keeps its ActorReady flag.
        if (!actor.DrawActor || file.find(".pov") == std::string::npos) continue;
        // A new model is needed for each load, since TActor refuses to read into one that already
        // holds primitives.
        auto model = std::make_unique<TActor>();
        const bool loaded = model->LoadFromFile(ActorPicturePath(ActorDirectory, file));
        // The model is stored even when reading failed; ActorReady 0 then keeps the cell methods
        // from drawing it.
        Actors[t] = std::move(model);
        actor.ActorReady = loaded ? 1 : 0;
        if (!loaded) Ui().ShowWarning(kMsgActorReadError);
    }
}

// ---------------------------------------------------------------- palettes

void TViewNet::InitPalette() {
    LogPal = LogPalette{};
}

void TViewNet::BuildSchemePalette() {
    const DisplayFacts& facts = CurrentDisplayFacts();
    std::array<PaletteEntry, 32> system{};
    // The static colours: the first half of them are the low entries of a
    // system palette.
    for (std::size_t i = 0; i < facts.StaticColours.size() && i < system.size(); ++i) {
        // Entries past the 32 slots of the table are left out, and slots without a static colour
        // stay zero.
        const RgbQuad& q = facts.StaticColours[i];
        system[i] = PaletteEntry{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    }
    // The suite:: prefix is needed: inside the class the plain name would find this method itself.
    // The same holds for the colour wrappers below.
    suite::BuildSchemePalette(LogPal, CurrentSchemeSettings(), system, facts.ReservedColours());
}

TColor TViewNet::DisplayColour(TColor colour) const {
    // Only a palette-relative colour on a display of at most 8 bits goes through the palette;
    // there it becomes the exact red, green and blue of the nearest entry, so what is drawn
    // matches an entry.
    if (DisplayDepth > 8 || !IsPaletteRelative(colour)) return PlainColour(colour);
    const PaletteEntry& e = LogPal.entries[static_cast<std::size_t>(NearestPaletteIndex(LogPal, colour))];
    return RGB(e.red, e.green, e.blue);
}

// ---------------------------------------------------------------- colours

SchemeSettings TViewNet::CurrentSchemeSettings() const {
    // Takes a snapshot, so later changes to Header do not reach settings already handed out.
    // Ambient comes from the net and not from Header, and must be up to date before the call.
    const TMapHeader& h = Header;
    SchemeSettings s;
    s.colourScheme = h.ColourScheme;
    s.maxHeight = h.MaxHeight;
    s.minHeight = h.MinHeight;
    s.lightAltitude = h.LightAltitude;
    s.lightAzimuth = h.LightAzimuth;
    s.snowLevel = h.SnowLevel;
    // The byte fields are read as signed, so a stored 246 means -10. Read as unsigned, negative
    // settings would turn into large positive ones.
    s.treeLine = SignedByte(h.TreeLine);
    s.snowLine = SignedByte(h.SnowLine);
    s.mistLevel = h.MistLevel;
    s.ambient = Ambient;
    for (std::size_t i = 0; i < 12; ++i) s.vistaColours[i] = h.VistaColours[i];
    for (std::size_t c = 0; c < 3; ++c) {
        s.gradientPos[c] = SignedByte(h.GradientPos[c]);
        s.gradientIntensity[c] = SignedByte(h.GradientIntensity[c]);
        s.gradientBreadth[c] = SignedByte(h.GradientBreadth[c]);
        s.gradientFunction[c] = SignedByte(h.GradientFunction[c]);
    }
    for (std::size_t t = 0; t < static_cast<std::size_t>(kSchemeTerrains); ++t) {
        s.terrainColours[t] = h.TerrainColours[t];
        s.terrainActors[t].drawActor = h.TerrainActors[t].DrawActor != 0;
        s.terrainActors[t].actorReady = h.TerrainActors[t].ActorReady != 0;
        s.terrainActors[t].standardTerrain = h.TerrainActors[t].StandardTerrain != 0;
    }
    s.backgroundColour = h.BackgroundColour;
    s.drawAllActors = h.DrawAllActors != 0;
    return s;
}

SchemeCell TViewNet::SchemeCellOf(const TNetCell& cell) const {
    // Copies just what the colour rules read, which keeps them independent of the net and its cell
    // records.
    SchemeCell c;
    c.terrain = cell.Terrain;
    c.isNull = cell.IsNull;
    c.meanHeight = cell.MeanHeight;
    c.aspect = cell.Aspect;
    c.slope = cell.Slope;
    return c;
}

int TViewNet::CellShade(std::int32_t index) {
    const TNetCell* cell = GetCell(index);
    // An index without a cell gives shade 0. The settings are built anew on each call, which suits
    // single queries; drawing a frame uses frameScheme_ instead.
    return cell ? suite::CellShade(CurrentSchemeSettings(), SchemeCellOf(*cell)) : 0;
}

TColor TViewNet::ShadeTerrainColour(int terrain, int shade, bool paletteRelative) {
    return suite::ShadeTerrainColour(CurrentSchemeSettings(), terrain, shade, paletteRelative);
}

TColor TViewNet::TerrainColour(std::int32_t index, int shade, bool paletteRelative) {
    const TNetCell* cell = GetCell(index);
    // An index without a cell is coloured as terrain 0.
    return suite::TerrainColour(CurrentSchemeSettings(), cell ? cell->Terrain : 0, shade, paletteRelative);
}

// Defines a member that forwards to the free function of the same name with fresh settings. The
// cell index is part of the signature but is not used, since the colour follows from the cell
// record.
#define SUITE_SCHEME_WRAPPER(Name)                                                                     \
    TColor TViewNet::Name(const TNetCell& cell, std::int32_t, bool shaded, bool standard) {           \
        return suite::Name(CurrentSchemeSettings(), SchemeCellOf(cell), shaded, standard);             \
    }
SUITE_SCHEME_WRAPPER(VistaColour)
SUITE_SCHEME_WRAPPER(GradientColour)
SUITE_SCHEME_WRAPPER(SummerColour)
SUITE_SCHEME_WRAPPER(Summer256Colour)
SUITE_SCHEME_WRAPPER(WinterColour)
SUITE_SCHEME_WRAPPER(Winter256Colour)
SUITE_SCHEME_WRAPPER(DesertColour)
SUITE_SCHEME_WRAPPER(PolarColour)
SUITE_SCHEME_WRAPPER(MonoColour)
#undef SUITE_SCHEME_WRAPPER

TColor TViewNet::ContourSteppedColour(const TNetCell& cell, bool) {
    return suite::ContourSteppedColour(CurrentSchemeSettings(), SchemeCellOf(cell));
}

TColor TViewNet::ContourGradualColour(const TNetCell& cell, bool) {
    return suite::ContourGradualColour(CurrentSchemeSettings(), SchemeCellOf(cell));
}

TColor TViewNet::NauticalColour(const TNetCell& cell, std::int32_t, bool shaded, bool standard, double meanDepth) {
    return suite::NauticalColour(CurrentSchemeSettings(), SchemeCellOf(cell), shaded, standard, meanDepth);
}

TColor TViewNet::GISColour(const TNetCell& cell, std::int32_t, bool) {
    return suite::GISColour(CurrentSchemeSettings(), SchemeCellOf(cell));
}

TColor TViewNet::SchemeColour(const TNetCell& cell, std::int32_t, double meanDepth, bool shaded) {
    return suite::SchemeColour(CurrentSchemeSettings(), SchemeCellOf(cell), meanDepth, shaded);
}

TColor TViewNet::CellFillColour(const TNetCell& cell, std::int32_t, double meanDepth) {
    // Uses the settings frozen by DrawFrame, so that a whole surface is coloured alike and the
    // settings are not rebuilt per cell. A change to Header shows from the next DrawFrame on.
    return DisplayColour(suite::SchemeColour(frameScheme_, SchemeCellOf(cell), meanDepth, true));
}

// ---------------------------------------------------------------- hooks of the textured pictures

void TViewNet::GenerateBackground(Progress* status) { PaintGeneratedBackground(ImageCanvas->Image(), status); }

// Both file names are always passed on; WithGround tells the painter whether the ground picture is
// wanted.
void TViewNet::DrawTexturedBackground(Progress* status) {
    PicturedBackground b;
    b.WithGround = Header.Background == kBackgroundSkyAndGround;
    b.SkyFile = Header.SkyFile.Text();
    b.GroundFile = Header.GroundFile.Text();
    b.HorizonPos = SignedByte(Header.HorizonPos);
    b.ViewAzimuth = Header.ViewAzimuth;
    b.MistLevel = Header.MistLevel;
    b.MistColour = PlainColour(Header.BackgroundColour);
    PaintPicturedBackground(ImageCanvas->Image(), b, status);
}

void TViewNet::FractalizeOverlay(Progress* status) {
    InternalOverlayJob job;
    job.Columns = Header.Columns;
    job.Rows = Header.Rows;
    const bool shaded = Header.ShadeInternal != 0;
    // The job calls back for each colour it needs, so the net must stay unchanged in size while
    // the overlay is built.
    job.ColourOf = [this, shaded](int col, int row) {
        // Cells are numbered from 1 along the rows, with one cell fewer per row than there are
        // points. With 5 columns, column 1 of row 2 is 2 * 4 + 1 + 1 = 10.
        const std::int32_t index = row * (Header.Columns - 1) + col + 1;
        const TNetCell* cell = GetCell(index);
        // All cells get the same mean depth, so their colours do not depend on their distance from
        // the eye. A missing cell is black.
        return cell ? PlainColour(SchemeColour(*cell, index, 5000.0, shaded)) : TColor{0};
    };
    job.FractalLevel = Header.FractalLevel;
    job.FractalDensity = SignedByte(Header.FractalDensity);
    job.FileName = Header.InternalOverlayFile.Text();
    job.EightBit = DisplayDepth <= 8;
    BuildInternalOverlay(job, status);
}

bool TViewNet::GenerateShading(Progress* status, const std::string& fileName) {
    ShadingJob job;
    job.Columns = Header.Columns;
    job.Rows = Header.Rows;
    job.OverlayWidth = Overlay.Width();
    job.OverlayHeight = Overlay.Height();
    // Turns column and row into the cell number counted from 1, as FractalizeOverlay does.
    job.ShadeOf = [this](int col, int row) { return CellShade(row * (Header.Columns - 1) + col + 1); };
    job.Contrast = SignedByte(Header.ShadingContrast);
    job.FileName = fileName;
    // On failure Shading keeps the picture it had.
    if (!BuildShadingTransform(job, status)) return false;
    // The transform is read back as the texture mapping samples it.
    Image24 shading;
    // Loading into a local image first means that Shading is replaced only by a picture that was
    // read completely.
    if (LoadPicture(fileName, shading)) Shading = std::move(shading);
    return true;
}
// Textures a screen polygon by carrying its corners back to world coordinates and from there to
// positions in the bitmap, then mapping it triangle by triangle. It needs the camera, Distance and
// ZScale of the current frame, or the corners land in the wrong part of the bitmap.
void TViewNet::MapOverlayToPolygon(Canvas& target, const Image24& bitmap, const TPoint& extent, const TPoint* points,
                                   const int* depths, int count, const TPoint&, int mode, double distance,
                                   bool isObjectLayer) {
    // Fewer than three corners enclose no area, and more than kMaxCellVertices would run past the
    // fixed array of texture points.
    if (count < 3 || count > kMaxCellVertices || bitmap.Empty()) return;
    TextureSettings s;
    s.Columns = Header.Columns;
    s.Rows = Header.Rows;
    s.Roughness = Header.Roughness;
    for (std::size_t c = 0; c < 3; ++c) {
        s.PlaneSeed[c] = Header.PlaneSeed[c];
        s.FreqSeed[c] = Header.FreqSeed[c];
    }
    s.MistLevel = Header.MistLevel;
    s.MistColour = PlainColour(Header.BackgroundColour);
    s.ShadingDensity = SignedByte(Header.ShadingDensity);
    s.Shading = &Shading;
    s.DisplayDepth = DisplayDepth;
    s.Panorama = mode == kModePanorama;
    // Texture points are worked out once per corner, because the triangles of the fan share
    // corners.
    std::array<TRealPoint, kMaxCellVertices> uv;
    for (int i = 0; i < count; ++i) {
        // The vertex type holds 16-bit numbers, so position and depth are narrowed before the
        // projection is undone.
        const TScreenVertex v{NarrowToInt16(points[i].X), NarrowToInt16(points[i].Y), NarrowToInt16(depths[i])};
        TVector3 world;
        ScreenToWorld(v, world, Distance, ZScale);
        uv[static_cast<std::size_t>(i)] = MapTexturePoint(world.X, world.Y, extent, bitmap.Width(), bitmap.Height(),
                                                          Header.Columns, Header.Rows);
    }
    int i = 1;
    std::array<int, 3> fan{};
    while (NextFanTriangle(count, i, fan)) {
        TextureTriangle t;
        double depthSum = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto vertex = static_cast<std::size_t>(fan[k]);
            t.Screen[k] = points[vertex];
            t.Texture[k] = uv[vertex];
            depthSum += depths[vertex];
        }
        // Depth counts from the view centre towards the eye. With distance 100 and depths 10, 20
        // and 30 the triangle lies 100 - 20 = 80 away; a mean depth beyond the distance gives 0,
        // not a negative value.
        t.EyeDistance = std::max(distance - depthSum / 3, 0.0);
        MapTextureTriangle(target, bitmap, t, s,
                           isObjectLayer ? TextureKind::ObjectLayer : TextureKind::Overlay);
    }
}

// The stage only points into this net and notes the image height at the time of the call, so it is
// built for each use and must not outlive the net.
ActorStage TViewNet::PovActorStage() {
    ActorStage stage;
    stage.Net = this;
    stage.Actors = &Actors;
    stage.ActorCanvas = &ActorCanvas;
    stage.Target = ImageCanvas;
    stage.ImageHeight = Image.Height();
    stage.Textured = Header.ColourScheme == kSchemeBmpOverlay || Header.UseInternalOverlay;
    return stage;
}

bool TViewNet::OnlyModelActors() const {
    for (std::size_t t = 0; t < kTerrainCount; ++t) {
        // Terrains that draw no actor do not count, so a map without actors gives true.
        if (!Header.TerrainActors[t].ActorReady || !Header.TerrainActors[t].DrawActor) continue;
        const std::string file = Header.ActorFiles[t].Text();
        // A name that contains both endings counts as a model, in line with DrawCellActor, which
        // tests for .pov first.
        if (file.find(".pov") == std::string::npos && file.find(".bmp") != std::string::npos) return false;
    }
    return true;
}

std::optional<TActorDraw> TViewNet::PlanCellActor(std::int32_t index, const TCellPolygon& polygon, double distance,
                                                  bool animation) {
    // Follows the same conditions as DrawCellActor but plans models only: a terrain with a bitmap
    // actor gives nothing here.
    const TNetCell* cell = GetCell(index);
    if (!cell || polygon.VertexCount < 1 || Header.DrawAllActors == 0) return std::nullopt;
    // The range is checked before the cast, since a negative terrain would become a huge array
    // index.
    if (cell->Terrain < 0 || cell->Terrain >= kTerrainCount) return std::nullopt;
    const auto t = static_cast<std::size_t>(cell->Terrain);
    if (!Header.TerrainActors[t].ActorReady || !Header.TerrainActors[t].DrawActor) return std::nullopt;
    if (Header.ActorFiles[t].Text().find(".pov") == std::string::npos) return std::nullopt;
    // Asked last, so that OpenGL is set up only once a cell really needs a model.
    if (!ActorCanvas.EnsureGL(DisplayDepth)) return std::nullopt;
    return PlanPovActorOnCell(PovActorStage(), index, polygon, distance, animation);
}

void TViewNet::DrawCellActor(std::int32_t index, const TCellPolygon& polygon, const TPoint&, int, double distance,
                             bool animation, std::uint8_t quadrant) {
    // Draws at most one actor, chosen by the cell's terrain. A file name with .pov leads to a
    // model, one with .bmp to a bitmap, and any other name draws nothing.
    const TNetCell* cell = GetCell(index);
    if (!cell || polygon.VertexCount < 1 || Header.DrawAllActors == 0) return;
    if (cell->Terrain < 0 || cell->Terrain >= kTerrainCount) return;
    const auto t = static_cast<std::size_t>(cell->Terrain);
    if (!Header.TerrainActors[t].ActorReady || !Header.TerrainActors[t].DrawActor) return;
    const std::string file = Header.ActorFiles[t].Text();
    if (file.find(".pov") != std::string::npos) {
        if (!ActorCanvas.EnsureGL(DisplayDepth)) return;
        DrawPovActorOnCell(PovActorStage(), index, polygon, distance, animation);
    } else if (file.find(".bmp") != std::string::npos) {
        const TTerrainActor& actor = Header.TerrainActors[t];
        // The spot is found before the stage is filled, because it may decide that this cell stays
        // empty.
        const ActorSpot spot = BitmapActorSpot(index, actor.RandomPlace != 0, actor.Density);
        if (!spot.Draw) return;
        BitmapActorStage stage;
        stage.Net = this;
        stage.Target = ImageCanvas;
        // The bitmap and its terrain number are passed as pointers to members, so they last from
        // cell to cell; DrawFrame resets both when a frame starts.
        stage.Bitmap = &ActorBitmap;
        stage.BitmapTerrain = &ActorBitmapTerrain;
        stage.ActorDirectory = ActorDirectory;
        stage.Shading = &Shading;
        stage.Textured = Header.ColourScheme == kSchemeBmpOverlay || Header.UseInternalOverlay;
        DrawBitmapActorOnCell(stage, index, polygon, distance, spot, quadrant);
    }
}

bool TViewNet::LoadPicture(const std::string& fileName, Image24& into) { return LoadPictureFile(fileName, into); }

// ---------------------------------------------------------------- progress

bool TViewNet::PollDue() {
    // The time moves on only when a poll is granted: calls at 0, 20 and 35 ms give true, false,
    // true. The steady clock keeps a change of the system time from blocking polls.
    const auto now = std::chrono::steady_clock::now();
    if (polled_ && now - lastPoll_ < kPollInterval) return false;
    polled_ = true;
    lastPoll_ = now;
    return true;
}

void TViewNet::StepProgress(Progress* status, long count, int& lastPercent) {
    if (!status) return;
    // At least 1, so that an empty net does not divide by zero. With 400 cells a count of 150
    // shows 37 percent.
    const long cells = std::max<long>(GetCellCount(), 1);
    const int percent = static_cast<int>(count * 100 / cells);
    // The caller keeps lastPercent between calls, so the display is touched only when the whole
    // number changes.
    if (percent != lastPercent) {
        status->SetPercent(percent);
        lastPercent = percent;
    }
}

// ---------------------------------------------------------------- render

bool TViewNet::RenderView(int frameIndex, int frameCount, bool force, int mode, double azimuth, double elevation,
                          double distance) {
    // Stays null when progress is not wanted or the factory is missing or gives nothing, so each
    // later use has to allow for null. The form goes away when this method returns.
    std::unique_ptr<Progress> form;
    if ((force || ShowProgress) && ProgressFactory) {
        form = ProgressFactory();
        if (form) {
            form->SetTitle(frameCount == 0 ? "Drawing Projection"
                                           : "Creating Animation (" + std::to_string(frameCount + 1) + " Frames)");
            form->SetCaption1("Calculating Projection");
            form->SetCaption2("Initialization");
            form->SetPercent(0);
        }
    }
    // Enters the vertical scale in DrawFrame as a factor: with map unit 2, heights are multiplied
    // by 100.
    const int step = Header.MapUnits == 2 ? 100 : 1;
    // These checks come before the first change to Header and Distance, so a refused request
    // leaves the stored view as it was.
    if (distance == 0.0 || !std::isfinite(distance)) return false;
    if (Image.Width() < 1 || Image.Height() < 1 || Image.Width() > kMaxViewSize || Image.Height() > kMaxViewSize) {
        return false;
    }

    // Header keeps whole degrees, while the camera and the quadrant below use the exact angles. An
    // azimuth of 33.6 is stored as 34.
    Header.ViewAzimuth = RoundToInt16(azimuth);
    Header.ViewElevation = RoundToInt16(elevation);
    Distance = distance;
    const int quadrant = DrawingQuadrant(azimuth);
    lastQuadrant_ = static_cast<std::uint8_t>(quadrant);

    // Overlay picture and palette are prepared for the first frame only; the later frames of an
    // animation reuse them.
    if (frameIndex == 0) {
        const std::string overlayFile = Header.OverlayFile.Text();
        if (Header.ColourScheme == kSchemeBmpOverlay && !overlayFile.empty()) {
            // The pending flag avoids reading the same file again for each view. DrawFrame sets it
            // when it puts the internal overlay into Overlay.
            if (OverlayPending) {
                LoadPicture(overlayFile, Overlay);
                OverlayPending = false;
            }
        } else {
            BuildSchemePalette();
        }
    }

    // Only the low byte of PlotOverlay switches the layer, and DrawCell tests it the same way. The
    // layer must be drawn before the surface, which samples it.
    if ((Header.PlotOverlay & 0xFF) != 0) DrawObjectLayer();

    // The limits keep the rounded value within an int, and a value that is not finite counts as 1.
    const double perspective = std::isfinite(Header.Perspective) ? std::clamp(Header.Perspective, -1e6, 1e6) : 1.0;
    // Must come after the size check and before drawing, because the projection of the cells
    // depends on it.
    SetCamera(Image.Width(), Image.Height(), static_cast<int>(Round(perspective)), azimuth, elevation, distance);

    Canvas& c = *ImageCanvas;
    const TRect whole{0, 0, Image.Width(), Image.Height()};
    switch (Header.Background) {
        case kBackgroundGenerated:
            c.Brush = {RGB(255, 255, 255), BrushStyle::Solid};
            c.Pen = {RGB(255, 255, 255), 1, PenStyle::Solid};
            c.FillRect(whole);
            GenerateBackground(form.get());
            break;
        case kBackgroundSky:
        case kBackgroundSkyAndGround:
            c.Brush = {RGB(255, 255, 255), BrushStyle::Solid};
            c.Pen = {RGB(255, 255, 255), 1, PenStyle::Solid};
            c.FillRect(whole);
            DrawTexturedBackground(form.get());
            break;
        case kBackgroundSolid:
            c.Brush = {PlainColour(Header.BackgroundColour), BrushStyle::Solid};
            c.FillRect(whole);
            break;
        default:
            c.FillRect(whole);
            break;
    }
    // Lets the first PollDue of this frame succeed at once, whatever the previous frame left
    // behind.
    polled_ = false;
    return DrawFrame(static_cast<std::uint8_t>(quadrant), step, distance, frameIndex, frameCount, mode, form.get());
}

void TViewNet::DrawObjectLayer() {
    const int columns = Header.Columns;
    const int rows = Header.Rows;
    // A map one point wide or high has no cells and no layer.
    const int divisor = std::max(((columns - 1) + (rows - 1)) / 2, 1);
    // The layer gets about 800 pixels along the mean side. With 101 by 61 points the divisor is 80
    // and the scale 800 / 80 + 1 = 11 pixels per cell, a layer of 1100 by 660. The added 1 keeps
    // the scale above 0 for maps with more than 800 cells a side.
    LayerScale = 800 / divisor + 1;
    const int w = std::max(columns - 1, 0) * LayerScale;
    const int h = std::max(rows - 1, 0) * LayerScale;
    ObjectLayer.Resize(w, h, RGB(255, 255, 255));
    Canvas layer(ObjectLayer);
    // Objects are drawn in list order, so a later one covers an earlier one; empty entries are
    // passed over.
    for (const std::unique_ptr<TGraphObject>& object : Overlays) {
        if (object) object->Draw(layer, LayerScale);
    }
}

bool TViewNet::DrawFrame(std::uint8_t quadrant, int step, double distance, int frameIndex, int frameCount, int mode,
                         Progress* status) {
    // Forgets the bitmap actor of the previous frame together with its terrain, as files or
    // directory may have changed since.
    ActorBitmap = Image24();
    ActorBitmapTerrain = -1;
    ActorDirectory = CurrentActorDirectory();
    // A map whose extent is under one unit counts one, as the scale does.
    const int extentUnits = Header.ExtentUnits > 0 ? Header.ExtentUnits : 1;
    // Set before the surface is drawn, since MapOverlayToPolygon uses it to turn screen points
    // back into world points.
    ZScale = Header.VerticalScale / extentUnits * step;

    if (status) {
        status->SetCaption1(frameCount == 0 ? "Drawing View"
                                            : "Drawing View for frame " + std::to_string(frameIndex + 1));
        status->SetCaption2("Initialization");
        status->SetPercent(0);
    }

    Canvas& c = *ImageCanvas;
    const int scheme = Header.ColourScheme;
    if (scheme == kSchemeWireframe) {
        // In the wireframe scheme DrawCell leaves the brush alone, so this background colour fills
        // each cell and hides the lines behind it.
        c.Brush = {PlainColour(Header.BackgroundColour), BrushStyle::Solid};
        c.Pen = {PlainColour(Header.GridColour), 1, PenStyle::Solid};
    } else {
        c.Brush.Style = BrushStyle::Solid;
        // Grid style 2 means no grid lines. The brush colour is left open because DrawCell sets it
        // for each cell.
        c.Pen = {PlainColour(Header.GridColour), 1, Header.GridStyle == 2 ? PenStyle::Clear : PenStyle::Solid};
    }
    // Has to come before the snapshot on the next line, which copies Ambient; in the other order
    // the frame would be lit with the old value.
    Ambient = AmbientLight(Header.LightAltitude);
    frameScheme_ = CurrentSchemeSettings();

    if (scheme != kSchemeBmpOverlay && Header.UseInternalOverlay) {
        // FractalizeOverlay is given the same file name that is loaded next, so it has to run
        // first for the new picture to be used.
        if (Header.RegenerateOverlay) FractalizeOverlay(status);
        LoadPicture(Header.InternalOverlayFile.Text(), Overlay);
        // Overlay now holds the internal picture, so the bitmap scheme has to load its own file
        // again when it is next chosen.
        OverlayPending = true;
    }
    if (DisplayDepth > 8 && SignedByte(Header.ShadingDensity) > 0 && Header.RegenerateShading &&
        (scheme == kSchemeBmpOverlay || (Header.RegenerateOverlay && Header.UseInternalOverlay))) {
        // The shading transform: GenerateShading writes it, the texture mapping reads it.
        const std::string name = (PrivateTempDir() / "~shade.bmp").string();
        // The request is cleared only after success, so a shading that could not be made is tried
        // again with the next frame.
        if (GenerateShading(status, name)) Header.RegenerateShading = 0;
    }

    if (status) status->SetCaption2("Drawing Surface");

    // When the surface is not completed, smoothing and labels are skipped and the caller gets
    // false; the actor bitmap is released on this way out too.
    if (!DrawSurface(quadrant, mode, distance, frameCount, status)) {
        ActorBitmap = Image24();
        return false;
    }

    c.Pen = {RGB(0, 0, 0), 1, PenStyle::Solid};
    c.Brush = {RGB(128, 128, 128), BrushStyle::Solid};
    Invalidate();

    // Smoothing comes before the labels, which keeps the edges of the text sharp.
    if (Header.AntiAlias) {
        if (status) status->SetCaption2("AntiAliasing");
        AntiAlias(Image, status);
    }
    if (Header.PlotText) {
        if (status) status->SetCaption2("Adding Text");
        DrawLabels();
    }
    ActorBitmap = Image24();
    return true;
}

bool TViewNet::CellShows(std::int32_t index, const TCellPolygon& polygon) const {
    const TNetCell* cell = CellRecord(index);
    if (!cell || polygon.VertexCount < 1 || cell->Terrain < 0) return false;
    // Only uncut cells are tested for facing; a clipped one with another number of corners passes.
    // The test compares diagonals and triangles in cyclic order, so it does not matter which
    // corner the polygon starts with.
    if (polygon.VertexCount == 4) {
        std::array<TPoint, 4> points;
        for (std::size_t i = 0; i < 4; ++i) points[i] = {polygon.Vertices[i].X, polygon.Vertices[i].Y};
        if (!FacesTheEye(points.data())) return false;
    }
    // In the nautical scheme a cell at height 0 with aspect -1 is left out, and what is already in
    // the picture shows there.
    return !(Header.ColourScheme == kSchemeNautical && cell->Aspect == -1 && cell->MeanHeight == 0);
}

bool TViewNet::ProjectSurfaceCell(TCellPolygon& polygon, const TViewVertex* const corners[4], double distance) const {
    // A cell cut by the view, folded about its north-west to south-east
    // diagonal, is projected as its facing triangle (as DrawCell draws a
    // folded cell wholly in view): its clipped outline would leave out part
    // of that triangle. The triangle is given as four corners, one of them
    // twice; the projection drops the repeat.
    const bool inView = corners[0]->OnScreen && corners[1]->OnScreen && corners[2]->OnScreen && corners[3]->OnScreen;
    // The fold is tested in view space, because corners outside the view have no usable screen
    // position yet.
    if (!inView) {
        const TVector3& nw = corners[0]->View;
        const TVector3& ne = corners[1]->View;
        const TVector3& se = corners[2]->View;
        const TVector3& sw = corners[3]->View;
        const double east = FacingVolume(nw, ne, se);
        const double west = FacingVolume(nw, se, sw);
        // Folded means that one triangle faces the eye and the other faces away. A triangle seen
        // exactly edge-on gives 0 and does not count as a fold.
        if ((east > 0) != (west > 0) && east != 0 && west != 0) {
            // Gives north-west, north-east, south-east, north-west for the east triangle and
            // north-west, south-east, south-west, north-west for the west one. Both keep the
            // turning order of the cell.
            const TVector3 facing[4] = {nw, east > 0 ? ne : se, east > 0 ? se : sw, nw};
            return ProjectViewCell(polygon, facing, distance);
        }
    }
    return ProjectViewCell(polygon, corners, distance);
}

// Paints one cell in layers: the filled polygon, the overlay texture, the object layer, then the
// grid lines again. Cells have to come from far to near, since each one simply covers what was
// painted before it.
void TViewNet::DrawCell(Canvas& c, std::int32_t index, const TCellPolygon& polygon, const TPoint& pos, int mode,
                        double distance) {
    if (!CellShows(index, polygon)) return;
    const TNetCell* cell = CellRecord(index);
    // The limit protects the fixed arrays below.
    int count = std::min<int>(polygon.VertexCount, kMaxCellVertices);
    std::array<TPoint, kMaxCellVertices> points;
    std::array<int, kMaxCellVertices> depths;
    double depthSum = 0;
    for (int i = 0; i < count; ++i) {
        const TScreenVertex& v = polygon.Vertices[static_cast<std::size_t>(i)];
        points[static_cast<std::size_t>(i)] = {v.X, v.Y};
        depths[static_cast<std::size_t>(i)] = v.Depth;
        depthSum += v.Depth;
    }
    const int scheme = Header.ColourScheme;
    // Taken over all projected corners, before folding may drop one. CellShows has made sure that
    // there is at least one corner, so the division is valid.
    const double meanDepth = depthSum / count;
    count = FoldedToFacingTriangle(points.data(), depths.data(), count);
    // The wireframe scheme keeps the brush that DrawFrame set.
    if (scheme != kSchemeWireframe) {
        c.Brush = {CellFillColour(*cell, index, meanDepth), BrushStyle::Solid};
    }
    if (cell->IsNull) {
        // A cell without heights is outlined in black; the grid pen is kept
        // for the cells after it.
        const CanvasPen grid = c.Pen;
        c.Pen = {RGB(0, 0, 0), 1, PenStyle::Solid};
        c.Polygon(points.data(), static_cast<std::size_t>(count));
        c.Pen = grid;
    } else {
        c.Polygon(points.data(), static_cast<std::size_t>(count));
    }
    const bool textured = scheme == kSchemeBmpOverlay || Header.UseInternalOverlay;
    // A polygon clipped down to a point or a line has no area to texture.
    if (textured && count >= 3) {
        TPoint size;
        GetMapSize(size);
        MapOverlayToPolygon(c, Overlay, size, points.data(), depths.data(), count, pos, mode, distance, false);
    }
    // Mapped after the overlay, so that the objects lie on top of the terrain texture. Its extent
    // is the world size of the map.
    if ((Header.PlotOverlay & 0xFF) != 0) {
        MapOverlayToPolygon(c, ObjectLayer, TPoint{Header.WorldWidth, Header.WorldHeight}, points.data(),
                            depths.data(), count, pos, mode, distance, true);
    }
    // The texture has covered the outline drawn with the polygon, so the grid is drawn a second
    // time, with a clear brush that leaves the texture visible.
    if (textured) {
        if (Header.GridStyle == 2) {
            c.Pen.Style = PenStyle::Clear;
        } else {
            c.Pen = {PlainColour(Header.GridColour), 1, PenStyle::Solid};
            // The style is put back because the wireframe scheme does not set the brush for the
            // next cell, which would otherwise stay unfilled.
            const BrushStyle saved = c.Brush.Style;
            c.Brush.Style = BrushStyle::Clear;
            c.Polygon(points.data(), static_cast<std::size_t>(count));
            c.Brush.Style = saved;
        }
    }
}

// ---------------------------------------------------------------- labels

void TViewNet::DrawLabels() {
    // Positions are fractions of the picture's size: the view image's, so
    // that a print bitmap of another size gets them right too.
    Canvas& c = *ImageCanvas;
    for (const std::unique_ptr<TEnhString>& label : Texts) {
        // Height is passed before width.
        if (label) label->Draw(c, Image.Height(), Image.Width());
    }
}

// ---------------------------------------------------------------- output

void TViewNet::SaveAsBitmap(const std::string& fileName, SaveFlush flush) {
    SaveBmpAtomically(Image, fileName, flush);
}

bool TViewNet::SetImageSize(const TPoint& size) {
    // A refused size shows the message and leaves the image untouched.
    if (size.X < 1 || size.Y < 1 || size.X > kMaxViewSize || size.Y > kMaxViewSize) {
        Ui().ShowError(kMsgInvalidViewSize);
        return false;
    }
    if (size.X == Image.Width() && size.Y == Image.Height()) return true;
    // As a bitmap does when it is resized, the picture keeps what it held
    // where the old and the new size overlap (after a flight the window
    // still shows its last frame); the rest is white.
    Image24 resized(size.X, size.Y, 0x00FFFFFFu);
    // Going from 640 x 480 to 800 x 400 copies 640 columns of 400 rows; the 160 new columns stay
    // white. Rows are copied one by one because their length differs between the images, at 3
    // bytes a pixel.
    const int columns = std::min(size.X, Image.Width());
    for (int y = 0; y < std::min(size.Y, Image.Height()); ++y)
        std::copy_n(Image.Row(y), 3 * static_cast<std::size_t>(columns), resized.Row(y));
    Image = std::move(resized);
    return true;
}

void TViewNet::LoadViewSize() {
    // These values stay in force when the registry cannot be opened or read.
    int width = 640, height = 480;
    try {
        const TWinRegistry registry(kAnimatorKey);
        width = registry.ReadInteger("General", "ViewWidth", 640);
        height = registry.ReadInteger("General", "ViewHeight", 480);
    } catch (const ESuiteError&) {
    }
    // A stored size outside the limits is reported by the first call, and the view then falls back
    // to 640 x 480.
    if (!SetImageSize(TPoint{width, height})) SetImageSize(TPoint{640, 480});
}

// Never below 1, so a caller may divide by it.
int TViewNet::GetEyeDistance() { return std::max(Focal(), 1); }

void TViewNet::Paint() {
    // Without a canvas to paint on, nothing happens. The finished image is only copied here, not
    // rendered again.
    if (Canvas* target = GetCanvas()) target->Draw(0, 0, Image);
}

}  // namespace suite
