#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What every way of running sazbomer-cli in the tests shares: a temporary directory with the
// configuration folder (XDG_CONFIG_HOME, so no run can see or touch a real user's tariff file)
// and the working directory of the runs, and the language of the runs. Every run checks that
// the user's tariff file, when there is one, keeps its bytes.
class CliHarness
{
public:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    virtual ~CliHarness() = default;
    CliHarness(const CliHarness &) = delete;
    CliHarness &operator=(const CliHarness &) = delete;

    // The user's tariff file as the CLI finds it: <config>/Rodaro/RODARO.INI.
    [[nodiscard]] QString UserTariffFile() const;
    void WriteUserTariffFile(const QByteArray &contents) const;
    // A file in the working directory of the runs; returns its full path.
    [[nodiscard]] QString WriteFile(const QString &name, const QByteArray &contents) const;
    [[nodiscard]] QString WorkDirectory() const;

    // LANG of the runs (the decimal separator of the table comes from it); C.UTF-8 unless set.
    void SetLanguage(const QString &lang) { lang_ = lang; }

    [[nodiscard]] Result Run(const QStringList &arguments, const QByteArray &input = {}) const;

    // A run that must succeed with nothing on standard error: its standard output.
    // A bills run's standard error without its first line, which says how the file was read.
    [[nodiscard]] static QByteArray WithoutReadingLine(const QStringList &arguments,
                                                       const QByteArray &err);
    [[nodiscard]] QByteArray Output(const QStringList &arguments,
                                    const QByteArray &input = {}) const;
    // The 30 tariffs of a successful JSON run ("tarify").
    [[nodiscard]] QJsonArray JsonTariffs(const QStringList &arguments,
                                         const QByteArray &input = {}) const;

protected:
    CliHarness();
    [[nodiscard]] QString ConfigDirectory() const;
    [[nodiscard]] const QString &Language() const { return lang_; }

private:
    // One run of the program, however it is started.
    [[nodiscard]] virtual Result RunProgram(const QStringList &arguments,
                                            const QByteArray &input) const = 0;

    QTemporaryDir dir_;
    QString lang_ = QStringLiteral("C.UTF-8");
};
