// The surface of a picture: every cell projected and drawn in painter's
// order, far lines first.
//
// The lines of cells are taken a chunk at a time. For a chunk, the grid
// points of its lines are taken into view space and onto the screen (each
// point once), then each cell's polygon is clipped from its corners; then
// the polygons are drawn line by line. With several threads the lines of a
// chunk are shared out for projecting, while the chunk before is drawn by
// horizontal bands of the picture, each band with its own canvas that draws
// only the band's rows. Every band sees every cell in painter's order, so
// each pixel comes out exactly as one thread draws it. 3-D actors are
// decided in painter's order for a chunk once it is projected, their
// renderings made side by side, and put into each band after the cells of
// their line. The pieces of lines and the bands are tasks of one round per
// chunk, taken in turn by the view's crew of threads (kept from picture to
// picture); the progress form is asked only between rounds, while no
// thread draws, so that a repaint it makes shows a picture at rest.
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ui/Progress.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/RenderCrew.h"
#include "terrain/core/Camera.h"

namespace suite {

namespace {

constexpr int kMaxThreads = 64;
// Cells projected ahead of the drawing: enough to share out, few enough to
// stay in the caches.
constexpr int kChunkCells = 32768;
// Bands per thread: the picture's rows are not equally busy, so threads
// take bands in turn until none is left. A band is at least a few rows
// high: a cell that reaches several bands is set up once in each.
constexpr int kBandsPerThread = 2;
constexpr int kMinBandRows = 8;
// Pieces of a chunk's lines per thread, projected in turn (each piece
// projects the points of one line more than it draws).
constexpr int kPiecesPerThread = 1;
// Below this much work (cells, plus pixels in 64s) one thread draws:
// waking the others would cost more than they save. Above it, each thread
// is given at least kWorkPerThread.
constexpr std::int64_t kThreadedWork = 16384;
constexpr std::int64_t kWorkPerThread = 2048;

// The lines of cells of a quadrant in painter's order. A line is a row of
// cells (columns 1..Columns-1 of row Fixed) or a column of cells (rows
// 0..Rows-2 of column Fixed); its points are those of two lines of grid
// points, Fixed and Fixed + 1 (point rows from 0, point columns from 1).
struct PainterLines {
    int Quadrant = 0;
    int Columns = 0;  // grid points
    int Rows = 0;
    bool AlongRow = false;
    int Count = 0;     // lines
    int Length = 0;    // cells a line
    int PointsPerLine = 0;

    PainterLines(int quadrant, int columns, int rows)
        : Quadrant(quadrant), Columns(columns), Rows(rows), AlongRow(quadrant == 1 || quadrant == 3) {
        Count = AlongRow ? rows - 1 : columns - 1;
        Length = AlongRow ? columns - 1 : rows - 1;
        PointsPerLine = AlongRow ? columns : rows;
    }
    int Fixed(int line) const {
        switch (Quadrant) {
            case 1: return Rows - 2 - line;
            case 2: return Columns - 1 - line;
            case 3: return line;
            default: return 1 + line;
        }
    }
    // Where the eye the picture is projected from stands along the lines,
    // in cells from their start. Each line is drawn from its far end: in
    // its own order when the eye stands past its end, the other way when
    // past its start, and from both ends towards the eye, the far end
    // first, when the eye stands beside it (the cell beside the eye last).
    int EyeCell = -1;  // -1: the lines' own order
    bool FarAtEnd = false;
    void SetEye(double along) {
        if (along <= 0) {
            EyeCell = 0;
            FarAtEnd = true;
        } else if (along < Length) {
            EyeCell = std::min(static_cast<int>(along), Length - 1);
            FarAtEnd = along < Length * 0.5;
        }
    }
    // The cell at place K of a line in drawing order, along the line.
    int Along(int k) const {
        if (EyeCell < 0) return k;
        if (FarAtEnd) return k < Length - 1 - EyeCell ? Length - 1 - k : k - (Length - 1 - EyeCell);
        return k < EyeCell ? k : Length - 1 - (k - EyeCell);
    }
    // Column and row of the cell at position K of a line.
    TPoint Cell(int fixed, int k) const {
        k = Along(k);
        return AlongRow ? TPoint{k + 1, fixed} : TPoint{fixed, k};
    }
    // The 1-based index of point J of point line P.
    std::int32_t Point(int p, int j) const { return AlongRow ? p * Columns + j + 1 : j * Columns + p; }
};

// Tells the lines where the eye the picture is projected from stands along
// them, from the first and last grid points of a line of points.
void SetPainterEye(PainterLines& lines, TViewNet& net, double distance) {
    const TNetPoint* first = net.GetPoint(1);
    const TNetPoint* last =
        net.GetPoint(lines.AlongRow ? lines.Columns : static_cast<std::int32_t>(lines.Rows - 1) * lines.Columns + 1);
    if (!first || !last) return;
    const TMatrix3& inverse = net.Inverse();
    const double eye = lines.AlongRow ? net.Header.Target.X + inverse[0][2] * distance
                                      : net.Header.Target.Y + inverse[1][2] * distance;
    const double from = lines.AlongRow ? first->X : first->Y;
    const double to = lines.AlongRow ? last->X : last->Y;
    if (from == to) return;
    lines.SetEye((eye - from) / (to - from) * lines.Length);
}

}  // namespace

int RenderThreadCount() {
    if (const char* text = std::getenv("RENDER_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1 && n <= kMaxThreads) return static_cast<int>(n);
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(machine), 1, kMaxThreads);
}

RenderCrew& TViewNet::Crew() {
    if (!crew_) crew_ = std::make_unique<RenderCrew>();
    return *crew_;
}

bool TViewNet::DrawSurface(std::uint8_t quadrant, int mode, double distance, int frameCount, Progress* status) {
    const int columns = Header.Columns;
    const int rows = Header.Rows;
    if (columns < 2 || rows < 2) return true;
    PainterLines lines(quadrant, columns, rows);
    SetPainterEye(lines, *this, distance);
    const int cellColumns = columns - 1;
    const bool actors = Header.DrawAllActors != 0;

    // Pictures stood on cells, palette displays (their texels fill 2 x 2
    // squares) and a recording canvas are drawn by one thread, on the canvas
    // itself. 3-D actors are made by all the threads, each with its own
    // OpenGL, and put into the bands in painter's order; a picture with them
    // is always worth the threads.
    int threads = Threads > 0 ? std::min(Threads, kMaxThreads) : RenderThreadCount();
    if ((actors && !OnlyModelActors()) || DisplayDepth <= 8 || ImageCanvas != imageCanvas_.get()) threads = 1;
    const std::int64_t effort = std::int64_t{lines.Count} * lines.Length +
                                std::int64_t{Image.Width()} * Image.Height() / 64;
    if (Threads <= 0 && !actors) {
        threads = effort < kThreadedWork ? 1
                                         : static_cast<int>(std::clamp<std::int64_t>(effort / kWorkPerThread, 1, threads));
    }
    const int height = Image.Height();
    threads = std::clamp(threads, 1, std::max(height, 1));
    if (threads > 1) threads = Crew().Reserve(threads);

    Canvas& whole = *ImageCanvas;
    std::vector<std::unique_ptr<Canvas>> bandCanvases;
    std::vector<Canvas*> bands;
    if (threads == 1) {
        bands.push_back(&whole);
    } else {
        const int count = std::clamp(std::min(threads * kBandsPerThread, height / kMinBandRows), 1, height);
        for (int b = 0; b < count; ++b) {
            auto band = std::make_unique<Canvas>(Image);
            band->Pen = whole.Pen;
            band->Brush = whole.Brush;
            band->FillMode = whole.FillMode;
            band->SetRowBand(static_cast<int>(std::int64_t{height} * b / count),
                             static_cast<int>(std::int64_t{height} * (b + 1) / count));
            bands.push_back(band.get());
            bandCanvases.push_back(std::move(band));
        }
    }

    // Two chunks of polygons: one projected while the other is drawn.
    const int chunkLines = std::clamp(std::max(kChunkCells / std::max(lines.Length, 1), threads), 1, lines.Count);
    const int chunks = (lines.Count + chunkLines - 1) / chunkLines;
    const std::size_t chunkCells = static_cast<std::size_t>(chunkLines) * static_cast<std::size_t>(lines.Length);
    // The lines of a chunk are projected in pieces, taken in turn.
    const int pieces = threads == 1 ? 1 : std::min(threads * kPiecesPerThread, chunkLines);
    std::array<std::vector<TCellPolygon>, 2>& polygons = surfacePolygons_;
    for (int c = 0; c < std::min(chunks, 2); ++c) {
        if (polygons[static_cast<std::size_t>(c)].size() < chunkCells) polygons[static_cast<std::size_t>(c)].resize(chunkCells);
    }
    if (surfaceViews_.size() < static_cast<std::size_t>(threads)) {
        surfaceViews_.resize(static_cast<std::size_t>(threads));
        surfaceViewed_.resize(static_cast<std::size_t>(threads));
    }
    // Per band: whether it has drawn the first cell that shows.
    std::vector<std::uint8_t> settled(bands.size(), 0);
    // Per chunk buffer, piece and band: the cells of the piece's lines that
    // reach the band, in painter's order (their places in the chunk); and
    // per chunk buffer and piece the place of its first cell that shows
    // (-1: none).
    const std::size_t bandCount = bands.size();
    std::array<std::vector<std::vector<std::uint32_t>>, 2> reaching;
    std::array<std::vector<long>, 2> firstShown;
    if (threads > 1) {
        for (std::size_t c = 0; c < 2; ++c) {
            reaching[c].resize(static_cast<std::size_t>(pieces) * bandCount);
            firstShown[c].assign(static_cast<std::size_t>(pieces), -1);
        }
    }
    // The band of row Y (inside the picture).
    auto bandOf = [&](int y) {
        auto b = static_cast<std::size_t>(std::int64_t{y} * static_cast<std::int64_t>(bandCount) / height);
        while (b > 0 && bands[b]->RowFirst() > y) --b;
        while (b + 1 < bandCount && bands[b + 1]->RowFirst() <= y) ++b;
        return b;
    };

    long counter = 1;
    int lastPercent = -1;
    std::atomic<bool> stop{false};
    bool cancelledByUser = false;
    std::exception_ptr failure;
    std::mutex failureLock;
    auto cancelled = [&]() { return status && PollDue() && status->Poll(); };

    // Piece P of chunk S: the points of its lines into view space, then
    // their polygons. A cell whose corners are not the grid's own is
    // projected from its own corners.
    auto project = [&](int s, int piece, std::vector<TViewVertex>& views, std::vector<std::uint8_t>& viewed,
                       std::vector<const TNetPoint*>& sources) {
        const int first = s * chunkLines;
        const int count = std::min(chunkLines, lines.Count - first);
        const int from = first + count * piece / pieces;
        const int to = first + count * (piece + 1) / pieces;  // exclusive
        const std::size_t buffer = static_cast<std::size_t>(s % 2);
        if (threads > 1) {
            for (std::size_t b = 0; b < bandCount; ++b) reaching[buffer][static_cast<std::size_t>(piece) * bandCount + b].clear();
            firstShown[buffer][static_cast<std::size_t>(piece)] = -1;
        }
        if (from >= to) return;
        const int base = std::min(lines.Fixed(from), lines.Fixed(to - 1));
        const std::size_t points = static_cast<std::size_t>(to - from + 1) * lines.PointsPerLine;
        if (views.size() < points) {
            views.resize(points);
            viewed.resize(points);
        }
        if (sources.size() < points) sources.resize(points);
        for (std::size_t i = 0; i < points; ++i) {
            const int p = base + static_cast<int>(i / static_cast<std::size_t>(lines.PointsPerLine));
            const int j = static_cast<int>(i % static_cast<std::size_t>(lines.PointsPerLine));
            sources[i] = GetPoint(lines.Point(p, j));
        }
        PrepareViewVertices(sources.data(), points, distance, ZScale, views.data(), viewed.data());
        std::vector<TCellPolygon>& out = polygons[buffer];
        for (int line = from; line < to && !stop; ++line) {
            const int fixed = lines.Fixed(line);
            const int p = fixed - base;
            for (int k = 0; k < lines.Length; ++k) {
                const TPoint cell = lines.Cell(fixed, k);
                const std::int32_t index = cell.X + cell.Y * cellColumns;
                const std::size_t at =
                    static_cast<std::size_t>(line - first) * static_cast<std::size_t>(lines.Length) +
                    static_cast<std::size_t>(k);
                TCellPolygon& polygon = out[at];
                const TNetCell* record = CellRecord(index);
                if (!record || record->FirstCorner != cell.Y * columns + cell.X) {
                    ProjectCellAt(index, distance, ZScale, polygon);
                } else {
                    const int j = lines.AlongRow ? cell.X - 1 : cell.Y;
                    // North-west, north-east, south-east, south-west: along a
                    // row the next point line is the south one, along a
                    // column the east one.
                    const std::size_t here = static_cast<std::size_t>(p) * lines.PointsPerLine + j;
                    const std::size_t next = here + static_cast<std::size_t>(lines.PointsPerLine);
                    const std::size_t at4[4] = {here, lines.AlongRow ? here + 1 : next, next + 1,
                                                lines.AlongRow ? next : here + 1};
                    const TViewVertex* view[4];
                    bool ok = true;
                    for (std::size_t c = 0; c < 4; ++c) {
                        ok = ok && viewed[at4[c]] != 0;
                        view[c] = &views[at4[c]];
                    }
                    polygon.VertexCount = 0;
                    if (ok) ProjectSurfaceCell(polygon, view, distance);
                }
                if (threads == 1 || !CellShows(index, polygon)) continue;
                long& firstOfPiece = firstShown[buffer][static_cast<std::size_t>(piece)];
                if (firstOfPiece < 0) firstOfPiece = static_cast<long>(at);
                int top = polygon.Vertices[0].Y, bottom = top;
                for (int v = 1; v < polygon.VertexCount; ++v) {
                    top = std::min<int>(top, polygon.Vertices[static_cast<std::size_t>(v)].Y);
                    bottom = std::max<int>(bottom, polygon.Vertices[static_cast<std::size_t>(v)].Y);
                }
                if (bottom < 0 || top >= height) continue;
                const std::size_t firstBand = bandOf(std::max(top, 0));
                const std::size_t lastBand = bandOf(std::min(bottom, height - 1));
                for (std::size_t b = firstBand; b <= lastBand; ++b) {
                    reaching[buffer][static_cast<std::size_t>(piece) * bandCount + b].push_back(
                        static_cast<std::uint32_t>(at));
                }
            }
        }
    };

    auto at = [&](int first, int line, int k) {
        return static_cast<std::size_t>(line - first) * static_cast<std::size_t>(lines.Length) +
               static_cast<std::size_t>(k);
    };

    if (threads == 1) {
        // One thread: each chunk projected, then its cells and their
        // actors drawn line by line, the progress and the user's cancel in
        // between.
        std::vector<const TNetPoint*> sources;
        for (int s = 0; s < chunks && !stop; ++s) {
            project(s, 0, surfaceViews_[0], surfaceViewed_[0], sources);
            const std::vector<TCellPolygon>& in = polygons[static_cast<std::size_t>(s % 2)];
            const int first = s * chunkLines;
            const int last = std::min(first + chunkLines, lines.Count);  // exclusive
            for (int line = first; line < last && !stop; ++line) {
                StepProgress(status, counter, lastPercent);
                const int fixed = lines.Fixed(line);
                for (int k = 0; k < lines.Length && !stop; ++k) {
                    const TPoint cell = lines.Cell(fixed, k);
                    ++counter;
                    DrawCell(whole, cell.X + cell.Y * cellColumns, in[at(first, line, k)], cell, mode, distance);
                    if (cancelled()) cancelledByUser = stop = true;
                }
                for (int k = 0; actors && k < lines.Length && !stop; ++k) {
                    const TPoint cell = lines.Cell(fixed, k);
                    DrawCellActor(cell.X + cell.Y * cellColumns, in[at(first, line, k)], cell, mode, distance,
                                  frameCount != 0, quadrant);
                    if (cancelled()) cancelledByUser = stop = true;
                }
            }
        }
        return !cancelledByUser;
    }

    // Several threads: round S projects the pieces of chunk S while the
    // bands draw chunk S - 1. A band draws the cells whose polygon reaches
    // its rows (a cell's fill, outline and texture lie within them) and,
    // wherever it lies, the first cell of the picture that shows: drawing
    // that cell can change the pen every later cell is drawn with, and
    // after it nothing does.
    //
    // The 3-D actors of chunk S are decided in painter's order once it is
    // projected (a rendering may serve several cells), made in that order by
    // the calling thread, and put into each band they reach after the cells
    // of their line, as one thread puts them. OpenGL draws one picture at a
    // time whichever thread asks, and threads taking turns at it only wait
    // on each other.
    struct StandingActor {
        int Line = 0;  // in the chunk
        TActorDraw Draw;
    };
    std::array<std::vector<StandingActor>, 2> standing;
    auto makeActors = [&](int s) {
        std::vector<StandingActor>& out = standing[static_cast<std::size_t>(s % 2)];
        out.clear();
        if (!actors) return;
        const std::vector<TCellPolygon>& in = polygons[static_cast<std::size_t>(s % 2)];
        const int first = s * chunkLines;
        const int last = std::min(first + chunkLines, lines.Count);  // exclusive
        for (int line = first; line < last; ++line) {
            const int fixed = lines.Fixed(line);
            for (int k = 0; k < lines.Length; ++k) {
                const TPoint cell = lines.Cell(fixed, k);
                const std::size_t place =
                    static_cast<std::size_t>(line - first) * static_cast<std::size_t>(lines.Length) +
                    static_cast<std::size_t>(k);
                std::optional<TActorDraw> draw =
                    PlanCellActor(cell.X + cell.Y * cellColumns, in[place], distance, frameCount != 0);
                if (draw) out.push_back({line - first, std::move(*draw)});
            }
        }
        for (const StandingActor& actor : out)
            if (actor.Draw.Pending) TActorCanvas::RenderPlanned(actor.Draw);
    };
    const int cellsPerLine = lines.Length;
    auto drawBand = [&](int s, std::size_t bi, long firstShowing) {
        const std::size_t buffer = static_cast<std::size_t>(s % 2);
        const std::vector<TCellPolygon>& in = polygons[buffer];
        Canvas& band = *bands[bi];
        const std::vector<StandingActor>& actorsOfChunk = standing[buffer];
        std::size_t nextActor = 0;
        auto putActorsBefore = [&](int line) {
            for (; nextActor < actorsOfChunk.size() && actorsOfChunk[nextActor].Line < line; ++nextActor)
                TActorCanvas::PutActor(actorsOfChunk[nextActor].Draw, band);
        };
        auto drawAt = [&](std::size_t place) {
            putActorsBefore(static_cast<int>(place / static_cast<std::size_t>(cellsPerLine)));
            const int line = s * chunkLines + static_cast<int>(place / static_cast<std::size_t>(cellsPerLine));
            const TPoint cell =
                lines.Cell(lines.Fixed(line), static_cast<int>(place % static_cast<std::size_t>(cellsPerLine)));
            DrawCell(band, cell.X + cell.Y * cellColumns, in[place], cell, mode, distance);
        };
        long drawnFirst = -1;
        if (!settled[bi] && firstShowing >= 0) {
            drawAt(static_cast<std::size_t>(firstShowing));
            settled[bi] = 1;
            drawnFirst = firstShowing;
        }
        for (int piece = 0; piece < pieces && !stop; ++piece) {
            for (const std::uint32_t place : reaching[buffer][static_cast<std::size_t>(piece) * bandCount + bi]) {
                if (static_cast<long>(place) == drawnFirst) continue;
                drawAt(place);
            }
        }
        if (!stop) putActorsBefore(std::numeric_limits<int>::max());
    };
    std::vector<std::vector<const TNetPoint*>> sources(static_cast<std::size_t>(threads));
    for (int s = 0; s <= chunks && !stop; ++s) {
        const int projecting = s < chunks ? pieces : 0;
        const int drawing = s > 0 ? static_cast<int>(bandCount) : 0;
        long firstShowing = -1;
        if (drawing > 0) {
            for (const long f : firstShown[static_cast<std::size_t>((s - 1) % 2)]) {
                if (f >= 0) {
                    firstShowing = f;
                    break;
                }
            }
        }
        Crew().Run(projecting + drawing, threads, [&](int task, int worker) {
            if (stop) return;
            const auto w = static_cast<std::size_t>(worker);
            try {
                if (task < drawing) {
                    drawBand(s - 1, static_cast<std::size_t>(task), firstShowing);
                } else {
                    project(s, task - drawing, surfaceViews_[w], surfaceViewed_[w], sources[w]);
                }
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
                stop = true;
            }
        });
        if (s < chunks && !stop) makeActors(s);
        // Between rounds no thread draws: a repaint the progress form makes
        // shows a picture at rest.
        if (status && !stop && PollDue()) {
            const long drawn = static_cast<long>(std::min(s * chunkLines, lines.Count)) * lines.Length;
            StepProgress(status, counter + drawn, lastPercent);
            if (status->Poll()) cancelledByUser = stop = true;
        }
    }
    if (failure) std::rethrow_exception(failure);
    return !cancelledByUser;
}

}  // namespace suite
