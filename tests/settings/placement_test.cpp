/*
 * Checks how window placements are stored as text entries in an INI section and read back. The
 * tests go from the inside out: the parser for one integer, then reading a section, the range of
 * each field and the rule for when a placement applies, and last the writing. Two kinds of bad
 * entry are kept apart: text that is no number leaves the default in place, while a number too
 * large or small for its field raises an error. The file tests work in a temporary folder through
 * one fixture, and the parameterized ones take their cases from tables.
 */
#include "settings/placement.h"

#include "platform/errors.h"
#include "platform/profile_file.h"
#include "support/fixtures.h"
#include "support/permissions.h"
#include "support/qt_printers.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// An expected value of nullopt means the parser must refuse the text, which differs from reading
// it as 0.
struct IntegerCase {
    const char* text;
    std::optional<int32_t> expected;
};
// GoogleTest finds this by argument-dependent lookup when it prints a case. Going through
// std::string puts the text in quotes, so blanks at either end, as in "100 ", show up in a
// failure.
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class PlacementInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(PlacementInteger, HexadecimalWithOxOrDollar)
{
    EXPECT_EQ(ParsePlacementInteger(QString::fromUtf8(GetParam().text)), GetParam().expected)
        << "text: " << GetParam().text;
}

// A sign goes before the prefix: "-$10" is -16, but "0x-5" is refused. Leading blanks are skipped
// for a decimal number, not before "0x", and trailing blanks are refused everywhere. 40000 passes
// here although it exceeds a signed 16-bit field, because that check comes later, in
// ReadPlacement.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlacementInteger,
    ::testing::Values(IntegerCase{"100", 100}, IntegerCase{"0x64", 100}, IntegerCase{"0X64", 100},
                      IntegerCase{"$64", 100}, IntegerCase{"$ff", 255}, IntegerCase{"0xFFFF", 65535},
                      IntegerCase{"  -5", -5}, IntegerCase{"+7", 7}, IntegerCase{"-$10", -16},
                      IntegerCase{"40000", 40000}, IntegerCase{"2147483647", INT32_MAX},
                      IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"100 abc", std::nullopt},
                      IntegerCase{"0x", std::nullopt}, IntegerCase{"$", std::nullopt},
                      IntegerCase{"", std::nullopt}, IntegerCase{"abc", std::nullopt},
                      IntegerCase{"0x-5", std::nullopt}, IntegerCase{" 0x64", std::nullopt},
                      IntegerCase{"100 ", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                      IntegerCase{"0x100000000", std::nullopt}, IntegerCase{"2147483648", std::nullopt}));

class PlacementFile : public ::testing::Test {
protected:
    // Must stay declared before file, whose initializer calls it: members are initialized in order
    // of declaration.
    TempProgramFolder program;
    QString file = program.IniPath();

    void Section(const QByteArray& entries) const { program.Write("QUORL.INI", "[DM_FORM]\n" + entries); }
};

TEST_F(PlacementFile, MissingFileOrSectionGivesDefaultsThatApplyNothing)
{
    const TWindowPlacement defaults = ReadPlacement(file, "DM_FORM");
    EXPECT_EQ(defaults, TWindowPlacement{});
    EXPECT_EQ(defaults.ShowCmd, 1);
    EXPECT_FALSE(PlacementApplies(defaults));
    // The file now exists but lacks the section. The 400 under another header must not leak into
    // the result.
    program.Write("QUORL.INI", "[OTHER]\nPlaceNormPosR=400\n");
    EXPECT_EQ(ReadPlacement(file, "DM_FORM"), TWindowPlacement{});
}

TEST_F(PlacementFile, EntriesThatAreNoNumbersKeepTheirDefaults)
{
    // Also covers lookup without regard to case, in keys and section name, and blanks around the
    // equals sign. $1F4 is 256 + 240 + 4 = 500.
    Section("PlaceShowCmd=100 abc\nPlaceNormPosL=0x\nPlaceNormPosT=0x64\nPlaceNormPosR=$1F4\n"
            "placenormposb = 250\nPlaceFlags=\n");
    const TWindowPlacement p = ReadPlacement(file, "dm_form");
    EXPECT_EQ(p.ShowCmd, 1);
    EXPECT_EQ(p.NormPosL, 0);
    EXPECT_EQ(p.NormPosT, 100);
    EXPECT_EQ(p.NormPosR, 500);
    EXPECT_EQ(p.NormPosB, 250);
    EXPECT_EQ(p.Flags, 0);
}

struct RangeCase {
    const char* key;
    const char* text;
    bool fits;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.key << '=' << c.text; }

// PlacementFile already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class PlacementRange : public PlacementFile, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PlacementRange, ValuesOutsideTheFieldRaiseTheRangeError)
{
    Section(QByteArray(GetParam().key) + "=" + GetParam().text + "\n");
    if (GetParam().fits) {
        EXPECT_NO_THROW(ReadPlacement(file, "DM_FORM"));
    } else {
        try {
            ReadPlacement(file, "DM_FORM");
            ADD_FAILURE() << "no range error";
        } catch (const RangeError& e) {
            EXPECT_EQ(e.Text(), "Range check error");
        }
    }
}

// PlaceFlags and PlaceShowCmd hold 0 to 65535, the positions -32768 to 32767. $8000 is 32768 and
// must be refused, not wrapped to -32768.
INSTANTIATE_TEST_SUITE_P(
    Fields, PlacementRange,
    ::testing::Values(RangeCase{"PlaceFlags", "40000", true}, RangeCase{"PlaceFlags", "65535", true},
                      RangeCase{"PlaceFlags", "65536", false}, RangeCase{"PlaceFlags", "-1", false},
                      RangeCase{"PlaceShowCmd", "0xFFFF", true}, RangeCase{"PlaceShowCmd", "-1", false},
                      RangeCase{"PlaceMinPosX", "32768", false}, RangeCase{"PlaceMaxPosY", "-32768", true},
                      RangeCase{"PlaceNormPosL", "40000", false}, RangeCase{"PlaceNormPosL", "32767", true},
                      RangeCase{"PlaceNormPosL", "-32768", true}, RangeCase{"PlaceNormPosT", "-32769", false},
                      RangeCase{"PlaceNormPosB", "$8000", false}));

TEST_F(PlacementFile, OnlyARightEdgeBeyondTheLeftApplies)
{
    TWindowPlacement p;
    p.NormPosL = 100;
    p.NormPosR = 100;
    EXPECT_FALSE(PlacementApplies(p));
    p.NormPosR = 99;
    EXPECT_FALSE(PlacementApplies(p));
    p.NormPosR = 101;
    EXPECT_TRUE(PlacementApplies(p));
    p.NormPosL = -32768;
    p.NormPosR = -32767;
    EXPECT_TRUE(PlacementApplies(p)) << "the comparison is signed";
}

// MinPosX and MinPosY stay unset, so the written file must show them as 0.
TWindowPlacement Sample()
{
    TWindowPlacement p;
    p.Flags = 40000;
    p.ShowCmd = 3;
    p.MaxPosX = -4;
    p.MaxPosY = -32768;
    p.NormPosL = 100;
    p.NormPosT = 50;
    p.NormPosR = 400;
    p.NormPosB = 250;
    return p;
}

TEST_F(PlacementFile, TheTenKeysAreWrittenInOrderAndReadBack)
{
    // The comment and the foreign section must survive the write, with the new section added after
    // a blank line.
    program.Write("QUORL.INI", "; mine\n[MAIN]\nLASTRUN=today\n");
    WritePlacement(file, "DM_FORM", Sample());
    EXPECT_EQ(program.Read("QUORL.INI"), "; mine\n[MAIN]\nLASTRUN=today\n\n[DM_FORM]\n"
                                         "PlaceFlags=40000\nPlaceShowCmd=3\nPlaceMinPosX=0\nPlaceMinPosY=0\n"
                                         "PlaceMaxPosX=-4\nPlaceMaxPosY=-32768\nPlaceNormPosL=100\n"
                                         "PlaceNormPosT=50\nPlaceNormPosR=400\nPlaceNormPosB=250\n");
    EXPECT_EQ(ReadPlacement(file, "DM_FORM"), Sample());
}

TEST_F(PlacementFile, ARefusedWriteNamesTheFileAndWritesNothing)
{
    // The file has to exist before its permissions can be taken away.
    program.Write("QUORL.INI", "[DM_FORM]\nPlaceFlags=0\n");
    const ScopedPermissions readOnly(file, ReadOnlyForAll());
    try {
        WritePlacement(file, "DM_FORM", Sample());
        ADD_FAILURE() << "the refused write was not reported";
    } catch (const QuorlError& e) {
        EXPECT_EQ(e.Text(), "Unable to write to " + file
                                + ": the file is read-only.\nNot saved: the place of the window DM_FORM. "
                                  "They are kept and written at the next save.");
    }
    // Compares the bytes on disk, since the refused values are kept for a later save.
    EXPECT_EQ(program.Read("QUORL.INI"), "[DM_FORM]\nPlaceFlags=0\n");

    // Nothing here creates the folder "missing", so the write must fail rather than make it.
    const QString nowhere = program.File("missing/QUORL.INI");
    EXPECT_THROW(WritePlacement(nowhere, "DM_FORM", Sample()), QuorlError);
}

} // namespace
