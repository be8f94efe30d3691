/*
 * Builds each button symbol as a vector shape: filled primitives combined by union, intersection
 * and subtraction, with every size scaled by the symbol height s around the centre (cx, cy). One
 * definition therefore serves every button size. Small helpers supply right- and left-pointing
 * triangles, bars whose corner radius follows their width, and a one-sided ring arc for sound
 * waves. Make picks the recipe by kind and returns the shape for the canvas code to fill.
 */
#include "Pictograms.h"

#include <utility>

namespace skingen::pictogram {

namespace {

using Pts = std::vector<std::pair<float, float>>;

// The base lies on the vertical line x = left and spans h; the tip is at left + w on the centre
// line.
Shape TriangleRight(float left, float cy, float w, float h)
{
    return PolygonF(Pts{{left, cy - h / 2}, {left + w, cy}, {left, cy + h / 2}});
}

// Mirror of TriangleRight: the base is at left + w and the tip at left.
Shape TriangleLeft(float left, float cy, float w, float h)
{
    return PolygonF(Pts{{left + w, cy - h / 2}, {left, cy}, {left + w, cy + h / 2}});
}

// The corner radius is a fifth of the width, so a bar 6 wide gets corners of 1.2.
Shape Bar(float left, float top, float w, float h) { return RoundBox(left, top, left + w, top + h, w * 0.2f); }

// Half of a ring: the part on one side of a vertical line through the centre.
Shape Arc(float cx, float cy, float radius, float width, bool right)
{
    Shape ring = Ring(cx, cy, radius, width);
    // big is used as a reach past the ring, so the clipping polygons below cover all of it on
    // their side.
    const float big = radius + width;
    // A quad starting a quarter radius past the centre line on the chosen side and spreading
    // outward. It cuts away the ring's other half and the part nearest the centre line.
    Shape side = right ? PolygonF(Pts{{cx + radius * 0.25f, cy - big}, {cx + big, cy - big * 1.1f},
                                      {cx + big, cy + big * 1.1f}, {cx + radius * 0.25f, cy + big}})
                       : PolygonF(Pts{{cx - radius * 0.25f, cy - big}, {cx - big, cy - big * 1.1f},
                                      {cx - big, cy + big * 1.1f}, {cx - radius * 0.25f, cy + big}});
    // Only the sector facing sideways, so the arcs read as waves.
    Shape wedge = right ? PolygonF(Pts{{cx, cy}, {cx + big * 2, cy - big * 1.3f}, {cx + big * 2, cy + big * 1.3f}})
                        : PolygonF(Pts{{cx, cy}, {cx - big * 2, cy - big * 1.3f}, {cx - big * 2, cy + big * 1.3f}});
    // Only ring inside both the side quad and the wedge survives, leaving a short curved stroke
    // facing left or right.
    return Intersect(Intersect(std::move(ring), std::move(side)), std::move(wedge));
}

} // namespace

Shape Make(Kind kind, float cx, float cy, float s)
{
    switch (kind) {
    case Kind::Play: {
        // The triangle is 0.88 s wide and starts 0.40 w left of centre rather than 0.5 w. At s =
        // 20 it spans cx − 7.04 to cx + 10.56.
        const float w = s * 0.88f;
        return TriangleRight(cx - w * 0.40f, cy, w, s);
    }
    case Kind::Pause: {
        const float w = s * 0.30f;
        const float gap = s * 0.22f;
        // Two bars 0.30 s wide with a 0.22 s gap between them, placed symmetrically for a total
        // width of 0.82 s.
        return Union(Bar(cx - gap / 2 - w, cy - s / 2, w, s), Bar(cx + gap / 2, cy - s / 2, w, s));
    }
    case Kind::Stop:
        // A square 0.9 s on a side with corners of radius 0.1 s.
        return RoundBox(cx - s * 0.45f, cy - s * 0.45f, cx + s * 0.45f, cy + s * 0.45f, s * 0.1f);
    case Kind::Previous: {
        const float w = s * 0.55f, h = s * 0.8f;
        // The first triangle ends at cx, where the second begins, so the pair spans 1.1 s centred
        // on cx.
        return Union(TriangleLeft(cx - w, cy, w, h), TriangleLeft(cx, cy, w, h));
    }
    case Kind::Next: {
        const float w = s * 0.55f, h = s * 0.8f;
        return Union(TriangleRight(cx - w, cy, w, h), TriangleRight(cx, cy, w, h));
    }
    case Kind::First: {
        const float w = s * 0.46f, h = s * 0.76f, bw = s * 0.14f;
        // left centres the bar and both triangles as one block of bw + 2 w = 1.06 s.
        const float left = cx - (bw + 2 * w) / 2;
        return Union(Bar(left, cy - h / 2, bw, h),
                     Union(TriangleLeft(left + bw, cy, w, h), TriangleLeft(left + bw + w, cy, w, h)));
    }
    case Kind::Last: {
        const float w = s * 0.46f, h = s * 0.76f, bw = s * 0.14f;
        const float left = cx - (bw + 2 * w) / 2;
        // Mirror of First: the triangles come first and the bar sits at left + 2 w on the right.
        return Union(Union(TriangleRight(left, cy, w, h), TriangleRight(left + w, cy, w, h)),
                     Bar(left + 2 * w, cy - h / 2, bw, h));
    }
    case Kind::Eject: {
        const float w = s, th = s * 0.52f, bh = s * 0.18f, gap = s * 0.14f;
        // top centres the triangle, the gap and the bar as one stack 0.84 s tall.
        const float top = cy - (th + gap + bh) / 2;
        Shape tri = PolygonF(Pts{{cx - w / 2, top + th}, {cx, top}, {cx + w / 2, top + th}});
        return Union(std::move(tri), Bar(cx - w / 2, top + th + gap, w, bh));
    }
    case Kind::Close: {
        const float h = s / 2, t = s * 0.17f;
        // Two diagonal strokes corner to corner of the s-square cross at the centre.
        return Union(Capsule(cx - h, cy - h, cx + h, cy + h, t), Capsule(cx - h, cy + h, cx + h, cy - h, t));
    }
    case Kind::Minimise: {
        const float t = s * 0.17f;
        // A single horizontal stroke the full width, 0.3 s below the centre.
        return Capsule(cx - s / 2, cy + s * 0.3f, cx + s / 2, cy + s * 0.3f, t);
    }
    case Kind::Controls: {
        const float t = s * 0.09f, kw = s * 0.26f, kh = s * 0.16f;
        // Three full-height tracks at −0.36 s, 0 and +0.36 s.
        Shape out = Capsule(cx - s * 0.36f, cy - s / 2, cx - s * 0.36f, cy + s / 2, t);
        out = Union(std::move(out), Capsule(cx, cy - s / 2, cx, cy + s / 2, t));
        out = Union(std::move(out), Capsule(cx + s * 0.36f, cy - s / 2, cx + s * 0.36f, cy + s / 2, t));
        // Each knob's x offset matches a track; the y offsets, in units of s, set the faders at
        // different heights.
        const float knobs[3][2] = {{-0.36f, 0.18f}, {0.0f, -0.22f}, {0.36f, 0.06f}};
        for (auto [kx, ky] : knobs)
            out = Union(std::move(out), RoundBox(cx + kx * s - kw / 2, cy + ky * s - kh / 2, cx + kx * s + kw / 2,
                                                 cy + ky * s + kh / 2, kh * 0.3f));
        return out;
    }
    case Kind::FullScreen: {
        const float h = s / 2, l = s * 0.36f, t = s * 0.17f;
        // Each corner is two strokes of length 0.36 s leaving the corner point along its two
        // edges. The four blocks differ only in which corner they start from and which way they
        // run.
        Shape out = Union(Capsule(cx - h, cy - h, cx - h + l, cy - h, t), Capsule(cx - h, cy - h, cx - h, cy - h + l, t));
        out = Union(std::move(out),
                    Union(Capsule(cx + h, cy - h, cx + h - l, cy - h, t), Capsule(cx + h, cy - h, cx + h, cy - h + l, t)));
        out = Union(std::move(out),
                    Union(Capsule(cx - h, cy + h, cx - h + l, cy + h, t), Capsule(cx - h, cy + h, cx - h, cy + h - l, t)));
        out = Union(std::move(out),
                    Union(Capsule(cx + h, cy + h, cx + h - l, cy + h, t), Capsule(cx + h, cy + h, cx + h, cy + h - l, t)));
        return out;
    }
    case Kind::List: {
        const float t = s * 0.14f;
        // This circle is the one the loop also adds for dy = −0.36, so out starts as a real shape
        // before the unions.
        Shape out = Circle(cx - s * 0.42f, cy - s * 0.36f, t * 0.8f);
        for (float dy : {-0.36f, 0.0f, 0.36f}) {
            out = Union(std::move(out), Circle(cx - s * 0.42f, cy + dy * s, t * 0.8f));
            // Each line runs from 0.18 s left of centre to the right edge at +0.5 s.
            out = Union(std::move(out), Capsule(cx - s * 0.18f, cy + dy * s, cx + s * 0.5f, cy + dy * s, t));
        }
        return out;
    }
    case Kind::Speaker: {
        // A six-point cabinet and cone that flares to 0.9 s tall at cx + 0.02 s, where the wave
        // arc is centred.
        Shape body = PolygonF(Pts{{cx - s * 0.5f, cy - s * 0.17f},
                                  {cx - s * 0.26f, cy - s * 0.17f},
                                  {cx + s * 0.02f, cy - s * 0.45f},
                                  {cx + s * 0.02f, cy + s * 0.45f},
                                  {cx - s * 0.26f, cy + s * 0.17f},
                                  {cx - s * 0.5f, cy + s * 0.17f}});
        return Union(std::move(body), Arc(cx + s * 0.02f, cy, s * 0.34f, s * 0.11f, true));
    }
    case Kind::Broadcast: {
        const float t = s * 0.1f;
        // A triangle widening downward from just above centre to the bottom edge.
        Shape mast = PolygonF(Pts{{cx, cy - s * 0.1f}, {cx + s * 0.16f, cy + s / 2}, {cx - s * 0.16f, cy + s / 2}});
        Shape out = Union(std::move(mast), Circle(cx, cy - s * 0.12f, s * 0.1f));
        // Two arc radii, each drawn on both sides of the mast top, give two waves per side.
        out = Union(std::move(out), Arc(cx, cy - s * 0.12f, s * 0.26f, t, true));
        out = Union(std::move(out), Arc(cx, cy - s * 0.12f, s * 0.26f, t, false));
        out = Union(std::move(out), Arc(cx, cy - s * 0.12f, s * 0.45f, t, true));
        return Union(std::move(out), Arc(cx, cy - s * 0.12f, s * 0.45f, t, false));
    }
    case Kind::ChevronDown: {
        const float t = s * 0.2f;
        // Two strokes meeting at (cx, cy + s/4) form a V twice as wide as it is tall.
        return Union(Capsule(cx - s / 2, cy - s / 4, cx, cy + s / 4, t), Capsule(cx, cy + s / 4, cx + s / 2, cy - s / 4, t));
    }
    }
    // Reached only for a value outside the enumerators. A zero-radius circle means such a kind
    // still returns a shape.
    return Circle(cx, cy, 0);
}

} // namespace skingen::pictogram
