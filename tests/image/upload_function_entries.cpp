// Uploads of the calendar, counter, analog, message-text, shift-register,
// Modbus and WiFi kinds: damaged entries are refused at their byte, message
// texts reach their blocks through the text seam, and the fields an entry
// does not hold are derived as the pages expect them.
#include "blocks/blockfactory.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "document/doc_test_util.h"
#include "editor/blocktypes.h"
#include "editor/viewbase.h"
#include "image/corerule.h"
#include "image/imagedecode.h"

#include <cstring>
#include <functional>

using namespace image;

namespace {

// Adapts the editor's block factory to the int argument with which the decoder is given it, so
// uploaded blocks are made the way the editor makes them.
CBlockObj* Factory(int type) { return CDiagramViewBase::CreateBlockByType(static_cast<UINT>(type)); }

// A test builds a document with Program, compiles it into a rule, may damage and reseal the image,
// and decodes it into another document. Block then finds the results by number.
class UploadFunctions : public DocTest {
public:
    // A program of the kinds given, each prepared; compiled with its texts.
    std::unique_ptr<CZorelDoc> Program(WORD machine, const std::vector<int>& kinds,
                                       const std::function<void(CBlockObj*)>& prepare = {})
    {
        auto doc = NewDoc(1, machine);
        for (int type : kinds) {
            CBlockObj* b = CreateBlockOfClass(BlockClassNameOf(type), type);
            // A type without a class is reported and skipped, so the remaining kinds are still
            // built and no null block is used.
            EXPECT_TRUE(b) << type;
            if (!b)
                continue;
            b->m_size = CSize(40, 40);
            EXPECT_TRUE(doc->AddBlock(b));
            if (type == 810)
                b->m_nPar[15 + 3] = 0; // its number
            // Runs after AddBlock, so the function can rely on the block's number, as
            // selfReference does when it makes a block refer to itself.
            if (prepare)
                prepare(b);
        }
        doc->UpdateCodeLengths();
        return doc;
    }
    void Compile(CZorelDoc* doc, CZorelCoreRule& rule)
    {
        static const BYTE id[16] = {'L', 'D', '0', '2'};
        int texts = 0;
        if (doc->GetSeriesByte() >= NEWER_SERIES)
            for (CObject* o : doc->m_blockList)
                texts += static_cast<CBlockObj*>(o)->m_nType == 810;
        rule.m_pDoc = doc;
        rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, texts);
        // The assertion leaves only this function, not the calling test, which goes on after a
        // failed compile.
        ASSERT_TRUE(rule.Compile(id)) << rule.m_strError.ToUtf8();
        Seal(rule);
    }
    // Writes the message-text sum and the checksum from the current bytes. A test that changes the
    // image must seal it again, so that the sums agree with the damaged bytes and the refusal
    // concerns the entry itself. An older series counts no texts here.
    static void Seal(CZorelCoreRule& rule)
    {
        PlaceMessageTextSum(rule.m_Settings.data(), rule.m_MsgText.data(),
                            rule.m_pDoc->GetSeriesByte() >= NEWER_SERIES ? rule.m_nMsgTexts : 0);
        PlaceChecksum(rule.m_Settings.data(), rule.m_Code.data(), rule.m_nCodeSize);
    }
    // Decodes the image into target; the decoder's verdict.
    static BOOL Decode(CZorelCoreRule& from, CZorelDoc* target, CString* error)
    {
        // The image is copied into a second rule tied to the target document, so the source rule
        // stays unchanged and can be damaged or decoded again afterwards.
        CZorelCoreRule up;
        up.m_pDoc = target;
        up.m_Settings = from.m_Settings;
        up.m_Code = from.m_Code;
        up.m_nCodeSize = from.m_nCodeSize;
        up.m_MsgText = from.m_MsgText;
        up.m_nMsgTexts = from.m_nMsgTexts;
        CImageDecoder decoder(up, Factory);
        const BOOL ok = decoder.Decode();
        *error = decoder.m_strError;
        return ok;
    }
    // Gives null when no block has the number. Callers pass the result through dynamic_cast, which
    // keeps a null, and check it once after that.
    static CBlockObj* Block(CZorelDoc* doc, int number)
    {
        for (CObject* o : doc->m_blockList)
            if (static_cast<CBlockObj*>(o)->m_nNumber == number)
                return static_cast<CBlockObj*>(o);
        return nullptr;
    }
};

// One row: the program to build, an optional change to its blocks before compiling, the change to
// the finished image, and a part of the message the decoder must give.
struct EntryDamage {
    const char* name;
    WORD machine;
    std::vector<int> kinds;
    std::function<void(CBlockObj*)> prepare;
    std::function<void(CZorelCoreRule&)> damage; // the first entry starts at byte 0 of J
    const char16_t* reason;
};

// Restores the text seams when a test ends.
struct TextSeams {
    // The seams are static and may hold functions that refer to a test's local variables. Clearing
    // them in a destructor also covers a test that an assertion ends early.
    ~TextSeams()
    {
        CImageDecoder::SetMessageTextDecoder({});
        CImageDecoder::SetMessageTextRelinker({});
        CZorelCoreRule::SetMessageTextEncoder({});
    }
};

} // namespace

TEST_F(UploadFunctions, DamagedEntriesAreRefusedAtTheirByteAndLeaveNoBlocks)
{
    // The returned function keeps its own copy of the bytes, because it runs long after the table
    // row was built. It writes at an offset in the code region, the same offset the expected
    // message names.
    auto set = [](int at, std::vector<BYTE> bytes) {
        return [at, bytes](CZorelCoreRule& r) { std::copy(bytes.begin(), bytes.end(), r.m_Code.begin() + at); };
    };
    // Gives the counter a reference to itself, so that its entry has a valid reference at byte 8
    // for the two reference rows to overwrite.
    auto selfReference = [](CBlockObj* b) { b->m_nPar[11] = 1, b->m_nRefBlock[0] = b->m_nNumber; };
    // Some fields count from 0: byte 5 means PWM output 6, and server byte 7 means server 8. Byte
    // 11 of the time zone entry is the direction, so {0, 1} is zero hours west. In the reference
    // row, 88 13 is 0x1388, or 5000.
    const EntryDamage rows[] = {
        {"yearly month 13", 0x5388, {411}, {}, set(3, {13}), u"region J, byte 3: a yearly timer's month outside 1 to 12"},
        {"yearly day 0", 0x2188, {411}, {}, set(4, {0}), u"byte 4: a yearly timer's day outside 1 to 31"},
        {"monthly on the older series only in the on month", 0x2188, {411}, {}, set(3, {0xFF}),
         u"byte 0: a yearly timer's month outside 1 to 12"},
        {"time zone 13 east", 0x5388, {412}, {}, set(10, {13}), u"byte 10: a time zone outside the list"},
        {"time zone 0 west", 0x5388, {412}, {}, set(10, {0, 1}), u"byte 10: a time zone outside the list"},
        {"stopwatch without a time base", 0x5388, {413}, {}, set(8, {0, 0}), u"byte 8: a stopwatch time base"},
        {"shift register of two bits", 0x5388, {812}, {}, set(8, {0x11, 0}), u"byte 8: a shift-register word"},
        {"shift register of no bit", 0x1188, {812}, {}, set(8, {0, 0}), u"byte 8: a shift-register word"},
        {"PWM output 6", 0x5388, {819}, {}, set(17, {5}), u"byte 17: a PWM output outside its list"},
        {"WiFi write from the diagnostic source", 0x5288, {825}, {}, set(6, {2}),
         u"byte 6: a WiFi source outside its list"},
        {"Modbus TCP server 8", 0x5388, {828}, {}, set(26, {7, 0}), u"byte 26: a remote server outside 1 to 7"},
        {"Modbus TCP peer unlike the network settings", 0x5388, {829}, {}, set(20, {192}),
         u"byte 20: the remote server's address disagrees"},
        {"counter reference beyond every entry", 0x5388, {800}, selfReference, set(8, {0x88, 0x13, 0, 0}),
         u"byte 8: a reference names entry 5000, beyond the 1024"},
        {"counter reference beyond the last entry", 0x1188, {800}, selfReference, set(8, {3, 0, 0, 0}),
         u"names entry 3 of 1"},
        {"message text without its text", 0x5388, {810, 810},
         {},
         [](CZorelCoreRule& r) {
             // The count and the buffer shrink together to one text, while region J still has two
             // entries; the second, at byte 8, is left without a text.
             r.m_nMsgTexts = 1;
             r.m_MsgText.resize(MSG_TEXT_BLOCK_BYTES);
         },
         u"region J, byte 8: Message texts entry 2 has no text among the 1 received"},
        {"a ninth text on the older series", 0x2188, {810, 810, 810, 810, 810, 810, 810, 810}, {},
         [](CZorelCoreRule& r) {
             // Copies the first entry behind the eighth, so region J appears to hold nine texts
             // although the program had eight.
             const int length = CZorelCoreRule::CodeLengthOf(810, 0x21);
             std::copy_n(r.m_Code.begin(), length, r.m_Code.begin() + 8 * length);
         },
         u"Message texts entry 9 beyond the 8 texts region C holds"},
        {"nine bar graphs in a set", 0x5388, {810}, {},
         [](CZorelCoreRule& r) {
             // Byte 9 of a bar-graph record is the width less one, so 0 makes each graph one cell
             // wide and all nine fit on the first line. The number of graphs is then what gets
             // refused, not their room.
             for (int k = 0; k < 9; ++k)
                 r.m_MsgText[k] = 0xA9, r.m_MsgText[1024 + 16 * k + 9] = 0; // one cell each
         },
         u"message text 1: more than 8 bar graphs in one set"},
        {"older line item outside the table", 0x2188, {810}, {},
         [](CZorelCoreRule& r) {
             BYTE* line = r.m_Settings.data() + RegionOffset("C") + 16;
             line[0] = 2, line[4] = 0x2B, line[5] = 12;
         },
         u"message text 1: a line's item lies outside the item table"},
        {"older widget past the line's cells", 0x2188, {810}, {},
         [](CZorelCoreRule& r) {
             BYTE* line = r.m_Settings.data() + RegionOffset("C") + 48;
             line[0] = 4, line[1] = 255;
         },
         u"message text 1: a line's widget lies outside its 12 cells"},
        {"a name running past the display", 0x5388, {810}, {},
         [](CZorelCoreRule& r) { r.m_MsgText[19] = 8; }, // 8 cells from cell 20
         u"message text 1: a widget lies outside the display or names no item"},
        {"a bar graph of no block naming no item", 0x5388, {810}, {},
         [](CZorelCoreRule& r) {
             // The bar graph sits in cell 1 and is one cell wide, so its place is valid. Its
             // number bytes FF 0F stand for no block, and the item named by byte 2 is what the
             // decoder must refuse.
             r.m_MsgText[0] = 0xA9;
             BYTE* bar = r.m_MsgText.data() + 1024;
             bar[0] = 0xFF, bar[1] = 0x0F, bar[2] = 0xFF, bar[9] = 0;
         },
         u"message text 1: a widget lies outside the display or names no item"},
    };
    for (const EntryDamage& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = Program(row.machine, row.kinds, row.prepare);
        CZorelCoreRule rule;
        Compile(doc.get(), rule);
        // The undamaged image must decode first. Otherwise a refusal below could come from the
        // program or the compile and not from the damage.
        auto sound = NewDoc(1, 0x5388);
        CString error;
        ASSERT_TRUE(Decode(rule, sound.get(), &error)) << error.ToUtf8(); // the sound image comes back
        row.damage(rule);
        Seal(rule);
        auto target = NewDoc(1, 0x5388);
        EXPECT_FALSE(Decode(rule, target.get(), &error));
        EXPECT_NE(error.Find(row.reason), -1) << error.ToUtf8();
        // A refused upload must leave the target empty, even when the entries before the damaged
        // one were readable.
        EXPECT_TRUE(target->m_blockList.IsEmpty());
    }
}

TEST_F(UploadFunctions, EachMessageTextsEntryReadsItsOwnTextThroughTheSeam)
{
    TextSeams restore;
    // The compiler marks each text with its block's message number.
    CZorelCoreRule::SetMessageTextEncoder([](CZorelCoreRule&, CBlockObj* b, BYTE* out, bool, CString*) {
        out[0] = static_cast<BYTE>(0xA0 + b->m_nPar[15 + 3]);
        return true;
    });
    for (WORD machine : {WORD(0x2188), WORD(0x5388)}) {
        SCOPED_TRACE(machine);
        // Counts message texts only; the block of type 300 between them takes block number 9001
        // but no message number.
        int number = 0;
        auto doc = Program(machine, {810, 300, 810, 810}, [&number](CBlockObj* b) {
            if (b->m_nType == 810)
                b->m_nPar[15 + 3] = 7 + number++;
        });
        CZorelCoreRule rule;
        Compile(doc.get(), rule);

        std::vector<std::pair<int, int>> seen; // block number, text mark
        int relinks = 0;
        CImageDecoder::SetMessageTextDecoder(
            [&seen, machine](CZorelCoreRule&, CBlockObj* b, const BYTE* text, bool newer, CString*) {
                EXPECT_EQ(newer, machine >= 0x5100);
                seen.emplace_back(b->m_nNumber, text[0]);
                return true;
            });
        // The relinker must run once, after the last text has been decoded, because a widget may
        // show a block whose entry comes later in the image.
        CImageDecoder::SetMessageTextRelinker([&relinks, &seen](CZorelDoc& d) {
            ++relinks;
            EXPECT_EQ(seen.size(), 3u); // after every entry
            EXPECT_GE(d.m_blockList.GetCount(), 4);
        });
        // The target is made as 0x5388 in both passes, so the older layout of the 0x2188 image
        // must be recognised from the image itself.
        auto back = NewDoc(1, 0x5388);
        CString error;
        ASSERT_TRUE(Decode(rule, back.get(), &error)) << error.ToUtf8();
        const std::vector<std::pair<int, int>> expected = {{9000, 0xA7}, {9002, 0xA8}, {9003, 0xA9}};
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(relinks, 1);
        EXPECT_EQ(Block(back.get(), 9003)->m_nPar[15 + 3], 9);

        // A text the seam cannot read refuses the image.
        CImageDecoder::SetMessageTextDecoder([](CZorelCoreRule&, CBlockObj* b, const BYTE*, bool, CString* why) {
            *why = u"a cell of no character set";
            // Only the second text fails, after the first has been accepted, so the empty block
            // list below shows that earlier blocks are dropped too.
            return b->m_nNumber != 9002;
        });
        auto refused = NewDoc(1, 0x5388);
        EXPECT_FALSE(Decode(rule, refused.get(), &error));
        // The decoder puts the place in front of the seam's own reason. Byte 20 is where the
        // second message-text entry starts, behind the first one and the entry of type 300.
        EXPECT_NE(error.Find(u"region J, byte 20: message text 2: a cell of no character set"), -1)
            << error.ToUtf8();
        EXPECT_TRUE(refused->m_blockList.IsEmpty());
    }
}

// What an entry does not hold comes back as the pages show it: a scale
// becomes a custom sensor's range, manual Modbus constants their hex texts,
// a TCP address its local datum.
TEST_F(UploadFunctions, FieldsOutsideTheEntryAreDerivedFromIt)
{
    // The four kinds get the numbers 9000 to 9003 in this order. The function sees each block and
    // uses dynamic_cast to set just the fields its class has, so both analog kinds and both
    // request kinds are filled by one body.
    auto doc = Program(0x5388, {803, 814, 829, 818}, [](CBlockObj* b) {
        if (auto* an = dynamic_cast<CBlockAnalog*>(b)) {
            an->m_dGain = 2.5, an->m_nOffset = 100, an->m_nSensor = 1;
            an->m_nTiMinutes = 99, an->m_nTiSeconds = 59, an->m_nPiSetting = 6;
        }
        if (auto* r = dynamic_cast<CModbusRequest*>(b)) {
            r->m_nWriteMode = b->m_nType == 814 ? 1 : 0;
            r->m_nFunction = b->m_nType == 814 ? 5 : 16;
            r->m_wDeviceAddress = b->m_nType == 814 ? 0x1234 : 7003;
            r->m_wConstant2 = 0xBEEF;
        }
    });
    CZorelCoreRule rule;
    Compile(doc.get(), rule);
    auto back = NewDoc(1, 0x5388);
    CString error;
    ASSERT_TRUE(Decode(rule, back.get(), &error)) << error.ToUtf8();

    auto* compare = dynamic_cast<CBlockAnalog*>(Block(back.get(), 9000));
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->m_nSensor, 4);
    EXPECT_EQ(compare->m_nRangeMin, 100);
    // The scale 2.5 with offset 100 is read as the range of a 0 to 1000 signal: 2.5 * 1000 + 100 =
    // 2600 at the top and 100 at the bottom. Sensor 1 therefore returns as 4, the custom sensor.
    EXPECT_EQ(compare->m_nRangeMax, 2600);

    auto* write = dynamic_cast<CBlockMR*>(Block(back.get(), 9001));
    ASSERT_TRUE(write);
    EXPECT_EQ(write->m_wDeviceAddress, 1); // the coil's "on" word comes back as a set coil
    EXPECT_EQ(write->m_strConstant1, u"1");
    // The second constant was set as a number and returns as its hex digits, without a prefix.
    EXPECT_EQ(write->m_strConstant2, u"BEEF");

    auto* tcp = dynamic_cast<CBlockTCPMR*>(Block(back.get(), 9002));
    ASSERT_TRUE(tcp);
    EXPECT_EQ(tcp->m_wDeviceAddress, 7003);
    // The address 7003 comes back split into local area 3 and offset 3.
    EXPECT_EQ(tcp->m_nLocalArea, 3);
    EXPECT_EQ(tcp->m_wLocalOffset, 3);

    auto* pi = dynamic_cast<CBlockAnalog*>(Block(back.get(), 9003));
    ASSERT_TRUE(pi);
    EXPECT_EQ(pi->m_bActive, 0); // Ti 99:59 with setting 6 switches the controller off
}

// Code byte 0x64 is the WiFi digital read on the WiFi series and the
// constant from the network series on: each series' palette has one of them.
TEST_F(UploadFunctions, CodeByte100IsTheWifiReadOnTheWifiSeries)
{
    auto doc = Program(0x5288, {824}, [](CBlockObj* b) {
        auto* w = dynamic_cast<CBlockWIFI*>(b);
        w->m_nWifiSource = 0, w->m_nWifiId = 3, w->m_nBlockType = 2, w->m_nBlockNumber = 17;
    });
    CZorelCoreRule rule;
    Compile(doc.get(), rule);
    // Confirms that the compiled entry really starts with the shared code byte, since the checks
    // below would prove nothing with another one.
    ASSERT_EQ(rule.m_Code[0], 0x64);
    // The target is a network-series document, where byte 0x64 would mean the constant. The entry
    // must be read by the series of the image, 0x52, and not by that of the target.
    auto back = NewDoc(1, 0x5388);
    CString error;
    ASSERT_TRUE(Decode(rule, back.get(), &error)) << error.ToUtf8();
    auto* w = dynamic_cast<CBlockWIFI*>(Block(back.get(), 9000));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->m_nType, 824);
    EXPECT_EQ(w->m_nWifiId, 3);
    EXPECT_EQ(w->m_nBlockNumber, 17);
}
