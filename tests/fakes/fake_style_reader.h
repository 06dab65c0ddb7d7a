/*
 * Style answers come from the bold and italic tables, with 0 for a path not in them. GetReady
 * returns ready, which is -1 unless the test changes it. Only GetBold records the path it was
 * asked about.
 */
#pragma once

#include "platform/font_style_reader.h"

#include <QMap>

namespace glyphor::test {

// Answers the style questions from tables the test fills.
class FakeStyleReader : public FontStyleReader
{
public:
    std::int16_t GetReady() override { return ready; }
    std::int16_t GetBold(const QString &resourcePath) override
    {
        // Recorded before the lookup, so a path missing from bold is still listed in asked.
        asked.append(resourcePath);
        return bold.value(resourcePath, 0);
    }
    std::int16_t GetItalic(const QString &resourcePath) override
    {
        return italic.value(resourcePath, 0);
    }

    std::int16_t ready = -1;
    QMap<QString, std::int16_t> bold;
    QMap<QString, std::int16_t> italic;
    QStringList asked;
};

} // namespace glyphor::test
