#include "platform/settings_store.h"

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/windows_1252.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

namespace glyphor {

namespace {

// The settings file is read and written here rather than through QSettings,
// which reads a hand-written value with a comma as a list, one with a
// semicolon as ending there, and one starting with "@" as a typed value.
//
// A value is the text after the first "=" of its line without the blanks
// around it, as every INI and desktop-entry file reads. Only a value that a
// line cannot carry as it stands (a line break or another control character,
// a lone surrogate of a file name's byte, a leading double quote, or a
// leading or trailing blank) is written in double quotes with backslash
// escapes; a value that begins and ends with a double quote is read that way.
// Keys and section names match without regard to case.

struct IniLine
{
    QString text;
    // For "key=value" lines: the key (without surrounding blanks).
    std::optional<QString> key;
    // The value without the blanks around it.
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

// Why a settings file cannot be read, and so must not be written over.
enum class Unreadable { No, Folder, NotAFile, LinkLoop };

struct IniFile
{
    QList<IniLine> lines;
    Unreadable unreadable = Unreadable::No;
};

bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return true;
}

bool isComment(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

IniLine parseLine(const QString &text)
{
    IniLine line{text, std::nullopt, 0, 0};
    if (isComment(text) || isSectionLine(text))
        return line;
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return line;
    const QString key = text.left(equals).trimmed();
    if (!key.isEmpty()) {
        line.key = key;
        qsizetype start = equals + 1;
        qsizetype end = text.size();
        while (start < end && isBlank(text.at(start)))
            ++start;
        while (end > start && isBlank(text.at(end - 1)))
            --end;
        line.valueStart = start;
        line.valueEnd = end;
    }
    return line;
}

// One line of the file: UTF-8 when it is valid UTF-8, else Windows-1252, as
// an older editor saved it; each line on its own, like the list files.
QString decodedLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeWindows1252(bytes.toByteArray()) : text;
}

// The file's lines; a missing file has none. Every byte reads as some
// character, so a hand-edited file never stops the settings from being read
// or saved; saving writes it back in UTF-8.
IniFile readIni(const QString &path)
{
    IniFile ini;
    struct stat st {};
    if (::stat(encodeFileName(path).constData(), &st) != 0) {
        // A loop of symbolic links is no missing file: a new file in its
        // place would break the links the user made.
        if (errno == ELOOP)
            ini.unreadable = Unreadable::LinkLoop;
        return ini;
    }
    if (S_ISDIR(st.st_mode)) {
        ini.unreadable = Unreadable::Folder;
        return ini;
    }
    // A FIFO would block the start waiting for a writer; a device or a
    // socket holds no settings either.
    if (!S_ISREG(st.st_mode)) {
        ini.unreadable = Unreadable::NotAFile;
        return ini;
    }
    const QByteArray content = readWholeFile(path);
    QByteArrayView bytes(content);
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes = bytes.sliced(3);
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        ini.lines.append(parseLine(decodedLine(line)));
    }
    return ini;
}

// Index of the first line of key in section, -1 when there is none;
// *sectionEnd is the index after the section's last key line (-1 when the
// section is missing).
qsizetype findKey(const IniFile &ini, const QString &section, const QString &key,
                  qsizetype *sectionEnd = nullptr)
{
    bool inSection = false;
    qsizetype found = -1;
    qsizetype end = -1;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const IniLine &line = ini.lines.at(i);
        QString name;
        if (isSectionLine(line.text, &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection && end < 0)
                end = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (line.key)
            end = i + 1;
        if (found < 0 && line.key && line.key->compare(key, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (sectionEnd)
        *sectionEnd = end;
    return found;
}

bool isLoneSurrogate(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

bool needsQuoting(const QString &value)
{
    if (value.startsWith(QLatin1Char('"')))
        return true;
    // Blanks around a value are not part of it when it is read.
    if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())))
        return true;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c < 0x20 || c == 0x7F || isLoneSurrogate(value, i))
            return true;
    }
    return false;
}

QString quoted(const QString &value)
{
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || isLoneSurrogate(value, i))
                out += QStringLiteral("\\x%1;").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString unquoted(QStringView body)
{
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        const QChar next = body.at(++i);
        switch (next.unicode()) {
        case u'n':
            out += QLatin1Char('\n');
            break;
        case u'r':
            out += QLatin1Char('\r');
            break;
        case u't':
            out += QLatin1Char('\t');
            break;
        case u'x': {
            // \xHHHH; : one UTF-16 unit.
            const qsizetype end = body.indexOf(QLatin1Char(';'), i + 1);
            bool ok = false;
            const uint code = end > i + 1 && end - i - 1 <= 4
                                  ? body.sliced(i + 1, end - i - 1).toUInt(&ok, 16)
                                  : 0;
            if (ok) {
                out += QChar(char16_t(code));
                i = end;
            } else {
                out += next;
            }
            break;
        }
        default:
            out += next;
        }
    }
    return out;
}

QString valueOf(const IniLine &line)
{
    const QStringView value =
        QStringView(line.text).sliced(line.valueStart, line.valueEnd - line.valueStart);
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return unquoted(value.sliced(1, value.size() - 2));
    return value.toString();
}

// What tells one state of the settings file from another without reading it.
QByteArray fileIdentity(const QString &path)
{
    struct stat st {};
    if (::stat(encodeFileName(path).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino))
           + ':' + QByteArray::number(qlonglong(st.st_size)) + ':'
           + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
           + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

class IniSettingsStore final : public SettingsStore
{
public:
    QString GetSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) override
    {
        // The start reads every key in turn; a file holding a long sample
        // text is read once, not once per key.
        const QString path = iniPath(appName);
        const QByteArray identity = fileIdentity(path);
        if (identity.isEmpty() || path != m_cachedPath || identity != m_cachedIdentity) {
            try {
                m_cached = readIni(path);
            } catch (const RuntimeError &) {
                // Reading at start must not fail: an unreadable file reads
                // like a missing one, and saving reports it.
                m_cachedPath.clear();
                return defaultValue;
            }
            m_cachedPath = path;
            m_cachedIdentity = identity;
        }
        const qsizetype index = findKey(m_cached, section, key);
        return index < 0 ? defaultValue : valueOf(m_cached.lines.at(index));
    }

    void SaveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override
    {
        SaveSettings(appName, section, {{key, value}});
    }

    // All keys in one rewrite: a file holding a long sample text is read,
    // written and forced to the disk once, not once per key.
    void SaveSettings(const QString &appName, const QString &section,
                      const QList<std::pair<QString, QString>> &values) override
    {
        if (values.isEmpty())
            return;
        const QString path = iniPath(appName);
        IniFile ini = readIni(path);
        raiseIfUnwritable(ini, path);

        for (const auto &[key, value] : values) {
            const QString text =
                key + QLatin1Char('=') + (needsQuoting(value) ? quoted(value) : value);
            qsizetype sectionEnd = -1;
            const qsizetype index = findKey(ini, section, key, &sectionEnd);
            if (index >= 0) {
                ini.lines[index] = parseLine(text);
            } else if (sectionEnd >= 0) {
                ini.lines.insert(sectionEnd, parseLine(text));
            } else {
                if (!ini.lines.isEmpty() && !ini.lines.last().text.trimmed().isEmpty())
                    ini.lines.append(parseLine(QString()));
                ini.lines.append(parseLine(QLatin1Char('[') + section + QLatin1Char(']')));
                ini.lines.append(parseLine(text));
            }
        }

        QString content;
        for (const IniLine &line : std::as_const(ini.lines))
            content += line.text + QLatin1Char('\n');
        QByteArray bytes = content.toUtf8();
        // A first line of the file's own that begins with U+FEFF would read
        // back as a byte-order mark and lose it; a mark in front keeps it.
        if (bytes.startsWith("\xef\xbb\xbf"))
            bytes.prepend("\xef\xbb\xbf");
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFileAtomically(path, bytes);
    }

private:
    IniFile m_cached;
    QString m_cachedPath;
    QByteArray m_cachedIdentity;

    static void raiseIfUnwritable(const IniFile &ini, const QString &path)
    {
        QString what;
        switch (ini.unreadable) {
        case Unreadable::No:
            return;
        case Unreadable::Folder:
            what = QStringLiteral("it is a folder. The settings were not saved and the folder was "
                                  "left as it is; move or remove it.");
            break;
        case Unreadable::NotAFile:
            what = QStringLiteral("it is not a file (a pipe, a device or a socket). The settings "
                                  "were not saved and it was left as it is; move or remove it.");
            break;
        case Unreadable::LinkLoop:
            what = QStringLiteral("its symbolic links lead round in a loop. The settings were not "
                                  "saved and the links were left as they are; mend or remove them.");
            break;
        }
        throw RuntimeError(Err::PathFileAccessError,
                           QStringLiteral("The settings file %1 cannot be written: %2")
                               .arg(displayFileName(path), what));
    }

    static QString iniPath(const QString &appName)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QLatin1Char('/') + appName + QLatin1Char('/') + appName
               + QStringLiteral(".ini");
    }
};

} // namespace

std::unique_ptr<SettingsStore> makeIniSettingsStore()
{
    return std::make_unique<IniSettingsStore>();
}

} // namespace glyphor
