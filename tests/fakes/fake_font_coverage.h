#pragma once

#include "platform/font_coverage.h"

namespace glyphor::test {

// What fonts can show, as the test says: every font shows everything
// unless its name or path is listed in lacking.
class FakeFontCoverage : public FontCoverage
{
public:
    QStringList Languages() override { return languages; }
    std::vector<bool> InstalledFamiliesShowing(const QStringList &families, const QList<char32_t> &,
                                               const QStringList &) override
    {
        return answer(families);
    }
    std::vector<bool> FontFilesShowing(const QStringList &paths, const QList<char32_t> &,
                                       const QStringList &) override
    {
        return answer(paths);
    }

    QStringList languages{QStringLiteral("el"), QStringLiteral("ja")};
    QStringList lacking;

private:
    std::vector<bool> answer(const QStringList &keys) const
    {
        std::vector<bool> shows;
        for (const QString &key : keys)
            shows.push_back(!lacking.contains(key));
        return shows;
    }
};

} // namespace glyphor::test
