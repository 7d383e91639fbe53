/*
 * Checks the collection classes by storing them to byte vectors, comparing those with hand-built
 * sequences, and loading them back. Store and LoadAll wrap the archive work, and Le32 builds the
 * expected integers. The map test pins entry order, since that order decides the stored bytes. The
 * round-trip test sends six collections through one archive, so loading must follow the storing
 * order and objects shared between collections stay shared. The last test covers list positions
 * and array growth in memory only.
 */
#include "platform/afx.h"
#include "platform/test_print.h"

#include "archive_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads bytes with read, which must take every one of them.
template <class R>
void LoadAll(const Bytes& bytes, R read)
{
    // A nonzero remainder means the reader consumed less than the writer produced, which would
    // shift everything stored after it.
    EXPECT_EQ(Load(bytes, read), 0u);
}

// Low byte first whatever the host's order: 0x121 gives 21 01 00 00, and uint32_t(-2) gives FE FF
// FF FF.
Bytes Le32(uint32_t v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// Bytes only, so there is no padding and a stored map entry is the 4-byte key followed by exactly
// these 20 bytes.
struct Record20 {
    BYTE b[20];
};

} // namespace

class CColTestItem : public CObject {
    DECLARE_SERIAL(CColTestItem)
public:
    BYTE m_v = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_v;
        else
            ar >> m_v;
    }
};
// The class name's length (12) and schema 0 both appear in the stored class tag, so changing
// either breaks the expected head bytes in StoredFormsRoundTrip.
IMPLEMENT_SERIAL(CColTestItem, CObject, 0)

namespace {

TEST(MapUIntToString, StoresInHashBucketOrderNewestFirst)
{
    // Buckets: 0x10, 0x120 and 0x121 share bucket 1; 5 is in bucket 0; 0x20 in bucket 2.
    CMapUIntToString m;
    // The bucket is (key >> 4) % 17: 0x120 >> 4 is 18, which wraps to 1 and so meets 0x10.
    for (UINT k : {0x10u, 0x120u, 5u, 0x20u, 0x121u})
        m.SetAt(k, CString::Formatted(u"%X", k));
    m.SetAt(0x120, u"again"); // an existing key keeps its place
    std::vector<UINT> order;
    m.ForEach([&](UINT k, const CString&) { order.push_back(k); });
    EXPECT_EQ(order, (std::vector<UINT>{5, 0x121, 0x120, 0x10, 0x20}));

    const Bytes out = Store([&](CArchive& ar) { m.Serialize(ar); });
    Bytes expected = {0x05, 0x00};
    auto entry = [&](UINT k, std::initializer_list<BYTE> text) {
        const Bytes key = Le32(k);
        expected.insert(expected.end(), key.begin(), key.end());
        // The last prefix byte counts UTF-16 units, not bytes: "121" takes 6 bytes and gets 3. One
        // byte is enough only for short texts like these.
        expected.insert(expected.end(), {0xFF, 0xFE, 0xFF, BYTE(text.size() / 2)});
        expected.insert(expected.end(), text);
    };
    entry(5, {'5', 0});
    entry(0x121, {'1', 0, '2', 0, '1', 0});
    entry(0x120, {'a', 0, 'g', 0, 'a', 0, 'i', 0, 'n', 0});
    entry(0x10, {'1', 0, '0', 0});
    entry(0x20, {'2', 0, '0', 0});
    EXPECT_EQ(out, expected);

    // Keys 17 buckets apart collide; removal keeps the rest in order.
    CMapUIntToString c;
    c[0] = u"a";
    c[17 << 4] = u"b";
    c[1 << 4] = u"c";
    // Key 0 sits behind the newer 17 << 4 in bucket 0, so this unlinks from the end of a chain;
    // the second call finds nothing.
    EXPECT_TRUE(c.RemoveKey(0));
    EXPECT_FALSE(c.RemoveKey(0));
    order.clear();
    c.ForEach([&](UINT k, const CString&) { order.push_back(k); });
    EXPECT_EQ(order, (std::vector<UINT>{17 << 4, 1 << 4}));

    // A reader takes any order and gives back the same map.
    CMapUIntToString back;
    LoadAll(out, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 5);
    CString v;
    EXPECT_TRUE(back.Lookup(0x120, v));
    EXPECT_EQ(v, CString(u"again"));
    EXPECT_FALSE(back.Lookup(0x122, v));
    // ...and writes it back byte for byte, colliding keys included.
    EXPECT_EQ(Store([&](CArchive& ar) { back.Serialize(ar); }), out);

    CMapUIntToRecord<Record20> rec;
    for (UINT k : {0x10u, 0x120u, 0x121u})
        rec[k].b[0] = BYTE(k);
    const Bytes recOut = Store([&](CArchive& ar) { rec.Serialize(ar); });
    CMapUIntToRecord<Record20> recBack;
    // Putting entries in newest first, in file order, would turn 0x121, 0x120, 0x10 into the
    // reverse, so loading has to preserve chain order for the bytes to match.
    LoadAll(recOut, [&](CArchive& ar) { recBack.Serialize(ar); });
    EXPECT_EQ(Store([&](CArchive& ar) { recBack.Serialize(ar); }), recOut);
}

TEST(Collections, StoredFormsRoundTrip)
{
    CObList list;
    CObArray vec;
    CByteArray bytes;
    CPointArray points;
    CStringArray texts;
    CMapUIntToRecord<Record20> records;
    // Owns the objects; the list and array are given raw pointers to them.
    std::vector<std::unique_ptr<CColTestItem>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(std::make_unique<CColTestItem>());
        items.back()->m_v = BYTE(10 + i);
    }
    list.AddTail(items[0].get());
    list.AddTail(items[1].get());
    vec.Add(items[2].get());
    vec.Add(nullptr);
    // Already stored through the list, so the archive writes a reference to it instead of a second
    // copy.
    vec.Add(items[0].get());
    bytes.Add(1);
    bytes.Add(0xFF);
    points.Add(CPoint(1, -2));
    points.Add(CPoint(300, 4));
    texts.Add(u"one");
    texts.Add(CString());
    Record20 r{};
    for (int i = 0; i < 20; ++i)
        r.b[i] = BYTE(i + 1);
    records.SetAt(7, r);

    const Bytes out = Store([&](CArchive& ar) {
        list.Serialize(ar);
        vec.Serialize(ar);
        bytes.Serialize(ar);
        points.Serialize(ar);
        texts.Serialize(ar);
        records.Serialize(ar);
    });
    // The byte sequence, the point sequence and the record map, byte for byte.
    const Bytes byteSeq = {0x02, 0x00, 0x01, 0xFF};
    Bytes pointSeq = {0x02, 0x00};
    for (uint32_t v : {1u, uint32_t(-2), 300u, 4u})
        for (BYTE b : Le32(v))
            pointSeq.push_back(b);
    Bytes recordMap = {0x01, 0x00, 0x07, 0x00, 0x00, 0x00};
    for (int i = 0; i < 20; ++i)
        recordMap.push_back(BYTE(i + 1));
    const Bytes textSeq = {0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x03, 'o', 0, 'n', 0, 'e', 0, 0xFF, 0xFE, 0xFF, 0x00};
    // Matched from the end of the output, so the length of the object data before it need not be
    // known.
    const Bytes tail = [&] {
        Bytes t = byteSeq;
        t.insert(t.end(), pointSeq.begin(), pointSeq.end());
        t.insert(t.end(), textSeq.begin(), textSeq.end());
        t.insert(t.end(), recordMap.begin(), recordMap.end());
        return t;
    }();
    // Stops the test before end() - tail.size() could point ahead of the buffer. The tail is 64
    // bytes, so this also covers the 8-byte head comparison.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(Bytes(out.end() - tail.size(), out.end()), tail);
    // The list and vector: count, objects with tags, back-reference for the repeat, null tag.
    const Bytes head = {0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + head.size()), head);

    CObList list2;
    CObArray vec2;
    CByteArray bytes2;
    CPointArray points2;
    CStringArray texts2;
    CMapUIntToRecord<Record20> records2;
    LoadAll(out, [&](CArchive& ar) {
        list2.Serialize(ar);
        vec2.Serialize(ar);
        bytes2.Serialize(ar);
        points2.Serialize(ar);
        texts2.Serialize(ar);
        records2.Serialize(ar);
    });
    // Loading creates new objects that need an owner. vec2[2] is left out because it is the list's
    // head again, and owning it twice would delete it twice.
    std::vector<std::unique_ptr<CObject>> owned;
    for (CObject* o : list2)
        owned.emplace_back(o);
    owned.emplace_back(vec2[0]);
    ASSERT_EQ(list2.GetCount(), 2);
    ASSERT_EQ(vec2.GetSize(), 3);
    EXPECT_EQ(static_cast<CColTestItem*>(list2.GetHead())->m_v, 10);
    EXPECT_EQ(static_cast<CColTestItem*>(list2.GetTail())->m_v, 11);
    EXPECT_EQ(static_cast<CColTestItem*>(vec2[0])->m_v, 12);
    EXPECT_EQ(vec2[1], nullptr);
    // Pointer equality, not equal contents: the repeat must resolve to the one loaded object.
    EXPECT_EQ(vec2[2], list2.GetHead());
    EXPECT_EQ(bytes2.Vector(), bytes.Vector());
    ASSERT_EQ(points2.GetSize(), 2);
    EXPECT_EQ(points2[1], CPoint(300, 4));
    ASSERT_EQ(texts2.GetSize(), 2);
    EXPECT_EQ(texts2[0], CString(u"one"));
    Record20 got{};
    ASSERT_TRUE(records2.Lookup(7, got));
    EXPECT_EQ(std::memcmp(got.b, r.b, 20), 0);
}

TEST(Collections, ListPositionsAndTypedAccess)
{
    CTypedPtrList<CObList, CColTestItem*> l;
    CColTestItem a, b, c;
    // The position keeps naming b while neighbours are added around it, so it can still serve
    // InsertAfter and RemoveAt.
    const POSITION pb = l.AddTail(&b);
    l.AddHead(&a);
    l.InsertAfter(pb, &c);
    std::vector<CColTestItem*> seen;
    for (CColTestItem* it : l)
        seen.push_back(it);
    EXPECT_EQ(seen, (std::vector<CColTestItem*>{&a, &b, &c}));
    EXPECT_EQ(l.Find(&c), l.FindIndex(2));
    l.RemoveAt(pb);
    POSITION pos = l.GetTailPosition();
    // GetPrev returns the element at pos and then steps back, leaving pos null once the head has
    // been returned.
    EXPECT_EQ(l.GetPrev(pos), &c);
    EXPECT_EQ(l.GetPrev(pos), &a);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(l.GetCount(), 2);

    CArray<int> arr;
    // Growing an empty array fills the gap with zeros: {0,0,0,9}. The insert makes {1,0,0,0,9},
    // and removing two from index 1 leaves {1,0,9}.
    arr.SetAtGrow(3, 9);
    arr.InsertAt(0, 1);
    arr.RemoveAt(1, 2);
    EXPECT_EQ(arr.Vector(), (std::vector<int>{1, 0, 9}));
}

} // namespace
