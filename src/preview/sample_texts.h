#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace glyphor {

// The built-in sample texts of the Preview > "Sample &Text" menu. The first
// is also the text shown when no other sample text is at hand.
inline const QString AllCharactersText = QStringLiteral(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!@#$%^&*(){}<>?+=");
inline const QString TheQuickText = QStringLiteral("The quick brown fox jumped over the lazy dog.");

// The custom text of a menu title: the text of the last record of textFile
// whose title equals caption exactly (case matters), "" when no record does.
// nullopt when textFile is missing or empty: there are no custom texts, and
// the preview keeps its text. A file that cannot be read raises RuntimeError
// for the menu handler to report.
std::optional<QString> CustomTextFor(const QString &textFile, const QString &caption);

} // namespace glyphor
