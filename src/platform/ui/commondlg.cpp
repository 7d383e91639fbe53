// Common dialogs on Qt's file, colour, font, page set-up and print dialogs.
#include "platform/ui/commondlg.h"

#include "platform/ui/app.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtglue_p.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {
AfxCommonDialogHookFn& CommonHook()
{
    // One hook shared by all the dialogs. A function-local static is built on first use, so
    // another static initialiser may install a hook before this file's globals are set up.
    static AfxCommonDialogHookFn hook;
    return hook;
}

// Without a given parent the main window serves. Qt gets the top-level window around the widget,
// or null, which leaves the dialog without a parent.
QWidget* ParentWidget(CWnd* parent)
{
    if (!parent)
        parent = AfxGetMainWnd();
    return parent && parent->GetWidget() ? parent->GetWidget()->window() : nullptr;
}
} // namespace

// Hands back the previous hook so the caller can restore it, as CScopedCommonDialogHook does in
// its destructor. The move leaves the stored function unspecified until the next line assigns it.
AfxCommonDialogHookFn AfxSetCommonDialogHook(AfxCommonDialogHookFn fn)
{
    AfxCommonDialogHookFn prev = std::move(CommonHook());
    CommonHook() = std::move(fn);
    return prev;
}

// ---------------------------------------------------------------- CCommonDialog

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }

// Empty on purpose of the design here: the answer comes from RunDialog's return value, so these
// handlers have nothing to close.
void CCommonDialog::OnOK() {}
void CCommonDialog::OnCancel() {}

// Common path of the dialogs: initialise, then let either the hook or Qt answer. A null pDialog is
// allowed and skips the initialisation; with no hook either, the result stays IDCANCEL.
INT_PTR CCommonDialog::RunDialog(QDialog* pDialog)
{
    INT_PTR result = IDCANCEL;
    if (pDialog) {
        // The window exists for OnInitDialog (a caption, for instance), then Qt runs it alone.
        AttachWidget(pDialog, FALSE);
        // Sent before the hook is asked, so a test also sees what OnInitDialog changed.
        SendMessage(WM_INITDIALOG, 0, 0);
        DetachWidget();
    }
    // Works on a copy, so a hook that installs or removes a hook while it runs does not destroy
    // the function being called. With a hook the Qt dialog is built but not executed.
    if (AfxCommonDialogHookFn hook = CommonHook())
        result = hook(this);
    else if (pDialog)
        result = pDialog->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    return result;
}

// ---------------------------------------------------------------- CFileDialog

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    m_ofn.Flags = dwFlags;
    if (lpszDefExt)
        m_strDefExt = lpszDefExt;
    // Points into m_strDefExt, so that string must stay unchanged while the pointer is in use.
    // Null means that no extension is to be added, which DefaultExtension tests.
    m_ofn.lpstrDefExt = lpszDefExt ? m_strDefExt.GetString() : nullptr;
    if (lpszFileName)
        m_strFileName = lpszFileName;
    // "Description|patterns|...||"
    if (lpszFilter) {
        // "Program files (*.qfb)|*.qfb|All Files (*.*)|*.*||" splits into six parts: two pairs and
        // two empty strings. The loop stores the pairs and stops at the empty description; i + 1 <
        // size also drops a description without patterns.
        const QStringList parts = ToQString(lpszFilter).split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            if (parts[i].isEmpty())
                break;
            m_filters.emplace_back(FromQString(parts[i]), FromQString(parts[i + 1]));
        }
    }
}

CString CFileDialog::DefaultExtension() const
{
    // Without a default extension nothing is added; with one, a concrete filter's own wins.
    if (!m_ofn.lpstrDefExt)
        return CString();
    // The index is 1-based; 0 is taken as the first filter.
    const size_t index = m_ofn.nFilterIndex >= 1 ? m_ofn.nFilterIndex - 1 : 0;
    if (index < m_filters.size()) {
        // Looks at the first pattern alone: "*.qfb;*.txt" gives "qfb". "*.*" gives "*", which is a
        // wildcard and not an extension, so the default extension is used instead.
        const QString first = ToQString(m_filters[index].second).split(QLatin1Char(';')).value(0).trimmed();
        const QString ext = first.startsWith(QStringLiteral("*.")) ? first.mid(2) : QString();
        if (!ext.isEmpty() && !ext.contains(QLatin1Char('*')) && !ext.contains(QLatin1Char('?')))
            return FromQString(ext);
    }
    return CString(m_ofn.lpstrDefExt);
}

// Stores the choice, from the Qt dialog or from a hook. An nFilterIndex of 0 keeps the current
// filter.
void CFileDialog::SetResult(const std::vector<CString>& paths, DWORD nFilterIndex)
{
    if (nFilterIndex)
        m_ofn.nFilterIndex = nFilterIndex;
    m_results.clear();
    // Must follow the filter update above, because DefaultExtension reads nFilterIndex. Opening
    // adds no extension, since the name has to match the file as it is.
    const CString ext = m_bOpenFileDialog ? CString() : DefaultExtension();
    for (const CString& p : paths) {
        QString path = ToQString(p);
        // Any dot in the name counts as an extension: with "qfb", "report" becomes "report.qfb"
        // but "report.v2" stays. Dots in folder names do not matter, as only the file name is
        // tested.
        if (!ext.IsEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
            path += QLatin1Char('.') + ToQString(ext);
        m_results.push_back(FromQString(path));
    }
}

namespace {
// The file list's type and date columns in the language of the run, as the
// system's dialogs show them: Qt's own model writes the date in the system's
// locale and the type from the system's file types, in the system's language.
class DialogLanguageColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Rewrites the display text of two columns and passes other columns and roles through, so
    // icons, sizes and names stay Qt's.
    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        // The file model knows its own indexes and not the proxy's, hence mapToSource before each
        // query.
        if (index.column() == 3)
            return AfxQtDialogLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        // Without translated dialogs the type text is left to Qt. The strings are looked up in the
        // "QFileDialog" context, where Qt's own translations hold them.
        if (index.column() == 2 && AfxQtDialogsTranslated()) {
            const QFileInfo info = files->fileInfo(mapToSource(index));
            if (info.isDir())
                return QCoreApplication::translate("QFileDialog", "Folder");
            if (info.suffix().isEmpty())
                return QCoreApplication::translate("QFileDialog", "File");
            // suffix() is the part after the last dot, so "a.tar.gz" is shown as a "gz" file.
            return QCoreApplication::translate("QFileDialog", "%1 File").arg(info.suffix());
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The list's size, type and date columns as wide as what they show, in any
// language; the name column keeps the width the user gives it.
void FitFileColumns(QFileDialog& dlg)
{
    // Finds the detail list by the object name it has inside Qt's widget dialog; if there is no
    // such child, nothing is changed.
    if (auto* list = dlg.findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int column = 1; column <= 3; ++column)
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}
} // namespace

// Translates m_ofn and the filters into a Qt dialog, runs it, and on OK brings the choice back
// through SetResult.
INT_PTR CFileDialog::DoModal()
{
    QFileDialog dlg(ParentWidget(m_pParentWnd));
    dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_bOpenFileDialog) {
        // Multiple selection is tested first, and ExistingFiles accepts existing files alone, so
        // OFN_FILEMUSTEXIST makes no difference with it.
        if (m_ofn.Flags & OFN_ALLOWMULTISELECT)
            dlg.setFileMode(QFileDialog::ExistingFiles);
        else
            dlg.setFileMode((m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        dlg.setFileMode(QFileDialog::AnyFile);
    }
    // Qt asks before overwriting unless told otherwise, so the option is the inverse of the flag.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
    // Has to come before the proxy model and the column fitting, which work on the widgets of Qt's
    // own dialog and have no effect on a native one.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setProxyModel(new DialogLanguageColumns(&dlg));
    FitFileColumns(dlg);
    dlg.setWindowTitle(m_ofn.lpstrTitle ? ToQString(m_ofn.lpstrTitle)
                                        : QCoreApplication::translate("QFileDialog", m_bOpenFileDialog ? "Open" : "Save As"));
    QStringList filters;
    for (const auto& [desc, patterns] : m_filters) {
        QString pat = ToQString(patterns);
        // Qt separates patterns with spaces: "*.a; *.b" becomes "*.a *.b", with simplified()
        // removing the doubled space.
        pat.replace(QLatin1Char(';'), QLatin1Char(' '));
        pat = pat.simplified();
        QString d = ToQString(desc).trimmed();
        // Qt reads the patterns from the parentheses at the end of the name and
        // shows them: a name that lists its patterns itself keeps one list.
        if (d.endsWith(QLatin1Char(')')) && d.lastIndexOf(QLatin1Char('(')) > 0)
            d = d.left(d.lastIndexOf(QLatin1Char('('))).trimmed();
        // "Program files (*.qfb)" was cut to "Program files" and gets "(*.qfb)" back from the
        // patterns. A name that starts with its only parenthesis is not cut, as nothing would be
        // left of it.
        d += QStringLiteral(" (") + pat + QLatin1Char(')');
        filters << d;
    }
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // Turns the 1-based index into a valid list position: with two filters, 0 gives 0 and 9
        // gives 1.
        const int index = std::clamp(static_cast<int>(m_ofn.nFilterIndex) - 1, 0, static_cast<int>(filters.size()) - 1);
        dlg.selectNameFilter(filters[index]);
    }
    // A name with a folder starts there, as the system's dialog does; the
    // initial folder serves names without one.
    const QFileInfo initial(ToQString(m_strFileName));
    QString folder;
    if (m_strFileName.Find(u'/') >= 0 && initial.dir().exists())
        folder = initial.absolutePath();
    else if (m_ofn.lpstrInitialDir)
        folder = ToQString(m_ofn.lpstrInitialDir);
    if (!folder.isEmpty())
        dlg.setDirectory(folder);
    // Selects the bare name after the directory is set, so it is looked up in the folder chosen
    // above.
    if (!m_strFileName.IsEmpty())
        dlg.selectFile(initial.fileName());

    // Noted before the run, since the hook may replace itself. A hook delivers its results through
    // SetResult, and reading the unshown dialog afterwards would overwrite them.
    const BOOL hooked = CommonHook() != nullptr;
    const INT_PTR result = RunDialog(&dlg);
    if (result == IDOK && !hooked) {
        std::vector<CString> paths;
        for (const QString& f : dlg.selectedFiles())
            paths.push_back(FromQString(QDir::toNativeSeparators(f)));
        // Back to the 1-based index: the second filter is found at 1 and stored as 2. A filter
        // that is not found gives 0, which leaves the index alone.
        const int index = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
        SetResult(paths, index >= 0 ? static_cast<DWORD>(index + 1) : 0);
    }
    // After a cancel no path remains, not even one that a hook set before it returned.
    if (result != IDOK)
        m_results.clear();
    return result;
}

CString CFileDialog::GetPathName() const { return m_results.empty() ? CString() : m_results.front(); }

CString CFileDialog::GetFileName() const { return FromQString(QFileInfo(ToQString(GetPathName())).fileName()); }

// Text after the last dot, without the dot: "a.tar.gz" gives "gz". A name without a dot gives an
// empty string.
CString CFileDialog::GetFileExt() const
{
    const QString name = QFileInfo(ToQString(GetPathName())).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? CString() : FromQString(name.mid(dot + 1));
}

// The counterpart of GetFileExt: "a.tar.gz" gives "a.tar", and a name without a dot is returned
// whole.
CString CFileDialog::GetFileTitle() const
{
    const QString name = QFileInfo(ToQString(GetPathName())).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return FromQString(dot < 0 ? name : name.left(dot));
}

CString CFileDialog::GetFolderPath() const { return FromQString(QFileInfo(ToQString(GetPathName())).absolutePath()); }

// A position is the index plus one, because index 0 would otherwise look like the null that ends
// the walk.
POSITION CFileDialog::GetStartPosition() const
{
    return m_results.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const intptr_t i = reinterpret_cast<intptr_t>(pos) - 1;
    // A null or out-of-range position yields an empty string and ends the walk.
    if (i < 0 || i >= static_cast<intptr_t>(m_results.size())) {
        pos = nullptr;
        return CString();
    }
    // With three results the position goes 1, 2, 3 and then null, so the caller can loop while it
    // is not null.
    pos = (i + 1 < static_cast<intptr_t>(m_results.size())) ? reinterpret_cast<POSITION>(i + 2) : nullptr;
    return m_results[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------- CColorDialog

COLORREF* CColorDialog::GetSavedCustomColors()
{
    // Shared by the dialogs for as long as the program runs. They start out white, and
    // CColorDialog::DoModal writes the user's changes here after OK.
    static COLORREF colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_cc.Flags = dwFlags;
    m_cc.rgbResult = clrInit;
    // A clrInit of 0 cannot be told from the default argument, so it sets no flag; DoModal then
    // opens on 0, which is black as well.
    if (clrInit != 0)
        m_cc.Flags |= CC_RGBINIT;
    m_cc.lpCustColors = GetSavedCustomColors();
}

INT_PTR CColorDialog::DoModal()
{
    // A caller may point lpCustColors at an array of its own, which must hold 16 entries because
    // both loops run over 16.
    COLORREF* custom = m_cc.lpCustColors ? m_cc.lpCustColors : GetSavedCustomColors();
    // Qt keeps custom colours per program and not per dialog, so they are loaded before the dialog
    // is built.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(custom[i]));
    QColorDialog dlg(ParentWidget(m_pParentWnd));
    dlg.setWindowTitle(QStringLiteral("Color"));
    dlg.setCurrentColor(ToQColor((m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : 0));
    const BOOL hooked = CommonHook() != nullptr;
    const INT_PTR result = RunDialog(&dlg);
    if (!hooked && result == IDOK) {
        m_cc.rgbResult = FromQColor(dlg.currentColor());
        // Copied back on OK alone; after a cancel the caller's array is as it was.
        for (int i = 0; i < 16; ++i)
            custom[i] = FromQColor(QColorDialog::customColor(i));
    }
    return result;
}

// ---------------------------------------------------------------- CFontDialog

namespace {
QFont FontFromLog(const LOGFONT& lf)
{
    QFont f(ToQString(lf.FaceName()));
    // The height is in pixels at 96 dots per inch, and its sign is ignored here. -16 gives 16 * 72
    // / 96 = 12 points; 0 stands for 11 pixels, which is 8.25 points.
    const int h = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight : 11);
    f.setPointSizeF(h * 72.0 / 96.0);
    // Weight 0 means unspecified and becomes 400; other values are held to 100..900.
    f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight ? lf.lfWeight : 400, 100, 900)));
    f.setItalic(lf.lfItalic);
    f.setUnderline(lf.lfUnderline);
    f.setStrikeOut(lf.lfStrikeOut);
    return f;
}

// Reverse of FontFromLog: 12 points become a height of -16. Fields not set here keep their values
// in lf, so the caller passes in a filled structure.
void LogFromFont(const QFont& f, LOGFONT& lf)
{
    lf.lfHeight = -static_cast<LONG>(std::lround(f.pointSizeF() * 96.0 / 72.0));
    lf.lfWidth = 0;
    lf.lfWeight = f.weight();
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    lf.SetFaceName(FromQString(f.family()));
}

// The sixteen colours the font dialog offers.
const std::pair<const char*, COLORREF> kFontColors[] = {
    {"Black", RGB(0, 0, 0)},         {"Maroon", RGB(128, 0, 0)},   {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},     {"Navy", RGB(0, 0, 128)},     {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},      {"Gray", RGB(128, 128, 128)}, {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},         {"Lime", RGB(0, 255, 0)},     {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},        {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};
} // namespace

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_cf.Flags = dwFlags;
    // Points at this object's own m_lf, so code that reads m_cf sees the current font.
    m_cf.lpLogFont = &m_lf;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    } else {
        // 10 points at 96 dots per inch are 13.33 pixels, rounded to a height of -13.
        m_lf.lfHeight = -MulDiv(10, 96, 72);
        m_lf.lfWeight = 400;
        m_lf.SetFaceName(u"Liberation Sans");
    }
}

void CFontDialog::SetResult(const LOGFONT& lf, COLORREF color)
{
    m_lf = lf;
    m_cf.rgbColors = color;
    // The point size is kept in tenths: a height of -16 gives 16 * 720 / 96 = 120, that is 12
    // points. GetSize returns this value.
    const int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    m_cf.iPointSize = MulDiv(h, 720, 96);
}

INT_PTR CFontDialog::DoModal()
{
    // Qt's font dialog inside one with the colour list of the effects.
    QDialog dlg(ParentWidget(m_pParentWnd));
    dlg.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* fonts = new QFontDialog(&dlg);
    // As a plain widget the font dialog sits in the layout instead of opening its own window. Its
    // buttons are off because the outer dialog's OK and Cancel decide the result.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setCurrentFont(FontFromLog((m_cf.Flags & CF_INITTOLOGFONTSTRUCT) ? m_lf : LOGFONT{}));
    layout->addWidget(fonts);
    QComboBox* colors = nullptr;
    if (m_cf.Flags & CF_EFFECTS) {
        layout->addWidget(new QLabel(QStringLiteral("Color:"), &dlg));
        colors = new QComboBox(&dlg);
        int current = -1;
        for (const auto& [name, c] : kFontColors) {
            colors->addItem(QString::fromLatin1(name), QVariant::fromValue<uint>(c));
            if (c == m_cf.rgbColors)
                current = colors->count() - 1;
        }
        // A colour outside the list gets an entry of its own, so pressing OK without touching the
        // list returns it unchanged.
        if (current < 0) {
            colors->addItem(QStringLiteral("Custom"), QVariant::fromValue<uint>(m_cf.rgbColors));
            current = colors->count() - 1;
        }
        colors->setCurrentIndex(current);
        layout->addWidget(colors);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    // The outer dialog must be the one accepted, as RunDialog reads the result of its exec().
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    const BOOL hooked = CommonHook() != nullptr;
    const INT_PTR result = RunDialog(&dlg);
    if (!hooked && result == IDOK) {
        // Starts from the current font to keep the fields LogFromFont leaves alone. Without
        // CF_EFFECTS there is no colour list and the old colour is passed on.
        LOGFONT lf = m_lf;
        LogFromFont(fonts->currentFont(), lf);
        SetResult(lf, colors ? static_cast<COLORREF>(colors->currentData().toUInt()) : m_cf.rgbColors);
    }
    return result;
}

// ---------------------------------------------------------------- printers

namespace {
// Compares trimmed text with both the display name and the key of each size, ignoring case. An
// unknown form gives an invalid size, which AfxSeedPrinter takes as "leave the paper alone".
QPageSize PageSizeOfForm(const CString& form)
{
    const QString f = ToQString(form).trimmed();
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A5,
                                     QPageSize::B5, QPageSize::Executive, QPageSize::Tabloid}) {
        if (QPageSize::name(id).compare(f, Qt::CaseInsensitive) == 0 || QPageSize::key(id).compare(f, Qt::CaseInsensitive) == 0)
            return QPageSize(id);
    }
    return QPageSize();
}

void ReadPrinter(const QPrinter& printer, DEVMODE& dm)
{
    // PDF output has no queue, so its display name is stored instead. AfxSeedPrinter finds no
    // queue of that name and selects PDF again.
    dm.dmDeviceName = printer.outputFormat() == QPrinter::PdfFormat ? AfxPdfPrinterName() : FromQString(printer.printerName());
    dm.dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmFormName = FromQString(printer.pageLayout().pageSize().name());
    // AfxSeedPrinter applies orientation and paper just when these bits are set, so they mark the
    // two fields as filled.
    dm.dmFields |= DM_ORIENTATION | DM_FORMNAME;
}
} // namespace

CString AfxPdfPrinterName() { return FromQString(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)")); }

BOOL AfxIsPrinterQueue(const CString& deviceName)
{
    return !deviceName.IsEmpty() && !QPrinterInfo::printerInfo(ToQString(deviceName)).isNull();
}

void AfxSeedPrinter(QPrinter& printer, const DEVMODE& dm)
{
    // A known queue is used by name, and another non-empty name selects PDF. An empty name keeps
    // the system's default printer, or selects PDF if there is none. The device comes first so
    // that the page settings below apply to the final output.
    if (AfxIsPrinterQueue(dm.dmDeviceName))
        printer.setPrinterName(ToQString(dm.dmDeviceName));
    else if (!dm.dmDeviceName.IsEmpty() || QPrinterInfo::defaultPrinter().isNull())
        printer.setOutputFormat(QPrinter::PdfFormat);
    if (dm.dmFields & DM_ORIENTATION)
        printer.setPageOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (dm.dmFields & DM_FORMNAME) {
        const QPageSize size = PageSizeOfForm(dm.dmFormName);
        if (size.isValid())
            printer.setPageSize(size);
    }
}

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_psd.Flags = dwFlags;
    // DoModal needs to know the unit, so when the caller names neither, the locale's measurement
    // system decides.
    if (!(m_psd.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)))
        m_psd.Flags |= QLocale().measurementSystem() == QLocale::MetricSystem ? PSD_INHUNDREDTHSOFMILLIMETERS
                                                                                 : PSD_INTHOUSANDTHSOFINCHES;
}

void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const
{
    if (lpRectMargins)
        *lpRectMargins = m_psd.rtMargin;
    if (lpRectMinMargins)
        *lpRectMinMargins = m_psd.rtMinMargin;
}

INT_PTR CPageSetupDialog::DoModal()
{
    const bool metric = (m_psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
    // 2500 hundredths of a millimetre become 25 mm, and 1000 thousandths become 1 inch. The same
    // factor converts back after OK. If both unit flags are set, the metric one wins.
    const double perUnit = metric ? 100.0 : 1000.0; // units per millimetre or per inch
    const QPageLayout::Unit unit = metric ? QPageLayout::Millimeter : QPageLayout::Inch;
    INT_PTR result = IDCANCEL;
    if (CommonHook()) {
        // With a hook no printer or Qt dialog is created, so tests run without a print system; the
        // hook sets m_psd and the device settings itself.
        result = RunDialog(nullptr);
    } else {
        QPrinter printer;
        AfxSeedPrinter(printer, m_devMode);
        if (m_psd.Flags & PSD_MARGINS) {
            const RECT& m = m_psd.rtMargin;
            printer.setPageMargins(QMarginsF(m.left / perUnit, m.top / perUnit, m.right / perUnit, m.bottom / perUnit), unit);
        }
        QPageSetupDialog dlg(&printer, ParentWidget(m_pParentWnd));
        result = RunDialog(&dlg);
        // Results are written back on OK alone; a cancel leaves the margins and device settings as
        // they were.
        if (result == IDOK) {
            ReadPrinter(printer, m_devMode);
            const QPageLayout layout = printer.pageLayout();
            const QMarginsF mg = layout.margins(unit);
            m_psd.rtMargin = RECT{static_cast<LONG>(std::lround(mg.left() * perUnit)), static_cast<LONG>(std::lround(mg.top() * perUnit)),
                                  static_cast<LONG>(std::lround(mg.right() * perUnit)),
                                  static_cast<LONG>(std::lround(mg.bottom() * perUnit))};
            // fullRect is the whole sheet including the margins, in the chosen orientation:
            // portrait A4 in metric units gives 21000 by 29700, landscape the two swapped.
            const QSizeF paper = layout.fullRect(unit).size();
            m_psd.ptPaperSize = POINT{static_cast<LONG>(std::lround(paper.width() * perUnit)),
                                      static_cast<LONG>(std::lround(paper.height() * perUnit))};
        }
    }
    return result;
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bPrintSetupOnly(bPrintSetupOnly)
{
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
}

BOOL CPrintDialog::GetDefaults()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Old settings are dropped first, so they are gone even when the method returns FALSE.
    m_devMode = DEVMODE{};
    if (!info.isNull()) {
        QPrinter printer(info);
        ReadPrinter(printer, m_devMode);
        return TRUE;
    }
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    if (!pdf.isValid())
        return FALSE;
    ReadPrinter(pdf, m_devMode);
    return TRUE;
}

INT_PTR CPrintDialog::DoModal()
{
    // Answered before the hook is looked at, so a request for the defaults does not reach a test's
    // hook.
    if (m_pd.Flags & PD_RETURNDEFAULT)
        return GetDefaults() ? IDOK : IDCANCEL;
    if (CommonHook())
        return RunDialog(nullptr);
    QPrinter own;
    // A job's printer is used as the caller set it up and is not seeded from m_devMode. The local
    // one ends with this method, so what is needed later has to be copied out below.
    QPrinter& printer = m_pPrinter ? *m_pPrinter : own;
    if (!m_pPrinter)
        AfxSeedPrinter(printer, m_devMode);
    printer.setCopyCount(m_pd.nCopies);
    QPrintDialog dlg(&printer, ParentWidget(m_pParentWnd));
    if ((m_pd.Flags & PD_NOPAGENUMS) || m_bPrintSetupOnly)
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (m_pd.Flags & PD_NOSELECTION)
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
    const INT_PTR result = RunDialog(&dlg);
    if (result == IDOK) {
        ReadPrinter(printer, m_devMode);
        m_pd.nCopies = static_cast<WORD>(printer.copyCount());
        // Both bits are cleared first, so after a choice of all pages neither remains and PrintAll
        // returns TRUE. The page numbers are updated just for a page range.
        m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS);
        if (printer.printRange() == QPrinter::PageRange) {
            m_pd.Flags |= PD_PAGENUMS;
            m_pd.nFromPage = static_cast<WORD>(printer.fromPage());
            m_pd.nToPage = static_cast<WORD>(printer.toPage());
        } else if (printer.printRange() == QPrinter::Selection) {
            m_pd.Flags |= PD_SELECTION;
        }
    }
    return result;
}
