// Saving and restoring when the tariff file cannot be written: the failure reaches the caller as
// Exception with a message naming the file and the system's reason, the file on disk stays byte
// for byte what it was, no temporary file is left, RatesSaved is already set (the save and the
// restore set it before writing) and Rates stay as they were.

#include "ReliabilitySupport.h"
#include "model/TariffModel.h"
#include "platform/Exception.h"
#include "platform/FileReplace.h"
#include "report/ErrorTexts.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/SeparatorScope.h"
#include "tests/common/TariffModelTestAccess.h"
#include "tests/reliability/IniStructure.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <utility>

namespace
{

class SaveFailuresTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    [[nodiscard]] QString Path(const QString &name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    SeparatorScope comma_{QLatin1Char(',')};
};

// Runs `action` and expects the Exception a failed write raises: the Czech message of the
// profile file naming the file, followed by a non-empty reason.
void ExpectWriteFailure(const std::function<void()> &action, const QString &fileName,
                        const QString &reason)
{
    try {
        action();
        ADD_FAILURE() << "the write did not fail";
    } catch (const Exception &error) {
        const QString prefix = QStringLiteral("Soubor s tarify „%1“ nelze uložit: ").arg(fileName);
        EXPECT_TRUE(ErrorText(error).startsWith(prefix)) << error.what();
        EXPECT_GT(ErrorText(error).size(), prefix.size()) << error.what();
        EXPECT_TRUE(ErrorText(error).contains(reason, Qt::CaseInsensitive))
            << error.what() << " does not give the reason " << reason.toStdString();
    }
}

// Saves and restores on a model whose file cannot be written, checking what each leaves.
void ExpectSaveAndRestoreFail(TariffModel &model, const QString &reason,
                              const std::function<void()> &expectDiskUnchanged)
{
    const RateTable ratesBefore = model.Rates();
    TariffModelTestAccess::SetRatesSaved(model, 0);
    ExpectWriteFailure([&] { model.SaveRates(GenerationTexts(7)); }, model.IniFile().FileName(),
                       reason);
    EXPECT_EQ(model.RatesSaved(), 1);
    EXPECT_EQ(model.Rates(), ratesBefore);
    expectDiskUnchanged();

    bool refreshed = false;
    model.SetRatesChangedCallback([&] { refreshed = true; });
    TariffModelTestAccess::SetRate(model, 0, 99); // what a loaded file would have put there
    ExpectWriteFailure([&] { model.RestoreDefaults(); }, model.IniFile().FileName(), reason);
    EXPECT_EQ(model.RatesSaved(), 0);
    EXPECT_EQ(model.Rates()[0], 99) << "the defaults came back although the flag was not written";
    EXPECT_FALSE(refreshed);
    expectDiskUnchanged();
}

TEST_F(SaveFailuresTest, ConfigFolderWhosePlaceIsAFile)
{
    const QByteArray blocker = "a file where the folder belongs\n";
    ASSERT_TRUE(PutFileBytes(Path(QStringLiteral("Rodaro")), blocker));
    TariffModel model(Path(QStringLiteral("Rodaro/RODARO.INI")));
    model.SetDefaultRates(); // reading a file that cannot exist is no error
    ExpectSaveAndRestoreFail(model, QStringLiteral("Not a directory"), [&] {
        EXPECT_EQ(FileBytes(Path(QStringLiteral("Rodaro"))), blocker);
        EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("Rodaro")});
    });
}

TEST_F(SaveFailuresTest, TariffFileThatIsAFolder)
{
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("RODARO.INI/inside")));
    TariffModel model(Path(QStringLiteral("RODARO.INI")));
    model.SetDefaultRates();
    ExpectSaveAndRestoreFail(model, QStringLiteral("Is a directory"), [&] {
        EXPECT_TRUE(QFileInfo(Path(QStringLiteral("RODARO.INI"))).isDir());
        EXPECT_EQ(EntriesOf(Path(QStringLiteral("RODARO.INI"))),
                  QStringList{QStringLiteral("inside")});
        EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("RODARO.INI")});
    });
}

// A model with an earlier save in force, its rates loaded from the file.
struct SavedModel {
    explicit SavedModel(const QString &path) : model(path)
    {
        model.SetDefaultRates();
        model.SaveRates(GenerationTexts(3));
        model.LoadRates();
        bytes = FileBytes(path);
    }
    TariffModel model;
    QByteArray bytes;
};

// A real full disk: a small tmpfs, filled up. Mounting needs root (or a user namespace); where it
// is not allowed the file size limit below stands in for it.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(const QString &where) : where_(QFile::encodeName(where))
    {
        mounted_ =
            ::mount("tmpfs", where_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(where_.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;
    [[nodiscard]] bool Mounted() const { return mounted_; }

private:
    QByteArray where_;
    bool mounted_ = false;
};

TEST_F(SaveFailuresTest, DiskFull)
{
    const QString folder = Path(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const SmallTmpfs tmpfs(folder);
    if (!tmpfs.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here; FileTooLarge covers the write failure";

    const QString path = QDir(folder).filePath(QStringLiteral("RODARO.INI"));
    SavedModel saved(path);
    // Fill what is left, so that the next save finds no room for its new copy.
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    ExpectSaveAndRestoreFail(saved.model, QStringLiteral("No space left on device"), [&] {
        EXPECT_EQ(FileBytes(path), saved.bytes);
        EXPECT_EQ(EntriesOf(folder),
                  (QStringList{QStringLiteral("RODARO.INI"), QStringLiteral("filler")}));
    });
}

// The sync that makes a save durable fails (a disk's write error comes out here): the save
// fails, as if the write itself had. A save that skipped the sync, or ignored its result, would
// report success for bytes that may never reach the disk.
class FailingSync
{
public:
    FailingSync()
        : previous_(std::exchange(ReplaceSeams::sync, [](int) {
              ++calls;
              errno = EIO;
              return -1;
          }))
    {
        calls = 0;
    }
    ~FailingSync() { ReplaceSeams::sync = previous_; }
    FailingSync(const FailingSync &) = delete;
    FailingSync &operator=(const FailingSync &) = delete;
    static inline int calls = 0;

private:
    int (*previous_)(int);
};

TEST_F(SaveFailuresTest, DataSyncFails)
{
    const QString path = Path(QStringLiteral("RODARO.INI"));
    SavedModel saved(path);
    const FailingSync failing;
    try {
        saved.model.SaveRates(GenerationTexts(8));
        ADD_FAILURE() << "a save whose sync failed reported success";
    } catch (const Exception &error) {
        EXPECT_EQ(
            ErrorText(error),
            QStringLiteral("Soubor s tarify „%1“ nelze uložit: Input/output error").arg(path));
    }
    EXPECT_EQ(FailingSync::calls, 1);
    ExpectSaveAndRestoreFail(saved.model, QStringLiteral("Input/output error"), [&] {
        EXPECT_EQ(FileBytes(path), saved.bytes);
        EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("RODARO.INI")});
    });
}

TEST_F(SaveFailuresTest, FileTooLarge)
{
    const QString path = Path(QStringLiteral("RODARO.INI"));
    SavedModel saved(path);
    const FileSizeLimit limit(1024);
    ExpectSaveAndRestoreFail(saved.model, QStringLiteral("File too large"), [&] {
        EXPECT_EQ(FileBytes(path), saved.bytes);
        EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("RODARO.INI")});
    });
}

// The file (or its folder) removed by someone else between the load and the save: the save
// writes a complete new file with exactly the saved keys, nothing of the vanished one.
TEST_F(SaveFailuresTest, FileThatVanishesBeforeTheSaveIsWrittenAnew)
{
    const QString folder = Path(QStringLiteral("cfg"));
    const QString path = QDir(folder).filePath(QStringLiteral("RODARO.INI"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(PutFileBytes(path, "; a comment of the old file\n[OTHER]\nkept=no\n"));
    SavedModel saved(path);
    for (const bool folderToo : {false, true}) {
        SCOPED_TRACE(folderToo ? "folder removed" : "file removed");
        ASSERT_TRUE(folderToo ? QDir(folder).removeRecursively() : QFile::remove(path));
        const FieldTexts texts = GenerationTexts(folderToo ? 5 : 4);
        saved.model.SaveRates(texts);
        const QByteArray bytes = FileBytes(path);
        const IniStructure written =
            ParseIniStructure({bytes.constData(), std::size_t(bytes.size())});
        const IniStructure expected = ExpectedSaveStructure(texts);
        EXPECT_EQ(written.sections, expected.sections);
        EXPECT_EQ(written.entries, expected.entries);
        EXPECT_FALSE(bytes.contains("comment"));
        saved.model.LoadRates();
        EXPECT_EQ(saved.model.Rates()[0], folderToo ? 5.001 : 4.001);
    }
    // A restore after the file vanished writes only the flag.
    ASSERT_TRUE(QFile::remove(path));
    saved.model.RestoreDefaults();
    EXPECT_EQ(FileBytes(path), QByteArray("[ZKOUSKA]\nZkouska=0\n"));
}

TEST_F(SaveFailuresTest, FileReplacedByAFolderBeforeTheSave)
{
    const QString path = Path(QStringLiteral("RODARO.INI"));
    SavedModel saved(path);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    ExpectSaveAndRestoreFail(saved.model, QStringLiteral("Is a directory"), [&] {
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_TRUE(QDir(path).isEmpty());
    });
}

} // namespace
