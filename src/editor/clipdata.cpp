/*
 * Turns a selection of diagram objects into two separate byte blocks and back: the objects
 * themselves, and a small record of the document they came from. Each writer fills an archive over
 * a memory file and detaches the bytes, and the matching reader takes the values back in the same
 * order, so a change to one needs the same change in the other. The readers load into local
 * variables and hand a result over only after the last check has passed.
 */
#include "editor/clipdata.h"

#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/storedranges.h"
#include "editor/blocktypes.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

const CString kClipName = u"diagram on the clipboard";

// Needs an open archive, so the size checks that run before one exists throw the exception
// directly with kClipName.
[[noreturn]] void Refuse(CArchive& ar) { ar.ThrowError(CArchiveException::badIndex); }

// The class the block factory makes for a type code.
const char* FactoryClassOf(int type)
{
    // The two jump codes are settled before the table lookup. A code the lookup does not know
    // falls back to CBlockObj, so the result is never null and can go straight into strcmp.
    if (type == kMaleJumpType)
        return "CBlockMale";
    if (type == kFemaleJumpType)
        return "CBlockFemale";
    const char* cls = BlockClassNameOf(type);
    return cls ? cls : "CBlockObj";
}

// Compares the class name itself, so an object of a derived class fails here although IsKindOf
// would accept it.
bool IsExactly(const CObject* o, const char* className)
{
    return std::strcmp(o->GetRuntimeClass()->m_lpszClassName, className) == 0;
}

// The list holds bare pointers, so RemoveAll alone would leak the objects.
void DeleteAll(CObList& list)
{
    for (CObject* o : list)
        delete o;
    list.RemoveAll();
}

bool IsContact(const CBlockObj* b) { return InRange(b->m_nType, kContactTypeFirst, kContactTypeLast); }

} // namespace

BOOL ClipSource::IsPresentRef(int number) const
{
    return std::find(presentRefs.begin(), presentRefs.end(), number) != presentRefs.end();
}

UINT DiagramClipFormat()
{
    // Registered on the first call and kept. Windows gives the same id for the same name in other
    // processes, so two running instances agree on it.
    static const UINT format = RegisterClipboardFormat(u"OvrinFABLogic");
    return format;
}

UINT ClipSourceFormat()
{
    static const UINT format = RegisterClipboardFormat(u"OvrinFABLogicSource");
    return format;
}

ClipSource ClipSourceOf(CZorelDoc* doc, const CObList& blocks)
{
    ClipSource s;
    s.nMode = doc->m_nMode;
    s.machine = doc->m_Machine;
    s.nCharSet[0] = doc->m_MsgTextSettings[0];
    s.nCharSet[1] = doc->m_MsgTextSettings[1];
    for (CObject* o : blocks) {
        auto* b = static_cast<CBlockObj*>(o);
        // Two contacts that read block 105 leave one entry, 105; if the document has no block 105
        // they leave none.
        if (IsContact(b) && doc->GetBlockByNumber(b->m_nRefNumber) && !s.IsPresentRef(b->m_nRefNumber))
            s.presentRefs.push_back(b->m_nRefNumber);
    }
    return s;
}

std::vector<BYTE> WriteClip(CObList& blocks, CObList& lines, CObList& comments)
{
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        blocks.Serialize(ar);
        lines.Serialize(ar);
        comments.Serialize(ar);
        // Close pushes the archive's buffer into the file and must come before Detach. With
        // bNoFlushOnDelete the destructor would not write the rest.
        ar.Close();
    }
    return file.Detach();
}

std::vector<BYTE> WriteClipSource(const ClipSource& s)
{
    CMemFile file(256);
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << static_cast<int32_t>(s.nMode) << s.machine.MachineType << s.machine.wReserved1
           << s.machine.MachineVersion << s.machine.wReserved2 << s.machine.strSeriesName
           << static_cast<int32_t>(s.nCharSet[0]) << static_cast<int32_t>(s.nCharSet[1]);
        ar.WriteCount(s.presentRefs.size());
        for (int n : s.presentRefs)
            ar << static_cast<int32_t>(n);
        ar.Close();
    }
    return file.Detach();
}

void ReadClip(const std::vector<BYTE>& bytes, CObList& blocks, CObList& lines, CObList& comments)
{
    if (bytes.size() > kMaxClipBytes)
        AfxThrowArchiveException(CArchiveException::badIndex, kClipName);
    if (bytes.empty())
        AfxThrowArchiveException(CArchiveException::endOfFile, kClipName);
    CObList b, l, c;
    try {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.SetFileName(kClipName);
        // One set goes through all three reads. DeleteAll frees each list on its own, so an object
        // held by two lists would be deleted twice.
        std::unordered_set<CObject*> owned;
        CZorelDoc::ReadOwnedObjectList(ar, b, RUNTIME_CLASS(CBlockObj), owned);
        CZorelDoc::ReadOwnedObjectList(ar, l, RUNTIME_CLASS(CConnectLineObj), owned);
        CZorelDoc::ReadOwnedObjectList(ar, c, RUNTIME_CLASS(CBlockComment), owned);
        if (ar.BytesLeft() != 0 || !CZorelDoc::AreDrawable(b))
            Refuse(ar);
        // Paste numbers a block anew by its class and type code together, and
        // finds the lines' ends by the numbers the blocks had: a block of
        // another kind's class would take another kind's number or none, and
        // a number twice, or below 100 where pin sources keep the rail's and
        // unwired codes, would join a line to the wrong block. A program file
        // holding one opens as stored; only its copy is refused.
        std::unordered_set<int> numbers;
        for (CObject* o : b) {
            auto* block = static_cast<CBlockObj*>(o);
            if (!IsExactly(block, FactoryClassOf(block->m_nType)) || block->m_nNumber < BLOCK_NUMBER_FIRST ||
                !numbers.insert(block->m_nNumber).second)
                Refuse(ar);
        }
        for (CObject* o : l)
            if (!IsExactly(o, "CConnectLineObj"))
                Refuse(ar);
        // A program file keeps a comment of no width or height as stored; a
        // refused paste loses nothing.
        for (CObject* o : c)
            if (!IsExactly(o, "CBlockComment") || !HasArea(static_cast<CBlockComment*>(o)->m_size))
                Refuse(ar);
        ar.Close();
    } catch (...) {
        DeleteAll(b);
        DeleteAll(l);
        DeleteAll(c);
        throw;
    }
    // Ownership passes to the caller here, after the last check; clearing the local lists leaves
    // each object with one owner.
    for (CObList* from : {&b, &l, &c}) {
        CObList& to = from == &b ? blocks : from == &l ? lines : comments;
        for (CObject* o : *from)
            to.AddTail(o);
        from->RemoveAll();
    }
}

void ReadClipSource(const std::vector<BYTE>& bytes, ClipSource* out)
{
    if (bytes.empty() || bytes.size() > 64 * 1024)
        AfxThrowArchiveException(CArchiveException::badIndex, kClipName);
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.SetFileName(kClipName);
    ClipSource s;
    int32_t mode = 0, set0 = 0, set1 = 0;
    ar >> mode >> s.machine.MachineType >> s.machine.wReserved1 >> s.machine.MachineVersion >>
        s.machine.wReserved2 >> s.machine.strSeriesName >> set0 >> set1;
    if (mode != DOC_MODE_FBD && mode != DOC_MODE_LAD)
        Refuse(ar);
    s.nMode = mode;
    s.nCharSet[0] = set0;
    s.nCharSet[1] = set1;
    const ULONGLONG n = ar.ReadCount();
    // 4 is the stored size of one number, as WriteClipSource writes each as an int32_t.
    ar.CheckCount(n, 4);
    for (ULONGLONG i = 0; i < n; ++i) {
        int32_t v = 0;
        ar >> v;
        s.presentRefs.push_back(v);
    }
    if (ar.BytesLeft() != 0)
        Refuse(ar);
    *out = std::move(s);
}
