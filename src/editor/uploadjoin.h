// When the settle pass reads two segments of different sources' lines as
// joined: what it cuts apart and what a connector's short line must keep
// clear of.
#pragma once

#include "blocks/connectline.h"
#include "editor/uploadlanes.h"
#include "platform/types.h"

#include <algorithm>
#include <cstdlib>

namespace upload_join {

constexpr int kMargin = 2; // a line keeps this far from blocks it does not end at

struct Segment {
    CPoint a, b; // a <= b
    const CConnectLineObj* line;
    const CBlockObj* source;
    bool Horizontal() const { return a.y == b.y; }
};

// Does an end of one segment lie on the other, or within kMargin of it?
inline bool EndOn(const Segment& s, const Segment& t)
{
    for (const CPoint& p : {s.a, s.b})
        if (p.x >= t.a.x - kMargin && p.x <= t.b.x + kMargin && p.y >= t.a.y - kMargin && p.y <= t.b.y + kMargin)
            return true;
    return false;
}

// Do two segments of different sources read as joined: an end of one on
// the other, along each other (nearer than kMargin, over more than a point),
// in line with their ends within a dot's reach, or side by side nearer than
// lanes along more than a dot's reach?
inline bool ReadJoined(const Segment& s, const Segment& t)
{
    if (s.a == s.b || t.a == t.b)
        return false;
    if (s.Horizontal() != t.Horizontal())
        return EndOn(s, t) || EndOn(t, s);
    const bool h = s.Horizontal();
    const int apart = std::abs(h ? s.a.y - t.a.y : s.a.x - t.a.x);
    const int common = std::min(h ? s.b.x : s.b.y, h ? t.b.x : t.b.y) - std::max(h ? s.a.x : s.a.y, h ? t.a.x : t.a.y);
    return (apart <= kMargin && common > 0) || (apart == 0 && -common <= JUNCTION_DOT_REACH) ||
           (apart < kUploadLaneStep && common > JUNCTION_DOT_REACH);
}

} // namespace upload_join
