/*
 * Drives one font-sample print run: it collects the names to print, starts the print document,
 * composes one of three sheet styles, then ends and prints the document and reports the outcome in
 * the view. For a folder of font files, each file first gets a scalable font resource in the
 * application folder. It is added to the font system only when its page or line is reached, and
 * removed once the document no longer holds text in its face, so a long run keeps few fonts added
 * at a time. Step failures go through RunReported, and the CancelRequested global stops every loop
 * early. m_state carries the names, StopAt and the temporary fonts from step to step.
 */
#include "print/print_run.h"

#include "base/conversions.h"
#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/globals.h"
#include "catalog/fot_reader.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "platform/runtime_error.h"
#include "platform/system_memory.h"
#include "platform/windows_1252.h"
#include "print/print_document.h"

#include <QFileInfo>

#include <cmath>

namespace glyphor {

namespace {

const QString CourierNew = QStringLiteral("Courier New");
// Page margins in twips, about 0.27 inch (385 / 1440).
constexpr int Margin = 385;
// The point sizes on a Point Sizes sheet, each a labelled line of the sample text.
constexpr int SampleSizes[] = {8, 12, 16, 20, 24, 36, 54};

// Progress for item i of stopAt + 1 items, rounded down: i = 2, stopAt = 4 gives floor(2 / 5 *
// 100) = 40. The last item stays below 100, so callers draw 100 after their loop.
int percentOf(int i, int stopAt)
{
    return int(std::floor(double(i) / double(stopAt + 1) * 100.0));
}

} // namespace

// Printed in place of a sample when the font cannot be used.
QString NotTrueTypeText(const QString &name)
{
    return QStringLiteral("Font ") + name + QStringLiteral(" isn't a TrueType font.");
}

PrintRun::PrintRun(PrintRunServices services, PrintRunView view)
    : m_services(std::move(services)), m_view(std::move(view))
{
}

void PrintRun::Run(const PrintRunInput &input, PrintStyle style, bool onlyChecked)
{
    m_input = input;
    m_onlyChecked = onlyChecked;
    m_printed = false;
    Globals &globals = m_services.globals;
    PrintDocument &doc = m_services.document;
    // Reset so that an earlier run's StopAt and TempFonts do not carry over; m_firstHeld restarts
    // releasing at the first font.
    m_state = PrintRunState();
    m_firstHeld = 0;
    bool nothingToPrint = false;

    // When the run's own steps fail, nothing of the document is printed.
    RunReported(m_services.dialogs, [&] {
        if (onlyChecked)
            FillCheckedItemNameArray();
        else
            FillAllItemNameArray();
        SetPrePrintVariables();
        // With no names the document is never started, and the status says there is nothing to
        // print.
        if (m_state.ItemCount == 0) {
            nothingToPrint = true;
            return;
        }
        PrinterObjectInitialize();
        PrinterObjectNameBoldItalicSize();
        switch (style) {
        case PrintStyle::CharacterSet:
            PrintAscii();
            break;
        case PrintStyle::PointSizes:
            PrintPointSizes();
            break;
        case PrintStyle::LinePerFont:
            PrintLineItem();
            break;
        }
        // A run cancelled part way discards the document's pages instead of leaving them held.
        if (globals.CancelRequested == True)
            doc.Action(PrintAction::AbandonDoc);
        CleanupPrintLabels();
    }, [&] {
        globals.CancelRequested = True;
        doc.Action(PrintAction::AbandonDoc);
        m_view.resetPointer();
    });

    // Fonts printed from the user's own font folder stay added (releaseWrittenFonts also leaves
    // them), so nothing is removed for them.
    const bool ownFolder = m_state.PrintFileDir == globals.FontDir;
    // The temporary fonts are removed right after this box, so the user is asked to confirm once
    // the last page has been printed.
    if (m_input.filesView && !ownFolder && globals.CancelRequested == False && m_printed) {
        m_services.dialogs.MsgBox(QStringLiteral("To ensure the fonts print correctly,") + globals.CrLf
                                      + QStringLiteral(" press 'OK' when the last page has been printed."),
                                  Mb::Information, QStringLiteral("Printing fonts"));
    }
    // Cleared so the flag does not outlast this run.
    if (globals.CancelRequested == True)
        globals.CancelRequested = False;
    if (m_input.filesView && !ownFolder) {
        // A removal that fails does not stop the rest of the cleanup or the report.
        IgnoringErrors([&] { RemoveTemporaryFonts(); });
        // What the run's fonts held goes now, not when Qt ages it out.
        m_services.fonts.ReleaseRemovedFonts();
        m_services.fonts.DropCachedFontEngines();
    }
    IgnoringErrors([&] { CleanupPrintLabels(); });
    // A long run used much memory for a while: it goes back to the system.
    ReturnFreeMemoryToSystem();
    // reportOutcome says nothing unless the document reached printing.
    if (nothingToPrint)
        m_view.setStatus(QStringLiteral(" There are no fonts to print."));
    else
        reportOutcome();
}

// Picks one status message. A cancelled hand-over is checked first, then a refused job, then
// output to a file; otherwise the pages went to the named printer.
void PrintRun::reportOutcome()
{
    if (!m_printed)
        return;
    const PrintDocument &doc = m_services.document;
    const QString where = doc.Destination();
    if (doc.LastPrintCancelled()) {
        m_view.setStatus(QStringLiteral(" Printing was cancelled; the pages were saved in '") + where
                         + QStringLiteral("'."));
    } else if (doc.LastPrintFailed()) {
        m_view.setStatus(QStringLiteral(" The printer did not take the pages; they were saved in '")
                         + where + QStringLiteral("'."));
    } else if (doc.DestinationIsFile()) {
        m_view.setStatus(QStringLiteral(" Printed to '") + where + QStringLiteral("'."));
    } else {
        m_view.setStatus(QStringLiteral(" Sent to the printer '") + where + QStringLiteral("'."));
    }
}

// Copies every row name in order. In the files view, blank rows are left out, and ItemCount is the
// number kept.
void PrintRun::FillAllItemNameArray()
{
    QStringList &ItemNames = m_state.ItemNames;
    ItemNames.clear();
    for (const QString &name : std::as_const(m_input.rowNames)) {
        // The empty grid's one blank row names no font file.
        if (m_input.filesView && name.trimmed().isEmpty())
            continue;
        ItemNames.append(name);
    }
    m_state.ItemCount = int(ItemNames.size());
}

// A row is taken only when it has a check flag and that flag is set, so rows beyond the end of
// rowChecked are left out.
void PrintRun::FillCheckedItemNameArray()
{
    QStringList &ItemNames = m_state.ItemNames;
    ItemNames.clear();
    for (qsizetype row = 0; row < m_input.rowNames.size(); ++row) {
        if (row < m_input.rowChecked.size() && m_input.rowChecked.at(row)
            && !(m_input.filesView && m_input.rowNames.at(row).trimmed().isEmpty()))
            ItemNames.append(m_input.rowNames.at(row));
    }
    m_state.ItemCount = int(ItemNames.size());
}

void PrintRun::SetPrePrintVariables()
{
    m_services.globals.CancelRequested = False;
    m_state.TTFDir = m_input.folder;
    // Only the first two characters of the size text are read: a three-digit size keeps its first
    // two digits. The number is rounded half to even.
    m_state.PrintSize = std::int16_t(RoundHalfEven(Val(m_input.sizeText.left(2))));
    m_state.PrintText = m_input.sampleText;
}

void PrintRun::PrinterObjectInitialize()
{
    PrintDocument &doc = m_services.document;
    // The page size is read once per run; the document lays out on it.
    (void)doc.PageWidth();
    (void)doc.PageHeight();
    // The margins and the font are set after the start and before any text, so every page is laid
    // out with them.
    doc.Action(PrintAction::StartDoc);
    doc.SetMarginBottom(Margin);
    doc.SetMarginTop(Margin);
    doc.SetMarginLeft(Margin);
    doc.SetMarginRight(Margin);
    doc.SetFontName(QStringLiteral("Arial"));
    doc.SetFontBold(false);
    doc.SetFontItalic(false);
}

void PrintRun::PrinterObjectNameBoldItalicSize()
{
    PrintDocument &doc = m_services.document;
    doc.SetFontName(QStringLiteral("Arial"));
    doc.SetFontBold(false);
    doc.SetFontItalic(false);
    doc.SetFontSize(10);
}

// Returns the resource path for fileName. The usual path in AppDir is used when it is absent, when
// what it records cannot be read, or when it records this same font file. Otherwise "~2 ", "~3 "
// and so on are tried until one is absent or records this file; the loop has no upper bound.
// Example: the usual resource records another folder's x.ttf, so x.ttf here gets the "~2 "
// resource if that name is free.
QString PrintRun::resourcePathFor(const QString &fileName, const QString &fontPath) const
{
    const QString appDir = m_services.globals.AppDir;
    const QString usual = appDir + ResourceFileName(fileName);
    // A resource left for a file of the same name in another folder (the
    // preview's, or an earlier run's) would print that other file: this
    // file gets a resource of its own beside it.
    QString recorded;
    IgnoringErrors([&] { recorded = fontPathOfResource(usual); });
    if (!fileExists(usual) || recorded.isEmpty()
        || QFileInfo(recorded).absoluteFilePath() == QFileInfo(fontPath).absoluteFilePath())
        return usual;
    for (int n = 2;; ++n) {
        const QString other = appDir + QStringLiteral("~%1 ").arg(n) + ResourceFileName(fileName);
        QString otherRecorded;
        IgnoringErrors([&] { otherRecorded = fontPathOfResource(other); });
        if (!fileExists(other)
            || QFileInfo(otherRecorded).absoluteFilePath() == QFileInfo(fontPath).absoluteFilePath())
            return other;
    }
}

// Makes one TempFont per index 0..stopAt, creates a resource for each named file and reads its
// face name. stopAt is a reference: on a Cancel it becomes i - 1, so printing and removal cover
// only the fonts made so far.
void PrintRun::CreateTemporaryFonts(int &stopAt)
{
    std::vector<TempFont> &fontsMade = m_state.TempFonts;
    // max(0, ...) keeps stopAt = -1 from asking for a negative size; the vector is then empty.
    fontsMade.assign(std::size_t(std::max(0, stopAt + 1)), TempFont());
    m_state.PrintFileDir = withTrailingSlash(m_input.folder);

    FontSystem &fonts = m_services.fonts;
    const int bound = stopAt;
    for (int i = 0; i <= bound; ++i) {
        if (m_services.globals.CancelRequested == True) {
            stopAt = i - 1;
            return;
        }
        TempFont &font = fontsMade[std::size_t(i)];
        // An index past the collected names gets an empty name, so no resource is made for it.
        const QString name = i < m_state.ItemNames.size() ? m_state.ItemNames.at(i) : QString();
        font.TTFPath = m_state.PrintFileDir + name;
        font.FOTSource = m_services.globals.AppDir + name;
        if (!name.trimmed().isEmpty()) {
            font.fotPath = resourcePathFor(name, font.TTFPath);
            fonts.CreateScalableFontResource(0, font.fotPath, font.TTFPath, QString());
            if (fileExists(font.fotPath))
                font.FaceName = ReadFOTFaceName(font.fotPath, font.PrintName);
        }
        // A file that is no font (or is gone) is listed by its file name.
        if (font.FaceName.isEmpty())
            font.FaceName = name;
        m_view.setAction(QStringLiteral("Creating font '") + font.FaceName + QStringLiteral("'"));
        m_view.drawProgress(percentOf(i, stopAt));
    }
    // One broadcast after all the resources are created, not one per file.
    fonts.BroadcastFontChange();
    m_view.drawProgress(100);
}

// Ends the document, lets events run, then prints it. m_printed is set before printing, so
// reportOutcome also reports a refused or cancelled hand-over.
void PrintRun::EndAndPrintDocument()
{
    PrintDocument &doc = m_services.document;
    doc.Action(PrintAction::EndDoc);
    m_view.doEvents();
    m_printed = true;
    // The print system may be slow to take the job: the dialog keeps
    // answering, and its Cancel gives the hand-over up.
    Globals &globals = m_services.globals;
    // The wait reads CancelRequested on every call, so the dialog's Cancel gives up the hand-over;
    // it captures this and globals, which must outlive the print.
    doc.SetHandOverWait([this, &globals] {
        m_view.doEvents();
        return globals.CancelRequested == True;
    });
    doc.Action(PrintAction::PrintDoc);
    CleanupPrintLabels();
}

void PrintRun::CleanupPrintLabels()
{
    m_view.clearProgress();
    m_view.setAction(QString());
    m_view.setStatus(QString());
    m_view.doEvents();
}

// Walks indexes 0..StopAt, bounded by the TempFonts made, and removes only the resources that
// addTempFont added.
void PrintRun::RemoveTemporaryFonts()
{
    FontSystem &fonts = m_services.fonts;
    const int StopAt = m_state.StopAt;
    for (int i = 0; i <= StopAt && i < int(m_state.TempFonts.size()); ++i) {
        m_view.setAction(QStringLiteral("Cleaning up..."));
        m_view.drawProgress(percentOf(i, StopAt));
        // Only what this run added is taken away: the preview may hold the
        // same resource.
        TempFont &font = m_state.TempFonts[std::size_t(i)];
        if (font.added) {
            fonts.RemoveFontResource(font.fotPath);
            font.added = false;
        }
    }
    fonts.BroadcastFontChange();
    // With StopAt = -1 (no fonts made) the bar is not drawn at 100.
    if (StopAt == -1)
        return;
    m_view.drawProgress(100);
}

// Adds a resource at most once and skips a TempFont with no resource path (a blank name).
// faceFamily stays empty when the add fails.
void PrintRun::addTempFont(TempFont &font)
{
    if (font.added || font.fotPath.isEmpty())
        return;
    FontSystem &fonts = m_services.fonts;
    font.added = fonts.AddFontResource(font.fotPath) > 0;
    // Each file is drawn in its own face, whatever shares its name.
    if (font.added)
        font.faceFamily = fonts.FaceFamily(font.fotPath);
}

// Removes the added fonts of items before `before` that the document no longer holds text in.
// m_firstHeld only moves forward, so each call resumes where the last one stopped. Example: before
// = 5, m_firstHeld = 2, font 2 not added is passed over, font 3 still in use stops the loop, and
// m_firstHeld stays 3.
void PrintRun::releaseWrittenFonts(int before)
{
    // The user's own font folder keeps its fonts added after the run.
    if (m_state.PrintFileDir == m_services.globals.FontDir)
        return;
    bool released = false;
    const int end = std::min(before, int(m_state.TempFonts.size()));
    for (; m_firstHeld < end; ++m_firstHeld) {
        TempFont &font = m_state.TempFonts[std::size_t(m_firstHeld)];
        if (!font.added)
            continue;
        // Fonts are printed in order: the first one still held ends it.
        if (m_services.document.Uses(font.faceFamily))
            break;
        m_services.fonts.RemoveFontResource(font.fotPath);
        font.added = false;
        released = true;
    }
    // Removed fonts are released once per call, not once per font.
    if (released)
        m_services.fonts.ReleaseRemovedFonts();
}

// Lets go of the fonts of earlier pages, adds font i and gathers what its page needs. Bold and
// italic are read only for a usable font.
PrintRun::SheetFont PrintRun::sheetFontOf(int i)
{
    releaseWrittenFonts(i);
    SheetFont font;
    TempFont &made = m_state.TempFonts[std::size_t(i)];
    addTempFont(made);
    font.path = made.TTFPath;
    font.faceFamily = made.faceFamily;
    font.usable = made.added;
    if (font.usable) {
        ReadFOTFaceName(made.fotPath, font.printName);
        font.bold = m_services.styleReader.GetBold(made.fotPath) != 0;
        font.italic = m_services.styleReader.GetItalic(made.fotPath) != 0;
    }
    // The page heading shows the face name read from the resource; for a file that is no font,
    // that is its file name.
    m_state.ItemNames[i] = made.FaceName;
    return font;
}

void PrintRun::setPrintedFont(int i, const SheetFont &font)
{
    PrintDocument &doc = m_services.document;
    if (m_input.filesView)
        doc.SetFontFace(font.printName, font.faceFamily);
    else
        setInstalledFont(m_state.ItemNames.at(i));
}

// Sets an installed font by name. When the font system gives a different selectable family, the
// name is drawn in that face.
void PrintRun::setInstalledFont(const QString &name)
{
    // A typeface Qt cannot select by its name (a font's later family name
    // that Qt takes for its first) is printed in its own face, as the
    // preview shows it.
    const QString face = m_services.fonts.SelectableFamily(name);
    if (face.isEmpty() || face == name)
        m_services.document.SetFontName(name);
    else
        m_services.document.SetFontFace(name, face);
}

void PrintRun::setCourierNew()
{
    // Any error from setting Courier New is ignored so that the sheet goes on.
    IgnoringErrors([&] { m_services.document.SetFontName(CourierNew); });
}

// Runs one sheet. A failure counts as a Cancel, which Run then answers by abandoning the document.
void PrintRun::runSheet(const std::function<void()> &work)
{
    RunReported(m_services.dialogs, work, [this] {
        m_services.globals.CancelRequested = True;
        m_view.resetPointer();
    });
}

// Composes one page per item 0..StopAt. Each page has a heading in 14 pt Courier New, the note and
// the font file's path in 8 pt italic, then the body, or the not-TrueType line for an unusable
// file. After the last page the document is ended and printed. A Cancel, or a body returning
// false, returns without printing.
void PrintRun::printPages(const QString &title, const QString &note,
                          const std::function<bool(int, const SheetFont &)> &body)
{
    PrintDocument &doc = m_services.document;
    Globals &globals = m_services.globals;
    for (int i = 0;; ++i) {
        if (globals.CancelRequested == True)
            return;
        if (i > m_state.StopAt) {
            m_view.drawProgress(100);
            m_view.setAction(QStringLiteral("Sending output to printer..."));
            EndAndPrintDocument();
            return;
        }
        SheetFont font;
        if (m_input.filesView)
            font = sheetFontOf(i);
        m_view.setAction(QStringLiteral("Printing page %1 of %2").arg(i + 1).arg(m_state.StopAt + 1));
        m_view.drawProgress(0);

        doc.SetFontBold(false);
        setCourierNew();
        doc.SetFontSize(14);
        doc.SetFontItalic(false);
        doc.SetFontBold(false);
        doc.Text(m_state.ItemNames.at(i));
        doc.Text(title);
        doc.Text(globals.CrLf);
        doc.SetFontSize(8);
        doc.SetFontItalic(true);
        if (!note.isEmpty())
            doc.Text(note);
        if (m_input.filesView) {
            if (!note.isEmpty())
                doc.Text(globals.CrLf);
            // Paths name files by their exact bytes: never case-folded.
            doc.Text(QStringLiteral("Font file:  ") + font.path);
        }
        doc.SetFontItalic(false);
        doc.Text(globals.CrLf);
        doc.Text(globals.CrLf);

        if (m_input.filesView && !font.usable)
            doc.Text(NotTrueTypeText(m_state.ItemNames.at(i)) + globals.CrLf);
        else if (!body(i, font))
            return;
        // A new page only between items, so the document does not end on a blank page.
        if (i != m_state.StopAt)
            doc.Action(PrintAction::NewPage);
    }
}

// Rows r = 24..69 each hold the codes r, r + 46, ... up to 255: row 24 has 24, 70, 116, 162, 208,
// 254 and row 69 has 69 to 253. So codes 24 to 255 each appear once. Each cell is a 9 pt Courier
// New number followed by the character in the sample font at 11 pt.
void PrintRun::PrintAscii()
{
    PrintDocument &doc = m_services.document;
    Globals &globals = m_services.globals;
    runSheet([&] {
        m_state.StopAt = m_state.ItemCount - 1;
        if (m_input.filesView)
            CreateTemporaryFonts(m_state.StopAt);
        const QString note = QStringLiteral("To use these in a document, hold the 'Alt' key down and type "
                                            "in the corresponding number on the keypad.");
        printPages(QStringLiteral(" - Character Set"), note, [&](int i, const SheetFont &font) {
            // A font's sheet is one page, also for a font whose lines are
            // taller than 46 rows leave room for.
            doc.FitLines(46);
            for (int r = 24; r <= 69; ++r) {
                doc.Text(globals.TabChar);
                // Row 24 draws 0 and row 69 draws 100.
                m_view.drawProgress(int(std::lround((r - 24) * 100.0 / 45.0)));
                for (int c = r; c <= 255; c += 46) {
                    doc.Text(globals.TabChar);
                    setCourierNew();
                    doc.SetFontSize(9);
                    doc.Text(QString::number(c) + QStringLiteral(":"));
                    doc.Text(globals.TabChar);
                    // An error from setting the sample font does not stop the sheet.
                    IgnoringErrors([&] { setPrintedFont(i, font); });
                    doc.SetFontSize(11);
                    if (m_input.filesView) {
                        doc.SetFontBold(font.bold);
                        doc.SetFontItalic(font.italic);
                    }
                    // The code is taken as a Windows-1252 byte and drawn as its Unicode character.
                    doc.Text(QString(QChar(windows1252ToUnicode(std::uint8_t(c)))));
                    if (m_input.filesView) {
                        doc.SetFontBold(false);
                        doc.SetFontItalic(false);
                    }
                }
                doc.Text(globals.CrLf);
                if (globals.CancelRequested == True)
                    return false;
            }
            return true;
        });
    });
}

// For each size in SampleSizes, writes an underlined 8 pt Courier New label, then the sample text
// in the font at that size, followed by an 8 pt blank line.
void PrintRun::PrintPointSizes()
{
    PrintDocument &doc = m_services.document;
    Globals &globals = m_services.globals;
    runSheet([&] {
        m_state.StopAt = m_state.ItemCount - 1;
        const QString sample = m_input.sampleText;
        if (m_input.filesView)
            CreateTemporaryFonts(m_state.StopAt);
        m_view.doEvents();
        printPages(QStringLiteral(" - Point Sizes"), QString(), [&](int i, const SheetFont &font) {
            for (const int s : SampleSizes) {
                if (s <= 24)
                    m_view.drawProgress((s - 8) * 100 / 16);
                doc.SetFontSize(8);
                setCourierNew();
                doc.SetFontBold(false);
                doc.SetFontItalic(false);
                doc.SetFontUnderline(true);
                doc.Text(QString::number(s) + QStringLiteral(" pt."));
                doc.SetFontUnderline(false);
                doc.Text(globals.CrLf);
                setPrintedFont(i, font);
                doc.SetFontSize(s);
                if (m_input.filesView) {
                    doc.SetFontBold(font.bold);
                    doc.SetFontItalic(font.italic);
                }
                for (const QChar c : sample)
                    doc.Text(QString(c));
                doc.Text(globals.CrLf);
                doc.SetFontSize(8);
                doc.Text(globals.CrLf);
                if (m_input.filesView) {
                    doc.SetFontBold(false);
                    doc.SetFontItalic(false);
                }
                // The large sizes take longest: the dialog repaints and a
                // Cancel takes effect after every size line.
                if (s > 24)
                    m_view.doEvents();
                if (globals.CancelRequested == True)
                    return false;
            }
            return true;
        });
    });
}

// Writes one heading line and one sample line per font, all running on from page to page, then
// prints the document unless cancelled.
void PrintRun::PrintLineItem()
{
    PrintDocument &doc = m_services.document;
    Globals &globals = m_services.globals;
    runSheet([&] {
        int &StopAt = m_state.StopAt;
        StopAt = m_input.listCount - 1;
        if (m_onlyChecked)
            StopAt = m_state.ItemCount - 1;
        // The list can be longer than the names collected (the file list
        // changed since the grid was filled): only collected names print.
        StopAt = std::min(StopAt, m_state.ItemCount - 1);
        if (m_input.filesView) {
            CreateTemporaryFonts(StopAt);
            if (globals.CancelRequested == False)
                PrintTTFLineItems(m_state.TTFDir, m_state.PrintSize, m_state.PrintText);
        } else {
            doc.Text(QStringLiteral("Fonts installed in Windows printed at ") + m_input.sizeText
                     + QStringLiteral("pt.") + globals.CrLf + globals.CrLf);
            LineItemFontPrint(StopAt);
        }
        if (globals.CancelRequested == True)
            return;
        m_view.drawProgress(100);
        m_view.setAction(QStringLiteral("Sending output to printer..."));
        EndAndPrintDocument();
    });
}

// For each name, writes it underlined in 10 pt Arial, then the sample text in that font at
// PrintSize. The failure handler only resets the pointer and sets no Cancel, so PrintLineItem
// still prints the lines composed before a failure.
void PrintRun::LineItemFontPrint(int stopAt)
{
    PrintDocument &doc = m_services.document;
    Globals &globals = m_services.globals;
    RunReported(m_services.dialogs, [&] {
        for (int i = 0; i <= stopAt && globals.CancelRequested != True; ++i) {
            const QString name = m_state.ItemNames.at(i);
            m_view.setAction(QStringLiteral("Printing font '") + name + QStringLiteral("'"));
            m_view.drawProgress(percentOf(i, stopAt));
            PrinterObjectNameBoldItalicSize();
            doc.SetFontUnderline(true);
            doc.Text(name);
            doc.SetFontUnderline(false);
            doc.Text(globals.CrLf);
            setInstalledFont(name);
            doc.SetFontSize(m_state.PrintSize);
            // The name reads back as a substitute's family when the system lacks that font, so its
            // sample is replaced by the not-TrueType line.
            if (doc.FontName() != name) {
                doc.Text(NotTrueTypeText(name));
            } else {
                for (const QChar c : std::as_const(m_state.PrintText))
                    doc.Text(QString(c));
            }
            doc.Text(globals.CrLf);
            doc.Text(globals.CrLf);
        }
    }, m_view.resetPointer);
}

// Writes a heading, then for each font file an underlined 8 pt Courier New line with its face name
// and path, followed by the sample in the file's face. The sample takes the bold and italic from
// the style reader and is drawn at printSize. Earlier fonts are released and this one added just
// before its lines, as in sheetFontOf.
void PrintRun::PrintTTFLineItems(const QString &ttfDir, std::int16_t printSize, const QString &printText)
{
    PrintDocument &doc = m_services.document;
    Globals &globals = m_services.globals;
    RunReported(m_services.dialogs, [&] {
        doc.SetFontSize(12);
        doc.Text(QStringLiteral("Fonts in the '") + ttfDir + QStringLiteral("' directory printed at ")
                 + m_input.sizeText + QStringLiteral("pt.") + globals.CrLf + globals.CrLf);
        const int bound = m_state.StopAt;
        for (int i = 0;; ++i) {
            if (i > bound || globals.CancelRequested == True)
                return;
            releaseWrittenFonts(i);
            TempFont &font = m_state.TempFonts[std::size_t(i)];
            addTempFont(font);
            m_view.setAction(QStringLiteral("Printing font '") + font.FaceName + QStringLiteral("'"));
            m_view.drawProgress(percentOf(i, bound));
            doc.SetFontSize(8);
            setCourierNew();
            doc.SetFontUnderline(true);
            doc.Text(font.FaceName + QStringLiteral("; ") + font.TTFPath);
            doc.SetFontUnderline(false);
            doc.Text(globals.CrLf);
            if (!font.added) {
                doc.Text(NotTrueTypeText(font.FaceName));
            } else {
                doc.SetFontFace(font.PrintName, font.faceFamily);
                doc.SetFontBold(m_services.styleReader.GetBold(font.fotPath) != 0);
                doc.SetFontItalic(m_services.styleReader.GetItalic(font.fotPath) != 0);
                doc.SetFontSize(printSize);
                for (const QChar c : printText)
                    doc.Text(QString(c));
            }
            doc.Text(globals.CrLf);
            doc.SetFontSize(8);
            doc.Text(globals.CrLf);
            doc.SetFontBold(false);
            doc.SetFontItalic(false);
        }
    }, m_view.resetPointer);
}

} // namespace glyphor
