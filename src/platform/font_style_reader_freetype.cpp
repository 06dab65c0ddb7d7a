#include "platform/font_style_reader.h"

#include "platform/files.h"
#include "platform/font_system.h"
#include "platform/freetype_font.h"
#include "platform/runtime_error.h"

namespace glyphor {

namespace {

constexpr std::int16_t Yes = -1;
constexpr std::int16_t No = 0;

class FreeTypeStyleReader final : public FontStyleReader
{
public:
    std::int16_t GetReady() override { return m_freeType.isReady() ? Yes : No; }
    std::int16_t GetBold(const QString &resourcePath) override
    {
        return (styleFlags(resourcePath) & FT_STYLE_FLAG_BOLD) != 0 ? Yes : No;
    }
    std::int16_t GetItalic(const QString &resourcePath) override
    {
        return (styleFlags(resourcePath) & FT_STYLE_FLAG_ITALIC) != 0 ? Yes : No;
    }

private:
    // The style flags of the font the resource file names; the font's own
    // OS/2 and head tables say whether it is bold or italic.
    FT_Long styleFlags(const QString &resourcePath) const
    {
        if (!regularFileExists(resourcePath))
            throw RuntimeError(Err::FileNotFound);
        const QString fontPath = fontPathOfResource(resourcePath);
        if (fontPath.isEmpty() || !regularFileExists(fontPath))
            throw RuntimeError(Err::FileNotFound);
        if (!m_freeType.isReady())
            throw RuntimeError(Err::PathFileAccessError);

        // Bold and italic are asked one after the other: the file is read
        // once while it stays as it was.
        const QString identity = fontFileIdentity(fontPath);
        if (!identity.isEmpty() && identity == m_lastIdentity)
            return m_lastFlags;
        // Usually the file was read just now for its resource.
        if (const std::optional<FaceFacts> known = knownFaceFacts(identity)) {
            m_lastIdentity = identity;
            m_lastFlags = known->styleFlags;
            return m_lastFlags;
        }
        FT_Face face = nullptr;
        // By the name's exact bytes: a name need not be UTF-8.
        if (FT_New_Face(m_freeType.handle(), encodeFileName(fontPath).constData(), 0, &face) != 0)
            throw RuntimeError(Err::PathFileAccessError);
        const FacePtr owner(face);
        m_lastIdentity = identity;
        m_lastFlags = face->style_flags;
        return face->style_flags;
    }

    FreeTypeLibrary m_freeType;
    mutable QString m_lastIdentity;
    mutable FT_Long m_lastFlags = 0;
};

} // namespace

std::unique_ptr<FontStyleReader> makeFreeTypeStyleReader()
{
    return std::make_unique<FreeTypeStyleReader>();
}

} // namespace glyphor
