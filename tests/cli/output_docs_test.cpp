// What the helps, the refusal, the manual page, the README and the JSON schema say of the
// outputs is what the tables of fields and formats hold: a field or a format added to
// the tables and not to the documents fails here.
#include "cli/command_line.h"
#include "cli/npc_formats.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString SourceFile(const char* path)
{
    QFile f(QStringLiteral(QUORL_SOURCE_DIR "/") + QLatin1String(path));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class Captured : public TCommandStreams {
public:
    bool Out(QByteArrayView bytes) override
    {
        out += QString::fromUtf8(bytes.toByteArray());
        return true;
    }
    void Err(QByteArrayView bytes) override { err += QString::fromUtf8(bytes.toByteArray()); }
    QString out, err;
};

QString NoSheets(const TSheetJob&) { return QStringLiteral("none"); }

Captured Quorl(const QStringList& args)
{
    Captured c;
    RunCommandLine(QStringList{QStringLiteral("quorl")} + args, c, NoSheets);
    return c;
}

QStringList FormatNames()
{
    QStringList names;
    for (const TOutputFormatEntry& f : kOutputFormats)
        names << QString::fromLatin1(f.Name);
    return names;
}

TEST(OutputDocuments, EveryDocumentListsTheFormatsOfTheTable)
{
    const QString listed = FormatNames().join(u'|');
    // The README and the manual page write them "--format text|json|csv".
    const QString readme = SourceFile("README.md");
    ASSERT_FALSE(readme.isEmpty());
    static const QRegularExpression inReadme(QStringLiteral(R"(`--format ([a-z|]+))"));
    int seen = 0;
    for (auto it = inReadme.globalMatch(readme); it.hasNext(); ++seen)
        EXPECT_EQ(it.next().captured(1), listed);
    EXPECT_GE(seen, 2); // characters and monsters
    // ...and then say what each is, in the table's order: "`text` (...), `json` (...) or `csv` (...)".
    QStringList described;
    for (const QString& name : FormatNames())
        described << QStringLiteral("`%1`\\s+\\([^;]*?").arg(name);
    const QRegularExpression inProse(described.join(QString()));
    EXPECT_TRUE(inProse.match(readme).hasMatch()) << inProse.pattern().toStdString();

    const QString manual = SourceFile("packaging/quorl.6.in");
    static const QRegularExpression inManual(QStringLiteral(R"re(\\-\\-format "\s*([^"]+)")re"));
    seen = 0;
    for (auto it = inManual.globalMatch(manual); it.hasNext(); ++seen)
        EXPECT_EQ(it.next().captured(1).replace(QStringLiteral("\\fR|\\fP"), QStringLiteral("|")), listed);
    EXPECT_GE(seen, 1);

    // The program's help names them, as a sentence does, among what npc writes.
    QStringList titles;
    for (const TOutputFormatEntry& f : kOutputFormats)
        titles << QString::fromLatin1(f.Title);
    EXPECT_EQ(FormatNames(), titles.join(u' ').toLower().split(u' '));
    const QString top = Quorl({QStringLiteral("--help")}).out.simplified();
    EXPECT_TRUE(top.contains(QStringLiteral("npc roll characters under the NPC generator's rules, as ") + titles.join(QStringLiteral(", "))
                             + QStringLiteral(", a PDF")))
        << top.toStdString();

    // The help of each command that takes --format, and the refusal of another name.
    const QString spoken = OutputFormatNames();
    EXPECT_TRUE(spoken.startsWith(FormatNames().first()) && spoken.endsWith(FormatNames().last()));
    for (const char* command : {"npc", "monsters"}) {
        const QString help = Quorl({QString::fromLatin1(command), QStringLiteral("--help")}).out;
        EXPECT_TRUE(help.contains(QStringLiteral("--format F        ") + OutputFormatNames(true))) << help.toStdString();
        const QString refusal = Quorl({QString::fromLatin1(command), QStringLiteral("--format"), QStringLiteral("xml")}).err;
        EXPECT_TRUE(refusal.contains(QStringLiteral("is not a format; give ") + spoken + u'\n')) << refusal.toStdString();
        for (const QString& name : FormatNames())
        {
            QStringList args{QString::fromLatin1(command), QStringLiteral("--format"), name.toUpper()};
            if (QLatin1String(command) == QLatin1String("npc"))
                args << QStringLiteral("--name") << QStringLiteral("x");
            EXPECT_TRUE(Quorl(args).err.isEmpty()) << command << " " << name.toStdString();
        }
    }
}

TEST(OutputDocuments, TheSchemaDescribesTheFieldsOfTheTable)
{
    const QJsonObject schema = QJsonDocument::fromJson(SourceFile("docs/npc.schema.json").toUtf8()).object();
    const QJsonObject item = schema[QStringLiteral("items")].toObject();
    QStringList keys;
    for (const TCharacterField& f : kCharacterFields)
        keys << QString::fromLatin1(f.JsonKey);
    keys << QString::fromLatin1(kSavesJsonKey) << QString::fromLatin1(kSpellsJsonKey);
    QStringList sorted = keys;
    sorted.sort(); // as QJsonObject lists its keys
    EXPECT_EQ(item[QStringLiteral("properties")].toObject().keys(), sorted);
    QStringList required;
    for (const QJsonValue& v : item[QStringLiteral("required")].toArray())
        required << v.toString();
    EXPECT_EQ(required, keys); // in the order the output gives them

    QStringList saves;
    for (const TCharacterField& f : kSaveFields)
        saves << QString::fromLatin1(f.JsonKey);
    saves.sort();
    EXPECT_EQ(item[QStringLiteral("properties")][QLatin1String(kSavesJsonKey)][QStringLiteral("properties")].toObject().keys(),
              saves);
}

} // namespace
