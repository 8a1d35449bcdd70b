#pragma once
// A surface through scattered heights by natural-neighbour interpolation on
// the Delaunay triangulation of the data (CGAL): Sibson's linear
// interpolant, or Sibson's C1 interpolant from gradients fitted at the data
// points, blended by a tautness weight. Points given twice keep the first
// height. Data on one line (or one point) is interpolated along the line.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace suite {

struct GridSample {
    double x = 0, y = 0, z = 0;
};

class NaturalNeighbourSurface {
public:
    NaturalNeighbourSurface();
    ~NaturalNeighbourSurface();
    NaturalNeighbourSurface(const NaturalNeighbourSurface&) = delete;
    NaturalNeighbourSurface& operator=(const NaturalNeighbourSurface&) = delete;

    // Triangulates the samples, a batch at a time; keepGoing is asked
    // between batches, and false from it leaves the surface empty (false).
    bool Build(const std::vector<GridSample>& samples, const std::function<bool()>& keepGoing = {});
    std::size_t Size() const;

    // Fits a gradient at every data point. keepGoing is asked between
    // points; when it says false the fitting stops and false is returned.
    bool FitGradients(const std::function<bool()>& keepGoing);
    bool HasGradients() const;

    struct Settings {
        bool useGradients = false;  // the C1 surface (needs FitGradients)
        double linearWeight = 0;    // 0: all C1, 1: all linear
        bool extrapolate = false;   // outside the data's hull: extend the surface
    };
    // The height at (x, y); nothing outside the hull unless extrapolating.
    std::optional<double> Value(double x, double y, const Settings& settings) const;

    // The tautness weight of the two tautness values: t1 / (t1 + t2),
    // clamped to 0..1 (0 when both are 0 or less).
    static double LinearWeight(int taughtness1, int taughtness2);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace suite
