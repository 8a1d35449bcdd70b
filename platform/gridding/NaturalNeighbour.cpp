/*
 * Turns scattered heights into a function of x and y. Build drops repeated points, triangulates
 * the rest in batches and, when they span no area, stores them sorted along a line instead.
 * FitGradients then attaches a gradient to the vertices, and Value answers a query from the line,
 * an exact data point, the natural-neighbour interpolants or the nearest vertex, in that order.
 * The triangulation, heights and gradients are tied together by exact point coordinates, so they
 * must come from the same Build.
 */
#include "platform/gridding/NaturalNeighbour.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/spatial_sort.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Interpolation_gradient_fitting_traits_2.h>
#include <CGAL/Interpolation_traits_2.h>
#include <CGAL/interpolation_functions.h>
#include <CGAL/natural_neighbor_coordinates_2.h>
#include <CGAL/assertions_behaviour.h>
#include <CGAL/exceptions.h>
#include <CGAL/sibson_gradient_fitting.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace suite {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<K>;
using Point = K::Point_2;
using Vector = K::Vector_2;
using FT = K::FT;
using ValueMap = std::map<Point, FT, K::Less_xy_2>;
using GradientMap = std::map<Point, Vector, K::Less_xy_2>;
using Coordinates = std::vector<std::pair<Point, FT>>;

// A gradient by least squares over the point's neighbours, for points whose
// natural-neighbour coordinates among their neighbours do not exist (on the
// hull). Exact for a plane.
Vector LeastSquaresGradient(const Delaunay& dt, Delaunay::Vertex_handle v, const ValueMap& values) {
    const Point p = v->point();
    const double z = values.at(p);
    double sxx = 0, sxy = 0, syy = 0, sxz = 0, syz = 0;
    Delaunay::Vertex_circulator c = dt.incident_vertices(v), done = c;
    if (c != nullptr) {
        do {
            // CGAL joins hull vertices to an infinite vertex, which has no usable point or height.
            if (!dt.is_infinite(c)) {
                const double dx = c->point().x() - p.x(), dy = c->point().y() - p.y();
                const double dz = values.at(c->point()) - z;
                sxx += dx * dx;
                sxy += dx * dy;
                syy += dy * dy;
                sxz += dx * dz;
                syz += dy * dz;
            }
        } while (++c != done);
    }
    const double det = sxx * syy - sxy * sxy;
    // Neighbours on one line leave the slope across it undetermined, so a near-zero determinant
    // gives a flat gradient.
    if (std::fabs(det) < 1e-12 * std::max(1.0, sxx * syy)) return Vector(0, 0);
    // Solves the 2x2 normal equations: neighbours at offsets (1, 0) and (0, 1) with rises 2 and 3
    // give sxx = syy = 1, sxy = 0, sxz = 2 and syz = 3, and so the gradient (2, 3).
    return Vector((sxz * syy - syz * sxy) / det, (syz * sxx - sxz * sxy) / det);
}

}  // namespace

struct NaturalNeighbourSurface::Impl {
    Delaunay dt;
    ValueMap values;
    GradientMap gradients;
    bool hasGradients = false;
    // Data on one line: the samples sorted along it.
    std::vector<std::pair<double, double>> line;  // (position along the line, height)
    Point lineOrigin{0, 0};
    Vector lineDirection{1, 0};

    std::optional<double> OnLine(double x, double y, const Settings& s) const;
    std::optional<double> Outside(const Point& p, const Settings& s) const;
};

NaturalNeighbourSurface::NaturalNeighbourSurface() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
NaturalNeighbourSurface::~NaturalNeighbourSurface() = default;

bool NaturalNeighbourSurface::Build(const std::vector<GridSample>& samples, const std::function<bool()>& keepGoing) {
    // Starting afresh also drops gradients fitted to earlier samples.
    impl_ = std::make_unique<Impl>();
    std::vector<Point> points;
    points.reserve(samples.size());
    for (const GridSample& s : samples) {
        Point p(s.x, s.y);
        // Only a point new to the map is triangulated, so each vertex has exactly one height.
        if (impl_->values.emplace(p, s.z).second) points.push_back(p);
    }
    // Near points go in together, in batches small enough to ask between.
    CGAL::spatial_sort(points.begin(), points.end(), K());
    constexpr std::size_t kBatch = 2048;
    Delaunay::Face_handle hint;
    for (std::size_t at = 0; at < points.size(); at += kBatch) {
        // Asked before the first batch too: 5000 distinct points make three batches and three
        // questions.
        if (keepGoing && !keepGoing()) {
            impl_ = std::make_unique<Impl>();
            return false;
        }
        const std::size_t end = std::min(points.size(), at + kBatch);
        // The search for the next point starts at a face of the last vertex, which keeps it short
        // because sorted neighbours lie close.
        for (std::size_t i = at; i < end; ++i) hint = impl_->dt.insert(points[i], hint)->face();
    }
    if (impl_->dt.dimension() < 2 && !points.empty()) {
        // Everything on one line (or one point): heights along the line.
        const Point a = *std::min_element(points.begin(), points.end(), K::Less_xy_2());
        // The smallest and largest points in x-then-y order are the two ends of the line.
        const Point b = *std::max_element(points.begin(), points.end(), K::Less_xy_2());
        Vector d = b - a;
        const double length = std::sqrt(d.squared_length());
        impl_->lineOrigin = a;
        impl_->lineDirection = length > 0 ? d / length : Vector(1, 0);
        // The product of two vectors is their dot product: from (0, 0) towards (3, 4) the
        // direction is (0.6, 0.8), and (3, 4) lands at position 5.
        for (const Point& p : points) impl_->line.emplace_back((p - a) * impl_->lineDirection, impl_->values.at(p));
        std::sort(impl_->line.begin(), impl_->line.end());
    }
    return true;
}

std::size_t NaturalNeighbourSurface::Size() const { return impl_->values.size(); }

bool NaturalNeighbourSurface::HasGradients() const { return impl_->hasGradients; }

bool NaturalNeighbourSurface::FitGradients(const std::function<bool()>& keepGoing) {
    Impl& m = *impl_;
    m.gradients.clear();
    // Stays false if the loop is stopped, so Value ignores the partly filled map.
    m.hasGradients = false;
    if (m.dt.dimension() < 2) {
        m.hasGradients = true;
        return true;
    }
    using Traits = CGAL::Interpolation_gradient_fitting_traits_2<K>;
    Traits traits;
    auto value = CGAL::Data_access<ValueMap>(m.values);
    Coordinates coords;
    for (auto v = m.dt.finite_vertices_begin(); v != m.dt.finite_vertices_end(); ++v) {
        if (keepGoing && !keepGoing()) return false;
        coords.clear();
        Vector gradient(0, 0);
        bool fitted = false;
        try {
            // Given a vertex, CGAL computes the coordinates as if that vertex were absent, so they
            // spread over its neighbours.
            auto result = CGAL::natural_neighbor_coordinates_2(m.dt, v, std::back_inserter(coords),
                                                               CGAL::Interpolation::internal::Extract_point_in_pair<Delaunay, FT>());
            if (result.third && result.second > 0 && !coords.empty()) {
                gradient = CGAL::sibson_gradient_fitting(coords.begin(), coords.end(), result.second, v->point(), value, traits);
                fitted = std::isfinite(gradient.x()) && std::isfinite(gradient.y());
            }
        } catch (const CGAL::Failure_exception&) {
            // Neighbours on one line (a point on the hull): no coordinates.
        }
        // Hull points (and any point the fitting could not take) fit a plane
        // through their neighbours instead.
        if (!fitted) gradient = LeastSquaresGradient(m.dt, v, m.values);
        m.gradients.emplace(v->point(), gradient);
    }
    m.hasGradients = true;
    return true;
}

double NaturalNeighbourSurface::LinearWeight(int taughtness1, int taughtness2) {
    // The default values 1 and 8 give 1/9, so mostly the smooth surface; summing as doubles avoids
    // integer overflow.
    const double t1 = std::max(0, taughtness1), t2 = std::max(0, taughtness2);
    if (t1 + t2 <= 0) return 0;
    return std::clamp(t1 / (t1 + t2), 0.0, 1.0);
}

std::optional<double> NaturalNeighbourSurface::Impl::OnLine(double x, double y, const Settings& s) const {
    if (line.empty()) return std::nullopt;
    const Vector offset = Point(x, y) - lineOrigin;
    const double t = offset * lineDirection;
    const Vector across = offset - t * lineDirection;
    // Compared as squares: the point may lie 1e-9 off the line, or that fraction of its distance
    // from the origin when farther than 1.
    const bool onLine = across.squared_length() <= 1e-18 * std::max(1.0, offset.squared_length());
    const bool inside = onLine && t >= line.front().first - 1e-9 && t <= line.back().first + 1e-9;
    // With extrapolation on, a point off the line takes the height at its projection.
    if (!inside && !s.extrapolate) return std::nullopt;
    if (t <= line.front().first) return line.front().second;
    if (t >= line.back().first) return line.back().second;
    // The end tests above keep hi past the first entry and before the end, so hi - 1 exists;
    // -HUGE_VAL sorts ahead of any finite height, so an entry at exactly t is found itself.
    auto hi = std::lower_bound(line.begin(), line.end(), std::make_pair(t, -HUGE_VAL));
    auto lo = hi - 1;
    if (hi->first == t) return hi->second;
    // Between position 0 at height 10 and position 5 at height 20, t = 2 gives w = 0.4 and height
    // 14.
    const double w = (t - lo->first) / (hi->first - lo->first);
    return lo->second + w * (hi->second - lo->second);
}

std::optional<double> NaturalNeighbourSurface::Impl::Outside(const Point& p, const Settings& s) const {
    if (!s.extrapolate) return std::nullopt;
    // The surface goes on from the nearest data point: level, or along that
    // point's gradient when gradients are in use.
    auto v = dt.nearest_vertex(p);
    if (v == nullptr) return std::nullopt;
    double z = values.at(v->point());
    if (s.useGradients && hasGradients) {
        auto g = gradients.find(v->point());
        if (g != gradients.end()) z += g->second * (p - v->point());
    }
    return z;
}

std::optional<double> NaturalNeighbourSurface::Value(double x, double y, const Settings& s) const {
    const Impl& m = *impl_;
    if (m.values.empty()) return std::nullopt;
    if (m.dt.dimension() < 2) return m.OnLine(x, y, s);
    const Point p(x, y);
    auto exact = m.values.find(p);
    if (exact != m.values.end()) return exact->second;
    Coordinates coords;
    auto result = CGAL::natural_neighbor_coordinates_2(m.dt, p, std::back_inserter(coords));
    // The sum is tested by negation so that a NaN also goes to Outside.
    if (!result.third || coords.empty() || !(result.second > 0)) return m.Outside(p, s);
    auto value = CGAL::Data_access<ValueMap>(m.values);
    const double linear = CGAL::linear_interpolation(coords.begin(), coords.end(), result.second, value);
    // At weight 1 the blend equals the linear value, so the C1 work is skipped.
    if (!s.useGradients || !m.hasGradients || s.linearWeight >= 1) return linear;
    CGAL::Interpolation_traits_2<K> traits;
    auto smooth = CGAL::sibson_c1_interpolation(coords.begin(), coords.end(), result.second, p, value,
                                                CGAL::Data_access<GradientMap>(m.gradients), traits);
    if (!smooth.second || !std::isfinite(smooth.first)) return linear;
    // With weight 1/9, linear 18 and smooth 9 give 2 + 8 = 10.
    return s.linearWeight * linear + (1 - s.linearWeight) * smooth.first;
}

}  // namespace suite
