// Stored records of the analog kinds and of the four kinds with fields of
// their own, byte by byte against the field tables, and what CopyTo carries.
#include "kindrig.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/latekinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The same record as schema 1 or 0 stored it: the schema-2 mark, and for
// schema 0 everything after the pin kinds, are absent.
std::vector<BYTE> OlderBlockRecord(CBlockObj& b, int schema)
{
    // Starts from the current record and cuts bytes off its end, which works because the older
    // schemas lack a closing stretch and nothing in the middle.
    std::vector<BYTE> r = RecordBytes(b);
    size_t tail = 4; // the modified mark
    // Only the sizes of these values matter: eleven integers, a text and a double, added to the
    // mark. A block whose own text had another length would be cut at the wrong place.
    if (schema == 0)
        tail += Bytes().i32(0).i32(0).i32(0).i32(0).i32(0).text(u"").i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).f64(0)
                    .v.size();
    r.resize(r.size() - tail);
    return r;
}

// The second-part values all differ from the defaults expected further down, for example active 0
// against 1 and 45 seconds against 30. A field that is dropped on loading or copying therefore
// shows up.
void FillAnalog(CBlockAnalog& a)
{
    a.m_nNumber = 9004;
    a.m_ptPos = CPoint(40, 80);
    a.m_size = CSize(40, 48);
    a.m_nSensor = 2;
    a.m_nRangeMin = -50;
    a.m_nRangeMax = 450;
    a.m_dGain = 0.25;
    a.m_nOffset = -7;
    a.m_nThreshold1 = 300;
    a.m_nThreshold2 = 120;
    a.m_nDecimals = 1;
    a.m_nScaleSetting1 = 3;
    a.m_nScaleSetting2 = 4;
    a.m_nPiSetting = 5;
    a.m_dKc = 1.75;
    a.m_bActive = 0;
    a.m_nTiMinutes = 2;
    a.m_nTiSeconds = 45;
    a.m_nDirection = 1;
}

// Lists the first part in stored order, nine integers and one double, read from the block's
// present values. The copy test also uses it to compare two blocks in one step, so a field left
// out here goes unchecked in both places.
Bytes FirstPart(const CBlockAnalog& a)
{
    Bytes b;
    b.i32(a.m_nSensor).i32(a.m_nRangeMin).i32(a.m_nRangeMax).f64(a.m_dGain).i32(a.m_nOffset);
    b.i32(a.m_nThreshold1).i32(a.m_nThreshold2).i32(a.m_nDecimals).i32(a.m_nScaleSetting1).i32(a.m_nScaleSetting2);
    return b;
}

// The fields that follow the first part from schema 1 on, again in stored order. A schema 0 record
// ends before them.
Bytes SecondPart(const CBlockAnalog& a)
{
    Bytes b;
    b.i32(a.m_nPiSetting).f64(a.m_dKc).i32(a.m_bActive).i32(a.m_nTiMinutes).i32(a.m_nTiSeconds).i32(a.m_nDirection);
    return b;
}

} // namespace

TEST(AnalogRecord, StoresBothPartsAfterTheBlockRecord)
{
    CBlockPI pi(818);
    FillAnalog(pi);
    // The base part comes from the block through RecordBytes, so this test checks what follows it:
    // the class header, then the first part, then the second.
    const std::vector<BYTE> expected =
        Bytes().newClass(2, "CBlockPI").raw(RecordBytes(pi)).raw(FirstPart(pi).v).raw(SecondPart(pi).v).v;
    EXPECT_EQ(StoreObject(&pi), expected);
    // Read back, stored again: the same bytes.
    std::unique_ptr<CObject> obj(LoadObject(expected));
    auto* back = dynamic_cast<CBlockPI*>(obj.get());
    ASSERT_NE(back, nullptr);
    // 1.75 has an exact binary form, as have the other gains used here, so plain equality is
    // enough.
    EXPECT_EQ(back->m_dKc, 1.75);
    EXPECT_EQ(back->m_nTiSeconds, 45);
    EXPECT_EQ(StoreObject(back), expected);
}

TEST(AnalogRecord, OlderSchemasReadAndSchema0KeepsTheSecondPartsDefaults)
{
    for (int schema = 0; schema <= 1; ++schema) {
        SCOPED_TRACE(schema);
        CBlockACOMP src(803);
        FillAnalog(src);
        Bytes bytes;
        // The schema number goes into the class header, and the bytes after it must match that
        // number: a shortened block record, then the first part, and the second for schema 1 only.
        bytes.newClass(schema, "CBlockACOMP").raw(OlderBlockRecord(src, schema)).raw(FirstPart(src).v);
        if (schema == 1)
            bytes.raw(SecondPart(src).v);
        std::unique_ptr<CObject> obj(LoadObject(bytes.v));
        auto* a = dynamic_cast<CBlockACOMP*>(obj.get());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_nLoadedSchema, schema);
        EXPECT_EQ(a->m_nThreshold2, 120);
        EXPECT_EQ(a->m_nScaleSetting2, 4);
        EXPECT_EQ(a->m_dGain, 0.25);
        // For schema 0 these fields are not in the bytes, so the expected values are what a new
        // block starts with. For schema 1 they are the ones from FillAnalog.
        EXPECT_EQ(a->m_nPiSetting, schema == 0 ? 0 : 5);
        EXPECT_EQ(a->m_dKc, schema == 0 ? 0.5 : 1.75);
        EXPECT_EQ(a->m_bActive, schema == 0 ? 1 : 0);
        EXPECT_EQ(a->m_nTiMinutes, schema == 0 ? 0 : 2);
        EXPECT_EQ(a->m_nTiSeconds, schema == 0 ? 30 : 45);
        EXPECT_EQ(a->m_nDirection, schema == 0 ? 0 : 1);
        // Expected to be the same for both older schemas, whichever fields were read.
        EXPECT_EQ(a->m_byFlags, 0x1F);
    }
}

TEST(AnalogRecord, AnUnknownSchemaIsRefused)
{
    CBlockACOMP src(803);
    // Apart from the number 3 the record is laid out as schema 2 would be, so the refusal has to
    // come from the schema number and not from a short or garbled record.
    const std::vector<BYTE> bytes =
        Bytes().newClass(3, "CBlockACOMP").raw(RecordBytes(src)).raw(FirstPart(src).v).raw(SecondPart(src).v).v;
    try {
        std::unique_ptr<CObject> obj(LoadObject(bytes));
        // Without this line a load that succeeds would let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    }
}

TEST(AnalogRecord, CopyToCarriesTheFirstPartAndBySomeClassesTheSecond)
{
    // The two flags are separate because PWM carries the direction but none of the other
    // second-part fields checked here, while PI carries them all and the comparator none.
    const struct {
        const char* name;
        std::function<CBlockAnalog*()> make;
        bool secondPart;
        bool direction;
    } rows[] = {
        {"comparator", [] { return new CBlockACOMP(803); }, false, false},
        {"PI", [] { return new CBlockPI(818); }, true, true},
        {"PWM", [] { return new CBlockPWM(819); }, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<CBlockAnalog> src(r.make()), dst(r.make());
        FillAnalog(*src);
        // Supplies the kind's own starting direction, so the row where it is not copied needs no
        // fixed number.
        const std::unique_ptr<CBlockAnalog> fresh(r.make());
        src->CopyTo(dst.get(), TRUE);
        EXPECT_EQ(FirstPart(*dst).v, FirstPart(*src).v);
        EXPECT_EQ(dst->m_nNumber, 9004);
        EXPECT_EQ(dst->m_ptPos, CPoint(40, 80));
        EXPECT_EQ(dst->m_dKc, r.secondPart ? 1.75 : 0.5);
        EXPECT_EQ(dst->m_nPiSetting, r.secondPart ? 5 : 0);
        EXPECT_EQ(dst->m_bActive, r.secondPart ? 0 : 1);
        EXPECT_EQ(dst->m_nTiSeconds, r.secondPart ? 45 : 30);
        EXPECT_EQ(dst->m_nDirection, r.direction ? 1 : fresh->m_nDirection);
        // A null target must be accepted without a crash; there is no result to check.
        src->CopyTo(nullptr, TRUE);
    }
}

// ------------------------------------------------------------------ kinds with fields of their own

namespace {

// The name serves twice, in the expected class header and in the runtime class lookup, so it must
// be the exact class name. The bytes in fields are written out by hand, independent of the block's
// values.
struct OwnFields {
    const char* name;
    std::function<CBlockObj*()> make; // filled with values of their own
    std::vector<BYTE> fields;         // after the block record
};

std::vector<OwnFields> OwnFieldKinds()
{
    return {
        {"CBlockABPO",
         [] {
             auto* b = new CBlockABPO(887);
             b->m_nOutputPin = 1;
             b->m_nMode = 2;
             // Larger than a signed 32-bit integer can hold, so it checks that the full unsigned
             // range survives. The cast below keeps the same four bytes.
             b->m_nPulseWidth = 3000000000u;
             b->m_nCycle = 7;
             return b;
         },
         Bytes().i32(1).i32(2).i32(static_cast<int>(3000000000u)).i32(7).v},
        {"CBlockMOV",
         [] {
             auto* b = new CBlockMOV(888);
             b->m_nDestArea = 1;
             b->m_nDestOffset = 17;
             return b;
         },
         Bytes().i32(1).i32(17).v},
        {"CBlockPowerMeter",
         [] {
             auto* b = new CBlockPowerMeter(889);
             b->m_nPrimaryCurrent = 100;
             b->m_nVoltage = 380;
             // Stored as a four-byte float: 2.5 has the bit pattern 0x40200000, which the table
             // writes as an integer.
             b->m_fAmplifier = 2.5f;
             b->m_nInterval = 15;
             b->m_nDataArea = 0;
             b->m_nDataOffset = 40;
             return b;
         },
         Bytes().i32(100).i32(380).i32(0x40200000).i32(15).i32(0).i32(40).v},
        {"CBlockConst",
         [] {
             auto* b = new CBlockConst(890);
             // A negative value, to check that the sign is kept in the four stored bytes.
             b->m_nConstant = -32768;
             return b;
         },
         Bytes().i32(-32768).v},
    };
}

} // namespace

TEST(LateKindRecord, FieldsFollowTheBlockRecordAndSurviveLoadingAndCopying)
{
    for (const OwnFields& k : OwnFieldKinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<CBlockObj> b(k.make());
        const std::vector<BYTE> expected = Bytes().newClass(2, k.name).raw(RecordBytes(*b)).raw(k.fields).v;
        EXPECT_EQ(StoreObject(b.get()), expected);
        std::unique_ptr<CObject> obj(LoadObject(expected));
        ASSERT_NE(obj, nullptr);
        // Storing the loaded object again compares all its fields at once, without naming them per
        // kind.
        EXPECT_EQ(StoreObject(obj.get()), expected);
        // A copy carries the kind's own fields.
        std::unique_ptr<CObject> copy(CRuntimeClass::FromName(k.name)->CreateObject());
        auto* target = static_cast<CBlockObj*>(copy.get());
        // CreateObject takes no type number, so the target is given the source's before the copy.
        target->m_nType = b->m_nType;
        b->CopyTo(target, TRUE);
        const std::vector<BYTE> copied = StoreObject(target);
        // Compares just the closing bytes, which are the kind's own fields. The block record in
        // front of them is not checked for the copy.
        EXPECT_EQ(std::vector<BYTE>(copied.end() - static_cast<long>(k.fields.size()), copied.end()), k.fields);
    }
}
