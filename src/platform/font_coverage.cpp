/*
 * Answers, for installed families and for font files, whether their faces have glyphs for given
 * characters and whether fontconfig says they support given language codes. FontconfigCoverage
 * lists fontconfig's system font set once per fontconfig generation and files each pattern's
 * character and language sets under every family name it gives; InstalledFamiliesShowing looks
 * families up there. FontFilesShowing asks fontconfig to read a file's first face and keeps that
 * pattern by the file's identity. Both paths turn the languages into FcLangSets with languageSets
 * and judge with facesShow.
 */
#include "platform/font_coverage.h"

#include "platform/fontconfig_handles.h"
#include "platform/fontconfig_state.h"
#include "platform/font_system.h"
#include "platform/files.h"

#include <QHash>

#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace glyphor {

namespace {

// Lets unique_ptr free a set made by FcLangSetCreate with FcLangSetDestroy.
struct FcLangSetDeleter
{
    void operator()(FcLangSet *languages) const { FcLangSetDestroy(languages); }
};
using FcLangSetPtr = std::unique_ptr<FcLangSet, FcLangSetDeleter>;

// One language set per chosen language: a family must contain each, in
// some face of its own.
std::vector<FcLangSetPtr> languageSets(const QStringList &languages)
{
    std::vector<FcLangSetPtr> sets;
    for (const QString &language : languages) {
        FcLangSetPtr set(FcLangSetCreate());
        const QByteArray code = language.toUtf8();
        // A code for which no set can be made, or which FcLangSetAdd refuses, is dropped rather
        // than failing the call, so no family is then asked to support it.
        if (!set || !FcLangSetAdd(set.get(), reinterpret_cast<const FcChar8 *>(code.constData())))
            continue;
        sets.push_back(std::move(set));
    }
    return sets;
}

// Both pointers are borrowed from a pattern and stay good only while it lives, which is why
// m_installed and m_files keep the patterns.
struct FaceCoverage
{
    FcCharSet *characters = nullptr; // owned by the pattern it was read from
    FcLangSet *languages = nullptr;
};

FaceCoverage coverageOf(FcPattern *pattern)
{
    FaceCoverage face;
    // On a miss the pointer is set back to null, so facesShow passes over this face for characters
    // (or languages, below) instead of reading a stale value.
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &face.characters) != FcResultMatch)
        face.characters = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &face.languages) != FcResultMatch)
        face.languages = nullptr;
    return face;
}

// Whether the faces together show every character, and each language is
// supported by one of them.
bool facesShow(const std::vector<FaceCoverage> &faces, const QList<char32_t> &characters,
               const std::vector<FcLangSetPtr> &languages)
{
    // No faces shows nothing, even for empty character and language lists; with at least one face,
    // empty lists answer true.
    if (faces.empty())
        return false;
    for (const char32_t character : characters) {
        // A character needs only one face that has it, so faces A with 'a' and B with 'β' together
        // show "aβ".
        const bool found = std::any_of(faces.begin(), faces.end(), [&](const FaceCoverage &face) {
            return face.characters && FcCharSetHasChar(face.characters, character);
        });
        if (!found)
            return false;
    }
    for (const FcLangSetPtr &language : languages) {
        // Each language, unlike the characters, must be contained in full by a single face's
        // language set.
        const bool found = std::any_of(faces.begin(), faces.end(), [&](const FaceCoverage &face) {
            return face.languages && FcLangSetContains(face.languages, language.get());
        });
        if (!found)
            return false;
    }
    return true;
}

class FontconfigCoverage final : public FontCoverage
{
public:
    QStringList Languages() override;
    std::vector<bool> InstalledFamiliesShowing(const QStringList &families,
                                               const QList<char32_t> &characters,
                                               const QStringList &languages) override;
    std::vector<bool> FontFilesShowing(const QStringList &paths, const QList<char32_t> &characters,
                                       const QStringList &languages) override;

private:
    void listInstalled();

    // The installed fonts' patterns, read once per reload of fontconfig,
    // and each family name's faces among them (a font counts for every
    // family name it gives).
    bool m_listed = false;
    // Compared with FontconfigGeneration() to tell when the listing must be made again.
    quint64 m_generation = 0;
    // Owns the patterns that the FaceCoverage pointers in m_families point into.
    FcFontSetPtr m_installed;
    QHash<QString, std::vector<FaceCoverage>> m_families;
    // Font files' own patterns, by the identity of their content.
    QHash<QString, std::shared_ptr<FcPattern>> m_files;
};

QStringList FontconfigCoverage::Languages()
{
    QStringList codes;
    // FcGetLangs hands back a set the caller must free; FcStrSetPtr frees it on return.
    const FcStrSetPtr languages(FcGetLangs());
    if (!languages)
        return codes;
    FcStrList *list = FcStrListCreate(languages.get());
    if (!list)
        return codes;
    while (FcChar8 *code = FcStrListNext(list))
        codes.append(QString::fromUtf8(reinterpret_cast<const char *>(code)));
    FcStrListDone(list);
    codes.sort();
    return codes;
}

void FontconfigCoverage::listInstalled()
{
    const quint64 generation = FontconfigGeneration();
    if (m_listed && m_generation == generation)
        return;
    // m_families is cleared before m_installed is freed, so no entry is left pointing into freed
    // patterns.
    m_families.clear();
    m_installed.reset();
    // Marked as listed before the early returns: a listing that fails leaves no families and is
    // not tried again until fontconfig's generation changes.
    m_listed = true;
    m_generation = generation;
    FcPatternPtr pattern(FcPatternCreate());
    // Only family, character set and language set are copied into the listing.
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_CHARSET, FC_LANG, nullptr));
    // The installed fonts only, not the faces the program added itself.
    FcFontSet *installed = FcConfigGetFonts(nullptr, FcSetSystem);
    if (!pattern || !objects || !installed)
        return;
    // The empty pattern matches every font in the system set.
    m_installed.reset(FcFontSetList(nullptr, &installed, 1, pattern.get(), objects.get()));
    if (!m_installed)
        return;
    m_families.reserve(m_installed->nfont);
    for (int i = 0; i < m_installed->nfont; ++i) {
        FcPattern *font = m_installed->fonts[i];
        const FaceCoverage face = coverageOf(font);
        FcChar8 *family = nullptr;
        // Every family name at index k gets the same face, so a font naming both "DejaVu Sans" and
        // "DejaVu Sans Condensed" counts under both.
        for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &family) == FcResultMatch; ++k)
            m_families[QString::fromUtf8(reinterpret_cast<const char *>(family))].push_back(face);
    }
}

std::vector<bool> FontconfigCoverage::InstalledFamiliesShowing(const QStringList &families,
                                                               const QList<char32_t> &characters,
                                                               const QStringList &languages)
{
    listInstalled();
    // The language sets are made once per call and shared by every family.
    const std::vector<FcLangSetPtr> sets = languageSets(languages);
    std::vector<bool> shows;
    shows.reserve(std::size_t(families.size()));
    for (const QString &family : families) {
        // The lookup is by the exact family string; a name not listed answers false.
        const auto faces = m_families.constFind(family);
        shows.push_back(faces != m_families.constEnd() && facesShow(*faces, characters, sets));
    }
    return shows;
}

std::vector<bool> FontconfigCoverage::FontFilesShowing(const QStringList &paths,
                                                       const QList<char32_t> &characters,
                                                       const QStringList &languages)
{
    const std::vector<FcLangSetPtr> sets = languageSets(languages);
    std::vector<bool> shows;
    shows.reserve(std::size_t(paths.size()));
    for (const QString &path : paths) {
        const QString identity = fontFileIdentity(path);
        // A path that yields no identity answers false without being read.
        if (identity.isEmpty()) {
            shows.push_back(false);
            continue;
        }
        auto known = m_files.constFind(identity);
        if (known == m_files.constEnd()) {
            int count = 0;
            const QByteArray file = encodeFileName(path);
            // Face 0 only, the first face of a collection. A null result is cached as well, so a
            // file that is no font is not queried again and answers false below.
            FcPattern *query = FcFreeTypeQuery(reinterpret_cast<const FcChar8 *>(file.constData()), 0,
                                               nullptr, &count);
            known = m_files.insert(identity, std::shared_ptr<FcPattern>(query, FcPatternDeleter()));
        }
        const std::shared_ptr<FcPattern> &pattern = *known;
        // The file's one pattern is judged as a single-face family.
        shows.push_back(pattern && facesShow({coverageOf(pattern.get())}, characters, sets));
    }
    return shows;
}

} // namespace

std::unique_ptr<FontCoverage> makeFontconfigCoverage()
{
    return std::make_unique<FontconfigCoverage>();
}

} // namespace glyphor
