#pragma once

// Written PDF files read back as the client sees them, with poppler's pdfinfo and pdftotext.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testkit {

// What a program writes to its standard output; a program that fails or hangs fails the test.
inline QString programOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of pages of a PDF file; -1 when pdfinfo does not say.
inline int pdfPageCount(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(programOutput(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page n (from 1) of a PDF file read on its own, as text laid out as on the page.
inline QString pdfPageText(const QString &pdf, int n)
{
    const QString page = QString::number(n);
    return programOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-f"), page, QStringLiteral("-l"), page, pdf,
                          QStringLiteral("-")})
        .remove(QLatin1Char('\f'));
}

}  // namespace testkit
