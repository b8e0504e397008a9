#pragma once

// Small helpers shared by the fuzz targets: reading typed values off the fuzzer's bytes,
// a private scratch directory (on tmpfs when there is one, so the tariff file's fsyncs cost
// nothing) and reporting a broken property as a crash the fuzzer records.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

// Property violations abort, which libFuzzer saves as a crash with its input.
[[noreturn]] inline void Fail(const char *property, const QString &detail = {})
{
    std::fprintf(stderr, "\nPROPERTY BROKEN: %s\n%s\n", property, detail.toUtf8().constData());
    std::abort();
}

inline void Check(bool holds, const char *property, const QString &detail = {})
{
    if (!holds)
        Fail(property, detail);
}

// For details that cost something to build: `describe` runs only when the property is broken.
template <typename Describe>
requires std::is_invocable_r_v<QString, Describe>
inline void Check(bool holds, const char *property, Describe &&describe)
{
    if (!holds)
        Fail(property, describe());
}

class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    [[nodiscard]] bool Empty() const { return pos_ >= size_; }
    [[nodiscard]] std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // Up to `count` bytes, fewer at the end of the input.
    [[nodiscard]] std::string_view Bytes(std::size_t count)
    {
        const std::size_t n = std::min(count, size_ - std::min(pos_, size_));
        const std::string_view bytes(reinterpret_cast<const char *>(data_) + pos_, n);
        pos_ += n;
        return bytes;
    }
    [[nodiscard]] std::string_view Rest() { return Bytes(size_); }

    // A text of any UTF-16 code units, surrogate halves and NUL included.
    [[nodiscard]] static QString Utf16(std::string_view bytes)
    {
        QString text(static_cast<qsizetype>(bytes.size() / 2), Qt::Uninitialized);
        std::memcpy(text.data(), bytes.data(), bytes.size() / 2 * 2);
        return text;
    }
    [[nodiscard]] static QString Utf8(std::string_view bytes)
    {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// One directory per fuzzing process, removed at exit.
inline const QString &ScratchDir()
{
    static const auto dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        auto d = std::make_unique<QTemporaryDir>(base + QStringLiteral("/sazbomer-fuzz-XXXXXX"));
        if (!d->isValid())
            Fail("scratch directory can be created", d->errorString());
        return d;
    }();
    static const QString path = dir->path();
    return path;
}

inline void WriteBytes(const QString &path, std::string_view bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        Fail("scratch file can be written", file.errorString());
}

[[nodiscard]] inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
