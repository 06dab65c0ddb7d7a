#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace glyphor::fuzz {

// The fuzzer's input as bytes.
inline QByteArray inputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of the fuzz run's own for readers that take a path.
inline QTemporaryDir &scratchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Writes bytes to name in the scratch folder (replacing what was there);
// returns the path.
inline QString writeInput(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(scratchFolder().path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

} // namespace glyphor::fuzz
