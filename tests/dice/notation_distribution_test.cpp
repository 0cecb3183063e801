// The notation's dice against their exact distributions (chi-square). Every case rolls
// from a fixed seed, so a verdict is the same on every run and every machine.
#include "dice/dice.h"
#include "dice/notation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

using Distribution = std::map<int64_t, double>; // value -> probability

// Every outcome of `dice` dice, each with `faces` (value -> probability), into `value`.
Distribution Enumerate(int dice, const Distribution& faces, const std::function<int64_t(std::vector<int64_t>&)>& value)
{
    Distribution out;
    std::vector<int64_t> v(static_cast<size_t>(dice));
    std::function<void(int, double)> walk = [&](int k, double p) {
        if (k == dice) {
            std::vector<int64_t> copy = v;
            out[value(copy)] += p;
            return;
        }
        for (const auto& [face, q] : faces) {
            v[size_t(k)] = face;
            walk(k + 1, p * q);
        }
    };
    walk(0, 1);
    return out;
}

Distribution Uniform(int64_t low, int64_t high)
{
    Distribution d;
    for (int64_t v = low; v <= high; ++v)
        d[v] = 1.0 / double(high - low + 1);
    return d;
}

int64_t Sum(const std::vector<int64_t>& v)
{
    int64_t s = 0;
    for (int64_t x : v)
        s += x;
    return s;
}

// The value above which a chi-square of `df` degrees of freedom lies with probability
// 1e-4 (Wilson and Hilferty).
double Critical(int df)
{
    const double z = 3.719, k = double(df);
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
}

struct Case {
    const char* text;
    std::function<Distribution()> exact;
};

TEST(DiceNotationDistribution, EachModifierFollowsItsExactDistribution)
{
    const Case cases[] = {
        {"4d6kh3", [] { return Enumerate(4, Uniform(1, 6), [](auto& v) { std::sort(v.begin(), v.end()); return Sum(v) - v[0]; }); }},
        {"4d6dh1", [] { return Enumerate(4, Uniform(1, 6), [](auto& v) { std::sort(v.begin(), v.end()); return Sum(v) - v[3]; }); }},
        {"5d8kl2", [] { return Enumerate(5, Uniform(1, 8), [](auto& v) { std::sort(v.begin(), v.end()); return v[0] + v[1]; }); }},
        {"3d6r<3", [] { return Enumerate(3, Uniform(3, 6), Sum); }},
        {"2d6ro<3", [] {
             Distribution once; // 1 or 2 thrown again once, then kept whatever it shows
             for (int64_t v = 1; v <= 6; ++v)
                 once[v] = (v >= 3 ? 1.0 / 6 : 0) + (2.0 / 6) * (1.0 / 6);
             return Enumerate(2, once, Sum);
         }},
        {"1d6!", [] {
             Distribution d; // 6k + r with r in 1..5: six k times, then r
             for (int k = 0; k < 12; ++k)
                 for (int64_t r = 1; r <= 5; ++r)
                     d[6 * k + r] = std::pow(1.0 / 6, k + 1);
             return d;
         }},
        {"1d6!p", [] {
             Distribution d; // a 6, then each extra throw one less: 6 + 5k + (r - 1) after k more sixes
             d[1] = d[2] = d[3] = d[4] = d[5] = 1.0 / 6;
             for (int k = 0; k < 12; ++k)
                 for (int64_t r = 1; r <= 5; ++r)
                     d[6 + 5 * k + r - 1] += std::pow(1.0 / 6, k + 2);
             return d;
         }},
        {"10d6>=5", [] { return Enumerate(10, Distribution{{0, 4.0 / 6}, {1, 2.0 / 6}}, Sum); }},
        {"8d10>=8f<3", [] { return Enumerate(8, Distribution{{-1, 0.2}, {0, 0.5}, {1, 0.3}}, Sum); }},
        {"4dF", [] { return Enumerate(4, Uniform(-1, 1), Sum); }},
        {"4dF.1", [] { return Enumerate(4, Distribution{{-1, 1.0 / 6}, {0, 4.0 / 6}, {1, 1.0 / 6}}, Sum); }},
    };
    constexpr int kRolls = 60000;
    for (const Case& c : cases) {
        const TNotationParse p = ParseDiceNotation(QString::fromLatin1(c.text));
        ASSERT_TRUE(p.Expression) << c.text;
        std::map<int64_t, int> seen;
        SetSeed(20270104);
        TExpressionRoll r;
        for (int i = 0; i < kRolls; ++i) {
            RollDiceExpression(*p.Expression, r);
            ++seen[int64_t(r.Total)];
        }
        // Values expected fewer than 5 times share one cell with everything unlisted.
        const Distribution exact = c.exact();
        double chi = 0, restExpected = 0;
        int restSeen = 0, cells = 0;
        for (const auto& [value, probability] : exact) {
            const double expected = probability * kRolls;
            const int count = seen.count(value) ? seen[value] : 0;
            seen.erase(value);
            if (expected < 5) {
                restExpected += expected;
                restSeen += count;
                continue;
            }
            chi += (count - expected) * (count - expected) / expected;
            ++cells;
        }
        for (const auto& [value, count] : seen)
            restSeen += count;
        restExpected = std::max(restExpected, 1e-9);
        chi += (restSeen - restExpected) * (restSeen - restExpected) / restExpected;
        ++cells;
        EXPECT_LT(chi, Critical(cells - 1)) << c.text << ": " << cells << " cells";
    }
}

// The test has teeth: plain 4d6 is not 4d6kh3.
TEST(DiceNotationDistribution, AWrongDistributionIsRefused)
{
    const TNotationParse p = ParseDiceNotation(QStringLiteral("3d6"));
    ASSERT_TRUE(p.Expression);
    const Distribution kept = Enumerate(4, Uniform(1, 6), [](auto& v) { std::sort(v.begin(), v.end()); return Sum(v) - v[0]; });
    std::map<int64_t, int> seen;
    SetSeed(20270104);
    for (int i = 0; i < 60000; ++i)
        ++seen[int64_t(RollDiceExpression(*p.Expression).Total)];
    double chi = 0;
    int cells = 0;
    for (const auto& [value, probability] : kept) {
        const double expected = probability * 60000;
        chi += (seen[value] - expected) * (seen[value] - expected) / expected;
        ++cells;
    }
    EXPECT_GT(chi, Critical(cells - 1));
}

} // namespace
