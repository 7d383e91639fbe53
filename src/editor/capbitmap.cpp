#include "editor/capbitmap.h"

#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CCapBitmap, CBitmap)

namespace {

// The run's folder for the capture file; made at the first capture, removed at exit.
CPrivateTempFolder* CaptureFolder()
{
    static std::unique_ptr<CPrivateTempFolder> folder;
    if (!folder) {
        try {
            folder = std::make_unique<CPrivateTempFolder>("QuoltPrint");
        } catch (const CException&) {
            return nullptr;
        }
    }
    return folder.get();
}

void PutLE(std::vector<BYTE>& out, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

CString CCapBitmap::GetCaptureFilePath()
{
    CPrivateTempFolder* folder = CaptureFolder();
    return folder ? folder->FilePath(u"123.bmp") : CString();
}

BOOL CCapBitmap::Capture(CDC* pSource, const CRect* pRect)
{
    static_cast<CBitmap&>(*this) = CBitmap(); // the previous picture's memory goes first
    m_nCapWidth = pRect->Width();
    m_nCapHeight = pRect->Height();
    try {
        if (!CreateCompatibleBitmap(pSource, m_nCapWidth, m_nCapHeight)) {
            m_nCapWidth = m_nCapHeight = 0;
            return FALSE;
        }
    } catch (const std::bad_alloc&) {
        static_cast<CBitmap&>(*this) = CBitmap();
        m_nCapWidth = m_nCapHeight = 0;
        return FALSE;
    }
    {
        CQtDC mem;
        mem.CreateCompatibleDC(pSource);
        CBitmap* old = mem.SelectObject(this);
        mem.BitBlt(0, 0, m_nCapWidth, m_nCapHeight, pSource, pRect->left, pRect->top, SRCCOPY);
        mem.SelectObject(old);
    }
    const CString path = GetCaptureFilePath();
    if (path.IsEmpty() || !SaveBitmapFile(*this, path))
        AfxMessageBox(u"Save print bitmap failed!", MB_ICONSTOP);
    return TRUE;
}

BOOL CCapBitmap::SaveBitmapFile(const CBitmap& bitmap, const CString& path)
{
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const size_t stride = (static_cast<size_t>(w) * 24 + 31) / 32 * 4;
    const size_t image = stride * static_cast<size_t>(h);
    constexpr size_t kHeaders = 14 + 40;
    if (image > 0xFFFFFFFFu - kHeaders)
        return FALSE;
    try {
        std::vector<BYTE> out(kHeaders + image, 0);
        out[0] = 'B';
        out[1] = 'M';
        PutLE(out, 2, static_cast<uint32_t>(kHeaders + image), 4);
        PutLE(out, 10, kHeaders, 4);
        PutLE(out, 14, 40, 4);
        PutLE(out, 18, static_cast<uint32_t>(w), 4);
        PutLE(out, 22, static_cast<uint32_t>(h), 4);
        PutLE(out, 26, 1, 2);
        PutLE(out, 28, 24, 2);
        // Rows bottom up, pixels blue, green, red.
        const uint32_t* bits = bitmap.Bits();
        for (int y = 0; y < h; ++y) {
            BYTE* row = out.data() + kHeaders + stride * static_cast<size_t>(h - 1 - y);
            const uint32_t* src = bits + static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = static_cast<BYTE>(src[x]);
                row[3 * x + 1] = static_cast<BYTE>(src[x] >> 8);
                row[3 * x + 2] = static_cast<BYTE>(src[x] >> 16);
            }
        }
        WriteFileAtomically(path, out.data(), out.size());
    } catch (const CException&) {
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

void CCapBitmap::PrintPage(CDC* pPrinter, const CRect* pImageRect, CPrintInfo* pInfo, const CRect* pMargins)
{
    if (!pInfo || m_nPagesAcross <= 0 || m_nPagesDown <= 0 || Width() == 0 || Height() == 0)
        return;
    const int dpiX = pPrinter->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = pPrinter->GetDeviceCaps(LOGPIXELSY);
    const int pageW = pPrinter->GetDeviceCaps(HORZRES);
    const int pageH = pPrinter->GetDeviceCaps(VERTRES);

    const int tileW = pImageRect->Width() / m_nPagesAcross;
    const int tileH = pImageRect->Height() / m_nPagesDown;
    const int n = static_cast<int>(pInfo->m_nCurPage) - 1;
    if (tileW <= 0 || tileH <= 0 || n < 0 || n >= m_nPagesAcross * m_nPagesDown)
        return;
    const int srcX = pImageRect->left + tileW * (n % m_nPagesAcross);
    const int srcY = pImageRect->top + tileH * (n / m_nPagesAcross);

    // The margin rectangle in printer pixels; the tile fills it as far as its proportions allow.
    const CRect m = pMargins ? *pMargins : CRect();
    const auto toPixels = [](int dpi, int thousandthsMm) {
        return static_cast<int>(static_cast<long long>(dpi) * thousandthsMm / 25400);
    };
    const CRect area(toPixels(dpiX, m.left), toPixels(dpiY, m.top), pageW - toPixels(dpiX, m.right),
                     pageH - toPixels(dpiY, m.bottom));
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    const double scale = std::min(static_cast<double>(area.Width()) / tileW, static_cast<double>(area.Height()) / tileH);
    const int dstW = std::max(1, static_cast<int>(std::lround(tileW * scale)));
    const int dstH = std::max(1, static_cast<int>(std::lround(tileH * scale)));

    CQtDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(this);
    auto* printer = dynamic_cast<CQtDC*>(pPrinter);
    const int oldMode = printer ? printer->SetStretchBltMode(HALFTONE) : 0;
    pPrinter->StretchBlt(area.left, area.top, dstW, dstH, &mem, srcX, srcY, tileW, tileH, SRCCOPY);
    if (printer)
        printer->SetStretchBltMode(oldMode);
    mem.SelectObject(old);
}
