/*
 * Copies the settings field by field from one document to another, so whatever is not named here
 * keeps its value in the target. The source's series, the high byte of its machine type, decides
 * which groups go along. The machine type itself is copied too, so the target ends up as the same
 * module.
 */
#include "app/programsettings.h"

#include "document/zoreldoc.h"

#include <algorithm>

void CopyProgramSettings(CZorelDoc& target, const CZorelDoc& source)
{
    ProgramSettings& to = target.m_Settings;
    const ProgramSettings& from = source.m_Settings;
    const int series = source.m_Machine.MachineType >> 8;

    // Text 6 is left out here and copied further down, outside any series test, so all ten texts
    // arrive.
    for (int i = 0; i < 10; ++i)
        if (i != 6)
            to.strTexts[i] = from.strTexts[i];
    to.bShowAtNewFile = from.bShowAtNewFile;
    to.strComment = from.strComment;
    target.m_strProgramName = source.m_strProgramName;
    target.m_strProgramPassword = source.m_strProgramPassword;
    std::copy(std::begin(from.nProtect), std::end(from.nProtect), std::begin(to.nProtect));
    for (int port = 0; port < 3; ++port)
        std::copy_n(source.m_ComPorts[port].nValues, 11, target.m_ComPorts[port].nValues);
    // For series 0x52 and below the target keeps its own Ethernet and Wifi values.
    if (series > 0x52) {
        to.Ethernet = from.Ethernet;
        to.Wifi = from.Wifi;
    }
    to.strTexts[6] = from.strTexts[6];
    std::copy(std::begin(from.nParam), std::end(from.nParam), std::begin(to.nParam));
    to.nParam5 = from.nParam5;
    if (series > 0x50) {
        to.nNewerInt = from.nNewerInt;
        to.byteTable.Copy(from.byteTable);
        to.pointTable.Copy(from.pointTable);
        std::copy(std::begin(from.nParamFlag1), std::end(from.nParamFlag1), std::begin(to.nParamFlag1));
        std::copy(std::begin(from.nParamFlag3), std::end(from.nParamFlag3), std::begin(to.nParamFlag3));
    }
    // The high-speed inputs: four, or eight from series 0x53 on.
    const INT_PTR inputs = std::min<INT_PTR>(series >= 0x53 ? 8 : 4, from.HighSpeedInputs.GetSize());
    // Grows the target but never shrinks it, so entries past the copied count stay. The count is
    // also capped by the source's size: a source of series 0x53 with six inputs hands over six,
    // not eight.
    if (to.HighSpeedInputs.GetSize() < inputs)
        to.HighSpeedInputs.SetSize(inputs);
    for (INT_PTR i = 0; i < inputs; ++i)
        to.HighSpeedInputs.SetAt(i, from.HighSpeedInputs.GetAt(i));
    target.m_Machine.MachineType = source.m_Machine.MachineType;
    target.m_Machine.wReserved1 = source.m_Machine.wReserved1;
    target.m_Machine.MachineVersion = source.m_Machine.MachineVersion;
    target.m_Machine.wReserved2 = source.m_Machine.wReserved2;
    std::copy(std::begin(source.m_MsgTextSettings), std::end(source.m_MsgTextSettings),
              std::begin(target.m_MsgTextSettings));
}
