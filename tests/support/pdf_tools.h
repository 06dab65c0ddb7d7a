#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace glyphor::test {

// poppler's reading of a printed PDF: its text in reading order, pages
// separated by form feeds.
inline QString pdfText(const QString &pdf, bool layout = false)
{
    QProcess process;
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    arguments << pdf << QStringLiteral("-");
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("<pdftotext did not finish>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The names of the fonts embedded in a PDF, subset prefixes ("ABCDEF+")
// removed.
inline QStringList pdfFonts(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdffonts"), {pdf});
    if (!process.waitForFinished(60000))
        return {QStringLiteral("<pdffonts did not finish>")};
    QStringList names;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines.at(i).section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (name.isEmpty())
            continue;
        const qsizetype plus = name.indexOf(u'+');
        if (plus == 6)
            name = name.mid(plus + 1);
        names << name;
    }
    return names;
}

// Number of pages poppler finds (form feeds in its text output).
inline int pdfPageCount(const QString &pdf)
{
    return int(pdfText(pdf).count(QChar(u'\f')));
}

} // namespace glyphor::test
