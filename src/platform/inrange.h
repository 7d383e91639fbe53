// The closed-range test: n lies in first..last, both ends included. The
// block model names the ranges of its numbers (blocks/numberranges.h); the
// module settings test their fields with it too.
#pragma once

constexpr bool InRange(int n, int first, int last) { return n >= first && n <= last; }
