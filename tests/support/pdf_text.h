#pragma once
// Reads a PDF back with poppler's pdftotext (package poppler-utils), for tests that
// print a real job to a PDF file.
#include <QString>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

// True when pdftotext can be run; tests skip with PdfToolMissing() otherwise.
bool HavePdfToText();
const char* PdfToolMissing();

// The text of the PDF in reading order (pdftotext -layout), or nothing when the tool fails.
std::optional<QString> PdfText(const QString& pdfPath);

// Every word with its box on the page, in inches from the top-left corner (pdftotext -bbox),
// in reading order (top to bottom, left to right) or in the order the page drew them.
struct PdfWord {
    QString text;
    QRectF box;
};
enum class PdfOrder { Reading, Drawn };
std::optional<std::vector<PdfWord>> PdfWords(const QString& pdfPath, PdfOrder order = PdfOrder::Reading);

// The size of each page, in inches.
std::optional<std::vector<QSizeF>> PdfPages(const QString& pdfPath);
