#include "platform/app_font_match.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace glyphor {

namespace {

std::mutex foldersMutex;
std::vector<QByteArray> &privateFolders()
{
    static std::vector<QByteArray> folders; // each with its closing slash
    return folders;
}

std::atomic<std::uint64_t> privateMatches{0};

bool inPrivateFolder(const char *file)
{
    const std::size_t length = std::strlen(file);
    const std::lock_guard<std::mutex> lock(foldersMutex);
    for (const QByteArray &folder : privateFolders()) {
        const auto prefix = std::size_t(folder.size());
        // A file of the folder itself, not of a folder below it.
        if (length > prefix && std::memcmp(file, folder.constData(), prefix) == 0
            && std::strchr(file + prefix, '/') == nullptr)
            return true;
    }
    return false;
}

// The request's one file, or null.
const char *requestedFile(FcPattern *pattern)
{
    FcChar8 *file = nullptr;
    FcChar8 *another = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || file == nullptr
        || FcPatternGetString(pattern, FC_FILE, 1, &another) == FcResultMatch)
        return nullptr;
    return reinterpret_cast<const char *>(file);
}

// The match among the application fonts, when the request names the file
// of a private face and that face is the one found; null otherwise.
FcPattern *matchPrivateFace(FcConfig *config, FcPattern *pattern, FcResult *result)
{
    // Another configuration than the current one has fonts of its own.
    if (config != nullptr || pattern == nullptr || result == nullptr)
        return nullptr;
    const char *file = requestedFile(pattern);
    if (file == nullptr || !inPrivateFolder(file))
        return nullptr;
    FcFontSet *applicationFonts = FcConfigGetFonts(nullptr, FcSetApplication);
    if (applicationFonts == nullptr || applicationFonts->nfont <= 0)
        return nullptr;
    FcResult found = FcResultNoMatch;
    FcPattern *best = FcFontSetMatch(nullptr, &applicationFonts, 1, pattern, &found);
    if (best == nullptr)
        return nullptr;
    FcChar8 *bestFile = nullptr;
    if (FcPatternGetString(best, FC_FILE, 0, &bestFile) != FcResultMatch || bestFile == nullptr
        || std::strcmp(reinterpret_cast<const char *>(bestFile), file) != 0) {
        FcPatternDestroy(best);
        return nullptr;
    }
    *result = found;
    ++privateMatches;
    return best;
}

using FontMatchFunction = FcPattern *(*)(FcConfig *, FcPattern *, FcResult *);

} // namespace

void AddPrivateFaceFolder(const QByteArray &folder)
{
    if (folder.isEmpty() || !folder.startsWith('/'))
        return;
    const QByteArray withSlash = folder.endsWith('/') ? folder : folder + '/';
    const std::lock_guard<std::mutex> lock(foldersMutex);
    privateFolders().push_back(withSlash);
}

void RemovePrivateFaceFolder(const QByteArray &folder)
{
    const QByteArray withSlash = folder.endsWith('/') ? folder : folder + '/';
    const std::lock_guard<std::mutex> lock(foldersMutex);
    auto &folders = privateFolders();
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        if (*it == withSlash) {
            folders.erase(it);
            return;
        }
    }
}

std::uint64_t PrivateFaceMatchCount()
{
    return privateMatches.load();
}

FcPattern *FullFontMatch(FcConfig *config, FcPattern *pattern, FcResult *result)
{
    // fontconfig's FcFontMatch, the next definition after this program's.
    static const auto fontconfigMatch =
        reinterpret_cast<FontMatchFunction>(dlsym(RTLD_NEXT, "FcFontMatch"));
    if (fontconfigMatch != nullptr && fontconfigMatch != &FcFontMatch)
        return fontconfigMatch(config, pattern, result);
    // Not found (never seen): the same match spelled out, over the
    // installed fonts and then the application fonts.
    FcFontSet *sets[2];
    int count = 0;
    for (const FcSetName name : {FcSetSystem, FcSetApplication}) {
        if (FcFontSet *set = FcConfigGetFonts(config, name))
            sets[count++] = set;
    }
    return FcFontSetMatch(config, sets, count, pattern, result);
}

} // namespace glyphor

// Every FcFontMatch of the process, Qt's included, comes here first.
extern "C" FcPattern *FcFontMatch(FcConfig *config, FcPattern *pattern, FcResult *result)
{
    if (FcPattern *answer = glyphor::matchPrivateFace(config, pattern, result))
        return answer;
    return glyphor::FullFontMatch(config, pattern, result);
}
