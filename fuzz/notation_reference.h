/*
 * Two independent steps: parsing the text into a list of signed terms, then throwing those terms
 * against a seed. The parser first cuts the whole text into tokens, then walks them with one state
 * variable, and stops at the first fault with a column and a message. The terms of a parse that
 * succeeded go to the thrower, which relies on the ranges the parser has checked and checks
 * nothing again. The caller owns the seed, and it moves on by one step for each die thrown.
 */
#pragma once
// The dice notation stated a second way, for the fuzz target: the text cut into tokens,
// a table of states over them, and dice thrown by the generator's formula written out
// (seed := seed * 134775813 + 1; a die is the high part of seed * sides, plus 1).
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace fuzz {

struct RefTerm {
    bool negative = false;
    int64_t constant = 0;
    int64_t count = 0, sides = 0; // sides 0: a constant
    int keep = 0;                 // 0 all, 1 highest, 2 lowest
    int64_t keepCount = 0;
    bool explodes = false;
};

// On a fault, terms still holds the terms finished before it, so ok has to be looked at first. The
// column counts from 1 and stays 0 on success.
struct RefParse {
    bool ok = false;
    int column = 0;
    QString message;
    std::vector<RefTerm> terms;
};

inline RefParse ReferenceParse(const QString& text)
{
    enum Kind { Num, D, K, H, L, Pct, Bang, Sign, Space, Other, End };
    struct Token {
        Kind kind;
        qsizetype pos;
        int64_t value = 0;
        bool minus = false;
    };
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            Token t{Num, i};
            while (i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
                // The cap keeps a long run of digits from overflowing: ten times 2^50 still fits
                // in 64 bits, and the capped value stays above every limit tested below.
                t.value = std::min<int64_t>(t.value * 10 + (text[i].unicode() - u'0'), int64_t(1) << 50);
                ++i;
            }
            tokens.push_back(t);
            continue;
        }
        Kind k = Other;
        switch (c) {
        case u'd': case u'D': k = D; break;
        case u'k': case u'K': k = K; break;
        case u'h': case u'H': k = H; break;
        case u'l': case u'L': k = L; break;
        case u'%': k = Pct; break;
        case u'!': k = Bang; break;
        case u'+': case u'-': k = Sign; break;
        case u' ': case u'\t': k = Space; break;
        default: break;
        }
        Token t{k, i};
        t.minus = c == u'-';
        tokens.push_back(t);
        ++i;
    }
    // The end token sits one past the last character, so an empty text faults at column 1.
    tokens.push_back(Token{End, text.size()});

    RefParse r;
    auto fault = [&](qsizetype pos, const QString& m) {
        r.column = int(pos) + 1;
        r.message = m;
        return r;
    };
    enum State { Start, Term, Number, AfterD, Mods, AfterK, AfterKeepKind, AfterTerm };
    State s = Start;
    RefTerm cur;
    bool negative = false;
    qsizetype numberAt = 0;
    int64_t number = 0;
    // The loop itself does not advance. A state that leaves i alone hands the same token to the
    // next state: in "2d6+1" the "+" ends the term in Mods and is consumed in AfterTerm.
    for (size_t i = 0; i < tokens.size();) {
        const Token& t = tokens[i];
        switch (s) {
        case Start:
            if (t.kind == Space) { ++i; break; }
            if (t.kind == Sign) { negative = t.minus; ++i; }
            s = Term;
            break;
        case Term:
            if (t.kind == Space) { ++i; break; }
            // Tested before the token is looked at, so a 101st term gives this message whatever
            // follows the sign.
            if (r.terms.size() == 100)
                return fault(t.pos, QStringLiteral("an expression has at most 100 terms"));
            cur = RefTerm{};
            cur.negative = negative;
            if (t.kind == Num) { number = t.value; numberAt = t.pos; s = Number; ++i; break; }
            if (t.kind == D) { cur.count = 1; s = AfterD; ++i; break; }
            return fault(t.pos, QStringLiteral("expected a number or a die"));
        // The limit depends on the next token: "5000" is a valid constant, "5000d6" is too many
        // dice. A blank also ends the number, so "2 d6" faults at the "d", column 3.
        case Number:
            if (t.kind == D) {
                if (number < 1 || number > 1000)
                    return fault(numberAt, QStringLiteral("a term throws 1 to 1000 dice"));
                cur.count = number;
                s = AfterD;
                ++i;
                break;
            }
            if (number > 1000000)
                return fault(numberAt, QStringLiteral("a number is at most 1000000"));
            cur.constant = number;
            r.terms.push_back(cur);
            s = AfterTerm;
            break;
        case AfterD:
            if (t.kind == Pct) { cur.sides = 100; s = Mods; ++i; break; }
            if (t.kind == Num) {
                if (t.value < 1 || t.value > 65535)
                    return fault(t.pos, QStringLiteral("a die has 1 to 65535 sides"));
                cur.sides = t.value;
                s = Mods;
                ++i;
                break;
            }
            return fault(t.pos, QStringLiteral("expected the number of sides or %"));
        case Mods:
            if (t.kind == K) {
                if (cur.keep)
                    return fault(t.pos, QStringLiteral("a term has one keep rule at most"));
                s = AfterK;
                ++i;
                break;
            }
            if (t.kind == Bang) {
                if (cur.explodes)
                    return fault(t.pos, QStringLiteral("a term explodes once at most"));
                // A one-sided die would show its highest face on every throw.
                if (cur.sides < 2)
                    return fault(t.pos, QStringLiteral("a die of one side cannot explode"));
                cur.explodes = true;
                ++i;
                break;
            }
            // Any other token ends the term and is left for AfterTerm to judge.
            r.terms.push_back(cur);
            s = AfterTerm;
            break;
        case AfterK:
            if (t.kind == H || t.kind == L) { cur.keep = t.kind == H ? 1 : 2; s = AfterKeepKind; ++i; break; }
            return fault(t.pos, QStringLiteral("expected h or l after k"));
        case AfterKeepKind:
            if (t.kind != Num)
                return fault(t.pos, QStringLiteral("expected the number of dice to keep"));
            if (t.value < 1 || t.value > cur.count)
                return fault(t.pos, QStringLiteral("keeps 1 to %1 dice").arg(cur.count));
            cur.keepCount = t.value;
            // Back to Mods, so "4d6kh3!" and "4d6!kh3" give the same term.
            s = Mods;
            ++i;
            break;
        case AfterTerm:
            if (t.kind == Space) { ++i; break; }
            if (t.kind == End) { r.ok = true; return r; }
            if (t.kind == Sign) { negative = t.minus; s = Term; ++i; break; }
            return fault(t.pos, QStringLiteral("expected + or -"));
        }
    }
    return r; // not reached: End always ends a state
}

inline int64_t ReferenceTotal(const std::vector<RefTerm>& terms, uint32_t& seed)
{
    auto die = [&seed](int64_t sides) {
        // The product wraps at 32 bits as part of the formula. A stepped seed of 0x80000000 with 6
        // sides gives 3 in the high half, so the face is 4.
        seed = seed * 134775813u + 1u;
        return int64_t((uint64_t(seed) * uint64_t(sides)) >> 32) + 1;
    };
    int64_t total = 0;
    for (const RefTerm& t : terms) {
        int64_t value = t.constant;
        if (t.sides) {
            std::vector<int64_t> dice;
            for (int64_t n = 0; n < t.count; ++n) {
                int64_t face = die(t.sides), sum = face;
                // At most 100 extra throws, all added to the same die: 6, 6, 2 on an exploding d6
                // count as one die of 14.
                for (int again = 0; t.explodes && face == t.sides && again < 100; ++again)
                    sum += face = die(t.sides);
                dice.push_back(sum);
            }
            // Sorting comes after all throws, so dropped dice have moved the seed too. For 4d6kh3,
            // throws of 5, 2, 6, 3 keep 6, 5, 3 and give 14.
            if (t.keep == 1)
                std::sort(dice.begin(), dice.end(), std::greater<int64_t>());
            if (t.keep == 2)
                std::sort(dice.begin(), dice.end());
            const size_t kept = t.keep ? size_t(t.keepCount) : dice.size();
            value = 0;
            for (size_t k = 0; k < kept; ++k)
                value += dice[k];
        }
        total += t.negative ? -value : value;
    }
    return total;
}

} // namespace fuzz
