// Command ids the diagram view handles (no widgets: resources include it).
#pragma once

#include "platform/types.h"

constexpr UINT ID_VIEW_ZOOM_IN = 6020;
constexpr UINT ID_VIEW_ZOOM_OUT = 6021;
constexpr UINT ID_PALETTE_INSERT_BLOCK = 1079;
