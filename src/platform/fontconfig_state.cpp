/*
 * Keeps fontconfig's periodic rescan off and counts reloads in an atomic counter, so values
 * derived from the font list can be checked for staleness.
 */
#include "platform/fontconfig_state.h"

#include <fontconfig/fontconfig.h>

#include <atomic>

namespace glyphor {

namespace {

std::atomic<quint64> generation = 0;

} // namespace

void HoldFontconfigConfiguration()
{
    FcConfigSetRescanInterval(nullptr, 0);
}

void ReloadFontconfig()
{
    FcInitReinitialize();
    HoldFontconfigConfiguration();
    ++generation;
}

quint64 FontconfigGeneration()
{
    return generation.load();
}

} // namespace glyphor
