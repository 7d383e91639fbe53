// The ranges that stored diagram values are read into. The editor never
// produces a value outside them; a stream that holds one is damaged or forged
// and is refused before the view computes with it, so that no sum of
// coordinates, sizes and zoom can leave the range of an int.
#pragma once

#include "platform/archive.h"

// Coordinates and sizes in diagram units: a hundred pages of a screen twenty
// thousand pixels wide, either way.
constexpr int kMaxDiagramCoord = 1 << 21;
// The zoom of a diagram: its steps run from a quarter to four times.
constexpr float kZoomMin = 0.25f;
constexpr float kZoomMax = 4.0f;
// Block numbers: the power rail's -1 up to far beyond every number range.
constexpr int kMinStoredBlockNumber = -1;
constexpr int kMaxStoredBlockNumber = 0xFFFF;

inline bool IsDiagramCoord(long long v) { return v >= -kMaxDiagramCoord && v <= kMaxDiagramCoord; }
// The editor makes no block or comment without a width and a height.
inline bool HasArea(const SIZE& s) { return s.cx > 0 && s.cy > 0; }

// The archive's bad-format error unless the stored value is in range.
inline void RequireStored(CArchive& ar, bool inRange)
{
    if (!inRange)
        ar.ThrowError(CArchiveException::badIndex);
}
inline void RequireDiagramPoint(CArchive& ar, const POINT& p) { RequireStored(ar, IsDiagramCoord(p.x) && IsDiagramCoord(p.y)); }
