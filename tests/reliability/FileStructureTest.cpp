// The tariff file's structure: no field text changes it (a property test over random texts of
// the characters that could break a line, a section or a key), and a rewrite of a file that some
// other editor left odd keeps what it does not own and stops changing after one rewrite.

#include "IniStructure.h"
#include "ReliabilitySupport.h"
#include "model/TariffModel.h"
#include "platform/Exception.h"
#include "tests/common/SeparatorScope.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

class FileStructureTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    [[nodiscard]] QString Path() const { return dir_.filePath(QStringLiteral("RODARO.INI")); }

    QTemporaryDir dir_;
    SeparatorScope comma_{QLatin1Char(',')};
};

// Characters that mean something to a profile file or to a line, and ordinary ones between.
const std::vector<QString> &Pieces()
{
    static const std::vector<QString> pieces = {
        QStringLiteral("1"),       QStringLiteral(","),      QStringLiteral("."),
        QStringLiteral(" "),       QStringLiteral("\t"),     QStringLiteral("["),
        QStringLiteral("]"),       QStringLiteral("="),      QStringLiteral(";"),
        QStringLiteral("#"),       QStringLiteral("\""),     QStringLiteral("<<<"),
        QStringLiteral("\\"),      QStringLiteral("\n"),     QStringLiteral("\r"),
        QString(QChar(0)),         QStringLiteral("Ř"),      QStringLiteral("\u2028"),
        QStringLiteral("\u0085"),  QStringLiteral("\ufeff"), QStringLiteral("\U0001F600"),
        QStringLiteral("EUROTEL"), QStringLiteral("Er__Vs"), QStringLiteral("a")};
    return pieces;
}

QString RandomText(std::mt19937 &random)
{
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 6)(random);
    QString text;
    for (std::size_t i = 0; i < count; ++i)
        text +=
            Pieces()[std::uniform_int_distribution<std::size_t>(0, Pieces().size() - 1)(random)];
    return text;
}

QString TrimBlanks(QString text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!text.isEmpty() && blank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

TEST_F(FileStructureTest, NoFieldTextChangesTheFilesStructure)
{
    {
        TariffModel first(Path());
        first.SaveRates(DefaultFieldTexts());
    }
    std::mt19937 random(20021); // fixed: a failure repeats
    int refusals = 0;
    for (int round = 0; round < 300; ++round) {
        FieldTexts texts = DefaultFieldTexts();
        for (int n = 0; n < 12; ++n)
            texts[std::uniform_int_distribution<std::size_t>(0, RateCount - 1)(random)] =
                RandomText(random);
        const bool mustRefuse = std::any_of(texts.begin(), texts.end(), BreaksALine);
        const QByteArray before = FileBytes(Path());

        TariffModel model(Path());
        bool refused = false;
        try {
            model.SaveRates(texts);
        } catch (const Exception &) {
            refused = true;
        }
        ASSERT_EQ(refused, mustRefuse) << "round " << round;
        const QByteArray after = FileBytes(Path());
        if (refused) {
            ++refusals;
            ASSERT_EQ(after, before) << "round " << round;
            continue;
        }
        const IniStructure written =
            ParseIniStructure({after.constData(), std::size_t(after.size())});
        const IniStructure expected = ExpectedSaveStructure(texts);
        ASSERT_EQ(written.sections, expected.sections) << "round " << round;
        ASSERT_EQ(written.entries, expected.entries) << "round " << round;
        ASSERT_TRUE(written.strayLines.empty()) << "round " << round;
        // The program's own reader gets each text back, less the blanks a profile file trims.
        const IniText reread = model.IniFile().Read();
        for (int k = 1; k <= RateCount; ++k) {
            const FieldRate field = RateOfField(k);
            ASSERT_EQ(reread.ReadString(InfoOf(field.tariff->op).section,
                                        RateKey(*field.tariff, field.column), {}),
                      TrimBlanks(texts[static_cast<std::size_t>(k - 1)]).toUtf8())
                << "round " << round << ", Edit" << k;
        }
    }
    EXPECT_GT(refusals, 0);
    EXPECT_LT(refusals, 300);
}

// Loads `bytes` (its flag 1 and a rate that is no number make the load restore the defaults,
// which rewrites the file) and returns the rewritten file.
QByteArray RewriteByRestore(const QString &path)
{
    TariffModel model(path);
    model.SetDefaultRates();
    EXPECT_EQ(model.RatesSaved(), 0);
    return FileBytes(path);
}

// A "[name" line that lacks its ']' is no section; the keys after it stay where they were and
// the line stays as it was. (The reader used to run the name on to the next key and the writer
// then wrote that name with its line break, adding a line at every save.)
TEST_F(FileStructureTest, BrokenSectionLineSurvivesRewrite)
{
    const QByteArray original = "[ZKOUSKA]\nZkouska=1\n[Notes\nnote=a\nnote2=b\n[EUROTEL]\n"
                                "Er__Vs=x\n";
    ASSERT_TRUE(PutFileBytes(Path(), original));
    const QByteArray first = RewriteByRestore(Path());
    const IniStructure before = ParseIniStructure(original.constData());
    IniStructure expected = before;
    expected.entries.front().value = "0";
    const IniStructure after = ParseIniStructure(first.constData());
    EXPECT_EQ(after.entries, expected.entries) << first.constData();
    EXPECT_EQ(after.strayLines, before.strayLines) << first.constData();

    ASSERT_TRUE(PutFileBytes(Path(), QByteArray(first).replace("Zkouska=0", "Zkouska=1")));
    EXPECT_EQ(RewriteByRestore(Path()), first);
}

// Two "[Z" lines without their ']', a comment above each: the reader names each such section
// after the header and the key or comment line that follows it, so the two stay apart. A
// rewrite keeps each key's value in its own section. (The writer used to put the comment below
// the header, which made both sections read back as "Z\n; kept", one value replacing the other.)
TEST_F(FileStructureTest, BrokenSectionsWithTheSameLineStayApart)
{
    const QByteArray shapes[] = {
        "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=x\n; kept\n[Z\na=1\nk=2,8\n"
        "; kept\n[Z\nb=1\nk=3,78\n",
        "[ZKOUSKA]\r\nZkouska=1\r\n[EUROTEL]\r\nEr__Vs=x\r\n; kept\r\n[Z\r\nstray\r\n"
        "a=1\r\nk=2,8\r\n[Z\r\n; below\r\nk=3,78\r\n",
    };
    for (const QByteArray &original : shapes) {
        SCOPED_TRACE(original.toStdString());
        ASSERT_TRUE(PutFileBytes(Path(), original));
        const QByteArray first = RewriteByRestore(Path());
        EXPECT_TRUE(first.contains("k=2,8")) << first.constData();
        EXPECT_TRUE(first.contains("k=3,78")) << first.constData();
        ASSERT_TRUE(PutFileBytes(Path(), QByteArray(first).replace("Zkouska=0", "Zkouska=1")));
        const QByteArray second = RewriteByRestore(Path());
        EXPECT_TRUE(second.contains("k=2,8")) << second.constData();
        EXPECT_TRUE(second.contains("k=3,78")) << second.constData();
        EXPECT_EQ(second, first);
    }
}

// Files as other editors leave them: each rewrite after the first gives the same bytes, and
// every line that is no key ("key only", "[]", a header with text after its ']') stays as it was.
// (The rewrite used to drop such lines.)
TEST_F(FileStructureTest, RewriteOfAnOddFileIsStable)
{
    const QByteArray odd[] = {
        "\xef\xbb\xbf[ZKOUSKA]\r\nZkouska=1\r\n[EUROTEL]\r\nEr__Vs = x \r\n",
        "; opening\n\n[ZKOUSKA]\n; flag\nZkouska=1\n[Other]\nk=v\n[EUROTEL]\nEr__Vs=x\n; end\n",
        "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1\n[EUROTEL]\nEr__Vs=x\n[zkouska]\nZKOUSKA=1\n",
        "top=1\n[ZKOUSKA]\nZkouska=1\nkey only\n[]\nempty=1\n[EUROTEL]\nEr__Vs=x",
        "[ZKOUSKA]\rZkouska=1\r[EUROTEL]\rEr__Vs=x\r",
        "[ZKOUSKA]\nZkouska=1\n  [ Spaced ] trailing\nk=v\n[EUROTEL]\nEr__Vs=x\n",
    };
    for (const QByteArray &bytes : odd) {
        SCOPED_TRACE(bytes.toStdString());
        ASSERT_TRUE(PutFileBytes(Path(), bytes));
        const QByteArray first = RewriteByRestore(Path());
        ASSERT_TRUE(PutFileBytes(Path(), QByteArray(first).replace("Zkouska=0", "Zkouska=1")));
        EXPECT_EQ(RewriteByRestore(Path()), first);
        EXPECT_EQ(
            ParseIniStructure(first.constData()).strayLines,
            ParseIniStructure(QByteArray(bytes).replace("\xef\xbb\xbf", "").constData()).strayLines)
            << first.constData();
    }
}

// A NUL byte in the file (a damaged file) is no end of the text: the value holding it is no
// number, so the load falls back to the defaults, and what follows the NUL is still seen and
// kept. (The reader used to stop at the NUL: "1<NUL>,5" loaded as 1 and the rest of the file
// was lost at the next save.)
template <std::size_t N> QByteArray WithNul(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

TEST_F(FileStructureTest, NulByteIsNoEndOfTheText)
{
    const QByteArray damaged = WithNul("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1\0,5\n"
                                       "[OSKAR]\nOoo__W=7\n");
    ASSERT_TRUE(PutFileBytes(Path(), damaged));
    TariffModel model(Path());
    model.SetDefaultRates();
    EXPECT_EQ(model.Rates()[0], 10.4) << "a text with a NUL in it was read as a number";
    const QByteArray after = FileBytes(Path());
    EXPECT_TRUE(after.contains("Zkouska=0")) << after.constData();
    EXPECT_TRUE(after.contains("[OSKAR]\nOoo__W=7\n")) << "the file's end was lost";

    // With the flag set again, the keys after the NUL load.
    ASSERT_TRUE(PutFileBytes(Path(), WithNul("[ZKOUSKA]\nZkouska=1\n; \0\n[OSKAR]\nOoo__W=7\n")));
    model.LoadRates();
    EXPECT_EQ(model.Rates()[RateIndex(29, W)], 7);
}

} // namespace
