/*
 * Deleters that let std::unique_ptr own fontconfig patterns, object sets, font sets and string
 * sets, so each is destroyed with fontconfig's matching destroy function when its pointer is reset
 * or leaves scope; unique_ptr never calls them on null.
 */
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

namespace glyphor {

// Owners of fontconfig's objects.
struct FcPatternDeleter
{
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
struct FcObjectSetDeleter
{
    void operator()(FcObjectSet *objects) const { FcObjectSetDestroy(objects); }
};
struct FcFontSetDeleter
{
    void operator()(FcFontSet *fonts) const { FcFontSetDestroy(fonts); }
};
struct FcStrSetDeleter
{
    void operator()(FcStrSet *strings) const { FcStrSetDestroy(strings); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FcObjectSetPtr = std::unique_ptr<FcObjectSet, FcObjectSetDeleter>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;
using FcStrSetPtr = std::unique_ptr<FcStrSet, FcStrSetDeleter>;

} // namespace glyphor
