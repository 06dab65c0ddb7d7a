#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace glyphor {

// What fonts can show: the characters they have glyphs for and the
// languages fontconfig says they support, for installed families and for
// font files.
//
// Used from the window thread only, as FontSystem is (font_system.h).
class FontCoverage
{
public:
    virtual ~FontCoverage() = default;

    // fontconfig's language codes ("el", "ja", "zh-cn", ...), sorted.
    virtual QStringList Languages() = 0;

    // For each family (the names FontSystem::ScreenFonts gives), whether the
    // installed faces of that family have a glyph for every character of
    // characters (each in some face) and fontconfig says the family supports
    // every language of languages (as `fc-list :lang=xx` lists it). A family
    // not installed answers false. What is read from fontconfig is kept
    // until it reloads its configuration (no families: only read it).
    virtual std::vector<bool> InstalledFamiliesShowing(const QStringList &families,
                                                       const QList<char32_t> &characters,
                                                       const QStringList &languages) = 0;

    // The same for font files, from each file's own character map and the
    // languages fontconfig derives from it (the first face of a collection,
    // the face the preview draws). What is read is kept per file content.
    // A file that is no font answers false.
    virtual std::vector<bool> FontFilesShowing(const QStringList &paths,
                                               const QList<char32_t> &characters,
                                               const QStringList &languages) = 0;
};

// fontconfig's character sets and language sets.
std::unique_ptr<FontCoverage> makeFontconfigCoverage();

} // namespace glyphor
