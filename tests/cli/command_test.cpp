// What every command shares: how what it throws becomes its exit status and its one line
// on standard error, and how the program's arguments are read as text.
#include "cli/command.h"

#include "platform/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// Keeps both streams apart so a test can compare each whole. Out reports success every time, so a
// closed output has to be thrown by the case itself.
class Captured : public TCommandStreams {
public:
    bool Out(QByteArrayView bytes) override
    {
        out += bytes.toByteArray();
        return true;
    }
    void Err(QByteArrayView bytes) override { err += bytes.toByteArray(); }
    QByteArray out, err;
};

TEST(CommandConventions, WhatARunThrowsIsItsExitStatusAndOneLineOfItsOwn)
{
    // Each row gives a body to run, the exit status it must end in and the entire error text, not
    // a part of it. Only the usage fault is followed by the hint line.
    const struct {
        const char* what;
        std::function<void()> body;
        int code;
        QByteArray err;
    } cases[] = {
        {"done", [] {}, kExitOk, ""},
        {"usage fault", [] { throw TUsageFault{QStringLiteral("give a dice expression")}; }, kExitFailure,
         "quorl roll: give a dice expression\nTry 'quorl roll --help'.\n"},
        {"refusal", [] { throw TRefusal{QStringLiteral("--count: 0 is out of range")}; }, kExitFailure,
         "quorl roll: --count: 0 is out of range\n"},
        {"reader gone", [] { throw TClosedOutput{}; }, kExitClosedOutput, ""},
        {"program's error", [] { throw QuorlError(QStringLiteral("Unable to read MNAMES.DTA")); }, kExitFailure,
         "quorl roll: Unable to read MNAMES.DTA\n"},
        {"library's error", [] { throw std::runtime_error("out of memory"); }, kExitFailure, "quorl roll: out of memory\n"},
        // One line, whatever the text holds: a terminal gets no control characters.
        {"control characters", [] { throw TRefusal{QStringLiteral("\"a\nb\x1b[2J\u202e\"")}; }, kExitFailure,
         "quorl roll: \"a\\nb\\x1B[2J\\u202E\"\n"},
    };
    for (const auto& c : cases) {
        Captured io;
        // The name passed in becomes the prefix of the error line, as in "quorl roll: ", and the
        // hint is handed over on every call, so the rows without it show that it is left out.
        EXPECT_EQ(AnsweredRun(io, QStringLiteral("quorl roll"), QStringLiteral("Try 'quorl roll --help'."), c.body), c.code)
            << c.what;
        EXPECT_EQ(io.err, c.err) << c.what;
        EXPECT_TRUE(io.out.isEmpty()) << c.what;
    }
}

TEST(CommandConventions, ArgumentsAreReadAsUtf8AndAByteThatIsNoneAsTheReplacementCharacter)
{
    // The bytes C3 89 are one letter in UTF-8. A lone E9 announces two more bytes that never come,
    // so it turns into a single U+FFFD. The empty last argument still counts as an element of the
    // list.
    const char* const argv[] = {"quorl", "npc", "--name", "\xc3\x89tienne", "caf\xe9", ""};
    EXPECT_EQ(DecodedArguments(6, argv), (QStringList{QStringLiteral("quorl"), QStringLiteral("npc"), QStringLiteral("--name"),
                                                      QString::fromUtf8("\u00c9tienne"), QString::fromUtf8("caf\ufffd"),
                                                      QString()}));
}

} // namespace
