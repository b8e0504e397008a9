/*
 * Checks TIniFile, which reads a file of [section] headers and key=value lines into an IniText and
 * writes entries back by replacing the file. Each test works in its own temporary folder through
 * the fixture, preparing bytes with WriteRaw and checking them byte for byte with ReadRaw. Reading
 * creates nothing, sees the file as it is at that moment, matches names without regard to case and
 * reports an unreadable file through Failure() instead of throwing. Writing changes only the
 * affected lines, keeps the file's encoding and line ends, and in the refusals and failures tested
 * raises FileError and leaves the old file as it was.
 */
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
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
        // Every path lies in the test's own temporary folder, removed with the fixture.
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
        // An absent file reads as "<missing>", so a failed comparison shows that rather than an
        // empty array.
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
        // Hidden entries count too, so a temporary file left behind by a write would show up.
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

// Expects `action` to raise FileError of `failure` on `path` whose message names every one of
// `parts`. The platform's messages are neutral: the file, what failed and the system's reason.
// A literal's bytes, NUL bytes included.
template <std::size_t N> QByteArray Bytes(const char (&text)[N])
{
    // N - 1 drops only the literal's closing NUL; building from the pointer alone would stop at
    // the first embedded NUL.
    return QByteArray(text, N - 1);
}

// One replacement of the file with the given entries.
void Write(TIniFile &file, std::initializer_list<TIniFile::Entry> entries)
{
    // All entries go into one WriteStrings call, so they are written together or not at all.
    file.WriteStrings(std::vector<TIniFile::Entry>(entries));
}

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
    // The folder "sub" does not exist; reading must fall back to the defaults without creating it.
    const QString path = Path(QStringLiteral("sub/RODARO.INI"));
    TIniFile file(path);
    EXPECT_EQ(file.FileName(), path);
    EXPECT_EQ(file.Read().ReadString("ZKOUSKA", "Zkouska", QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(file.Read().ReadInteger("ZKOUSKA", "Zkouska", 7), 7);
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
    // A key present with an empty or blank value gives an empty string, not the default; only a
    // missing key or section gives the default.
    const Case cases[] = {
        {"A", "Empty", QString()},
        {"A", "Blank", QString()},
        {"A", "Missing", def},
        {"B", "Empty", def},
        // Only the spaces around the value go; ';' and '=' inside it are text.
        {"A", "Whole", QStringLiteral("10,4 ; no comment = here")},
    };
    for (const Case &c : cases) {
        const QString got = file.Read().ReadString(c.section, c.key, def);
        EXPECT_EQ(got, c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(got.isEmpty(), c.expected.isEmpty());
    }
}

TEST_F(IniFileTest, ReadIntegerTakesOnlyAWholeDecimalInteger)
{
    constexpr int def = -77;
    // Spaces and tabs around the number are trimmed and one sign is allowed; decimals, separators,
    // hex, stray signs and anything outside the int range give the default.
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
    // One key per case, K0 to K20, so each text is read under its own name.
    for (size_t i = 0; i < cases.size(); ++i)
        content += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].first + "\n";
    WriteRaw(Path(), content);

    TIniFile file(Path());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string key = NumberedKey("K", i);
        EXPECT_EQ(file.Read().ReadInteger("N", key, def), cases[i].second)
            << "text \"" << cases[i].first.toStdString() << "\"";
    }
    EXPECT_EQ(file.Read().ReadInteger("N", "Absent", def), def);
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    // A key before any header belongs to section ""; "[ A ]" and "[a]" both name A, whose later k
    // wins; "[B" is no header, so q stays in A; a lone CR ends a line, so "cr" is a key and "lone"
    // is not.
    WriteRaw(Path(), "top=0\n[Zkouska]\nZKOUSKA=1\n[ A ]\nk = 1 \n=skip\nkeyonly\n; c=2\n[B\nq=3\n"
                     "[a]\nK=4\n[C]\nempty=\nlone\rcr=5\n");
    const IniText text = TIniFile(Path()).Read();
    const std::pair<std::pair<const char *, const char *>, std::optional<std::string>> cases[] = {
        {{"", "top"}, "0"},     {{"zkouska", "Zkouska"}, "1"},
        {{"A", "k"}, "4"},      {{"a", "q"}, "3"},
        {{"A", "keyonly"}, {}}, {{"A", ";c"}, {}},
        {{"B", "q"}, {}},       {{"c", "EMPTY"}, ""},
        {{"C", "cr"}, "5"},     {{"C", "lone"}, {}},
        {{"D", "k"}, {}},
    };
    for (const auto &[name, expected] : cases) {
        const auto got = text.Find(name.first, name.second);
        EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, expected)
            << name.first << "/" << name.second;
    }
    TIniFile file(Path());
    // The existing ZKOUSKA line is rewritten in place, keeping the name as spelled in the file.
    Write(file, {{"zkouska", "zkouska", QStringLiteral("2")}});
    EXPECT_TRUE(ReadRaw(Path()).startsWith("top=0\n[Zkouska]\nZKOUSKA=2\n[ A ]"));
}

TEST_F(IniFileTest, ReadsSeeTheFileAsItIsNow)
{
    WriteRaw(Path(), "[A]\nk=1\n");
    TIniFile file(Path());
    EXPECT_EQ(file.Read().ReadString("A", "k", {}), QStringLiteral("1"));

    // Rewritten in place with the same size, and the old modification time put back.
    const struct stat before = StatOf(Path());
    WriteRaw(Path(), "[A]\nk=2\n");
    // With size and modification time as at the first read, only reading the contents again shows
    // the new 2.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path()).constData(), times, 0), 0);
    EXPECT_EQ(file.Read().ReadString("A", "k", {}), QStringLiteral("2"));

    ASSERT_TRUE(QFile::remove(Path()));
    // Once the file is gone, the default comes back.
    EXPECT_EQ(file.Read().ReadString("A", "k", QStringLiteral("gone")), QStringLiteral("gone"));
}

// What could not be read reads as empty, and Failure() says why: a caller that must have the
// file (the command line's --rates) can tell the user.
TEST_F(IniFileTest, AFileThatCannotBeReadReadsAsEmptyAndSaysWhy)
{
    // A FIFO, a folder, a regular file used as a folder and an absent file each give their own
    // failure; only the plain file reads without one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("fifo"))).constData(), 0644), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
    WriteRaw(Path(QStringLiteral("plain")), "[A]\nk=1\n");
    struct Case {
        const char *name;
        std::optional<FileError::Failure> failure;
        int systemError;
    };
    const Case cases[] = {
        {"plain", std::nullopt, 0},
        {"absent", FileError::Failure::Read, ENOENT},
        {"plain/below", FileError::Failure::Read, ENOTDIR},
        {"folder", FileError::Failure::Read, EISDIR},
        {"fifo", FileError::Failure::NotRegularFile, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IniText text = TIniFile(Path(QLatin1String(c.name))).Read();
        EXPECT_EQ(text.Failure() ? std::optional(text.Failure()->What()) : std::nullopt, c.failure);
        if (text.Failure()) {
            // The system error is the errno of the failed step; the FIFO is refused as not a
            // regular file and carries none.
            EXPECT_EQ(text.Failure()->SystemError(), c.systemError);
            EXPECT_EQ(text.Find("A", "k"), std::nullopt);
        }
    }
    EXPECT_EQ(TIniFile(Path(QStringLiteral("fifo"))).Read().Failure()->FileType(),
              QStringLiteral("FIFO"));
}

TEST_F(IniFileTest, AValueReadsAsAllItsCharacters)
{
    // A byte order mark at a value's start and a cut-off sequence at its end both stay visible,
    // so such a rate is no number instead of a quietly different one; so does a NUL byte.
    WriteRaw(Path(), Bytes("[EUROTEL]\nEr__Vs=\xEF\xBB\xBF"
                           "2,8\nEr__Vm=2,8\xD2\nEr__Vn=\xEF\xBB\xBF"
                           "2,8\xD2\nEr__Js=1\0,5\n"));
    const IniText text = TIniFile(Path()).Read();
    EXPECT_EQ(text.ReadString("EUROTEL", "Er__Vs", {}), QStringLiteral("\uFEFF"
                                                                       "2,8"));
    // The incomplete sequence 0xD2 at the value's end reads as U+FFFD.
    EXPECT_EQ(text.ReadString("EUROTEL", "Er__Vm", {}), QStringLiteral("2,8\uFFFD"));
    EXPECT_EQ(text.ReadString("EUROTEL", "Er__Vn", {}), QStringLiteral("\uFEFF"
                                                                       "2,8\uFFFD"));
    EXPECT_EQ(text.ReadString("EUROTEL", "Er__Js", {}),
              QStringLiteral("1") + QChar(u'\0') + QStringLiteral(",5"));
}

// One scenario: the bytes before, the entries written in one call and the exact bytes expected
// after.
struct WriteCase {
    const char *name;
    QByteArray file;
    std::vector<TIniFile::Entry> writes;
    QByteArray expected;
};

// Every byte of the file stays as it was but the values written and the lines added: those in
// the file's own line end, after its byte order mark; a written key's line keeps its name, its
// spacing before '=' and its end; a new key follows its section's last key, a new section comes
// last after a blank line.
TEST_F(IniFileTest, WritesChangeOnlyTheirLines)
{
    // In the NUL case the rewritten value drops the old NUL after "k=1", while the comment line
    // keeps its NUL and invalid bytes; a file of only a byte order mark gets its first section
    // right after it, with no blank line.
    const WriteCase cases[] = {
        {"a value replaced, the name and line end as they stood",
         "[S]\r\n  Key \t= old\r\n; c\r\n",
         {{"s", "KEY", QStringLiteral("new")}},
         "[S]\r\n  Key \t=new\r\n; c\r\n"},
        {"the last of a repeated key",
         "[S]\nk=1\n[T]\nx=0\n[s]\nK=2\nz=3\n",
         {{"S", "k", QStringLiteral("9")}},
         "[S]\nk=1\n[T]\nx=0\n[s]\nK=9\nz=3\n"},
        {"a new key after its section's last key, before comments and blanks",
         "[S]\nk=1\nkeyonly\n; end of S\n\n[T]\n",
         {{"S", "n", QStringLiteral("2")}, {"S", "m", QStringLiteral("3")}},
         "[S]\nk=1\nn=2\nm=3\nkeyonly\n; end of S\n\n[T]\n"},
        {"a new key in a section without keys follows its header",
         "[S] trailing text\r; c\r",
         {{"S", "n", QStringLiteral("2")}},
         "[S] trailing text\rn=2\r; c\r"},
        {"new sections at the end, each after a blank line, in the order first written",
         "x=1",
         {{"A", "a", QStringLiteral("1")},
          {"B", "b", QStringLiteral("2")},
          {"a", "c", QStringLiteral("3")}},
         "x=1\n\n[A]\na=1\nc=3\n\n[B]\nb=2\n"},
        {"a key written twice: its first place, its last value",
         "[S]\r\nk=1\r\n",
         {{"S", "k", QStringLiteral("2")},
          {"T", "n", QStringLiteral("3")},
          {"s", "K", QStringLiteral("4")},
          {"T", "N", QStringLiteral("5")}},
         "[S]\r\nk=4\r\n\r\n[T]\r\nn=5\r\n"},
        {"a broken header is no section: its keys stay in the section before",
         "[S]\n[half\nk=1\n",
         {{"S", "k", QStringLiteral("2")}},
         "[S]\n[half\nk=2\n"},
        {"a byte order mark stays first, NUL bytes and bad UTF-8 stay",
         Bytes("\xEF\xBB\xBF; \xC3\x28\0\n[S]\nk=1\0\n"),
         {{"S", "k", QStringLiteral("2")}, {"N", "n", QStringLiteral("3")}},
         Bytes("\xEF\xBB\xBF; \xC3\x28\0\n[S]\nk=2\n\n[N]\nn=3\n")},
        {"a value replaced and a key added after a last line without its end",
         "[S]\r\nk=",
         {{"S", "k", QStringLiteral("1")}, {"S", "n", QStringLiteral("2")}},
         "[S]\r\nk=1\r\nn=2\r\n"},
        {"a file of a byte order mark only",
         "\xEF\xBB\xBF",
         {{"A", "a", QStringLiteral("1")}},
         "\xEF\xBB\xBF[A]\na=1\n"},
    };
    // Each case starts from fresh bytes and a fresh TIniFile.
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(Path(), c.file);
        TIniFile file(Path());
        file.WriteStrings(c.writes);
        EXPECT_EQ(ReadRaw(Path()), c.expected);
    }
}

TEST_F(IniFileTest, Utf16StaysUtf16)
{
    const QString before = QStringLiteral("; Kč\r\n[EUROTEL]\r\nEr__Vs=10,4\r\n");
    const QString after = QStringLiteral("; Kč\r\n[EUROTEL]\r\nEr__Vs=2\r\nEr__Vm=3\r\n");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // A fresh encoder for each text, since an encoder writes the byte order mark only at the
        // start of its first output.
        const auto encoded = [&](const QString &text) {
            QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
            return QByteArray(encoder(text));
        };
        WriteRaw(Path(), encoded(before));
        TIniFile file(Path());
        EXPECT_EQ(file.Read().ReadString("EUROTEL", "Er__Vs", {}), QStringLiteral("10,4"));
        Write(file, {{"EUROTEL", "Er__Vs", QStringLiteral("2")},
                     {"EUROTEL", "Er__Vm", QStringLiteral("3")}});
        // The added key gets the file's CRLF, and the bytes stay in the same encoding with their
        // byte order mark.
        EXPECT_EQ(ReadRaw(Path()), encoded(after));
    }
}

// A file written from scratch: sections and keys in the order first written, "key=value" with
// no spaces, one blank line between sections, LF line ends; a key written again keeps its place.
TEST_F(IniFileTest, FileWrittenFromScratchKeepsTheOrderOfFirstWrites)
{
    TIniFile file(Path(QStringLiteral("new/RODARO.INI")));
    // The folder "new" does not exist and is created by the write.
    Write(file, {{"ZKOUSKA", "Zkouska", QStringLiteral("1")},
                 {"EUROTEL", "Er__Vs", QStringLiteral("10,4")},
                 {"EUROTEL", "Er__Vm", QStringLiteral("2")}});
    // An empty value writes "Er__Vs=" and the key keeps its first place.
    Write(file, {{"ZKOUSKA", "Zkouska", QStringLiteral("0")}, {"EUROTEL", "Er__Vs", QString()}});
    EXPECT_EQ(ReadRaw(file.FileName()),
              QByteArray("[ZKOUSKA]\nZkouska=0\n\n[EUROTEL]\nEr__Vs=\nEr__Vm=2\n"));
    // Only the new folder remains at the top, with no temporary file beside it.
    EXPECT_EQ(DirectoryEntries(), QStringList{QStringLiteral("new")});
}

TEST_F(IniFileTest, ManyKeysAreAllFound)
{
    QByteArray bytes = "[Mine]\n";
    for (int i = 0; i < 20000; ++i)
        bytes += "Klic" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
    WriteRaw(Path(), bytes);
    const IniText text = TIniFile(Path()).Read();
    // Every 97th key is looked up with the case of section and key changed.
    for (int i = 0; i < 20000; i += 97)
        ASSERT_EQ(text.Find("MINE", NumberedKey("klic", std::size_t(i))), std::to_string(i * 7));
    // Keys run from Klic0 to Klic19999.
    EXPECT_EQ(text.Find("Mine", "Klic20000"), std::nullopt);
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
    // A plain file in a folder's place makes both the file and a deeper folder impossible to
    // create; the message names the path and the system's reason.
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
        ExpectFileError(
            [&] {
                Write(file, {{"A", "k", QStringLiteral("1")}});
            },
            c.failure, c.path, {c.path, c.reason});
    }
    // The failed attempts leave the plain file and the empty folder as they were.
    EXPECT_EQ(ReadRaw(Path(QStringLiteral("plain"))), QByteArray("not a directory"));
    EXPECT_TRUE(QFileInfo(Path()).isDir());
    EXPECT_TRUE(QDir(Path()).isEmpty());
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFile)
{
    const QByteArray before = "; kept\n[A]\nk=1\n";
    WriteRaw(Path(), before);
    TIniFile file(Path());
    {
        // Within this scope the file size limit is 64 bytes, and the new text with its 200 nines
        // exceeds it.
        const FileSizeLimit limit(64);
        ExpectFileError(
            [&] {
                Write(file, {{"A", "k", QStringLiteral("2")},
                             {"B", "m", QString(200, QLatin1Char('9'))}});
            },
            FileError::Failure::Replace, Path(), {QStringLiteral("File too large")});
    }
    // The old bytes stay, and no partial or temporary file is left in the folder.
    EXPECT_EQ(ReadRaw(Path()), before);
    EXPECT_EQ(DirectoryEntries(), QStringList{QStringLiteral("RODARO.INI")});
}

TEST_F(IniFileTest, ValueWithLineBreakOrNulIsRefusedAndNothingWritten)
{
    const QByteArray before = "[A]\nk=1\n";
    WriteRaw(Path(), before);
    TIniFile file(Path());
    using enum FileError::Failure;
    // A CR or LF anywhere in a value would start a new line, and a NUL is refused as well; the
    // message names the key in quotes.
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
        // The entries before the refused one are not written either.
        ExpectFileError(
            [&] {
                Write(file, {{"A", "other", QStringLiteral("5")}, {"A", "k", value}});
            },
            failure, Path(), {QStringLiteral("'k'")});
    }
    EXPECT_EQ(ReadRaw(Path()), before);
}

TEST_F(IniFileTest, NamesThatWouldReadBackAsSomethingElseAreRefused)
{
    TIniFile file(Path());
    // An empty name, brackets, a space in a section, '=' in a key, a comment or header mark at a
    // key's start and a line break would each read back as something else.
    const std::pair<const char *, const char *> refused[] = {
        {"", "k"},    {"A]", "k"}, {"[A", "k"}, {"A B", "k"}, {"A", ""},
        {"A", "k=v"}, {"A", ";k"}, {"A", "#k"}, {"A", "[k"},  {"A", "k\n"},
    };
    for (const auto &row : refused) {
        const char *const section = row.first;
        const char *const key = row.second;
        SCOPED_TRACE(std::string(section) + "/" + key);
        ExpectFileError(
            [&] {
                Write(file, {{section, key, QStringLiteral("1")}});
            },
            FileError::Failure::InvalidName, Path());
    }
    // None of the refused writes created the file.
    EXPECT_FALSE(QFileInfo::exists(Path()));
}

// Only spaces and tabs go, not the other whitespace QString::trimmed removes, such as \v, \f,
// U+0085 or U+00A0, which the pieces below include and the reader keeps.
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
    // A fixed seed makes the 400 values the same on every run.
    std::mt19937 random(20240501);
    std::uniform_int_distribution<size_t> pieceCount(0, 8);
    std::uniform_int_distribution<size_t> pieceIndex(0, std::size(pieces) - 1);
    std::vector<QString> values;
    // Each piece alone first, then random joins of 0 to 8 pieces, the empty value included.
    for (const QString &piece : pieces)
        values.push_back(piece);
    while (values.size() < 400) {
        QString value;
        for (size_t n = pieceCount(random); n > 0; --n)
            value += pieces[pieceIndex(random)];
        values.push_back(value);
    }

    {
        std::vector<std::string> keys;
        for (size_t i = 0; i < values.size(); ++i)
            keys.push_back(NumberedKey("K", i));
        std::vector<TIniFile::Entry> entries;
        for (size_t i = 0; i < values.size(); ++i)
            entries.push_back({"S", keys[i], values[i]});
        entries.push_back({"T", "Z", QStringLiteral("end")});
        // One write into a new file: [S] with K0 to K399, then [T] with a last key to check what
        // follows them.
        TIniFile(Path()).WriteStrings(entries);
    }

    const QList<QByteArray> lines = ReadRaw(Path()).split('\n');
    ASSERT_EQ(lines.size(), qsizetype(values.size() + 5)); // 2 headers, blank, Z, final empty
    EXPECT_EQ(lines.front(), QByteArray("[S]"));
    // Line i + 1 must start with its own key, so no value added or split a line.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(
            lines[qsizetype(i) + 1].startsWith("K" + QByteArray::number(qulonglong(i)) + "="))
            << lines[qsizetype(i) + 1].toStdString();
    EXPECT_EQ(lines.mid(qsizetype(values.size()) + 1), (QList<QByteArray>{"", "[T]", "Z=end", ""}));

    const IniText reread = TIniFile(Path()).Read();
    // Reading back gives each value without its surrounding spaces and tabs.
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
    // HOME and the application name are saved first so the destructor can restore them.
    explicit ScopedEnvironment(const QString &home)
        : home_(qgetenv("HOME")), applicationName_(QCoreApplication::applicationName())
    {
        qputenv("HOME", QFile::encodeName(home));
        // Qt's test mode keeps the standard locations apart from the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("Rodaro"));
    }
    ~ScopedEnvironment()
    {
        // Restored in the reverse order of setting.
        QCoreApplication::setApplicationName(applicationName_);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", home_);
    }
    // Not copyable, so the environment is restored once.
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
    // The configuration folder must lie under the temporary HOME and be named after the
    // application.
    ASSERT_TRUE(folder.startsWith(dir_.path())) << folder.toStdString();
    ASSERT_TRUE(folder.endsWith(QStringLiteral("/Rodaro"))) << folder.toStdString();

    TIniFile file(QStringLiteral("RODARO.INI"));
    EXPECT_EQ(file.FileName(), folder + QStringLiteral("/RODARO.INI"));
    // Reading finds no file and does not create the folder.
    EXPECT_EQ(file.Read().ReadInteger("ZKOUSKA", "Zkouska", 0), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));

    // Writing creates the folder and a file holding only this section.
    Write(file, {{"ZKOUSKA", "Zkouska", QStringLiteral("0")}});
    EXPECT_EQ(ReadRaw(file.FileName()), QByteArray("[ZKOUSKA]\nZkouska=0\n"));
}

} // namespace
