/*
 * Answers accessibility text queries from the QLineEdit that a derived class supplies through
 * Edit(). It stores nothing itself, so each answer reflects the field at the moment of the call.
 * Edit() may return null: the text then reads as empty and changes do nothing.
 */
#pragma once
// The text of a one-line field as assistive technology reads it: shared by the readings
// of the fields (platform/ui/accessible.cpp) and of the spin field (spin_edit.cpp).
#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>

// The text of a one-line field, with its caret and selection, as a screen reader reads it.
class LineTextReading : public QAccessibleTextInterface {
protected:
    virtual QLineEdit* Edit() const = 0;

public:
    QString Text() const { return Edit() ? Edit()->text() : QString(); }
    void selection(int, int* start, int* end) const override
    {
        *start = *end = 0;
        // Without a selection QLineEdit reports a start of -1, so the zeros set above stand.
        if (Edit() && Edit()->hasSelectedText()) {
            *start = Edit()->selectionStart();
            *end = Edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return Edit() && Edit()->hasSelectedText() ? 1 : 0; }
    // A line edit holds one selection at most, so adding one replaces the current one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override
    {
        if (Edit())
            Edit()->deselect();
    }
    void setSelection(int, int start, int end) override
    {
        // QLineEdit wants a length, not an end: 3 to 7 becomes start 3, length 4.
        if (Edit())
            Edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Edit() ? Edit()->cursorPosition() : 0; }
    void setCursorPosition(int position) override
    {
        if (Edit())
            Edit()->setCursorPosition(position);
    }
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return int(Text().size()); }
    QRect characterRect(int offset) const override
    {
        QLineEdit* edit = Edit();
        if (!edit || offset < 0 || offset >= Text().size())
            return {};
        const QFontMetrics metrics(edit->font());
        const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The field gives only the caret's rectangle, so the character is placed relative to it.
        // With characters 7 pixels wide, caret at 5 and offset 2, the shift is 14 - 35 = -21.
        const int shift = metrics.horizontalAdvance(Text().left(offset))
            - metrics.horizontalAdvance(Text().left(edit->cursorPosition()));
        const QRect r(caret.left() + shift, caret.top(), metrics.horizontalAdvance(Text().at(offset)), caret.height());
        // The rectangle is returned in screen coordinates, matching the point offsetAtPoint takes.
        return QRect(edit->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit() ? Edit()->cursorPositionAt(Edit()->mapFromGlobal(point)) : -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
};

