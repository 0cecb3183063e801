/*
 * Checks how a settings table carries program values to INI entries and back. A table is built
 * from entries that pair a key and a design value with a getter and a setter: Write asks the
 * getters, Read feeds the setters. The tests run a table against a temporary program folder, then
 * compare the values the setters received, their order, or the bytes in the file. Getters and
 * setters that capture locals do so by reference, so those locals have to outlive the table.
 */
#include "settings/settings_table.h"

#include "platform/errors.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

class SettingsTableTest : public ::testing::Test {
protected:
    TempProgramFolder program;
    TIniEditor ini;

    SettingsTableTest()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }
    QByteArray File() const { return program.Read(QStringLiteral("QUORL.INI")); }
    void Store(const QByteArray& text) const { program.Write(QStringLiteral("QUORL.INI"), text); }
};

// Records which key was read, in what order, with what value.
struct Probe {
    std::vector<QString> reads;
    // The starting values differ from the design values in Table (1, 2, false, design), so a
    // setter that was not called shows as an unchanged field.
    int32_t a = 7, b = 8;
    bool flag = true;
    QString text = QStringLiteral("kept");
};

// The returned table still refers to p through its lambdas. Entries added before InSection belong
// to section S, the one after it to T.
TSettingsTable Table(Probe& p)
{
    TSettingsTable t(QStringLiteral("S"));
    t.Int("A", 1, [&p] { return p.a; },
          [&p](int32_t v) {
              p.reads.push_back(QStringLiteral("A"));
              p.a = v;
          });
    t.Int16Clamped("B", 2, [&p] { return p.b; },
                   [&p](int16_t v) {
                       p.reads.push_back(QStringLiteral("B"));
                       p.b = v;
                   });
    t.Bool("C", false, [&p] { return p.flag; },
           [&p](bool v) {
               p.reads.push_back(QStringLiteral("C"));
               p.flag = v;
           });
    t.InSection(QStringLiteral("T"));
    t.Str("D", QStringLiteral("design"), [&p] { return p.text; },
          [&p](const QString& v) {
              p.reads.push_back(QStringLiteral("D"));
              p.text = v;
          });
    return t;
}

TEST_F(SettingsTableTest, AMissingFileGivesEveryDesignValue)
{
    Probe p;
    EXPECT_TRUE(Table(p).Read(ini));
    EXPECT_EQ(p.reads, (std::vector<QString>{"A", "B", "C", "D"}));
    EXPECT_EQ(p.a, 1);
    EXPECT_EQ(p.b, 2);
    EXPECT_FALSE(p.flag);
    EXPECT_EQ(p.text, QStringLiteral("design"));
}

TEST_F(SettingsTableTest, WritesInTheTablesOrderAndReadsBackWhatItWrote)
{
    Probe p;
    Table(p).Write(ini);
    EXPECT_EQ(File(), QByteArray("[S]\nA=7\nB=8\nC=True\n\n[T]\nD=kept\n"));
    Probe q;
    q.a = q.b = 0;
    q.flag = false;
    q.text.clear();
    EXPECT_TRUE(Table(q).Read(ini));
    EXPECT_EQ(q.a, 7);
    EXPECT_EQ(q.b, 8);
    EXPECT_TRUE(q.flag);
    EXPECT_EQ(q.text, QStringLiteral("kept"));
}

TEST_F(SettingsTableTest, AClampedValueIsHeldToSixteenBitsAndReportedAfterTheRest)
{
    // 70000 is above 32767, so B is stored as 32767 and Read answers false, yet D behind it is
    // still read. A and C are absent and take their design values.
    Store("[S]\nB=70000\n[T]\nD=after\n");
    Probe p;
    EXPECT_FALSE(Table(p).Read(ini));
    EXPECT_EQ(p.b, 32767);
    EXPECT_EQ(p.text, QStringLiteral("after")); // the reading went on
}

TEST_F(SettingsTableTest, APlainSixteenBitValueThatDoesNotFitStopsTheReadingThere)
{
    Store("[S]\nA=-40000\nB=-40000\n");
    int32_t a = 0, b = 0;
    TSettingsTable t(QStringLiteral("S"));
    t.Int("A", 1, [] { return 0; }, [&a](int32_t v) { a = v; });
    t.Int16("B", 2, [] { return 0; }, [&b](int16_t v) { b = v; });
    // C writes to the same b as the entry before it: had the reading gone on past B, its design
    // value 3 would stand there instead of 0.
    t.Int("C", 3, [] { return 0; }, [&b](int32_t v) { b = v; });
    EXPECT_THROW(t.Read(ini), RangeError);
    EXPECT_EQ(a, -40000);
    EXPECT_EQ(b, 0);
}

TEST_F(SettingsTableTest, ReadStepsGiveAnOrderOfTheirOwn)
{
    std::vector<int> reads;
    TSettingsTable t(QStringLiteral("S"));
    for (int i = 1; i <= 3; ++i) {
        const QByteArray key = QByteArray::number(i);
        // Key 1 gets read step 3, key 2 step 2 and key 3 step 1, so reading runs 3, 2, 1 while
        // writing keeps the order of listing.
        t.Int(key.constData(), i, [] { return 0; }, [&reads, i](int32_t) { reads.push_back(i); }).ReadAt(4 - i);
    }
    t.Read(ini);
    EXPECT_EQ(reads, (std::vector<int>{3, 2, 1}));
    t.Write(ini);
    EXPECT_EQ(File(), QByteArray("[S]\n1=0\n2=0\n3=0\n"));
}

TEST_F(SettingsTableTest, AnIncompleteReadOrderAndATwiceListedKeyAreRefused)
{
    TSettingsTable gap(QStringLiteral("S"));
    gap.Int("A", 0, [] { return 0; }, [](int32_t) {}).ReadAt(1);
    gap.Int("B", 0, [] { return 0; }, [](int32_t) {}).ReadAt(3);
    // Steps 1 and 3 leave step 2 empty. Later entries could still fill such a gap, so it is
    // refused at Read and not at ReadAt.
    EXPECT_THROW(gap.Read(ini), std::logic_error);

    TSettingsTable partly(QStringLiteral("S"));
    partly.Int("A", 0, [] { return 0; }, [](int32_t) {}).ReadAt(1);
    partly.Int("B", 0, [] { return 0; }, [](int32_t) {});
    EXPECT_THROW(partly.Read(ini), std::logic_error);

    TSettingsTable twice(QStringLiteral("S"));
    twice.Int("A", 0, [] { return 0; }, [](int32_t) {});
    // Keys are compared without regard to case, and another value type does not make them
    // distinct: a clashes with A as soon as it is added.
    EXPECT_THROW(twice.Bool("a", false, [] { return false; }, [](bool) {}), std::logic_error);
}

TEST_F(SettingsTableTest, AWriteOnlyKeyIsWrittenAndNeverRead)
{
    Store("[S]\nW=old\n");
    TSettingsTable t(QStringLiteral("S"));
    // A null setter makes the key write-only: it has no place in the read order, and its design
    // value is not used here.
    t.Str("W", QString(), [] { return QStringLiteral("new"); }, nullptr);
    EXPECT_TRUE(t.ReadOrder().empty());
    t.Write(ini);
    EXPECT_EQ(ini.ReadStr(QStringLiteral("S"), QStringLiteral("W"), QString()), QStringLiteral("new"));
}

} // namespace
