#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace glyphor {

// The style component: is the font of a resource file bold, is it italic.
// Answers are 16-bit flags, -1 for yes and 0 for no.
class FontStyleReader
{
public:
    virtual ~FontStyleReader() = default;

    // -1 when FreeType could be initialised.
    virtual std::int16_t GetReady() = 0;
    // Raise RuntimeError (53) when the resource or its font file is missing.
    virtual std::int16_t GetBold(const QString &resourcePath) = 0;
    virtual std::int16_t GetItalic(const QString &resourcePath) = 0;
};

// Reads the font's own style flags with FreeType.
std::unique_ptr<FontStyleReader> makeFreeTypeStyleReader();

} // namespace glyphor
