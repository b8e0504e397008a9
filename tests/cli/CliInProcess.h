#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>

// Runs sazbomer-cli's library in this process, as its main does: arguments, standard input and
// the two output streams, the configuration folder (XDG_CONFIG_HOME) and the working directory
// of a temporary directory of its own, the decimal separator of a language. Every run checks
// that the user's tariff file, when there is one, keeps its bytes.
class CliInProcess
{
public:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    CliInProcess();

    // The user's tariff file as the CLI finds it: <config>/Rodaro/RODARO.INI.
    [[nodiscard]] QString UserTariffFile() const;
    void WriteUserTariffFile(const QByteArray &contents) const;
    // A file in the working directory of the runs; returns its full path.
    [[nodiscard]] QString WriteFile(const QString &name, const QByteArray &contents) const;
    [[nodiscard]] QString WorkDirectory() const;

    // The decimal separator of the table, as under this LANG: a comma for cs_CZ.
    void SetLanguage(const QString &lang) { lang_ = lang; }
    // Standard output fails with this error number once `bytes` have been written (0: never).
    void FailOutputAfter(qsizetype bytes, int error = ENOSPC)
    {
        failAfter_ = bytes;
        failError_ = error;
    }

    [[nodiscard]] Result Run(const QStringList &arguments, const QByteArray &input = {}) const;

    // A run that must succeed with nothing on standard error: its standard output.
    [[nodiscard]] QByteArray Output(const QStringList &arguments,
                                    const QByteArray &input = {}) const;
    // The 30 tariffs of a successful JSON run ("tarify").
    [[nodiscard]] QJsonArray JsonTariffs(const QStringList &arguments,
                                         const QByteArray &input = {}) const;

private:
    QTemporaryDir dir_;
    QString lang_ = QStringLiteral("C.UTF-8");
    qsizetype failAfter_ = 0;
    int failError_ = 0;
};
