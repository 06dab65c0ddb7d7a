/*
 * Reads what a face of a font file says of itself from its sfnt tables, and lists the installed
 * faces from fontconfig. LinuxFontInfoSource builds an InstalledFontIndex from fontconfig's system
 * font set and makes it again in refresh when FontconfigGeneration changes; it keeps the listing
 * it was made from, with a hash from path and face index into that listing's patterns. ReadFace
 * opens the file with SfntFile, requires head, maxp and TrueType or CFF outlines, then fills in
 * names chosen for the user's locale, the vendor id, variable axes and languages. Languages come
 * from the kept listing for an installed face, else from fontconfig reading the file.
 */
#include "platform/font_info.h"

#include "platform/files.h"
#include "platform/fontconfig_handles.h"
#include "platform/fontconfig_state.h"
#include "platform/installed_font_index.h"
#include "platform/sfnt_tables.h"

#include <QHash>

#include <algorithm>

namespace glyphor {

namespace {

// Name IDs of the name table.
namespace NameId {
constexpr quint16 Copyright = 0;
constexpr quint16 Family = 1;
constexpr quint16 Subfamily = 2;
constexpr quint16 FullName = 4;
constexpr quint16 Version = 5;
constexpr quint16 PostScriptName = 6;
constexpr quint16 Trademark = 7;
constexpr quint16 Manufacturer = 8;
constexpr quint16 Designer = 9;
constexpr quint16 Licence = 13;
constexpr quint16 LicenceAddress = 14;
// IDs 16 and 17 are tried first, with 1 and 2 as fallbacks (see nameOr in ReadFace).
constexpr quint16 TypographicFamily = 16;
constexpr quint16 TypographicSubfamily = 17;
}

// Tables larger than these are no real font's; they are not read.
constexpr quint64 MaxNameTable = 4 * 1024 * 1024;
// An fvar table is read only up to this limit, and at most MaxAxes of its axis records are used.
constexpr quint64 MaxAxesTable = 64 * 1024;
constexpr quint16 MaxAxes = 64;

// fontconfig strings are UTF-8.
QString fromFc(const FcChar8 *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

// Signed 16.16 fixed point: 0x00640000 gives 100.0, and 0xFFFF8000, as qint32 -32768, gives -0.5.
double fixed16(quint32 value)
{
    return double(qint32(value)) / 65536.0;
}

QStringList languagesOf(FcPattern *pattern)
{
    QStringList languages;
    FcLangSet *langs = nullptr;
    // A pattern without a language set answers an empty list.
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) != FcResultMatch || !langs)
        return languages;
    // FcLangSetGetLangs makes a new string set the caller owns, freed here by FcStrSetPtr.
    const FcStrSetPtr set(FcLangSetGetLangs(langs));
    if (!set)
        return languages;
    FcStrList *list = FcStrListCreate(set.get());
    if (!list)
        return languages;
    while (FcChar8 *lang = FcStrListNext(list))
        languages.append(fromFc(lang));
    FcStrListDone(list);
    languages.sort();
    return languages;
}

// The languages fontconfig says a face of a file that is not installed
// covers, from reading the file.
QStringList queriedLanguages(const QString &path, int index)
{
    const QByteArray file = encodeFileName(path);
    int count = 0;
    // The count fontconfig reports is not used; only the pattern of face index matters.
    const FcPatternPtr queried(
        FcFreeTypeQuery(reinterpret_cast<const FcChar8 *>(file.constData()), unsigned(index), nullptr, &count));
    return queried ? languagesOf(queried.get()) : QStringList();
}

// Face 2 of "/f/a.ttc" gives the key "/f/a.ttc\n2".
QString faceKey(const QString &path, int index)
{
    return path + QLatin1Char('\n') + QString::number(index);
}

std::vector<FontAxis> readAxes(const SfntFile &file, const SfntTable &fvar,
                               const std::vector<SfntNameRecord> &names, const QLocale &user)
{
    std::vector<FontAxis> axes;
    const QByteArray table = file.read(fvar.offset, fvar.length, MaxAxesTable);
    // fvar header fields: the axis array's offset at byte 4, the axis count at 8 and each record's
    // size at 10.
    const std::optional<quint16> axesOffset = sfntU16(table, 4);
    const std::optional<quint16> axisCount = sfntU16(table, 8);
    const std::optional<quint16> axisSize = sfntU16(table, 10);
    // A record shorter than 20 bytes cannot hold the name id at 18, so such a table gives no axes.
    if (!axesOffset || !axisCount || !axisSize || *axisSize < 20)
        return axes;
    for (quint16 i = 0; i < std::min(*axisCount, MaxAxes); ++i) {
        // With the array at 16 and 20-byte records, axis 2 starts at 16 + 2 × 20 = 56.
        const quint64 at = quint64(*axesOffset) + quint64(i) * *axisSize;
        const std::optional<quint32> tag = sfntU32(table, at);
        const std::optional<quint16> nameId = sfntU16(table, at + 18);
        // Stops at the first record that reaches past the bytes read, keeping the axes read before
        // it.
        if (!tag || !nameId)
            break;
        // Minimum, default and maximum sit at 4, 8 and 12 in the record, before the name id at 18
        // that was just read.
        axes.push_back(FontAxis{sfntTagText(*tag), preferredSfntName(names, *nameId, user),
                                fixed16(*sfntU32(table, at + 4)), fixed16(*sfntU32(table, at + 8)),
                                fixed16(*sfntU32(table, at + 12))});
    }
    return axes;
}

class LinuxFontInfoSource final : public FontInfoSource
{
public:
    explicit LinuxFontInfoSource(const QLocale &user) : m_user(user) {}

    const InstalledFontIndex &InstalledFonts() override
    {
        // m_index may be replaced here, which is why the reference lasts only until the next call.
        refresh();
        return m_index;
    }

    int FaceCount(const QString &path) override
    {
        SfntFile file;
        // A file SfntFile cannot open counts as 0 faces.
        return file.open(path) ? file.faceCount() : 0;
    }

    FontFaceInfo ReadFace(const QString &path, int index) override
    {
        FontFaceInfo info;
        info.path = path;
        info.index = index;
        SfntFile file;
        const bool opened = file.open(path);
        // The size comes from the opened file, else from the file's length if it is a regular
        // file, else stays -1.
        if (opened)
            info.size = qint64(file.size());
        else if (regularFileExists(path))
            info.size = fileLength(path);
        if (!opened)
            return info;
        info.collection = file.isCollection();
        info.faceCount = file.faceCount();
        // No table directory for this index: only path, size, collection and faceCount are
        // returned.
        const std::optional<std::vector<SfntTable>> tables = file.tables(index);
        if (!tables)
            return info;
        const SfntTable *head = findSfntTable(*tables, sfntTag("head"));
        const SfntTable *maxp = findSfntTable(*tables, sfntTag("maxp"));
        // TrueType outlines need both glyf and loca.
        const bool trueType = findSfntTable(*tables, sfntTag("glyf")) && findSfntTable(*tables, sfntTag("loca"));
        info.postScriptOutlines = findSfntTable(*tables, sfntTag("CFF "))
                                  || findSfntTable(*tables, sfntTag("CFF2"));
        // A face lacking head, maxp or any outlines is returned with readable false.
        if (!head || !maxp || !(trueType || info.postScriptOutlines))
            return info;
        // maxp's glyph count is the 16-bit value at byte 4, so only its first 6 bytes are read.
        const std::optional<quint16> glyphs = sfntU16(file.read(maxp->offset, 6), 4);
        if (!glyphs)
            return info;
        info.glyphCount = *glyphs;
        // A face with both glyf/loca and CFF tables is reported as TrueType.
        if (trueType)
            info.postScriptOutlines = false;

        QByteArray nameTable;
        if (const SfntTable *name = findSfntTable(*tables, sfntTag("name")))
            nameTable = file.read(name->offset, name->length, MaxNameTable);
        const std::vector<SfntNameRecord> names = sfntNameRecords(nameTable);
        const auto name = [&](quint16 id) { return preferredSfntName(names, id, m_user); };
        // A face without ID 16, for example, takes its family from ID 1.
        const auto nameOr = [&](quint16 id, quint16 otherwise) {
            const QString text = name(id);
            return text.isEmpty() ? name(otherwise) : text;
        };
        info.family = nameOr(NameId::TypographicFamily, NameId::Family);
        info.style = nameOr(NameId::TypographicSubfamily, NameId::Subfamily);
        info.fullName = name(NameId::FullName);
        info.postScriptName = name(NameId::PostScriptName);
        info.version = name(NameId::Version);
        info.designer = name(NameId::Designer);
        info.manufacturer = name(NameId::Manufacturer);
        info.copyright = name(NameId::Copyright);
        info.trademark = name(NameId::Trademark);
        info.licence = name(NameId::Licence);
        info.licenceAddress = name(NameId::LicenceAddress);

        if (const SfntTable *os2 = findSfntTable(*tables, sfntTag("OS/2"))) {
            constexpr quint64 VendorIdAt = 58;
            // The vendor id is read only when the OS/2 table reaches to byte 62; otherwise
            // vendorId stays empty.
            const std::optional<quint32> vendor =
                os2->length >= VendorIdAt + 4 ? sfntU32(file.read(os2->offset + VendorIdAt, 4), 0)
                                              : std::nullopt;
            // An all-zero vendor id leaves vendorId empty.
            if (vendor && *vendor != 0)
                info.vendorId = sfntTagText(*vendor).trimmed();
        }
        if (const SfntTable *fvar = findSfntTable(*tables, sfntTag("fvar")))
            info.axes = readAxes(file, *fvar, names, m_user);
        info.languages = coveredLanguages(path, index);
        // Set only once names, vendor, axes and languages have been read.
        info.readable = true;
        return info;
    }

private:
    // Lists the installed faces again when fontconfig has been reloaded
    // since the last listing.
    void refresh()
    {
        const quint64 generation = FontconfigGeneration();
        if (m_listed && m_generation == generation)
            return;
        // m_langs points into m_listing, so both are dropped before the listing is made again.
        m_listing.reset();
        m_langs.clear();
        m_index = InstalledFontIndex(listInstalled());
        m_generation = generation;
        m_listed = true;
    }

    std::vector<InstalledFace> listInstalled()
    {
        std::vector<InstalledFace> faces;
        FcPatternPtr pattern(FcPatternCreate());
        FcObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_WEIGHT,
                                                FC_SLANT, FC_WIDTH, FC_LANG, nullptr));
        // FcSetSystem holds the installed fonts, not the ones the program added for itself.
        FcFontSet *installed = FcConfigGetFonts(nullptr, FcSetSystem);
        if (!pattern || !objects || !installed)
            return faces;
        m_listing.reset(FcFontSetList(nullptr, &installed, 1, pattern.get(), objects.get()));
        if (!m_listing)
            return faces;
        faces.reserve(std::size_t(m_listing->nfont));
        m_langs.reserve(m_listing->nfont);
        for (int i = 0; i < m_listing->nfont; ++i) {
            FcPattern *listed = m_listing->fonts[i];
            FcChar8 *file = nullptr;
            int index = 0;
            // A listed pattern without a file is skipped.
            if (FcPatternGetString(listed, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            // A pattern without an index keeps index 0.
            FcPatternGetInteger(listed, FC_INDEX, 0, &index);
            InstalledFace face;
            face.path = decodeFileName(QByteArray(reinterpret_cast<const char *>(file)));
            // fontconfig keeps a named instance's number above the low 16 bits, so 0x20001 becomes
            // face 1 and all instances map to one key.
            face.index = index & 0xFFFF;
            // Named instances of a variable font repeat its one face.
            const QString key = faceKey(face.path, face.index);
            // The first pattern listed for a face decides its names, style, weight and languages.
            if (m_langs.contains(key))
                continue;
            m_langs.insert(key, listed);
            FcChar8 *text = nullptr;
            for (int k = 0; FcPatternGetString(listed, FC_FAMILY, k, &text) == FcResultMatch; ++k)
                face.families.append(fromFc(text));
            if (!face.families.isEmpty())
                face.family = face.families.front();
            if (FcPatternGetString(listed, FC_STYLE, 0, &text) == FcResultMatch)
                face.style = fromFc(text);
            // Weight, slant and width keep InstalledFace's defaults when the pattern lacks them.
            FcPatternGetDouble(listed, FC_WEIGHT, 0, &face.weight);
            FcPatternGetInteger(listed, FC_SLANT, 0, &face.slant);
            FcPatternGetDouble(listed, FC_WIDTH, 0, &face.width);
            faces.push_back(std::move(face));
        }
        return faces;
    }

    // The languages fontconfig says a face covers: from its listing when
    // the font is installed, else from reading the file.
    QStringList coveredLanguages(const QString &path, int index)
    {
        // Refreshing first keeps m_langs from pointing into a listing fontconfig has since
        // replaced.
        refresh();
        // value() answers null for a face not installed, which falls through to reading the file.
        if (FcPattern *listed = m_langs.value(faceKey(path, index)))
            return languagesOf(listed);
        return queriedLanguages(path, index);
    }

    QLocale m_user;
    bool m_listed = false;
    quint64 m_generation = 0;
    InstalledFontIndex m_index;
    // The listing the index was made from, kept for each face's languages.
    FcFontSetPtr m_listing;
    QHash<QString, FcPattern *> m_langs; // by faceKey, into m_listing
};

} // namespace

std::unique_ptr<FontInfoSource> makeLinuxFontInfoSource(const QLocale &userLocale)
{
    return std::make_unique<LinuxFontInfoSource>(userLocale);
}

} // namespace glyphor
