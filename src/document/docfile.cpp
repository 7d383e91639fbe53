// The program file: the document's own fields, the object lists and the
// message-text widgets, and what loading does after the lists.
#include "document/kindseams.h"
#include "document/zoreldoc.h"

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/storedranges.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

struct CZorelDoc::LoadContext {
    BYTE series = 0;
    std::unordered_set<CObject*> owned;
};

namespace {
// One field either way: written when storing, read in place when loading.
// Whole numbers travel as 32 bits.
template <class T>
void Field(CArchive& ar, T& v)
{
    if (!ar.IsStoring())
        ar >> v;
    else if constexpr (std::is_same_v<T, int>)
        ar << static_cast<int32_t>(v);
    else
        ar << v;
}
template <class T, size_t N>
void Fields(CArchive& ar, T (&v)[N])
{
    for (T& x : v)
        Field(ar, x);
}

void SerializeEthernet(CArchive& ar, EthernetRecord& e)
{
    for (int i : {0, 1, 3, 4, 5, 6, 7, 2})
        Field(ar, e.nLead[i]);
    Fields(ar, e.strAlias);
    Fields(ar, e.nRemoteIp);
    Fields(ar, e.wRemotePort);
    Fields(ar, e.nTimes);
    Fields(ar, e.strExtra);
    for (int i : {0, 1, 3, 4, 5, 6, 2})
        Field(ar, e.nTrail[i]);
}

void SerializeWifi(CArchive& ar, WifiRecord& w)
{
    Fields(ar, w.strAlias);
    Fields(ar, w.nRemoteIp);
    Fields(ar, w.wRemotePort);
    Fields(ar, w.nTimes);
    Fields(ar, w.strA);
    Fields(ar, w.nB);
    Fields(ar, w.strC);
    Field(ar, w.nD);
    Fields(ar, w.strE);
    Fields(ar, w.nF);
}

// The classes whose block references are resolved after loading.
const char* const kReferenceClasses[] = {
    "CBlockTime",  "CBlockAnalog", "CBlockCOUNTER", "CBlockHCOUNTER", "CBlockTHTRG",  "CBlockMATHERR",
    "CBlockROL",   "CBlockROR",    "CBlockSHL",     "CBlockSHR",      "CBlockANDM",   "CBlockORM",
    "CBlockNOTM",  "CBlockNANDM",  "CBlockNORM",    "CBlockXORM",     "CBlockARRMXIV", "CBlockACMXIV",
    "CBlockRAND",  "CBlockMOD",    "CBlockREM",     "CBlockLOG",      "CBlockFIX",    "CBlockROUND",
    "CBlockENCODER", "CBlockWORD2BIT", "CBlockSMC", "CBlockSMCE",     "CBlockPTO",    "CBlockPTOE",
    "CBlockMEM",   "CBlockCRC16",
};
const char* const kReferenceExcluded[] = {"CBlockAAMP", "CBlockADTRG", "CBlockAFILTER", "CBlockAVGVAL"};

// The inputs whose high-speed setting the program settings keep on loading.
constexpr int kHighSpeedInputLast = 103; // I000 to I003

// Does the block's class resolve its references? The answer depends on the
// class alone: it is found once per class (a load asks for every block).
bool ClassResolvesReferences(const CBlockObj* b)
{
    thread_local std::unordered_map<const CRuntimeClass*, bool> known;
    const auto [it, fresh] = known.try_emplace(b->GetRuntimeClass(), false);
    if (fresh) {
        const auto named = [b](const auto& names) {
            return std::any_of(std::begin(names), std::end(names), [b](const char* n) { return b->IsKindOfName(n); });
        };
        it->second = !named(kReferenceExcluded) && named(kReferenceClasses);
    }
    return it->second;
}

bool ResolvesReferences(const CBlockObj* b)
{
    if (InRange(b->m_nType, kClockTypeFirst, kTimeTypeLast))
        return false;
    return ClassResolvesReferences(b);
}

// Reads a map so that it holds its entries in the order they were stored:
// each bucket lists its newest entry first, and inserting puts an entry
// first, so the entries go in from the last to the first. Writing the map
// again then gives the same bytes.
void ReadEntry(CArchive& ar, CString& v) { ar >> v; }
void ReadEntry(CArchive& ar, SimInputRecord& v)
{
    BYTE b[sizeof(SimInputRecord)];
    ar.EnsureRead(b, sizeof(b));
    std::memcpy(&v, b, sizeof(b));
}
template <class Map>
void ReadMapInStoredOrder(CArchive& ar, Map& map)
{
    using V = std::remove_cvref_t<decltype(map[0u])>;
    const ULONGLONG n = ar.ReadCount();
    ar.CheckCount(n, std::is_same_v<V, CString> ? 5 : 4 + sizeof(V)); // a key and at least a length byte
    std::vector<std::pair<UINT, V>> entries(static_cast<size_t>(n));
    for (auto& [key, value] : entries) {
        ar >> key;
        ReadEntry(ar, value);
    }
    map.RemoveAll();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        map.SetAt(it->first, it->second);
}

[[noreturn]] void BadFormat(CArchive& ar) { ar.ThrowError(CArchiveException::badIndex); }
} // namespace

// What the view computes its first layout from: the diagram area, the page
// counts and the zoom, each as the editor itself can produce them.
void CZorelDoc::CheckViewFields(CArchive& ar) const
{
    const CRect& r = m_rectDiagram;
    auto extent = [](int lo, int hi) { return lo >= 0 && lo <= hi && hi <= kMaxDiagramCoord; };
    RequireStored(ar, extent(r.left, r.right) && extent(r.top, r.bottom));
    // At least one page; at most a page per unit of the largest diagram.
    RequireStored(ar, m_nPageLayout[0] >= 1 && m_nPageLayout[0] <= kMaxDiagramCoord && m_nPageLayout[1] >= 1 &&
                          m_nPageLayout[1] <= kMaxDiagramCoord);
    // The zoom steps run from 0.25 to 4.0; a NaN fails both comparisons.
    RequireStored(ar, m_fZoom >= kZoomMin && m_fZoom <= kZoomMax);
}

// ------------------------------------------------------------------ the stream

void CZorelDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeHeader(ar, nullptr);
        SerializeObjects(ar, nullptr);
        return;
    }
    // Read into a fresh set of objects; the present program goes back in
    // place when the stream cannot be read to its end.
    const CZorelDocStored saved = *this;
    CObList oldBlocks, oldLines, oldComments, oldLadder;
    auto take = [](CObList& to, CObList& from) {
        to.AddTail(static_cast<const CPtrListT<CObject*>*>(&from));
        from.RemoveAll();
    };
    take(oldBlocks, m_blockList);
    take(oldLines, m_lineList);
    take(oldComments, m_commentList);
    take(oldLadder, m_ladderList);
    LoadContext lc;
    try {
        SerializeHeader(ar, &lc);
        SerializeObjects(ar, &lc);
        // Bytes past the last record mean the records were read in another
        // layout than they were written in (or the file was damaged): what
        // was read is not the user's program, and saving it would lose it.
        if (ar.BytesLeft() != 0)
            BadFormat(ar);
    } catch (...) {
        DeleteObjects(m_blockList, m_lineList, m_commentList, m_ladderList);
        static_cast<CZorelDocStored&>(*this) = saved;
        take(m_blockList, oldBlocks);
        take(m_lineList, oldLines);
        take(m_commentList, oldComments);
        take(m_ladderList, oldLadder);
        throw;
    }
    DeleteObjects(oldBlocks, oldLines, oldComments, oldLadder);
    AdoptObjects();
}

void CZorelDoc::SerializeHeader(CArchive& ar, LoadContext* lc)
{
    const bool store = ar.IsStoring();
    HeaderFlags& hf = m_HeaderFlags;
    if (store) {
        // The writer writes these sections always, so the flags it writes say so.
        for (int i : {0, 1, 3, 4, 5, 6, 7, 8})
            hf.Set(i);
        ar.Write(hf.flags, sizeof(hf.flags));
    }
    else
        ar.EnsureRead(hf.flags, sizeof(hf.flags));

    Field(ar, m_nBeforeName);
    Fields(ar, m_nPageLayout);
    Field(ar, m_strExtra1);
    Field(ar, m_strExtra2);
    Field(ar, m_nExtraInt);
    Field(ar, m_strExtra3);
    Field(ar, m_strExtra4);
    Field(ar, m_strExtra5);
    Field(ar, m_rectDiagram);
    Field(ar, m_nMode);
    if (!store && m_nMode != DOC_MODE_FBD && m_nMode != DOC_MODE_LAD)
        BadFormat(ar);
    Field(ar, m_strProgramName);
    Field(ar, m_strProgramPassword);
    Field(ar, m_fZoom);
    if (!store)
        CheckViewFields(ar);
    Fields(ar, m_Settings.strTexts);
    Field(ar, m_Settings.bShowAtNewFile);
    Field(ar, m_Settings.strComment);
    Fields(ar, m_Settings.nProtect);

    if (store || hf.IsSet(5)) {
        for (CommPortRecord& p : m_ComPorts) {
            Fields(ar, p.nValues);
            Field(ar, p.strPort);
        }
    }
    if (!store && hf.IsSet(5)) {
        // Two ports never name the same PC port.
        CString& a = m_ComPorts[0].strPort;
        CString& b = m_ComPorts[1].strPort;
        CString& c = m_ComPorts[2].strPort;
        if (!b.IsEmpty() && b == a)
            b.Empty();
        if (!c.IsEmpty() && (c == a || c == b))
            c.Empty();
    }

    Field(ar, m_Settings.nParam5);
    Field(ar, m_Settings.bHasLogo);
    if (store) {
        if (m_Settings.bHasLogo) {
            std::vector<BYTE> logo = m_Settings.pLogo;
            logo.resize(LOGO_BYTES, 0);
            ar.Write(logo.data(), LOGO_BYTES);
        }
    } else if (m_Settings.bHasLogo) {
        m_Settings.pLogo.assign(LOGO_BYTES, 0);
        ar.EnsureRead(m_Settings.pLogo.data(), LOGO_BYTES);
    } else {
        m_Settings.pLogo.clear();
    }

    if (store)
        m_commentList.Serialize(ar);
    else
        ReadObjectList(ar, m_commentList, RUNTIME_CLASS(CBlockComment), *lc);

    if (m_nMode == DOC_MODE_LAD) {
        if (store) {
            m_NameMap.Serialize(ar);
            m_RecordMap.Serialize(ar);
        } else {
            ReadMapInStoredOrder(ar, m_NameMap);
            ReadMapInStoredOrder(ar, m_RecordMap);
        }
    }

    MachineRecord& m = m_Machine;
    if (store || hf.IsSet(0)) {
        if (store)
            ar << m.MachineType << m.wReserved1 << m.MachineVersion << m.wReserved2 << m.strSeriesName;
        else
            ar >> m.MachineType >> m.wReserved1 >> m.MachineVersion >> m.wReserved2 >> m.strSeriesName;
    } else {
        m.MachineType = 0x1188; // the oldest series
        GetDocumentShell().GetSeriesName(m.MachineType, &m.strSeriesName, &m.MachineVersion);
    }
    const BYTE series = GetSeriesByte();
    if (lc)
        lc->series = series;

    if (series >= 0x51 && (store || hf.IsSet(0))) {
        Field(ar, m_Settings.nNewerInt);
        m_Settings.byteTable.Serialize(ar);
        m_Settings.pointTable.Serialize(ar);
        Fields(ar, m_Settings.nParam);
        Fields(ar, m_MsgTextSettings);
        if (store || hf.IsSet(1))
            Fields(ar, m_Settings.nParamFlag1);
        if (store || hf.IsSet(3))
            Fields(ar, m_Settings.nParamFlag3);
    }
    if (store || hf.IsSet(4))
        m_Settings.HighSpeedInputs.Serialize(ar);
    if (series >= 0x53) {
        SerializeEthernet(ar, m_Settings.Ethernet);
        SerializeWifi(ar, m_Settings.Wifi);
    }
    if (store || hf.IsSet(6))
        Field(ar, m_nFlag6Value);
    if (series >= 0x53) {
        if (store) {
            if (m_bStoringForEdit)
                ar << int32_t(0) << DWORD(0) << DWORD(0) << DWORD(0);
            else
                ar << static_cast<int32_t>(GetDocumentShell().GetUseTcpLink()) << g_dwModuleAddress << g_dwModuleMask
                   << g_dwModuleGateway;
            m_LinkSettings[4] = 0;
            m_LinkSettings[5] = 0;
            Fields(ar, m_LinkSettings);
        } else {
            if (hf.IsSet(7))
                for (int i = 0; i < 4; ++i)
                    ar >> m_LinkSettings[i];
            if (hf.IsSet(8)) {
                Fields(ar, m_LinkSettings);
                m_LinkSettings[4] = 0;
                m_LinkSettings[5] = 0;
            }
        }
    }
}

void CZorelDoc::SerializeObjects(CArchive& ar, LoadContext* lc)
{
    if (ar.IsStoring()) {
        m_blockList.Serialize(ar);
        if (m_nMode == DOC_MODE_LAD)
            m_ladderList.Serialize(ar);
        m_lineList.Serialize(ar);
        for (CObject* o : m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (!b->IsKindOfName("CBlockMSGTEXT"))
                continue;
            auto* w = dynamic_cast<IMessageTextWidgets*>(b);
            for (int i = 0; i < 8; ++i) {
                if (w)
                    w->GetWidgetVector(i).Serialize(ar);
                else
                    ar.WriteCount(0);
            }
        }
        return;
    }
    ReadObjectList(ar, m_blockList, RUNTIME_CLASS(CBlockObj), *lc);
    if (m_nMode == DOC_MODE_LAD)
        ReadObjectList(ar, m_ladderList, RUNTIME_CLASS(CBlockObj), *lc);
    // Lines find their blocks by number (the number map) while they are read.
    ReadObjectList(ar, m_lineList, RUNTIME_CLASS(CConnectLineObj), *lc);
    FixUpAfterLoad(ar, *lc);
}

void CZorelDoc::ReadObjectList(CArchive& ar, CObList& list, const CRuntimeClass* cls, LoadContext& lc)
{
    ReadOwnedObjectList(ar, list, cls, lc.owned);
}

void CZorelDoc::ReadOwnedObjectList(CArchive& ar, CObList& list, const CRuntimeClass* cls,
                                    std::unordered_set<CObject*>& owned)
{
    const ULONGLONG n = ar.ReadCount();
    ar.CheckCount(n, 2);
    for (ULONGLONG i = 0; i < n; ++i) {
        CObject* o = ar.ReadObject(cls);
        // Every object has exactly one owner: no gaps, no object twice.
        if (!o || !owned.insert(o).second)
            BadFormat(ar);
        list.AddTail(o);
    }
}

bool CZorelDoc::AreDrawable(const CObList& blocks)
{
    for (CObject* o : blocks)
        if (!HasArea(static_cast<CBlockObj*>(o)->m_size))
            return false;
    return true;
}

// A widget stands on the line of its list (its grid row is the line + 1).
static bool StandsOnLine(CObject* o, int line)
{
    auto* w = dynamic_cast<IMessageTextWidget*>(o);
    return w && w->GetFirstRow() == line + 1;
}

void CZorelDoc::ReadWidgetVector(CArchive& ar, CObArray& vec, LoadContext& lc, int line)
{
    constexpr ULONGLONG kMaxWidgetsOnLine = 24; // one a cell at most
    for (CObject* o : vec)
        delete o;
    vec.RemoveAll();
    const ULONGLONG n = ar.ReadCount();
    ar.CheckCount(n, 2);
    if (line >= 0 && n > kMaxWidgetsOnLine)
        BadFormat(ar);
    if (n == 0)
        return;
    const CRuntimeClass* widget = CRuntimeClass::FromName("CWidget");
    if (!widget)
        ar.ThrowError(CArchiveException::badClass);
    for (ULONGLONG i = 0; i < n; ++i) {
        CObject* o = ar.ReadObject(widget);
        if (!o)
            continue;
        if (!lc.owned.insert(o).second)
            BadFormat(ar);
        vec.Add(o);
        if (line >= 0 && !StandsOnLine(o, line))
            BadFormat(ar);
    }
}

void CZorelDoc::ResolveReferences(CBlockObj* b, int count)
{
    for (int k = 0; k < count; ++k) {
        b->m_pRefBlock[k] = b->m_nRefBlock[k] >= kFunctionBlockFirst ? GetBlockByNumber(b->m_nRefBlock[k]) : nullptr;
        // A reference to no block is not in use: saving writes it as none.
        if (!b->m_pRefBlock[k])
            b->m_nPar[11 + k] = 0;
    }
}

int CZorelDoc::StoredReferenceCount(const CBlockObj* b, BYTE series)
{
    if (series >= 0x51)
        return ResolvesReferences(b) ? 4 : 0;
    if (b->IsKindOfName("CBlockDPR") || b->IsKindOfName("CBlockDDR") || b->IsKindOfName("CBlockPLR"))
        return 1;
    return b->IsKindOfName("CBlockCOUNTER") ? 2 : 0;
}

void CZorelDoc::FixUpAfterLoad(CArchive& ar, LoadContext& lc)
{
    const bool newer = lc.series >= 0x51;
    const bool flag0 = m_HeaderFlags.IsSet(0);
    const bool flag4 = m_HeaderFlags.IsSet(4);
    auto readWidgets = [&](CBlockObj* b) {
        auto* w = dynamic_cast<IMessageTextWidgets*>(b);
        if (!w)
            ar.ThrowError(CArchiveException::badClass);
        if (newer || flag0) {
            for (int i = 0; i < 8; ++i)
                ReadWidgetVector(ar, w->GetWidgetVector(i), lc, i % 4);
            return;
        }
        // Older form: one vector, element i the only widget of line i.
        CObArray all;
        try {
            ReadWidgetVector(ar, all, lc, -1);
            for (INT_PTR i = 0; i < all.GetSize() && i < 4; ++i)
                if (!StandsOnLine(all.GetAt(i), static_cast<int>(i)))
                    BadFormat(ar);
        } catch (...) {
            for (CObject* o : all)
                delete o;
            throw;
        }
        for (INT_PTR i = 0; i < all.GetSize(); ++i) {
            CObject* o = all.GetAt(i);
            if (i < 4) {
                CObArray& line = w->GetWidgetVector(static_cast<int>(i));
                for (CObject* old : line)
                    delete old;
                line.RemoveAll();
                line.Add(o);
            } else {
                delete o;
            }
        }
        all.RemoveAll();
    };
    auto highSpeed = [&](CBlockObj* b) {
        if (flag4 || !InRange(b->m_nNumber, kInputFirst, kHighSpeedInputLast))
            return;
        m_Settings.HighSpeedInputs.SetAtGrow(b->m_nNumber - kInputFirst,
                                             static_cast<BYTE>(static_cast<CBlockIn*>(b)->m_bHighSpeed & 0xFF));
    };

    for (CObject* o : m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        if (newer) {
            if (b->IsKindOfName("CBlockMSGTEXT")) {
                readWidgets(b);
            } else if (b->IsKindOfName("CBlockDataLog")) {
                if (auto* log = dynamic_cast<IDataLogItems*>(b)) {
                    log->SizeItemsToStoredCount();
                    for (int i = 0; i < log->GetItemCount(); ++i) {
                        const CString text = log->GetItemText(i);
                        log->SetItemBlock(i, (!text.IsEmpty() && text[0] == u'B')
                                                 ? GetBlockByNumber(log->GetItemNumber(i))
                                                 : nullptr);
                    }
                }
            } else if (const int kept = StoredReferenceCount(b, lc.series)) {
                ResolveReferences(b, kept);
            } else if (b->IsKindOf(RUNTIME_CLASS(CBlockIn))) {
                highSpeed(b);
            }
        } else {
            if (b->IsKindOfName("CBlockMSGTEXT"))
                readWidgets(b);
            else if (const int kept = StoredReferenceCount(b, lc.series))
                ResolveReferences(b, kept);
            else if (b->IsKindOf(RUNTIME_CLASS(CBlockIn)))
                highSpeed(b);
        }
    }
}

// ------------------------------------------------------------------ whole programs

void CZorelDoc::LoadProgram(const BYTE* data, size_t size, const CString& name)
{
    if (size > kMaxProgramFileBytes)
        AfxThrowArchiveException(CArchiveException::badIndex, name);
    LoadProgram(std::vector<BYTE>(data, data + size), name);
}

void CZorelDoc::LoadProgram(std::vector<BYTE> bytes, const CString& name)
{
    // The largest program the limits allow takes a few megabytes.
    if (bytes.size() > kMaxProgramFileBytes)
        AfxThrowArchiveException(CArchiveException::badIndex, name);
    // Every program begins with its header: an empty file is one cut short.
    if (bytes.empty())
        AfxThrowArchiveException(CArchiveException::endOfFile, name);
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.SetFileName(name);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
}

std::vector<BYTE> CZorelDoc::StoreProgram()
{
    CMemFile file(64 * 1024);
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

std::vector<BYTE> CZorelDoc::StoreProgramForEdit()
{
    m_bStoringForEdit = true;
    try {
        std::vector<BYTE> bytes = StoreProgram();
        m_bStoringForEdit = false;
        return bytes;
    } catch (...) {
        m_bStoringForEdit = false;
        throw;
    }
}

void CZorelDoc::NoteSettingsEdit(const std::vector<BYTE>& before)
{
    if (StoreProgramForEdit() == before)
        return;
    SetModifiedFlag(TRUE);
    m_UndoManager.SaveSnapshot(this);
}

void CZorelDoc::ClearProgram() { DeleteObjects(m_blockList, m_lineList, m_commentList, m_ladderList); }
