// The program file: byte-exact empty programs, the optional sections by
// header flag, series and mode, round trips of every block-model class, and
// damaged files.
#include "doc_test_util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Writes a program file field by field as the format lists it, with values
// that differ from every default, so that a reader shows which sections it took.
struct FileBuilder {
    // Build clears this buffer and returns a copy of it, so one builder can serve many programs in
    // a row.
    std::vector<BYTE> out;
    // Values go out as they lie in memory, without padding or alignment, so the order of the calls
    // is the file layout.
    void Raw(const void* p, size_t n) { out.insert(out.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n); }
    void I32(int32_t v) { Raw(&v, 4); }
    void U16(WORD v) { Raw(&v, 2); }
    // A text is the bytes FF FE FF, a one-byte length in characters, then two bytes per character:
    // "PROG" becomes FF FE FF 04 and eight bytes, an empty text just four bytes. This is the short
    // form of a CString in an archive, so texts must stay below 255 characters.
    void Text(const char16_t* s)
    {
        const size_t n = std::char_traits<char16_t>::length(s);
        const BYTE head[4] = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(n)};
        Raw(head, 4);
        Raw(s, n * 2);
    }
    // The two-byte form that CArchive::WriteCount uses for counts below 0xFFFF.
    void Count(WORD n) { U16(n); }
    // The first two are equal on purpose: the reader has to drop the repeated text. The port test
    // puts its own literals here before it calls Build.
    const char16_t* ports[3] = {u"COM1", u"COM1", u"COM3"};

    std::vector<BYTE> Build(unsigned flags, int mode, WORD machine)
    {
        out.clear();
        BYTE hf[100];
        // Bit i of flags turns header byte i from 0xAA (section absent) to 0x55 (present). For
        // 0x021 that is bytes 0 and 5; bytes 9 to 99 stay 0xAA in any case.
        std::memset(hf, 0xAA, sizeof(hf));
        for (int i = 0; i < 9; ++i)
            if (flags & (1u << i))
                hf[i] = 0x55;
        Raw(hf, 100);
        const bool f0 = flags & 1;
        I32(7);
        for (int i = 0; i < 10; ++i)
            I32(i + 2);
        Text(u"a"), Text(u"b"), I32(3), Text(u"c"), Text(u"d"), Text(u"e");
        I32(0), I32(0), I32(1500), I32(900);
        // With empty texts before it the mode sits at byte 184: 100 flag bytes, 4 and 40 for the
        // eleven integers, 24 for five empty texts and one integer, then 16 for four integers. The
        // offsets used further down rest on this layout.
        I32(mode);
        Text(u"PROG"), Text(u"PASS");
        const float zoom = 1.5f;
        Raw(&zoom, 4);
        for (int i = 0; i < 10; ++i)
            Text(i == 6 ? u"" : u"t");
        I32(0), Text(u"note");
        for (int v : {1, 1, 6000, 80, -10})
            I32(v);
        // The port section has no count of its own: three times twelve integers and a text. A
        // reader that mistakes the flag is therefore off by the whole section and misreads what
        // follows.
        if (flags & (1u << 5))
            for (const char16_t* port : ports) {
                for (int i = 0; i < 12; ++i)
                    I32(100 + i);
                Text(port);
            }
        I32(9), I32(1);
        // The cast wraps at 256, so byte 300 holds 44. The length 960 is fixed and stored nowhere.
        for (int i = 0; i < 960; ++i)
            out.push_back(static_cast<BYTE>(i));
        Count(0); // comments
        // Function block programs carry neither map, not even a zero count. A ladder program gets
        // one name and one five-integer record, both under key 100.
        if (mode == 2) {
            Count(1), I32(100), Text(u"Start");
            Count(1), I32(100);
            for (int v : {0, 5, 1, 50, 3})
                I32(v);
        }
        // Without flag 0 no machine type is written, and the later sections follow series 0x11
        // whatever machine was asked for. The test and the reader have to apply the same fallback.
        const BYTE series = static_cast<BYTE>(f0 ? machine >> 8 : 0x11);
        if (f0)
            U16(machine), U16(0), U16(0xC100), U16(0), Text(u"Series");
        if (series >= 0x51 && f0) {
            I32(0);
            Count(32);
            for (int i = 0; i < 32; ++i)
                out.push_back(static_cast<BYTE>(i + 1));
            // This count stands for pairs: 32 entries, but 64 integers.
            Count(32);
            for (int i = 0; i < 64; ++i)
                I32(i);
            for (int v : {4, 3, 2, 1})
                I32(v);
            for (int v = 1; v <= 7; ++v)
                I32(v);
            // Flags 1 and 3 count only inside the newer-series section. With flags 0x00B, machine
            // 0x1188 gets neither pair of integers, while 0x5188 gets both.
            if (flags & (1u << 1))
                I32(11), I32(12);
            if (flags & (1u << 3))
                I32(13), I32(14);
        }
        // Flag 4 stands outside the series check, so the eight high-speed inputs can appear for an
        // old series too.
        if (flags & (1u << 4)) {
            Count(8);
            for (int i = 0; i < 8; ++i)
                out.push_back(static_cast<BYTE>(1 + i));
        }
        if (series >= 0x53) {
            // Sorted back by element the values fall from 9 to 2, so the third element is 7
            // although it is stored last. A reader that takes them in plain order would put 6
            // there.
            for (int v : {9, 8, 6, 5, 4, 3, 2, 7}) // stored order 1, 2, 4, 5, 6, 7, 8, 3
                I32(v);
            for (int i = 0; i < 7; ++i)
                Text(u"peer");
            for (int i = 0; i < 7; ++i)
                I32(i + 1);
            for (int i = 0; i < 7; ++i)
                U16(static_cast<WORD>(600 + i));
            for (int v : {1, 2, 3, 4})
                I32(v);
            Text(u"x"), Text(u"y");
            // Here too the third element comes last, this time out of seven. The values equal
            // their element numbers, so the third must read back as 3.
            for (int v : {1, 2, 4, 5, 6, 7, 3})
                I32(v);
            for (int i = 0; i < 7; ++i)
                Text(u"w");
            for (int i = 0; i < 7; ++i)
                I32(i);
            for (int i = 0; i < 7; ++i)
                U16(static_cast<WORD>(700 + i));
            for (int v : {1, 2, 3, 4, 5})
                I32(v);
            Text(u"s"), Text(u"p");
            for (int v : {1, 2, 3, 4})
                I32(v);
            Text(u"q"), Text(u"r");
            I32(5);
            Text(u"u"), Text(u"v");
            for (int v : {6, 7, 8, 9})
                I32(v);
        }
        // Like flag 4, this one does not depend on the series.
        if (flags & (1u << 6))
            I32(0x123456);
        if (series >= 0x53) {
            // The two link sections are independent. When both flags are set, the thirteen values
            // follow the four and replace them: element 1 is first the address value and ends as
            // 21.
            if (flags & (1u << 7))
                for (int v : {0, static_cast<int>(0xC0A8010A), static_cast<int>(0xFFFFFF00), static_cast<int>(0xC0A80101)})
                    I32(v);
            if (flags & (1u << 8))
                for (int v = 0; v < 13; ++v)
                    I32(v == 4 || v == 5 ? 0 : 20 + v);
        }
        // The tail is made of empty lists. A function block program ends in two counts, four
        // bytes; a ladder program has one more list between blocks and lines and ends in six.
        // WithBlocks and the damage tests cut and patch by these sizes.
        Count(0); // blocks
        if (mode == 2)
            Count(0);
        Count(0); // lines
        return out;
    }
};

// The nine low bits, one for each header byte that Build can switch.
constexpr unsigned kAllFlags = 0x1FF;

std::vector<BYTE> StoreBlocks(std::initializer_list<CObject*> objects)
{
    // Takes ownership: the objects are deleted once written, so callers must not use their
    // pointers afterwards. One archive serves the whole list because it writes a class name once
    // and refers back to it for later objects of that class.
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar.WriteCount(objects.size());
        for (CObject* o : objects)
            ar << o;
        // Close flushes the archive's buffer into the memory file; Detach would otherwise hand
        // over a list with its end missing.
        ar.Close();
    }
    for (CObject* o : objects)
        delete o;
    return f.Detach();
}

// A stored program whose lists are empty, with these blocks and still no lines in their place.
std::vector<BYTE> WithBlocks(std::vector<BYTE> program, std::initializer_list<CObject*> objects)
{
    // Cuts the two empty counts, blocks and lines, off the end. This fits function block programs
    // only, since a ladder program has a third list between them.
    program.resize(program.size() - 4);
    const auto blocks = StoreBlocks(objects);
    program.insert(program.end(), blocks.begin(), blocks.end());
    program.push_back(0), program.push_back(0); // no lines
    return program;
}
} // namespace

TEST_F(DocTest, EmptyProgramsAreWrittenByteForByte)
{
    for (int mode : {1, 2}) {
        auto doc = NewDoc(mode);
        const CString path = folder.FilePath(mode == 1 ? u"empty.qfb" : u"empty.qld");
        ASSERT_TRUE(doc->DoSave(path));
        // The stored fixture pins the exact bytes. A round trip alone would not notice a change
        // made to writer and reader alike.
        EXPECT_EQ(ReadFileBytes(path), ReadTestData(mode == 1 ? "document/empty_fbd.qfb" : "document/empty_lad.qld"))
            << "mode " << mode;
        auto again = Load(ReadFileBytes(path));
        EXPECT_EQ(again->StoreProgram(), ReadFileBytes(path));
    }
}

TEST_F(DocTest, HeaderFlagsSeriesAndModeDecideTheSections)
{
    // The sets differ in few sections, so a failure points to one of them: 0x00B has flags 0, 1
    // and 3, 0x013 has 0, 1 and 4, 0x0C1 has the four link values alone, 0x141 the thirteen alone,
    // and 0x1E1 both.
    const unsigned cases[] = {0x000, 0x001, 0x021, 0x00B, 0x013, 0x0C1, 0x141, 0x1E1, kAllFlags};
    FileBuilder builder;
    // One machine from each side of the two limits: below 0x51, from 0x51 up to 0x53, and at 0x53.
    for (WORD machine : {WORD(0x1188), WORD(0x5188), WORD(0x5388)})
        for (int mode : {1, 2})
            for (unsigned flags : cases) {
                SCOPED_TRACE(testing::Message() << "machine " << std::hex << machine << " mode " << mode << " flags "
                                                << flags);
                // An untouched document supplies the expected values wherever a section is absent.
                const CZorelDoc fresh;
                auto doc = Load(builder.Build(flags, mode, machine));
                const bool f0 = flags & 1;
                const BYTE series = f0 ? machine >> 8 : 0x11;
                EXPECT_EQ(doc->m_Machine.MachineType, f0 ? machine : 0x1188);
                EXPECT_EQ(doc->m_nMode, mode);
                EXPECT_EQ(doc->m_strProgramName, u"PROG");
                EXPECT_EQ(doc->m_Settings.nProtect[2], 6000);
                EXPECT_EQ(doc->m_Settings.pLogo.size(), 960u);
                // Ports only with flag 5, and the second port's equal text is dropped.
                EXPECT_EQ(doc->m_ComPorts[1].nValues[0], (flags & 0x20) ? 100 : 1);
                EXPECT_EQ(doc->m_ComPorts[0].strPort, (flags & 0x20) ? u"COM1" : u"");
                EXPECT_EQ(doc->m_ComPorts[1].strPort, u"");
                EXPECT_EQ(doc->m_ComPorts[2].strPort, (flags & 0x20) ? u"COM3" : u"");
                // Maps in ladder programs only.
                EXPECT_EQ(doc->m_NameMap.GetCount(), mode == 2 ? 1 : 0);
                EXPECT_EQ(doc->m_RecordMap.GetCount(), mode == 2 ? 1 : 0);
                // The newer-series section, with its parts under flags 1 and 3.
                const bool newer = series >= 0x51;
                EXPECT_EQ(doc->m_MsgTextSettings[6], newer ? 7 : fresh.m_MsgTextSettings[6]);
                EXPECT_EQ(doc->m_Settings.nParamFlag1[1], newer && (flags & 2) ? 12 : 0);
                EXPECT_EQ(doc->m_Settings.nParamFlag3[0], newer && (flags & 8) ? 13 : 0);
                EXPECT_EQ(doc->m_Settings.HighSpeedInputs[7], (flags & 0x10) ? 8 : 0);
                const bool newest = series >= 0x53;
                EXPECT_EQ(doc->m_Settings.Ethernet.nLead[2], newest ? 7 : 0);
                EXPECT_EQ(doc->m_Settings.Ethernet.nTrail[2], newest ? 3 : 0);
                EXPECT_EQ(doc->m_Settings.Wifi.nF[3], newest ? 9 : 0);
                EXPECT_EQ(doc->m_nFlag6Value, (flags & 0x40) ? 0x123456 : 0xFFFFFF);
                // Link settings: four from flag 7, overwritten by the thirteen of flag 8.
                const int expect1 = newest && (flags & 0x100) ? 21
                                    : newest && (flags & 0x80) ? static_cast<int>(0xC0A8010A)
                                                               : fresh.m_LinkSettings[1];
                // Three outcomes by precedence: 21 from the thirteen values, else the second of
                // the four, else the default. An older series keeps the default even with both
                // flags set.
                EXPECT_EQ(doc->m_LinkSettings[1], expect1);
                EXPECT_EQ(doc->m_LinkSettings[12], newest && (flags & 0x100) ? 32 : 0);
                if (flags == kAllFlags) {
                    // What was read is written back as it was (the reader dropped the repeated port text).
                    doc->m_ComPorts[1].strPort = u"COM1";
                    // Putting the dropped text back first is what makes a byte comparison
                    // possible, because the builder wrote it twice.
                    EXPECT_EQ(doc->StoreProgram(), builder.Build(flags, mode, machine));
                }
            }
}

TEST_F(DocTest, PortTextsAreMadeUniqueOnLoad)
{
    // The first port to hold a text keeps it and later equals become empty, so three times COM1
    // leaves one. Empty texts may repeat.
    const struct {
        const char16_t* stored[3];
        const char16_t* read[3];
    } cases[] = {
        {{u"COM1", u"COM1", u"COM3"}, {u"COM1", u"", u"COM3"}},
        {{u"COM1", u"COM2", u"COM1"}, {u"COM1", u"COM2", u""}},
        {{u"COM1", u"COM2", u"COM2"}, {u"COM1", u"COM2", u""}},
        {{u"COM1", u"COM1", u"COM1"}, {u"COM1", u"", u""}},
        {{u"", u"COM2", u"COM2"}, {u"", u"COM2", u""}},
        {{u"", u"", u""}, {u"", u"", u""}},
        {{u"COM1", u"COM2", u"COM3"}, {u"COM1", u"COM2", u"COM3"}},
    };
    FileBuilder builder;
    for (const auto& c : cases) {
        // Replaces the builder's default ports. Just the pointers are copied, which is enough
        // because the texts are literals.
        std::copy(std::begin(c.stored), std::end(c.stored), builder.ports);
        auto doc = Load(builder.Build(kAllFlags, 1, 0x5388));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(doc->m_ComPorts[i].strPort.ToUtf8(), CString(c.read[i]).ToUtf8())
                << "case " << &c - cases << ", port " << i + 1;
    }
}

TEST_F(DocTest, FileWithoutOptionalSectionsReadsDefaultsAndGetsAllFlagsOnOpen)
{
    FileBuilder builder;
    // Flag 2 absent: the stored pin kinds are refilled once, on Open.
    auto* in = new CBlockIn(600);
    // The block goes into the file without passing through AddBlock, so its number and size are
    // set by hand.
    in->m_nNumber = 100;
    in->m_size = CSize(25, 36);
    // A kind that differs from the expected one, so that the check for PIN_DIGITAL below proves
    // the refill took place.
    in->m_nPinKind[10] = 3;
    // Flags 0 leave the machine record out, so the 0x5388 given here does not reach the file and
    // the document must come up as 0x1188.
    const auto bytes = WithBlocks(builder.Build(0, 1, 0x5388), {in});
    const CString path = WriteFile(u"old.qfb", bytes);

    auto doc = std::make_unique<CZorelDoc>();
    // Opening, unlike Load, runs the steps that follow reading: the refill, the series name and
    // the flags.
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->m_Machine.MachineType, 0x1188);
    // Name and version are the test shell's answer: the high byte 0x11 selects its first row, and
    // a series below 0x51 gets version 0xB100.
    EXPECT_EQ(doc->m_Machine.strSeriesName, u"Tovak Series B1.XX");
    EXPECT_EQ(doc->m_Machine.MachineVersion, 0xB100);
    EXPECT_EQ(shell.GetCurrentMachineType(), 0x1188);
    EXPECT_EQ(shell.m_strShownSeries, u"Tovak Series B1.XX");
    // Opening raises the nine known flags to 0x55 and leaves the remaining 91 bytes as they were.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(doc->m_HeaderFlags.flags[i], i < 9 ? 0x55 : 0xAA) << i;
    ASSERT_EQ(doc->m_blockList.GetCount(), 1);
    EXPECT_EQ(static_cast<CBlockObj*>(doc->m_blockList.GetHead())->m_nPinKind[10], PIN_DIGITAL);
    EXPECT_EQ(doc->m_ComPorts[0].nValues[8], 200);
    // Bringing the older file up to date must not count as an edit by the user.
    EXPECT_FALSE(doc->IsModified());
}

namespace {
// One object of every class of the block model in a ladder program.
void FillWithEveryClass(CZorelDoc& doc)
{
    auto* rail = new CPowerBusObj(951);
    rail->SetOwnerDocument(&doc);
    // The rail goes straight into the ladder list, so its owner was set by hand just before.
    doc.m_ladderList.AddTail(rail);
    // Added first, so it is the head of the block list, where the round trip test looks for it.
    auto* plain = new CBlockObj(601, 0);
    plain->m_strName = u"cursor";
    plain->m_nPar[5] = 42;
    plain->m_dPar = 2.5;
    plain->m_strPar = u"param";
    ASSERT_TRUE(doc.AddBlock(plain));
    // The code below picks blocks by index and casts them: 0 is the input, 13 the logic gate, 14
    // the make contact, 17 the relay coil. New entries belong at the end, or those indexes must
    // move too.
    CBlockObj* blocks[] = {
        MakeBlock<CBlockIn>(600),       MakeBlock<CBlockFKey>(611),      MakeBlock<CBlockShift>(602),
        MakeBlock<CBlockLow>(603),      MakeBlock<CBlockHigh>(604),      MakeBlock<CBlockOut>(605),
        MakeBlock<CBlockOpenX>(606),    MakeBlock<CBlockFlag>(607),      MakeBlock<CBlockRM>(612),
        MakeBlock<CBlockAnalogIn>(608), MakeBlock<CBlockAnalogOut>(609), MakeBlock<CBlockAnalogFlag>(610),
        MakeBlock<CBlockRAM>(613),      MakeBlock<CBlockLogic>(300),     MakeBlock<CBlockMake>(700),
        MakeBlock<CBlockBreak>(701),    MakeBlock<CBlockAContact>(702),  MakeBlock<CBlockRelayCoil>(703),
        MakeBlock<CBlockInvOut>(704),   MakeBlock<CBlockAOutLAD>(705),   MakeBlock<CBlockMale>(900),
        MakeBlock<CBlockFemale>(901),
    };
    int x = 50;
    for (CBlockObj* b : blocks) {
        b->m_ptPos = CPoint(x, 100);
        x += 60;
        ASSERT_TRUE(doc.AddBlock(b));
    }
    static_cast<CBlockIn*>(blocks[0])->m_bHighSpeed = 1;
    static_cast<CBlockLogic*>(blocks[13])->m_nLogicWord = 5;
    auto* rung = new CConnectLineObj;
    // Block -1 stands for the power rail, which is not in the block list. The other number is read
    // after AddBlock, when the block has its place in the document.
    rung->m_nBlock1 = -1, rung->m_nPin1 = 10, rung->m_nBlock2 = blocks[14]->m_nNumber, rung->m_nPin2 = 0;
    rung->m_route.Add(CPoint(28, 120)), rung->m_route.Add(CPoint(230, 120));
    doc.AddLine(rung);
    auto* line = new CConnectLineObj;
    line->m_nBlock1 = blocks[14]->m_nNumber, line->m_nPin1 = 10, line->m_nBlock2 = blocks[17]->m_nNumber;
    line->m_route.Add(CPoint(280, 120)), line->m_route.Add(CPoint(300, 120)), line->m_route.Add(CPoint(300, 140));
    doc.AddLine(line);
    auto* comment = new CBlockComment;
    comment->m_strText = u"Pump\r\nstation";
    comment->m_nLines = 2;
    doc.AddComment(comment);
    // Keys 100, 372 and 644 share a hash bucket: its order must survive the round trip.
    doc.m_NameMap[100] = u"Start";
    // The keys lie 272 apart, which is 16 times 17. Under the classic MFC hash, the key shifted
    // right by four over 17 buckets, they give 6, 23 and 40, and each leaves remainder 6.
    doc.m_NameMap[372] = u"Stop";
    doc.m_NameMap[644] = u"Reset";
    doc.m_RecordMap[100] = SimInputRecord{0, 5, 1, 50, 3};
    doc.m_RecordMap[372] = SimInputRecord{1, 0, 0, 9999, 0};
}
} // namespace

TEST_F(DocTest, EveryBlockModelClassRoundTripsByteForByte)
{
    auto doc = NewDoc(2);
    FillWithEveryClass(*doc);
    const std::vector<BYTE> first = doc->StoreProgram();
    auto loaded = Load(first);
    // Storing again compares every stored field at once; the checks below cover what bytes do not
    // show, such as owners and resolved pointers.
    EXPECT_EQ(loaded->StoreProgram(), first);

    // Has to stop the test on a difference, because the loop below steps both lists and tests only
    // the first position.
    ASSERT_EQ(loaded->m_blockList.GetCount(), doc->m_blockList.GetCount());
    POSITION a = doc->m_blockList.GetHeadPosition(), b = loaded->m_blockList.GetHeadPosition();
    while (a) {
        auto* x = static_cast<CBlockObj*>(doc->m_blockList.GetNext(a));
        auto* y = static_cast<CBlockObj*>(loaded->m_blockList.GetNext(b));
        EXPECT_STREQ(x->GetRuntimeClass()->m_lpszClassName, y->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(x->m_nNumber, y->m_nNumber);
        EXPECT_EQ(y->GetOwnerDocument(), loaded.get());
    }
    auto* plain = static_cast<CBlockObj*>(loaded->m_blockList.GetHead());
    EXPECT_STREQ(plain->GetRuntimeClass()->m_lpszClassName, "CBlockObj");
    EXPECT_EQ(plain->m_nType, 601);
    EXPECT_EQ(plain->m_nPar[5], 42);
    EXPECT_EQ(plain->m_dPar, 2.5);
    EXPECT_EQ(plain->m_strPar, u"param");
    // Lines find their blocks again; the rung's -1 is the power rail.
    auto* rung = static_cast<CConnectLineObj*>(loaded->m_lineList.GetHead());
    // Pointers are not in the file; loading has to find them again from the stored numbers.
    EXPECT_EQ(rung->m_pBlock1, loaded->GetPowerRail());
    EXPECT_EQ(rung->m_pBlock2, loaded->GetBlockByNumber(rung->m_nBlock2));
    EXPECT_STREQ(loaded->GetPowerRail()->GetRuntimeClass()->m_lpszClassName, "CPowerBusObj");
    EXPECT_EQ(static_cast<CBlockComment*>(loaded->m_commentList.GetHead())->m_strText, u"Pump\r\nstation");
}

TEST_F(DocTest, SavingClearsChangedMarksOnlyInTheFile)
{
    auto doc = NewDoc();
    auto* out = MakeBlock<CBlockOut>(605);
    ASSERT_TRUE(doc->AddBlock(out));
    out->m_bModified = 1;
    // A snapshot keeps the mark.
    EXPECT_EQ(static_cast<CBlockObj*>(Load(doc->StoreProgram())->m_blockList.GetHead())->m_bModified, 1);
    const CString path = folder.FilePath(u"marks.qfb");
    ASSERT_TRUE(doc->DoSave(path));
    // Saving clears the mark on the live block as well as in the file, while the StoreProgram call
    // above left it set.
    EXPECT_EQ(out->m_bModified, 0);
    EXPECT_EQ(static_cast<CBlockObj*>(Load(ReadFileBytes(path))->m_blockList.GetHead())->m_bModified, 0);
}

TEST_F(DocTest, DamagedFilesOpenNothingAndLeaveTheFileAlone)
{
    auto doc = NewDoc(2);
    FillWithEveryClass(*doc);
    const CString good = folder.FilePath(u"good.qld");
    ASSERT_TRUE(doc->DoSave(good));
    const std::vector<BYTE> original = ReadFileBytes(good);

    struct Damage {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // The two cuts fall in different places: 40 bytes off the end hit the lists, while 300 bytes
    // from the start end within the settings.
    std::vector<BYTE> truncated(original.begin(), original.end() - 40);
    std::vector<BYTE> inHeader(original.begin(), original.begin() + 300);
    // An empty program whose block list claims 60000 blocks.
    std::vector<BYTE> hugeCount = NewDoc(2)->StoreProgram();
    // An empty ladder program ends in three two-byte counts, so the block count starts six bytes
    // from the end. Low byte first, 0x60 and 0xEA make 0xEA60, which is 60000.
    hugeCount[hugeCount.size() - 6] = 0x60, hugeCount[hugeCount.size() - 5] = 0xEA;
    std::vector<BYTE> badMode = original;
    // Adds up to byte 184, where the mode lies as long as the header texts are empty. The 6 * 4
    // covers five empty texts and one integer. Only 1 and 2 are modes.
    badMode[100 + 4 + 40 + 6 * 4 + 16] = 7;
    for (const Damage& d : {Damage{"truncated block list", truncated}, Damage{"cut in the settings", inHeader},
                            Damage{"huge count", hugeCount}, Damage{"unknown mode", badMode}}) {
        SCOPED_TRACE(d.what);
        const CString path = WriteFile(u"damaged.qld", d.bytes);
        // The sink belongs to the fixture and collects boxes across rows; without clearing it, the
        // count of one would fail from the second row on.
        sink.Clear();
        auto opened = std::make_unique<CZorelDoc>();
        EXPECT_FALSE(opened->OnOpenDocument(path));
        EXPECT_TRUE(opened->m_blockList.IsEmpty());
        // A refused file must keep its bytes, so opening may not rewrite or repair it.
        EXPECT_EQ(ReadFileBytes(path), d.bytes);
        ASSERT_EQ(sink.Boxes().size(), 1u);
        EXPECT_EQ(sink.Boxes()[0].caption, u"ERROR");
        // Find returns the position of the match, so 0 means that the text begins with these
        // words.
        EXPECT_EQ(sink.Boxes()[0].text.Find(u"The because of this error: "), 0);
    }
    EXPECT_EQ(ReadFileBytes(good), original);
}

TEST_F(DocTest, EveryWrittenProgramIsReadToItsLastByte)
{
    // Older series leave sections out; each must read back all it wrote.
    for (WORD machine : {WORD(0x0000), WORD(0x0088), WORD(0x1188), WORD(0x2188), WORD(0x5188), WORD(0x5288),
                         WORD(0x5388), WORD(0x6188)})
        for (int mode : {1, 2}) {
            SCOPED_TRACE(testing::Message() << std::hex << machine << " mode " << mode);
            auto doc = NewDoc(mode, machine);
            FillWithEveryClass(*doc);
            const std::vector<BYTE> bytes = doc->StoreProgram();
            CZorelDoc again;
            // The reader refuses leftover bytes as well as missing ones, so loading without an
            // exception means that it ended exactly where the writer did.
            EXPECT_NO_THROW(again.LoadProgram(bytes, u"again"));
            EXPECT_EQ(again.m_blockList.GetCount(), doc->m_blockList.GetCount());
        }
    for (const char* fixture : {"document/empty_fbd.qfb", "document/empty_lad.qld"}) {
        SCOPED_TRACE(fixture);
        CZorelDoc doc;
        EXPECT_NO_THROW(doc.LoadProgram(ReadTestData(fixture), CString::FromUtf8(fixture)));
    }
}

TEST_F(DocTest, ProgramsWithBytesLeftOverOrCutShortAreRefusedWhole)
{
    auto newer = NewDoc(1, 0x5388);
    FillWithEveryClass(*newer);
    const std::vector<BYTE> program = newer->StoreProgram();
    // Where the machine-type word sits: the first byte that a different type changes.
    newer->m_Machine.MachineType = 0x5288;
    const std::vector<BYTE> other = newer->StoreProgram();
    // The types 0x5388 and 0x5288 share the low byte 0x88, which is stored first. The first
    // difference is thus the high byte, and the - 1 steps back to the start of the word. The
    // asserts below confirm the place.
    const size_t machineAt = static_cast<size_t>(
        std::mismatch(program.begin(), program.end(), other.begin()).first - program.begin() - 1);
    ASSERT_EQ(program[machineAt], 0x88);
    ASSERT_EQ(program[machineAt + 1], 0x53);

    struct Row {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Row> rows;
    for (WORD older : {WORD(0x1188), WORD(0x2188), WORD(0x0088), WORD(0x0000)}) {
        std::vector<BYTE> b = program;
        // Only the type word changes. The reader then expects fewer sections than the file holds,
        // and what is left over must lead to refusal, not to a program read out of step.
        b[machineAt] = BYTE(older), b[machineAt + 1] = BYTE(older >> 8);
        rows.push_back({"older machine type, newer records", b});
    }
    std::vector<BYTE> appended = program;
    for (int i = 0; i < 64; ++i)
        appended.push_back(BYTE(i * 37 + 11));
    rows.push_back({"64 bytes appended", appended});
    // Even a single zero, which might pass for padding, makes the file longer than its program.
    std::vector<BYTE> oneMore = NewDoc(2)->StoreProgram();
    oneMore.push_back(0);
    rows.push_back({"one zero byte appended to an empty ladder", oneMore});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CString path = WriteFile(u"kept.qfb", row.bytes);
        sink.Clear();
        auto doc = std::make_unique<CZorelDoc>();
        EXPECT_FALSE(doc->OnOpenDocument(path));
        // What was read before the error has to be gone again: a refused file leaves no partial
        // program.
        EXPECT_TRUE(doc->m_blockList.IsEmpty() && doc->m_lineList.IsEmpty());
        EXPECT_EQ(ReadFileBytes(path), row.bytes);
        ASSERT_EQ(sink.Boxes().size(), 1u);
        EXPECT_EQ(sink.Boxes()[0].caption, u"ERROR");
    }

    // Cut at every length, and so at every record boundary: never a program.
    for (size_t len = 0; len < program.size(); ++len) {
        // The loop stops one byte short of the full length, since the whole program is valid. A
        // new document for each length keeps one failed load from affecting the next.
        CZorelDoc doc;
        EXPECT_THROW(doc.LoadProgram(std::vector<BYTE>(program.begin(), program.begin() + std::ptrdiff_t(len)), u"cut"),
                     CException)
            << "cut at " << len;
    }
}

TEST_F(DocTest, ObjectsThatAppearTwiceOrInTheWrongListAreRefused)
{
    // A block list whose second element refers back to the first object.
    auto doc = NewDoc();
    auto bytes = doc->StoreProgram();
    // Drops the empty block and line counts; the list written below supplies both again.
    bytes.resize(bytes.size() - 4);
    auto* in = new CBlockIn(600);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar.WriteCount(2);
        // An archive writes an object in full the first time and just a reference to it after
        // that. Loaded as it stands, the list would hold the same block twice, and a document that
        // owns its blocks would delete it twice.
        ar << static_cast<CObject*>(in) << static_cast<CObject*>(in);
        ar.WriteCount(0);
        ar.Close();
    }
    // The archive is closed by now and needs the object no more.
    delete in;
    auto list = f.Detach();
    bytes.insert(bytes.end(), list.begin(), list.end());
    EXPECT_THROW(Load(bytes), CArchiveException);

    // A comment where blocks belong.
    bytes = WithBlocks(doc->StoreProgram(), {new CBlockComment});
    // The archive can rebuild the comment without trouble; it is the class of the object that does
    // not fit the block list. Load lets the exception through, whereas opening a document turns it
    // into a box.
    EXPECT_THROW(Load(bytes), CArchiveException);
}

TEST_F(DocTest, DuplicateBlockNumbersInAFileAreReported)
{
    auto doc = NewDoc();
    auto* a = new CBlockOut(605);
    auto* b = new CBlockOut(605);
    // The number is set by hand to force the clash. Both blocks belong to WithBlocks once it is
    // called.
    a->m_nNumber = b->m_nNumber = 600;
    a->m_size = b->m_size = CSize(25, 36);
    const auto bytes = WithBlocks(doc->StoreProgram(), {a, b});
    auto opened = std::make_unique<CZorelDoc>();
    // Equal numbers are reported but do not prevent opening: both blocks stay in the list and one
    // box names the number in brackets.
    ASSERT_TRUE(opened->OnOpenDocument(WriteFile(u"dup.qfb", bytes)));
    EXPECT_EQ(opened->m_blockList.GetCount(), 2);
    ASSERT_EQ(sink.Boxes().size(), 1u);
    EXPECT_GE(sink.Boxes()[0].text.Find(u"(600)"), 0);
}

// ------------------------------------------------------------------ files from outside

namespace {
// Markers: values that occur once in the stored program, each in the field it names.
constexpr int32_t kBlockX = 0x00012345, kBlockHeight = 0x00023456, kBlockNumber = 0x0000ABCD;
constexpr int32_t kCommentX = 0x00013579, kCommentHeight = 0x00012468, kCommentFont = 0x0000D0D0;
constexpr int32_t kLineStartX = 0x00035791, kRouteY = 0x0002468A, kUnusedPinKind = 0x0004B4B1;
// Offsets of header fields in a program whose header texts are empty.
constexpr size_t kPagesAcross = 104, kPagesDown = 108, kDiagramTop = 172, kDiagramRight = 176, kZoom = 196;

std::vector<BYTE> MarkedProgram(CZorelDoc& doc)
{
    auto* gate = MakeBlock<CBlockLogic>(300);
    EXPECT_TRUE(doc.AddBlock(gate));
    // The markers go in after AddBlock, so the values set here are the ones that get stored.
    gate->m_nNumber = kBlockNumber;
    gate->m_ptPos = CPoint(kBlockX, 40);
    gate->m_size = CSize(40, kBlockHeight);
    // Pin 19 is not in use on this gate, so the value can be odd without affecting a connection.
    gate->m_nPinKind[19] = kUnusedPinKind;
    auto* line = new CConnectLineObj;
    line->m_nPin1 = 10;
    line->m_ptStart = CPoint(kLineStartX, 70);
    line->m_route.Add(CPoint(60, 70)), line->m_route.Add(CPoint(60, kRouteY));
    doc.AddLine(line);
    auto* comment = new CBlockComment;
    comment->m_ptPos = CPoint(kCommentX, 10);
    comment->m_size = CSize(40, kCommentHeight);
    comment->m_logFont.lfHeight = kCommentFont;
    doc.AddComment(comment);
    return doc.StoreProgram();
}

size_t Find32(const std::vector<BYTE>& bytes, int32_t marker)
{
    BYTE m[4];
    std::memcpy(m, &marker, 4);
    const auto at = std::search(bytes.begin(), bytes.end(), m, m + 4);
    EXPECT_NE(at, bytes.end()) << std::hex << marker;
    // The search goes on one byte after the match, so an overlapping repeat is found as well. With
    // two matches it would be unclear which field a row changes.
    EXPECT_EQ(std::search(at + 1, bytes.end(), m, m + 4), bytes.end()) << "marker twice: " << std::hex << marker;
    return at == bytes.end() ? 0 : static_cast<size_t>(at - bytes.begin());
}

// The program with one 32-bit field changed: the field holding the marker, or at an offset.
std::function<void(std::vector<BYTE>&)> Set(int32_t marker, int32_t value)
{
    // The marker is looked up when the change is applied, in the bytes of that row, and not when
    // the table is built.
    return [=](std::vector<BYTE>& b) { std::memcpy(&b[Find32(b, marker)], &value, 4); };
}
// The field stored just before the one holding the marker (a width before its height).
std::function<void(std::vector<BYTE>&)> SetBefore(int32_t marker, int32_t value)
{
    // A size is stored as width and then height, four bytes each, so the width lies four bytes
    // before the height's marker.
    return [=](std::vector<BYTE>& b) { std::memcpy(&b[Find32(b, marker) - 4], &value, 4); };
}
std::function<void(std::vector<BYTE>&)> SetAt(size_t at, int32_t value)
{
    // Plain offsets hold only while the header texts are empty; a longer text would shift the
    // fields behind it.
    return [=](std::vector<BYTE>& b) { std::memcpy(&b[at], &value, 4); };
}
std::function<void(std::vector<BYTE>&)> SetZoom(float zoom)
{
    // The zoom is stored as a 32-bit float, so its bits are copied; passing it as an integer would
    // write another pattern.
    return [=](std::vector<BYTE>& b) { std::memcpy(&b[kZoom], &zoom, 4); };
}
} // namespace

TEST_F(DocTest, HostileFilesAreRefusedWithTheErrorBoxAndLeftAlone)
{
    // The temporary document lives to the end of this statement, which is long enough, since the
    // result is a vector of its own.
    const std::vector<BYTE> program = MarkedProgram(*NewDoc());
    // The header offsets hold what the document wrote there.
    auto at32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, &program[at], 4);
        return v;
    };
    // These checks guard the offsets. From 104 on, ten integers reach to 144 and the texts with
    // one integer to 168; 172 and 176 are the second and third of four integers. Mode and two
    // empty texts then put the zoom at 196. A change of layout fails here and not in some row
    // below.
    ASSERT_EQ(at32(kPagesAcross), 1);
    ASSERT_EQ(at32(kPagesDown), 1);
    ASSERT_EQ(at32(kDiagramTop), 0);
    ASSERT_EQ(at32(kDiagramRight), 1024);
    ASSERT_EQ(at32(kZoom), 0x3F800000) << "zoom 1.0";

    struct Row {
        const char* what;
        std::function<void(std::vector<BYTE>&)> change;
        bool opens;
    };
    // Rows come in pairs around a limit: zoom 0.25 and 4.0 open while 0.2 does not, and block
    // height 1 opens while 0 does not. NaN needs its own row because comparisons with it are
    // false, so a test for too small or too large lets it through.
    const Row rows[] = {
        {"as saved", [](std::vector<BYTE>&) {}, true},
        {"empty file", [](std::vector<BYTE>& b) { b.clear(); }, false},
        {"diagram right 0x7FFFFFFF", SetAt(kDiagramRight, INT_MAX), false},
        {"diagram top INT_MIN", SetAt(kDiagramTop, INT_MIN), false},
        {"no pages across", SetAt(kPagesAcross, 0), false},
        {"pages down 0x7FFFFFFF", SetAt(kPagesDown, INT_MAX), false},
        {"zoom NaN", SetZoom(NAN), false},
        {"zoom infinite", SetZoom(INFINITY), false},
        {"zoom 1e30", SetZoom(1e30f), false},
        {"zoom 0.2", SetZoom(0.2f), false},
        {"zoom 4.0", SetZoom(4.0f), true},
        {"zoom 0.25", SetZoom(0.25f), true},
        {"block x 0x7FFFFFFF", Set(kBlockX, INT_MAX), false},
        {"block height INT_MIN", Set(kBlockHeight, INT_MIN), false},
        // A block of no size, or of a negative one, is drawn inside out.
        {"block height 0", Set(kBlockHeight, 0), false},
        {"block height -100", Set(kBlockHeight, -100), false},
        {"block width 0", SetBefore(kBlockHeight, 0), false},
        {"block height 1", Set(kBlockHeight, 1), true},
        // A comment of no width or height opens as stored.
        {"comment height 0", Set(kCommentHeight, 0), true},
        {"comment width 0", SetBefore(kCommentHeight, 0), true},
        {"block number 0x80000000", Set(kBlockNumber, INT_MIN), false},
        {"comment x 0x7FFFFFFF", Set(kCommentX, INT_MAX), false},
        {"comment font height INT_MIN", Set(kCommentFont, INT_MIN), false},
        {"line start x 0x7FFFFFFF", Set(kLineStartX, INT_MAX), false},
        {"line route y INT_MIN", Set(kRouteY, INT_MIN), false},
        {"pin kind 9 on a pin not in use", Set(kUnusedPinKind, 9), true},
        {"class name with a NUL",
         [](std::vector<BYTE>& b) {
             // The length 13 is given because the text contains a NUL: two bytes of name length,
             // 0x0b, and eleven letters. The literal is split since the C of the class name is a
             // hex digit and would otherwise join the \x00 escape.
             const std::string name("\x0b\x00" "CBlockLogic", 13);
             const auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
             ASSERT_NE(at, b.end());
             *at = 13;
             // The name grows from 11 to 13 characters with a NUL and an x at its end, and the
             // length byte above grows with it. Compared as a C string it would still equal
             // CBlockLogic.
             b.insert(at + static_cast<std::ptrdiff_t>(name.size()), {0, 'x'});
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<BYTE> bytes = program;
        row.change(bytes);
        const CString path = WriteFile(u"outside.qfb", bytes);
        sink.Clear();
        auto doc = std::make_unique<CZorelDoc>();
        EXPECT_EQ(doc->OnOpenDocument(path), row.opens);
        EXPECT_EQ(ReadFileBytes(path), bytes);
        // Rows that open must do so without a box and with the block and the comment both present.
        if (row.opens) {
            EXPECT_TRUE(sink.Boxes().empty());
            EXPECT_EQ(doc->m_blockList.GetCount(), 1);
            EXPECT_EQ(doc->m_commentList.GetCount(), 1);
            continue;
        }
        EXPECT_TRUE(doc->m_blockList.IsEmpty() && doc->m_lineList.IsEmpty() && doc->m_commentList.IsEmpty());
        ASSERT_EQ(sink.Boxes().size(), 1u);
        EXPECT_EQ(sink.Boxes()[0].caption, u"ERROR");
        EXPECT_EQ(sink.Boxes()[0].text.Find(u"The because of this error: "), 0);
    }
}

TEST_F(DocTest, StoredValuesNothingBoundsAreKeptAsStored)
{
    std::vector<BYTE> bytes = MarkedProgram(*NewDoc());
    // Set returns a function, and the second pair of brackets applies it to the bytes at once.
    Set(kUnusedPinKind, -7)(bytes);
    auto doc = Load(bytes);
    EXPECT_EQ(static_cast<CBlockObj*>(doc->m_blockList.GetHead())->m_nPinKind[19], -7);
    // Equal bytes show that the odd value was neither corrected on loading nor changed on storing.
    EXPECT_EQ(doc->StoreProgram(), bytes);
}

TEST_F(DocTest, SpecialFilesAreRefusedAtOnceWithoutBeingRead)
{
    CPrivateTempFolder tmp("docspecial");
    const CString fifo = tmp.FilePath(u"fifo.qfb");
    // Opening a pipe for reading waits until someone writes to it, so an attempt to read this one
    // would hang the test.
    ASSERT_EQ(::mkfifo(fifo.ToUtf8().c_str(), 0600), 0);
    const CString zero = tmp.FilePath(u"zero.qfb");
    // A device that yields zeros without end: reading up to the end of the file would not finish.
    // The link gives it an ordinary program name, and the list below also tries the device path
    // itself.
    ASSERT_EQ(::symlink("/dev/zero", zero.ToUtf8().c_str()), 0);
    const CString folderNamed = tmp.FilePath(u"folder.qfb");
    ASSERT_EQ(::mkdir(folderNamed.ToUtf8().c_str(), 0700), 0);
    // Larger than any program, without taking the room: a sparse file.
    const CString huge = tmp.FilePath(u"huge.qfb");
    const int fd = ::open(huge.ToUtf8().c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // One byte over the limit is the smallest size that must be refused. Extending the file this
    // way writes no data.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxProgramFileBytes) + 1), 0);
    ::close(fd);

    for (const CString& path : {fifo, zero, folderNamed, huge, CString(u"/dev/zero")}) {
        SCOPED_TRACE(path.ToUtf8());
        sink.Clear();
        auto doc = std::make_unique<CZorelDoc>();
        EXPECT_FALSE(doc->OnOpenDocument(path));
        ASSERT_EQ(sink.Boxes().size(), 1u);
        EXPECT_EQ(sink.Boxes()[0].caption, u"ERROR");
        // This wording tells a refusal before reading from the error text that damaged content
        // produces.
        EXPECT_GE(sink.Boxes()[0].text.Find(u"has a bad format"), 0);
    }
    ::rmdir(folderNamed.ToUtf8().c_str());
}
