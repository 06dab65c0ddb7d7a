/*
 * Turns the main window's view into the list of fonts to compare, and decides which of them the
 * compare window shows. FontsToCompare picks the rows, CharactersToShow and LanguageName prepare
 * the filter's input, and FontsShowing asks FontCoverage which fonts pass. The flags it returns
 * follow the order of the fonts it is given.
 */
#include "compare/compare_fonts.h"

#include "platform/font_coverage.h"

#include <QDir>
#include <QLocale>

namespace glyphor {

std::vector<CompareFont> FontsToCompare(const CompareInput &input, bool &checkedOnly)
{
    // One checked row is enough to switch to checked rows only: checks {false, true, false} keeps
    // only row 1, while all false keeps every row.
    checkedOnly = input.checks.contains(true);
    std::vector<CompareFont> fonts;
    fonts.reserve(std::size_t(input.names.size()));
    const QDir folder(input.folder);
    for (int row = 0; row < input.names.size(); ++row) {
        // value() gives false past the end of checks, so a row with no entry counts as unchecked.
        if (checkedOnly && !input.checks.value(row))
            continue;
        const QString &name = input.names.at(row);
        // An empty view's grid keeps one empty row.
        if (name.isEmpty())
            continue;
        // The row is kept so a compared font can be traced back to the main window's view; only
        // the files view gets a path.
        fonts.push_back({name, input.filesView ? folder.filePath(name) : QString(), row});
    }
    return fonts;
}

QList<char32_t> CharactersToShow(const QString &text)
{
    QList<char32_t> characters;
    // toUcs4 makes a character outside the Basic Multilingual Plane one entry rather than two
    // surrogates.
    for (const char32_t character : text.toUcs4()) {
        const QChar::Category category = QChar::category(character);
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            continue;
        // The first appearance decides the order: "abca" gives a, b, c.
        if (!characters.contains(character))
            characters.append(character);
    }
    return characters;
}

QString LanguageName(const QString &code)
{
    // fontconfig writes "zh-tw" where Qt reads "zh_TW".
    const QStringList parts = code.split(u'-');
    // For example, "zh-tw" becomes "zh_TW"; Qt reads it as Chinese in Taiwan, so the result is
    // "Chinese (Taiwan)".
    const QLocale locale(parts.size() == 2 ? parts[0] + u'_' + parts[1].toUpper() : code);
    // Qt falls back to another language for codes it does not know, so the language code must
    // round-trip to the first part; when it does not, the code itself is shown.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage
        || QLocale::languageToCode(locale.language()) != parts[0])
        return code;
    QString name = QLocale::languageToString(locale.language());
    if (parts.size() == 2 && QLocale::territoryToCode(locale.territory()).compare(parts[1], Qt::CaseInsensitive) == 0)
        name += QStringLiteral(" (%1)").arg(QLocale::territoryToString(locale.territory()));
    else if (parts.size() == 2)
        return code;
    return name;
}

std::vector<bool> FontsShowing(FontCoverage &coverage, bool filesView,
                               const std::vector<CompareFont> &fonts,
                               const QList<char32_t> &characters, const QStringList &languages)
{
    // With no filter every font passes, and coverage is not asked at all.
    if (characters.isEmpty() && languages.isEmpty())
        return std::vector<bool>(fonts.size(), true);
    QStringList keys;
    keys.reserve(qsizetype(fonts.size()));
    for (const CompareFont &font : fonts)
        keys.append(filesView ? font.path : font.name);
    return filesView ? coverage.FontFilesShowing(keys, characters, languages)
                     : coverage.InstalledFamiliesShowing(keys, characters, languages);
}

} // namespace glyphor
