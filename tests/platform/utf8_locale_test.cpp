#include "platform/utf8_locale.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <langinfo.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kLocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY",
                                        "LC_NUMERIC", "LC_TIME", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                                        "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANG"};

// The locale's variables set as given (every other one unset) for the life of the
// object; then the process's variables and locale as they were.
class ScopedLocaleEnvironment {
public:
    explicit ScopedLocaleEnvironment(const std::map<std::string, std::string>& set)
    {
        for (const char* name : kLocaleVariables) {
            if (const char* value = std::getenv(name))
                old_[name] = value;
            unsetenv(name);
        }
        for (const auto& [name, value] : set)
            setenv(name.c_str(), value.c_str(), 1);
        if (const char* now = std::setlocale(LC_ALL, nullptr))
            oldLocale_ = now;
    }
    ~ScopedLocaleEnvironment()
    {
        for (const char* name : kLocaleVariables) {
            const auto it = old_.find(name);
            if (it == old_.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
        std::setlocale(LC_ALL, oldLocale_.c_str());
    }

private:
    std::map<std::string, std::string> old_;
    std::string oldLocale_ = "C";
};

std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Outside a UTF-8 locale, the characters become UTF-8 and everything else reads as
// before; a UTF-8 locale is left as it is.
TEST(Utf8Locale, OnlyTheCharactersOfALocaleThatIsNotUtf8BecomeUtf8)
{
    const struct {
        const char* name;
        std::map<std::string, std::string> set;
        const char* numbersAndTimes; // as the C library then names them (POSIX is C)
        bool changed;
    } cases[] = {
        {"LC_ALL=C", {{"LC_ALL", "C"}}, "C", true},
        {"LANG=C", {{"LANG", "C"}}, "C", true},
        {"nothing set", {}, "C", true},
        {"LC_ALL=POSIX over a UTF-8 LANG", {{"LC_ALL", "POSIX"}, {"LANG", "C.UTF-8"}}, "C", true},
        {"LANG=C.UTF-8", {{"LANG", "C.UTF-8"}}, "C.UTF-8", false},
        {"LC_ALL=C.UTF-8", {{"LC_ALL", "C.UTF-8"}}, "C.UTF-8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedLocaleEnvironment env(c.set);
        UseUtf8Characters();
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), c.numbersAndTimes);
        EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), c.numbersAndTimes);
        if (c.changed) {
            // Also for what reads the environment itself (Qt's own locale, a child).
            EXPECT_EQ(Variable("LC_CTYPE"), std::optional<std::string>("C.UTF-8"));
            EXPECT_EQ(Variable("LC_ALL"), std::nullopt);
        } else {
            for (const char* name : kLocaleVariables) {
                const auto it = c.set.find(name);
                EXPECT_EQ(Variable(name), it == c.set.end() ? std::nullopt : std::optional<std::string>(it->second))
                    << name;
            }
        }
    }
}

} // namespace
