// The communication kinds' side of a modeless Apply: Modbus RTU and TCP
// masters, the WiFi blocks, UDC communication, the power meter and the data
// log take their record's fields.
#include "blocks/kinds/comm.h"
#include "blocks/kinds/datalog.h"
#include "blocks/kinds/latekinds.h"
#include "editor/paramapply_kinds.h"
#include "editor/paramrecords.h"

#include <bit>
#include <cstdint>

namespace {

// The RTU and TCP branches of ApplyCommKindRecord share this copy. The request is taken from the
// same block, so the block's own fields and the request's fields end up in one object. Protection
// and the remote server are not copied here; the TCP branch adds both after the call.
void ApplyModbusRequest(CBlockObj* block, CModbusRequest& request, const CommParamRecord& r)
{
    block->m_strComment = r.m_strComment;
    block->m_strName = r.m_strBlockName;
    block->Par1Base() = r.m_nCycle;
    request.m_nSlaveAddress = r.m_bySlaveAddress;
    request.m_nArea = r.m_byCommand;
    request.m_nFunction = r.m_byFunctionCode;
    request.m_nWriteMode = r.m_byWritingMode;
    request.m_nPort = r.m_nPort;
    request.m_wRegister = r.m_wRegisterAddress;
    request.m_wCount = r.m_wCount;
    // The two sides name these fields differently: the record's first data word becomes the device
    // address, its second the second constant, and its data address the local offset.
    request.m_wDeviceAddress = r.m_wDataWord1;
    request.m_wConstant2 = r.m_wDataWord2;
    request.m_wLocalOffset = r.m_wDataAddress;
    request.m_nLocalArea = r.m_nDataArea;
    request.m_strConstant1 = r.m_strData1;
    request.m_strConstant2 = r.m_strData2;
}

// UDC borrows the general function record: each of the four wholes goes to a Major, each fraction
// to a Minor, and only the first two parameters have a base. References and the retentive flag in
// the record are not read.
void ApplyUdc(CBlockObj* b, const FunctionParamRecord& r)
{
    b->m_strComment = r.m_strComment;
    b->m_strName = r.m_strBlockName;
    b->m_bProtect = r.m_bProtected;
    b->Par1Base() = r.m_nTime1Base;
    b->Par2Base() = r.m_nTime2Base;
    b->ParYearly() = r.m_bYearly;
    b->ParMonthly() = r.m_bMonthly;
    b->Par1Major() = r.m_nTime1Whole;
    b->Par2Major() = r.m_nTime2Whole;
    b->Par3Major() = r.m_nTime3Whole;
    b->ParOffYear() = r.m_nOffYear;
    b->Par4Major() = r.m_nTime4Whole;
    b->ParOption() = r.m_bStandardWarning;
    b->ParPulse() = r.m_bPulseOutput;
    b->Par1Minor() = r.m_nTime1Fraction;
    b->Par2Minor() = r.m_nTime2Fraction;
    b->Par3Minor() = r.m_nTime3Fraction;
    b->ParOnYear() = r.m_nOnYear;
    b->Par4Minor() = r.m_nTime4Fraction;
}

} // namespace

// Each branch needs the block's class and the type code to agree before it casts the untyped
// record, because the code alone tells which record was sent. A mismatch, or a null block, falls
// through to FALSE with nothing written.
BOOL ApplyCommKindRecord(CBlockObj* block, int type, const void* record)
{
    if (auto* rtu = dynamic_cast<CBlockMR*>(block); rtu && (type == kModbusReadType || type == kModbusWriteType)) {
        ApplyModbusRequest(block, *rtu, *static_cast<const CommParamRecord*>(record));
        return TRUE;
    }
    if (auto* tcp = dynamic_cast<CBlockTCPMR*>(block);
        tcp && (type == kModbusTcpReadType || type == kModbusTcpWriteType)) {
        const auto& r = *static_cast<const CommParamRecord*>(record);
        ApplyModbusRequest(block, *tcp, r);
        tcp->m_nRemote = r.m_nRemoteServer;
        block->m_bProtect = r.m_bProtected;
        return TRUE;
    }
    if (auto* wifi = dynamic_cast<CBlockWIFI*>(block); wifi && InRange(type, kWifiTypeFirst, kWifiTypeLast)) {
        const auto& r = *static_cast<const MiscParamRecord*>(record);
        block->m_strComment = r.m_strComment;
        block->m_strName = r.m_strBlockName;
        wifi->m_nWifiSource = r.m_nValue2;
        wifi->m_nWifiId = r.m_nValue3;
        wifi->m_nBlockType = r.m_nValue4;
        wifi->m_nBlockNumber = r.m_nValue5;
        return TRUE;
    }
    if (dynamic_cast<CBlockUDC*>(block) && type == kUdcType) {
        ApplyUdc(block, *static_cast<const FunctionParamRecord*>(record));
        return TRUE;
    }
    if (auto* pm = dynamic_cast<CBlockPowerMeter*>(block); pm && type == kPowerMeterType) {
        const auto& r = *static_cast<const CommParamRecord*>(record);
        block->m_strComment = r.m_strComment;
        block->m_strName = r.m_strBlockName;
        block->m_bProtect = r.m_bProtected;
        block->m_bRetentive = r.m_bRetentive;
        pm->m_nPrimaryCurrent = r.m_nPM1;
        pm->m_nVoltage = r.m_nPM2;
        // The factor travels as the raw bits of a float inside an int. 0x3F800000 must become 1.0,
        // where a plain numeric cast would give 1065353216.0.
        pm->m_fAmplifier = std::bit_cast<float>(static_cast<uint32_t>(r.m_nPM3));
        pm->m_nInterval = r.m_nPM4;
        pm->m_nDataArea = r.m_nDataArea;
        pm->m_nDataOffset = r.m_wDataAddress;
        return TRUE;
    }
    if (auto* log = dynamic_cast<CBlockDataLog*>(block); log && type == kDataLogType) {
        // The page has rebuilt the items itself; the count follows them.
        const auto& r = *static_cast<const FunctionParamRecord*>(record);
        block->m_strComment = r.m_strComment;
        block->m_bProtect = r.m_bProtected;
        // The record's first whole is ignored here: with 5 items on the block Par1Major becomes 5,
        // whatever number was sent.
        block->Par1Major() = log->GetItemCount();
        return TRUE;
    }
    return FALSE;
}
