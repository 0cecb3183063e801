/*
 * Turns dice notation into a tree and then into a number, as an independent yardstick for another
 * parser and roller. ReferenceParse runs a RefReader once over the text and returns either the
 * tree's root or the column and message of the first fault. The tree's nodes carry the modifiers
 * as RefDice and RefSelect, which RefRoller reads while Value walks from the root down. The seed
 * belongs to the caller and moves on with each throw, so the order in which nodes are visited and
 * dice rerolled is part of the result. Parse first and check ok before rolling, because a refused
 * text has no root.
 */
#pragma once
// The dice notation stated a second way, for the fuzz target: a recursive-descent
// reading into a tree (the fuzz input is bounded, and so is the depth), a tree walk
// for the value, and dice thrown by the generator's formula written out
// (seed := seed * 134775813 + 1; a die is the high part of seed * sides, plus 1).
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace fuzz {

struct RefCompare {
    int op = 0; // 0 none, then = <> < > <= >=
    int64_t value = 0;
    // An op of 0 matches nothing, so a default RefCompare stands for "not given": an absent
    // failure rule counts no failures. The points read from text are at most 1000000 in size, so
    // the conversion to double is exact.
    bool Matches(double v) const
    {
        switch (op) {
        case 1: return v == double(value);
        case 2: return v != double(value);
        case 3: return v < double(value);
        case 4: return v > double(value);
        case 5: return v <= double(value);
        case 6: return v >= double(value);
        }
        return false;
    }
};

// Serves a dice term and a group in braces alike. Without a success compare the remaining values
// are summed; with one they are counted.
struct RefSelect {
    char keep = 0, drop = 0; // 'h', 'l' or 0
    int64_t keepCount = 0, dropCount = 0;
    RefCompare success, failure;
    // Kept to refuse a second sort; the order of the dice does not change a total, so the roller
    // does not read it.
    bool sorted = false;
};

struct RefDice {
    int64_t count = 0, sides = 0;
    int fudge = 0; // 0, 1 or 2
    // The compare points that a bare "r" (low) and a bare "!" (high) fall back on. Operand sets
    // them once the sides are known, before it reads the modifiers.
    int64_t low = 1, high = 1;
    int explode = 0; // 0; 1 !, 2 !!, 3 !p, 4 !!p
    // An op of 0 means no reroll in rerollOn, but in uniqueAmong it means that any repeated value
    // counts as a repeat.
    RefCompare explodeOn, rerollOn, uniqueAmong;
    bool rerollOnce = false, unique = false, uniqueOnce = false;
    bool hasMin = false, hasMax = false;
    int64_t min = 0, max = 0;
    RefSelect select;
};

struct RefNode {
    char kind = 'n'; // n number, d dice, g group, f function, '-' negation, or the operator
    int column = 0;
    double number = 0;
    QString function;
    RefDice dice;
    RefSelect group;
    // Two parts for an operator, one for a bracket or a negation, one or more for a group or a
    // function. The roller indexes them on that promise without checking.
    std::vector<std::unique_ptr<RefNode>> parts;
};

// Either ok is true and root is set, or ok is false, root is null, and column (counted from 1) and
// message tell the fault.
struct RefParse {
    bool ok = false;
    int column = 0;
    QString message;
    std::unique_ptr<RefNode> root;
};

class RefReader {
public:
    // The reader keeps a reference to the text, which must outlive it. Its position and counters
    // are not reset, so one reader serves one Read.
    explicit RefReader(const QString& text) : s_(text) {}

    RefParse Read()
    {
        RefParse r;
        // Checked before any parsing, so an overlong text gets this fault whatever else is wrong
        // in it. Column 2001 is the first character too many.
        if (s_.size() > 2000) {
            r.column = 2001;
            r.message = QStringLiteral("an expression has at most 2000 characters");
            return r;
        }
        auto root = Sum();
        if (root) {
            Spaces();
            // Sum stops at whatever it cannot use. In "2d6)" it stops at the bracket, which is
            // reported at column 4.
            if (i_ < s_.size())
                Bad(i_, QStringLiteral("expected an operator or the end"));
        }
        if (!message_.isEmpty()) {
            r.column = int(column_);
            r.message = message_;
            return r;
        }
        r.ok = true;
        r.root = std::move(root);
        return r;
    }

private:
    using Node = std::unique_ptr<RefNode>;
    const QString& s_;
    qsizetype i_ = 0;
    qsizetype column_ = 0;
    QString message_;
    // depth_ counts the brackets open now. terms_ counts numbers and dice terms together, and also
    // tells one term from the next for the critical marks.
    int depth_ = 0, terms_ = 0;
    bool sign_ = false; // a sign was the last thing read

    // Keeps the first fault and ignores later ones, so callers can return through several levels
    // without overwriting it. The null result serves as a Node; callers that return bool or int
    // discard it with a comma.
    std::nullptr_t Bad(qsizetype at, const QString& m)
    {
        if (message_.isEmpty()) {
            column_ = at + 1;
            message_ = m;
        }
        return nullptr;
    }
    // Gives 0 past the end, so looking ahead needs no bounds check: 0 matches no token of the
    // grammar.
    char16_t C(qsizetype k = 0) const { return i_ + k < s_.size() ? s_[i_ + k].unicode() : 0; }
    // Folds A to Z alone; letters outside ASCII stay as they are and cannot pass for a modifier or
    // a function name.
    static char16_t Low(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
    bool L(char lower, qsizetype k = 0) const { return Low(C(k)) == char16_t(lower); }
    static bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
    // Blanks are skipped between tokens but not inside a dice term: "2 d6" reads as the number 2
    // followed by a stray "d", a fault at column 3.
    void Spaces()
    {
        while (C() == u' ' || C() == u'\t')
            ++i_;
    }
    int64_t Digits()
    {
        int64_t n = 0;
        while (Digit(C())) {
            // The cap keeps a long run of digits from overflowing while staying far above every
            // limit the callers test, so an oversized number still fails as too large. All digits
            // are consumed either way.
            n = std::min<int64_t>(n * 10 + (C() - u'0'), int64_t(1) << 45);
            ++i_;
        }
        return n;
    }
    Node Make(char kind, qsizetype at)
    {
        auto n = std::make_unique<RefNode>();
        n->kind = kind;
        n->column = int(at) + 1;
        return n;
    }

    // Loops rather than recursing on the right, so equal operators group from the left: "9-3-2" is
    // (9-3)-2 = 4.
    Node Sum()
    {
        Node left = Product();
        while (left) {
            Spaces();
            if (C() != u'+' && C() != u'-')
                return left;
            Node op = Make(char(C()), i_);
            ++i_;
            // Makes Unary refuse a sign straight after this one: "1+-2" is a fault at column 3,
            // while "2*-3" is accepted.
            sign_ = true;
            Node right = Product();
            if (!right)
                return nullptr;
            op->parts.push_back(std::move(left));
            op->parts.push_back(std::move(right));
            left = std::move(op);
        }
        return nullptr;
    }

    Node Product()
    {
        Node left = Unary();
        while (left) {
            Spaces();
            // Two asterisks are the power operator and must not be taken for a multiplication.
            const bool times = C() == u'*' && C(1) != u'*';
            if (!times && C() != u'/' && C() != u'%')
                return left;
            Node op = Make(char(C()), i_);
            ++i_;
            sign_ = false;
            Node right = Unary();
            if (!right)
                return nullptr;
            op->parts.push_back(std::move(left));
            op->parts.push_back(std::move(right));
            left = std::move(op);
        }
        return nullptr;
    }

    // A sign covers the whole power after it, so "-2^2" is -(2^2) = -4. A plus leaves no node
    // behind. Since a second sign in a row is refused, signs alone cannot make the recursion deep.
    Node Unary()
    {
        Spaces();
        if (C() == u'+' || C() == u'-') {
            if (sign_)
                return Bad(i_, QStringLiteral("expected a number or a die"));
            const bool minus = C() == u'-';
            // Negation has a kind of its own, '~' with one part, which leaves '-' to subtraction
            // with two.
            Node neg = Make('~', i_);
            ++i_;
            sign_ = true;
            Node inner = Unary();
            if (!inner || !minus)
                return inner;
            neg->parts.push_back(std::move(inner));
            return neg;
        }
        // Cleared before the atom is read, so that a bracket after a sign can open with its own:
        // "-(-2)" is accepted.
        sign_ = false;
        return Power();
    }

    // The exponent is read by Unary, which comes back here, so powers group from the right and
    // take a sign: "2^3^2" is 2^9 = 512 and "2^-1" is 0.5.
    Node Power()
    {
        Node base = Atom();
        if (!base)
            return nullptr;
        Spaces();
        if (C() != u'^' && !(C() == u'*' && C(1) == u'*'))
            return base;
        Node op = Make('^', i_);
        i_ += C() == u'^' ? 1 : 2;
        sign_ = false;
        Node exponent = Unary();
        if (!exponent)
            return nullptr;
        op->parts.push_back(std::move(base));
        op->parts.push_back(std::move(exponent));
        return op;
    }

    // Round brackets, braces and function calls share one depth, which List lowers again at the
    // closing bracket. This limit and the one on terms bound the recursion.
    bool Enter(qsizetype at)
    {
        if (depth_ == 20) {
            Bad(at, QStringLiteral("brackets nest at most 20 deep"));
            return false;
        }
        ++depth_;
        return true;
    }

    // Values separated by commas up to `close`; `one`: a function of one value.
    bool List(RefNode& into, char16_t close, const QString& function)
    {
        // A value is read before the closing bracket is looked for, so empty brackets are a fault.
        // Plain brackets and groups both pass an empty function name; the closing character tells
        // them apart.
        for (;;) {
            Node v = Sum();
            if (!v)
                return false;
            into.parts.push_back(std::move(v));
            Spaces();
            if (C() == close) {
                ++i_;
                --depth_;
                return true;
            }
            const bool one = function == QLatin1String("floor") || function == QLatin1String("ceil")
                || function == QLatin1String("round") || function == QLatin1String("abs");
            if (C() == u',' && close == u')' && function.isEmpty())
                return Bad(i_, QStringLiteral("expected an operator or \")\"")), false;
            if (C() == u',' && one)
                return Bad(i_, QStringLiteral("\"%1\" takes one value").arg(function)), false;
            if (C() == u',') {
                ++i_;
                continue;
            }
            if (close == u'}')
                return Bad(i_, QStringLiteral("expected an operator, \",\" or \"}\"")), false;
            if (!function.isEmpty())
                return Bad(i_, QStringLiteral("expected an operator, \",\" or \")\"")), false;
            return Bad(i_, QStringLiteral("expected an operator or \")\"")), false;
        }
    }

    // Picks the reading by the first character. A word starting with "d" goes to Operand as a die,
    // so "dog" is faulted at column 2 for its missing sides, not as an unknown function.
    Node Atom()
    {
        Spaces();
        Node n;
        if (C() == u'(') {
            if (!Enter(i_))
                return nullptr;
            n = Make('(', i_);
            ++i_;
            if (!List(*n, u')', QString()))
                return nullptr;
        } else if (C() == u'{') {
            if (!Enter(i_))
                return nullptr;
            n = Make('g', i_);
            ++i_;
            // The modifiers must follow the brace directly, and the number of values bounds keep
            // and drop: "{4,5,6}kh4" is refused.
            if (!List(*n, u'}', QString()) || !Modifiers(n->group, int64_t(n->parts.size()), nullptr))
                return nullptr;
        } else if (Digit(C()) || L('d')) {
            n = Operand();
        } else if (Low(C()) >= u'a' && Low(C()) <= u'z') {
            const qsizetype start = i_;
            QString word;
            while (Low(C()) >= u'a' && Low(C()) <= u'z')
                word += QChar(Low(C())), ++i_;
            static const char* const names[] = {"floor", "ceil", "round", "abs", "min", "max"};
            bool known = false;
            for (const char* name : names)
                known = known || word == QLatin1String(name);
            if (!known)
                return Bad(start, QStringLiteral("\"%1\" is neither a die nor a function (floor, ceil, round, abs, min, max)")
                                      .arg(s_.mid(start, i_ - start)));
            // No blank may stand before the bracket: "floor (2)" is a fault at column 6.
            if (C() != u'(')
                return Bad(i_, QStringLiteral("\"%1\" is a function; give its value in brackets, such as %1(8d6/2)").arg(word));
            if (!Enter(i_))
                return nullptr;
            n = Make('f', start);
            n->function = word;
            ++i_;
            if (!List(*n, u')', word))
                return nullptr;
        } else {
            return Bad(i_, QStringLiteral("expected a number or a die"));
        }
        if (!n)
            return nullptr;
        // Any number of labels may follow, and none enters the tree. Modifiers were read before
        // this point, so in "2d6[fire]kh1" the "k" is a fault.
        for (;;) { // labels
            Spaces();
            if (C() != u'[')
                return n;
            const qsizetype start = i_;
            // The end is tested before the character, because C gives 0 there, which would be
            // reported as a control character instead of a missing "]".
            for (++i_; i_ < s_.size() && C() != u']'; ++i_)
                if (C() < 0x20 || C() == 0x7f || C() == u'[')
                    return Bad(i_, QStringLiteral("a label holds no control characters or \"[\""));
            if (i_ >= s_.size())
                return Bad(start, QStringLiteral("a label ends with \"]\""));
            ++i_;
        }
    }

    Node Operand()
    {
        const qsizetype start = i_;
        if (terms_ == 100)
            return Bad(start, QStringLiteral("an expression has at most 100 terms"));
        ++terms_;
        // A die without a number before it, as in "d6", is thrown once.
        int64_t count = 1;
        if (Digit(C())) {
            count = Digits();
            // A point belongs to the number only with a digit after it; the point of "2." is left
            // over and refused by the caller.
            const bool point = C() == u'.' && Digit(C(1));
            if (point) {
                ++i_;
                Digits();
            }
            if (point || !L('d')) {
                // Only the whole part is measured, so 1000000.5 passes. This test comes before the
                // one for a fractional count, which decides the message when both apply.
                if (count > 1000000)
                    return Bad(start, QStringLiteral("a number is at most 1000000"));
                if (point && L('d'))
                    return Bad(start, QStringLiteral("a count of dice is a whole number"));
                Node n = Make('n', start);
                n->number = std::strtod(s_.mid(start, i_ - start).toLatin1().constData(), nullptr);
                return n;
            }
        }
        if (count < 1 || count > 1000)
            return Bad(start, QStringLiteral("a term throws 1 to 1000 dice"));
        Node n = Make('d', start);
        RefDice& d = n->dice;
        d.count = count;
        ++i_;
        // The first "%" after the "d" means 100 sides and any later one is the remainder operator:
        // "d%%7" is a d100 modulo 7.
        if (C() == u'%') {
            d.sides = 100;
            ++i_;
        } else if (L('f')) {
            d.sides = 3;
            d.fudge = 2;
            ++i_;
            // Takes ".1" or ".2" only; in "dF.3" the point stays unread and becomes a fault.
            if (C() == u'.' && (C(1) == u'1' || C(1) == u'2')) {
                d.fudge = C(1) - u'0';
                i_ += 2;
            }
        } else if (Digit(C())) {
            const qsizetype at = i_;
            d.sides = Digits();
            if (d.sides < 1 || d.sides > 65535)
                return Bad(at, QStringLiteral("a die has 1 to 65535 sides"));
        } else {
            return Bad(i_, QStringLiteral("expected the number of sides, % or F"));
        }
        d.low = d.fudge ? -1 : 1;
        d.high = d.fudge ? 1 : d.sides;
        if (!Modifiers(d.select, d.count, &d))
            return nullptr;
        return n;
    }

    // A compare point; 0 none, 1 read, -1 broken.
    int Compare(RefCompare& c)
    {
        const qsizetype at = i_;
        // The two-character signs come first, otherwise ">=" would be read as ">" with a "=" where
        // the number belongs.
        static const struct { const char* text; int op; } ops[] = {
            {">=", 6}, {"<=", 5}, {"<>", 2}, {">", 4}, {"<", 3}, {"=", 1}};
        int length = 0;
        for (const auto& o : ops) {
            const int n = int(std::strlen(o.text));
            if (C() == char16_t(o.text[0]) && (n == 1 || C(1) == char16_t(o.text[1]))) {
                c.op = o.op;
                length = n;
                break;
            }
        }
        if (!length)
            return 0;
        i_ += length;
        // Negative points are needed for fudge dice, whose faces run from -1 to 1, as in "4dF=-1".
        const bool minus = C() == u'-';
        i_ += minus;
        if (!Digit(C()))
            return Bad(i_, QStringLiteral("expected a number after \"%1\"").arg(s_.mid(at, i_ - at))), -1;
        const int64_t v = Digits();
        if (v > 1000000)
            return Bad(at + length, QStringLiteral("a number is at most 1000000")), -1;
        c.value = minus ? -v : v;
        return 1;
    }

    // The modifiers of a dice term (`dice` set) or of a group.
    bool Modifiers(RefSelect& s, int64_t of, RefDice* dice)
    {
        const QString what = dice ? QStringLiteral("dice") : QStringLiteral("values");
        // Takes modifiers in any order, without blanks between them, and ends at the first
        // character that starts none, leaving it to the caller as an operator or a fault. Each
        // pass notes where its modifier starts, for the fault column.
        for (;;) {
            const qsizetype at = i_;
            if (L('k') || L('d')) {
                const bool keep = L('k');
                ++i_;
                // A bare "k" keeps the highest and a bare "d" drops the lowest. A "d" after a
                // complete dice term is thus a drop: "4d6d1" drops one die.
                char which = keep ? 'h' : 'l';
                if (L('h') || L('l'))
                    which = char(Low(C())), ++i_;
                if ((keep ? s.keep : s.drop) != 0)
                    return Bad(at, keep ? QStringLiteral("a term has one keep rule at most")
                                        : QStringLiteral("a term has one drop rule at most")),
                           false;
                if (!Digit(C()))
                    return Bad(at, QStringLiteral("\"%1\" is %2-%3; give how many %4 to %2, such as %5")
                                       .arg(s_.mid(at, i_ - at), keep ? QStringLiteral("keep") : QStringLiteral("drop"),
                                            which == 'h' ? QStringLiteral("highest") : QStringLiteral("lowest"), what,
                                            keep ? QStringLiteral("4d6kh3") : QStringLiteral("4d6dl1"))),
                           false;
                const qsizetype numberAt = i_;
                const int64_t n = Digits();
                if (n < 1 || n > of)
                    return Bad(numberAt, QStringLiteral("%1 1 to %2 %3").arg(keep ? "keeps" : "drops").arg(of).arg(what)),
                           false;
                (keep ? s.keep : s.drop) = which;
                (keep ? s.keepCount : s.dropCount) = n;
                continue;
            }
            if (C() == u'<' || C() == u'>' || C() == u'=') {
                if (s.success.op)
                    return Bad(at, QStringLiteral("a term has one success count at most")), false;
                if (Compare(s.success) < 0)
                    return false;
                continue;
            }
            if (L('f')) {
                // The success count must come first in the text: "6d10f<3>=8" is refused though
                // "6d10>=8f<3" is not.
                if (!s.success.op)
                    return Bad(at, QStringLiteral("\"f\" counts failures beside a success count, such as 6d10>=8f<3")), false;
                if (s.failure.op)
                    return Bad(at, QStringLiteral("a term has one failure count at most")), false;
                ++i_;
                const int got = Compare(s.failure);
                if (got < 0)
                    return false;
                if (got == 0)
                    return Bad(i_, QStringLiteral("\"f\" counts failures; give a compare point, such as f<3")), false;
                continue;
            }
            if (L('s')) {
                if (s.sorted)
                    return Bad(at, QStringLiteral("a term is sorted once at most")), false;
                s.sorted = true;
                ++i_;
                // A "d" after "s" is the direction of the sort, not a drop, so "4d6sd1" leaves the
                // "1" over and is a fault at column 6.
                if (L('a') || L('d'))
                    ++i_;
                continue;
            }
            // A group takes only the modifiers above; those below change how a die is thrown and
            // need a RefDice.
            if (!dice)
                return true;
            RefDice& d = *dice;
            if (C() == u'!') {
                if (d.explode)
                    return Bad(at, QStringLiteral("a term explodes once at most")), false;
                if (!d.fudge && d.sides < 2)
                    return Bad(at, QStringLiteral("a die of one side cannot explode")), false;
                ++i_;
                const bool compound = C() == u'!';
                i_ += compound;
                const bool penetrate = L('p');
                i_ += penetrate;
                // Adds 1 for compounding and 2 for penetrating to a base of 1: "!p" gives 3 and
                // "!!p" gives 4.
                d.explode = 1 + (compound ? 1 : 0) + (penetrate ? 2 : 0);
                const int got = Compare(d.explodeOn);
                if (got < 0)
                    return false;
                if (!got)
                    d.explodeOn = RefCompare{1, d.high};
                continue;
            }
            if (L('r')) {
                if (d.rerollOn.op)
                    return Bad(at, QStringLiteral("a term has one reroll rule at most")), false;
                ++i_;
                d.rerollOnce = L('o');
                i_ += d.rerollOnce;
                const int got = Compare(d.rerollOn);
                if (got < 0)
                    return false;
                if (!got)
                    d.rerollOn = RefCompare{1, d.low};
                continue;
            }
            if (L('u')) {
                if (d.unique)
                    return Bad(at, QStringLiteral("a term has one unique rule at most")), false;
                ++i_;
                d.unique = true;
                d.uniqueOnce = L('o');
                i_ += d.uniqueOnce;
                if (Compare(d.uniqueAmong) < 0)
                    return false;
                continue;
            }
            if (L('c')) {
                ++i_;
                if (!L('s') && !L('f'))
                    return Bad(i_, QStringLiteral("expected s or f after c (cs: critical success, cf: critical failure)")), false;
                const bool success = L('s');
                // Holds the number of the last term so marked. terms_ rises with each new term, so
                // nothing has to be reset between terms.
                int& seen = success ? critSuccess_ : critFailure_;
                if (seen == terms_)
                    return Bad(at, QStringLiteral("a term has one critical %1 mark at most").arg(success ? "success" : "failure")),
                           false;
                seen = terms_;
                ++i_;
                // A critical mark is checked for form and then forgotten; it has no bearing on the
                // value.
                RefCompare ignored;
                if (Compare(ignored) < 0)
                    return false;
                continue;
            }
            if (L('m')) {
                const bool isMin = L('i', 1) && L('n', 2);
                if (!isMin && !(L('a', 1) && L('x', 2)))
                    return Bad(at, QStringLiteral("expected min or max")), false;
                if (isMin ? d.hasMin : d.hasMax)
                    return Bad(at, QStringLiteral("a term has one %1 at most").arg(isMin ? "min" : "max")), false;
                i_ += 3;
                const bool minus = C() == u'-';
                i_ += minus;
                if (!Digit(C()))
                    return Bad(at, isMin ? QStringLiteral("\"min\" raises every lower die to a least value, such as 4d6min2")
                                         : QStringLiteral("\"max\" lowers every higher die to a most value, such as 4d6max5")),
                           false;
                // Unlike a compare point, a larger number here is cut to 1000000 instead of
                // refused. The sign is applied after the cut.
                const int64_t v = std::min<int64_t>(Digits(), 1000000) * (minus ? -1 : 1);
                (isMin ? d.hasMin : d.hasMax) = true;
                (isMin ? d.min : d.max) = v;
                continue;
            }
            return true;
        }
    }

    int critSuccess_ = -1, critFailure_ = -1;
};

inline RefParse ReferenceParse(const QString& text) { return RefReader(text).Read(); }

// The value of a tree; a fault's column and message where the roll is refused.
class RefRoller {
public:
    // Holds the caller's seed by reference, so that after the walk the caller can tell from it how
    // many dice were thrown.
    explicit RefRoller(uint32_t& seed) : seed_(seed) {}
    // Stays 0 while the roll stands. Once set it is not cleared, and Value then returns 0 at once,
    // throwing no more dice, so one roller serves one roll.
    int faultColumn = 0;
    QString fault;

    double Value(const RefNode& n)
    {
        if (faultColumn)
            return 0;
        switch (n.kind) {
        case 'n': return n.number;
        case '(': return Value(*n.parts[0]);
        case '~': return -Value(*n.parts[0]);
        case 'd': return double(Pool(n.dice));
        case 'g': {
            std::vector<double> v;
            for (const auto& p : n.parts)
                v.push_back(Value(*p));
            // No single throws are passed, so a success count on a group judges each value as a
            // whole.
            return Select(n.group, v, {});
        }
        case 'f': {
            std::vector<double> v;
            for (const auto& p : n.parts)
                v.push_back(Value(*p));
            if (faultColumn)
                return 0;
            if (n.function == QLatin1String("floor")) return std::floor(v[0]);
            if (n.function == QLatin1String("ceil")) return std::ceil(v[0]);
            // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
            if (n.function == QLatin1String("round")) return std::round(v[0]);
            if (n.function == QLatin1String("abs")) return std::fabs(v[0]);
            if (n.function == QLatin1String("min")) return *std::min_element(v.begin(), v.end());
            return *std::max_element(v.begin(), v.end());
        }
        }
        // Two statements, not one expression, because both sides may throw dice from the same seed
        // and C++ does not fix the order of operands: the left must throw first.
        const double a = Value(*n.parts[0]);
        const double b = Value(*n.parts[1]);
        if (faultColumn)
            return 0;
        if ((n.kind == '/' || n.kind == '%') && b == 0) {
            faultColumn = n.column;
            fault = QStringLiteral("division by zero");
            return 0;
        }
        const double v = n.kind == '+' ? a + b
            : n.kind == '-'            ? a - b
            : n.kind == '*'            ? a * b
            : n.kind == '/'            ? a / b
            : n.kind == '%'            ? std::fmod(a, b)
                                       : std::pow(a, b);
        // Catches a root of a negative number, such as (-8)^0.5, which is NaN, and "0^-1", which
        // is infinite. Exactly 10^15 still passes.
        if (std::isnan(v) || std::fabs(v) > 1e15) {
            faultColumn = n.column;
            fault = QStringLiteral("the result is not a number up to 10^15");
            return 0;
        }
        return v;
    }

private:
    uint32_t& seed_;

    // The seed wraps at 32 bits, and the product is taken in 64 so that its high half survives. A
    // new seed of 2147483648 with 6 sides gives 12884901888, whose high half is 3, so the die
    // shows 4. The result lies in 1..sides.
    int64_t Die(int64_t sides)
    {
        seed_ = seed_ * 134775813u + 1u;
        return int64_t((uint64_t(seed_) * uint64_t(sides)) >> 32) + 1;
    }
    // One throw from the seed whatever the die. Fudge 1 has one -1, four 0 and one 1 on six faces;
    // fudge 2 has the three values equally often. The minimum is applied before the maximum, so
    // with min5max2 each die shows 2.
    int64_t Face(const RefDice& d)
    {
        int64_t v = d.fudge == 1 ? std::vector<int64_t>{-1, 0, 0, 0, 0, 1}[size_t(Die(6) - 1)]
            : d.fudge == 2       ? Die(3) - 2
                                 : Die(d.sides);
        if (d.hasMin)
            v = std::max(v, d.min);
        if (d.hasMax)
            v = std::min(v, d.max);
        return v;
    }
    // One die with its rerolls and explosions. Rerolls come first and do not touch the extra
    // throws. Each explosion is judged by the face before penetration takes 1 off: d6!p throwing
    // 6, 6, 2 gives 6, 5, 1, in all 12. The limits of 100 end rules that match every face, such as
    // "r<=6" on a d6.
    std::vector<int64_t> Throws(const RefDice& d)
    {
        int64_t v = Face(d);
        for (int n = 0; d.rerollOn.op && n < (d.rerollOnce ? 1 : 100) && d.rerollOn.Matches(double(v)); ++n)
            v = Face(d);
        std::vector<int64_t> throws{v};
        for (int n = 0; d.explode && n < 100 && d.explodeOn.Matches(double(v)); ++n) {
            v = Face(d);
            throws.push_back(d.explode >= 3 ? v - 1 : v);
        }
        return throws;
    }
    static int64_t Sum(const std::vector<int64_t>& v)
    {
        int64_t s = 0;
        for (int64_t x : v)
            s += x;
        return s;
    }

    int64_t Pool(const RefDice& d)
    {
        std::vector<std::vector<int64_t>> dice;
        for (int64_t i = 0; i < d.count; ++i) {
            std::vector<int64_t> t = Throws(d);
            // Compares the sum of the new die with those already in the pool, so a die is added
            // only after its rerolls are done. It sees t by reference and so judges each new throw
            // afresh.
            auto repeats = [&] {
                if (d.uniqueAmong.op && !d.uniqueAmong.Matches(double(Sum(t))))
                    return false;
                for (const auto& e : dice)
                    if (Sum(e) == Sum(t))
                        return true;
                return false;
            };
            // A repeat is thrown again in full, with its rerolls and explosions. Seven d6 cannot
            // all differ, so after 100 tries the last throw stands.
            for (int n = 0; d.unique && n < (d.uniqueOnce ? 1 : 100) && repeats(); ++n)
                t = Throws(d);
            dice.push_back(t);
        }
        std::vector<double> values;
        for (const auto& t : dice)
            values.push_back(double(Sum(t)));
        // Plain and penetrating explosions are counted throw by throw, compounding ones as one
        // sum. With 6 then 5, "1d6!>=5" has two successes, but "1d6!!>=5" has one, from 11. Keep
        // and drop go by the sums in either case.
        return int64_t(Select(d.select, values, d.explode == 1 || d.explode == 3 ? dice : std::vector<std::vector<int64_t>>{}));
    }

    // Success is tested first, so a value that meets both compares counts as 1.
    static int Counted(const RefSelect& s, double v) { return s.success.Matches(v) ? 1 : s.failure.Matches(v) ? -1 : 0; }

    // Keep, then drop among the kept, of equal values the later going first; then the
    // sum, or the successes less the failures (of each throw where `throws` are given).
    static double Select(const RefSelect& s, const std::vector<double>& v, const std::vector<std::vector<int64_t>>& throws)
    {
        const size_t n = v.size();
        std::vector<bool> in(n, true);
        auto rank = [&](char which) { // indices, the ones to go first at the front
            std::vector<size_t> idx;
            for (size_t i = 0; i < n; ++i)
                if (in[i])
                    idx.push_back(i);
            std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
                if (v[a] != v[b])
                    return which == 'l' ? v[a] < v[b] : v[a] > v[b];
                // Breaking ties by index leaves no two entries equal, so the sorted order is fixed
                // and does not hang on the library's sort.
                return a > b;
            });
            return idx;
        };
        if (s.keep) {
            const std::vector<size_t> idx = rank(s.keep == 'h' ? 'l' : 'h'); // the ones not kept go first
            // The sum on the left avoids an unsigned subtraction going below zero. For 4d6kh3 with
            // 3, 1, 1, 5, the second 1 goes out and the total is 9.
            for (size_t k = 0; k + size_t(s.keepCount) < idx.size(); ++k)
                in[idx[k]] = false;
        }
        if (s.drop) {
            // Ranks only what the keep rule left. Dropping more than that empties the selection:
            // "4d6kh2dl3" totals 0.
            const std::vector<size_t> idx = rank(s.drop);
            for (size_t k = 0; k < idx.size() && k < size_t(s.dropCount); ++k)
                in[idx[k]] = false;
        }
        double total = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!in[i])
                continue;
            if (!s.success.op)
                total += v[i];
            else if (!throws.empty())
                for (int64_t t : throws[i])
                    total += Counted(s, double(t));
            else
                total += Counted(s, v[i]);
        }
        return total;
    }
};

} // namespace fuzz
