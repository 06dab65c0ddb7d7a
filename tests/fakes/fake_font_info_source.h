#pragma once

#include "platform/font_info.h"
#include "platform/installed_font_index.h"

#include <QHash>

#include <vector>

namespace glyphor::test {

// Answers from tables the test fills: the installed faces, and per file its
// faces; a file it does not know is one face that cannot be read.
class FakeFontInfoSource : public FontInfoSource
{
public:
    const InstalledFontIndex &InstalledFonts() override
    {
        ++listings;
        index = InstalledFontIndex(installed);
        return index;
    }

    int FaceCount(const QString &path) override
    {
        return files.contains(path) ? int(files.value(path).size()) : 0;
    }

    FontFaceInfo ReadFace(const QString &path, int index) override
    {
        read.append(path + u'#' + QString::number(index));
        const std::vector<FontFaceInfo> faces = files.value(path);
        if (index >= 0 && index < int(faces.size()))
            return faces[std::size_t(index)];
        FontFaceInfo unreadable;
        unreadable.path = path;
        unreadable.index = index;
        return unreadable;
    }

    std::vector<InstalledFace> installed;
    QHash<QString, std::vector<FontFaceInfo>> files;
    QStringList read; // "path#index" of each ReadFace
    int listings = 0;  // calls of InstalledFonts
    InstalledFontIndex index;
};

} // namespace glyphor::test
