// The report made before a download: blocks whose outputs lead nowhere and
// flags and coils that nothing drives or reads are listed in the information
// window, and any of them, or a program without a block that ends a chain,
// refuses the download.
#pragma once

#include "comm/transfer/moduletransfer.h"

class CZorelDoc;

struct ConnectionReportTexts {
    // The section titles, the failure line and the failure box's string
    // (the Chinese user interface has texts of its own).
    CString noOutput = u"Blocks without connection to an output:\n";
    CString noInputOrOutput = u"Blocks without connection to an input or output:\n";
    CString failed = u"Download PC->Device failed\n";
    int failedBox = 607;
    CString failedBoxText = u"Download PC->Device failed\nDetails in the Information Window";
};

// 1: the download may go on; 0: refused, the report and the failure shown.
// now stamps the report's header, which names the program.
int CheckProgramConnections(CZorelDoc* doc, ITransferSink& sink, const SYSTEMTIME& now,
                            const ConnectionReportTexts& texts = {});

// The program's name as the report's header gives it: the document's title
// without the program extension.
CString ProgramNameOf(const CZorelDoc& doc);
