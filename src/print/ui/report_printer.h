#pragma once
// The print component: runs a one-page print job and offers the page its handler
// draws with. Positions are in inches from the paper's top-left corner; a text
// position is the left end of its baseline; lines are 1/6 inch apart whatever the
// font; text is drawn on a transparent background. Tab stops make boxed, shaded
// cells that a following print fills by the stop's justification.
#include "print/ui/page_canvas.h"

#include <QColor>
#include <QString>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

enum TPrintJustify { pjLeft, pjCenter, pjRight };

// The box lines of a tab cell; combine with |.
enum TBoxLine { blNone = 0, blLeft = 1, blRight = 2, blTop = 4, blBottom = 8, blAll = 15 };

enum TPenMode { pmCopy };

class TReportPrinter {
public:
    // `canvas` is where the jobs go; nullptr means the program's job canvas (the printer).
    explicit TReportPrinter(TPageCanvas* canvas = nullptr) : canvas_(canvas) {}
    TReportPrinter(const TReportPrinter&) = delete;
    TReportPrinter& operator=(const TReportPrinter&) = delete;

    // Name of the job in the system's print queue.
    QString Title = QStringLiteral("ReportPrinter Report");
    // Shade (percent) of a tab cell whose stop and override give none.
    int TabShade = 0;
    // The page's content, called once per job.
    std::function<void(TReportPrinter&)> OnPrint;

    // Runs the job: opens it on the canvas, resets the drawing state (pen black,
    // solid, one device pixel; no tab stops; the cursor on line 1 at the left
    // margin), calls OnPrint, then ends the page and the job. A second call while a
    // job runs is refused and the running job goes on; input that arrived while the job
    // was made is handled before the job counts as over.
    void Execute();
    bool Printing() const { return printing_; }

    // Margins: distance in inches from that edge of the paper.
    void SetMarginLeft(double inches) { marginLeft_ = inches; }
    void SetMarginRight(double inches) { marginRight_ = inches; }
    void SetMarginTop(double inches) { marginTop_ = inches; }
    void SetMarginBottom(double inches) { marginBottom_ = inches; }
    double MarginRight() const { return marginRight_; }

    // A new font is regular and black.
    void SetFont(const QString& face, double points);
    void SetBold(bool on) { font_.Bold = on; }
    void SetUnderline(bool on) { font_.Underline = on; }
    const TPrintFont& Font() const { return font_; }

    // Line height: six lines to the inch.
    static constexpr double kLineHeight = 1.0 / 6.0;

    // Cursor to the left margin on line 1: baseline at top margin + one line - descent.
    void Home();
    // The whole sheet of paper.
    double PageWidth() const;
    double PageHeight() const;

    // The width of `text` in the current font, in inches.
    double TextWidth(const QString& text) const { return Canvas().TextWidth(font_, text); }

    // Text centred on x, on the cursor's baseline.
    void PrintCenter(const QString& text, double x);
    // Text on the footer line: baseline at the bottom margin line less the descent.
    void PrintFooter(const QString& text, TPrintJustify justify);
    void GotoXY(double x, double y);
    void SetYPos(double y) { y_ = y; }
    double XPos() const { return x_; }
    double YPos() const { return y_; }
    // Text from the cursor (the cursor moves past it), or into the tab cell just gone to.
    void Print(const QString& text);
    // Print, then the cursor to the left margin one line lower and back to the first tab stop.
    void PrintLn(const QString& text);

    // The pen of the thin box lines; width in device pixels.
    void SetPen(const QColor& color, Qt::PenStyle style, int width, TPenMode mode);
    const TPagePen& Pen() const { return pen_; }

    void ClearTabs();
    // A tab stop at left edge x (inches), or directly after the previous stop when x
    // is empty; margin in 1/100 inch, shade in percent. Stops are used in the order added.
    void SetTab(std::optional<double> x, TPrintJustify justify, double width, int margin, int boxLines, int shade);

    // Overrides of Tab: kNoOverride keeps the stop's own. A line width of 0 leaves
    // that line out; -n draws it n/100 inch wide; +n draws it n device pixels wide.
    static constexpr int kNoOverride = INT_MIN;
    // Moves to the next tab stop, draws its cell over the current line (shade first,
    // then the box lines) and makes the next print go into it.
    void Tab(int left = kNoOverride, int right = kNoOverride, int top = kNoOverride, int bottom = kNoOverride,
             int shade = kNoOverride);

private:
    struct TabStop {
        double x;
        TPrintJustify justify;
        double width;
        double margin;
        int lines;
        int shade;
    };

    TPageCanvas& Canvas() const;
    double Descent() const;
    void DrawCellLine(QPointF from, QPointF to, int override);
    void ResetJobState();
    void RunJob();

    TPageCanvas* canvas_;
    TPageCanvas* active_ = nullptr; // the canvas of the running job
    bool printing_ = false;

    double marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
    TPrintFont font_;
    TPagePen pen_;
    double x_ = 0, y_ = 0;
    std::vector<TabStop> tabs_;
    size_t nextTab_ = 0;
    std::optional<TabStop> cell_; // the cell the next print goes into
};
