#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace glyphor {

class FontCoverage;

// What the main window gives the compare window: the fonts of the view it
// shows and its sample text and size.
struct CompareInput
{
    bool filesView = false; // font files rather than installed typefaces
    QString folder;         // the font files view's folder
    QStringList names;      // the view's rows, top to bottom
    QList<bool> checks;     // whether each row is checked
    QString sampleText;
    int pointSize = 12;
};

// One font compared: its row's name, its file (font files only) and its row
// in the main window's view.
struct CompareFont
{
    QString name;
    QString path;
    int row = -1;
};

// The fonts to compare: the checked rows, or every row when none is
// checked (checkedOnly tells which).
std::vector<CompareFont> FontsToCompare(const CompareInput &input, bool &checkedOnly);

// The characters a text asks a font to show, each once: line breaks, tabs
// and other control characters are no glyphs of their own.
QList<char32_t> CharactersToShow(const QString &text);

// A language of fontconfig's list by its name where Qt knows the language
// ("Greek", "Chinese (Taiwan)"), else by its code.
QString LanguageName(const QString &code);

// Which of fonts show every character of characters and support every
// language of languages; all of them when both are empty.
std::vector<bool> FontsShowing(FontCoverage &coverage, bool filesView,
                               const std::vector<CompareFont> &fonts,
                               const QList<char32_t> &characters, const QStringList &languages);

} // namespace glyphor
