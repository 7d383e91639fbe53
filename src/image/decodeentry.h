// The code region's entry reader, shared by the decoder and the files that
// decode one family of kinds each. Private to src/image.
#pragma once

#include "blocks/blockobj.h"
#include "image/imagecodes.h"
#include "image/imagedecode.h"
#include "image/imagelayout.h"

namespace image {

// Reads one entry field by field, the mirror of the compiler's writer; the
// first fault stops it (ok false, the decoder's error set).
struct CImageDecoder::Entry {
    CImageDecoder& d;
    CBlockObj* b;
    const BYTE* p;
    int offset; // of p in J
    BYTE flags;
    int type = 0;
    int entry = 0; // the entry's index in the code region
    int start = 0; // the entry's first byte in J
    int last = 0;  // the first byte of the field read last, where a fault is reported
    bool ok = true;

    int& P(int i) { return b->m_nPar[i]; }
    int& X(int k) { return b->m_nPar[15 + k]; }
    bool Ref(int k) const { return b->m_nPar[11 + k] != 0; }
    BYTE Series() const { return d.Series(); }
    bool Newer() const { return d.Series() >= NEWER_SERIES; }
    CZorelCoreRule& Rule() { return d.m_rule; }
    // The block joins the layout's roots.
    void Sink() { d.AddSink(b); }

    int Byte()
    {
        last = offset++;
        return *p++;
    }
    int W()
    {
        const int v = GetWord(p);
        last = offset;
        p += 2, offset += 2;
        return v;
    }
    // A signed word.
    int S() { return static_cast<int16_t>(W()); }
    long D()
    {
        const long v = static_cast<long>(GetDword(p));
        last = offset;
        p += 4, offset += 4;
        return v;
    }
    // A signed 32-bit field.
    int SD() { return static_cast<int32_t>(static_cast<uint32_t>(D())); }
    void Skip(int n) { p += n, offset += n; }
    void In(int pin)
    {
        const int at = offset;
        const WORD v = static_cast<WORD>(W());
        if (ok && !d.DecodeInput(b, pin, v, false, "J", at))
            ok = false;
    }
    void Ins(int n)
    {
        for (int pin = 0; pin < n; ++pin)
            In(pin);
    }
    void Own() { Skip(2); }
    bool Fail(const char16_t* why, int at)
    {
        if (ok)
            d.Fail("J", at, why);
        ok = false;
        return false;
    }
    bool Fail(const CString& why, int at)
    {
        if (ok)
            d.Fail("J", at, why);
        ok = false;
        return false;
    }
    // Referenced block k (0-based) from a field.
    void SetRef(int k, long value)
    {
        if (value < 0 || value >= MAX_FUNCTION_BLOCKS) {
            CString why;
            why.Format(u"a reference names entry %ld, beyond the %d a program holds", value, MAX_FUNCTION_BLOCKS);
            Fail(why, last);
            return;
        }
        b->m_nRefBlock[k] = FIRST_FUNCTION_NUMBER + static_cast<int>(value);
        d.m_functionSources.insert(FIRST_FUNCTION_NUMBER + static_cast<int>(value));
    }
    // Time word n (1-4), the mirror of the writer's base and parts.
    void Time(int n)
    {
        static const int major[] = {0, 7, 16, 21, 23};
        static const int minor[] = {0, 6, 15, 20, 22};
        const int at = offset;
        const int w = W();
        const int base = w >> 14, value = w & 0x3FFF;
        if (base == 0) {
            Fail(u"a time word with no time base", at);
            return;
        }
        const int sel = 3 - base;
        if (n == 1)
            (Ref(0) ? P(9) : P(8)) = sel;
        else
            (Ref(1) ? P(10) : X(2)) = sel;
        if (Ref(n - 1)) {
            SetRef(n - 1, value);
            return;
        }
        const int unit = sel == 2 ? 100 : 60;
        b->m_nPar[major[n]] = value / unit;
        b->m_nPar[minor[n]] = value % unit;
    }
};

// The kind families, each in its own file. Each reads the entry's fields
// after the code word and returns whether it knew the kind; a fault in the
// fields clears e.ok.
// Timers, clocks, counters, analog and the functions 800-829 (decodefunctions.cpp).
bool DecodeFunctionKinds(CImageDecoder::Entry& e, int type);
// Communication, word, maths and the kinds from 834 on (decodewordkinds.cpp).
bool DecodeWordKinds(CImageDecoder::Entry& e, int type);

} // namespace image
