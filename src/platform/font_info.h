#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace glyphor {

class InstalledFontIndex;

// One face of an installed font file as fontconfig lists it.
struct InstalledFace
{
    QString path;
    int index = 0;  // the face's index in its file (a collection has several)
    QString family; // fontconfig's first family name: the name it is listed under
    QString style;  // fontconfig's first style name
    // fontconfig's weight (80 regular, 200 bold), slant (0 upright) and
    // width (100 normal).
    double weight = 80;
    int slant = 0;
    double width = 100;
    // Every family name fontconfig gives, the first being family (a font
    // can also be known by a narrower family: "DejaVu Sans Condensed").
    QStringList families = {};
};

// An axis of a variable font.
struct FontAxis
{
    QString tag;  // "wght"
    QString name; // "Weight", from the name table; empty when it has none
    double minimum = 0;
    double defaultValue = 0;
    double maximum = 0;
};

// What a face of a font file says of itself. The names are read from its
// name table in the user's language, else in English, else the first.
struct FontFaceInfo
{
    QString path;
    qint64 size = -1; // the file's length in bytes, -1 when it cannot be had
    int index = 0;
    // False when the face cannot be read as a scalable TrueType or OpenType
    // font: only path and size are then known.
    bool readable = false;

    QString family;         // name ID 16, else 1
    QString style;          // name ID 17, else 2
    QString fullName;       // 4
    QString postScriptName; // 6
    QString version;        // 5
    QString designer;       // 9
    QString manufacturer;   // 8
    QString vendorId;       // the OS/2 table's four-letter vendor id, blanks trimmed
    QString copyright;      // 0
    QString trademark;      // 7
    QString licence;        // 13
    QString licenceAddress; // 14

    bool postScriptOutlines = false; // CFF or CFF2 outlines rather than TrueType's
    bool collection = false;
    int faceCount = 1;          // the faces of a collection
    std::vector<FontAxis> axes; // empty unless the font is variable
    int glyphCount = 0;
    QStringList languages; // fontconfig's language tags, sorted
};

// Reading what a font is: its faces and what each says of itself.
class FontInfoSource
{
public:
    virtual ~FontInfoSource() = default;

    // Every face of the installed fonts (not the fonts this program added
    // for itself), one per face of a file; the named instances of a variable
    // font are its one face. Made again only when the installed fonts have
    // changed; the reference is good until the next call.
    virtual const InstalledFontIndex &InstalledFonts() = 0;

    // The number of faces in a font file: a collection's count, 1 for a
    // plain font file, 0 when the file is no font that can be read.
    virtual int FaceCount(const QString &path) = 0;

    // What face index of the file at path says of itself; never fails:
    // a face that cannot be read comes back with readable false.
    virtual FontFaceInfo ReadFace(const QString &path, int index) = 0;
};

// sfnt tables read with bounds-checked plain reads, the languages from
// fontconfig (its cache for installed fonts). Names are chosen for a reader
// of userLocale's language.
std::unique_ptr<FontInfoSource> makeLinuxFontInfoSource(const QLocale &userLocale = QLocale::system());

} // namespace glyphor
