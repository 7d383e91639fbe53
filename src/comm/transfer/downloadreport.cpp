#include "comm/transfer/downloadreport.h"

#include "blocks/connectors.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/datalog.h"
#include "blocks/ladder.h"
#include "document/names.h"
#include "document/zoreldoc.h"

namespace {

constexpr int IDS_NOTHING_TO_DOWNLOAD = 601;

bool Wired(int source) { return source != SRC_NONE && !(source >= SRC_MARKER_FIRST && source <= SRC_MARKER_LAST); }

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
    if (n >= 100 && n <= 355) {
        label->Format(u"I%d%02d ", (n - 100) / 32, (n - 100) % 32);
        *type = 600;
    } else if (n >= 1000 && n <= 1063) {
        label->Format(u"S%d.%d ", (n - 1000) / 16, (n - 1000) % 16);
        *type = 602;
    } else if (n >= 1870 && n <= 2869) {
        label->Format(u"lo%d", n - 1870);
        *type = 603;
    } else if (n >= 2900 && n <= 3899) {
        label->Format(u"hi%d", n - 2900);
        *type = 604;
    } else if (n >= 4000 && n <= 4127) {
        label->Format(u"AI%d%02d ", (n - 4000) / 8, (n - 4000) % 8);
        *type = 608;
    } else if (n >= 1300 && n <= 1304) {
        label->Format(u"F%d ", n - 1300);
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
    label.Format(u"B%04d ", b->m_nNumber - 9000);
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
                        label.Format(u"M%d", b->m_nNumber - 1316);
                    else
                        label.Format(u"AM%d ", b->m_nNumber - 4288);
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
                const bool endsHere =
                    (ref >= 600 && ref <= 727) || (ref >= 4800 && ref <= 4927) || (ref >= 4230 && ref <= 4261);
                if (endsHere || AnyInputWired(b) || ReadByContact(b->m_nNumber, false)) {
                    ++m_nEnding;
                } else {
                    CString label;
                    if (b->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD)))
                        label.Format(u"AM%d ", ref - 4288);
                    else
                        label.Format(u"M%d", ref - 1316);
                    List(2, label, Title(b->m_nType));
                }
            } else if (IsOneOf<CBlockMake, CBlockAContact>(b)) {
                if ((ref >= 21000 && ref <= 21959) || (ref >= 22000 && ref <= 22799))
                    continue;
                if (ref >= 9000 && ref <= 10999) {
                    // A contact on a function block: named after that block.
                    if (!OutputUsed(b) && !Wired(b->m_nSource[0])) {
                        CString label;
                        label.Format(u"B%04d ", ref - 9000);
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
