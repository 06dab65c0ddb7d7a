/*
 * Turns the FontFaceInfo that a FontInfoSource reads into the captioned fields the Font
 * Information dialog shows and copies. InfoFields gives the full list of fields for a readable
 * face and only File and Size otherwise. InfoFieldNames runs InfoFields on a blank readable face
 * to get every caption in order. FacesOfFontFile and FacesOfTypeface read each face, give it a
 * label for the list of faces, and pack label, fields, readability and path into an InfoFace.
 * InfoClipboardText flattens one InfoFace to text.
 */
#include "info/font_information.h"

#include "platform/files.h"
#include "platform/font_info.h"
#include "platform/installed_font_index.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace glyphor {

namespace {

QString fileNameOf(const QString &path)
{
    // Section -1 keeps the part after the last slash: "/usr/share/fonts/a.ttf" gives "a.ttf"
    // before displayFileName sees it.
    return displayFileName(path.section(QLatin1Char('/'), -1));
}

QString axisText(const FontAxis &axis, const QLocale &locale)
{
    // Six significant digits in 'g' form: 100 prints as "100" and 12.5 as "12.5", with no trailing
    // zeros.
    const auto number = [&locale](double value) { return locale.toString(value, 'g', 6); };
    // An axis named "Weight" with tag "wght" becomes "Weight (wght) 100 to 900, default 400"; an
    // unnamed axis shows its tag alone.
    const QString named = axis.name.isEmpty() ? axis.tag : axis.name + QStringLiteral(" (") + axis.tag + u')';
    return named + u' ' + number(axis.minimum) + QStringLiteral(" to ") + number(axis.maximum)
           + QStringLiteral(", default ") + number(axis.defaultValue);
}

QString oneLine(QString text)
{
    // The pair is replaced first, so a CR LF becomes one blank, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(QChar::LineSeparator, u' ');
    text.replace(QChar::ParagraphSeparator, u' ');
    return text;
}

InfoFace infoFace(const FontFaceInfo &info, const QString &label, const QLocale &locale)
{
    InfoFace face;
    face.label = label;
    face.readable = info.readable;
    face.path = info.path;
    face.fields = InfoFields(info, locale);
    return face;
}

} // namespace

QString CannotReadText()
{
    return QStringLiteral("This font cannot be read.");
}

QString FormatText(const FontFaceInfo &face, const QLocale &locale)
{
    QString text = face.postScriptOutlines ? QStringLiteral("OpenType with PostScript outlines")
                                           : QStringLiteral("TrueType");
    if (face.collection)
        text += QStringLiteral(", face %1 of %2 of a collection")
                    .arg(locale.toString(face.index + 1), locale.toString(face.faceCount));
    if (!face.axes.empty()) {
        QStringList axes;
        for (const FontAxis &axis : face.axes)
            axes.append(axisText(axis, locale));
        text += QStringLiteral(", variable: ") + axes.join(QStringLiteral("; "));
    }
    return text;
}

QString SizeText(qint64 bytes, const QLocale &locale)
{
    // A negative size means unknown, and the Size box is left empty.
    if (bytes < 0)
        return QString();
    // One byte reads "1 byte". The traditional format divides by 1024 with no decimals: 759,720
    // bytes gives "742 kB".
    return locale.toString(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"))
           + QStringLiteral(" (")
           + locale.formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat) + u')';
}

std::vector<InfoField> InfoFields(const FontFaceInfo &face, const QLocale &locale)
{
    // An unreadable face gets only File and Size, so every other box in the dialog is cleared when
    // it is shown.
    if (!face.readable)
        return {{QStringLiteral("File"), face.path, false},
                {QStringLiteral("Size"), SizeText(face.size, locale), false}};
    QString vendor = face.manufacturer;
    // This gives "Name (ID)" when both are known, else whichever one is set.
    if (!face.vendorId.isEmpty())
        vendor = vendor.isEmpty() ? face.vendorId : vendor + QStringLiteral(" (") + face.vendorId + u')';
    // The count comes first, then the list: two languages give "2: English, French".
    const QString languages =
        face.languages.isEmpty()
            ? QString()
            : locale.toString(qlonglong(face.languages.size())) + QStringLiteral(": ")
                  + face.languages.join(QStringLiteral(", "));
    // The dialog builds one box per entry from this order and its multiLine flags, and names each
    // box after the caption. Adding, renaming or reordering an entry therefore changes the
    // dialog's layout, its tab order and its object names.
    return {
        {QStringLiteral("Family"), face.family, false},
        {QStringLiteral("Style"), face.style, false},
        {QStringLiteral("Full name"), face.fullName, false},
        {QStringLiteral("PostScript name"), face.postScriptName, false},
        {QStringLiteral("Version"), face.version, false},
        {QStringLiteral("Designer"), face.designer, false},
        {QStringLiteral("Vendor"), vendor, false},
        {QStringLiteral("Copyright"), face.copyright, true},
        {QStringLiteral("Trademark"), face.trademark, false},
        {QStringLiteral("Licence"), face.licence, true},
        {QStringLiteral("Licence address"), face.licenceAddress, false},
        {QStringLiteral("Format"), FormatText(face, locale), false},
        {QStringLiteral("Glyphs"), locale.toString(face.glyphCount), false},
        {QStringLiteral("Languages"), languages, true},
        {QStringLiteral("File"), face.path, false},
        {QStringLiteral("Size"), SizeText(face.size, locale), false},
    };
}

std::vector<InfoField> InfoFieldNames()
{
    FontFaceInfo blank;
    // Readable must be set, or InfoFields returns only File and Size.
    blank.readable = true;
    // The C locale is enough here because every value is cleared below.
    std::vector<InfoField> fields = InfoFields(blank, QLocale::c());
    for (InfoField &field : fields)
        field.value.clear();
    return fields;
}

std::vector<InfoFace> FacesOfFontFile(FontInfoSource &source, const QString &path,
                                      const QLocale &locale)
{
    std::vector<InfoFace> faces;
    // At least one face is read, so a file whose face count is zero or less still gets an entry,
    // if only an unreadable one.
    const int count = std::max(1, source.FaceCount(path));
    for (int index = 0; index < count; ++index) {
        const FontFaceInfo info = source.ReadFace(path, index);
        // For a collection of three faces the second reads "2: " followed by its full name, or the
        // file name when that is missing.
        QString label = info.readable && !info.fullName.isEmpty() ? info.fullName : fileNameOf(path);
        if (count > 1)
            label = locale.toString(index + 1) + QStringLiteral(": ") + label;
        faces.push_back(infoFace(info, label, locale));
    }
    return faces;
}

std::vector<InfoFace> FacesOfTypeface(FontInfoSource &source, const QString &typeface,
                                      const QLocale &locale)
{
    std::vector<InstalledFace> listed = source.InstalledFonts().FacesOfFamily(typeface);
    // The regular upright face first, then the faces furthest from it last.
    constexpr double Regular = 80, Normal = 100;
    const auto order = [](const InstalledFace &face) {
        // Tuples compare member by member, and false sorts before true, so upright faces lead. A
        // face of width 100 and weight 80 gives zeros in both distance slots and comes first. Ties
        // then fall to weight, path and face index.
        return std::make_tuple(face.slant != 0, std::abs(face.width - Normal),
                               std::abs(face.weight - Regular), face.weight, face.path, face.index);
    };
    // A stable sort keeps fontconfig's own order for faces whose whole tuple is equal.
    std::stable_sort(listed.begin(), listed.end(),
                     [&order](const InstalledFace &a, const InstalledFace &b) { return order(a) < order(b); });
    std::vector<InfoFace> faces;
    for (const InstalledFace &face : listed) {
        const FontFaceInfo info = source.ReadFace(face.path, face.index);
        // A styled face in a collection gets the label "Bold (a.ttf, face 2)"; an unstyled one
        // gets "a.ttf, face 2" with no brackets.
        QString label = face.style.isEmpty() ? fileNameOf(face.path)
                                             : face.style + QStringLiteral(" (") + fileNameOf(face.path);
        if (info.collection)
            label += QStringLiteral(", face ") + locale.toString(face.index + 1);
        if (!face.style.isEmpty())
            label += u')';
        faces.push_back(infoFace(info, label, locale));
    }
    return faces;
}

QString InfoClipboardText(const InfoFace &face)
{
    QString text;
    for (const InfoField &field : face.fields)
        text += field.name + QStringLiteral(": ") + oneLine(field.value) + u'\n';
    // An unreadable face carries only File and Size, so the note is added as a last line.
    if (!face.readable)
        text += CannotReadText() + u'\n';
    return text;
}

} // namespace glyphor
