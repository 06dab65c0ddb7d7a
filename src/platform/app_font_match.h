#pragma once

#include <QByteArray>

#include <fontconfig/fontconfig.h>

#include <cstdint>

namespace glyphor {

// Qt asks fontconfig for a match over every installed font each time it sets
// up a font engine, only to read the face's render settings (hinting,
// antialiasing, subpixel order); with 10,000 installed families that match
// is most of what showing a new face costs. fontconfig ranks the file name
// above everything else, so for a face whose file lies in a folder of this
// process's own (FaceFiles), which no installed font does, the best of all
// fonts is the best of the application fonts: the program's FcFontMatch
// answers such a request from those alone, and hands every other request,
// or one it finds anything unexpected in, to fontconfig's own.
//
// It reads fontconfig's application font set without a lock of its own: only
// the font system's font-list thread changes that set, while the window
// thread waits (font_system.h, THREADING).

// Faces in this folder (an absolute path, in the file system's encoding)
// are application fonts only, until it is withdrawn.
void AddPrivateFaceFolder(const QByteArray &folder);
void RemovePrivateFaceFolder(const QByteArray &folder);

// How many matches were answered from the application fonts so far.
std::uint64_t PrivateFaceMatchCount();

// fontconfig's own match over all fonts, whatever the request.
FcPattern *FullFontMatch(FcConfig *config, FcPattern *pattern, FcResult *result);

} // namespace glyphor
