#include "PolygonTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {
using Corners = PolygonTriangulation::Corners;

Vector cross(const Vector& a, const Vector& b)
{
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float length(const Vector& v)
{
    return std::sqrt(v.dot(v));
}

// Twice the polygon's vector area: its Newell normal.
Vector newell(const std::vector<Vector>& polygon)
{
    Vector sum;
    for (size_t i = 0; i < polygon.size(); ++i)
        sum += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return sum;
}

// Twice the vector area of a triangle as drawn.
Vector drawnArea(const std::vector<Vector>& polygon, const Corners& t)
{
    return cross(polygon[t[1]] - polygon[t[0]], polygon[t[2]] - polygon[t[0]]);
}

// The polygon given in the plane z = 0, moved into a tilted plane through (1, 2, 3).
std::vector<Vector> tilted(const std::vector<Vector>& polygon)
{
    std::vector<Vector> moved;
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    for (const Vector& p : polygon) {
        // About x by 0.7 rad, then about y by 0.7 rad.
        const Vector a(p.x, c * p.y - s * p.z, s * p.y + c * p.z);
        moved.push_back(Vector(c * a.x + s * a.z + 1.0f, a.y + 2.0f, -s * a.x + c * a.z + 3.0f));
    }
    return moved;
}

std::vector<Vector> reversed(std::vector<Vector> polygon)
{
    return std::vector<Vector>(polygon.rbegin(), polygon.rend());
}

const std::vector<Vector> L_SHAPE = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
// The L begun at its notch's lower corner: the fan from there covers the notch.
const std::vector<Vector> L_FROM_THE_NOTCH = {{2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}};
// A U of three prongs' worth: two notches cut from the top of a 3 x 2 rectangle.
const std::vector<Vector> COMB = {{0, 0, 0}, {5, 0, 0}, {5, 2, 0}, {4, 2, 0}, {4, 1, 0}, {3, 1, 0},
                                  {3, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
// An arrow head whose notch reaches almost to its tip.
const std::vector<Vector> ARROW = {{0, 0, 0}, {4, 2, 0}, {0, 4, 0}, {3.5f, 2, 0}};
// A star of five points and five inner corners.
std::vector<Vector> star()
{
    std::vector<Vector> corners;
    for (int i = 0; i < 10; ++i) {
        const float angle = 0.6283185f * static_cast<float>(i);
        const float radius = i % 2 == 0 ? 2.0f : 0.8f;
        corners.push_back(Vector(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
    }
    return corners;
}
// The L with its inner corner lifted a little out of the plane.
std::vector<Vector> nonPlanarL()
{
    std::vector<Vector> corners = L_SHAPE;
    corners[3].z = 0.05f;
    return corners;
}
}

TEST(PolygonTriangulationTest, AConcavePolygonIsCoveredExactlyByTrianglesFacingItsWay)
{
    struct Case {
        std::string name;
        std::vector<Vector> polygon;
        float area;  // of the polygon
    };
    const Case cases[] = {
        {"L", L_SHAPE, 3.0f},
        {"L from its notch", L_FROM_THE_NOTCH, 3.0f},
        {"L wound the other way", reversed(L_SHAPE), 3.0f},
        {"L from its notch in a tilted plane", tilted(L_FROM_THE_NOTCH), 3.0f},
        {"L wound the other way in a tilted plane", tilted(reversed(L_SHAPE)), 3.0f},
        {"L slightly out of its plane", nonPlanarL(), length(newell(nonPlanarL())) / 2.0f},
        {"comb", COMB, 8.0f},
        {"arrow", ARROW, 1.0f},
        {"star", tilted(star()), length(newell(star())) / 2.0f},
    };
    for (const Case& c : cases) {
        const std::vector<Corners> triangles = PolygonTriangulation::triangulate(c.polygon);
        ASSERT_EQ(triangles.size(), c.polygon.size() - 2) << c.name;
        // Drawing order reverses the polygon's, so every triangle faces against its Newell normal.
        const Vector facing = newell(c.polygon) * (-1.0f / length(newell(c.polygon)));
        float covered = 0.0f;
        std::set<int> used;
        for (const Corners& t : triangles) {
            EXPECT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) << c.name;
            used.insert(t.begin(), t.end());
            const Vector area = drawnArea(c.polygon, t);
            EXPECT_GT(area.dot(facing), 0.0f) << c.name << ": a triangle faces against the polygon";
            // Seen along the normal: for a flat polygon the triangle's own area.
            covered += area.dot(facing) / 2.0f;
        }
        EXPECT_NEAR(covered, c.area, 1e-3f * c.area) << c.name;
        EXPECT_EQ(used.size(), c.polygon.size()) << c.name << ": every corner is used";
    }
}

TEST(PolygonTriangulationTest, ConvexAndDegeneratePolygonsGetTheFanFromTheirFirstCorner)
{
    const std::vector<Corners> fan5 = {{0, 4, 3}, {0, 3, 2}, {0, 2, 1}};
    struct Case {
        std::string name;
        std::vector<Vector> polygon;
        std::vector<Corners> triangles;
    };
    const Case cases[] = {
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 2, 1}}},
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 3, 2}, {0, 2, 1}}},
        {"pentagon", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}}, fan5},
        {"pentagon wound the other way", {{0, 0, 0}, {-1, 1, 0}, {1, 3, 0}, {3, 1, 0}, {2, 0, 0}}, fan5},
        {"pentagon in a tilted plane", tilted({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}}), fan5},
        {"square with a corner halfway along a side", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, fan5},
        {"bow tie crossing itself", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 3, 2}, {0, 2, 1}}},
        {"corners on one line", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}}, {{0, 3, 2}, {0, 2, 1}}},
        {"all corners in one place", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{0, 3, 2}, {0, 2, 1}}},
        {"a corner that is no number", {{0, 0, 0}, {2, 0, 0}, {NAN, 1, 0}, {1, 1, 0}, {1, 2, 0}},
         {{0, 4, 3}, {0, 3, 2}, {0, 2, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonTriangulation::triangulate(c.polygon), c.triangles) << c.name;
    EXPECT_EQ(PolygonTriangulation::fan(5), fan5);
    EXPECT_TRUE(PolygonTriangulation::triangulate({{0, 0, 0}, {1, 0, 0}}).empty());
    EXPECT_TRUE(PolygonTriangulation::fan(2).empty());
}

TEST(PolygonTriangulationTest, AStarCrossingItselfGetsTheFan)
{
    // A pentagram: every corner turns the same way, yet the outline goes round twice.
    std::vector<Vector> pentagram;
    for (int i = 0; i < 5; ++i) {
        const float angle = 2.5132741f * static_cast<float>(i);
        pentagram.push_back(Vector(std::cos(angle), std::sin(angle), 0.0f));
    }
    EXPECT_EQ(PolygonTriangulation::triangulate(pentagram), PolygonTriangulation::fan(5));
}

namespace {
// A small generator of its own, so that the polygons below are the same on every run and machine.
class Lcg {
public:
    // A number in [0, 1).
    float next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(state >> 40) / 16777216.0f;
    }

private:
    uint64_t state = 12345;
};

std::vector<Vector> starOf(int points, float inner)
{
    std::vector<Vector> corners;
    for (int i = 0; i < 2 * points; ++i) {
        const float angle = 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
        const float radius = i % 2 == 0 ? 1.0f : inner;
        corners.push_back(Vector(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
    }
    return corners;
}

// Corners at random distances from the centre, in order of angle: concave almost everywhere.
std::vector<Vector> radial(Lcg& random, int count)
{
    std::vector<Vector> corners;
    for (int i = 0; i < count; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float radius = 0.2f + 0.8f * random.next();
        corners.push_back(Vector(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
    }
    return corners;
}

// A bar with teeth of the given count standing on it, teeth and gaps one wide.
std::vector<Vector> combOf(int teeth)
{
    std::vector<Vector> corners = {{0, 0, 0}, {static_cast<float>(2 * teeth - 1), 0, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        const float right = static_cast<float>(2 * t + 1), left = static_cast<float>(2 * t);
        corners.push_back(Vector(right, 3, 0));
        corners.push_back(Vector(left, 3, 0));
        if (t > 0) {
            corners.push_back(Vector(left, 1, 0));
            corners.push_back(Vector(left - 1, 1, 0));
        }
    }
    return corners;
}

// A band wound turns times round the centre, out along one side and back along the other.
std::vector<Vector> spiral(int steps, float turns)
{
    std::vector<Vector> outward, back;
    for (int i = 0; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        const float angle = 6.2831853f * turns * f;
        const float r = 0.2f + f;
        outward.push_back(Vector(r * std::cos(angle), r * std::sin(angle), 0.0f));
        const float r2 = r + 0.5f / turns;
        back.push_back(Vector(r2 * std::cos(angle), r2 * std::sin(angle), 0.0f));
    }
    outward.insert(outward.end(), back.rbegin(), back.rend());
    return outward;
}

// A staircase: long runs of corners on one line, and corners that touch the outline elsewhere.
std::vector<Vector> staircase(int steps)
{
    std::vector<Vector> corners;
    for (int s = 0; s < steps; ++s) {
        corners.push_back(Vector(static_cast<float>(s), static_cast<float>(s), 0));
        corners.push_back(Vector(static_cast<float>(s) + 0.5f, static_cast<float>(s), 0));
        corners.push_back(Vector(static_cast<float>(s + 1), static_cast<float>(s), 0));
    }
    corners.push_back(Vector(static_cast<float>(steps), static_cast<float>(steps), 0));
    for (int s = steps; s >= 0; --s)
        corners.push_back(Vector(0, static_cast<float>(s) * 0.999f, 0));
    return corners;
}

uint64_t fold(uint64_t hash, int value)
{
    for (int b = 0; b < 4; ++b) {
        hash ^= static_cast<unsigned char>(value >> (8 * b));
        hash *= 1099511628211ull;
    }
    return hash;
}
}

// A polygon in its own plane, that of its Newell normal, seen from the side that normal points to:
// its outline then winds counter-clockwise, and a triangle drawn in the engine's order clockwise.
struct Flat {
    std::vector<std::array<double, 2>> corners;
    double size;  // of the larger side of the corners' bounding box
};

Flat flatten(const std::vector<Vector>& polygon)
{
    double n[3] = {0, 0, 0};
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector& a = polygon[i];
        const Vector& b = polygon[(i + 1) % polygon.size()];
        n[0] += static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y;
        n[1] += static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z;
        n[2] += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    Flat flat{{}, 0.0};
    if (!(length > 0.0))
        return flat;
    for (double& c : n)
        c /= length;
    // u perpendicular to n, v = n x u: (u, v, n) turns as (x, y, z) does.
    double u[3] = {0, -n[2], n[1]};  // n x (1, 0, 0)
    if (std::fabs(n[0]) > 0.9) {
        u[0] = n[2];  // n x (0, 1, 0)
        u[1] = 0;
        u[2] = -n[0];
    }
    const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& c : u)
        c /= ul;
    const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
    for (const Vector& p : polygon) {
        const double x = p.x * u[0] + p.y * u[1] + p.z * u[2];
        const double y = p.x * v[0] + p.y * v[1] + p.z * v[2];
        flat.corners.push_back({x, y});
        low[0] = std::min(low[0], x);
        low[1] = std::min(low[1], y);
        high[0] = std::max(high[0], x);
        high[1] = std::max(high[1], y);
    }
    flat.size = std::max(high[0] - low[0], high[1] - low[1]);
    return flat;
}

using Point2 = std::array<double, 2>;

// Twice the signed area of a, b, c: positive counter-clockwise.
double turn(const Point2& a, const Point2& b, const Point2& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double signedArea(const std::vector<Point2>& corners)
{
    double twice = 0.0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point2& a = corners[i];
        const Point2& b = corners[(i + 1) % corners.size()];
        twice += a[0] * b[1] - a[1] * b[0];
    }
    return twice / 2.0;
}

// Whether closed segments ab and cd share a point.
bool segmentsMeet(const Point2& a, const Point2& b, const Point2& c, const Point2& d)
{
    const double d1 = turn(c, d, a), d2 = turn(c, d, b), d3 = turn(a, b, c), d4 = turn(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    const auto onSegment = [](const Point2& p, const Point2& q, const Point2& r) {
        return std::min(p[0], q[0]) <= r[0] && r[0] <= std::max(p[0], q[0]) && std::min(p[1], q[1]) <= r[1] &&
               r[1] <= std::max(p[1], q[1]);
    };
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
           (d4 == 0 && onSegment(a, b, d));
}

// What a polygon's outline is: one that never meets itself but where one edge ends and the next
// begins (two corners in one place count as one) around an area has an inside to cut along; one
// that crosses itself or encloses nothing has none; one that only touches itself (a corner visited
// twice, its edges meeting there without crossing) lies between the two.
enum class Outline { inside, none, touching };

Outline outlineOf(const Flat& flat)
{
    std::vector<Point2> outline;
    for (const Point2& p : flat.corners)
        if (outline.empty() || p != outline.back())
            outline.push_back(p);
    while (outline.size() > 1 && outline.front() == outline.back())
        outline.pop_back();
    const size_t n = outline.size();
    if (n < 3 || !(std::fabs(signedArea(outline)) > 1e-9 * flat.size * flat.size))
        return Outline::none;
    bool touching = false;
    for (size_t i = 0; i < n; ++i) {
        const Point2& a = outline[i];
        const Point2& b = outline[(i + 1) % n];
        // The next edge turns back along this one: a spike, touching itself along its length.
        const Point2& c = outline[(i + 2) % n];
        if (turn(a, b, c) == 0 && (c[0] - b[0]) * (a[0] - b[0]) + (c[1] - b[1]) * (a[1] - b[1]) > 0)
            touching = true;
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;  // the closing edge meets the first at corner 0
            const Point2& d = outline[j];
            const Point2& e = outline[(j + 1) % n];
            if (!segmentsMeet(a, b, d, e))
                continue;
            // Meeting only where a corner of one lies on the other is touching; the rest crosses.
            if (turn(d, e, a) != 0 && turn(d, e, b) != 0 && turn(a, b, d) != 0 && turn(a, b, e) != 0)
                return Outline::none;
            touching = true;
        }
    }
    return touching ? Outline::touching : Outline::inside;
}

// Whether the insides of two triangles (each wound either way) overlap: no edge of either
// separates them, to within tolerance.
bool insidesOverlap(const std::array<Point2, 3>& s, const std::array<Point2, 3>& t, double tolerance)
{
    for (const std::array<Point2, 3>* shape : {&s, &t})
        for (int e = 0; e < 3; ++e) {
            const Point2& a = (*shape)[e];
            const Point2& b = (*shape)[(e + 1) % 3];
            const double ex = b[0] - a[0], ey = b[1] - a[1];
            const double length = std::sqrt(ex * ex + ey * ey);
            if (!(length > 0.0))
                continue;
            const Point2 axis = {-ey / length, ex / length};
            double lowS = INFINITY, highS = -INFINITY, lowT = INFINITY, highT = -INFINITY;
            for (int k = 0; k < 3; ++k) {
                const double ps = s[k][0] * axis[0] + s[k][1] * axis[1];
                const double pt = t[k][0] * axis[0] + t[k][1] * axis[1];
                lowS = std::min(lowS, ps);
                highS = std::max(highS, ps);
                lowT = std::min(lowT, pt);
                highT = std::max(highT, pt);
            }
            if (highS <= lowT + tolerance || highT <= lowS + tolerance)
                return false;
        }
    return true;
}

// What is wrong with the cut of a polygon that has an inside, or nothing: every corner number in
// range, each triangle wound against the polygon (the drawing order) or flat, their areas adding up
// to the polygon's, and no two overlapping.
std::string cutFault(const Flat& flat, const std::vector<Corners>& cut)
{
    const size_t n = flat.corners.size();
    if (cut.size() != n - 2)
        return std::to_string(cut.size()) + " triangles for " + std::to_string(n) + " corners";
    const double polygonArea = signedArea(flat.corners);
    const double flatArea = 1e-9 * flat.size * flat.size;  // below this a triangle has no inside
    double covered = 0.0;
    std::vector<std::array<Point2, 3>> shapes;
    std::vector<std::array<double, 4>> boxes;  // per shape with an inside: x low, x high, y low, y high
    for (size_t i = 0; i < cut.size(); ++i) {
        for (int corner : cut[i])
            if (corner < 0 || static_cast<size_t>(corner) >= n)
                return "triangle " + std::to_string(i) + " names corner " + std::to_string(corner);
        const std::array<Point2, 3> shape = {flat.corners[cut[i][0]], flat.corners[cut[i][1]], flat.corners[cut[i][2]]};
        const double area = turn(shape[0], shape[1], shape[2]) / 2.0;
        if (area > flatArea)
            return "triangle " + std::to_string(i) + " winds as the polygon does, not against it";
        covered -= area;
        if (-area <= flatArea)
            continue;
        shapes.push_back(shape);
        boxes.push_back({std::min({shape[0][0], shape[1][0], shape[2][0]}), std::max({shape[0][0], shape[1][0], shape[2][0]}),
                         std::min({shape[0][1], shape[1][1], shape[2][1]}), std::max({shape[0][1], shape[1][1], shape[2][1]})});
    }
    if (std::fabs(covered - polygonArea) > 1e-6 * polygonArea)
        return "the triangles cover " + std::to_string(covered) + " of an area of " + std::to_string(polygonArea);
    // Pairs whose boxes overlap, found by sweeping the boxes in order of their left sides.
    const double tolerance = 1e-9 * flat.size;
    std::vector<size_t> order(shapes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a][0] < boxes[b][0]; });
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size() && boxes[order[j]][0] < boxes[order[i]][1]; ++j) {
            const std::array<double, 4>& a = boxes[order[i]];
            const std::array<double, 4>& b = boxes[order[j]];
            if (b[2] >= a[3] || a[2] >= b[3])
                continue;
            if (insidesOverlap(shapes[order[i]], shapes[order[j]], tolerance))
                return "two triangles overlap";
        }
    return std::string();
}

// The cuts of a few hundred concave, degenerate and crossing polygons of up to a thousand corners.
// A polygon with an inside is cut right: its triangles wind against it, cover its area and do
// not overlap. One without (it encloses nothing, or its outline meets itself) gets the fan from
// corner 0. Beside those checks, one number folded from every cut as the ear clipping was first
// written tells when any cut changes at all: the cutting may get faster, but every polygon keeps
// exactly its triangles.
TEST(PolygonTriangulationTest, CutsOfGeneratedPolygonsStayThoseRecorded)
{
    std::vector<std::vector<Vector>> polygons;
    for (int points : {3, 5, 17, 64, 300, 511})
        for (float inner : {0.01f, 0.3f, 0.8f, 0.999f})
            polygons.push_back(starOf(points, inner));
    Lcg random;
    for (int count = 4; count < 200; count += 3)
        polygons.push_back(radial(random, count));
    for (int count : {500, 1023})
        polygons.push_back(radial(random, count));
    for (int teeth : {2, 3, 10, 100, 250})
        polygons.push_back(combOf(teeth));
    for (int steps : {20, 100, 400})
        polygons.push_back(spiral(steps, 2.5f));
    for (int steps : {2, 5, 50})
        polygons.push_back(staircase(steps));
    // Two corners in one place, a corner repeated after others, and the figure of eight.
    polygons.push_back({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}});
    polygons.push_back({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}, {2, 1, 0}});
    polygons.push_back({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
    const size_t made = polygons.size();
    for (size_t i = 0; i < made; i += 7) {
        polygons.push_back(tilted(polygons[i]));
        polygons.push_back(reversed(polygons[i]));
    }

    uint64_t hash = 14695981039346656037ull;
    size_t triangles = 0;
    size_t kinds[3] = {0, 0, 0};  // polygons by Outline
    for (size_t p = 0; p < polygons.size(); ++p) {
        const std::vector<Vector>& polygon = polygons[p];
        const std::vector<Corners> cut = PolygonTriangulation::triangulate(polygon);
        const Flat flat = flatten(polygon);
        const Outline outline = outlineOf(flat);
        ++kinds[static_cast<int>(outline)];
        if (outline == Outline::inside) {
            const std::string fault = cutFault(flat, cut);
            EXPECT_TRUE(fault.empty()) << "polygon " << p << " of " << polygon.size() << " corners: " << fault;
        } else if (outline == Outline::none) {
            EXPECT_EQ(cut, PolygonTriangulation::fan(static_cast<int>(polygon.size())))
                << "polygon " << p << " of " << polygon.size() << " corners has no inside";
        }
        // A polygon that only touches itself is held by the recorded number alone: what is right
        // for it is not settled.
        hash = fold(hash, static_cast<int>(cut.size()));
        for (const Corners& t : cut)
            for (int corner : t)
                hash = fold(hash, corner);
        triangles += cut.size();
    }
    EXPECT_EQ(kinds[static_cast<int>(Outline::inside)], 134u) << "polygons with an inside";
    EXPECT_EQ(kinds[static_cast<int>(Outline::none)], 3u) << "polygons without";
    EXPECT_EQ(polygons.size(), 138u);
    EXPECT_EQ(triangles, 24492u);
    EXPECT_EQ(hash, 0x9e0f7a5dd5f318c8ull) << std::hex << "0x" << hash;
}

namespace {
// A ring of wedges meeting at the origin: every third corner is the hub, the others lie in order
// on the unit circle.
std::vector<Vector> hubPolygon(int corners)
{
    const int rim = corners - corners / 3;
    std::vector<Vector> polygon;
    for (int i = 0, next = 0; i < corners; ++i) {
        if (i % 3 == 2) {
            polygon.push_back(Vector(0, 0, 0));
            continue;
        }
        const double angle = 6.283185307179586 * next++ / rim;
        polygon.push_back(Vector(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0.0f));
    }
    return polygon;
}
}

TEST(PolygonTriangulationTest, APolygonOfManyCornersInOnePlaceMeetsTheWorkLimitAndGetsTheFan)
{
    Lcg random;
    struct Case {
        const char* name;
        std::vector<Vector> polygon;
        bool limited;
    } cases[] = {
        {"hub of 1,023 corners", hubPolygon(1023), true},
        {"hub of 255 corners", hubPolygon(255), true},
        {"hub of 1,023 corners, tilted", tilted(hubPolygon(1023)), true},
        {"radial of 1,023 corners", radial(random, 1023), false},
        {"spiral", spiral(400, 2.5f), false},
        {"comb of 250 teeth", combOf(250), false},
        {"staircase", staircase(50), false},
    };
    // One object cuts them all, in this order and again in reverse: a limit met by one polygon
    // leaves the next one's cut alone.
    PolygonTriangulation triangulation;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[pass == 0 ? k : std::size(cases) - 1 - k];
            const int n = static_cast<int>(c.polygon.size());
            const std::vector<Corners> cut = triangulation.cut(c.polygon.data(), n);
            EXPECT_EQ(triangulation.metWorkLimit(), c.limited) << c.name;
            EXPECT_EQ(cut, PolygonTriangulation::triangulate(c.polygon)) << c.name;
            // The others are cut along their inside, which the fan from their first corner is not.
            EXPECT_EQ(cut == PolygonTriangulation::fan(n), c.limited) << c.name;
        }
    }
    triangulation.cut(cases[0].polygon.data(), static_cast<int>(cases[0].polygon.size()));
    ASSERT_TRUE(triangulation.metWorkLimit());
    triangulation.cutFan(5);
    EXPECT_FALSE(triangulation.metWorkLimit());
}
