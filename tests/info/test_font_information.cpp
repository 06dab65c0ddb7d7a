// The fields of the Font Information dialog, its faces and the text Copy
// puts on the clipboard.
#include "info/font_information.h"

#include "fake_font_info_source.h"
#include "platform/font_info.h"

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// The en_US locale groups digits with commas, which the expected texts such as "2,620" rely on.
const QLocale English(QStringLiteral("en_US"));

// A readable face whose full name is family, a space and style, with a size of 1234567 bytes.
// Every other field keeps its default.
FontFaceInfo readableFace(const QString &path, const QString &family, const QString &style, int index = 0)
{
    FontFaceInfo face;
    face.path = path;
    face.index = index;
    face.readable = true;
    face.family = family;
    face.style = style;
    face.fullName = family + u' ' + style;
    face.size = 1234567;
    return face;
}

// The value of the first field with that name. "(none)" stands for a missing field, so comparing
// against an expected empty value still fails when the field is missing.
QString valueOf(const std::vector<InfoField> &fields, const QString &name)
{
    for (const InfoField &field : fields)
        if (field.name == name)
            return field.value;
    return QStringLiteral("(none)");
}

// Format text is built from outline kind, place in a collection and variation axes, with the
// expected wording listed per case.
TEST(FontInformation, FormatTellsOutlinesCollectionAndAxes)
{
    FontFaceInfo face = readableFace(QStringLiteral("/f/a.ttf"), QStringLiteral("A"), QStringLiteral("Regular"));
    FontFaceInfo postScript = face;
    postScript.postScriptOutlines = true;
    FontFaceInfo collected = face;
    collected.collection = true;
    // With index 1 and faceCount 3 the text reads "face 2 of 3", so the number shown is index plus
    // one.
    collected.index = 1;
    collected.faceCount = 3;
    // Built from postScript, so its text starts with the PostScript wording. Axes are given as
    // tag, name, minimum, default and maximum. The second axis has no name, so only its tag shows,
    // and 72.5 checks that a fraction is kept.
    FontFaceInfo variable = postScript;
    variable.axes = {{QStringLiteral("wght"), QStringLiteral("Weight"), 100, 400, 900},
                     {QStringLiteral("opsz"), QString(), 8, 12, 72.5}};
    const struct
    {
        const char *row;
        FontFaceInfo face;
        QString expected;
    } cases[] = {
        {"TrueType", face, QStringLiteral("TrueType")},
        {"PostScript outlines", postScript, QStringLiteral("OpenType with PostScript outlines")},
        {"collection", collected, QStringLiteral("TrueType, face 2 of 3 of a collection")},
        {"variable", variable,
         QStringLiteral("OpenType with PostScript outlines, variable: Weight (wght) 100 to 900, default 400; "
                        "opsz 8 to 72.5, default 12")},
    };
    // The row name streamed after the check labels a failure with its case.
    for (const auto &c : cases)
        EXPECT_EQ(FormatText(c.face, English), c.expected) << c.row;
}

TEST(FontInformation, SizesInBytesAndReadableUnits)
{
    // The readable unit divides by 1024 and rounds: 759720 / 1024 is 741.9, shown as 742 kB. Only
    // the first part uses the singular "byte"; a negative size gives empty text.
    EXPECT_EQ(SizeText(759720, English), QStringLiteral("759,720 bytes (742 kB)"));
    EXPECT_EQ(SizeText(1, English), QStringLiteral("1 byte (1 bytes)"));
    EXPECT_EQ(SizeText(0, English), QStringLiteral("0 bytes (0 bytes)"));
    EXPECT_EQ(SizeText(-1, English), QString());
}

TEST(FontInformation, FieldsInTheDialogsOrder)
{
    FontFaceInfo face = readableFace(QStringLiteral("/f/a.ttf"), QStringLiteral("Alpha"), QStringLiteral("Bold"));
    face.manufacturer = QStringLiteral("Maker Ltd");
    face.vendorId = QStringLiteral("MAKR");
    face.glyphCount = 2620;
    face.languages = {QStringLiteral("de"), QStringLiteral("en")};
    const std::vector<InfoField> fields = InfoFields(face, English);
    QStringList names;
    for (const InfoField &field : fields)
        names << field.name;
    // All sixteen names come back for a readable face, including fields left empty such as
    // Designer or Trademark.
    EXPECT_EQ(names, QStringList({"Family", "Style", "Full name", "PostScript name", "Version", "Designer",
                                  "Vendor", "Copyright", "Trademark", "Licence", "Licence address", "Format",
                                  "Glyphs", "Languages", "File", "Size"}));
    EXPECT_EQ(valueOf(fields, QStringLiteral("Vendor")), QStringLiteral("Maker Ltd (MAKR)"));
    EXPECT_EQ(valueOf(fields, QStringLiteral("Glyphs")), QStringLiteral("2,620"));
    // Languages shows the count, a colon, and the codes joined by ", ".
    EXPECT_EQ(valueOf(fields, QStringLiteral("Languages")), QStringLiteral("2: de, en"));
    EXPECT_EQ(valueOf(fields, QStringLiteral("Size")), QStringLiteral("1,234,567 bytes (1 MB)"));
    for (const InfoField &field : fields)
        EXPECT_EQ(field.multiLine, field.name == QLatin1String("Copyright") || field.name == QLatin1String("Licence")
                                       || field.name == QLatin1String("Languages"))
            << field.name.toStdString();

    face.manufacturer.clear();
    // Without a manufacturer, Vendor is just the vendor id, with no parentheses.
    EXPECT_EQ(valueOf(InfoFields(face, English), QStringLiteral("Vendor")), QStringLiteral("MAKR"));

    FontFaceInfo unreadable;
    unreadable.path = QStringLiteral("/f/broken.ttf");
    unreadable.size = 10;
    // A default face is not readable and yields only File and Size.
    const std::vector<InfoField> few = InfoFields(unreadable, English);
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few[0].name, QStringLiteral("File"));
    EXPECT_EQ(few[0].value, QStringLiteral("/f/broken.ttf"));
    EXPECT_EQ(few[1].value, QStringLiteral("10 bytes (10 bytes)"));
}

TEST(FontInformation, CopyGivesOneNameValueLinePerField)
{
    FontFaceInfo face = readableFace(QStringLiteral("/f/a.ttf"), QStringLiteral("Alpha"), QStringLiteral("Bold"));
    face.copyright = QStringLiteral("Line one\r\nLine two\nLine three");
    // The InfoFace is built from label, fields, readable flag and path, in that order.
    InfoFace shown{QStringLiteral("Alpha Bold"), InfoFields(face, English), true, face.path};
    const QStringList lines = InfoClipboardText(shown).split(u'\n');
    // Each of the 16 lines ends in a line feed, so splitting gives 17 pieces and the last one is
    // empty.
    ASSERT_EQ(lines.size(), 17) << "16 fields, each ended by a line feed";
    EXPECT_EQ(lines[0], QStringLiteral("Family: Alpha"));
    // Both "\r\n" and "\n" inside a value each become a single space, keeping one line per field.
    EXPECT_EQ(lines[7], QStringLiteral("Copyright: Line one Line two Line three"));
    // An empty field is still copied, with nothing after its colon and space.
    EXPECT_EQ(lines[8], QStringLiteral("Trademark: "));
    EXPECT_EQ(lines[14], QStringLiteral("File: /f/a.ttf"));
    EXPECT_TRUE(lines[16].isEmpty());

    FontFaceInfo broken;
    broken.path = QStringLiteral("/f/b.ttf");
    broken.size = 3;
    const InfoFace unreadable{QStringLiteral("b.ttf"), InfoFields(broken, English), false, broken.path};
    // An unreadable face adds a closing note line after its two fields.
    EXPECT_EQ(InfoClipboardText(unreadable),
              QStringLiteral("File: /f/b.ttf\nSize: 3 bytes (3 bytes)\nThis font cannot be read.\n"));
}

TEST(FontInformation, AFontFileShowsEachOfItsFaces)
{
    // The fake source maps each path in files to the faces it returns for that file.
    FakeFontInfoSource source;
    const QString single = QStringLiteral("/f/single.ttf");
    const QString pair = QStringLiteral("/f/pair.ttc");
    source.files[single] = {readableFace(single, QStringLiteral("Alpha"), QStringLiteral("Regular"))};
    FontFaceInfo first = readableFace(pair, QStringLiteral("Beta"), QStringLiteral("Regular"));
    FontFaceInfo second = readableFace(pair, QStringLiteral("Gamma"), QStringLiteral("Italic"), 1);
    first.collection = second.collection = true;
    first.faceCount = second.faceCount = 2;
    source.files[pair] = {first, second};

    // A single-face file is labelled by full name with no number.
    const std::vector<InfoFace> one = FacesOfFontFile(source, single, English);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].label, QStringLiteral("Alpha Regular"));
    EXPECT_TRUE(one[0].readable);

    const std::vector<InfoFace> two = FacesOfFontFile(source, pair, English);
    ASSERT_EQ(two.size(), 2u);
    // Faces of a collection are labelled with a 1-based number and a colon.
    EXPECT_EQ(two[0].label, QStringLiteral("1: Beta Regular"));
    EXPECT_EQ(two[1].label, QStringLiteral("2: Gamma Italic"));
    EXPECT_EQ(valueOf(two[1].fields, QStringLiteral("Family")), QStringLiteral("Gamma"));

    // A path with no entry in files gives one unreadable row, labelled with the file name.
    const std::vector<InfoFace> broken = FacesOfFontFile(source, QStringLiteral("/f/broken.ttf"), English);
    ASSERT_EQ(broken.size(), 1u) << "a file that cannot be read is still one row";
    EXPECT_FALSE(broken[0].readable);
    EXPECT_EQ(broken[0].label, QStringLiteral("broken.ttf"));
    EXPECT_EQ(broken[0].path, QStringLiteral("/f/broken.ttf"));
}

TEST(FontInformation, ATypefaceShowsTheFacesListedUnderItsName)
{
    FakeFontInfoSource source;
    const QString bold = QStringLiteral("/f/Alpha-Bold.ttf");
    const QString regular = QStringLiteral("/f/Alpha.ttf");
    const QString pair = QStringLiteral("/f/pair.ttc");
    // Each listed face gives path, face index, family and style, plus further numbers that decide
    // the order checked below.
    source.installed = {
        {regular, 0, QStringLiteral("Alpha"), QStringLiteral("Regular")},
        {QStringLiteral("/f/Beta.ttf"), 0, QStringLiteral("Beta"), QStringLiteral("Regular")},
        {pair, 1, QStringLiteral("ALPHA"), QStringLiteral("Italic"), 80, 100},
        {bold, 0, QStringLiteral("Alpha"), QStringLiteral("Bold"), 200},
        {QStringLiteral("/f/Alpha-Light.ttf"), 0, QStringLiteral("Alpha"), QStringLiteral("Light"), 50},
        {QStringLiteral("/f/Alpha-Wide.ttf"), 0, QStringLiteral("Alpha"), QStringLiteral("Wide"), 80, 0, 125},
        {QStringLiteral("/f/AlphaNova.ttf"), 0, QStringLiteral("Alpha Nova"), QStringLiteral("Regular")},
    };
    source.files[bold] = {readableFace(bold, QStringLiteral("Alpha"), QStringLiteral("Bold"))};
    source.files[regular] = {readableFace(regular, QStringLiteral("Alpha"), QStringLiteral("Regular"))};
    FontFaceInfo inPair = readableFace(pair, QStringLiteral("Alpha"), QStringLiteral("Italic"), 1);
    inPair.collection = true;
    source.files[pair] = {readableFace(pair, QStringLiteral("Other"), QStringLiteral("Regular")), inPair};

    // Matching ignores case: "alpha" finds "Alpha" and "ALPHA" but not "Alpha Nova" or "Beta".
    const std::vector<InfoFace> faces = FacesOfTypeface(source, QStringLiteral("alpha"), English);
    QStringList labels;
    for (const InfoFace &face : faces)
        labels << face.label;
    // The regular face first; the slanted face last, after the wide one.
    EXPECT_EQ(labels, QStringList({QStringLiteral("Regular (Alpha.ttf)"), QStringLiteral("Light (Alpha-Light.ttf)"),
                                   QStringLiteral("Bold (Alpha-Bold.ttf)"), QStringLiteral("Wide (Alpha-Wide.ttf)"),
                                   QStringLiteral("Italic (pair.ttc, face 2)")}));
    // The fields come from the face at the listed index (1, "Italic"), not from face 0 ("Other").
    EXPECT_EQ(valueOf(faces[4].fields, QStringLiteral("Style")), QStringLiteral("Italic"));
    // The Light face is listed, but its path has no entry in files.
    EXPECT_FALSE(faces[1].readable) << "a listed face whose file cannot be read";
    EXPECT_TRUE(FacesOfTypeface(source, QStringLiteral("Gamma"), English).empty());
}

} // namespace
} // namespace glyphor::test
