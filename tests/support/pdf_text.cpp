/*
 * Runs pdftotext and parses what it writes to standard output. PdfText returns the plain layout;
 * PdfWords and PdfPages pick the word and page elements out of the -bbox markup with regular
 * expressions. Nothing comes back when the tool fails, while a PDF without words gives an empty
 * list.
 */
#include "support/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

bool HavePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

const char* PdfToolMissing()
{
    return "pdftotext not found: install the package poppler-utils to read printed PDF files back";
}

namespace {
std::optional<QString> Run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // False as well when the program could not be started or runs past 30 seconds; in the second
    // case the destructor of p kills it.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

std::optional<QString> PdfText(const QString& pdfPath)
{
    return Run({QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
}

std::optional<std::vector<PdfWord>> PdfWords(const QString& pdfPath, PdfOrder order)
{
    QStringList args{QStringLiteral("-bbox")};
    if (order == PdfOrder::Drawn)
        args << QStringLiteral("-raw"); // content-stream order
    const auto html = Run(args << pdfPath << QStringLiteral("-"));
    if (!html)
        return std::nullopt;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
    // Words of all pages land in one list with no page number, and a box counts from the corner of
    // its own page.
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(*html); it.hasNext();) {
        const auto m = it.next();
        // PDF points to inches, 72 to one: an xMin of 108 gives 1.5.
        const double x0 = m.captured(1).toDouble() / 72, y0 = m.captured(2).toDouble() / 72;
        const double x1 = m.captured(3).toDouble() / 72, y1 = m.captured(4).toDouble() / 72;
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.push_back({text, QRectF(QPointF(x0, y0), QPointF(x1, y1))});
    }
    return words;
}

std::optional<std::vector<QSizeF>> PdfPages(const QString& pdfPath)
{
    const auto html = Run({QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    if (!html)
        return std::nullopt;
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re"));
    std::vector<QSizeF> pages;
    for (auto it = page.globalMatch(*html); it.hasNext();) {
        const auto m = it.next();
        // A page of 612 by 792 points becomes 8.5 by 11 inches.
        pages.emplace_back(m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72);
    }
    return pages;
}
