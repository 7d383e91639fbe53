// The communication kinds: the user-defined serial block (UDC), the CRC16
// block, the Modbus RTU and Modbus TCP master blocks and the WiFi blocks.
// The masters carry one request each; during simulation the simulation's
// workers execute them and a block's step only decides whether its request
// may run now (through IModbusMasterLink).
#pragma once

#include "blocks/blockobj.h"
#include "blocks/masterlink.h"
#include "document/kindseams.h"

// 855.
class CBlockUDC : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockUDC)
public:
    CBlockUDC();
    explicit CBlockUDC(int type);
    BOOL Simulate(IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
};

// 856: CRC-16 of the Modbus serial line over a run of analog flags or
// retentive analog flags; the result in m_llRun.
class CBlockCRC16 : public CBlockObj, public ISimSlotValues {
    DECLARE_SERIAL(CBlockCRC16)
public:
    CBlockCRC16();
    explicit CBlockCRC16(int type);
    BOOL Simulate(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void DrawValueBox(CDC* dc, IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
};

// The request a Modbus master block carries; the serial and the TCP kinds
// store the same fields in the same order (TCP adds the peer).
struct CModbusRequest {
    BYTE m_nSlaveAddress = 1;
    BYTE m_nArea = 0;      // index of the function within the kind's four
    BYTE m_nFunction = 1;  // 1 to 4 reads, 5, 6, 15, 16 writes
    BYTE m_nWriteMode = 0; // 0 Auto: local blocks; 1 Manual: the two constants
    int m_nPort = 0;       // serial: 0 COM0, 1 COM1, 2 COM2, -1 none; TCP: 0 Ethernet 0, 1 WiFi 1
    WORD m_wRegister = 0;
    WORD m_wCount = 1;
    WORD m_wDeviceAddress = 0;
    WORD m_wConstant2 = 0;
    WORD m_wLocalOffset = 0;
    int m_nLocalArea = 0;
    CString m_strConstant1 = u"0";
    CString m_strConstant2 = u"0";

    int GetRequestCount() const { return m_nRequestCount; }
    void SetRequestCount(int count) { m_nRequestCount = count; }

protected:
    void SerializeRequest(CArchive& ar, BOOL writeKind);
    void CopyRequestTo(CModbusRequest& dst) const;
    // The step's common part once the inputs are read: what an enabled block
    // does with its link, and what dropping enable does.
    void StepEnabled(CBlockObj* self, IModbusMasterLink* link, BOOL tcp);
    void StepDisabled(CBlockObj* self, IModbusMasterLink* link);

    void FillMasterRequest(ModbusMasterRequest* request, BOOL writeKind) const;
    // The request's settings that the texts beside the block show.
    BOOL GetRequestValue(KindValue which, double* out) const;

    // Requests made since the block was last enabled. Kept apart from the
    // stored parameter words, so that a simulation never changes what Save writes.
    int m_nRequestCount = 0; // not stored
};

// 813 Modbus Read; 814 Modbus Write derives from it.
class CBlockMR : public CBlockObj,
                 public CModbusRequest,
                 public ISimSlotValues,
                 public IModbusLocalArea,
                 public IModbusMasterBlock {
    DECLARE_SERIAL(CBlockMR)
public:
    int GetLocalDataArea() const override { return m_nLocalArea; }
    CBlockMR();
    explicit CBlockMR(int type);
    void Serialize(CArchive& ar) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL GetSimSlotValue(int slot, int32_t* value) const override;
    BOOL GetKindValue(KindValue which, double* out) const override;

    // For the image compiler: in Auto mode the module-local Modbus address of
    // the first local datum into m_wDeviceAddress, and the function's index
    // into m_nArea. Manual mode changes nothing.
    void GetRegisterBase();
    // The COM slot 0 to 2, or -1 when m_nPort names none (such a block joins no ring).
    int GetSerialSlot() const;
    // The simulation applies a finished request on the user-interface thread:
    // Q takes the result and, when a request went out, the counter counts it.
    void ApplyRequestResult(IBlockView* view, BOOL success, BOOL requestMade) override;

    MasterLinkKind GetMasterLinkKind() const override { return MasterLinkKind::Serial; }
    int GetMasterLinkIndex() const override { return GetSerialSlot(); }
    void GetMasterRequest(ModbusMasterRequest* request) const override;
    int GetMasterRequestCount() const override { return m_nRequestCount; }
};

class CBlockMW : public CBlockMR {
    DECLARE_SERIAL(CBlockMW)
public:
    CBlockMW();
    explicit CBlockMW(int type);
};

// 828 Modbus TCP Read; 829 Modbus TCP Write derives from it.
class CBlockTCPMR : public CBlockObj, public CModbusRequest, public IModbusMasterBlock {
    DECLARE_SERIAL(CBlockTCPMR)
public:
    CBlockTCPMR();
    explicit CBlockTCPMR(int type);
    void Serialize(CArchive& ar) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    BOOL Simulate(IBlockView* view) override;
    void ResetAtSimStart(IBlockView* view) override;
    BOOL GetKindValue(KindValue which, double* out) const override;

    // The remote peer 0 to 6 when the block goes over Ethernet (connection 0)
    // to a valid peer, else -1: WiFi blocks and blocks with a connection or
    // peer outside the range join no ring and keep Q 0.
    int GetRemotePeer() const;
    // As CBlockMR::ApplyRequestResult; a request counts only with a cycle set.
    void ApplyRequestResult(IBlockView* view, BOOL success, BOOL requestMade) override;

    MasterLinkKind GetMasterLinkKind() const override { return MasterLinkKind::Tcp; }
    int GetMasterLinkIndex() const override { return GetRemotePeer(); }
    void GetMasterRequest(ModbusMasterRequest* request) const override;
    int GetMasterRequestCount() const override { return m_nRequestCount; }

    int m_nRemote = 0; // which of the document's seven remote peers
};

class CBlockTCPMW : public CBlockTCPMR {
    DECLARE_SERIAL(CBlockTCPMW)
public:
    CBlockTCPMW();
    explicit CBlockTCPMW(int type);
};

// The WiFi kinds 824 to 827: addressing only, no behaviour in simulation.
class CBlockWIFI : public CBlockObj {
    DECLARE_SERIAL(CBlockWIFI)
public:
    CBlockWIFI();
    void Serialize(CArchive& ar) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    BOOL GetKindValue(KindValue which, double* out) const override;

    int m_nWifiSource = 0; // 0 Station, 1 VM, 2 Diagnostic (824 only)
    int m_nWifiId = 0;
    int m_nBlockType = 0;
    int m_nBlockNumber = 0;

protected:
    CBlockWIFI(int type, int inputs);
};

class CBlockWIFIIn : public CBlockWIFI {
    DECLARE_SERIAL(CBlockWIFIIn)
public:
    CBlockWIFIIn();
    explicit CBlockWIFIIn(int type);
};

class CBlockWIFIOut : public CBlockWIFI {
    DECLARE_SERIAL(CBlockWIFIOut)
public:
    CBlockWIFIOut();
    explicit CBlockWIFIOut(int type);
};

class CBlockWIFIAI : public CBlockWIFI {
    DECLARE_SERIAL(CBlockWIFIAI)
public:
    CBlockWIFIAI();
    explicit CBlockWIFIAI(int type);
};

class CBlockWIFIAOut : public CBlockWIFI {
    DECLARE_SERIAL(CBlockWIFIAOut)
public:
    CBlockWIFIAOut();
    explicit CBlockWIFIAOut(int type);
};
