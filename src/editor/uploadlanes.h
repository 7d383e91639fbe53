// Lanes of the upload's lines. The connect gesture turns a line halfway
// between its pins, so lines of different sources between two columns would
// turn on one x and read as wired together. Before the lines are drawn each
// source gets a lane of its own in each gap between columns it turns in: the
// layout widens a gap that needs more lanes than it has, and the drawing
// hands each line its route. What the lanes cannot foresee (the cuts' short
// lines) is moved apart after the cuts.
#pragma once

#include "platform/types.h"

#include <vector>

class CBlockObj;
class CDiagramViewBase;
class CZorelDoc;

// Lanes lie this far apart, and a gap grows by as much per lane: a pin's
// pitch, as far as the lines into a gate's neighbouring inputs. Lines of two
// sources nearer than that along more than a dot's reach read as one thick
// line.
constexpr int kUploadLaneStep = 8;

// A line the upload draws: from the consumer's input pin to the source's
// first output, at the pins' centres.
struct UploadLine {
    CBlockObj* consumer;
    int pin;
    CBlockObj* source;
    CPoint in, out;
};

struct UploadLanes {
    // Per gap between columns, from the left (the first one left of the
    // leftmost column): the lanes of 5 it must grow by.
    std::vector<int> grow;
    // The route of each line, in the order given; empty where the gesture
    // keeps its own.
    std::vector<std::vector<CPoint>> routes;
};

// The lanes of the lines, for blocks standing in columns columnStep apart
// or more; a block nearer than half a step left of a column stands in the
// gap left of it.
// Where no cuts follow, a line that crosses a block wherever it turns
// takes a lane all the same; else it keeps the gesture's turns for its cut.
UploadLanes PlanUploadLanes(CZorelDoc& doc, const std::vector<UploadLine>& lines, int columnStep,
                            bool cutsFollow = true);
