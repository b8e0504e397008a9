#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the built sazbomer-cli as a process with a configuration folder of its own
// (XDG_CONFIG_HOME in a temporary directory), so no run can see or touch a real user's tariff
// file. Every run checks that the user's tariff file, when there is one, keeps its bytes.
class CliRunner
{
public:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    CliRunner();

    // The user's tariff file as the CLI finds it: <config>/Rodaro/RODARO.INI.
    [[nodiscard]] QString UserTariffFile() const;
    void WriteUserTariffFile(const QByteArray &contents) const;
    // A file in the working directory of the runs.
    [[nodiscard]] QString WriteFile(const QString &name, const QByteArray &contents) const;

    // LANG of the runs (the decimal separator of the table comes from it); C.UTF-8 unless set.
    void SetLanguage(const QString &lang) { lang_ = lang; }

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
};
