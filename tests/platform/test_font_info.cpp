// What a font file says of itself, read from real font files copied to a
// temporary folder, from files built from them and from damaged ones.
#include "platform/font_info.h"

#include "font_fixtures.h"
#include "platform/fontconfig_state.h"
#include "platform/installed_font_index.h"
#include "platform/sfnt_tables.h"
#include "sfnt_builders.h"
#include "test_environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// Each test gets a fresh folder and a source that picks names for the en_US locale, so the
// expected names are the English ones.
class FontInfo : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString folder() const { return m_dir.path(); }
    QString write(const QString &name, const QByteArray &bytes) { return writeFixture(folder(), name, bytes); }

    QTemporaryDir m_dir;
    std::unique_ptr<FontInfoSource> m_source = makeLinuxFontInfoSource(QLocale(QStringLiteral("en_US")));
};

TEST_F(FontInfo, ReadsTheNamesAndFactsOfDejaVuSans)
{
    // Copied into the temporary folder, so the path that is read is not one of the installed
    // fonts.
    const QString path = copyFixture(DejaVuSans, folder(), QStringLiteral("DejaVuSans.ttf"));
    EXPECT_EQ(m_source->FaceCount(path), 1);
    const FontFaceInfo face = m_source->ReadFace(path, 0);
    ASSERT_TRUE(face.readable);
    EXPECT_EQ(face.path, path);
    // size is the file's length in bytes, compared with what QFile reports.
    EXPECT_EQ(face.size, QFile(path).size());
    EXPECT_EQ(face.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(face.style, QStringLiteral("Book"));
    EXPECT_EQ(face.fullName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(face.postScriptName, QStringLiteral("DejaVuSans"));
    EXPECT_EQ(face.version, QStringLiteral("Version 2.37"));
    EXPECT_EQ(face.manufacturer, QStringLiteral("DejaVu fonts team"));
    EXPECT_EQ(face.vendorId, QStringLiteral("PfEd"));
    EXPECT_TRUE(face.designer.isEmpty());
    EXPECT_TRUE(face.copyright.startsWith(QStringLiteral("Copyright (c) 2003 by Bitstream, Inc.")));
    EXPECT_TRUE(face.licence.startsWith(QStringLiteral("Fonts are (c) Bitstream (see below).")));
    EXPECT_TRUE(face.licence.contains(u'\n')) << "the licence keeps its lines";
    EXPECT_EQ(face.licenceAddress, QStringLiteral("http://dejavu.sourceforge.net/wiki/index.php/License"));
    EXPECT_FALSE(face.postScriptOutlines);
    EXPECT_FALSE(face.collection);
    EXPECT_EQ(face.faceCount, 1);
    EXPECT_TRUE(face.axes.empty());
    EXPECT_EQ(face.glyphCount, 6253);
    // Not installed: fontconfig reads the file itself.
    for (const char *language : {"en", "de", "ru", "el", "he"})
        EXPECT_TRUE(face.languages.contains(QString::fromLatin1(language))) << language;
    // The language list must already be sorted: a sorted copy has to equal it.
    QStringList sorted = face.languages;
    sorted.sort();
    EXPECT_EQ(face.languages, sorted);
}

TEST_F(FontInfo, ReadsTheLicenceAndItsAddressOfLiberationSans)
{
    const QString path = copyFixture(LiberationSans, folder(), QStringLiteral("LiberationSans-Regular.ttf"));
    const FontFaceInfo face = m_source->ReadFace(path, 0);
    ASSERT_TRUE(face.readable);
    EXPECT_EQ(face.family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(face.style, QStringLiteral("Regular"));
    EXPECT_EQ(face.version, QStringLiteral("Version 2.1.5"));
    EXPECT_EQ(face.designer, QStringLiteral("Steve Matteson"));
    EXPECT_EQ(face.manufacturer, QStringLiteral("Ascender Corporation"));
    EXPECT_EQ(face.vendorId, QStringLiteral("1ASC"));
    EXPECT_TRUE(face.trademark.startsWith(QStringLiteral("Liberation is a trademark of Red Hat, Inc.")));
    EXPECT_EQ(face.licence, QStringLiteral("Licensed under the SIL Open Font License, Version 1.1"));
    EXPECT_EQ(face.licenceAddress, QStringLiteral("http://scripts.sil.org/OFL"));
    EXPECT_EQ(face.glyphCount, 2620);
}

TEST_F(FontInfo, ReadsEachFaceOfACollection)
{
    // collectionOf joins two whole fonts into one collection; both faces report the collection's
    // file size and a face count of 2.
    const QString path = write(QStringLiteral("pair.ttc"),
                               collectionOf(QList<QByteArray>{readFontFile(DejaVuSans), readFontFile(LiberationSerif)}));
    EXPECT_EQ(m_source->FaceCount(path), 2);
    const FontFaceInfo first = m_source->ReadFace(path, 0);
    const FontFaceInfo second = m_source->ReadFace(path, 1);
    ASSERT_TRUE(first.readable);
    ASSERT_TRUE(second.readable);
    EXPECT_EQ(first.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(second.family, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(second.glyphCount, 2602);
    for (const FontFaceInfo *face : {&first, &second}) {
        EXPECT_TRUE(face->collection);
        EXPECT_EQ(face->faceCount, 2);
        EXPECT_EQ(face->size, QFile(path).size());
        EXPECT_TRUE(face->languages.contains(QStringLiteral("en")));
    }
    EXPECT_EQ(second.index, 1);
    // Index 2 is past the last face and gives an unreadable face, not an error.
    EXPECT_FALSE(m_source->ReadFace(path, 2).readable) << "there is no third face";
}

TEST_F(FontInfo, TellsPostScriptOutlinesAndVariableAxes)
{
    // The outline table's tag decides; the rest of the font stays real.
    const QByteArray sans = readFontFile(DejaVuSans);
    // Renames the first "glyf" found, taken to be the tag in the table directory, to "CFF "; the
    // table bytes themselves are unchanged.
    QByteArray cff = sans;
    cff.replace(cff.indexOf("glyf"), 4, "CFF ");
    const FontFaceInfo postScript = m_source->ReadFace(write(QStringLiteral("cff.otf"), cff), 0);
    ASSERT_TRUE(postScript.readable);
    EXPECT_TRUE(postScript.postScriptOutlines);

    // fvar: version 1.0, axes at 16, two axes of 20 bytes, no instances.
    QByteArray fvar;
    // Appends big-endian values, as font tables store them; put32 writes the high half first.
    const auto put16 = [&fvar](quint16 v) { fvar.append(char(v >> 8)).append(char(v & 0xFF)); };
    const auto put32 = [&](quint32 v) { put16(quint16(v >> 16)); put16(quint16(v & 0xFFFF)); };
    put16(1); put16(0); put16(16); put16(2); put16(2); put16(20); put16(0); put16(0);
    // Each axis record is a tag, then minimum, default and maximum as 16.16 fixed numbers, so 100u
    // << 16 reads as 100.0, then flags and a name ID: 256 for wght and 999 for wdth.
    fvar.append("wght"); put32(100u << 16); put32(400u << 16); put32(900u << 16); put16(0); put16(256);
    fvar.append("wdth"); put32(75u << 16); put32(100u << 16); put32(100u << 16); put16(0); put16(999);
    // Only name ID 256 gets a record, so wght is named "Weight" and wdth, with ID 999, gets no
    // name.
    const QByteArray named = withNameTable(DejaVuSans, {windowsName(1, QStringLiteral("Axes Test")),
                                                        windowsName(256, QStringLiteral("Weight"))});
    const QString variablePath =
        write(QStringLiteral("variable.ttf"), withTableInPlaceOf(named, "FFTM", "fvar", fvar));
    const FontFaceInfo variable = m_source->ReadFace(variablePath, 0);
    ASSERT_TRUE(variable.readable);
    ASSERT_EQ(variable.axes.size(), 2u);
    EXPECT_EQ(variable.axes[0].tag, QStringLiteral("wght"));
    EXPECT_EQ(variable.axes[0].name, QStringLiteral("Weight"));
    EXPECT_DOUBLE_EQ(variable.axes[0].minimum, 100.0);
    EXPECT_DOUBLE_EQ(variable.axes[0].defaultValue, 400.0);
    EXPECT_DOUBLE_EQ(variable.axes[0].maximum, 900.0);
    EXPECT_EQ(variable.axes[1].tag, QStringLiteral("wdth"));
    EXPECT_TRUE(variable.axes[1].name.isEmpty()) << "its name ID has no record";
    EXPECT_DOUBLE_EQ(variable.axes[1].minimum, 75.0);

    // An axis array reaching beyond its table gives the axes that fit.
    QByteArray cut = fvar.left(16 + 20 + 10);
    // 16 bytes of header, the whole first 20-byte axis and 10 bytes of the second, 46 bytes in
    // all, so only the first axis is complete; the cut one is dropped and the face stays readable.
    const FontFaceInfo cutAxes = m_source->ReadFace(
        write(QStringLiteral("cut-axes.ttf"), withTableInPlaceOf(named, "FFTM", "fvar", cut)), 0);
    ASSERT_TRUE(cutAxes.readable);
    EXPECT_EQ(cutAxes.axes.size(), 1u);
}

TEST_F(FontInfo, ChoosesTheNamesInTheUsersLanguage)
{
    // Style, name ID 2, exists in English, German and French, family, ID 1, only in French, and
    // full name, ID 4, only in German; a record given no language code serves as English, as the
    // Japanese result shows.
    const QString path = write(QStringLiteral("languages.ttf"),
                               withNameTable(DejaVuSans, {
                                                             windowsName(2, QStringLiteral("Bold")),
                                                             windowsName(2, QStringLiteral("Fett"), 0x0407),
                                                             windowsName(2, QStringLiteral("Gras"), 0x040C),
                                                             windowsName(1, QStringLiteral("Sans Exemple"), 0x040C),
                                                             windowsName(4, QStringLiteral("Nur Deutsch"), 0x0407),
                                                         }));
    // The de_AT reader is answered by the 0x0407 record.
    const auto german = makeLinuxFontInfoSource(QLocale(QStringLiteral("de_AT")));
    const auto french = makeLinuxFontInfoSource(QLocale(QStringLiteral("fr_FR")));
    const auto japanese = makeLinuxFontInfoSource(QLocale(QStringLiteral("ja_JP")));
    EXPECT_EQ(german->ReadFace(path, 0).style, QStringLiteral("Fett"));
    EXPECT_EQ(french->ReadFace(path, 0).style, QStringLiteral("Gras"));
    EXPECT_EQ(japanese->ReadFace(path, 0).style, QStringLiteral("Bold")) << "else English";
    // Family has neither a German nor an English record, so the German reader falls back to the
    // first record, the French one.
    EXPECT_EQ(german->ReadFace(path, 0).family, QStringLiteral("Sans Exemple")) << "else the first";
    // Full name exists only in German, so even the Japanese reader receives it.
    EXPECT_EQ(japanese->ReadFace(path, 0).fullName, QStringLiteral("Nur Deutsch"));
}

// The vendor id is four bytes, a shorter one padded with spaces or NULs;
// the padding is no part of it.
TEST_F(FontInfo, TheVendorIdIsReadWithoutItsPadding)
{
    const QByteArray sans = readFontFile(DejaVuSans);
    // The OS/2 table's place, from the table directory.
    const auto u16 = [&sans](qsizetype at) { return (quint8(sans[at]) << 8) | quint8(sans[at + 1]); };
    const auto u32 = [&](qsizetype at) { return (qsizetype(u16(at)) << 16) | u16(at + 2); };
    qsizetype os2 = -1;
    for (int i = 0; i < u16(4); ++i) {
        if (sans.mid(12 + 16 * i, 4) == "OS/2")
            os2 = u32(12 + 16 * i + 8);
    }
    ASSERT_GT(os2, 0);
    // The vendor id lies 58 bytes into OS/2; finding "PfEd" there confirms the offset before it is
    // overwritten.
    ASSERT_EQ(sans.mid(os2 + 58, 4), QByteArray("PfEd"));

    const struct
    {
        QByteArray bytes;
        QString vendor;
    } cases[] = {
        {QByteArray("AB  ", 4), QStringLiteral("AB")},
        {QByteArray("XYZ ", 4), QStringLiteral("XYZ")},
        {QByteArray("AB\0\0", 4), QStringLiteral("AB")},
        {QByteArray("A \0\0", 4), QStringLiteral("A")},
        {QByteArray("    ", 4), QString()},
    };
    // n gives each case its own file name, so no case reads a file written for another.
    int n = 0;
    for (const auto &c : cases) {
        // The bytes are traced percent-encoded because some of them are NUL.
        SCOPED_TRACE(c.bytes.toPercentEncoding().toStdString());
        QByteArray font = sans;
        font.replace(os2 + 58, 4, c.bytes);
        const FontFaceInfo face = m_source->ReadFace(write(QStringLiteral("vendor%1.ttf").arg(++n), font), 0);
        ASSERT_TRUE(face.readable);
        EXPECT_EQ(face.vendorId, c.vendor);
    }
}

TEST_F(FontInfo, DamagedAndForeignFilesCannotBeRead)
{
    const QByteArray sans = readFontFile(DejaVuSans);
    QByteArray beyondEnd = sans;
    // The first "name" is taken to be the directory tag; that record's length field starts 12
    // bytes after it.
    const qsizetype nameRecord = beyondEnd.indexOf("name");
    ASSERT_GT(nameRecord, 0);
    // The name table's length now reaches past the end of the file.
    for (int i = 0; i < 4; ++i)
        beyondEnd[nameRecord + 12 + i] = char(0x7F);
    QByteArray noOutlines = sans;
    noOutlines.replace(noOutlines.indexOf("glyf"), 4, "gly_");
    // Only a 12-byte collection header, whose last four bytes are all 0xFF; no face data follows
    // it.
    QByteArray hugeCollection("ttcf\0\1\0\0\xFF\xFF\xFF\xFF", 12);

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"cut-short.ttf", sans.left(1000)},
        {"empty.ttf", QByteArray()},
        {"text.ttf", QByteArray("This is not a font file at all.\n")},
        {"table-beyond-end.ttf", beyondEnd},
        {"no-outlines.ttf", noOutlines},
        {"huge-collection.ttc", hugeCollection},
        {"collection-cut-short.ttc", collectionOf(QList<QByteArray>{sans}).left(200)},
    };
    // A damaged file still reports its path and true size, with no names.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        const FontFaceInfo face = m_source->ReadFace(path, 0);
        EXPECT_FALSE(face.readable);
        EXPECT_EQ(face.path, path);
        EXPECT_EQ(face.size, qint64(c.bytes.size()));
        EXPECT_TRUE(face.family.isEmpty());
    }
    // A file that is not a font has 0 faces.
    EXPECT_EQ(m_source->FaceCount(write(QStringLiteral("other.ttf"), "plain text")), 0);
    const FontFaceInfo missing = m_source->ReadFace(folder() + QStringLiteral("/missing.ttf"), 0);
    EXPECT_FALSE(missing.readable);
    // A missing file reports size -1, which tells it apart from an empty file, whose size is 0.
    EXPECT_EQ(missing.size, -1);
    EXPECT_FALSE(m_source->ReadFace(folder(), 0).readable) << "a folder is no font";
}

TEST(InstalledFaces, ListsEachFaceOfTheInstalledFontsOnce)
{
    // Built without a locale; the installed faces come from fontconfig's listing.
    const auto source = makeLinuxFontInfoSource();
    const std::vector<InstalledFace> &faces = source->InstalledFonts().Faces();
    const auto find = [&faces](const QString &path) {
        return std::find_if(faces.cbegin(), faces.cend(),
                            [&path](const InstalledFace &face) { return face.path == path; });
    };
    const auto sans = find(DejaVuSans);
    ASSERT_NE(sans, faces.cend());
    EXPECT_EQ(sans->family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(sans->style, QStringLiteral("Book"));
    EXPECT_EQ(sans->index, 0);
    const auto serif = find(LiberationSerifItalic);
    ASSERT_NE(serif, faces.cend());
    EXPECT_EQ(serif->family, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(serif->style, QStringLiteral("Italic"));
    EXPECT_EQ(serif->slant, 100);
    EXPECT_DOUBLE_EQ(serif->weight, 80.0);
    const auto bold = find(DejaVuSansBold);
    ASSERT_NE(bold, faces.cend());
    EXPECT_DOUBLE_EQ(bold->weight, 200.0);
    EXPECT_EQ(bold->slant, 0);
    const auto condensed = find(DejaVuSansCondensed);
    ASSERT_NE(condensed, faces.cend());
    EXPECT_DOUBLE_EQ(condensed->width, 87.0);
    // A face may carry several family names; family holds the first of them.
    EXPECT_EQ(condensed->families,
              QStringList({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Condensed")}));
    EXPECT_EQ(sans->families, QStringList({QStringLiteral("DejaVu Sans")}));
    // DejaVuSans.ttf has exactly one entry in the list.
    EXPECT_EQ(std::count_if(faces.cbegin(), faces.cend(),
                            [](const InstalledFace &face) { return face.path == DejaVuSans; }),
              1);
}

// Builds an index entry by hand, with family set to the first of families, or an empty string when
// families is empty.
InstalledFace face(const char *path, int index, QStringList families)
{
    InstalledFace made;
    made.path = QString::fromUtf8(path);
    made.index = index;
    made.family = families.value(0);
    made.families = std::move(families);
    return made;
}

// Turns faces into "path#index" strings, so a whole result, order included, compares in one
// expectation.
QStringList placesOf(const std::vector<InstalledFace> &faces)
{
    QStringList places;
    for (const InstalledFace &face : faces)
        places << face.path + u'#' + QString::number(face.index);
    return places;
}

TEST(InstalledFontIndex, FindsFacesByAnyOfTheirFamilyNamesAndByFile)
{
    // Five faces in four files; pair.ttc holds two, at indexes 0 and 1.
    const InstalledFontIndex index({
        face("/f/Sans.ttf", 0, {QStringLiteral("Sans")}),
        face("/f/SansCond.ttf", 0, {QStringLiteral("Sans"), QStringLiteral("Sans Condensed")}),
        face("/f/pair.ttc", 0, {QStringLiteral("Left")}),
        face("/f/pair.ttc", 1, {QStringLiteral("Right"), QStringLiteral("RIGHT")}),
        face("/f/Stra\u00dfe.ttf", 0, {QString::fromUtf8("Stra\u00dfe")}),
    });
    const struct
    {
        const char *asked;
        QStringList found;
    } families[] = {
        {"sans", {QStringLiteral("/f/Sans.ttf#0"), QStringLiteral("/f/SansCond.ttf#0")}},
        {"SANS CONDENSED", {QStringLiteral("/f/SansCond.ttf#0")}},
        {"right", {QStringLiteral("/f/pair.ttc#1")}},
        // Simple case folding: "ß" is not "ss".
        {"STRASSE", {}},
        {"Sans Cond", {}},
    };
    // Family lookup ignores case and matches whole names: "sans" finds both faces that list Sans,
    // and "Sans Cond" finds nothing.
    for (const auto &row : families)
        EXPECT_EQ(placesOf(index.FacesOfFamily(QString::fromUtf8(row.asked))), row.found) << row.asked;
    EXPECT_EQ(placesOf(index.FacesOfFile(QStringLiteral("/f/pair.ttc"))),
              QStringList({QStringLiteral("/f/pair.ttc#0"), QStringLiteral("/f/pair.ttc#1")}));
    EXPECT_TRUE(index.FacesOfFile(QStringLiteral("/F/PAIR.TTC")).empty()) << "paths are exact";
    // FileCount counts distinct paths, and files are numbered in the order they first appear, so
    // pair.ttc is file 2.
    ASSERT_EQ(index.FileCount(), 4) << "a collection is one file";
    EXPECT_EQ(index.FilePath(2), QStringLiteral("/f/pair.ttc"));
    QStringList ofPair;
    index.ForEachFaceOfFile(2, [&ofPair](const InstalledFace &face) { ofPair << face.family; });
    EXPECT_EQ(ofPair, QStringList({QStringLiteral("Left"), QStringLiteral("Right")}));
    QList<int> files;
    // The callback receives each face with its file number; "SANS" reaches files 0 and 1.
    index.ForEachFaceOfFamily(QStringLiteral("SANS"), [&files](const InstalledFace &, int file) { files << file; });
    EXPECT_EQ(files, QList<int>({0, 1}));
    // AnyFileOfFamily is true when some face of the family lies in a file the predicate accepts:
    // LEFT lies in pair.ttc, Sans does not, and an unknown family gives false.
    const auto inPair = [](const QString &path) { return path.endsWith(QStringLiteral(".ttc")); };
    EXPECT_TRUE(index.AnyFileOfFamily(QStringLiteral("LEFT"), inPair));
    EXPECT_FALSE(index.AnyFileOfFamily(QStringLiteral("Sans"), inPair));
    EXPECT_FALSE(index.AnyFileOfFamily(QStringLiteral("Gone"), inPair));
}

TEST(InstalledFaces, AreListedOncePerReloadOfTheInstalledFonts)
{
    const auto source = makeLinuxFontInfoSource();
    // The address of the first face is kept to show that asking again returns the same list rather
    // than a rebuilt one.
    const InstalledFace *first = &source->InstalledFonts().Faces().front();
    const QString family = QStringLiteral("Glyphor Index Reload");
    // Writes a copy of DejaVuMono with a new family name into the user font folder; the list does
    // not see it until fontconfig is reloaded.
    const QString path = writeFixture(TestEnvironment::instance().userFontDir(),
                                      QStringLiteral("glyphor-index-reload.ttf"), withFamily(DejaVuMono, family));
    EXPECT_EQ(&source->InstalledFonts().Faces().front(), first) << "listed again without a change";
    EXPECT_TRUE(source->InstalledFonts().FacesOfFile(path).empty()) << "not reloaded yet";

    // Only this explicit reload makes the new file appear in the listing.
    ReloadFontconfig();
    EXPECT_EQ(FcConfigGetRescanInterval(nullptr), 0) << "fontconfig never reloads behind the program";
    const std::vector<InstalledFace> faces = source->InstalledFonts().FacesOfFile(path);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].family, family);
    // Its languages come from the same listing.
    EXPECT_TRUE(source->ReadFace(path, 0).languages.contains(QStringLiteral("en")));

    // Once the file is removed and fontconfig reloaded, it is gone both by path and by family.
    QFile::remove(path);
    ReloadFontconfig();
    EXPECT_TRUE(source->InstalledFonts().FacesOfFile(path).empty());
    EXPECT_TRUE(source->InstalledFonts().FacesOfFamily(family).empty());
}

} // namespace
} // namespace glyphor::test
