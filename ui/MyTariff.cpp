#include "ui/MyTariff.h"

#include "model/Catalogue.h"
#include "model/MyTariffSetting.h"
#include "platform/FileReplace.h"
#include "report/TariffFileTexts.h"
#include "report/TariffTable.h"
#include "ui/ErrorReport.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMenu>
#include <QSettings>
#include <array>
#include <cerrno>
#include <optional>
#include <unistd.h>

namespace
{

const QString SettingKey = Utf8(MyTariffSection) + QLatin1Char('/') + Utf8(MyTariffKey);
// A save of settings takes milliseconds; a lock held longer belongs to a program that is
// stopped or stuck, and the user is not kept waiting for it.
constexpr int LockWaitMs = 1000;

// Why the file at `path` cannot be opened safely: a FIFO, socket, device or folder in its place,
// or a file that cannot be read; empty when it is a regular file or absent. Nothing is opened
// that could wait.
QString Obstacle(const QString &path)
{
    const FileContent content = ReadBetweenSaves(path);
    return content.failure && !content.absent ? TariffFileReason(*content.failure) : QString();
}

// Why a write refused by QSettings failed, as far as the system tells: the file's or its
// folder's permissions.
QString WriteFailureReason(const QString &path)
{
    const auto denied = [](const QString &name) {
        return ::access(QFile::encodeName(name).constData(), W_OK) != 0 ? SystemErrorText(errno)
                                                                        : QString();
    };
    if (QFileInfo::exists(path)) {
        if (const QString reason = denied(path); !reason.isEmpty())
            return reason;
    }
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo::exists(folder) && !QDir(folder).isRoot())
        folder = QFileInfo(folder).absolutePath();
    if (const QString reason = denied(folder); !reason.isEmpty())
        return reason;
    return QStringLiteral("zápis se nezdařil");
}

const Tariff *TariffOfCode(const QString &code)
{
    for (const Tariff &tariff : Tariffs()) {
        if (Utf8(tariff.code) == code)
            return &tariff;
    }
    return nullptr;
}

} // namespace

StoredTariffCode ReadTariffCode(const QString &path)
{
    StoredMyTariff stored = ReadStoredMyTariff(path);
    if (stored.failure)
        return {{},
                QStringLiteral("Soubor s nastavením „%1“ nelze číst: %2. Váš tarif proto není "
                               "vybrán.")
                    .arg(path, TariffFileReason(*stored.failure))};
    return {std::move(stored.code), {}};
}

QString WriteTariffCode(const QString &path, const QString &code)
{
    const auto notKept = [&](const QString &reason) {
        return QStringLiteral("Volbu vašeho tarifu nelze uložit do souboru „%1“: %2. Platí jen "
                              "do ukončení programu.")
            .arg(path, reason);
    };
    // QSettings opens the file and its lock whatever stands there (a FIFO waits for a writer)
    // and waits for a held lock without end: both are looked at first.
    const QString lockPath = path + QStringLiteral(".lock");
    for (const QString &name : {path, lockPath}) {
        if (const QString obstacle = Obstacle(name); !obstacle.isEmpty())
            return notKept(name == path ? obstacle
                                        : QStringLiteral("zámek „%1“: %2").arg(name, obstacle));
    }
    {
        QLockFile lock(lockPath);
        if (!lock.tryLock(LockWaitMs) && lock.error() == QLockFile::LockFailedError)
            return notKept(QStringLiteral("jiný program drží jeho zámek „%1“").arg(lockPath));
    }
    QSettings settings(path, QSettings::IniFormat);
    if (code.isEmpty())
        settings.remove(SettingKey);
    else
        settings.setValue(SettingKey, code);
    settings.sync();
    return settings.status() == QSettings::NoError ? QString() : notKept(WriteFailureReason(path));
}

MyTariff::MyTariff(QObject *parent, QString path) : QObject(parent), path_(std::move(path))
{
    const StoredTariffCode stored = ReadTariffCode(path_);
    readProblem_ = stored.problem;
    tariff_ = TariffOfCode(stored.code);
}

void MyTariff::Set(const Tariff *tariff)
{
    if (tariff == tariff_)
        return;
    tariff_ = tariff;
    const QString problem = WriteTariffCode(path_, tariff ? Utf8(tariff->code) : QString());
    emit Changed();
    if (!problem.isEmpty())
        ShowWarning(QApplication::activeWindow(), problem);
}

QMenu *NewMyTariffMenu(MyTariff &myTariff, QWidget *parent)
{
    auto *menu = new QMenu(MineMark(), parent); // the mark's word names the menu that sets it
    menu->setObjectName(QStringLiteral("MyTariffMenu"));
    auto *choices = new QActionGroup(menu); // exclusive: one tariff or none
    const auto addChoice = [&](QMenu *to, const QString &text, const Tariff *tariff) {
        QAction *const action = to->addAction(text);
        action->setCheckable(true);
        choices->addAction(action);
        QObject::connect(action, &QAction::triggered, &myTariff,
                         [&myTariff, tariff] { myTariff.Set(tariff); });
        return action;
    };
    // The operators as the results window groups them.
    std::array<QAction *, TariffCount> byIndex{};
    QMenu *group = nullptr;
    std::optional<Operator> groupOperator;
    for (const Tariff *tariff : TariffsInDisplayOrder()) {
        if (groupOperator != tariff->op) {
            group = menu->addMenu(Utf8(InfoOf(tariff->op).name));
            groupOperator = tariff->op;
        }
        byIndex[std::size_t(tariff->index)] = addChoice(group, Utf8(tariff->name), tariff);
    }
    menu->addSeparator();
    QAction *const none = addChoice(menu, QString::fromUtf8("Žádný"), nullptr);
    none->setObjectName(QStringLiteral("NoTariffAction"));
    const auto check = [&myTariff, byIndex, none] {
        const Tariff *const mine = myTariff.Get();
        (mine ? byIndex[std::size_t(mine->index)] : none)->setChecked(true);
    };
    check();
    QObject::connect(&myTariff, &MyTariff::Changed, menu, check);
    return menu;
}
