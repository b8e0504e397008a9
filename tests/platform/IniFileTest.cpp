#include "platform/IniFile.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "tests/common/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace
{

// "K12": built by appending, which GCC 12's -Wrestrict does not mistake for an overlapping copy
// as it does `"K" + std::to_string(i)` in optimised builds.
std::string NumberedKey(const char *prefix, std::size_t i)
{
    return std::string(prefix).append(std::to_string(i));
}

class IniFileTest : public ::testing::Test
{
protected:
    [[nodiscard]] QString Path(const QString &name = QStringLiteral("RODARO.INI")) const
    {
        return dir_.filePath(name);
    }

    static void WriteRaw(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray ReadRaw(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static struct stat StatOf(const QString &path)
    {
        struct stat st = {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st;
    }

    [[nodiscard]] QStringList DirectoryEntries() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

// Expects `action` to raise FileError of `failure` on `path` whose message names every one of
// `parts`. The platform's messages are neutral: the file, what failed and the system's reason.
template <typename Action>
void ExpectFileError(Action &&action, FileError::Failure failure, const QString &path,
                     const QStringList &parts = {})
{
    try {
        action();
        ADD_FAILURE() << "no FileError raised";
    } catch (const FileError &error) {
        EXPECT_EQ(error.What(), failure) << error.what();
        EXPECT_EQ(error.Path(), path) << error.what();
        for (const QString &part : parts)
            EXPECT_TRUE(error.Message().contains(part))
                << error.what() << " does not name " << part.toStdString();
    }
}

TEST_F(IniFileTest, ConstructionAndReadingCreateNothing)
{
    const QString path = Path(QStringLiteral("sub/RODARO.INI"));
    TIniFile file(path);
    EXPECT_EQ(file.FileName(), path);
    EXPECT_EQ(file.ReadString("ZKOUSKA", "Zkouska", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(file.ReadInteger("ZKOUSKA", "Zkouska", 7), 7);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("sub"))));
}

TEST_F(IniFileTest, ReadStringTellsAbsentFromEmpty)
{
    WriteRaw(Path(), "[A]\nEmpty=\nBlank=   \nWhole= 10,4 ; no comment = here \n");
    TIniFile file(Path());
    const QString def = QStringLiteral("default");
    struct Case {
        const char *section;
        const char *key;
        QString expected;
    };
    const Case cases[] = {
        {"A", "Empty", QString()},
        {"A", "Blank", QString()},
        {"A", "Missing", def},
        {"B", "Empty", def},
        // Only the spaces around the value go; ';' and '=' inside it are text.
        {"A", "Whole", QStringLiteral("10,4 ; no comment = here")},
    };
    for (const Case &c : cases) {
        const QString got = file.ReadString(c.section, c.key, def);
        EXPECT_EQ(got, c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(got.isEmpty(), c.expected.isEmpty());
    }
}

TEST_F(IniFileTest, ReadIntegerTakesOnlyAWholeDecimalInteger)
{
    constexpr int def = -77;
    const std::vector<std::pair<QByteArray, int>> cases = {
        {"1", 1},
        {" 1 ", 1},
        {"\t5\t", 5},
        {"-3", -3},
        {"+4", 4},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"x", def},
        {"1.0", def},
        {"1,0", def},
        {"", def},
        {"99999999999", def},
        {"2147483648", def},
        {"1x", def},
        {"1 2", def},
        {"- 1", def},
        {"+-1", def},
        {"--1", def},
        {"-", def},
        {"0x10", def},
    };
    QByteArray content = "[N]\n";
    for (size_t i = 0; i < cases.size(); ++i)
        content += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].first + "\n";
    WriteRaw(Path(), content);

    TIniFile file(Path());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string key = NumberedKey("K", i);
        EXPECT_EQ(file.ReadInteger("N", key, def), cases[i].second)
            << "text \"" << cases[i].first.toStdString() << "\"";
    }
    EXPECT_EQ(file.ReadInteger("N", "Absent", def), def);
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    WriteRaw(Path(), "[Zkouska]\nZKOUSKA=1\n");
    TIniFile file(Path());
    EXPECT_EQ(file.ReadInteger("ZKOUSKA", "zkouska", 0), 1);
    file.WriteString("zkouska", "Zkouska", QStringLiteral("2"));
    EXPECT_EQ(ReadRaw(Path()), QByteArray("[Zkouska]\nZKOUSKA=2\n"));
}

TEST_F(IniFileTest, ReadsSeeTheFileAsItIsNow)
{
    WriteRaw(Path(), "[A]\nk=1\n");
    TIniFile file(Path());
    EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("1"));

    // Rewritten in place with the same size, and the old modification time put back.
    const struct stat before = StatOf(Path());
    WriteRaw(Path(), "[A]\nk=2\n");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path()).constData(), times, 0), 0);
    EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("2"));

    // Replaced by another file under the same name.
    WriteRaw(Path(QStringLiteral("new")), "[A]\nk=3\n");
    ASSERT_TRUE(QFile::remove(Path()));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("new")), Path()));
    EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("3"));

    ASSERT_TRUE(QFile::remove(Path()));
    EXPECT_EQ(file.ReadString("A", "k", QStringLiteral("gone")), QStringLiteral("gone"));
}

TEST_F(IniFileTest, ReadSnapshotLooksAtTheDiskOnce)
{
    WriteRaw(Path(), "[A]\nk=1\n");
    TIniFile file(Path());
    {
        const TIniFile::ReadSnapshot snapshot(file);
        EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("1"));
        WriteRaw(Path(), "[A]\nk=22\n");
        EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("1"));
    }
    EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("22"));
}

TEST_F(IniFileTest, AValueReadsAsAllItsCharacters)
{
    // A byte order mark at a value's start and a cut-off sequence at its end both stay visible,
    // so such a rate is no number instead of a quietly different one.
    WriteRaw(Path(), "[EUROTEL]\nEr__Vs=\xEF\xBB\xBF"
                     "2,8\nEr__Vm=2,8\xD2\nEr__Vn=\xEF\xBB\xBF"
                     "2,8\xD2\n");
    TIniFile file(Path());
    EXPECT_EQ(file.ReadString("EUROTEL", "Er__Vs", {}), QStringLiteral("\uFEFF"
                                                                       "2,8"));
    EXPECT_EQ(file.ReadString("EUROTEL", "Er__Vm", {}), QStringLiteral("2,8\uFFFD"));
    EXPECT_EQ(file.ReadString("EUROTEL", "Er__Vn", {}), QStringLiteral("\uFEFF"
                                                                       "2,8\uFFFD"));
}

TEST_F(IniFileTest, LoadsBomAndCrLfAndKeepsWhatItDoesNotWrite)
{
    WriteRaw(Path(), "\xEF\xBB\xBF; Sazby upraven\xC3\xA9 ru\xC4\x8Dn\xC4\x9B\r\n"
                     "\r\n"
                     "; Eurotel\r\n"
                     "[EUROTEL]\r\n"
                     "Er__Vs=10,4\r\n"
                     "; pozn\xC3\xA1mka\r\n"
                     "Neznamy=ponechat\r\n"
                     "Er__Vm=3\r\n"
                     "\r\n"
                     "[JINY]\r\n"
                     "X=1\r\n"
                     "; na konci\r\n");
    TIniFile file(Path());
    EXPECT_EQ(file.ReadString("EUROTEL", "Er__Vs", {}), QStringLiteral("10,4"));
    EXPECT_EQ(file.ReadString("EUROTEL", "Er__Vm", {}), QStringLiteral("3"));

    file.WriteString("EUROTEL", "Er__Vs", QStringLiteral("11 Kč"));
    file.WriteString("ZKOUSKA", "Zkouska", QStringLiteral("1"));

    // Written back without the BOM and with LF line ends; every line keeps its place, the new
    // section follows the last line after a blank line.
    EXPECT_EQ(ReadRaw(Path()), QByteArray("; Sazby upraven\xC3\xA9 ru\xC4\x8Dn\xC4\x9B\n"
                                          "\n"
                                          "; Eurotel\n"
                                          "[EUROTEL]\n"
                                          "Er__Vs=11 K\xC4\x8D\n"
                                          "; pozn\xC3\xA1mka\n"
                                          "Neznamy=ponechat\n"
                                          "Er__Vm=3\n"
                                          "\n"
                                          "[JINY]\n"
                                          "X=1\n"
                                          "; na konci\n"
                                          "\n"
                                          "[ZKOUSKA]\n"
                                          "Zkouska=1\n"));
    EXPECT_EQ(TIniFile(Path()).ReadString("EUROTEL", "Er__Vs", {}), QStringLiteral("11 Kč"));
}

TEST_F(IniFileTest, LoadsUtf16WithByteOrderMark)
{
    const QString text = QStringLiteral("[EUROTEL]\r\nEr__Vs=10,4\r\nPozn=Kč\r\n");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        WriteRaw(Path(), encoder(text));
        TIniFile file(Path());
        EXPECT_EQ(file.ReadString("EUROTEL", "Er__Vs", {}), QStringLiteral("10,4"));
        EXPECT_EQ(file.ReadString("EUROTEL", "Pozn", {}), QStringLiteral("Kč"));
    }
}

// A duplicate key reads as its last value; a write changes that line, and every line stays.
TEST_F(IniFileTest, DuplicateKeyReadsAsItsLastValue)
{
    WriteRaw(Path(), "[A]\nk=1\nm=2\nK=3\n");
    TIniFile file(Path());
    EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("3"));
    file.WriteString("A", "m", QStringLiteral("4"));
    EXPECT_EQ(ReadRaw(Path()), QByteArray("[A]\nk=1\nm=4\nK=3\n"));
    file.WriteString("A", "k", QStringLiteral("5"));
    EXPECT_EQ(ReadRaw(Path()), QByteArray("[A]\nk=1\nm=4\nK=5\n"));
    EXPECT_EQ(TIniFile(Path()).ReadString("A", "K", {}), QStringLiteral("5"));
}

// A file written from scratch: sections and keys in the order first written, "key=value" with
// no spaces, one blank line between sections; a key written again keeps its place.
TEST_F(IniFileTest, FileWrittenFromScratchKeepsTheOrderOfFirstWrites)
{
    TIniFile file(Path(QStringLiteral("new/RODARO.INI")));
    file.WriteString("ZKOUSKA", "Zkouska", QStringLiteral("1"));
    file.WriteString("EUROTEL", "Er__Vs", QStringLiteral("10,4"));
    file.WriteString("EUROTEL", "Er__Vm", QStringLiteral("2"));
    file.WriteString("ZKOUSKA", "Zkouska", QStringLiteral("0"));
    file.WriteString("EUROTEL", "Er__Vs", QString());
    EXPECT_EQ(ReadRaw(file.FileName()),
              QByteArray("[ZKOUSKA]\nZkouska=0\n\n[EUROTEL]\nEr__Vs=\nEr__Vm=2\n"));
}

TEST_F(IniFileTest, EveryWriteOutsideABatchReplacesTheFile)
{
    TIniFile file(Path());
    file.WriteString("A", "k", QStringLiteral("1"));
    const ino_t first = StatOf(Path()).st_ino;
    file.WriteString("A", "k", QStringLiteral("2"));
    EXPECT_NE(StatOf(Path()).st_ino, first);
    EXPECT_EQ(ReadRaw(Path()), QByteArray("[A]\nk=2\n"));
    EXPECT_EQ(DirectoryEntries(), QStringList{QStringLiteral("RODARO.INI")});
}

TEST_F(IniFileTest, BatchWritesOnceAtCommit)
{
    WriteRaw(Path(), "[A]\nk=1\n");
    const ino_t original = StatOf(Path()).st_ino;
    TIniFile file(Path());
    {
        TIniFile::WriteBatch batch(file);
        file.WriteString("A", "k", QStringLiteral("2"));
        file.WriteString("B", "m", QStringLiteral("3"));
        EXPECT_EQ(file.ReadString("B", "m", {}), QStringLiteral("3"));
        EXPECT_EQ(ReadRaw(Path()), QByteArray("[A]\nk=1\n"));
        EXPECT_EQ(StatOf(Path()).st_ino, original);
        batch.Commit();
    }
    EXPECT_EQ(ReadRaw(Path()), QByteArray("[A]\nk=2\n\n[B]\nm=3\n"));
    EXPECT_NE(StatOf(Path()).st_ino, original);

    const ino_t committed = StatOf(Path()).st_ino;
    TIniFile::WriteBatch(file).Commit();
    EXPECT_EQ(StatOf(Path()).st_ino, committed) << "a batch without writes rewrote the file";
}

TEST_F(IniFileTest, DroppedBatchLeavesFileAndMemoryAsOnDisk)
{
    WriteRaw(Path(), "[A]\nk=1\n");
    const QByteArray before = ReadRaw(Path());
    TIniFile file(Path());
    {
        TIniFile::WriteBatch batch(file);
        file.WriteString("A", "k", QStringLiteral("2"));
        file.WriteString("B", "m", QStringLiteral("3"));
    }
    EXPECT_EQ(ReadRaw(Path()), before);
    EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("1"));
    EXPECT_EQ(file.ReadString("B", "m", QStringLiteral("none")), QStringLiteral("none"));

    // A later write must not carry the dropped ones along.
    file.WriteString("A", "n", QStringLiteral("4"));
    EXPECT_EQ(ReadRaw(Path()), QByteArray("[A]\nk=1\nn=4\n"));
}

TEST_F(IniFileTest, WriteToAnImpossiblePlaceRaisesExceptionNamingFileAndReason)
{
    WriteRaw(Path(QStringLiteral("plain")), "not a directory");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("RODARO.INI")));
    struct Case {
        QString path;
        QString reason;
        FileError::Failure failure; // a folder in the file's place cannot even be read
    };
    const Case cases[] = {
        {Path(QStringLiteral("plain/RODARO.INI")), QStringLiteral("Not a directory"),
         FileError::Failure::Replace},
        {Path(QStringLiteral("plain/sub/RODARO.INI")), QStringLiteral("Not a directory"),
         FileError::Failure::Replace},
        {Path(), QStringLiteral("Is a directory"), FileError::Failure::Read},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TIniFile file(c.path);
        ExpectFileError([&] { file.WriteString("A", "k", QStringLiteral("1")); }, c.failure, c.path,
                        {c.path, c.reason});
        ExpectFileError(
            [&] {
                TIniFile::WriteBatch batch(file);
                file.WriteString("A", "k", QStringLiteral("1"));
                batch.Commit();
            },
            c.failure, c.path, {c.reason});
    }
    EXPECT_EQ(ReadRaw(Path(QStringLiteral("plain"))), QByteArray("not a directory"));
    EXPECT_TRUE(QFileInfo(Path()).isDir());
    EXPECT_TRUE(QDir(Path()).isEmpty());
}

TEST_F(IniFileTest, FailedWriteLeavesOldFileAndMemoryAsTheyWere)
{
    const QByteArray before = "; kept\n[A]\nk=1\n";
    WriteRaw(Path(), before);
    TIniFile file(Path());
    const QString longValue(200, QLatin1Char('9'));
    {
        const FileSizeLimit limit(64);
        ExpectFileError([&] { file.WriteString("A", "k", longValue); }, FileError::Failure::Replace,
                        Path(), {QStringLiteral("File too large")});
        ExpectFileError(
            [&] {
                TIniFile::WriteBatch batch(file);
                file.WriteString("A", "k", QStringLiteral("2"));
                file.WriteString("B", "m", longValue);
                batch.Commit();
            },
            FileError::Failure::Replace, Path(), {QStringLiteral("File too large")});
    }
    EXPECT_EQ(ReadRaw(Path()), before);
    EXPECT_EQ(DirectoryEntries(), QStringList{QStringLiteral("RODARO.INI")});
    EXPECT_EQ(file.ReadString("A", "k", {}), QStringLiteral("1"));
    EXPECT_EQ(file.ReadString("B", "m", QStringLiteral("none")), QStringLiteral("none"));
}

TEST_F(IniFileTest, ValueWithLineBreakOrNulIsRefusedAndNothingWritten)
{
    const QByteArray before = "[A]\nk=1\n";
    WriteRaw(Path(), before);
    TIniFile file(Path());
    using enum FileError::Failure;
    const std::pair<QString, FileError::Failure> refused[] = {
        {QStringLiteral("1\n[B]"), LineBreakInValue},
        {QStringLiteral("1\rx=2"), LineBreakInValue},
        {QStringLiteral("\r\n"), LineBreakInValue},
        {QStringLiteral("1") + QChar(u'\0') + QStringLiteral("2"), NulInValue},
    };
    for (const auto &[valueOfRow, failure] : refused) {
        const QString &value =
            valueOfRow; // a lambda may not capture a structured binding (clang 14)
        SCOPED_TRACE(value.toStdString());
        ExpectFileError([&] { file.WriteString("A", "k", value); }, failure, Path(),
                        {QStringLiteral("'k'")});
        TIniFile::WriteBatch batch(file);
        file.WriteString("A", "other", QStringLiteral("5"));
        EXPECT_THROW(file.WriteString("A", "k", value), Exception);
        // Even a caller that goes on to commit stores nothing of the batch.
        EXPECT_THROW(batch.Commit(), Exception);
    }
    EXPECT_EQ(ReadRaw(Path()), before);
    EXPECT_EQ(file.ReadString("A", "other", QStringLiteral("none")), QStringLiteral("none"));
}

TEST_F(IniFileTest, NamesThatWouldReadBackAsSomethingElseAreRefused)
{
    TIniFile file(Path());
    const std::pair<const char *, const char *> refused[] = {
        {"", "k"},    {"A]", "k"}, {"[A", "k"}, {"A B", "k"}, {"A", ""},
        {"A", "k=v"}, {"A", ";k"}, {"A", "#k"}, {"A", "[k"},  {"A", "k\n"},
    };
    for (const auto &row : refused) {
        const char *const section = row.first;
        const char *const key = row.second;
        SCOPED_TRACE(std::string(section) + "/" + key);
        ExpectFileError([&] { file.WriteString(section, key, QStringLiteral("1")); },
                        FileError::Failure::InvalidName, Path());
    }
    EXPECT_FALSE(QFileInfo::exists(Path()));
}

QString TrimmedOfBlanks(const QString &value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(value[first]))
        ++first;
    while (last > first && blank(value[last - 1]))
        --last;
    return value.mid(first, last - first);
}

// No value text can add a line, a key or a section: whatever is written reads back as itself,
// save the spaces and tabs around it, which the reader trims.
TEST_F(IniFileTest, NoValueTextChangesTheFilesStructure)
{
    const QString pieces[] = {
        QStringLiteral("["),      QStringLiteral("]"),      QStringLiteral("[S]"),
        QStringLiteral("="),      QStringLiteral("K0="),    QStringLiteral(";"),
        QStringLiteral("#"),      QStringLiteral("<<<"),    QStringLiteral("END_OF_TEXT"),
        QStringLiteral(" "),      QStringLiteral("\t"),     QStringLiteral("\""),
        QStringLiteral("\\"),     QStringLiteral("ě"),      QStringLiteral("\x01"),
        QStringLiteral("\u00A0"), QStringLiteral("\uFEFF"), QStringLiteral("\u2028"),
        QStringLiteral("\u0085"), QStringLiteral("\v\f"),   QStringLiteral("10,4"),
    };
    std::mt19937 random(20240501);
    std::uniform_int_distribution<size_t> pieceCount(0, 8);
    std::uniform_int_distribution<size_t> pieceIndex(0, std::size(pieces) - 1);
    std::vector<QString> values;
    for (const QString &piece : pieces)
        values.push_back(piece);
    while (values.size() < 400) {
        QString value;
        for (size_t n = pieceCount(random); n > 0; --n)
            value += pieces[pieceIndex(random)];
        values.push_back(value);
    }

    {
        TIniFile file(Path());
        TIniFile::WriteBatch batch(file);
        for (size_t i = 0; i < values.size(); ++i)
            file.WriteString("S", NumberedKey("K", i), values[i]);
        file.WriteString("T", "Z", QStringLiteral("end"));
        batch.Commit();
    }

    const QList<QByteArray> lines = ReadRaw(Path()).split('\n');
    ASSERT_EQ(lines.size(), qsizetype(values.size() + 5)); // 2 headers, blank, Z, final empty
    EXPECT_EQ(lines.front(), QByteArray("[S]"));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(
            lines[qsizetype(i) + 1].startsWith("K" + QByteArray::number(qulonglong(i)) + "="))
            << lines[qsizetype(i) + 1].toStdString();
    EXPECT_EQ(lines.mid(qsizetype(values.size()) + 1), (QList<QByteArray>{"", "[T]", "Z=end", ""}));

    TIniFile reread(Path());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(reread.ReadString("S", NumberedKey("K", i), QStringLiteral("absent")),
                  TrimmedOfBlanks(values[i]))
            << "value " << values[i].toStdString();
    EXPECT_EQ(reread.ReadString("T", "Z", {}), QStringLiteral("end"));
}

// Puts the application's configuration folder under `home` for the life of the object, as the
// program names itself at start-up.
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(const QString &home)
        : home_(qgetenv("HOME")), applicationName_(QCoreApplication::applicationName())
    {
        qputenv("HOME", QFile::encodeName(home));
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("Rodaro"));
    }
    ~ScopedEnvironment()
    {
        QCoreApplication::setApplicationName(applicationName_);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", home_);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    QByteArray home_;
    QString applicationName_;
};

TEST_F(IniFileTest, NameWithoutDirectoryLivesInTheApplicationsConfigFolder)
{
    const ScopedEnvironment environment(dir_.path());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ASSERT_TRUE(folder.startsWith(dir_.path())) << folder.toStdString();
    ASSERT_TRUE(folder.endsWith(QStringLiteral("/Rodaro"))) << folder.toStdString();

    TIniFile file(QStringLiteral("RODARO.INI"));
    EXPECT_EQ(file.FileName(), folder + QStringLiteral("/RODARO.INI"));
    EXPECT_EQ(file.ReadInteger("ZKOUSKA", "Zkouska", 0), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));

    file.WriteString("ZKOUSKA", "Zkouska", QStringLiteral("0"));
    EXPECT_EQ(ReadRaw(file.FileName()), QByteArray("[ZKOUSKA]\nZkouska=0\n"));
}

} // namespace
