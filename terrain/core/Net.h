#pragma once
// The in-memory landscape: a grid of height points, the cells between them,
// the parameter header, the overlay objects and the text labels.
//
// T3DObject is a paint box that owns the points, the cells and the camera;
// TNet adds the header, grid construction, scale, cell shapes, the map file
// reader and writer and the projections. Every window that shows a map
// works through a TNet subclass.
//
// Indices of points and cells are 1-based. Points run row by row from the
// north edge, each row west to east; cells likewise.
//
// Errors: see MapErrors.h. LoadFromStream returns false and leaves the
// message to show in LoadMessage(); SaveToStream, CalcScale and GetZFactor
// throw.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/LargeBlocks.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/PaintBox.h"
#include "terrain/core/CellShaper.h"
#include "terrain/core/EnhString.h"
#include "terrain/core/GraphObj.h"
#include "terrain/core/MapHeader.h"
#include "terrain/core/MapRecords.h"
#include "terrain/core/NetTypes.h"

namespace suite {

class Progress;

class T3DObject : public TPaintBox {
public:
    T3DObject();
    ~T3DObject() override;

    // Camera (see Projection.cpp). True when the rotation matrix is singular.
    virtual bool SetCamera(int width, int height, int focal, double azimuth, double elevation, double distance);

    // Empties the cells and points and resets the counters.
    virtual void Clear();
    virtual void ResetCounts();

    // Appends a point, each coordinate rounded to the nearest integer (halves
    // to even). Throws ERangeError when a coordinate does not fit 16 bits and
    // EMapMemory when it cannot be stored; nothing is added then.
    virtual void AddPoint(double x, double y, double z);
    // The map's own point record, or null outside 1..number of points.
    virtual TNetPoint* GetPoint(std::int32_t index);
    // Does nothing outside 1..number of points.
    virtual void SetPoint(std::int32_t index, const TNetPoint& point);

    // Appends a copy of the cell (EMapMemory when it cannot).
    virtual void AddCell(const TNetCell& cell);
    virtual void SetCell(std::int32_t index, const TNetCell& cell);
    virtual TNetCell* GetCell(std::int32_t index);
    // A copy the caller owns, or null outside 1..number of cells.
    virtual std::unique_ptr<TNetCell> CopyCell(std::int32_t index);
    virtual void FreeCell(std::unique_ptr<TNetCell> cell);
    // Adds a cell with FirstCorner c1 + offset, terrain 0, no shape yet.
    virtual void AddGridCell(std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4, std::int32_t offset);
    virtual std::int32_t GetPointCount() const;
    virtual std::int32_t GetCellCount() const;

    // The points in index order (point 1 first).
    std::span<const TNetPoint> Points() const { return {points_.data(), points_.size()}; }

    std::int32_t PointCounter() const { return pointCounter_; }
    std::int32_t CellCounter() const { return cellCounter_; }
    std::int32_t SpareCounter() const { return spareCounter_; }

    // Camera state, as SetCamera left it.
    const TRect& ClipRect() const { return clip_; }  // left, top, right, bottom: inclusive
    double ScaleX() const { return kx_; }
    double ScaleY() const { return ky_; }
    int ViewWidth() const { return viewWidth_; }
    int ViewHeight() const { return viewHeight_; }
    int Focal() const { return focal_; }
    double FocalLength() const { return focalLength_; }
    double SinHalfX() const { return sx_; }
    double SinHalfY() const { return sy_; }
    double FocalHalfX() const { return fx_; }
    double FocalHalfY() const { return fy_; }
    const TMatrix3& Rotation() const { return rotation_; }
    const TMatrix3& Inverse() const { return inverse_; }

protected:
    // Appends a point as it stands (EMapMemory when it cannot be stored).
    void AppendPoint(const TNetPoint& point);
    // Appends Count points and cells whose every field the caller writes
    // next; EMapMemory when they cannot be stored.
    TNetPoint* AppendUnfilledPoints(std::size_t count);
    TNetCell* AppendUnfilledCells(std::size_t count);

    // The points and the cells of a grid share one block (ReserveGrid).
    LargeBlockPair grid_;
    std::vector<TNetPoint, PairedBlockAllocator<TNetPoint>> points_{PairedBlockAllocator<TNetPoint>(&grid_, 0)};
    std::vector<TNetCell, PairedBlockAllocator<TNetCell>> cells_{PairedBlockAllocator<TNetCell>(&grid_, 1)};
    TRect clip_;
    double kx_ = 0;
    double ky_ = 0;
    std::int32_t pointCounter_ = 0;
    std::int32_t cellCounter_ = 0;
    std::int32_t spareCounter_ = 0;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    int focal_ = 1;
    double focalLength_ = 1;
    double sx_ = 0;
    double sy_ = 0;
    double fx_ = 0;
    double fy_ = 0;
    TMatrix3 rotation_{};
    TMatrix3 inverse_{};
};

class TNet : public T3DObject {
public:
    TNet();
    ~TNet() override;

    // Overlay objects and labels of the map, in file order; owned by the map.
    std::vector<std::unique_ptr<TGraphObject>> Overlays;
    std::vector<std::unique_ptr<TEnhString>> Texts;
    std::int32_t Ambient = 0;
    double ZScale = 0;
    double Distance = 0;
    TMapHeader Header;

    // Empties overlays and labels, then cells and points. The header stays.
    void Clear() override;

    // Pixels covered on the screen by a vertical segment of the given height
    // standing on the cell's first corner.
    virtual int ProjectedHeight(std::int32_t index, double distance, double zScale, double height);
    // UnitsPerMile and ExtentUnits from MapUnits, ExtentX and ExtentY.
    // Throws EMapScale, changing nothing, when an extent is not above 0 or the
    // scale comes out below 1 or does not fit 16 bits.
    virtual void CalcScale();
    // Reserves Rows x Columns of the header in both lists and adds the cells
    // of a rows x cols grid.
    virtual void BuildCells(int rows, int cols);
    virtual void CalcCellShapes();
    // World coordinates of corner 0 (south-west), 1 (south-east), 2
    // (north-west) or 3 (north-east); another number leaves p unchanged.
    virtual void GetMapCorner(int which, TPoint& p) const;
    virtual void GetMapSize(TPoint& size) const;
    // Stores the bounds in the header and adds rows x cols null points.
    virtual void CreateGrid(int rows, int cols, double xMin, double xMax, double yMin, double yMax);
    virtual void TransferHeader(bool write, TStream& stream);
    // Writes the map file. Throws EMapSave (a message starting with E0007)
    // before writing anything when the map holds what the file cannot carry;
    // stream errors pass through.
    virtual void SaveToStream(TStream& stream);
    // Reads a map file; see LoadMessage() after a false result.
    virtual bool LoadFromStream(TStream& stream, Progress* progress = nullptr);
    // WorldWidth x ExtentUnits / (Columns x GridSpacing); EMapScale when the
    // divisor is 0.
    virtual double GetZFactor() const;

    std::int16_t GetMaxHeight() const { return Header.MaxHeight; }
    std::int16_t GetMinHeight() const { return Header.MinHeight; }
    // The shape of a cell from its four corner heights (corner order).
    void CellShape(const int heights[4], std::int16_t& mean, std::int16_t& aspect, std::int16_t& slope,
                   bool& isNull) const;

    // Projection (see Projection.cpp). A projection fails (false, no
    // vertices) when a value is no number or a screen value does not fit
    // 16 bits; a cell wholly out of view projects to no vertices and true.
    //
    // A world point in view space, scaled so that the visible region is
    // |x|, |y| <= -z, z <= 0; false when a coordinate is no number.
    bool ViewPoint(const TVector3& world, double distance, double zScale, TVector3& view) const;
    // The polygon of the four corners given in view space (ViewPoint), in
    // corner order, clipped to the view.
    bool ProjectViewCell(TCellPolygon& polygon, const TVector3 view[4], double distance) const;
    // The same from corners whose clip code and screen point are known
    // (PrepareViewVertex): a grid point shared by four cells is taken to the
    // screen once.
    bool ProjectViewCell(TCellPolygon& polygon, const TViewVertex* const corners[4], double distance) const;
    // Sets the clip code of the vertex's View and, inside the view, its
    // screen point.
    void PrepareViewVertex(TViewVertex& vertex, double distance) const;
    // ViewPoint and PrepareViewVertex for Count points; Viewed[i] says
    // whether point i (null: none) came out a number.
    void PrepareViewVertices(const TNetPoint* const* points, std::size_t count, double distance, double zScale,
                             TViewVertex* vertices, std::uint8_t* viewed) const;
    // ViewPoint of the four world corners, then ProjectViewCell.
    bool ProjectCell(TCellPolygon& polygon, const TVector3 corners[4], double distance, double zScale) const;
    // The polygon of cell Index (no vertices and true outside the cells).
    bool ProjectCellAt(std::int32_t index, double distance, double zScale, TCellPolygon& polygon);
    void ProjectCellCentre(std::int32_t index, TVector3& screen, double distance, double zScale);
    void ScreenToWorld(const TScreenVertex& vertex, TVector3& world, double distance, double zScale) const;

    // The message of the last failed load: empty after success or a cancel.
    const std::string& LoadMessage() const { return loadMessage_; }
    // The caption the message is shown under ("Morrisk 2" for an old file).
    const std::string& LoadMessageCaption() const { return loadCaption_; }

private:
    // Reserves Rows x Columns of the header in both lists.
    void ReserveGrid();
    // The rounded x of each column and y of each row of a grid.
    struct TGridLines {
        std::vector<std::int16_t> Xs, Ys;
    };
    // Stores the bounds in the header and gives the lines of a rows x cols
    // grid over them (CreateGrid); ERangeError when one does not fit.
    TGridLines SetGridBounds(int rows, int cols, double xMin, double xMax, double yMin, double yMax);
    // Writes the points of the grid whole, the first taking the heights of
    // Heights (16-bit values, least significant byte first), the others no
    // height. The heights may lie in the points' own memory, at or behind
    // two thirds of it: each is read before anything is written over it.
    static void FillGridPoints(TNetPoint* grid, const TGridLines& lines, std::span<const std::uint8_t> heights);
    // Writes the cells of a rows x cols grid whole, as BuildCells makes
    // them, the first taking the terrain codes of Codes (as Heights above;
    // they may lie in the last eighth of the cells' memory) instead of 0.
    // Shaped: with the shapes of their corners, which must be the last
    // rows x cols points.
    void FillGridCells(TNetCell* cells, int rows, int cols, std::span<const std::uint8_t> codes, bool shaped);

    // ViewPoint and ScreenOfView with what the camera and distance give
    // them worked out once for many points.
    struct PointProjection;
    PointProjection ProjectionFor(double distance, double zScale) const;
    bool ViewPointBy(const PointProjection& k, const TVector3& world, TVector3& view) const;
    bool ScreenBy(const PointProjection& k, const TVector3& view, TScreenVertex& screen) const;
    // A view-space point on the screen; false when a value does not fit.
    bool ScreenOfView(const TVector3& view, double distance, TScreenVertex& screen) const;
    // The polygon from the screen points of its clipped edges: repeats
    // dropped, the view's corners put in where the outline passes them (with
    // Corners, their PictureCornerBit are added to it).
    bool FinishPolygon(TCellPolygon& polygon, const TScreenVertex* screen, int count, int* corners = nullptr) const;
    // Whether the outline of a cell made by FinishPolygon, which put in the
    // picture's corners OutlineCorners, leaves out part of the cell that
    // shows, given the planes of the points of the cell cut to the view
    // whole (ClipPolygon3D).
    static bool OutlineLeavesOut(const int* planes, int count, int outlineCorners);
    // A bit for each corner of the picture, from its clip code (5 left
    // bottom, 6 right bottom, 9 left top, 10 right top); 0 for other codes.
    static int PictureCornerBit(int code);
    // The polygon of a cell cut to the view whole (ClipPolygon3D); false
    // when a value does not fit or it has more than kMaxCellVertices points.
    bool ProjectViewPart(TCellPolygon& polygon, const TVector3* part, int count, double distance) const;

    bool RefuseLoad(const std::string& message, const std::string& caption = {});
    bool CancelLoad();
    std::string loadMessage_;
    std::string loadCaption_;
};

// The largest grid a map may have, in points.
constexpr std::int64_t kMaxGridPoints = 16777216;

// Writes the map to a file through an atomic save: the old file stays whole
// when the save fails. Errors as SaveToStream, plus EFCreateError/EWriteError.
void SaveMapFile(TNet& net, const std::string& fileName);

}  // namespace suite
