#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <chrono>

// The tariff files the benchmarks read and write. They live beside the working directory (the
// build directory), on the disk a user's configuration would be on: /tmp may be a RAM disk,
// where a durable write costs nothing.
class BenchFiles
{
public:
    BenchFiles();

    // Full saved file whose stamp is changed before each read, so every reader parses it again.
    [[nodiscard]] QString Changing() const;
    // Full saved file never touched after its creation: the state between two saves.
    [[nodiscard]] QString Settled() const;
    [[nodiscard]] QString SaveTarget() const;
    [[nodiscard]] QString PeerSaveTarget() const;
    [[nodiscard]] const QByteArray &FullBytes() const { return fullBytes_; }

    // A new modification time, as when another program (or a save) has written the file.
    void TouchChanging();
    // The tariff file trusts a parse it cached only once the file is two seconds old.
    void WaitUntilSettled() const;

private:
    QTemporaryDir dir_;
    QByteArray fullBytes_;
    std::chrono::steady_clock::time_point createdAt_;
    long touches_ = 0;
};

// Created before the first benchmark runs (see BenchMain.cpp).
[[nodiscard]] BenchFiles &Files();
