#include "platform/font_system.h"

#include "platform/files.h"
#include "platform/font_resource_layout.h"
#include "platform/font_system_face_files.h"
#include "platform/font_system_sfnt.h"
#include "platform/fontconfig_handles.h"
#include "platform/fontconfig_state.h"
#include "platform/freetype_font.h"
#include "platform/runtime_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <future>
#include <mutex>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

namespace glyphor {

namespace {

using FontResourceLayout::FamilyOffset;
using FontResourceLayout::FullNameOffset;
using FontResourceLayout::Marker;
using FontResourceLayout::PathOffset;

// Cuts UTF-8 text to at most maxBytes without splitting a character.
QByteArray utf8Within(const QString &text, qsizetype maxBytes)
{
    QByteArray bytes = text.toUtf8();
    // A NUL would end the name early for every reader; it ends it here.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

QByteArray resourceContent(const SfntNames &names, const QByteArray &fontPath)
{
    QByteArray content(PathOffset, '\0');
    content.replace(0, Marker.size(), Marker);
    const QByteArray fullName = utf8Within(names.fullName, FamilyOffset - FullNameOffset - 1);
    content.replace(FullNameOffset, fullName.size(), fullName);
    const QByteArray family = utf8Within(names.family, PathOffset - FamilyOffset - 1);
    content.replace(FamilyOffset, family.size(), family);
    content.append(fontPath);
    content.append('\0');
    return content;
}

// The font's path in the first bytes of a resource file; empty when they
// hold none.
QString pathInResource(const QByteArray &bytes)
{
    if (bytes.size() <= PathOffset || !bytes.startsWith(Marker))
        return QString();
    const QByteArrayView tail = QByteArrayView(bytes).sliced(PathOffset);
    const qsizetype nul = tail.indexOf('\0');
    if (nul <= 0)
        return QString();
    return decodeFileName(tail.first(nul).toByteArray());
}

// Creates path with the whole content in one write. Never replaces an
// existing file, and removes its own file again when the write fails, so a
// failure leaves nothing behind. A resource file is scratch data: it is not
// synced to disk, which would cost milliseconds per font in a search.
bool writeNewFile(const QString &path, const QByteArray &content)
{
    QFile file;
    if (!openFile(file, path, QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(content) == content.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        ::unlink(encodeFileName(path).constData());
        return false;
    }
    return true;
}

// Qt parses "Family [Foundry]" in a requested family name, so a family
// whose own name has that form cannot be selected by name.
bool selectableByName(const QString &family)
{
    const qsizetype open = family.indexOf(QLatin1Char('['));
    return open < 0 || family.lastIndexOf(QLatin1Char(']')) < open;
}

// fontconfig's best font for a family (any font for an empty one), with the
// configuration's substitutions; null when there is none.
FcPatternPtr bestMatch(const QString &family)
{
    FcPatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    if (!family.isEmpty()) {
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return FcPatternPtr(FcFontMatch(nullptr, pattern.get(), &result));
}

// Some installed font file, for nudging Qt's font database; empty when
// fontconfig knows none.
QString anyInstalledFontFile()
{
    const auto match = bestMatch(QString());
    FcChar8 *file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return QString();
    return QFile::decodeName(reinterpret_cast<const char *>(file));
}

// Whether the face can be shown: it is shown through a copy with a name
// table of its own (sfntFileWithFamily), which a table directory already
// full of other tables has no room for, and which FreeType reads only in a
// font with its font header ('bhed' in a font of bitmaps alone).
bool canBeRenamed(FT_Face face)
{
    FT_ULong tables = 0;
    if (FT_Sfnt_Table_Info(face, 0, nullptr, &tables) != 0)
        return false;
    const auto has = [face](FT_ULong tag, FT_ULong atLeast = 0) {
        FT_ULong length = 0;
        return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length >= atLeast;
    };
    constexpr FT_ULong HeaderLength = 54;
    const bool outlines = has(TTAG_glyf) || has(TTAG_CFF) || has(TTAG_CFF2);
    if (!has(TTAG_head, HeaderLength) && (outlines || !has(TTAG_bhed, HeaderLength)))
        return false;
    return tables - (has(TTAG_name) ? 1 : 0) < MaxSfntTables;
}

// Numbers the families of their own for the whole process: a family once
// asked for may stay in a thread's font cache, so no name is used twice.
std::atomic<int> faceSerial = 0;

// Fonts larger than this are not read whole into memory for display.
constexpr qint64 MaxFontBytes = qint64(512) * 1024 * 1024;

// Face faceIndex of the font file at fontPath with family as its family
// name (sfntFileWithFamily); empty when the file cannot be read whole.
QByteArray readFaceWithFamily(const QString &fontPath, int faceIndex, const QString &family)
{
    QFile file;
    if (!openFile(file, fontPath, QIODevice::ReadOnly) || file.size() <= 0
        || file.size() > MaxFontBytes)
        return QByteArray();
    return sfntFileWithFamily(file, faceIndex, family);
}

// Adding a font to Qt's font list or removing one empties the font-engine
// cache of the thread that does it, and every font the window uses would
// then be set up again, each with a font match over all installed fonts. The
// changes are therefore made on a thread of their own, one at a time, and
// waited for; the thread lives as long as the font system, since starting
// one per change costs more than most changes.
//
// A task is handed over whole: the thread takes it out of the object under
// the lock and owns it while it runs, and the caller takes the result (or
// what the task threw) from its future, so neither thread reads the other's
// memory without the hand-over between them.
class FontListThread
{
public:
    FontListThread() : m_owner(QThread::currentThread()), m_thread([this] { serve(); }) {}
    ~FontListThread()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    FontListThread(const FontListThread &) = delete;
    FontListThread &operator=(const FontListThread &) = delete;

    // Runs task on the thread and returns its result when it is done. Only
    // the thread that made the object calls it (see font_system.h), so
    // there is never more than one task.
    template <typename Task>
    auto run(Task task) -> decltype(task())
    {
        Q_ASSERT_X(QThread::currentThread() == m_owner, "FontListThread::run",
                   "the font system is used from the thread that made it only");
        std::packaged_task<decltype(task())()> job(std::move(task));
        auto result = job.get_future();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_task = std::packaged_task<void()>([job = std::move(job)]() mutable { job(); });
        }
        m_changed.notify_all();
        return result.get();
    }

private:
    void serve()
    {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_task.valid() || m_stopping; });
                if (!m_task.valid())
                    return;
                task = std::move(m_task);
            }
            task();
        }
    }

    QThread *const m_owner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::packaged_task<void()> m_task; // valid while one waits to be run
    bool m_stopping = false;
    // Last: started once the rest is ready. A thread of the standard
    // library rather than a QThread: its end is known to the joining thread
    // through the system's own join, which ThreadSanitizer sees (QThread::wait
    // waits on Qt's own lock, which it does not), and Qt adopts it at its
    // first Qt call all the same.
    std::thread m_thread;
};

class LinuxFontSystem final : public FontSystem
{
public:
    LinuxFontSystem()
    {
        HoldFontconfigConfiguration();
        m_foldersSignature = fontFoldersSignature();
        m_idleRelease.setSingleShot(true);
        m_idleRelease.setInterval(IdleReleaseMs);
        QObject::connect(&m_idleRelease, &QTimer::timeout, &m_idleRelease, [this] { releaseLingering(); });
    }
    ~LinuxFontSystem() override
    {
        // The additions belong to this object; a QFontDatabase call needs
        // the application object, which may already be gone.
        if (!qGuiApp)
            return;
        for (const Registration &registration : std::as_const(m_registered))
            QFontDatabase::removeApplicationFont(registration.fontId);
        for (const Registration &registration : std::as_const(m_installedFaces))
            QFontDatabase::removeApplicationFont(registration.fontId);
        // m_faceFiles then removes the files.
    }
    LinuxFontSystem(const LinuxFontSystem &) = delete;
    LinuxFontSystem &operator=(const LinuxFontSystem &) = delete;

    bool CreateScalableFontResource(int hidden, const QString &resourcePath, const QString &fontPath,
                                    const QString &currentPath) override;
    int AddFontResource(const QString &resourcePath) override;
    bool RemoveFontResource(const QString &resourcePath) override;
    void ReleaseRemovedFonts() override
    {
        checkThread();
        releaseLingering();
    }
    // Qt empties a thread's engine cache when that thread changes the font
    // list.
    void DropCachedFontEngines() override
    {
        checkThread();
        repopulateQtFontDatabase();
    }
    QString FaceFamily(const QString &resourcePath) override;
    void BroadcastFontChange() override;
    QStringList ScreenFonts() override;
    QString SelectableFamily(const QString &family) override;
    QString ResolveFamily(const QString &family) override;

private:
    // The thread rule of font_system.h, checked in debug builds.
    void checkThread() const
    {
        Q_ASSERT_X(QThread::currentThread() == m_owner, "FontSystem",
                   "called from another thread than the one that made it");
    }
    static QString matchedFamily(const QString &requested);
    // An addition of a resource file, counted.
    struct Addition
    {
        int count = 0;
        QString identity; // of the font file's content when it was added
        QString path;     // of the font file
    };
    // A face registered with Qt under a family of its own, in use by
    // additions or lingering.
    struct Registration
    {
        int fontId = -1;
        QString faceFamily; // the family Qt knows the face by
        QString family;     // the family the font is listed under
        qint64 bytes = 0;   // of font data Qt keeps
        QString file;       // Qt's copy of the face (FaceFiles)
    };

    static QString key(const QString &resourcePath)
    {
        return QDir::cleanPath(QFileInfo(resourcePath).absoluteFilePath());
    }

    std::optional<Registration> registerFace(const QString &fontPath, int faceIndex,
                                             const QString &family);
    void repopulateQtFontDatabase();
    void releaseLingering();
    bool inUse(const QString &identity) const;
    QByteArray fontFoldersSignature() const;

    QThread *const m_owner = QThread::currentThread();
    FreeTypeLibrary m_freeType;
    FaceFiles m_faceFiles;
    FontListThread m_fontList;
    QHash<QString, Addition> m_added;
    // Removing a font from Qt's database makes Qt rebuild the whole database
    // (100-200 ms with 10,000 installed families). A face no longer added
    // therefore stays registered, out of the screen font list, and is taken
    // again when the same unchanged file is added once more. The lingering
    // faces are released together once nothing has been added or removed
    // for a while, and the database rebuilt then, so that no preview waits
    // for it; only when very many linger (browsing without a pause) are
    // they released at once. Since each face has a family of its own, a
    // lingering face is never drawn for another.
    QHash<QString, Registration> m_registered; // by file identity
    QStringList m_lingering;
    qint64 m_lingeringBytes = 0;
    QTimer m_idleRelease;
    static constexpr int IdleReleaseMs = 1500;
    static constexpr int IdleReleaseFrom = 8;
    static constexpr int MaxLingering = 400;
    static constexpr qint64 MaxLingeringBytes = qint64(256) * 1024 * 1024;
    // Regular faces of installed families that cannot be selected by name,
    // kept for the run.
    QHash<QString, Registration> m_installedFaces;
    // The installed fonts' family names, listed once per reload of
    // fontconfig: ScreenFonts' part, and the names no font gives first.
    struct InstalledFamilies
    {
        bool listed = false;
        quint64 generation = 0;
        QStringList names;
        QSet<QString> onlyLater;
    };
    const InstalledFamilies &installedFamilies();
    InstalledFamilies m_families;
    QByteArray m_foldersSignature;
    QHash<QString, QString> m_resolved;
    QHash<QString, QString> m_matched; // by the family asked of fontconfig
};

bool LinuxFontSystem::CreateScalableFontResource(int hidden, const QString &resourcePath,
                                                 const QString &fontPath, const QString &currentPath)
{
    checkThread();
    // Every resource file is private to this program here; the hidden flag
    // has nothing to hide from.
    Q_UNUSED(hidden);
    if (resourcePath.isEmpty() || fontPath.isEmpty())
        return false;
    if (pathExists(resourcePath))
        return false;

    QString resolved = fontPath;
    if (QFileInfo(fontPath).isRelative() && !currentPath.isEmpty())
        resolved = QDir(currentPath).filePath(fontPath);
    resolved = QDir::cleanPath(QFileInfo(resolved).absoluteFilePath());
    const QByteArray encodedPath = encodeFileName(resolved);
    if (encodedPath.size() >= PATH_MAX)
        return false;

    const QString identity = fontFileIdentity(resolved);
    std::optional<FaceFacts> facts = knownFaceFacts(identity);
    if (!facts) {
        ScalableFontFile font;
        if (!font.open(m_freeType, resolved) || !canBeRenamed(font.face()))
            return false;
        facts = FaceFacts{readSfntNames(font.face(), resolved), font.face()->style_flags};
        rememberFaceFacts(identity, *facts);
    }
    return writeNewFile(resourcePath, resourceContent(facts->names, encodedPath));
}

// Registers face faceIndex of a font file with Qt under a new family of its
// own, rewritten into the font's name table as it is read; family is the
// family the font is listed under. Qt refuses data that is not a usable
// font.
std::optional<LinuxFontSystem::Registration>
LinuxFontSystem::registerFace(const QString &fontPath, int faceIndex, const QString &family)
{
    // The process number keeps the name apart from another run's, the
    // serial from this run's; no installed family is named so.
    // Qt compares a requested family with every installed one, but only
    // where the lengths agree; a name this long seldom costs a comparison.
    // No comma: Qt reads a family name with commas as a list of families.
    const QString faceFamily = QStringLiteral("Glyphor face of a previewed or printed font file %1-%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(++faceSerial);
    const QByteArray renamed = readFaceWithFamily(fontPath, faceIndex, faceFamily);
    if (renamed.isEmpty())
        return std::nullopt;
    // Added from a file whose name no other face has had: the family and
    // the file are new, so no font engine or face that a thread has cached
    // can stand for this face.
    QString file = m_faceFiles.write(renamed);
    if (file.isEmpty() && !m_lingering.isEmpty()) {
        releaseLingering(); // makes room in a full folder
        file = m_faceFiles.write(renamed);
    }
    if (file.isEmpty())
        return std::nullopt;
    const int fontId = m_fontList.run([file] { return QFontDatabase::addApplicationFont(file); });
    if (fontId < 0) {
        m_faceFiles.remove(file);
        return std::nullopt;
    }
    return Registration{fontId, faceFamily, family, renamed.size(), file};
}

int LinuxFontSystem::AddFontResource(const QString &resourcePath)
{
    checkThread();
    const QString id = key(resourcePath);
    const auto existing = m_added.find(id);
    if (existing != m_added.end()) {
        ++existing->count;
        return 1;
    }

    QByteArray resource;
    try {
        resource = readFirstBytes(resourcePath, PathOffset + PATH_MAX);
    } catch (const RuntimeError &) {
        return 0;
    }
    QString fontPath = pathInResource(resource);
    if (fontPath.isEmpty())
        return 0;
    fontPath = QDir::cleanPath(QFileInfo(fontPath).absoluteFilePath());
    const QString identity = fontFileIdentity(fontPath);
    if (identity.isEmpty())
        return 0;

    if (!m_registered.contains(identity)) {
        // The family the resource carries is the one the font is listed
        // under.
        const QByteArrayView names = QByteArrayView(resource).first(PathOffset).sliced(FamilyOffset);
        const qsizetype nul = names.indexOf('\0');
        const QString family = QString::fromUtf8(nul < 0 ? names : names.first(nul));
        const std::optional<Registration> registration = registerFace(fontPath, 0, family);
        if (!registration)
            return 0;
        m_registered.insert(identity, *registration);
    }
    if (m_lingering.removeAll(identity) > 0)
        m_lingeringBytes -= m_registered.value(identity).bytes;
    if (m_idleRelease.isActive())
        m_idleRelease.start(); // still browsing
    m_added.insert(id, Addition{1, identity, fontPath});
    return 1;
}

bool LinuxFontSystem::inUse(const QString &identity) const
{
    for (const Addition &addition : m_added)
        if (addition.identity == identity)
            return true;
    return false;
}

// Qt rebuilds its font list at the next use after a removal; that is done
// on the font-list thread at once rather than at the next preview. The
// window's engines stay: one may still hold a released face, but under
// that face's own file name, which no later face takes.
void LinuxFontSystem::releaseLingering()
{
    std::vector<Registration> released;
    for (const QString &identity : std::as_const(m_lingering)) {
        const auto registered = m_registered.find(identity);
        if (registered != m_registered.end()) {
            released.push_back(*registered);
            m_registered.erase(registered);
        }
    }
    m_lingering.clear();
    m_lingeringBytes = 0;
    if (released.empty())
        return;
    std::vector<int> fontIds;
    for (const Registration &registration : released)
        fontIds.push_back(registration.fontId);
    m_fontList.run([fontIds = std::move(fontIds)] {
        for (const int fontId : fontIds)
            QFontDatabase::removeApplicationFont(fontId);
        QFontDatabase::families();
    });
    // A face a thread still holds keeps its content: a removed file lives
    // on while it is open or mapped.
    for (const Registration &registration : released)
        m_faceFiles.remove(registration.file);
}

bool LinuxFontSystem::RemoveFontResource(const QString &resourcePath)
{
    checkThread();
    const auto it = m_added.find(key(resourcePath));
    if (it == m_added.end())
        return false;
    if (--it->count == 0) {
        const QString identity = it->identity;
        m_added.erase(it);
        if (!inUse(identity)) {
            m_lingering.append(identity);
            m_lingeringBytes += m_registered.value(identity).bytes;
            if (m_lingering.size() > MaxLingering || m_lingeringBytes > MaxLingeringBytes)
                releaseLingering();
            else if (m_lingering.size() >= IdleReleaseFrom)
                m_idleRelease.start();
        }
    }
    return true;
}

QString LinuxFontSystem::FaceFamily(const QString &resourcePath)
{
    checkThread();
    const auto it = m_added.constFind(key(resourcePath));
    if (it == m_added.constEnd())
        return QString();
    return m_registered.value(it->identity).faceFamily;
}

// fontconfig would look at its font folders again on its own only when its
// rescan interval (30 seconds by default) had passed, which the program
// switches off (fontconfig_state.h), and then only see a folder whose time
// stamp is a whole second newer than its last look, so a font copied just
// now could be missed. The configuration is therefore
// rebuilt outright: that reloads every folder's cache, rescans each folder
// whose cache is out of date and writes that folder's cache anew, so other
// programs see the change without scanning.
//
// Rebuilding costs the rebuilt database in Qt too, so it is done only when a
// font folder has changed since the last time.
void LinuxFontSystem::BroadcastFontChange()
{
    checkThread();
    const QByteArray signature = fontFoldersSignature();
    if (signature == m_foldersSignature)
        return;
    m_resolved.clear();
    ReloadFontconfig();
    m_foldersSignature = fontFoldersSignature();
    repopulateQtFontDatabase();
}

// The font folders fontconfig reads with their modification times: a font
// file added to or removed from a folder changes its time.
QByteArray LinuxFontSystem::fontFoldersSignature() const
{
    QByteArray signature;
    FcStrList *folders = FcConfigGetFontDirs(nullptr);
    if (!folders)
        return signature;
    while (FcChar8 *folder = FcStrListNext(folders)) {
        const char *path = reinterpret_cast<const char *>(folder);
        struct stat info {};
        signature.append(path);
        if (::stat(path, &info) == 0) {
            signature.append(QByteArray::number(qint64(info.st_mtim.tv_sec)));
            signature.append('.');
            signature.append(QByteArray::number(qint64(info.st_mtim.tv_nsec)));
        }
        signature.append('\n');
    }
    FcStrListDone(folders);
    return signature;
}

// Qt 6 has no public call that re-reads the installed fonts. Adding or
// removing an application font invalidates its font database: the font
// cache is cleared, fontconfig's application fonts are dropped, and the
// next use repopulates the database from fontconfig's (now current) font
// list and registers again every application font still added, ours
// included. Adding and at once removing an installed font does exactly
// that and leaves nothing behind.
void LinuxFontSystem::repopulateQtFontDatabase()
{
    const QString probe = anyInstalledFontFile();
    if (probe.isEmpty())
        return;
    const int id = QFontDatabase::addApplicationFont(probe);
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
}

// fontconfig's own list rather than QFontDatabase::families(): it is read
// straight from fontconfig's caches without building Qt's whole database
// and it has no "Family [Foundry]" forms. Every family name a font gives is
// listed: the first (the name the resource files carry) and the narrower
// ones ("DejaVu Sans Condensed"), which Qt knows as families of their own.
// A name Qt cannot select is listed all the same; SelectableFamily draws it.
const LinuxFontSystem::InstalledFamilies &LinuxFontSystem::installedFamilies()
{
    const quint64 generation = FontconfigGeneration();
    if (m_families.listed && m_families.generation == generation)
        return m_families;
    InstalledFamilies listed;
    listed.listed = true;
    listed.generation = generation;
    QSet<QString> seen;
    QSet<QString> first; // names some font gives first
    FcPatternPtr pattern(FcPatternCreate());
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    // The installed fonts only: fontconfig's application set also holds
    // the fonts this program registered.
    FcFontSet *installed = FcConfigGetFonts(nullptr, FcSetSystem);
    const FcFontSetPtr fonts(pattern && objects && installed
                                 ? FcFontSetList(nullptr, &installed, 1, pattern.get(), objects.get())
                                 : nullptr);
    if (fonts) {
        listed.names.reserve(fonts->nfont);
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8 *family = nullptr;
            for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char *>(family));
                if (k == 0)
                    first.insert(name);
                if (name.isEmpty() || seen.contains(name))
                    continue;
                seen.insert(name);
                listed.names.append(name);
            }
        }
    }
    for (const QString &name : std::as_const(listed.names))
        if (!first.contains(name))
            listed.onlyLater.insert(name);
    m_families = std::move(listed);
    return m_families;
}

QStringList LinuxFontSystem::ScreenFonts()
{
    checkThread();
    const InstalledFamilies &installed = installedFamilies();
    QStringList families = installed.names;
    for (const Addition &addition : std::as_const(m_added)) {
        // A file removed since it was added (moved to the trash while the
        // preview shows it) is installed nowhere: its typeface is not listed,
        // though the preview keeps drawing what it read.
        if (fontFileIdentity(addition.path).isEmpty())
            continue;
        const QString family = m_registered.value(addition.identity).family;
        if (!family.isEmpty())
            families.append(family);
    }
    return families;
}

QString LinuxFontSystem::SelectableFamily(const QString &family)
{
    checkThread();
    // Qt registers a font under its first family; a later name it keeps as
    // an alias of the first whenever the style names do not set it apart
    // (DejaVu Sans Light would draw DejaVu Sans Book), so such a name is
    // drawn through a family of its own as well.
    if (selectableByName(family) && !installedFamilies().onlyLater.contains(family))
        return family;
    const auto known = m_installedFaces.constFind(family);
    if (known != m_installedFaces.constEnd())
        return known->faceFamily;

    // The installed face of the family nearest to an upright regular one.
    FcPatternPtr pattern(FcPatternCreate());
    FcObjectSetPtr objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr));
    if (!pattern || !objects)
        return family;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcFontSet *installed = FcConfigGetFonts(nullptr, FcSetSystem);
    FcFontSetPtr fonts(
        installed ? FcFontSetList(nullptr, &installed, 1, pattern.get(), objects.get()) : nullptr);
    if (!fonts)
        return family;
    QString bestFile;
    int bestIndex = 0;
    double bestDistance = 0;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        int index = 0;
        int slant = FC_SLANT_ROMAN;
        double weight = FC_WEIGHT_REGULAR;
        double width = FC_WIDTH_NORMAL;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
        FcPatternGetDouble(fonts->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetDouble(fonts->fonts[i], FC_WIDTH, 0, &width);
        // Named instances of variable fonts share the file; the file's own
        // face is taken.
        if ((index >> 16) != 0)
            continue;
        const double distance = (slant != FC_SLANT_ROMAN ? 1000.0 : 0.0)
                                + std::abs(weight - FC_WEIGHT_REGULAR) + std::abs(width - FC_WIDTH_NORMAL);
        if (bestFile.isEmpty() || distance < bestDistance) {
            bestFile = decodeFileName(QByteArray(reinterpret_cast<const char *>(file)));
            bestIndex = index & 0xFFFF;
            bestDistance = distance;
        }
    }
    if (bestFile.isEmpty())
        return family;
    const std::optional<Registration> registration =
        registerFace(bestFile, bestIndex, family);
    if (!registration)
        return family;
    m_installedFaces.insert(family, *registration);
    return registration->faceFamily;
}

QString LinuxFontSystem::ResolveFamily(const QString &family)
{
    checkThread();
    const auto known = m_resolved.constFind(family);
    if (known != m_resolved.constEnd())
        return *known;
    // fontconfig knows the metric-compatible stand-ins of Arial and Times New
    // Roman; the old screen faces of the same design are sent to them.
    static const QHash<QString, QString> screenFaces = {
        {QStringLiteral("ms sans serif"), QStringLiteral("Arial")},
        {QStringLiteral("ms serif"), QStringLiteral("Times New Roman")},
    };
    const QString asked = screenFaces.value(family.toLower(), family);
    // A match goes over every installed font; a name asked for twice (the
    // forms' font and the preview both ask for Arial) is matched once.
    auto matched = m_matched.constFind(asked);
    if (matched == m_matched.constEnd())
        matched = m_matched.insert(asked, matchedFamily(asked));
    const QString resolved =
        matched->isEmpty() || matched->compare(family, Qt::CaseInsensitive) == 0 ? family : *matched;
    m_resolved.insert(family, resolved);
    return resolved;
}

// The family fontconfig gives for a requested one; empty when it gives none.
QString LinuxFontSystem::matchedFamily(const QString &requested)
{
    const auto match = bestMatch(requested);
    FcChar8 *matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(matched));
}

} // namespace

std::unique_ptr<FontSystem> makeLinuxFontSystem()
{
    return std::make_unique<LinuxFontSystem>();
}

QString fontFileIdentity(const QString &path)
{
    struct stat info {};
    if (::stat(encodeFileName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QString();
    return QStringLiteral("%1\n%2:%3:%4:%5.%6")
        .arg(path)
        .arg(qulonglong(info.st_dev))
        .arg(qulonglong(info.st_ino))
        .arg(qlonglong(info.st_size))
        .arg(qlonglong(info.st_mtim.tv_sec))
        .arg(qlonglong(info.st_mtim.tv_nsec));
}

QString fontPathOfResource(const QString &resourcePath)
{
    return pathInResource(readFirstBytes(resourcePath, PathOffset + PATH_MAX));
}

} // namespace glyphor
