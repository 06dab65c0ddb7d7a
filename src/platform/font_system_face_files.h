#pragma once

#include <QByteArray>
#include <QString>

namespace glyphor {

// The files the font system adds its faces to Qt from: each in a folder of
// this process's own, under a name that no other file takes while the
// process runs. Qt and FreeType keep the faces they have set up by file
// name, per thread, and Qt names a font added from memory by its place in
// its list of added fonts (":qmemoryfonts/N"), which the next font takes
// once the font is released; a thread that drew the released font would
// then draw it for the next one. A name used once only never stands for
// two fonts.
//
// The folder is the runtime folder's (memory-backed on most systems), else
// the temporary folder; it is removed with everything in it when the object
// goes, and folders left behind by processes that no longer run are removed
// when the first file is written.
class FaceFiles
{
public:
    FaceFiles() = default;
    // parent: where the folder is made; empty for the runtime folder.
    explicit FaceFiles(const QString &parent);
    ~FaceFiles();
    FaceFiles(const FaceFiles &) = delete;
    FaceFiles &operator=(const FaceFiles &) = delete;

    // A new file holding data; its path, or empty when it cannot be
    // written in full (a full folder leaves nothing behind).
    QString write(const QByteArray &data);

    // Removes a file that write made.
    void remove(const QString &path);

    // The folder, once the first file was written; empty before.
    QString folder() const { return m_folder; }

private:
    bool makeFolder();

    QString m_parent;
    QString m_folder;
    quint64 m_serial = 0;
};

} // namespace glyphor
