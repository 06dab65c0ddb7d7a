#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace glyphor {

class Dialogs;
class FontStyleReader;
class FontSystem;
class PrintDocument;
struct Globals;

// The three sheets, in the order of the dialog's options.
enum class PrintStyle { CharacterSet = 0, PointSizes = 1, LinePerFont = 2 };

// What a run reads from the main window when it starts.
struct PrintRunInput
{
    bool filesView = false;  // the font files view (tab 1), else installed typefaces
    QStringList rowNames;    // the name column of every row of the view's grid
    QList<bool> rowChecked;  // whether each row is checked
    int listCount = 0;       // entries of the view's underlying list
    QString folder;          // the font files view's folder
    QString sizeText;        // the preview's size box
    QString sampleText;      // the preview's sample text
};

// Where a run shows what it does. drawProgress paints the bar and lets
// pending events run, which is where a Cancel click is seen.
struct PrintRunView
{
    std::function<void(const QString &)> setAction;
    std::function<void(int)> drawProgress;
    std::function<void()> clearProgress;
    std::function<void(const QString &)> setStatus;
    std::function<void()> doEvents;
    std::function<void()> resetPointer;
};

// What a run works with.
struct PrintRunServices
{
    Globals &globals;
    FontSystem &fonts;
    FontStyleReader &styleReader;
    Dialogs &dialogs;
    PrintDocument &document;
};

// One entry of the temporary-font table: a font file of the run made a
// temporary font.
struct TempFont
{
    QString TTFPath;    // the font file's full path
    QString FOTSource;  // AppDir + the file name
    QString FaceName;   // the typeface name read from its resource file
    QString PrintName;  // the second name read with it
    QString fotPath;    // the resource file made for it
    QString faceFamily; // the family its own face is drawn by
    bool added = false; // in the font table by this run, not yet removed;
                        // added when the sheet comes to it
};

// What a run works on, rebuilt by each run.
struct PrintRunState
{
    QStringList ItemNames; // entry i is the run's item number i + 1
    int ItemCount = 0;
    int StopAt = -1; // the last item to print, counting from 0; -1 none
    QString TTFDir;  // the font files view's folder
    std::int16_t PrintSize = 0;
    QString PrintText;
    QString PrintFileDir; // TTFDir with its trailing slash
    std::vector<TempFont> TempFonts;
};

// A print run: the names of the checked or all rows of a view, the print
// document started, the chosen sheet composed (font files made temporary
// fonts first), the document printed or abandoned, temporary fonts removed.
// The frmPrint dialog and the main window's plain-lines printing use it;
// everything it shows goes through PrintRunView.
class PrintRun
{
public:
    PrintRun(PrintRunServices services, PrintRunView view);

    // The whole run for the dialog's Print button. onlyChecked: "Print only
    // checked". Failures of the run's own steps are reported in "Please
    // Note"; temporary fonts are removed on every way out.
    void Run(const PrintRunInput &input, PrintStyle style, bool onlyChecked);

    // The state of the last run.
    const PrintRunState &State() const { return m_state; }

    void FillCheckedItemNameArray();
    void FillAllItemNameArray();
    void SetPrePrintVariables();
    void PrinterObjectInitialize();
    void PrinterObjectNameBoldItalicSize();
    // Makes entries 0 to stopAt temporary fonts; a Cancel lowers stopAt to
    // the last entry made.
    void CreateTemporaryFonts(int &stopAt);
    void EndAndPrintDocument();
    void CleanupPrintLabels();
    void RemoveTemporaryFonts();

    void PrintAscii();
    void PrintPointSizes();
    void PrintLineItem();
    void LineItemFontPrint(int stopAt);
    void PrintTTFLineItems(const QString &ttfDir, std::int16_t printSize, const QString &printText);

private:
    // A font file's font as a sheet prints it.
    struct SheetFont
    {
        QString path;
        QString printName;
        QString faceFamily;
        bool usable = true;
        bool bold = false;
        bool italic = false;
    };

    // Adds a temporary font to the font table when the sheet comes to it.
    void addTempFont(TempFont &font);
    // Lets go of the temporary fonts before entry `before` whose pages are
    // written out, so that a run holds only the fonts of the pages it has
    // not yet written.
    void releaseWrittenFonts(int before);
    SheetFont sheetFontOf(int i);
    void setPrintedFont(int i, const SheetFont &font);
    void setCourierNew();
    // The document's font for the installed typeface name.
    void setInstalledFont(const QString &name);
    QString resourcePathFor(const QString &fileName, const QString &fontPath) const;
    // Runs a sheet; a run-time error that ends it cancels the run and is
    // reported in "Please Note".
    void runSheet(const std::function<void()> &work);
    // The sheets of a page per item: the item's name and the sheet's title
    // in Courier New, the note and the font file's path in small italics,
    // then body(i, font), or the not-TrueType line for a font file that
    // cannot be made a font. A Cancel stops before the next page, or where
    // body returns false; after the last page the document is printed.
    void printPages(const QString &title, const QString &note,
                    const std::function<bool(int, const SheetFont &)> &body);
    void reportOutcome();

    PrintRunServices m_services;
    PrintRunView m_view;
    PrintRunInput m_input;
    PrintRunState m_state;
    bool m_onlyChecked = false;
    bool m_printed = false;
    int m_firstHeld = 0; // the first temporary font that may still be added
};

// The line that a font file which cannot be made a font, or a typeface the
// printer does not have, gets in place of its characters.
QString NotTrueTypeText(const QString &name);

} // namespace glyphor
