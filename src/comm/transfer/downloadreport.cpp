#include "comm/transfer/downloadreport.h"

#include "blocks/connectors.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/datalog.h"
#include "blocks/ladder.h"
#include "document/names.h"
#include "document/zoreldoc.h"

namespace {

constexpr int IDS_NOTHING_TO_DOWNLOAD = 601;

bool Wired(int source) { return source != SRC_NONE && !CBlockObj::IsMarkerValue(source); }

bool AnyInputWired(const CBlockObj* b)
{
    for (int i = 0; i < b->m_nInputs && i < BLOCK_MAX_INPUTS; ++i)
        if (Wired(b->m_nSource[i]))
            return true;
    return false;
}

bool OutputUsed(const CBlockObj* b, int k = 0) { return b->m_nSource[BLOCK_FIRST_OUTPUT + k] != SRC_NONE; }

bool AnyOutputUsed(const CBlockObj* b)
{
    for (int k = 0; k < BLOCK_MAX_OUTPUTS; ++k)
        if (OutputUsed(b, k))
            return true;
    return false;
}

template <class... T>
bool IsOneOf(const CBlockObj* b)
{
    return (b->IsKindOf(RUNTIME_CLASS(T)) || ...);
}

CString Title(int type)
{
    const auto it = g_BlockKindNames.find(type);
    return it == g_BlockKindNames.end() ? CString() : it->second;
}

// The label and kind of an element by its number, for the rows the table
// names; FALSE for other numbers.
bool ElementLabel(int n, CString* label, int* type)
{
    if (InRange(n, kInputFirst, kInputLast)) {
        label->Format(u"I%d%02d ", (n - kInputFirst) / 32, (n - kInputFirst) % 32);
        *type = 600;
    } else if (InRange(n, kShiftBitFirst, kShiftBitLast)) {
        label->Format(u"S%d.%d ", (n - kShiftBitFirst) / 16, (n - kShiftBitFirst) % 16);
        *type = 602;
    } else if (InRange(n, kStatusLowFirst, kStatusLowLast)) {
        label->Format(u"lo%d", n - kStatusLowFirst);
        *type = 603;
    } else if (InRange(n, kStatusHighFirst, kStatusHighLast)) {
        label->Format(u"hi%d", n - kStatusHighFirst);
        *type = 604;
    } else if (InRange(n, kAnalogInputFirst, kAnalogInputLast)) {
        label->Format(u"AI%d%02d ", (n - kAnalogInputFirst) / 8, (n - kAnalogInputFirst) % 8);
        *type = 608;
    } else if (InRange(n, kFunctionKeyFirst, kFunctionKeyLast)) {
        label->Format(u"F%d ", n - kFunctionKeyFirst);
        *type = 611;
    } else {
        return false;
    }
    return true;
}

// A block's own label by its type.
CString BlockLabel(const CBlockObj* b)
{
    CString label;
    int type = 0;
    static const int kTableTypes[] = {600, 602, 603, 604, 608, 611};
    for (int t : kTableTypes)
        if (b->m_nType == t && ElementLabel(b->m_nNumber, &label, &type))
            return label;
    label.Format(u"B%04d ", b->m_nNumber - kFunctionBlockFirst);
    return label;
}

class Report {
public:
    Report(CZorelDoc* doc, ITransferSink& sink, const SYSTEMTIME& now, const ConnectionReportTexts& texts)
        : m_pDoc(doc), m_sink(sink), m_now(now), m_texts(texts)
    {
    }

    // Section 1: no connection to an output; 2: to an input or output.
    void List(int section, const CString& label, const CString& title)
    {
        if (!m_bListed) {
            CString header;
            const CString ext = m_pDoc->m_nMode == 2 ? u".qld" : u".qfb";
            header.Format(u"*** %04d-%02d-%02d %02d:%02d ", m_now.wYear, m_now.wMonth, m_now.wDay, m_now.wHour,
                          m_now.wMinute);
            m_sink.Log(header + ProgramNameOf(*m_pDoc) + ext + u" ***\n" + u"PC->Device\n" +
                       (section == 1 ? m_texts.noOutput : m_texts.noInputOrOutput));
            m_bListed = true;
        }
        m_sink.Log(label + title + u"\n");
    }

    void Diagram()
    {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (IsOneOf<CBlockOut, CBlockOpenX, CBlockAnalogOut, CBlockDataLog, CBlockWIFIOut, CBlockWIFIAOut,
                        CBlockRM, CBlockRAM>(b)) {
                ++m_nEnding;
            } else if (IsOneOf<CBlockFlag, CBlockAnalogFlag>(b)) {
                if (AnyInputWired(b) || AnyOutputUsed(b)) {
                    ++m_nEnding;
                } else {
                    CString label;
                    if (b->IsKindOf(RUNTIME_CLASS(CBlockFlag)))
                        label.Format(u"M%d", b->m_nNumber - kFlagFirst);
                    else
                        label.Format(u"AM%d ", b->m_nNumber - kAnalogFlagFirst);
                    List(2, label, Title(b->m_nType));
                }
            } else {
                for (int k = 0; k < b->m_nOutputs && k < BLOCK_MAX_OUTPUTS; ++k)
                    if (!OutputUsed(b, k))
                        List(1, BlockLabel(b), Title(b->m_nType));
            }
        }
    }

    // Does a contact that refers to the numbered element have its output in
    // use (and, for a function block, read it)?
    bool ReadByContact(int number, bool functionBlock)
    {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* c = static_cast<CBlockObj*>(o);
            if (c->m_nRefNumber != number || !OutputUsed(c))
                continue;
            if (!functionBlock) {
                if (IsOneOf<CBlockMake, CBlockAContact>(c))
                    return true;
            } else if (c->IsKindOf(RUNTIME_CLASS(CBlockAContact)) || Wired(c->m_nSource[0])) {
                return true;
            }
        }
        return false;
    }

    void Ladder()
    {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            const int ref = b->m_nRefNumber;
            if (IsOneOf<CBlockFemale, CBlockMale>(b))
                continue;
            if (b->IsKindOf(RUNTIME_CLASS(CBlockDataLog))) {
                ++m_nEnding;
            } else if (IsOneOf<CBlockRelayCoil, CBlockAOutLAD>(b)) {
                const bool endsHere = InRange(ref, kOutputFirst, kOutputLast) ||
                                      InRange(ref, kOpenConnectorFirst, kOpenConnectorLast) ||
                                      InRange(ref, kAnalogOutputFirst, kAnalogOutputLast);
                if (endsHere || AnyInputWired(b) || ReadByContact(b->m_nNumber, false)) {
                    ++m_nEnding;
                } else {
                    CString label;
                    if (b->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD)))
                        label.Format(u"AM%d ", ref - kAnalogFlagFirst);
                    else
                        label.Format(u"M%d", ref - kFlagFirst);
                    List(2, label, Title(b->m_nType));
                }
            } else if (IsOneOf<CBlockMake, CBlockAContact>(b)) {
                if (InRange(ref, kCoilFirst, kCoilLast) ||
                    InRange(ref, kLadderAnalogOutputFirst, kLadderAnalogOutputLast))
                    continue;
                if (InRange(ref, kFunctionBlockFirst, kFunctionBlockLast)) {
                    // A contact on a function block: named after that block.
                    if (!OutputUsed(b) && !Wired(b->m_nSource[0])) {
                        CString label;
                        label.Format(u"B%04d ", ref - kFunctionBlockFirst);
                        List(1, label, Title(b->m_nType));
                    }
                    continue;
                }
                CString label;
                int type = b->m_nType;
                if (!ElementLabel(ref, &label, &type))
                    label.Format(u"#%d ", ref); // an element the table has no row for
                for (int k = 0; k < b->m_nOutputs && k < BLOCK_MAX_OUTPUTS; ++k)
                    if (!OutputUsed(b, k))
                        List(1, label, Title(type));
            } else if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2) {
                if (!ReadByContact(b->m_nNumber, true))
                    List(1, BlockLabel(b), Title(b->m_nType));
            }
        }
    }

    int Finish()
    {
        if (m_nEnding > 0 && !m_bListed)
            return 1;
        m_sink.Log(m_texts.failed);
        m_sink.Box(m_texts.failedBox, m_texts.failedBoxText, MB_ICONERROR);
        return 0;
    }

private:
    CZorelDoc* m_pDoc;
    ITransferSink& m_sink;
    const SYSTEMTIME& m_now;
    const ConnectionReportTexts& m_texts;
    int m_nEnding = 0;
    bool m_bListed = false;
};

} // namespace

CString ProgramNameOf(const CZorelDoc& doc)
{
    // The title is the file's name once saved; the header adds the extension itself.
    CString name = doc.GetTitle();
    const int dot = name.ReverseFind(u'.');
    if (dot >= 0) {
        CString ext = name.Mid(dot);
        ext.MakeLower();
        if (ext == u".qfb" || ext == u".qld")
            name = name.Left(dot);
    }
    return name;
}

int CheckProgramConnections(CZorelDoc* doc, ITransferSink& sink, const SYSTEMTIME& now,
                            const ConnectionReportTexts& texts)
{
    if (doc->CountBlocksExceptConnectors() < 1) {
        sink.Box(IDS_NOTHING_TO_DOWNLOAD, TransferBoxText(IDS_NOTHING_TO_DOWNLOAD), MB_ICONERROR);
        return 0;
    }
    Report report(doc, sink, now, texts);
    if (doc->m_nMode == 2)
        report.Ladder();
    else
        report.Diagram();
    return report.Finish();
}
