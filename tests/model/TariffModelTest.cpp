#include "model/TariffModel.h"
#include "ModelTestSupport.h"
#include "platform/Exception.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TariffModelTestAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The 330 field texts of the settings window for a rate table, in field order.
std::array<QString, RateCount> FieldTexts(const RateTable &rates)
{
    std::array<QString, RateCount> texts;
    for (int k = 1; k <= RateCount; ++k)
        texts[k - 1] = FloatToStr(rates[RateOfField(k).rateIndex()]);
    return texts;
}

class TariffModelTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("RODARO.INI"));
    SeparatorScope comma{QLatin1Char(',')};

    std::unique_ptr<TariffModel> Start()
    {
        auto model = std::make_unique<TariffModel>(path);
        model->SetDefaultRates();
        return model;
    }
};

} // namespace

TEST_F(TariffModelTest, NoFileGivesTheDefaultsAndCreatesNothing)
{
    const auto model = Start();
    EXPECT_EQ(model->Rates(), DefaultRateTable());
    EXPECT_EQ(model->RatesSaved(), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TariffModelTest, TheFlagDecidesWhetherRatesLoad)
{
    struct Case {
        const char *flagLine; // nullptr: no flag at all
        int ratesSaved;       // the running program's flag
        bool loaded;
    };
    const Case cases[] = {
        {"Zkouska=1", 0, true}, {"Zkouska=0", 1, false}, {"Zkouska=2", 1, false},
        {nullptr, 0, false},    {nullptr, 1, true},      {"Zkouska=x", 0, false},
        {"Zkouska=x", 1, true}, {"Zkouska=", 1, true},   {"Zkouska=-1", 1, false},
    };
    for (const Case &c : cases) {
        QByteArray bytes;
        if (c.flagLine)
            bytes += QByteArray("[ZKOUSKA]\n") + c.flagLine + "\n";
        bytes += "[EUROTEL]\nEr__Vs=1,25\n";
        WriteAll(path, bytes);
        TariffModel model(path);
        model.SetDefaultRates();
        TariffModelTestAccess::SetRatesSaved(model, c.ratesSaved);
        model.LoadRates();
        EXPECT_EQ(model.Rates()[0], c.loaded ? 1.25 : 10.4)
            << (c.flagLine ? c.flagLine : "no flag") << ", RatesSaved " << c.ratesSaved;
        EXPECT_EQ(model.RatesSaved(), c.ratesSaved) << "loading never changes the flag";
    }
}

TEST_F(TariffModelTest, MissingKeysKeepTheirCurrentRate)
{
    WriteAll(path, "[ZKOUSKA]\nZkouska=1\n[OSKAR]\nOoo__W=3\n[T_MOBILE]\nP200h__Tn=0,5\n");
    const auto model = Start();
    RateTable expected = DefaultRateTable();
    expected[329] = 3;
    expected[RateIndex(16, Tn)] = 0.5;
    EXPECT_EQ(model->Rates(), expected);
}

// A key the file lacks keeps the rate in force, as its own text read back (15 significant
// digits), not the built-in default: here the rates a load before this one put in force.
TEST_F(TariffModelTest, AMissingKeyKeepsTheRateInForceNotTheDefault)
{
    const auto model = Start();
    TariffModelTestAccess::SetRate(*model, 0, 99);
    TariffModelTestAccess::SetRate(*model, 1, 1.0 / 3);
    WriteAll(path, "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vn=7\n");
    model->LoadRates();
    EXPECT_EQ(model->Rates()[0], 99.0);
    EXPECT_EQ(model->Rates()[1], 0.333333333333333);
    EXPECT_EQ(model->Rates()[2], 7.0);
    EXPECT_EQ(model->Rates()[3], DefaultRateTable()[3]);
}

TEST_F(TariffModelTest, TheTextZeroLoadsAsAZeroRate)
{
    WriteAll(path, "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=0\nEr__Vm=0,00\n");
    const auto model = Start();
    EXPECT_EQ(model->Rates()[0], 0.0);
    EXPECT_EQ(model->Rates()[1], 0.0);
}

TEST_F(TariffModelTest, ABadTextRestoresTheDefaultsSilently)
{
    // The first rate loads before the bad one; none of it may survive.
    const QByteArray bytes = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1\nEr__Vm=1.5\n";
    for (const QByteArray &bad : {QByteArray("1,2.5"), QByteArray("1.2.5"), QByteArray(""),
                                  QByteArray("abc"), QByteArray("1 000,5")}) {
        WriteAll(path, QByteArray(bytes).replace("1.5", bad));
        int refreshed = 0;
        TariffModel model(path);
        model.SetRatesChangedCallback([&] { ++refreshed; });
        model.SetDefaultRates();
        EXPECT_EQ(model.Rates(), DefaultRateTable()) << bad.constData();
        EXPECT_EQ(model.RatesSaved(), 0);
        EXPECT_EQ(refreshed, 1);
        TIniFile check(path);
        EXPECT_EQ(check.Read().ReadString("ZKOUSKA", "Zkouska", {}), QStringLiteral("0"));
        EXPECT_EQ(check.Read().ReadString("EUROTEL", "Er__Vm", QStringLiteral("gone")),
                  QString(bad));
    }
}

// Rates are saved as typed, with the separator of the locale they were typed under; a start
// under the other separator must load them all and leave the file, flag included, as it was.
TEST_F(TariffModelTest, RatesSavedUnderOneSeparatorLoadUnderTheOther)
{
    RateTable edited = DefaultRateTable();
    for (std::size_t i = 0; i < edited.size(); ++i)
        edited[i] = double(i) / 8 + 0.01;
    const std::pair<QChar, QChar> switches[] = {{QLatin1Char(','), QLatin1Char('.')},
                                                {QLatin1Char('.'), QLatin1Char(',')}};
    for (const auto &[savedUnder, loadedUnder] : switches) {
        QFile::remove(path);
        {
            const SeparatorScope saving(savedUnder);
            Start()->SaveRates(FieldTexts(edited));
        }
        const QByteArray saved = ReadAll(path);
        ASSERT_TRUE(saved.contains(QByteArray("Er__Vm=0") + char(savedUnder.unicode()) + "135"));
        const SeparatorScope loading(loadedUnder);
        const auto model = Start();
        EXPECT_EQ(model->Rates(), edited) << "saved under '" << char(savedUnder.unicode()) << "'";
        model->LoadRates();
        EXPECT_EQ(model->Rates(), edited);
        EXPECT_EQ(ReadAll(path), saved) << "the load wrote the file";
    }
}

TEST_F(TariffModelTest, ASaveRoundTripsThroughTheFile)
{
    RateTable edited = DefaultRateTable();
    for (std::size_t i = 0; i < edited.size(); ++i)
        edited[i] = double(i) / 8 + 0.01; // every rate different, some with many digits
    {
        const auto model = Start();
        model->SaveRates(FieldTexts(edited));
        EXPECT_EQ(model->RatesSaved(), 1);
        model->LoadRates();
        EXPECT_EQ(model->Rates(), edited);
    }
    const auto restarted = Start();
    EXPECT_EQ(restarted->Rates(), edited);
    EXPECT_EQ(TIniFile(path).Read().ReadString("ZKOUSKA", "Zkouska", {}), QStringLiteral("1"));
}

TEST_F(TariffModelTest, TheFirstSaveHasTheFixedLayout)
{
    const auto model = Start();
    model->SaveRates(FieldTexts(DefaultRateTable()));
    const QByteArray expected = ReadAll(QStringLiteral(TEST_DATA_DIR "/first-save.ini"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReadAll(path).toStdString(), expected.toStdString());
}

TEST_F(TariffModelTest, RestoreWritesTheFlagAndKeepsTheSavedKeys)
{
    const auto model = Start();
    RateTable edited = DefaultRateTable();
    edited[0] = 1;
    model->SaveRates(FieldTexts(edited));
    model->LoadRates();
    ASSERT_EQ(model->Rates()[0], 1.0);

    model->RestoreDefaults(); // no settings window: no callback
    EXPECT_EQ(model->Rates(), DefaultRateTable());
    EXPECT_EQ(model->RatesSaved(), 0);
    TIniFile check(path);
    EXPECT_EQ(check.Read().ReadString("ZKOUSKA", "Zkouska", {}), QStringLiteral("0"));
    EXPECT_EQ(check.Read().ReadString("EUROTEL", "Er__Vs", {}), QStringLiteral("1"));
    EXPECT_EQ(Start()->Rates(), DefaultRateTable());
}

TEST_F(TariffModelTest, RestoreOnAFreshSystemWritesOnlyTheFlag)
{
    const auto model = Start();
    model->RestoreDefaults();
    const QByteArray text = ReadAll(path).replace("\r\n", "\n").trimmed();
    EXPECT_EQ(text, QByteArray("[ZKOUSKA]\nZkouska=0"));
}

TEST_F(TariffModelTest, EveryLoadSeesTheFileAsItIsNow)
{
    const auto model = Start();
    WriteAll(path, "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1\n");
    model->LoadRates();
    EXPECT_EQ(model->Rates()[0], 1.0);
    WriteAll(path, "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=2\n"); // same size
    model->LoadRates();
    EXPECT_EQ(model->Rates()[0], 2.0);
}

TEST_F(TariffModelTest, ARefusedWriteLeavesTheFileAsItWas)
{
    const auto model = Start();
    model->SaveRates(FieldTexts(DefaultRateTable()));
    const QByteArray before = ReadAll(path);
    auto texts = FieldTexts(DefaultRateTable());
    texts[200] = QStringLiteral("1\n[EUROTEL]");
    EXPECT_THROW(model->SaveRates(texts), Exception);
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(TariffModelTest, AFailedWriteIsReportedWithTheFileName)
{
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TariffModel model(dir.filePath(QStringLiteral("blocker/RODARO.INI")));
    model.SetDefaultRates();
    try {
        model.SaveRates(FieldTexts(DefaultRateTable()));
        FAIL() << "the save must fail";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("RODARO.INI"))) << e.what();
    }
    EXPECT_EQ(model.RatesSaved(), 1); // set before the write, as the save's first step
    EXPECT_THROW(model.RestoreDefaults(), Exception);
}

// A rate that is no number in a file that takes no write (here: a file size limit, since the
// tests run as root): every load gives the built-in rates and raises nothing, the failure is
// there to tell once for that text of the file, and the restore is written once the file takes
// it. (A calculation and the bills window used to stop at the failed restore.)
TEST_F(TariffModelTest, ARefusedRestoreStopsNoLoadAndIsToldOncePerText)
{
    const auto model = Start();
    model->SaveRates(FieldTexts(DefaultRateTable()));
    const QByteArray bad = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\nEr__Vm=abc\n";
    WriteAll(path, bad);
    int refreshed = 0;
    model->SetRatesChangedCallback([&] { ++refreshed; });
    {
        const FileSizeLimit limit(16);
        ASSERT_NO_THROW(model->LoadRates());
        EXPECT_EQ(model->Rates(), DefaultRateTable());
        EXPECT_EQ(model->RatesSaved(), 0);
        EXPECT_EQ(refreshed, 1);
        const auto problem = model->TakeUntoldProblem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->kind, TariffStartProblem::Kind::RestoreNotSaved);
        EXPECT_EQ(problem->error.Path(), path);
        EXPECT_FALSE(model->TakeUntoldProblem().has_value());
        // The same text again: the built-in rates, nothing more to tell.
        ASSERT_NO_THROW(model->LoadRates());
        EXPECT_EQ(model->Rates(), DefaultRateTable());
        EXPECT_FALSE(model->TakeUntoldProblem().has_value());
        EXPECT_EQ(ReadAll(path), bad);
    }
    model->LoadRates(); // the limit gone, the restore is written
    EXPECT_FALSE(model->TakeUntoldProblem().has_value());
    EXPECT_TRUE(ReadAll(path).contains("Zkouska=0"));
    EXPECT_EQ(model->Rates(), DefaultRateTable());
}

TEST_F(TariffModelTest, FirstNonNumberFindsTheFirstBadField)
{
    auto texts = FieldTexts(DefaultRateTable());
    EXPECT_EQ(TariffModel::FirstNonNumber(texts), std::nullopt);
    texts[300] = QStringLiteral("1.5");
    texts[200] = QString();
    EXPECT_EQ(TariffModel::FirstNonNumber(texts), 200);
}
