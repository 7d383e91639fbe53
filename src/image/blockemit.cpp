// The code entries of the function blocks, kind by kind: the code word, the
// input operands and the parameter fields in the order the module reads them.
#include "image/corerule.h"

#include "blocks/blockobj.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/latekinds.h"
#include "blocks/kinds/timebase.h"
#include "document/zoreldoc.h"
#include "image/imagecodes.h"

#include <cmath>

using namespace image;

// Writes one entry field by field; the first refusal stops it.
struct CZorelCoreRule::Emitter {
    CZorelCoreRule& rule;
    CBlockObj* b;
    BYTE* p;
    bool newer;
    bool ok = true;

    int P(int i) const { return b->m_nPar[i]; }
    int X(int k) const { return b->m_nPar[15 + k]; }
    bool Ref(int k) const { return b->m_nPar[11 + k] != 0; }

    bool Fail(const char16_t* why)
    {
        if (ok)
            rule.Refuse(b, why);
        ok = false;
        return false;
    }
    void Byte(long long v) { *p++ = static_cast<BYTE>(v); }
    // A 16-bit field takes signed and unsigned values alike; beyond them the
    // module would read another number.
    void W(long long v)
    {
        if (v < -32768 || v > 0xFFFF)
            Fail(u"a parameter does not fit its 16-bit field");
        PutWord(p, static_cast<unsigned>(v & 0xFFFF));
        p += 2;
    }
    void D(long long v)
    {
        if (v < INT32_MIN || v > UINT32_MAX)
            Fail(u"a parameter does not fit its 32-bit field");
        PutDword(p, static_cast<unsigned long>(v & 0xFFFFFFFF));
        p += 4;
    }
    void Zero(int n)
    {
        for (int i = 0; i < n; ++i)
            *p++ = 0;
    }
    void Skip(int n) { p += n; }
    void Own() { W(b->m_nNumber - FIRST_FUNCTION_NUMBER); }

    // One input field: a wired pin's operand, 0xF400 for an unwired inverted
    // pin, else the fresh 0xFFFF.
    void In(int pin)
    {
        if (b->IsWiredSource(pin)) {
            WORD code = 0;
            if (!rule.OperandOf(b, b->m_nSource[pin], b->m_bInvert[pin] != 0, &code)) {
                ok = false;
                code = 0xFFFF;
            }
            PutWord(p, code);
        } else if (b->m_nSource[pin] == SRC_UNWIRED && b->m_bInvert[pin]) {
            PutWord(p, OPERAND_UNWIRED_INVERTED);
        }
        p += 2;
    }
    void Ins(int n)
    {
        for (int pin = 0; pin < n; ++pin)
            In(pin);
    }
    // The referenced block k's number - 9000 (k 0-based).
    long long RefNum(int k)
    {
        int n = 0;
        if (!rule.RefNumber(b, k, &n))
            ok = false;
        return n;
    }
    long long RefOr(int k, long long value) { return Ref(k) ? RefNum(k) : value; }
    long long Hundredths(double v, double lo, double hi)
    {
        long long r = 0;
        if (!std::isfinite(v) || std::round(v * 100) < lo || std::round(v * 100) > hi) {
            Fail(u"a real parameter is not a number its field can hold");
            return 0;
        }
        r = static_cast<long long>(std::round(v * 100));
        return r;
    }

    // Time word n (1-4): value + base x 0x4000.
    void Time(int n)
    {
        static const int major[] = {0, 7, 16, 21, 23};
        static const int minor[] = {0, 6, 15, 20, 22};
        int sel = 0;
        if (n == 1)
            sel = Ref(0) ? P(9) : P(8);
        else
            sel = Ref(1) ? P(10) : X(2);
        long long value = 0;
        int base = 0;
        if (Ref(n - 1)) {
            value = RefNum(n - 1);
            base = sel == 0 ? 3 : sel == 1 ? 2 : 1;
        } else {
            if (sel < 0 || sel > 2) {
                Fail(u"a time base outside hours, minutes and seconds");
                return;
            }
            const long long hi = b->m_nPar[major[n]], lo = b->m_nPar[minor[n]];
            value = sel == 2 ? hi * 100 + lo : hi * 60 + lo;
            base = 3 - sel;
        }
        if (value < 0 || value >= 0x4000) {
            Fail(u"a time does not fit the module's 14 bits");
            return;
        }
        W(value + base * 0x4000);
    }

    // The word family's parameter fields.
    void F55()
    {
        const int t = b->m_nType;
        if (t == 849 || t == 850)
            W(P(7));
        else if (t == 851 || t == 852)
            W(P(6));
        else
            W(RefOr(0, (t == 864 || t == 871 || t == 872) ? P(8) : P(7)));
    }
    void F77() { D(RefOr(0, X(6))); }
    void F78() { D(RefOr(1, X(1))); }
    void F83()
    {
        if (b->m_nType == 847)
            W(Ref(0) ? (P(6) * 4096LL + RefNum(0)) : 0);
        else
            W(RefOr(1, X(1)));
    }
    void F84()
    {
        if (!Ref(0)) {
            Byte(0);
            return;
        }
        const CBlockObj* ref = rule.Find(b->m_nRefBlock[0]);
        RefNum(0);
        Byte(ref ? CodeWordTableValue(ref->m_nType) >> 8 : 0);
    }
    // A connector code, index byte first; selector picks the kind.
    void Connector(int selector, std::initializer_list<int> types, int index)
    {
        if (selector < 0 || selector >= static_cast<int>(types.size())) {
            Fail(u"a data area selection outside its list");
            Skip(2);
            return;
        }
        const int type = types.begin()[selector];
        const OperandKind* k = OperandKindOfType(type);
        if (index < 0 || index >= k->size) {
            Fail(u"a data address outside its area");
            Skip(2);
            return;
        }
        const WORD code = MakeConnectorCode(type, index);
        Byte(code >> 8);
        Byte(code & 0xFF);
    }
    void F85()
    {
        if (b->m_nType == 844)
            Connector(P(6), {610, 609, 608, 613}, X(0));
        else
            Connector(P(6), {610, 613}, X(0));
    }
    void Factor() { D(Hundredths(b->m_dPar, INT32_MIN, INT32_MAX)); }
    void OrFFFF(int v) { W(v == 0 ? 0xFFFF : v); }
};

bool CZorelCoreRule::EmitEntry(CBlockObj* b, BYTE* at)
{
    const BYTE series = m_pDoc->GetSeriesByte();
    const int t = b->m_nType;
    bool refs[4];
    for (int k = 0; k < 4; ++k)
        refs[k] = b->m_nPar[11 + k] != 0;
    const WORD word = MakeCodeWord(t, b->m_bProtect != 0, b->m_bRetentive != 0, refs);
    at[0] = static_cast<BYTE>(word >> 8);
    at[1] = static_cast<BYTE>(word);
    Emitter e{*this, b, at + 2, series >= NEWER_SERIES};
    auto* an = dynamic_cast<CBlockAnalog*>(b);
    auto* mb = dynamic_cast<CModbusRequest*>(b);

    if (InRange(t, kLogicTypeFirst, kFourInputGateLast)) {
        e.Ins(4), e.Skip(2);
    } else if (t == 306) {
        e.Ins(2), e.Skip(2);
    } else if (t == 307) {
        e.In(0);
    } else if (t == 830) {
        e.Ins(4), e.W(e.X(10)), e.Zero(4);
    } else if (t == 831) {
        e.Ins(2), e.Zero(2);
    } else if (t == 832 || t == 833 || t == 860 || t == 861 || t == 840 || t == 866) {
        e.In(0), e.Zero(4);
    } else if (t == 853) {
        e.Ins(2), e.Zero(4);
    } else if (t == 400 || t == 404) {
        e.In(0), e.Time(1), e.Own();
    } else if (t == 401 || t == 403) {
        e.Ins(2), e.Time(1), e.Own(), e.Zero(2);
    } else if (t == 402 || t == 407) {
        e.In(0), e.Time(1), e.Time(2), e.Own(), e.Zero(2);
    } else if (t == 405) {
        e.Ins(2), e.Time(1), e.Time(2), e.Byte(e.X(3) + 1), e.Byte(0), e.Own(), e.Zero(2);
    } else if (t == 406) {
        e.Ins(2), e.Time(1), e.Time(2), e.Own();
    } else if (t == 408) {
        e.In(0), e.Time(2), e.Time(3), e.Time(4), e.Own();
    } else if (t == 409) {
        e.Ins(2), e.Time(1), e.Time(2), e.Time(3), e.Time(4), e.Own();
    } else if (t == 410) {
        WeeklyCam cams[3];
        for (int c = 0; c < 3; ++c)
            b->GetWeeklyCam(c, &cams[c]);
        for (const WeeklyCam& c : cams) {
            e.W(c.onUnset ? 0xFFFF : c.on[0] * 60LL + c.on[1]);
            e.W(c.offUnset ? 0xFFFF : c.off[0] * 60LL + c.off[1]);
        }
        for (const WeeklyCam& c : cams) {
            int days = 0;
            for (int d = 0; d < 7; ++d)
                days |= c.days[d] ? 1 << d : 0;
            e.Byte(days);
        }
        e.Byte(e.newer ? e.P(1) : 0), e.Own();
    } else if (t == 411) {
        // Day, then month; monthly mode (ParMonthly) has no months.
        const bool monthly = e.P(0) != 0;
        e.Byte(e.P(6)), e.Byte(monthly ? 0xFF : e.P(7));
        if (e.newer)
            e.W(e.P(4));
        e.Byte(e.X(0)), e.Byte(monthly ? 0xFF : e.X(1));
        if (e.newer) {
            e.W(e.P(3));
            e.Byte((e.P(0) ? 0x80 : 0) | (e.P(2) ? 0x40 : 0) | (e.P(1) ? 0x01 : 0)), e.Byte(0);
        }
        e.Own();
    } else if (t == 412) {
        for (int v : {e.X(8), e.X(6), e.X(1), e.P(7), e.X(7), e.X(5), e.X(0), e.P(6)})
            e.Byte(v);
        const int zone = e.X(2);
        if (zone < 0 || zone > 24)
            e.Fail(u"a time zone outside the list");
        e.Byte(zone > 12 ? zone - 12 : zone), e.Byte(zone > 12 ? 1 : 0), e.Zero(4);
    } else if (t == 413) {
        e.Ins(3), e.W(3 - e.P(8)), e.Zero(6);
    } else if (t == 800) {
        e.Ins(3), e.D(e.RefOr(0, e.P(7))), e.D(e.RefOr(1, e.X(1)));
        if (e.newer)
            e.D(e.P(5)), e.Zero(4);
        else
            e.W((b->m_nNumber - FIRST_FUNCTION_NUMBER) | 0x8000), e.Zero(6);
    } else if (t == 801) {
        e.Ins(3);
        const int warn = e.X(4) == 1 ? 1 : 0;
        if (e.newer)
            e.D(e.X(0) + e.X(1) * 60LL), e.D(e.RefOr(0, e.P(6) + e.P(7) * 60LL)), e.W(warn), e.Own(), e.Zero(4);
        else
            e.D(e.X(1) * 60LL), e.W(e.P(7)), e.W(warn), e.Own(), e.Zero(6);
    } else if (t == 802) {
        const long long gate = e.newer && e.Ref(0) ? e.RefNum(0) : e.X(0) + e.X(1) * 100LL;
        e.In(0), e.W(e.P(7)), e.W(e.P(6)), e.W(gate + 0x4000), e.Own(), e.Zero(4);
    } else if (an && (t == 803 || t == 804 || t == 805 || t == 806 || t == 807)) {
        const long long gain = e.Hundredths(an->m_dGain, -32768, 0xFFFF);
        const long long v1 = an->m_nThreshold1, v2 = an->m_nThreshold2;
        const int setting = an->m_nDecimals;
        const WORD ownFlag = static_cast<WORD>((b->m_nNumber - FIRST_FUNCTION_NUMBER) | 0x8000);
        if (t == 803 || t == 804) {
            e.Ins(t == 803 ? 2 : 1);
            e.W(e.newer ? e.RefOr(0, v1) : v1), e.W(e.newer ? e.RefOr(1, v2) : v2);
            e.W(gain), e.W(an->m_nOffset), e.W(setting), e.W(ownFlag);
            if (t == 803)
                e.Zero(6);
        } else if (t == 805) {
            e.In(0), e.W(gain), e.W(an->m_nOffset), e.W(setting), e.W(ownFlag);
        } else if (t == 806) {
            e.Ins(2);
            if (e.newer)
                e.W(e.RefOr(0, v1)), e.W(e.RefOr(1, v2));
            else
                e.W(v2);
            e.W(gain), e.W(an->m_nOffset), e.W(setting), e.Own(), e.Zero(e.newer ? 2 : 4);
        } else {
            const long long sum = v1 + v2;
            e.In(0), e.W(e.newer ? e.RefOr(0, v1) : v1), e.W(sum & 0xFFFF), e.W(gain), e.W(an->m_nOffset),
                e.W(setting), e.W((sum >> 16) & 0xFFFF);
        }
    } else if (t == 816 || t == 815) {
        e.Ins(t == 816 ? 3 : 1);
        e.W(e.RefOr(0, e.P(7))), e.W(e.RefOr(1, e.X(1))), e.W(e.RefOr(2, e.X(6))), e.W(e.RefOr(3, e.X(8)));
        if (t == 815)
            e.Byte(e.P(6)), e.Byte(e.X(0)), e.Byte(e.X(5)),
                e.Byte((((e.X(7) | e.X(11) * 4) * 16) | e.X(2) * 4 | e.P(8)));
        e.W(an ? an->m_nDecimals : 0), e.Zero(2);
    } else if (t == 820) {
        e.In(0), e.Byte(e.P(8) + 3), e.Byte(0), e.Zero(2);
    } else if (t == 822) {
        e.Ins(3), e.W((4 - e.P(8)) | e.P(7) * 8), e.W(e.P(6)), e.Zero(4);
    } else if (t == 821) {
        e.Ins(3), e.W(e.RefOr(0, e.P(7))), e.W(e.X(4)), e.Zero(4);
    } else if (t == 823) {
        e.Ins(2), e.W(e.RefOr(0, 0xFFFF)), e.Byte(e.X(4)), e.Byte(0xFF);
        e.W(e.P(6) == 0 ? 2 : e.P(6) == 2 ? 3 : 1), e.Zero(4);
    } else if (an && (t == 817 || t == 818 || t == 819)) {
        const long long gain = e.Hundredths(an->m_dGain, -32768, 0xFFFF);
        if (t == 817) {
            e.Ins(3), e.W(e.RefOr(0, an->m_nThreshold1)), e.W(e.RefOr(1, an->m_nThreshold2));
            e.W(e.X(1)), e.W(e.X(6)), e.W(e.P(7)), e.W(gain), e.W(an->m_nOffset), e.W(an->m_nDecimals), e.Zero(4);
        } else if (t == 818) {
            e.Ins(3), e.W(e.RefOr(0, an->m_nThreshold1)), e.W(e.RefOr(1, an->m_nThreshold2));
            e.W(e.Hundredths(an->m_dKc, -32768, 0xFFFF)), e.W(an->m_nTiMinutes * 60LL + an->m_nTiSeconds + 0x8000);
            e.W(an->m_nRangeMin), e.W(an->m_nRangeMax), e.W(gain), e.W(an->m_nOffset);
            e.Byte(an->m_nDirection ? 0x2D : 0x2B), e.Byte(an->m_nDecimals), e.Byte(an->m_nPiSetting), e.Byte(0);
        } else {
            e.Ins(2), e.Time(1), e.W(gain), e.W(an->m_nOffset), e.W(an->m_nThreshold1), e.W(an->m_nThreshold2);
            if (an->m_nDirection < 0 || an->m_nDirection > 4)
                e.Fail(u"a PWM output outside its list");
            e.Byte(an->m_nPiSetting), e.Byte((an->m_nDirection + 1) % 5), e.W(an->m_nDecimals), e.Zero(4);
        }
    } else if (t == 808) {
        e.Ins(2), e.Own();
    } else if (t == 809) {
        e.Ins(3), e.W(e.X(11) ? 1 : 0), e.Own();
    } else if (t == 812) {
        const int bit = e.X(9);
        if (bit < 0 || bit > 15)
            e.Fail(u"a shift-register bit outside 0 to 15");
        e.Ins(3), e.W(1LL << (bit & 15));
        if (e.newer)
            e.W(e.X(10)), e.Zero(4);
        else
            e.Own();
    } else if (t == 810) {
        // A text placed but never given a number would reach the module as 127.
        if (e.X(3) < 0 || e.X(3) > 15)
            e.Fail(u"a message text without a number (Priority) from 0 to 15");
        e.In(0), e.Byte((e.X(4) ? 0x80 : 0) + e.X(3)), e.Byte(m_nTextCounter), e.Own();
    } else if (mb && (t == 813 || t == 814)) {
        if (auto* mr = dynamic_cast<CBlockMR*>(b))
            mr->GetRegisterBase();
        const bool fc5 = mb->m_nFunction == 5 && mb->m_nWriteMode != 0 && mb->m_wDeviceAddress != 0;
        e.Ins(2), e.Byte(mb->m_nSlaveAddress), e.Byte(mb->m_nFunction), e.W(mb->m_wRegister), e.W(mb->m_wCount);
        e.W(fc5 ? 0xFF00 : mb->m_wDeviceAddress);
        if (t == 813 && e.newer)
            e.OrFFFF(e.P(8));
        else
            e.W(mb->m_wConstant2);
        e.Byte(mb->m_nArea), e.Byte(mb->m_nWriteMode);
        if (t == 814 && e.newer)
            e.OrFFFF(e.P(8)), e.Byte(0xFF), e.Byte(0xFF);
    } else if (mb && (t == 828 || t == 829)) {
        auto* tcp = dynamic_cast<CBlockTCPMR*>(b);
        const int server = tcp ? tcp->m_nRemote : -1;
        if (server < 0 || server > 6)
            e.Fail(u"a remote server outside 1 to 7");
        const bool fc5 = mb->m_nFunction == 5 && mb->m_nWriteMode != 0 && mb->m_wDeviceAddress != 0;
        e.Ins(2), e.Byte(mb->m_nSlaveAddress), e.Byte(mb->m_nFunction), e.W(mb->m_wRegister), e.W(mb->m_wCount);
        e.W(fc5 ? 0xFF00 : mb->m_wDeviceAddress);
        if (t == 828)
            e.OrFFFF(e.P(8)), e.Byte(mb->m_nArea), e.Byte(0), e.Byte(0xFF), e.Byte(0xFF);
        else
            e.W(mb->m_wConstant2), e.Byte(mb->m_nArea), e.Byte(mb->m_nWriteMode), e.OrFFFF(e.P(8));
        const int s = server >= 0 && server <= 6 ? server : 0;
        const unsigned ip = static_cast<unsigned>(m_pDoc->m_Settings.Ethernet.nRemoteIp[s]);
        e.Byte(ip >> 24), e.Byte(ip >> 16), e.Byte(ip >> 8), e.Byte(ip);
        e.W(m_pDoc->m_Settings.Ethernet.wRemotePort[s]), e.W(s);
    } else if (t == 887) {
        auto* k = dynamic_cast<CBlockABPO*>(b);
        if (!k)
            return Refuse(b, u"this kind has no code on the module");
        e.Ins(3), e.W(k->m_nOutputPin), e.W(k->m_nMode), e.D(k->m_nPulseWidth), e.D(k->m_nCycle), e.Zero(2);
    } else if (t == 888) {
        auto* k = dynamic_cast<CBlockMOV*>(b);
        if (!k)
            return Refuse(b, u"this kind has no code on the module");
        e.Ins(2), e.W(k->m_nDestArea), e.W(k->m_nDestOffset), e.Zero(12);
    } else if (t == 889) {
        auto* k = dynamic_cast<CBlockPowerMeter*>(b);
        if (!k)
            return Refuse(b, u"this kind has no code on the module");
        const double f = static_cast<double>(k->m_fAmplifier) * 1000;
        if (!std::isfinite(f) || std::round(f) < -32768 || std::round(f) > 0xFFFF)
            e.Fail(u"a real parameter is not a number its field can hold");
        e.Ins(3), e.Skip(2), e.W(k->m_nPrimaryCurrent), e.W(k->m_nVoltage);
        e.W(std::isfinite(f) ? static_cast<long long>(std::round(f)) : 0);
        e.W(k->m_nInterval), e.W(k->m_nDataArea), e.W(k->m_nDataOffset);
    } else if (t == 890) {
        auto* k = dynamic_cast<CBlockConst*>(b);
        if (!k)
            return Refuse(b, u"this kind has no code on the module");
        e.In(0), e.W(k->m_nConstant), e.Zero(4);
    } else if ((InRange(t, kShiftTypeFirst, kMaskTypeLast) && t != kNotMaskType) || t == 862 || t == 863 || t == 871 ||
               t == 872) {
        e.In(0), e.F55(), e.Zero(2);
    } else if (t == 844) {
        e.F55(), e.F85(), e.F83(), e.Zero(4);
    } else if (t == 845) {
        e.Ins(2), e.F55(), e.Zero(4);
    } else if (t == 846) {
        e.F55(), e.Zero(4);
    } else if (t == 864) {
        e.In(0), e.F55(), e.Factor(), e.Zero(2);
    } else if (t == 865 || t == 869 || t == 870 || InRange(t, kTrigTypeFirst, kTrigTypeLast)) {
        e.In(0), e.Factor(), e.Zero(4);
    } else if (t == 867 || t == 868) {
        e.Ins(2), e.Zero(2);
    } else if (t == 854) {
        e.In(0), e.F55(), e.Zero(4);
    } else if (t == 856) {
        e.In(0), e.F55(), e.F85(), e.F83(), e.Zero(2);
    } else if (t == 849) {
        e.Ins(2), e.W(e.P(7)), e.W(e.P(6)), e.F78(), e.Zero(2);
    } else if (t == 850) {
        e.Ins(3), e.W(e.P(7)), e.W(e.P(6)), e.F78(), e.F77(), e.Zero(2);
    } else if (t == 851) {
        e.In(0), e.W(e.P(6)), e.F78(), e.Zero(2);
    } else if (t == 852) {
        e.Ins(2), e.W(e.P(6)), e.F78(), e.F77(), e.Zero(2);
    } else if (t == 847) {
        e.In(0), e.Byte(7), e.F84(), e.F83(), e.Zero(4);
    } else if (t == 855) {
        e.In(0), e.W(e.X(2)), e.OrFFFF(e.P(8));
        e.Connector(e.X(6), {610, 609, 608, 613}, e.P(3));
        e.W(e.X(8));
        e.Connector(e.X(5), {610, 613}, e.P(4));
        e.W(e.X(7));
        for (int v : {e.P(2), e.P(0), e.X(4), e.P(1), e.P(7), e.X(1), e.P(6), e.X(0)})
            e.Byte(v);
    } else if (t == 879) {
        e.Ins(2), e.W(e.P(7)), e.W(e.X(1)), e.W(e.X(6)), e.W(e.P(8)), e.Factor(), e.Zero(2);
    } else if (t == 848) {
        e.In(0), e.D(e.P(5)), e.D(e.RefOr(0, e.P(7))), e.D(e.RefOr(1, e.X(1))), e.W(e.X(6)), e.Zero(6);
    } else if (InRange(t, kWifiTypeFirst, kWifiTypeLast)) {
        auto* w = dynamic_cast<CBlockWIFI*>(b);
        if (!w)
            return Refuse(b, u"this kind has no code on the module");
        const int device = w->m_nWifiSource == 0 ? w->m_nWifiId + 1 : w->m_nWifiSource == 1 ? w->m_nWifiId : 1;
        e.Ins(t == 825 || t == 827 ? 2 : 1);
        e.Byte(w->m_nWifiSource), e.Byte(device), e.Byte(w->m_nBlockType), e.Byte(w->m_nBlockNumber);
        if (t == 824)
            e.Byte(w->m_nWifiSource == 2 ? w->m_nBlockType + 1 : 0), e.Byte(0), e.Zero(2);
        else
            e.Zero(t == 826 ? 4 : 2);
    } else {
        return Refuse(b, u"this kind has no code on the module");
    }
    if (!e.ok)
        return false;
    if (e.p - at != CodeLengthOf(t, series))
        return Refuse(b, u"its entry does not fill its code length"); // a table fault, never a file's
    return true;
}
