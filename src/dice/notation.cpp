/*
 * Turns dice notation into a list of postfix steps, rolls those steps and writes the outcome back
 * as text. Parser reads the text from left to right with waiting operators on a stack, and gives
 * either the expression or a fault with its column. Roller runs the steps over a stack of numbers
 * and records throws, dice, terms and group values in step order. DescribeRoll walks the same
 * steps with a stack of texts and finds those records by counting, so it needs the roll made from
 * the same expression. A lone plain pool bypasses the number stack.
 */
#include "dice/notation.h"

#include "dice/dice.h"
#include "platform/errors.h"
#include "platform/errors.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace notation;

namespace {

// --- reading ---

enum class Open : uint8_t { Parenthesis, Function, Group };

// An entry of the operator stack: a pending operator, or an open bracket.
struct Pending {
    bool isOpen = false;
    TNotationStep::Kind kind = TNotationStep::kAdd; // the operator, or the function
    Open open = Open::Parenthesis;
    int32_t column = 0;
    int32_t values = 1; // of an open function or group: commas seen + 1
};

// A higher number binds tighter. Negation sits between the multiplying operators and power, so
// -2^2 is -(2^2) = -4, while -2*3 negates the 2 first. Callers test isOpen beforehand, since the
// kind of an open bracket is no operator.
int Precedence(TNotationStep::Kind k)
{
    switch (k) {
    case TNotationStep::kAdd:
    case TNotationStep::kSubtract: return 1;
    case TNotationStep::kMultiply:
    case TNotationStep::kDivide:
    case TNotationStep::kModulo: return 2;
    case TNotationStep::kNegate: return 3;
    default: return 4; // kPower
    }
}

struct FunctionName {
    const char* name;
    TNotationStep::Kind kind;
    bool oneValue;
};
// The names are lower case because Function lowers the word it has read before comparing.
// DescribeRoll has a table of names of its own, so a new function needs an entry there and a case
// in Roller::Run as well.
constexpr FunctionName kFunctions[] = {
    {"floor", TNotationStep::kFloor, true}, {"ceil", TNotationStep::kCeil, true},
    {"round", TNotationStep::kRound, true}, {"abs", TNotationStep::kAbs, true},
    {"min", TNotationStep::kMin, false},    {"max", TNotationStep::kMax, false},
};

// True for a pool that PlainPool can throw: faces summed as they fall, with at most one die left
// out by a keep rule. 4d6kh3 passes as 4 - 3 = 1; 4d6kh2 and 4d6dl1 do not. The failure count and
// the unique compare point need no test, since the parser accepts the first only beside a success
// count and sets the second only together with Unique.
bool IsPlain(const TDiceTerm& t)
{
    const TSelection& s = t.Select;
    return !t.Unique && t.RerollOn.Is == TCompare::kNone && !t.Explodes && !t.Fudges && !t.Min && !t.Max
        && s.Drops == TSelection::kAll && s.Success.Is == TCompare::kNone && t.CriticalSuccess.Is == TCompare::kNone
        && t.CriticalFailure.Is == TCompare::kNone && s.Sorts == TSelection::kUnsorted
        && (s.Keeps == TSelection::kAll || t.Count - s.KeepCount == 1);
}

// A shunting-yard reader: operands go straight to e_.Steps, while operators wait on ops_ until a
// later operator, a comma, a closing bracket or the end releases them. For 2+3*4 the steps come
// out as 2, 3, 4, multiply, add. One parser reads one text, as a successful Run moves e_ out.
class Parser {
public:
    explicit Parser(QStringView text) : text_(text) {}

    TNotationParse Run()
    {
        // Tested before anything is read, so positions stay small enough for Col to narrow them.
        // The fault's column is that of the first character past the limit.
        if (text_.size() > kMaxLength)
            return Fail(kMaxLength, QStringLiteral("an expression has at most %1 characters").arg(kMaxLength));
        // true: an operand is wanted next; false: an operator, a closing bracket or the end.
        bool operand = true;
        // Set after a sign and after a binary + or -, so that signs do not pile up: 1--2 and +-2
        // fail at the second sign, while 2*-3 and 2^-3 pass.
        bool afterSign = false;
        for (;;) {
            SkipSpaces();
            const qsizetype at = pos_;
            if (operand) {
                if (Peek() == u'+' || Peek() == u'-') {
                    if (afterSign)
                        return Fail(at, QStringLiteral("expected a number or a die"));
                    // A plus sign leaves no step. The negation is pushed without popping anything,
                    // as its operand is still to come: in 2^-3 the power has to wait below it
                    // until the 3 has been read.
                    if (Peek() == u'-')
                        ops_.push_back(Pending{false, TNotationStep::kNegate, Open::Parenthesis, Col(at)});
                    ++pos_;
                    afterSign = true;
                    continue;
                }
                afterSign = false;
                if (Peek() == u'(' || Peek() == u'{') {
                    if (!OpenBracket(Peek() == u'(' ? Open::Parenthesis : Open::Group, TNotationStep::kAdd, at))
                        return Failed();
                    ++pos_;
                    continue;
                }
                // Comes ahead of PeekLetter because d is a letter too. A word that starts with d
                // is therefore read as a die, and no function name can start with it.
                if (PeekDigit() || PeekIs('d')) {
                    if (!Operand())
                        return Failed();
                    operand = false;
                    continue;
                }
                if (PeekLetter()) {
                    if (!Function())
                        return Failed();
                    continue;
                }
                return Fail(at, QStringLiteral("expected a number or a die"));
            }
            // After an operand.
            const QChar c = Peek();
            // A label is emitted at once, ahead of the operators still waiting, so it belongs to
            // the operand just read: 2d6+1d6[fire] gives dice, dice, label, add. The operand flag
            // stays false, so one label may follow another.
            if (c == u'[') {
                if (!Label())
                    return Failed();
                continue;
            }
            TNotationStep::Kind binary;
            bool isBinary = true;
            int length = 1;
            // The ** is tried ahead of *, or 2**3 would read as a multiplication followed by a
            // stray sign.
            if (c == u'+')
                binary = TNotationStep::kAdd;
            else if (c == u'-')
                binary = TNotationStep::kSubtract;
            else if (c == u'*' && PeekAt(1) == u'*')
                binary = TNotationStep::kPower, length = 2;
            else if (c == u'*')
                binary = TNotationStep::kMultiply;
            else if (c == u'/')
                binary = TNotationStep::kDivide;
            else if (c == u'%')
                binary = TNotationStep::kModulo;
            else if (c == u'^')
                binary = TNotationStep::kPower;
            else
                isBinary = false;
            if (isBinary) {
                const int p = Precedence(binary);
                // Waiting operators of higher rank come off first. Those of equal rank come off
                // too, except for power, which groups from the right: 10-4-3 is (10-4)-3 = 3, but
                // 2^3^2 is 2^(3^2) = 512. The loop stops at an open bracket, whose contents are
                // not finished.
                while (!ops_.empty() && !ops_.back().isOpen) {
                    const int top = Precedence(ops_.back().kind);
                    if (top > p || (top == p && binary != TNotationStep::kPower))
                        PopOperator();
                    else
                        break;
                }
                ops_.push_back(Pending{false, binary, Open::Parenthesis, Col(at)});
                pos_ += length;
                operand = true;
                afterSign = binary == TNotationStep::kAdd || binary == TNotationStep::kSubtract;
                continue;
            }
            const Pending* open = InnermostOpen();
            if (c == u')' && open && open->open != Open::Group) {
                CloseTo();
                Pending o = ops_.back();
                ops_.pop_back();
                if (o.open == Open::Parenthesis) {
                    // The brackets leave a step of their own, which the roll passes over and
                    // DescribeRoll needs to write them again.
                    Emit(TNotationStep::kParentheses, o.column);
                } else {
                    // The count of values becomes Arguments, the number of stack entries the
                    // function takes: 3 for max(1,2,3). It is at least 1, as an empty pair of
                    // brackets fails for want of an operand.
                    TNotationStep s{o.kind, o.column, o.values};
                    e_.Steps.push_back(s);
                }
                ++pos_;
                continue;
            }
            if (c == u',' && open && open->open != Open::Parenthesis) {
                if (open->open == Open::Function && OneValue(open->kind))
                    return Fail(at, QStringLiteral("\"%1\" takes one value").arg(NameOf(open->kind)));
                // Finishes the value before the comma, so that each argument comes down to a
                // single stack entry when rolled: in max(1+2,4) the add is emitted before the 4.
                CloseTo();
                ++ops_.back().values;
                ++pos_;
                operand = true;
                continue;
            }
            if (c == u'}' && open && open->open == Open::Group) {
                CloseTo();
                Pending o = ops_.back();
                ops_.pop_back();
                ++pos_;
                TSelection g;
                if (!GroupModifiers(g, o.values))
                    return Failed();
                // The index is taken before push_back, so it is the place g is about to get.
                // Nested groups close from the inside out, and their steps and Groups entries
                // follow that order.
                TNotationStep s{TNotationStep::kGroup, o.column, o.values, int32_t(e_.Groups.size())};
                e_.Groups.push_back(g);
                e_.Steps.push_back(s);
                continue;
            }
            // AtEnd is asked rather than c, because Peek gives the same null character at the end
            // as for one inside the text. With a bracket still open, the end falls through to the
            // messages below and the column lies just past the text.
            if (AtEnd() && !open) {
                while (!ops_.empty())
                    PopOperator();
                return TNotationParse{std::move(e_), {}};
            }
            if (!open)
                return Fail(at, QStringLiteral("expected an operator or the end"));
            if (open->open == Open::Parenthesis)
                return Fail(at, QStringLiteral("expected an operator or \")\""));
            if (open->open == Open::Function)
                return Fail(at, QStringLiteral("expected an operator, \",\" or \")\""));
            return Fail(at, QStringLiteral("expected an operator, \",\" or \"}\""));
        }
    }

private:
    static int32_t Col(qsizetype at) { return int32_t(at) + 1; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : text_[pos_]; }
    QChar PeekAt(qsizetype ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : QChar(); }
    // ASCII only: other letters whose lower case is one of these (the Kelvin sign) are not notation.
    static bool Is(QChar c, char lower) { return c == QLatin1Char(lower) || c == QLatin1Char(char(lower - 32)); }
    bool PeekIs(char lower) const { return Is(Peek(), lower); }
    bool PeekDigit() const { return !AtEnd() && Peek() >= u'0' && Peek() <= u'9'; }
    bool PeekLetter() const
    {
        const char16_t c = Peek().unicode();
        return !AtEnd() && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    }

    // Run calls this between tokens, and nothing skips blanks within a term, so 3 d6 and 4d6 kh3
    // both fail at the character after the blank.
    void SkipSpaces()
    {
        while (!AtEnd() && (Peek() == u' ' || Peek() == u'\t'))
            ++pos_;
    }

    // Digits as a number, held at a value above every limit once it grows past them.
    int64_t Number()
    {
        int64_t n = 0;
        while (PeekDigit()) {
            // Ten times the cap of 2^40 still fits in int64_t, so a long row of digits cannot
            // overflow. The digits past the cap are still consumed, which leaves pos_ at the end
            // of the number.
            n = std::min<int64_t>(n * 10 + (Peek().unicode() - u'0'), int64_t(1) << 40);
            ++pos_;
        }
        return n;
    }

    static bool OneValue(TNotationStep::Kind k) { return k != TNotationStep::kMin && k != TNotationStep::kMax; }
    static QString NameOf(TNotationStep::Kind k)
    {
        for (const FunctionName& f : kFunctions)
            if (f.kind == k)
                return QString::fromLatin1(f.name);
        return QString();
    }

    // The pointer leads into ops_, so a push may leave it dangling. Run makes its tests through it
    // before it changes the stack.
    const Pending* InnermostOpen() const
    {
        for (auto it = ops_.rbegin(); it != ops_.rend(); ++it)
            if (it->isOpen)
                return &*it;
        return nullptr;
    }

    void Emit(TNotationStep::Kind k, int32_t column) { e_.Steps.push_back(TNotationStep{k, column}); }
    void PopOperator()
    {
        Emit(ops_.back().kind, ops_.back().column);
        ops_.pop_back();
    }
    // Pops the operators down to the innermost open bracket, which stays.
    void CloseTo()
    {
        // Needs an open bracket on ops_, or the loop would run off an empty stack. Run comes here
        // only after InnermostOpen has found one.
        while (!ops_.back().isOpen)
            PopOperator();
    }

    bool OpenBracket(Open kind, TNotationStep::Kind function, qsizetype at)
    {
        if (depth() == kMaxDepth)
            return Fault(at, QStringLiteral("brackets nest at most %1 deep").arg(kMaxDepth));
        ops_.push_back(Pending{true, function, kind, Col(at)});
        return true;
    }
    int depth() const
    {
        int d = 0;
        for (const Pending& p : ops_)
            d += p.isOpen;
        return d;
    }

    bool Function()
    {
        const qsizetype start = pos_;
        while (PeekLetter())
            ++pos_;
        const QString word = text_.mid(start, pos_ - start).toString().toLower();
        for (const FunctionName& f : kFunctions) {
            if (word != QLatin1String(f.name))
                continue;
            if (Peek() != u'(')
                return Fault(pos_, QStringLiteral("\"%1\" is a function; give its value in brackets, such as %1(8d6/2)")
                                       .arg(word));
            if (!OpenBracket(Open::Function, f.kind, pos_))
                return false;
            ++pos_;
            return true;
        }
        return Fault(start, QStringLiteral("\"%1\" is neither a die nor a function (floor, ceil, round, abs, min, max)")
                                .arg(text_.mid(start, pos_ - start).toString()));
    }

    bool Label()
    {
        const qsizetype start = pos_;
        ++pos_;
        while (!AtEnd() && Peek() != u']') {
            if (Peek().unicode() < 0x20 || Peek().unicode() == 0x7f || Peek() == u'[')
                return Fault(pos_, QStringLiteral("a label holds no control characters or \"[\""));
            ++pos_;
        }
        if (AtEnd())
            return Fault(start, QStringLiteral("a label ends with \"]\""));
        ++pos_;
        e_.Texts.push_back(text_.mid(start, pos_ - start).toString());
        e_.Steps.push_back(TNotationStep{TNotationStep::kLabel, Col(start), 0, int32_t(e_.Texts.size() - 1)});
        return true;
    }

    // A number or a dice term.
    bool Operand()
    {
        const qsizetype start = pos_;
        // Each number and each dice term uses up one, so 2d6+1 costs two; the sides and modifier
        // numbers inside a dice term cost nothing.
        if (terms_ == kMaxTerms)
            return Fault(start, QStringLiteral("an expression has at most %1 terms").arg(kMaxTerms));
        ++terms_;
        int64_t count = 1;
        if (PeekDigit()) {
            count = Number();
            bool decimals = false;
            // A point counts only with a digit behind it. In "2." the point is left unread, and
            // Run then reports it for want of an operator.
            if (Peek() == u'.' && PeekAt(1) >= u'0' && PeekAt(1) <= u'9') {
                decimals = true;
                ++pos_;
                Number();
            }
            if (!PeekIs('d') || decimals) {
                if (count > kMaxConstant)
                    return Fault(start, QStringLiteral("a number is at most %1").arg(kMaxConstant));
                if (decimals && PeekIs('d'))
                    return Fault(start, QStringLiteral("a count of dice is a whole number"));
                TNotationStep s{TNotationStep::kNumber, Col(start)};
                if (decimals) {
                    const QString digits = text_.mid(start, pos_ - start).toString();
                    s.Number = std::strtod(digits.toLatin1().constData(), nullptr);
                    // The digits are kept as typed, so the description shows 1.50 and not 1.5. A
                    // whole number stores no text and is written from its value.
                    s.Index = int32_t(e_.Texts.size());
                    e_.Texts.push_back(digits);
                } else {
                    s.Number = double(count);
                }
                e_.Steps.push_back(s);
                return true;
            }
        }
        // The count is still 1 where no number stood before the d, so d20 is one die. 0d6 and a
        // count held at Number's cap both fail here.
        if (count < 1 || count > kMaxDice)
            return Fault(start, QStringLiteral("a term throws 1 to %1 dice").arg(kMaxDice));
        TDiceTerm t;
        t.Count = int32_t(count);
        ++pos_; // the d
        const qsizetype sidesAt = pos_;
        if (Peek() == u'%') {
            ++pos_;
            t.Sides = 100;
        } else if (PeekIs('f')) {
            ++pos_;
            // A fudge die has three faces of either kind. The kFudge1 die is nevertheless thrown
            // with six sides in Face and Pool, not with this value.
            t.Sides = 3;
            t.Fudges = TDiceTerm::kFudge2;
            if (Peek() == u'.' && (PeekAt(1) == u'1' || PeekAt(1) == u'2')) {
                t.Fudges = PeekAt(1) == u'1' ? TDiceTerm::kFudge1 : TDiceTerm::kFudge2;
                pos_ += 2;
            }
        } else if (PeekDigit()) {
            const int64_t sides = Number();
            if (sides < 1 || sides > kMaxSides)
                return Fault(sidesAt, QStringLiteral("a die has 1 to %1 sides").arg(kMaxSides));
            t.Sides = int32_t(sides);
        } else {
            return Fault(pos_, QStringLiteral("expected the number of sides, % or F"));
        }
        // The defaults for a bare !, r, cs or cf, so they must be set before DiceModifiers runs: a
        // bare ! explodes on 6 for 3d6 and on 1 for 4dF.
        t.Lowest = t.Fudges ? -1 : 1;
        t.Highest = t.Fudges ? 1 : t.Sides;
        if (!DiceModifiers(t))
            return false;
        t.Plain = IsPlain(t);
        TNotationStep s{TNotationStep::kDice, Col(start), 0, int32_t(e_.Dice.size())};
        e_.Dice.push_back(t);
        e_.Steps.push_back(s);
        return true;
    }

    // A compare point where one starts here; false with a fault where it is broken.
    bool ComparePoint(TCompare& c, bool& found)
    {
        // A true result with found still false means that no compare point stands here and nothing
        // was consumed. The caller decides what that means: a default for !, r, cs and cf, no
        // restriction for u, a fault for f.
        found = false;
        const qsizetype at = pos_;
        const QChar a = Peek(), b = PeekAt(1);
        int length = 1;
        // The signs of two characters come first, or >=5 would read as > followed by a broken
        // number.
        if (a == u'>' && b == u'=')
            c.Is = TCompare::kGreaterEqual, length = 2;
        else if (a == u'<' && b == u'=')
            c.Is = TCompare::kLessEqual, length = 2;
        else if (a == u'<' && b == u'>')
            c.Is = TCompare::kNotEqual, length = 2;
        else if (a == u'>')
            c.Is = TCompare::kGreater;
        else if (a == u'<')
            c.Is = TCompare::kLess;
        else if (a == u'=')
            c.Is = TCompare::kEqual;
        else
            return true;
        pos_ += length;
        found = true;
        const bool negative = Peek() == u'-';
        if (negative)
            ++pos_;
        if (!PeekDigit())
            return Fault(pos_, QStringLiteral("expected a number after \"%1\"").arg(text_.mid(at, pos_ - at)));
        const int64_t v = Number();
        if (v > kMaxConstant)
            return Fault(at + length, QStringLiteral("a number is at most %1").arg(kMaxConstant));
        c.Value = int32_t(negative ? -v : v);
        return true;
    }

    // "k", "kh", "kl", "d", "dh", "dl" and their number; `what` is "dice" or "values".
    bool KeepOrDrop(TSelection& s, int32_t of, const QString& what)
    {
        const qsizetype at = pos_;
        const bool keep = PeekIs('k');
        ++pos_;
        // Without h or l, k takes the highest and d the lowest: 4d6k3 is 4d6kh3 and 4d6d1 is
        // 4d6dl1. One keep and one drop may stand in the same term, but neither twice.
        TSelection::Keep which = keep ? TSelection::kHighest : TSelection::kLowest;
        if (PeekIs('h'))
            which = TSelection::kHighest, ++pos_;
        else if (PeekIs('l'))
            which = TSelection::kLowest, ++pos_;
        const QString written = text_.mid(at, pos_ - at).toString();
        if ((keep ? s.Keeps : s.Drops) != TSelection::kAll)
            return Fault(at, keep ? QStringLiteral("a term has one keep rule at most")
                                  : QStringLiteral("a term has one drop rule at most"));
        if (!PeekDigit()) {
            const bool high = which == TSelection::kHighest;
            return Fault(at, keep ? QStringLiteral("\"%1\" is keep-%2; give how many %3 to keep, such as 4d6kh3")
                                        .arg(written, high ? QStringLiteral("highest") : QStringLiteral("lowest"), what)
                                  : QStringLiteral("\"%1\" is drop-%2; give how many %3 to drop, such as 4d6dl1")
                                        .arg(written, high ? QStringLiteral("highest") : QStringLiteral("lowest"), what));
        }
        const qsizetype numberAt = pos_;
        const int64_t n = Number();
        // Choose relies on this limit when it subtracts the kept count from an unsigned size; a
        // keep count above the number of dice or values would make that difference wrap.
        if (n < 1 || n > of)
            return Fault(numberAt, (keep ? QStringLiteral("keeps 1 to %1 %2") : QStringLiteral("drops 1 to %1 %2"))
                                       .arg(of)
                                       .arg(what));
        (keep ? s.Keeps : s.Drops) = which;
        (keep ? s.KeepCount : s.DropCount) = int32_t(n);
        return true;
    }

    // ">=5", "f<3", "s", "sa", "sd": what pools and groups share after the selection.
    // 0: none here, 1: read, -1: a fault.
    int Counting(TSelection& s)
    {
        const qsizetype at = pos_;
        TCompare c;
        bool found = false;
        if (Peek() == u'<' || Peek() == u'>' || Peek() == u'=') {
            if (s.Success.Is != TCompare::kNone)
                return Refused(at, QStringLiteral("a term has one success count at most"));
            if (!ComparePoint(c, found))
                return -1;
            s.Success = c;
            return 1;
        }
        if (PeekIs('f')) {
            // IsPlain tests the success count alone, and the roller counts failures only beside
            // one, so a failure rule must not get through without it.
            if (s.Success.Is == TCompare::kNone)
                return Refused(at, QStringLiteral("\"f\" counts failures beside a success count, such as 6d10>=8f<3"));
            if (s.Failure.Is != TCompare::kNone)
                return Refused(at, QStringLiteral("a term has one failure count at most"));
            ++pos_;
            if (!ComparePoint(c, found))
                return -1;
            if (!found)
                return Refused(pos_, QStringLiteral("\"f\" counts failures; give a compare point, such as f<3"));
            s.Failure = c;
            return 1;
        }
        if (PeekIs('s')) {
            if (s.Sorts != TSelection::kUnsorted)
                return Refused(at, QStringLiteral("a term is sorted once at most"));
            ++pos_;
            s.Sorts = TSelection::kAscending;
            if (PeekIs('a'))
                ++pos_;
            else if (PeekIs('d'))
                s.Sorts = TSelection::kDescending, ++pos_;
            return 1;
        }
        return 0;
    }

    bool DiceModifiers(TDiceTerm& t)
    {
        const QString dice = QStringLiteral("dice");
        // Each turn reads one modifier, in whatever order they stand. A d after the sides is a
        // drop rule, so 4d6d20 is no second pool but a fault, as only 1 to 4 dice can be dropped.
        // A character that starts no modifier ends the loop and is left to Run.
        for (;;) {
            const qsizetype at = pos_;
            bool found = false;
            if (PeekIs('k') || PeekIs('d')) {
                if (!KeepOrDrop(t.Select, t.Count, dice))
                    return false;
            } else if (Peek() == u'!') {
                if (t.Explodes)
                    return Fault(at, QStringLiteral("a term explodes once at most"));
                if (!t.Fudges && t.Sides < 2)
                    return Fault(at, QStringLiteral("a die of one side cannot explode"));
                ++pos_;
                bool compound = false, penetrate = false;
                if (Peek() == u'!')
                    compound = true, ++pos_;
                if (PeekIs('p'))
                    penetrate = true, ++pos_;
                t.Explodes = compound ? (penetrate ? TDiceTerm::kCompoundPenetrate : TDiceTerm::kCompound)
                                      : (penetrate ? TDiceTerm::kPenetrate : TDiceTerm::kExplode);
                if (!ComparePoint(t.ExplodeOn, found))
                    return false;
                if (!found)
                    t.ExplodeOn = TCompare{TCompare::kEqual, t.Highest};
            } else if (PeekIs('r')) {
                if (t.RerollOn.Is != TCompare::kNone)
                    return Fault(at, QStringLiteral("a term has one reroll rule at most"));
                ++pos_;
                if (PeekIs('o'))
                    t.RerollOnce = true, ++pos_;
                if (!ComparePoint(t.RerollOn, found))
                    return false;
                if (!found)
                    t.RerollOn = TCompare{TCompare::kEqual, t.Lowest};
            } else if (PeekIs('u')) {
                if (t.Unique)
                    return Fault(at, QStringLiteral("a term has one unique rule at most"));
                ++pos_;
                t.Unique = true;
                if (PeekIs('o'))
                    t.UniqueOnce = true, ++pos_;
                // Without a compare point UniqueAmong stays at kNone, and Repeats then tests each
                // value. With 4d6u>3 only a repeated value above 3 is thrown again.
                if (!ComparePoint(t.UniqueAmong, found))
                    return false;
            } else if (PeekIs('c')) {
                ++pos_;
                const bool success = PeekIs('s');
                if (!success && !PeekIs('f'))
                    return Fault(pos_, QStringLiteral("expected s or f after c (cs: critical success, cf: critical failure)"));
                TCompare& c = success ? t.CriticalSuccess : t.CriticalFailure;
                if (c.Is != TCompare::kNone)
                    return Fault(at, QStringLiteral("a term has one critical %1 mark at most")
                                         .arg(success ? QStringLiteral("success") : QStringLiteral("failure")));
                ++pos_;
                if (!ComparePoint(c, found))
                    return false;
                if (!found)
                    c = TCompare{TCompare::kEqual, success ? t.Highest : t.Lowest};
            } else if (PeekIs('m')) {
                // All three letters are checked before pos_ moves. PeekAt gives a null character
                // past the end, so a short tail such as 4d6m fails without reading beyond the
                // text.
                const bool isMin = Is(PeekAt(1), 'i') && Is(PeekAt(2), 'n');
                if (!isMin && !(Is(PeekAt(1), 'a') && Is(PeekAt(2), 'x')))
                    return Fault(at, QStringLiteral("expected min or max"));
                std::optional<int32_t>& bound = isMin ? t.Min : t.Max;
                if (bound)
                    return Fault(at, QStringLiteral("a term has one %1 at most").arg(isMin ? "min" : "max"));
                pos_ += 3;
                const bool negative = Peek() == u'-';
                if (negative)
                    ++pos_;
                if (!PeekDigit())
                    return Fault(at, isMin ? QStringLiteral("\"min\" raises every lower die to a least value, such as 4d6min2")
                                           : QStringLiteral("\"max\" lowers every higher die to a most value, such as 4d6max5"));
                const int64_t v = Number();
                bound = int32_t(std::min<int64_t>(v, kMaxConstant) * (negative ? -1 : 1));
            } else {
                const int counted = Counting(t.Select);
                if (counted < 0)
                    return false;
                if (counted == 0)
                    return true;
            }
        }
    }

    // A group takes keep, drop, counts and sorting, the rules that make sense for finished values.
    // The limit for keep and drop is the number of values between the commas, so {3d6, 2d8}k3
    // fails.
    bool GroupModifiers(TSelection& g, int32_t values)
    {
        const QString what = QStringLiteral("values");
        for (;;) {
            if (PeekIs('k') || PeekIs('d')) {
                if (!KeepOrDrop(g, values, what))
                    return false;
                continue;
            }
            const int counted = Counting(g);
            if (counted < 0)
                return false;
            if (counted == 0)
                return true;
        }
    }

    // Fault returns false, so the result is -1. Passing that false on directly would turn it into
    // 0, which Counting's callers take for "no modifier here", and the fault would be lost.
    int Refused(qsizetype at, const QString& message) { return Fault(at, message) ? 1 : -1; }
    bool Fault(qsizetype at, const QString& message)
    {
        // Columns count from 1, which leaves 0 free to mean that there is no fault; Roller::Run
        // and RollDiceExpression test for that.
        fault_ = TNotationFault{int(at) + 1, message};
        return false;
    }
    TNotationParse Fail(qsizetype at, const QString& message)
    {
        Fault(at, message);
        return Failed();
    }
    TNotationParse Failed() const { return TNotationParse{std::nullopt, fault_}; }

    QStringView text_;
    qsizetype pos_ = 0;
    int terms_ = 0;
    std::vector<Pending> ops_;
    TDiceExpression e_;
    TNotationFault fault_;
};

// --- rolling ---

class Roller {
public:
    // Writes into the caller's record, so its vectors keep their capacity from one roll to the
    // next. Both arguments are held by reference and must outlive the Roller.
    Roller(const TDiceExpression& e, TExpressionRoll& r) : e_(e), r_(r) {}

    void Run()
    {
        // Cleared first because a fault leaves Run early: the total then stays 0, while the throws
        // made up to that step remain in the record.
        r_.Total = 0;
        if (r_.Fault.Column)
            r_.Fault = {};
        r_.Throws.clear();
        r_.Dice.clear();
        r_.Terms.clear();
        r_.GroupKept.clear();
        r_.GroupValues.clear();
        if (e_.Steps.size() == 1 && e_.Steps[0].Is == TNotationStep::kDice) {
            r_.Total = double(Pool(e_.Dice[size_t(e_.Steps[0].Index)]));
            return;
        }
        std::vector<double>& stack = r_.Stack;
        stack.clear();
        // Each value step adds one entry, and each operator or function replaces its operands with
        // one result. For 2d6+1 with faces 4 and 3 the stack goes 7, then 7 1, then 8. The
        // parser's order guarantees enough entries; steps made in another way must do so too.
        for (const TNotationStep& s : e_.Steps) {
            double v = 0;
            switch (s.Is) {
            case TNotationStep::kNumber: stack.push_back(s.Number); continue;
            case TNotationStep::kDice: stack.push_back(double(Pool(e_.Dice[size_t(s.Index)]))); continue;
            case TNotationStep::kLabel:
            case TNotationStep::kParentheses: continue;
            case TNotationStep::kNegate: stack.back() = -stack.back(); continue;
            case TNotationStep::kFloor: stack.back() = std::floor(stack.back()); continue;
            case TNotationStep::kCeil: stack.back() = std::ceil(stack.back()); continue;
            case TNotationStep::kRound: stack.back() = std::round(stack.back()); continue;
            case TNotationStep::kAbs: stack.back() = std::fabs(stack.back()); continue;
            case TNotationStep::kMin:
            case TNotationStep::kMax: {
                // The range must not be empty, as the result is dereferenced; the parser gives min
                // and max at least one value.
                const auto first = stack.end() - s.Arguments;
                v = s.Is == TNotationStep::kMin ? *std::min_element(first, stack.end()) : *std::max_element(first, stack.end());
                stack.erase(first, stack.end());
                stack.push_back(v);
                continue;
            }
            case TNotationStep::kGroup: {
                const size_t first = stack.size() - size_t(s.Arguments);
                v = Group(e_.Groups[size_t(s.Index)], stack.data() + first, size_t(s.Arguments));
                stack.resize(first);
                stack.push_back(v);
                continue;
            }
            default: break;
            }
            // Only binary operators get this far. The right operand is on top; the left one stays
            // on the stack until the result overwrites it.
            const double b = stack.back();
            stack.pop_back();
            const double a = stack.back();
            // The remainder is included because fmod by zero gives NaN, which the magnitude test
            // below would report without naming the cause.
            if ((s.Is == TNotationStep::kDivide || s.Is == TNotationStep::kModulo) && b == 0) {
                r_.Fault = TNotationFault{s.Column, QStringLiteral("division by zero")};
                return;
            }
            switch (s.Is) {
            case TNotationStep::kAdd: v = a + b; break;
            case TNotationStep::kSubtract: v = a - b; break;
            case TNotationStep::kMultiply: v = a * b; break;
            case TNotationStep::kDivide: v = a / b; break;
            // The fmod result keeps the sign of the left operand: -7 % 3 is -1.
            case TNotationStep::kModulo: v = std::fmod(a, b); break;
            default: v = std::pow(a, b); break;
            }
            // Written as a negated <= so that NaN fails too: (-8)^0.5 is NaN, and a plain > test
            // would let it through.
            if (!(std::fabs(v) <= kMaxMagnitude)) {
                r_.Fault = TNotationFault{s.Column, QStringLiteral("the result is not a number up to 10^15")};
                return;
            }
            stack.back() = v;
        }
        r_.Total = stack.empty() ? 0 : stack.back();
    }

private:
    // A fudge die's face from the die it is thrown with (a d6 for dF.1, a d3 for dF.2).
    static int64_t FudgeFace(const TDiceTerm& t, int32_t thrown)
    {
        // On the d6 of dF.1 a 1 is minus, a 6 is plus and 2 to 5 are blank. For dF.2 the faces 1,
        // 2, 3 shift to -1, 0, 1.
        if (t.Fudges == TDiceTerm::kFudge1)
            return thrown == 1 ? -1 : thrown == 6 ? 1 : 0;
        return t.Fudges == TDiceTerm::kFudge2 ? thrown - 2 : thrown;
    }
    static int64_t Clamped(const TDiceTerm& t, int64_t v)
    {
        // The upper bound is applied last and wins where the two cross: with min5max3 a 2 rises to
        // 5 and ends as 3.
        if (t.Min && v < *t.Min)
            v = *t.Min;
        if (t.Max && v > *t.Max)
            v = *t.Max;
        return v;
    }
    // The reroll, explode and unique rules therefore see a face after the fudge mapping and the
    // bounds, not the number first thrown.
    int64_t Face(const TDiceTerm& t) { return Clamped(t, FudgeFace(t, RollDie(t.Fudges == TDiceTerm::kFudge1 ? 6 : t.Sides))); }

    // One die: rerolled while it shows a reroll face, then exploded; its throws go on
    // the end of Throws.
    TDieRoll Die(const TDiceTerm& t)
    {
        TDieRoll d;
        d.FirstThrow = int32_t(r_.Throws.size());
        int64_t v = Face(t);
        // A rejected face is not recorded; only the last one goes to Throws. The limit ends a rule
        // that matches every face, such as 4d6r<=6, and the face thrown last then stands.
        if (t.RerollOn.Is != TCompare::kNone)
            for (int n = 0; n < (t.RerollOnce ? 1 : kMaxRerolls) && t.RerollOn.Matches(v); ++n)
                v = Face(t);
        r_.Throws.push_back(int32_t(v));
        int64_t sum = v;
        if (t.Explodes) {
            const bool penetrate = t.Explodes == TDiceTerm::kPenetrate || t.Explodes == TDiceTerm::kCompoundPenetrate;
            // The test uses the face itself, not the reduced count. With !p and faces 6, 6, 2 the
            // throws are recorded as 6, 5, 1 and the value is 12; testing the 5 would end the
            // chain early. Extra throws are not rerolled.
            for (int extra = 0; extra < kMaxExplosions && t.ExplodeOn.Matches(v); ++extra) {
                v = Face(t);
                const int64_t counted = penetrate ? v - 1 : v;
                r_.Throws.push_back(int32_t(counted));
                sum += counted;
            }
        }
        d.ThrowCount = int32_t(r_.Throws.size()) - d.FirstThrow;
        d.Value = sum;
        return d;
    }

    // Marks all but the chosen `keep` of `n` values (stable: of equal values the earlier
    // is kept) as not counting.
    template <typename ValueOf, typename Drop>
    void Choose(size_t n, TSelection::Keep highest, int32_t keep, ValueOf value, Drop drop)
    {
        // The kept count must not exceed n, as the difference is unsigned. With faces 4 2 2 6 and
        // three to keep, the second 2 goes, the same die that the sort further down would leave
        // out.
        if (n - size_t(keep) <= 2) {
            // One or two to leave out (4d6kh3, 2d20kh1): the worst each time, of equal
            // values the later.
            size_t gone[2] = {n, n};
            for (size_t j = 0; j + size_t(keep) < n; ++j) {
                size_t worst = n;
                for (size_t i = 0; i < n; ++i) {
                    if (i == gone[0] || i == gone[1])
                        continue;
                    if (worst == n || (highest == TSelection::kHighest ? value(uint32_t(i)) <= value(uint32_t(worst))
                                                                       : value(uint32_t(i)) >= value(uint32_t(worst))))
                        worst = i;
                }
                gone[j] = worst;
                drop(uint32_t(worst));
            }
            return;
        }
        order_.clear();
        for (size_t i = 0; i < n; ++i)
            order_.push_back(uint32_t(i));
        // Insertion sort: stable and without allocation, for the few dice of a pool.
        for (size_t i = 1; i < n; ++i) {
            const uint32_t x = order_[i];
            size_t j = i;
            // The strict comparison keeps equal values in their order. Keeping the highest 2 of 3
            // 5 1 5 2 sorts the indexes to 1 3 0 4 2 and drops 0, 4 and 2.
            while (j > 0 && (highest == TSelection::kHighest ? value(order_[j - 1]) < value(x) : value(order_[j - 1]) > value(x))) {
                order_[j] = order_[j - 1];
                --j;
            }
            order_[j] = x;
        }
        for (size_t i = size_t(keep); i < n; ++i)
            drop(order_[i]);
    }

    // Applies keep, then drop among the kept, through `kept`.
    template <typename ValueOf, typename KeptOf>
    void Select(const TSelection& s, size_t n, ValueOf value, KeptOf kept)
    {
        // Keep goes first however the term was written, and drop sees only what is left: 4d6dl1kh3
        // keeps three dice and then drops the lowest of them, so two count.
        if (s.Keeps != TSelection::kAll)
            Choose(n, s.Keeps, s.KeepCount, value, [&](uint32_t i) { kept(i) = false; });
        if (s.Drops != TSelection::kAll) {
            // Dropping N lowest keeps the highest of the rest, and the other way round.
            chosen_.clear();
            for (size_t i = 0; i < n; ++i)
                if (kept(uint32_t(i)))
                    chosen_.push_back(uint32_t(i));
            // The drop count was checked against the whole pool, so it can exceed what the keep
            // left: 4d6kh2dl3 gives 2 - 3, which is held at 0, and no die counts.
            const int32_t rest = std::max<int32_t>(0, int32_t(chosen_.size()) - s.DropCount);
            const TSelection::Keep other = s.Drops == TSelection::kLowest ? TSelection::kHighest : TSelection::kLowest;
            Choose(chosen_.size(), other, rest, [&](uint32_t i) { return value(chosen_[i]); },
                   [&](uint32_t i) { kept(chosen_[i]) = false; });
        }
    }

public:
    // The commonest pools (TDiceTerm::Plain), thrown at once and summed, the die left
    // out taken away without a branch on the dice.
    // Throws from `first` on has room for the dice; `term` is the term's record.
    [[gnu::always_inline]] static int64_t PlainPool(const TDiceTerm& t, TExpressionRoll& r, size_t first, TTermRoll& term)
    {
        if (t.Sides < 0 || t.Sides > 65535)
            throw RangeError();
        int32_t* faces = r.Throws.data() + first;
        // The dice and their sum in one pass with the seed held meanwhile; the die a keep
        // leaves out is found on the way.
        TRandomSource& source = CurrentRandomSource();
        uint32_t seed = source.seed;
        int64_t sum = 0;
        if (t.Select.Keeps == TSelection::kHighest) {
            // Gives way to the first face, as the parser lets no pool be empty. With faces 5 3 6 1
            // the sum is 15, low ends as 1 and 14 counts.
            int32_t low = INT32_MAX;
            for (int32_t i = 0; i < t.Count; ++i) {
                const int32_t face = NextFace(seed, t.Sides);
                faces[i] = face;
                sum += face;
                low = std::min(low, face);
            }
            sum -= low;
        } else if (t.Select.Keeps == TSelection::kLowest) {
            int32_t high = 0;
            for (int32_t i = 0; i < t.Count; ++i) {
                const int32_t face = NextFace(seed, t.Sides);
                faces[i] = face;
                sum += face;
                high = std::max(high, face);
            }
            sum -= high;
        } else {
            for (int32_t i = 0; i < t.Count; ++i) {
                const int32_t face = NextFace(seed, t.Sides);
                faces[i] = face;
                sum += face;
            }
        }
        // The local seed has to go back before anything else draws, or the next term would repeat
        // these faces.
        source.seed = seed;
        // A plain term adds no Dice records, so FirstDie only marks where they would have begun;
        // DiceText gets such dice through DieOf.
        term.FirstDie = int32_t(r.Dice.size());
        term.DieCount = t.Count;
        term.Value = sum;
        term.Plain = true;
        term.PlainKeeps = uint8_t(t.Select.Keeps);
        term.FirstThrow = int32_t(first);
        return sum;
    }

private:
    int64_t Pool(const TDiceTerm& t)
    {
        if (t.Plain) {
            const size_t first = r_.Throws.size();
            // Throws grows before PlainPool takes its pointer into it. The term's entry is added
            // in the order of the dice steps, which DescribeRoll counts on.
            r_.Throws.resize(first + size_t(t.Count));
            return PlainPool(t, r_, first, r_.Terms.emplace_back());
        }
        TTermRoll term;
        term.FirstDie = int32_t(r_.Dice.size());
        term.DieCount = t.Count;
        if (!t.Unique && t.RerollOn.Is == TCompare::kNone && !t.Explodes) {
            // One throw a die: all of them drawn at once.
            const size_t first = r_.Throws.size();
            const size_t n = size_t(t.Count);
            // Grown without filling, as the faces are written at once.
            if (r_.Throws.capacity() < first + n)
                r_.Throws.reserve(2 * (first + n));
            if (r_.Dice.capacity() < size_t(term.FirstDie) + n)
                r_.Dice.reserve(2 * (size_t(term.FirstDie) + n));
            r_.Throws.resize(first + n);
            int32_t* faces = r_.Throws.data() + first;
            RollDieFaces(t.Fudges == TDiceTerm::kFudge1 ? 6 : t.Sides, t.Count, faces);
            if (t.Fudges || t.Min || t.Max)
                for (size_t i = 0; i < n; ++i)
                    faces[i] = int32_t(Clamped(t, FudgeFace(t, faces[i])));
            r_.Dice.resize(size_t(term.FirstDie) + n);
            TDieRoll* dice = r_.Dice.data() + term.FirstDie;
            for (size_t i = 0; i < n; ++i) {
                dice[i].FirstThrow = int32_t(first + i);
                dice[i].ThrowCount = 1;
                dice[i].Value = faces[i];
            }
        }
        // Runs only for unique, reroll and explode terms; for the others the branch above has
        // already brought Dice to its full size.
        for (int32_t i = 0; r_.Dice.size() < size_t(term.FirstDie + t.Count); ++i) {
            TDieRoll d = Die(t);
            if (t.Unique) {
                // The die is not in Dice yet, so Repeats compares it only with the dice before it.
                // The throws of a rejected die are cut off so that no stray faces stay in Throws.
                // Past the limit a repeat stands, as at least one die of 7d6u must.
                for (int n = 0; n < (t.UniqueOnce ? 1 : kMaxRerolls) && Repeats(t, term, d); ++n) {
                    r_.Throws.resize(size_t(d.FirstThrow));
                    d = Die(t);
                }
            }
            r_.Dice.push_back(d);
        }
        TDieRoll* dice = r_.Dice.data() + term.FirstDie;
        Select(t.Select, size_t(t.Count), [&](uint32_t i) { return dice[i].Value; },
               [&](uint32_t i) -> bool& { return dice[i].Kept; });
        const bool counting = t.Select.Success.Is != TCompare::kNone;
        // An exploded die that is not compounded counts each of its throws.
        const bool eachThrow = t.Explodes == TDiceTerm::kExplode || t.Explodes == TDiceTerm::kPenetrate;
        int64_t sum = 0;
        for (int32_t i = 0; i < t.Count; ++i) {
            TDieRoll& d = dice[i];
            // The critical marks compare the die's whole value, explosions included. They are set
            // on left-out dice as well and do not change the sum.
            if (t.CriticalSuccess.Is != TCompare::kNone)
                d.CriticalSuccess = t.CriticalSuccess.Matches(d.Value);
            if (t.CriticalFailure.Is != TCompare::kNone)
                d.CriticalFailure = t.CriticalFailure.Matches(d.Value);
            if (!counting) {
                if (d.Kept)
                    sum += d.Value;
                continue;
            }
            // For 6d10>=8f<3 the faces 9 2 5 8 1 10 hold three successes and two failures, so the
            // term is worth 1. Left-out dice are marked too, but only kept ones add to the sum.
            int64_t count = 0;
            // With >=5 a die recorded as 6+5 counts 2 here, while the same throws compounded to 11
            // count 1.
            if (eachThrow) {
                for (int32_t k = 0; k < d.ThrowCount; ++k)
                    count += Counted(t.Select, r_.Throws[size_t(d.FirstThrow + k)]);
            } else {
                count = Counted(t.Select, d.Value);
            }
            d.Success = count > 0;
            d.Failure = count < 0;
            if (d.Kept)
                sum += count;
        }
        term.Value = sum;
        r_.Terms.push_back(term);
        return sum;
    }

    static int64_t Counted(const TSelection& s, int64_t v)
    {
        // Success is asked first, so a value that meets both rules counts 1.
        if (s.Success.Matches(v))
            return 1;
        return s.Failure.Matches(v) ? -1 : 0;
    }

    bool Repeats(const TDiceTerm& t, const TTermRoll& term, const TDieRoll& d) const
    {
        if (t.UniqueAmong.Is != TCompare::kNone && !t.UniqueAmong.Matches(d.Value))
            return false;
        for (size_t i = size_t(term.FirstDie); i < r_.Dice.size(); ++i)
            if (r_.Dice[i].Value == d.Value)
                return true;
        return false;
    }

    double Group(const TSelection& g, const double* values, size_t n)
    {
        // GroupKept and GroupValues grow together by one entry a value, in the order the groups
        // are rolled, and DescribeRoll walks both with a single index. Each value starts as kept,
        // and Select clears the marks.
        const size_t first = r_.GroupKept.size();
        r_.GroupKept.resize(first + n, 1);
        r_.GroupValues.insert(r_.GroupValues.end(), values, values + n);
        uint8_t* kept = r_.GroupKept.data() + first;
        Select(g, n, [&](uint32_t i) { return values[i]; }, [&](uint32_t i) -> uint8_t& { return kept[i]; });
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!kept[i])
                continue;
            if (g.Success.Is == TCompare::kNone)
                sum += values[i];
            else
                sum += double(GroupCounted(g, values[i]));
        }
        return sum;
    }

    static int GroupCounted(const TSelection& s, double v)
    {
        // Compared as doubles, since a group value can be a fraction: 7/2 = 3.5 meets >3, which it
        // would not once cut to 3.
        auto matches = [v](const TCompare& c) {
            switch (c.Is) {
            case TCompare::kEqual: return v == c.Value;
            case TCompare::kNotEqual: return v != c.Value;
            case TCompare::kLess: return v < c.Value;
            case TCompare::kGreater: return v > c.Value;
            case TCompare::kLessEqual: return v <= c.Value;
            case TCompare::kGreaterEqual: return v >= c.Value;
            case TCompare::kNone: break;
            }
            return false;
        };
        if (matches(s.Success))
            return 1;
        return matches(s.Failure) ? -1 : 0;
    }

    const TDiceExpression& e_;
    TExpressionRoll& r_;
    // Choose rebuilds order_ while the lambdas from Select still read chosen_, so the two cannot
    // share one vector. Both belong to the roll record and so keep their capacity between rolls.
    std::vector<uint32_t>& order_ = r_.Order;
    std::vector<uint32_t>& chosen_ = r_.Chosen;
};

// --- describing ---

QString NumberText(double v)
{
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// Appends the decimal digits of `v`, without a string of their own.
void AppendNumber(QString& s, int64_t v)
{
    char16_t digits[24];
    int n = 0;
    const bool negative = v < 0;
    // Negated as unsigned, which also holds for the least int64_t, where -v would overflow.
    uint64_t u = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    // The digits come out last first, and the do-while gives 0 its one digit. -105 is stored as 5
    // 0 1 - and then reversed.
    do {
        digits[n++] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        digits[n++] = u'-';
    std::reverse(digits, digits + n);
    s.append(reinterpret_cast<const QChar*>(digits), n);
}

// Writes one pool in square brackets, with left-out dice in round ones and the throws of an
// exploded die joined by a plus: 4d6kh3 with 5 3 6 1 gives [5 3 6 (1)].
QString DiceText(const TDiceTerm& t, const TExpressionRoll& roll, const TTermRoll& term)
{
    std::vector<int32_t> order;
    if (t.Select.Sorts != TSelection::kUnsorted) {
        // Sorting changes the display alone. The indexes go straight into roll.Dice, which has
        // records for this term because IsPlain refuses a sorted one.
        order.resize(size_t(term.DieCount));
        for (int32_t i = 0; i < term.DieCount; ++i)
            order[size_t(i)] = term.FirstDie + i;
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return t.Select.Sorts == TSelection::kAscending ? roll.Dice[size_t(a)].Value < roll.Dice[size_t(b)].Value
                                                            : roll.Dice[size_t(a)].Value > roll.Dice[size_t(b)].Value;
        });
    }
    const bool compound = t.Explodes == TDiceTerm::kCompound || t.Explodes == TDiceTerm::kCompoundPenetrate;
    const int32_t leftOut = roll.LeftOut(term);
    QString s;
    s.reserve(2 + 4 * qsizetype(term.DieCount));
    s += u'[';
    for (int32_t k = 0; k < term.DieCount; ++k) {
        const TDieRoll die = order.empty() ? roll.DieOf(term, k, leftOut) : roll.Dice[size_t(order[size_t(k)])];
        if (k)
            s += u' ';
        if (!die.Kept)
            s += u'(';
        if (compound) {
            AppendNumber(s, die.Value);
        } else {
            const auto throws = roll.ThrowsOf(die);
            for (size_t i = 0; i < throws.size(); ++i) {
                if (i)
                    s += u'+';
                AppendNumber(s, throws[i]);
            }
        }
        if (die.Success)
            s += u'*';
        if (die.Failure)
            s += u'_';
        if (die.CriticalSuccess)
            s += QStringLiteral("**");
        if (die.CriticalFailure)
            s += QStringLiteral("__");
        if (!die.Kept)
            s += u')';
    }
    s += u']';
    return s;
}

const char* OperatorText(TNotationStep::Kind k)
{
    switch (k) {
    case TNotationStep::kAdd: return " + ";
    case TNotationStep::kSubtract: return " - ";
    case TNotationStep::kMultiply: return " * ";
    case TNotationStep::kDivide: return " / ";
    case TNotationStep::kModulo: return " % ";
    default: return " ^ ";
    }
}

} // namespace

TNotationParse ParseDiceNotation(QStringView text) { return Parser(text).Run(); }

namespace {
// Out of line, so that the common roll below pays nothing for the general one's frame.
[[gnu::noinline]] void RollAnyExpression(const TDiceExpression& expression, TExpressionRoll& into)
{
    Roller(expression, into).Run();
}
} // namespace

void RollDiceExpression(const TDiceExpression& expression, TExpressionRoll& into)
{
    // A shortcut for a lone plain pool. It has to leave the record as Roller::Run would, so what
    // Run clears is reset here as well, and Dice must be empty before PlainPool takes FirstDie
    // from its size.
    if (expression.Steps.size() == 1 && expression.Steps[0].Is == TNotationStep::kDice) {
        const TDiceTerm& t = expression.Dice[size_t(expression.Steps[0].Index)];
        if (t.Plain) {
            // A roll after one of the same expression finds its room already sized.
            if (into.Throws.size() != size_t(t.Count))
                into.Throws.resize(size_t(t.Count));
            if (into.Terms.size() != 1)
                into.Terms.resize(1);
            into.Dice.clear();
            into.GroupKept.clear();
            into.GroupValues.clear();
            if (into.Fault.Column)
                into.Fault = {};
            into.Total = double(Roller::PlainPool(t, into, 0, into.Terms[0]));
            return;
        }
    }
    RollAnyExpression(expression, into);
}

TExpressionRoll RollDiceExpression(const TDiceExpression& expression)
{
    TExpressionRoll roll;
    RollDiceExpression(expression, roll);
    return roll;
}

QString TotalText(double total)
{
    if (total == std::trunc(total))
        return QString::number(qint64(total));
    QString s = QString::number(total, 'f', 2);
    // The zeros stop at the point, so 10.001 goes from 10.00 to 10 and not to 1, while 3.50
    // becomes 3.5.
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    // A small negative total such as -0.001 is rounded to -0.00 and cut to -0 by the steps above.
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

QString DescribeRoll(const TDiceExpression& expression, const TExpressionRoll& roll)
{
    if (expression.Steps.size() == 1 && expression.Steps[0].Is == TNotationStep::kDice && roll.Terms.size() == 1)
        return TotalText(roll.Total) + QStringLiteral(" = ")
            + DiceText(expression.Dice[size_t(expression.Steps[0].Index)], roll, roll.Terms[0]);
    // The expression written again from its steps, a stack of texts in place of values.
    std::vector<QString> stack;
    // Both indexes advance in step order, the order in which Pool and Group added their entries.
    // (2d6+1)*2 with faces 4 and 3 comes out as 16 = ([4 3] + 1) * 2.
    size_t term = 0, groupValue = 0;
    for (const TNotationStep& s : expression.Steps) {
        switch (s.Is) {
        case TNotationStep::kNumber:
            stack.push_back(s.Index >= 0 ? expression.Texts[size_t(s.Index)] : NumberText(s.Number));
            break;
        case TNotationStep::kDice:
            // A roll stopped by a fault has fewer terms than the expression; those not thrown are
            // shown as empty brackets.
            stack.push_back(term < roll.Terms.size()
                                ? DiceText(expression.Dice[size_t(s.Index)], roll, roll.Terms[term])
                                : QStringLiteral("[]"));
            ++term;
            break;
        case TNotationStep::kLabel: stack.back() += expression.Texts[size_t(s.Index)]; break;
        case TNotationStep::kParentheses: stack.back() = u'(' + stack.back() + u')'; break;
        case TNotationStep::kNegate: stack.back() = u'-' + stack.back(); break;
        case TNotationStep::kFloor:
        case TNotationStep::kCeil:
        case TNotationStep::kRound:
        case TNotationStep::kAbs:
        case TNotationStep::kMin:
        case TNotationStep::kMax:
        case TNotationStep::kGroup: {
            const size_t first = stack.size() - size_t(s.Arguments);
            std::vector<size_t> order(size_t(s.Arguments));
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            const size_t values = groupValue;
            // False for a function, and for a group that a fault kept from being rolled. The
            // values are then written in their own order, with no marks for left-out ones.
            const bool known = s.Is == TNotationStep::kGroup && values + order.size() <= roll.GroupKept.size()
                && values + order.size() <= roll.GroupValues.size();
            if (known) {
                groupValue += order.size();
                const TSelection::Sort sort = expression.Groups[size_t(s.Index)].Sorts;
                if (sort != TSelection::kUnsorted)
                    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                        const double x = roll.GroupValues[values + a], y = roll.GroupValues[values + b];
                        return sort == TSelection::kAscending ? x < y : x > y;
                    });
            }
            QString joined;
            for (size_t k = 0; k < order.size(); ++k) {
                if (k)
                    joined += QStringLiteral(", ");
                // The entry order[k] is the value's place as written, so the text and the kept
                // mark are both looked up with it. The reference is finished with before the
                // resize below shrinks the stack.
                const QString& text = stack[first + order[k]];
                joined += known && !roll.GroupKept[values + order[k]] ? u'(' + text + u')' : text;
            }
            stack.resize(first);
            if (s.Is == TNotationStep::kGroup) {
                stack.push_back(u'{' + joined + u'}');
            } else {
                // Indexed by the distance from kFloor, so the enumerators from kFloor to kMax must
                // be consecutive and in the order of this table.
                static const char* const names[] = {"floor", "ceil", "round", "abs", "min", "max"};
                stack.push_back(QString::fromLatin1(names[s.Is - TNotationStep::kFloor]) + u'(' + joined + u')');
            }
            break;
        }
        default: {
            // The right operand is on top. No brackets are added for precedence, since those of
            // the input come back through the kParentheses steps.
            QString b = stack.back();
            stack.pop_back();
            stack.back() += QString::fromLatin1(OperatorText(s.Is)) + b;
            break;
        }
        }
    }
    return TotalText(roll.Total) + QStringLiteral(" = ") + (stack.empty() ? QString() : stack.back());
}

// The limits in this text are typed out and do not follow kMaxDice, kMaxSides, kMaxTerms or the
// other constants, so a change to one of them has to be made here too. The literal is raw, so its
// line breaks and leading blanks are shown as they stand.
QString NotationHelp()
{
    return QStringLiteral(R"(Notation (letters in either case; an example a row):
  3d6         N dice of M sides: 1 to 1000 dice, 1 to 65535 sides; d20 is one
  d%          a hundred-sided die
  4dF         fudge dice, -1, 0 or +1 each; 4dF.1 has one +1 and one -1 face
  4d6kh3      keep the 3 highest; 4d6k3 too; 2d20kl1 keeps the lowest
  4d6dl1      drop the lowest; 4d6d1 too; 4d6dh1 drops the highest
  3d6!        explode: a die showing its highest face is thrown again and
              added (at most 100 times); kept or dropped as one die
  3d6!!       compound: as !, and the throws count as one value
  3d6!p       penetrate: as !, each extra throw counts one less
  3d10!>8     explode on a compare point: = <> < > <= >=
  4d6r        reroll a die showing 1 until it does not (at most 100 times)
  4d6r<3      reroll while below 3; 4d6ro<3 rerolls once
  4d6u        unique: throw a die again while it repeats one before it
  4d6min2     a die below 2 counts 2; 4d6max5 counts at most 5
  10d6>=5     count the dice of 5 or more instead of adding them
  6d10>=8f<3  and take away one for each die below 3
  4d6sd       show the dice in descending order; 4d6sa (or s) ascending
  d20cs>=19   mark a critical success (**); d20cf<3 a critical failure (__)
  2d6[fire]   a label, shown with its dice and not counted
  1d6+1.5     numbers from 0 to 1000000, with decimals
  + - * /     add, subtract, multiply, divide: (2d6+1)*2
  % ^         remainder and power: d20%5, 2^3 (also 2**3)
  floor(x)    also ceil, round, abs: floor(8d6/2) for half damage
  max(a,b)    the largest of its values; min(a,b) the least
  {a, b}k1    a group: keep or drop of its values, count them with >= or
              f, sort them: {4d6+2d8, 3d20}k1, {3d6, 3d6, 3d6}>=10
An expression has at most 100 numbers and dice terms, 2000 characters and
brackets 20 deep.
)");
}
