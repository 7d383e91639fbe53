// What the settle pass (uploadsettle.cpp) and its indexes share: a
// connection as the program holds it, however it is drawn, and a text as
// drawn with the width of its font's characters. The pass's segments are
// those uploadjoin.h reads as joined.
#pragma once

#include "blocks/blockobj.h"
#include "editor/uploadjoin.h"
#include "platform/geometry.h"

namespace upload_settle {

using upload_join::kMargin;
using upload_join::Segment;

// A connection as the program holds it: the consumer's input and the block
// whose signal it reads, however it is drawn.
struct Connection {
    CBlockObj* consumer;
    int pin;
    bool operator<(const Connection& o) const
    {
        return consumer->m_nNumber != o.consumer->m_nNumber ? consumer->m_nNumber < o.consumer->m_nNumber
                                                            : pin < o.pin;
    }
};

// A text as drawn, with the width of its font's characters.
struct Text {
    CRect box;
    int charWidth;
    bool operator==(const Text&) const = default;
};

} // namespace upload_settle
