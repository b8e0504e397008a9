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

    // Full saved file rewritten with other bytes before each read (one rate changes), so every
    // reader must parse it again.
    [[nodiscard]] QString Changing() const;
    // Full saved file never touched after its creation: the state between two saves.
    [[nodiscard]] QString Settled() const;
    [[nodiscard]] QString SaveTarget() const;
    [[nodiscard]] QString PeerSaveTarget() const;
    [[nodiscard]] const QByteArray &FullBytes() const { return fullBytes_; }

    // Another version of the file, as when a save or another program has written it.
    void TouchChanging();
    // Waits until the file is two seconds old. The tariff file keeps no parse between reads any
    // more, so "settled" and "changed" differ only in the bytes; the wait keeps the rows as before.
    void WaitUntilSettled() const;

private:
    QTemporaryDir dir_;
    QByteArray fullBytes_;
    std::chrono::steady_clock::time_point createdAt_;
    QByteArray otherBytes_; // the full file with its first rate written otherwise
    long touches_ = 0;
};

// Created before the first benchmark runs (see BenchMain.cpp).
[[nodiscard]] BenchFiles &Files();
