/*
 * Converts chooser filters of the "Description |patterns" form into Qt's name-filter string:
 * qtFileFilter walks the "|"-separated parts in pairs and qtPatterns rewrites each pattern list.
 */
#include "platform/file_dialog_filter.h"

#include <QStringList>

namespace glyphor {

namespace {

QString qtPatterns(const QString &patterns)
{
    QStringList result;
    for (const QString &piece : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString pattern = piece.trimmed();
        if (pattern.isEmpty())
            continue;
        // "*.exe" in any case and "*.*" both become "*", and duplicates drop out, so "*.exe;*.*"
        // gives one "*"; an empty list also gives "*".
        if (pattern.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0
            || pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        if (!result.contains(pattern))
            result.append(pattern);
    }
    if (result.isEmpty())
        result.append(QStringLiteral("*"));
    return result.join(QLatin1Char(' '));
}

} // namespace

QString qtFileFilter(const QString &filter)
{
    if (filter.trimmed().isEmpty())
        return QString();
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        // A trailing description without patterns gets "*": "Fonts" alone gives "Fonts (*)". A
        // pair with no description gives the bare patterns.
        const QString patterns = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        if (description.isEmpty() && patterns.trimmed().isEmpty())
            continue;
        const QString converted = qtPatterns(patterns);
        filters.append(description.isEmpty() ? converted
                                             : description + QStringLiteral(" (") + converted
                                                   + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace glyphor
