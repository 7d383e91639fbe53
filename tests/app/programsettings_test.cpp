/*
 * Checks which settings move from one program document to another and which stay behind, depending
 * on the series of the machine. A source is filled with recognisable values and copied into a
 * fresh document, where each value must have arrived or, just as strictly, be missing. A new
 * setting therefore needs a value in the source and a matching check after the copy.
 */
#include "app/programsettings.h"

#include "document/zoreldoc.h"

#include <gtest/gtest.h>

namespace {

void Fill(CZorelDoc& d, WORD machineType)
{
    d.m_Machine.MachineType = machineType;
    d.m_Machine.MachineVersion = 0xC100;
    d.m_Machine.strSeriesName = u"source series";
    for (int i = 0; i < 10; ++i)
        d.m_Settings.strTexts[i] = CString::Formatted(u"text %d", i);
    d.m_Settings.bShowAtNewFile = 0;
    d.m_Settings.strComment = u"comment";
    d.m_strProgramName = u"PUMP";
    d.m_strProgramPassword = u"secret";
    d.m_Settings.nProtect[2] = 1234;
    for (auto& port : d.m_ComPorts)
        std::fill(std::begin(port.nValues), std::end(port.nValues), 7);
    d.m_Settings.Ethernet.nLead[4] = 0x0A000001;
    d.m_Settings.nParam5 = 9;
    d.m_Settings.nNewerInt = 5;
    d.m_Settings.byteTable.SetSize(32);
    d.m_Settings.byteTable.SetAt(3, 33);
    d.m_Settings.HighSpeedInputs.SetSize(8);
    // All eight entries are 1, so the sum over the target's entries later tells how many were
    // copied.
    for (INT_PTR i = 0; i < 8; ++i)
        d.m_Settings.HighSpeedInputs.SetAt(i, 1);
    d.m_MsgTextSettings[3] = 500;
    d.m_LinkSettings[0] = 3;
}

TEST(CopyProgramSettings, CarriesTheModuleSettingsBySeries)
{
    // The high byte of the type is the series: 0x53 takes everything listed, 0x51 loses the
    // network settings and half the high-speed inputs, 0x11 the newer settings as well.
    const struct {
        WORD type;
        bool network;
        bool newer;
        INT_PTR highSpeed;
    } cases[] = {{0x5388, true, true, 8}, {0x5188, false, true, 4}, {0x1188, false, false, 4}};
    for (const auto& c : cases) {
        CZorelDoc ladder, fbd;
        Fill(ladder, c.type);
        // The target has room for all eight inputs, so a sum of 4 comes from the series and not
        // from a short array.
        fbd.m_Settings.HighSpeedInputs.SetSize(8);
        CopyProgramSettings(fbd, ladder);
        const ProgramSettings& s = fbd.m_Settings;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(s.strTexts[i], CString::Formatted(u"text %d", i)) << c.type;
        EXPECT_EQ(s.bShowAtNewFile, 0);
        EXPECT_EQ(s.strComment, CString(u"comment"));
        EXPECT_EQ(fbd.m_strProgramName, CString(u"PUMP"));
        EXPECT_EQ(fbd.m_strProgramPassword, CString(u"secret"));
        EXPECT_EQ(s.nProtect[2], 1234);
        EXPECT_EQ(fbd.m_ComPorts[2].nValues[10], 7);
        EXPECT_NE(fbd.m_ComPorts[2].nValues[11], 7); // the twelfth number stays
        EXPECT_EQ(s.nParam5, 9);
        EXPECT_EQ(s.Ethernet.nLead[4] == 0x0A000001, c.network) << c.type;
        EXPECT_EQ(s.nNewerInt == 5, c.newer) << c.type;
        // The size is tested first because a table that was not copied may be too short for index
        // 3.
        EXPECT_EQ(s.byteTable.GetSize() > 3 && s.byteTable.GetAt(3) == 33, c.newer) << c.type;
        INT_PTR copied = 0;
        for (INT_PTR i = 0; i < s.HighSpeedInputs.GetSize(); ++i)
            copied += s.HighSpeedInputs.GetAt(i);
        EXPECT_EQ(copied, c.highSpeed) << c.type;
        EXPECT_EQ(fbd.m_Machine.MachineType, c.type);
        EXPECT_EQ(fbd.m_Machine.MachineVersion, 0xC100);
        EXPECT_NE(fbd.m_Machine.strSeriesName, CString(u"source series"));
        EXPECT_EQ(fbd.m_MsgTextSettings[3], 500);
        EXPECT_EQ(fbd.m_LinkSettings[0], 0); // the link is not a module setting
    }
}

} // namespace
