#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace glyphor {

// The system's font table, seen the way the program uses it: font resource
// files that name a font file, adding and removing them, the font-change
// announcement and the list of installed screen fonts.
//
// THREADING
//
// fontconfig's current configuration and Qt's font database belong to the
// whole process, and neither may be read by one thread while another changes
// it: fontconfig locks nothing around its font sets (adding an application
// font may move the set's array, rebuilding the configuration frees it), and
// Qt's lock around its database is not taken by the program's own calls to
// fontconfig (ScreenFonts, ResolveFamily, SelectableFamily, the font-change
// announcement, and the FcFontMatch of app_font_match.h). Hence:
//
// - A FontSystem is used only from the thread that made it, the window
//   thread (checked in debug builds).
// - It adds the faces it shows to Qt and removes them
//   (QFontDatabase::addApplicationFont, removeApplicationFont, and the
//   rebuild of Qt's database that follows) on a thread of its own, the
//   font-list thread, which runs one task at a time while the window thread
//   waits for it; the delayed release of lingering faces is started by a
//   timer of the window thread and handed over the same way. Everything
//   else, including the add-and-remove that makes Qt re-read the installed
//   fonts and the removals at the font system's end, runs on the window
//   thread. So the two threads never call fontconfig or Qt's font database
//   at the same time.
// - fontconfig's configuration is rebuilt only by the font-change
//   announcement, on the window thread: fontconfig's own rescan, which
//   would rebuild it from inside whichever call comes 30 seconds later
//   (Qt's on the font-list thread included) while another program rewrites
//   its caches, is switched off (fontconfig_state.h).
// - No other thread calls fontconfig or Qt's font database, or sets up a
//   font engine (draws, measures or shapes text, makes a QRawFont). The
//   process's other threads are Qt's own (its image-conversion pool, the xcb
//   event reader, the D-Bus connection), and none of them handles fonts.
class FontSystem
{
public:
    virtual ~FontSystem() = default;

    // Writes a font resource file at resourcePath for the font file fontPath
    // (resolved against currentPath when relative). The file holds "FONTRES:",
    // the font's full name and a NUL; at byte offset 1270 the family name
    // under which the font is listed among the installed typefaces and a NUL;
    // the font's full path beyond the first 3000 bytes. Returns false and
    // touches nothing when a file already exists at resourcePath or fontPath
    // is not a scalable font.
    virtual bool CreateScalableFontResource(int hidden, const QString &resourcePath,
                                            const QString &fontPath,
                                            const QString &currentPath) = 0;

    // Makes the font named by the resource file usable for display and
    // printing. Additions are counted per resource. Returns the number of
    // fonts added, 0 on failure. The font's data is read once, when it is
    // added: what is drawn does not depend on the file staying unchanged.
    virtual int AddFontResource(const QString &resourcePath) = 0;

    // The family Qt knows an added resource's face by: a family of its own
    // that holds that face alone, so selecting it draws the file's own face
    // whatever else shares its family name (other weights, widths and
    // installed or earlier added fonts). Empty when the resource is not
    // added. Valid until the resource's last removal.
    virtual QString FaceFamily(const QString &resourcePath) = 0;

    // Undoes one addition of the resource. Returns false when it was not added.
    virtual bool RemoveFontResource(const QString &resourcePath) = 0;

    // Lets go at once of the faces of resources no longer added, which are
    // otherwise kept a while in case they are added again (browsing back
    // and forth). A print run that has written out the pages using its
    // fonts calls it, so that its memory does not grow with its fonts.
    virtual void ReleaseRemovedFonts() = 0;

    // Drops the font engines the calling thread keeps cached, so that what
    // they hold of faces no longer added is freed now rather than when Qt
    // ages them out. It costs a rebuild of Qt's font list: for the end of a
    // job that drew with many fonts.
    virtual void DropCachedFontEngines() = 0;

    // The font-change announcement: refreshes the program's font caches and
    // brings the system's font cache up to date with the font folders.
    virtual void BroadcastFontChange() = 0;

    // The family names of the installed screen fonts (every name a font
    // gives), plus the fonts added through AddFontResource (under their own
    // family names) while their files are there. Names can repeat; order is
    // unspecified.
    virtual QStringList ScreenFonts() = 0;

    // The family Qt draws the installed family `family` by: family itself,
    // or for a name Qt cannot select (it reads "Name [Foundry]" in a
    // requested family, and a name fonts give only after their first may be
    // an alias of the first to Qt), a family of its own holding that
    // family's regular face. Empty stays empty.
    virtual QString SelectableFamily(const QString &family) = 0;

    // The installed family that shows text asked for in family: family
    // itself when it is installed, else the family fontconfig puts in its
    // place ("Arial" gives "Liberation Sans"). Forms name their design fonts
    // through it: asking the font database for a family it lacks makes it
    // try every installed family in turn, which is slow with many fonts.
    virtual QString ResolveFamily(const QString &family) = 0;
};

// fontconfig, FreeType and Qt's font database.
std::unique_ptr<FontSystem> makeLinuxFontSystem();

// The identity of a file's content as far as it can be told without reading
// it (path, device, inode, size and modification time): a file changed or
// replaced since gets another. Empty when path is not a regular file.
QString fontFileIdentity(const QString &path);

// The font's path recorded in a resource file made by
// CreateScalableFontResource; empty when the file holds none. Raises
// RuntimeError (53) when the resource file is missing.
QString fontPathOfResource(const QString &resourcePath);

} // namespace glyphor
