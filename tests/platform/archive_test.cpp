/*
 * Checks the byte format of the archive by writing values and objects, comparing the result with
 * streams built by hand, and reading it back. Store and Load run a lambda on an archive, while
 * Cat, Ascii and Le32 put the expected bytes together. Classes and objects share one row of index
 * numbers that starts at 1, so the expected tags depend on the order of writing. Four small
 * classes supply the objects, and a table of damaged streams fixes the cause reported for each
 * damage. The last test covers the class registry, which turns a name in a stream into an object.
 */
#include "platform/afx.h"
#include "platform/test_print.h"

#include "archive_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_set>

namespace {

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The closing NUL is not copied and no length is put in front; the streams below spell the length
// out themselves.
Bytes Ascii(const char* s) { return Bytes(s, s + std::strlen(s)); }

} // namespace

// Small stored classes: a plain one, a versionable one holding children, and
// one whose name is too long to be accepted from a stream.
class CArTestItem : public CObject {
    DECLARE_SERIAL(CArTestItem)
public:
    int32_t m_value = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
};
// The schema is 1 without the versionable bit, so a stream with another schema is refused before
// Serialize runs.
IMPLEMENT_SERIAL(CArTestItem, CObject, 1)

class CArTestNode : public CObject {
    DECLARE_SERIAL(CArTestNode)
public:
    ~CArTestNode() override
    {
        // A stream may hold the same child twice; delete each once.
        std::unordered_set<CObject*> seen;
        for (CObject* c : m_children)
            if (c && seen.insert(c).second)
                delete c;
    }
    CString m_name;
    CObList m_children;
    // Stays at -1 until the node is read from a stream, so a test can tell a stored schema 0 from
    // none.
    UINT m_loadedSchema = UINT(-1);
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_name;
        } else {
            // The schema is fetched first, while it is still that of this node; the children read
            // below bring schemas of their own.
            m_loadedSchema = ar.GetObjectSchema();
            // The archive hands a versionable class whatever schema was stored, so the class
            // itself has to refuse those newer than it knows.
            if (m_loadedSchema > 2)
                ar.ThrowError(CArchiveException::badSchema);
            ar >> m_name;
        }
        m_children.Serialize(ar);
    }
};
// The bit only marks the class as versionable; the schema proper is 2, and that is what goes into
// the stream.
IMPLEMENT_SERIAL(CArTestNode, CObject, VERSIONABLE_SCHEMA | 2)

class CArTestClassNameOfSixtyFourCharactersIsRefusedWhenReadFromStream : public CObject {
    DECLARE_SERIAL(CArTestClassNameOfSixtyFourCharactersIsRefusedWhenReadFromStream)
};
IMPLEMENT_SERIAL(CArTestClassNameOfSixtyFourCharactersIsRefusedWhenReadFromStream, CObject, 0)

// Creatable at run time but never stored: a stream must not be able to make one.
class CArTestDynOnly : public CObject {
    DECLARE_DYNCREATE(CArTestDynOnly)
};
IMPLEMENT_DYNCREATE(CArTestDynOnly, CObject)
static_assert(sizeof("CArTestClassNameOfSixtyFourCharactersIsRefusedWhenReadFromStream") - 1 == 64);

namespace {

// The tag 0xFFFF announces a new class. Then come the schema 1 and the name length 0x0B = 11 as
// 16-bit numbers, and the name without a NUL. The first object's data follow at once.
const Bytes kItemClassRecord = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00}, Ascii("CArTestItem")});

Bytes Le32(uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// ---------------------------------------------------------------- primitives

TEST(ArchiveText, WrittenFormByLength)
{
    struct Case {
        int length;
        Bytes prefix;
    };
    // FF FE FF marks a text of 16-bit characters. Its length takes one byte up to 254, then FF and
    // 16 bits up to 0xFFFD, and beyond that FF FF FF and 32 bits. 0xFFFE already needs the long
    // form, because FF with the 16-bit number 0xFFFE is the mark itself. 70000 is 0x11170, stored
    // as 70 11 01 00.
    const Case cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString text;
        for (int i = 0; i < c.length; ++i)
            text += static_cast<char16_t>(0x4E00 + i % 500);
        const Bytes out = Store([&](CArchive& ar) { ar << text; });
        ASSERT_EQ(out.size(), c.prefix.size() + 2 * static_cast<size_t>(c.length));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + c.prefix.size()), c.prefix);
        // The first character is 0x4E00, so its low byte 00 comes before 4E. An empty text has no
        // such bytes to look at.
        if (c.length > 0) {
            EXPECT_EQ(out[c.prefix.size()], 0x00);
            EXPECT_EQ(out[c.prefix.size() + 1], 0x4E);
        }
        CString back;
        Load(out, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back, text);
    }
}

TEST(ArchiveText, ReadsAnsiTextsThroughTheAnsiPage)
{
    // The code page is a global setting, so it is remembered here and put back at the end for the
    // tests that follow.
    const UINT saved = GetAnsiCodePage();
    struct Case {
        UINT page;
        Bytes bytes;
        CString expected;
    };
    Bytes longAnsi = {0xFF, 0x2C, 0x01};
    longAnsi.insert(longAnsi.end(), 300, 'x');
    // The 32-bit form may hold a small number. The length here is 3, and the reader must take the
    // form as it stands although one byte would have been enough.
    Bytes hugeLength = {0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'};
    // Without the mark the length counts bytes, not characters: in page 936 the four bytes D6 D0
    // CE C4 make two characters.
    const Case cases[] = {
        {1252, {0x04, 'c', 'a', 'f', 0xE9}, CString(u"caf\u00E9")},
        {1252, {0x00}, CString()},
        {1252, longAnsi, CString(u'x', 300)},
        {1252, hugeLength, CString(u"abc")},
        {936, {0x04, 0xD6, 0xD0, 0xCE, 0xC4}, CString(u"\u4E2D\u6587")},
        // A Unicode text whose length needs 32 bits.
        {1252, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00}, CString(u"A")},
    };
    for (const Case& c : cases) {
        SetAnsiCodePage(c.page);
        CString s;
        Load(c.bytes, [&](CArchive& ar) {
            ar >> s;
            // Nothing may be left over, otherwise a value stored after the text would be read from
            // the wrong place.
            EXPECT_EQ(ar.BytesLeft(), 0u);
        });
        EXPECT_EQ(s, c.expected);
    }
    SetAnsiCodePage(saved);
}

TEST(ArchivePrimitives, RoundTripLittleEndian)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Four units: the first character needs two, then follow a NUL and z. The explicit length
    // keeps the NUL from ending the string early.
    const CString tricky(std::u16string(u"\U0001F600\u0000z", 4));
    const Bytes out = Store([&](CArchive& ar) {
        ar << BYTE(0xAB) << WORD(0x1234) << int16_t(-2) << int32_t(-5) << uint32_t(0xDEADBEEF)
           << int64_t(-0x123456789LL) << uint64_t(0x0102030405060708ULL) << 1.5f << -0.0 << nan
           << tricky;
        // Counts switch to the long form later than text lengths do: 0xFFFE still fits 16 bits,
        // while 0xFFFF and above are written as FF FF and 32 bits.
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
        ar.WriteCount(0x12345);
        ar << CPoint(-1, 2) << CSize(3, 4) << CRect(5, 6, 7, 8);
    });
    // The head covers 1 + 2 + 2 + 4 + 4 = 13 bytes. Two 64-bit numbers follow, so the float starts
    // at 13 + 16 = 29.
    const Bytes expectedHead = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + expectedHead.size()), expectedHead);
    // 1.5f is 0x3FC00000.
    EXPECT_EQ(Bytes(out.begin() + 29, out.begin() + 33), (Bytes{0x00, 0x00, 0xC0, 0x3F}));
    const Bytes counts = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00};
    const Bytes geometry = Cat({Le32(uint32_t(-1)), Le32(2), Le32(3), Le32(4), Le32(5), Le32(6), Le32(7), Le32(8)});
    // Taken from the end, so the length of the text in front does not matter: 32 bytes of
    // geometry, and before them 2 + 6 + 6 = 14 bytes of counts.
    EXPECT_EQ(Bytes(out.end() - 32 - 14, out.end() - 32), counts);
    EXPECT_EQ(Bytes(out.end() - 32, out.end()), geometry);

    Load(out, [&](CArchive& ar) {
        BYTE b;
        WORD w;
        int16_t s16;
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        float f;
        double d0, dn;
        CString text;
        ar >> b >> w >> s16 >> i32 >> u32 >> i64 >> u64 >> f >> d0 >> dn >> text;
        EXPECT_EQ(b, 0xAB);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(s16, -2);
        EXPECT_EQ(i32, -5);
        EXPECT_EQ(u32, 0xDEADBEEFu);
        EXPECT_EQ(i64, -0x123456789LL);
        EXPECT_EQ(u64, 0x0102030405060708ULL);
        EXPECT_EQ(f, 1.5f);
        // -0.0 equals 0.0 and NaN does not equal itself, so these two need tests of their own
        // instead of a comparison.
        EXPECT_TRUE(std::signbit(d0));
        EXPECT_TRUE(std::isnan(dn));
        EXPECT_EQ(text, tricky);
        EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
        EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
        EXPECT_EQ(ar.ReadCount(), 0x12345u);
        CPoint p;
        CSize sz;
        CRect r;
        ar >> p >> sz >> r;
        EXPECT_EQ(p, CPoint(-1, 2));
        EXPECT_EQ(sz, CSize(3, 4));
        EXPECT_EQ(r, CRect(5, 6, 7, 8));
        EXPECT_EQ(ar.BytesLeft(), 0u);
    });
}

TEST(ArchiveFile, BuffersLargeAndSmallRecordsThroughAFile)
{
    CPrivateTempFolder folder("qfArchiveTest");
    const CString path = folder.FilePath(u"data.bin");
    CString big;
    for (int i = 0; i < 5000; ++i)
        big += static_cast<char16_t>(u'a' + i % 26);
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        // The buffer of 128 bytes is far smaller than the 10,000 bytes of the text, and the 4,000
        // bytes of numbers refill it many times. Both paths through the buffer are therefore used.
        CArchive ar(&f, CArchive::store, 128);
        for (int i = 0; i < 1000; ++i)
            ar << int32_t(i);
        ar << big << BYTE(7);
        // Closing writes out what is still in the buffer. It has to happen while f is open and
        // before the file is read again.
        ar.Close();
    }
    CFile f(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load, 128);
    EXPECT_EQ(ar.GetFileName(), path);
    for (int i = 0; i < 1000; ++i) {
        int32_t v;
        ar >> v;
        ASSERT_EQ(v, i);
    }
    CString back;
    BYTE last;
    ar >> back >> last;
    EXPECT_EQ(back, big);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST(ArchiveMode, WrongDirectionIsAnArchiveError)
{
    CMemFile f;
    CArchive store(&f, CArchive::store);
    BYTE b;
    try {
        store.Read(&b, 1);
        FAIL();
    } catch (const CArchiveException& e) {
        // The cause names what the archive can do, not what was tried: reading from a storing
        // archive gives writeOnly.
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    CArchive load(&f, CArchive::load);
    try {
        load << BYTE(1);
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

// ---------------------------------------------------------------- objects

TEST(ArchiveObjects, TagsForNewClassesKnownClassesAndBackReferences)
{
    CArTestItem a, b;
    a.m_value = 0x11;
    b.m_value = 0x22;
    const Bytes out = Store([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
    // The class gets index 1, a index 2 and b index 3. The tag 0x8001 means a new object of class
    // 1, 0x0002 refers back to a, and 0x0000 is the null pointer.
    const Bytes expected = Cat({kItemClassRecord, Le32(0x11), {0x01, 0x80}, Le32(0x22), {0x02, 0x00}, {0x00, 0x00}});
    EXPECT_EQ(out, expected);

    Load(out, [&](CArchive& ar) {
        std::unique_ptr<CObject> x(ar.ReadObject(nullptr));
        std::unique_ptr<CObject> y(ar.ReadObject(RUNTIME_CLASS(CArTestItem)));
        // A back-reference returns the very object read before, which x already owns, so it must
        // not be given a second owner.
        CObject* again = ar.ReadObject(nullptr);
        CObject* none = ar.ReadObject(nullptr);
        ASSERT_TRUE(x && y);
        EXPECT_EQ(again, x.get());
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(static_cast<CArTestItem*>(x.get())->m_value, 0x11);
        EXPECT_EQ(static_cast<CArTestItem*>(y.get())->m_value, 0x22);
    });
}

TEST(ArchiveObjects, IndicesFrom0x7FFFUseTheLongTags)
{
    // Class 1, objects 2..0x8000 of it; then class 0x8001 with objects 0x8002 and 0x8003.
    std::vector<CArTestItem> items(0x7FFF);
    CArTestNode n1, n2;
    const Bytes out = Store([&](CArchive& ar) {
        for (auto& it : items)
            ar << &it;
        ar << &n1 << &n2 << &n1;
    });
    // The first object takes the class record and 4 bytes of value. Each later one takes a 2-byte
    // tag and 4 bytes, which makes 6.
    const size_t itemsEnd = kItemClassRecord.size() + 4 + (items.size() - 1) * 6;
    const Bytes nodeClass = Cat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Ascii("CArTestNode")});
    const Bytes nodeRecord = {0xFF, 0xFE, 0xFF, 0x00, 0x00, 0x00};
    // 0x7FFF announces a 32-bit tag, in which the top bit marks a class. 0x80008001 is thus a new
    // object of class 0x8001, and the plain 0x8002 refers back to n1.
    const Bytes tail = Cat({nodeClass, nodeRecord, {0xFF, 0x7F}, Le32(0x80008001), nodeRecord, {0xFF, 0x7F}, Le32(0x8002)});
    ASSERT_EQ(out.size(), itemsEnd + tail.size());
    EXPECT_EQ(Bytes(out.begin() + itemsEnd, out.end()), tail);

    Load(out, [&](CArchive& ar) {
        std::vector<std::unique_ptr<CObject>> owned;
        for (size_t i = 0; i < items.size(); ++i)
            owned.emplace_back(ar.ReadObject(nullptr));
        CArTestNode* m1 = nullptr;
        CArTestNode* m2 = nullptr;
        CArTestNode* m3 = nullptr;
        ar >> m1 >> m2 >> m3;
        // m3 is the same object as m1 and is left out here, or it would be deleted twice.
        owned.emplace_back(m1);
        owned.emplace_back(m2);
        EXPECT_TRUE(m1 && m2 && m1 != m2);
        EXPECT_EQ(m3, m1);
    });
}

TEST(ArchiveObjects, VersionableClassHandsTheStoredSchemaToTheRecord)
{
    auto nodeStream = [](WORD schema) {
        // Builds a node with the given schema, the name "n" and a child count of 0.
        return Cat({{0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), 0x0B, 0x00}, Ascii("CArTestNode"), {0xFF, 0xFE, 0xFF, 0x01, 'n', 0x00}, {0x00, 0x00}});
    };
    for (WORD schema : {0, 1, 2}) {
        Load(nodeStream(schema), [&](CArchive& ar) {
            EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));
            std::unique_ptr<CArTestNode> n(static_cast<CArTestNode*>(ar.ReadObject(RUNTIME_CLASS(CArTestNode))));
            ASSERT_TRUE(n);
            EXPECT_EQ(n->m_loadedSchema, schema);
            EXPECT_EQ(n->m_name, CString(u"n"));
            // Once the object is complete the schema is back at -1, as it was before: it is valid
            // only while a record is being read.
            EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));
        });
    }
    // Written with the current schema, without the versionable bit.
    CArTestNode n;
    // Bytes 0 and 1 are the new-class tag, so byte 2 is the low byte of the schema.
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &n; })[2], 0x02);
}

TEST(ArchiveObjects, NestedObjectsAndSharedChildrenRoundTrip)
{
    auto* root = new CArTestNode;
    root->m_name = u"root";
    auto* shared = new CArTestItem;
    shared->m_value = 42;
    auto* sub = new CArTestNode;
    sub->m_name = u"sub";
    sub->m_children.AddTail(shared);
    root->m_children.AddTail(sub);
    // The same item hangs below both root and sub, so the stream holds it once and then a
    // reference to it. The null child after it must keep its place in the list.
    root->m_children.AddTail(shared);
    root->m_children.AddTail(static_cast<CObject*>(nullptr));
    std::unique_ptr<CArTestNode> keepRoot(root);
    // sub's copy of shared is owned by root; keep sub from deleting it twice.
    const Bytes out = Store([&](CArchive& ar) { ar << root; });
    sub->m_children.RemoveAll();

    Load(out, [&](CArchive& ar) {
        CArTestNode* back = nullptr;
        ar >> back;
        std::unique_ptr<CArTestNode> own(back);
        ASSERT_TRUE(back);
        // The three GetNext calls below need three elements, so a wrong count has to end the check
        // here.
        ASSERT_EQ(back->m_children.GetCount(), 3);
        POSITION pos = back->m_children.GetHeadPosition();
        auto* bsub = DYNAMIC_DOWNCAST(CArTestNode, back->m_children.GetNext(pos));
        auto* bshared = DYNAMIC_DOWNCAST(CArTestItem, back->m_children.GetNext(pos));
        CObject* third = back->m_children.GetNext(pos);
        ASSERT_TRUE(bsub && bshared);
        // The shared child is owned by the root; take it out of sub before anything can fail.
        const INT_PTR subCount = bsub->m_children.GetCount();
        CObject* subChild = subCount ? bsub->m_children.GetHead() : nullptr;
        bsub->m_children.RemoveAll();
        EXPECT_EQ(back->m_name, CString(u"root"));
        EXPECT_EQ(bsub->m_name, CString(u"sub"));
        EXPECT_EQ(third, nullptr);
        EXPECT_EQ(bshared->m_value, 42);
        EXPECT_EQ(subCount, 1);
        // The same address and not just the same value: reading must bring back one shared item,
        // not two copies.
        EXPECT_EQ(subChild, bshared);
    });
}

TEST(ArchiveObjects, NonSerializableClassCannotBeWritten)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    CObject* plain = new CPen(PS_SOLID, 1, 0);
    // A failed write does not take the object over, so the test still has to delete it.
    std::unique_ptr<CObject> own(plain);
    EXPECT_THROW(ar << plain, CNotSupportedException);
}

// ---------------------------------------------------------------- damaged streams

struct Damaged {
    const char* name;
    Bytes bytes;
    std::function<void(CArchive&)> read;
    int cause;
};

// The objects are held as they are read, so those before the damage are freed when the exception
// passes through. Streams that read well must not contain back-references here, since one object
// would then get two owners.
void ReadObjects(CArchive& ar, int n)
{
    std::vector<std::unique_ptr<CObject>> owned;
    for (int i = 0; i < n; ++i)
        owned.emplace_back(ar.ReadObject(nullptr));
}

// The first node brings the class record, and each further one adds the tag 0x8001, an empty name
// and a child count of 1. depth must be at least 1.
Bytes NestedNodes(int depth)
{
    // Built by hand: each node holds one child, the innermost none.
    Bytes out = Cat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Ascii("CArTestNode"), {0xFF, 0xFE, 0xFF, 0x00, 0x01, 0x00}});
    for (int i = 1; i < depth; ++i)
        out = Cat({out, {0x01, 0x80, 0xFF, 0xFE, 0xFF, 0x00, 0x01, 0x00}});
    // The last two bytes are the child count of the innermost node, so clearing the low one turns
    // 1 into 0.
    out[out.size() - 2] = 0x00; // the innermost has no children
    return out;
}

TEST(ArchiveDamaged, EveryDamageRaisesItsArchiveError)
{
    auto object = [](CArchive& ar) { ReadObjects(ar, 1); };
    auto twoObjects = [](CArchive& ar) { ReadObjects(ar, 2); };
    auto text = [](CArchive& ar) {
        CString s;
        ar >> s;
    };
    auto dword = [](CArchive& ar) {
        DWORD d;
        ar >> d;
    };
    const std::string name63(63, 'C');
    // The cause depends on where a stream breaks. A cut inside a class record is badClass, while a
    // cut in a tag or in plain data is endOfFile. An index that is too high, is 0 for a class or
    // names the wrong sort of entry is badIndex. The name of 64 characters is refused although
    // such a class exists. Sequences with huge counts must end as endOfFile, when the stream runs
    // out.
    const Damaged cases[] = {
        {"empty stream", {}, dword, CArchiveException::endOfFile},
        {"short int", {0x01, 0x02}, dword, CArchiveException::endOfFile},
        {"text shorter than its length", {0xFF, 0xFE, 0xFF, 0x05, 'a', 0x00}, text, CArchiveException::endOfFile},
        {"ansi text shorter than its length", {0x03, 'a'}, text, CArchiveException::endOfFile},
        {"text with a 4G length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, text, CArchiveException::endOfFile},
        {"cut after the long tag", {0xFF, 0x7F, 0x01, 0x00}, object, CArchiveException::endOfFile},
        {"object index not yet seen", {0x05, 0x00}, object, CArchiveException::badIndex},
        {"long object index not yet seen", Cat({{0xFF, 0x7F}, Le32(0x3FFFFFF0)}), object, CArchiveException::badIndex},
        {"class index not yet seen", {0x03, 0x80}, object, CArchiveException::badIndex},
        {"class index 0", {0x00, 0x80}, object, CArchiveException::badIndex},
        {"class index naming an object", Cat({kItemClassRecord, Le32(1), {0x02, 0x80}}), twoObjects, CArchiveException::badIndex},
        {"object index naming a class", Cat({kItemClassRecord, Le32(1), {0x01, 0x00}}), twoObjects, CArchiveException::badIndex},
        {"unknown class", Cat({{0xFF, 0xFF, 0x00, 0x00, 0x03, 0x00}, Ascii("CXy")}), object, CArchiveException::badClass},
        {"class name of 64 characters", Cat({{0xFF, 0xFF, 0x00, 0x00, 0x40, 0x00}, Ascii("CArTestClassNameOfSixtyFourCharactersIsRefusedWhenReadFromStream")}), object, CArchiveException::badClass},
        {"class name length beyond the stream", Cat({{0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}, Ascii(name63.c_str())}), object, CArchiveException::badClass},
        {"class record cut in the header", {0xFF, 0xFF, 0x01}, object, CArchiveException::badClass},
        {"class record cut in the name", {0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00, 'C', 'A'}, object, CArchiveException::badClass},
        {"class name with a NUL inside its length", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}, Ascii("CArTestItem"), {0x00, 'x'}, Le32(1)}), object, CArchiveException::badClass},
        {"class that cannot be created", Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x00}, Ascii("CPen")}), object, CArchiveException::badClass},
        {"class that is creatable but not stored", Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0x00}, Ascii("CArTestDynOnly")}), object, CArchiveException::badClass},
        {"a collection as an object", Cat({{0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00}, Ascii("CObList"), {0x00, 0x00}}), object, CArchiveException::badClass},
        {"other schema of a fixed class", Cat({{0xFF, 0xFF, 0x07, 0x00, 0x0B, 0x00}, Ascii("CArTestItem"), Le32(1)}), object, CArchiveException::badSchema},
        {"schema the record refuses", Cat({{0xFF, 0xFF, 0x03, 0x00, 0x0B, 0x00}, Ascii("CArTestNode"), {0xFF, 0xFE, 0xFF, 0x00, 0x00, 0x00}}), object, CArchiveException::badSchema},
        {"object of another class than requested",
         Cat({kItemClassRecord, Le32(1)}),
         [](CArchive& ar) { std::unique_ptr<CObject> o(ar.ReadObject(RUNTIME_CLASS(CArTestNode))); },
         CArchiveException::badClass},
        {"back-reference of another class than requested",
         Cat({kItemClassRecord, Le32(1), {0x02, 0x00}}),
         [](CArchive& ar) {
             // The first object is owned before the second read, which throws and so returns
             // nothing that would need an owner.
             std::unique_ptr<CObject> a(ar.ReadObject(nullptr));
             ar.ReadObject(RUNTIME_CLASS(CArTestNode));
         },
         CArchiveException::badClass},
        {"object list longer than the stream", Cat({{0xFF, 0xFF}, Le32(0x7FFFFFFF), {0x00, 0x00}}),
         [](CArchive& ar) {
             CObList l;
             l.Serialize(ar);
         },
         CArchiveException::endOfFile},
        {"object vector longer than the stream", Cat({{0xFF, 0xFF}, Le32(0xFFFFFFF0), {0x00, 0x00}}),
         [](CArchive& ar) {
             CObArray a;
             a.Serialize(ar);
         },
         CArchiveException::endOfFile},
        {"byte sequence longer than the stream", {0x0A, 0x00, 1, 2, 3},
         [](CArchive& ar) {
             CByteArray a;
             a.Serialize(ar);
         },
         CArchiveException::endOfFile},
        {"byte sequence of 4G", Cat({{0xFF, 0xFF}, Le32(0xFFFFFFFF), {1, 2, 3}}),
         [](CArchive& ar) {
             CByteArray a;
             a.Serialize(ar);
         },
         CArchiveException::endOfFile},
        {"point sequence longer than the stream", Cat({{0xFF, 0xFF}, Le32(0xFFFFFFF0), Le32(1), Le32(2), Le32(3)}),
         [](CArchive& ar) {
             // A point takes 8 bytes, so the 12 bytes present hold one and a half. The count times
             // 8 does not fit 32 bits either, and that product must not wrap to a small size.
             CPointArray a;
             a.Serialize(ar);
         },
         CArchiveException::endOfFile},
        {"text sequence longer than the stream", Cat({{0xFF, 0xFF}, Le32(0xFFFFFFF0), {0x00}}),
         [](CArchive& ar) {
             CStringArray a;
             a.Serialize(ar);
         },
         CArchiveException::endOfFile},
        {"text map longer than the stream", Cat({{0xE8, 0x03}, Le32(1), {0x00}}),
         [](CArchive& ar) {
             // The count E8 03 promises 1000 entries, but just one follows: the key 1 with an
             // empty text.
             CMapUIntToString m;
             m.Serialize(ar);
         },
         CArchiveException::endOfFile},
        {"record map longer than the stream", Cat({{0x02, 0x00}, Le32(1), Bytes(20, 0)}),
         [](CArchive& ar) {
             // Each entry is a 4-byte key and a record of 20 bytes. The count says two and the
             // stream holds one.
             struct R {
                 BYTE b[20];
             };
             CMapUIntToRecord<R> m;
             m.Serialize(ar);
         },
         CArchiveException::endOfFile},
        {"objects nested without end", NestedNodes(CArchive::nMaxObjectDepth + 1), object, CArchiveException::badIndex},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Load(c.bytes, c.read);
            // Notes the missing error without ending the test, so the remaining rows are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST(ArchiveDamaged, NestingUpToTheLimitIsRead)
{
    // The counterpart of the last damaged stream, which is one level deeper: exactly
    // nMaxObjectDepth nodes must still load.
    Load(NestedNodes(CArchive::nMaxObjectDepth), [](CArchive& ar) {
        std::unique_ptr<CObject> root(ar.ReadObject(nullptr));
        int depth = 0;
        // Follows the first child downwards and counts the nodes until one has no children.
        for (auto* n = static_cast<CArTestNode*>(root.get()); n; ++depth)
            n = n->m_children.IsEmpty() ? nullptr : static_cast<CArTestNode*>(n->m_children.GetHead());
        EXPECT_EQ(depth, CArchive::nMaxObjectDepth);
    });
}

TEST(ArchiveDamaged, MessagesNameTheFile)
{
    struct Case {
        int cause;
        const char16_t* text;
    };
    const Case cases[] = {
        {CArchiveException::badIndex, u"prog.qfb has a bad format."},
        {CArchiveException::badClass, u"prog.qfb contained an unexpected object."},
        {CArchiveException::badSchema, u"prog.qfb contains an incorrect schema."},
        {CArchiveException::endOfFile, u"An attempt was made to access prog.qfb past its end."},
        {CArchiveException::genericException, u"An unknown error occurred while accessing prog.qfb."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CArchiveException(c.cause, u"prog.qfb").GetErrorMessage(), CString(c.text));
    // Without a file name the message speaks of an unnamed file instead of leaving a gap.
    EXPECT_EQ(CArchiveException(CArchiveException::badIndex).GetErrorMessage(), CString(u"an unnamed file has a bad format."));

    // A thrown error carries the archive's file name.
    CMemFile f;
    CArchive ar(&f, CArchive::load);
    ar.SetFileName(u"/x/a.qld");
    try {
        DWORD d;
        ar >> d;
        FAIL();
    } catch (const CException& e) {
        // The name appears exactly as it was set, with its folder. Catching the base class shows
        // that the message is reachable without knowing the kind of exception.
        EXPECT_EQ(e.GetErrorMessage(), CString(u"An attempt was made to access /x/a.qld past its end."));
    }
}

// ---------------------------------------------------------------- runtime classes

TEST(RuntimeClass, RegistryKindAndCreation)
{
    const CRuntimeClass* node = CRuntimeClass::FromName("CArTestNode");
    // The registry returns the class's own description and not a copy, so comparing pointers is
    // enough to tell classes apart.
    ASSERT_EQ(node, RUNTIME_CLASS(CArTestNode));
    EXPECT_TRUE(node->IsVersionable());
    // Schema() gives the number without the versionable bit, which IsVersionable() reports
    // separately.
    EXPECT_EQ(node->Schema(), 2u);
    EXPECT_FALSE(RUNTIME_CLASS(CArTestItem)->IsVersionable());
    EXPECT_EQ(RUNTIME_CLASS(CArTestItem)->Schema(), 1u);
    EXPECT_EQ(node->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_STREQ(node->m_lpszClassName, "CArTestNode");
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);

    // The new object belongs to the caller.
    std::unique_ptr<CObject> o(node->CreateObject());
    ASSERT_TRUE(o);
    EXPECT_EQ(o->GetRuntimeClass(), node);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(o->IsKindOf(RUNTIME_CLASS(CArTestItem)));
    // A cast to an unrelated class gives a null pointer instead of failing, so the result has to
    // be checked before use.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CArTestItem, o.get()), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CArTestNode, o.get()), o.get());

    // Exceptions carry class descriptions too and can be told apart by kind, but they cannot be
    // stored in an archive.
    const CArchiveException e(CArchiveException::badClass);
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(e.IsKindOf(RUNTIME_CLASS(CFileException)));
    EXPECT_FALSE(e.IsSerializable());
}

} // namespace
