#include "platform/IniFile.h"

#include "platform/Exception.h"

// The packaged SimpleIni.h holds its implementation behind this switch; compiled here, it needs
// no library at link time.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// UTF-8 text, one value per key (a repeated key reads as its last value), one line per value
// ("<<<" opens no block), "key=value" without spaces, quotes taken as text.
class IniData : public CSimpleIniA
{
public:
    IniData() : CSimpleIniA(/*a_bIsUtf8=*/true, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false)
    {
        SetSpaces(false);
        SetQuotes(false);
        SetAllowKeyOnly(false);
    }
};

// What tells one version of the file from another without reading it.
struct DiskStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static DiskStamp Of(const struct stat &st)
    {
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    friend bool operator==(const DiskStamp &a, const DiskStamp &b)
    {
        const auto same = [](const timespec &x, const timespec &y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        if (!a.exists || !b.exists)
            return a.exists == b.exists;
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               same(a.modified, b.modified) && same(a.changed, b.changed);
    }
};

// File systems stamp times in ticks (a few milliseconds, up to two seconds on FAT). A file
// changed within the tick of our parse could be changed again with the very same stamp, so a
// version that changed this recently is not trusted to stay what we parsed.
constexpr time_t RacyWindowSeconds = 2;

bool ChangedTooRecently(const DiskStamp &stamp)
{
    if (!stamp.exists)
        return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return stamp.changed.tv_sec >= now.tv_sec - RacyWindowSeconds;
}

// A NUL-terminated copy of a section or key name, on the stack for every name the program uses.
class CName
{
public:
    explicit CName(std::string_view name)
    {
        if (name.size() < sizeof(small_)) {
            std::memcpy(small_, name.data(), name.size());
            small_[name.size()] = '\0';
            text_ = small_;
        } else {
            large_.assign(name);
            text_ = large_.c_str();
        }
    }
    CName(const CName &) = delete;
    CName &operator=(const CName &) = delete;
    [[nodiscard]] const char *c_str() const { return text_; }

private:
    char small_[64];
    std::string large_;
    const char *text_;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsCommentStart(char c)
{
    return c == ';' || c == '#';
}

// Parses "  -12 " the way the tariff flag is written: optional spaces, an optional sign, decimal
// digits, optional spaces, within the range of int.
std::optional<int> ParseInteger(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::string_view digits = text;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1); // from_chars takes only the minus sign
        digits = text;
    } else if (!text.empty() && text.front() == '-') {
        digits = text.substr(1);
    }
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The comments that belong to no section or key. SimpleIni keeps the comment block that opens the
// file (up to the first line that is no comment) apart, but hides it from its users; and it ties
// every other comment to the section or key that follows, so the comment closing the file has no
// owner and would be lost on saving.
struct OuterComments {
    std::string opening;
    std::string closing;
};

OuterComments FindOuterComments(std::string_view data)
{
    if (data.starts_with(SI_UTF8_SIGNATURE))
        data.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!data.empty()) {
        const size_t end = data.find_first_of("\r\n");
        lines.push_back(data.substr(0, end));
        if (end == std::string_view::npos)
            break;
        data.remove_prefix(data.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    }
    const auto trimmed = [](std::string_view line) {
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        return line;
    };

    OuterComments comments;
    size_t start = 0;
    for (; start < lines.size() && !lines[start].empty() && IsCommentStart(lines[start][0]);
         ++start) {
        comments.opening.append(lines[start]);
        comments.opening.push_back('\n');
    }
    for (size_t i = lines.size(); i > start; --i) {
        const std::string_view line = trimmed(lines[i - 1]);
        if (!line.empty() && !IsCommentStart(line[0])) {
            start = i;
            break;
        }
    }
    size_t pendingBlankLines = 0;
    for (size_t i = start; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (line.empty()) {
            pendingBlankLines += comments.closing.empty() ? 0 : 1;
            continue;
        }
        comments.closing.append(pendingBlankLines, '\n');
        pendingBlankLines = 0;
        comments.closing.append(line);
        comments.closing.push_back('\n');
    }
    return comments;
}

void AppendLines(std::string &out, const char *text)
{
    out.append(text);
    out.push_back('\n');
}

// SimpleIni's own Save puts two blank lines between sections; this writes one, and puts the
// comments back where they were.
void AppendKey(std::string &out, const CSimpleIniA::TKeyVal::value_type &entry, bool withComment,
               bool firstKey)
{
    if (withComment && entry.first.pComment) {
        if (!firstKey)
            out.push_back('\n');
        AppendLines(out, entry.first.pComment);
    }
    out.append(entry.first.pItem);
    out.push_back('=');
    out.append(entry.second);
    out.push_back('\n');
}

bool HasLineBreak(std::string_view name)
{
    return name.find_first_of("\r\n") != std::string_view::npos;
}

// SimpleIni takes a "[name" line that lacks its ']' as a section whose name runs on, over the
// line breaks, to the next text it ends: the first key's name ("name\nkey"), or a comment line
// after the header ("name\n; note"); a comment above the header goes to that first key. Such a
// section is written back as the lines it came from, with that comment above the header again,
// so it reads back under the same name: were it written as "[name\nkey]" it would add a stray
// line at every save, and written as its first line only, two such sections ("[Z" twice) would
// read back as one, one key's value replacing the other's.
// Returns whether the first key's comment is already written.
bool AppendBrokenSectionHeader(std::string &out, std::string_view name,
                               const CSimpleIniA::TKeyVal::value_type *firstKey)
{
    const size_t lastBreak = name.find_last_of("\r\n");
    const std::string_view lines = name.substr(0, lastBreak + 1);
    const std::string_view last = name.substr(lastBreak + 1);
    const char *comment = firstKey ? firstKey->first.pComment : nullptr;
    const bool endsAtKey = firstKey && last == firstKey->first.pItem;
    const bool endsAtComment = comment && std::string_view(comment).starts_with(last) &&
                               (comment[last.size()] == '\0' || comment[last.size()] == '\n');
    if (!endsAtKey && !endsAtComment) {
        // Not a shape the reader makes; its first line at least reads back as no section.
        out.push_back('[');
        out.append(name.substr(0, name.find_first_of("\r\n")));
        out.push_back('\n');
        return false;
    }
    const bool commentAbove = endsAtKey && comment;
    if (commentAbove)
        AppendLines(out, comment);
    out.push_back('[');
    out.append(lines);
    return commentAbove;
}

std::string Serialize(const IniData &ini, const OuterComments &comments)
{
    std::string out;
    out.reserve(8192);
    out.append(comments.opening);

    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    // Keys outside any section can only stand before the first section header.
    sections.sort([](const CSimpleIniA::Entry &a, const CSimpleIniA::Entry &b) {
        return *a.pItem == '\0' && *b.pItem != '\0';
    });

    std::vector<const CSimpleIniA::TKeyVal::value_type *> keys;
    for (const CSimpleIniA::Entry &section : sections) {
        if (!out.empty())
            out.push_back('\n');
        if (section.pComment)
            AppendLines(out, section.pComment);
        keys.clear();
        if (const CSimpleIniA::TKeyVal *entries = ini.GetSection(section.pItem)) {
            for (const auto &entry : *entries)
                keys.push_back(&entry);
        }
        std::sort(keys.begin(), keys.end(),
                  [](const auto *a, const auto *b) { return a->first.nOrder < b->first.nOrder; });
        bool firstCommentWritten = false;
        if (HasLineBreak(section.pItem)) {
            firstCommentWritten = AppendBrokenSectionHeader(out, section.pItem,
                                                            keys.empty() ? nullptr : keys.front());
        } else if (*section.pItem) {
            out.push_back('[');
            out.append(section.pItem);
            out.append("]\n");
        }
        for (size_t i = 0; i < keys.size(); ++i)
            AppendKey(out, *keys[i], i > 0 || !firstCommentWritten, i == 0);
    }
    if (!comments.closing.empty()) {
        if (!out.empty())
            out.push_back('\n');
        out.append(comments.closing);
    }
    return out;
}

QString ResolveFileName(const QString &fileName)
{
    if (!fileName.contains(QLatin1Char('/')))
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(fileName);
    return QFileInfo(fileName).absoluteFilePath();
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void ThrowSaveFailure(const QString &fileName, const QString &reason)
{
    throw Exception(QStringLiteral("Soubor s tarify „%1“ nelze uložit: %2").arg(fileName, reason));
}

bool IsGraphicAscii(char c)
{
    return c > ' ' && c < '\x7f';
}

// Names are the program's own constants; these rules keep any name from being read back as
// something else (a header, a comment, a key with another name).
bool IsValidSectionName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return IsGraphicAscii(c) && c != '[' && c != ']';
    });
}

bool IsValidKeyName(std::string_view name)
{
    return !name.empty() && !IsCommentStart(name.front()) && name.front() != '[' &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return IsGraphicAscii(c) && c != '='; });
}

} // namespace

struct TIniFile::State {
    explicit State(QString name)
        : fileName(std::move(name)), nativeName(QFile::encodeName(fileName))
    {
    }

    const QString fileName;
    const QByteArray nativeName;
    IniData ini;
    OuterComments comments;
    // The version of the file that `ini` holds; empty when it must be read again.
    std::optional<DiskStamp> parsed;
    bool parsedChangedRecently = false;
    // errno of the last read that failed for another reason than a missing file.
    int readError = 0;

    int snapshotDepth = 0;
    bool snapshotLooked = false;

    bool batchOpen = false;
    bool batchChanged = false;
    std::optional<QString> batchRefusal;

    // Every value of `ini` under its lower-cased "section\nkey", built again at the first
    // lookup after each parse or write (the values it points to change with `ini`): SimpleIni's
    // maps compare names without regard to case, one character at a time, which made those
    // comparisons most of the cost of a full load.
    std::unordered_map<std::string, const char *, NameHash, std::equal_to<>> index;
    bool indexed = false;
    std::string lookupName; // reused: a lookup allocates nothing

    void Forget()
    {
        parsed.reset();
        snapshotLooked = false;
    }

    void Reload()
    {
        indexed = false;
        ini.Reset();
        comments = {};
        parsed.reset();
        parsedChangedRecently = false;
        readError = 0;

        const int fd = ::open(nativeName.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                parsed = DiskStamp{};
            else
                readError = errno;
            return;
        }
        std::string data;
        struct stat st = {};
        if (::fstat(fd, &st) != 0) {
            readError = errno;
        } else if (!S_ISREG(st.st_mode)) {
            readError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        } else {
            readError = ReadAll(fd, st.st_size, data);
        }
        ::close(fd);
        if (readError != 0)
            return;
        ConvertUtf16ToUtf8(data);
        ReplaceNulBytes(data);
        if (ini.LoadData(data.data(), data.size()) < 0) {
            ini.Reset();
            readError = ENOMEM;
            return;
        }
        comments = FindOuterComments(data);
        parsed = DiskStamp::Of(st);
        parsedChangedRecently = ChangedTooRecently(*parsed);
    }

    // Windows editors may save the file as UTF-16 ("Unicode"); it is read as the same text and
    // written back as UTF-8.
    static void ConvertUtf16ToUtf8(std::string &data)
    {
        const std::string_view bytes(data);
        const bool little = bytes.starts_with("\xFF\xFE");
        if (!little && !bytes.starts_with("\xFE\xFF"))
            return;
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QByteArray utf8 =
            QString(decoder(QByteArrayView(bytes.data(), bytes.size()))).toUtf8();
        data.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
    }

    // The parser ends the text at a NUL byte (only a damaged file holds one), which would read
    // "1<NUL>,5" as 1 and hide, and at the next save drop, the rest of the file. Read as the
    // replacement character instead, it makes its value no number and leaves the rest in view.
    static void ReplaceNulBytes(std::string &data)
    {
        constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
        for (size_t at = data.find('\0'); at != std::string::npos;
             at = data.find('\0', at + Replacement.size()))
            data.replace(at, 1, Replacement);
    }

    static int ReadAll(int fd, off_t sizeHint, std::string &data)
    {
        data.resize(static_cast<size_t>(sizeHint) + 1);
        size_t used = 0;
        for (;;) {
            if (used == data.size())
                data.resize(data.size() * 2);
            const ssize_t got = ::read(fd, data.data() + used, data.size() - used);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (got == 0)
                break;
            used += static_cast<size_t>(got);
        }
        data.resize(used);
        return 0;
    }

    DiskStamp LookAtDisk() const
    {
        struct stat st = {};
        if (::stat(nativeName.constData(), &st) != 0)
            return {};
        return DiskStamp::Of(st);
    }

    // Brings `ini` to what the file holds now, looking at the disk once per snapshot.
    void Refresh()
    {
        if (batchOpen)
            return; // the batch's writes live only in memory until Commit
        if (snapshotDepth > 0) {
            if (snapshotLooked)
                return;
            snapshotLooked = true;
        }
        if (parsed && !parsedChangedRecently && *parsed == LookAtDisk())
            return;
        Reload();
    }

    void ThrowIfUnreadable() const
    {
        if (readError != 0)
            ThrowSaveFailure(fileName, SystemReason(readError));
    }

    void CheckWrite(std::string_view section, std::string_view key, const QString &value) const
    {
        if (!IsValidSectionName(section) || !IsValidKeyName(key)) {
            throw Exception(QStringLiteral("Do souboru s tarify „%1“ nelze zapsat klíč „%2“ "
                                           "v sekci „%3“: neplatný název.")
                                .arg(fileName, QString::fromLatin1(key.data(), key.size()),
                                     QString::fromLatin1(section.data(), section.size())));
        }
        const auto refuse = [&](const QString &why) {
            throw Exception(QStringLiteral("Hodnotu klíče „%1“ nelze uložit do souboru s tarify "
                                           "„%2“: %3.")
                                .arg(QString::fromLatin1(key.data(), key.size()), fileName, why));
        };
        for (const QChar c : value) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                refuse(QStringLiteral("text obsahuje konec řádku"));
            if (c.isNull())
                refuse(QStringLiteral("text obsahuje nulový znak"));
        }
    }

    void Set(std::string_view section, std::string_view key, const QString &value)
    {
        const CName sectionName(section);
        const CName keyName(key);
        const QByteArray text = value.toUtf8();
        indexed = false;
        if (ini.SetValue(sectionName.c_str(), keyName.c_str(), text.constData()) < 0) {
            Forget();
            ThrowSaveFailure(fileName, SystemReason(ENOMEM));
        }
    }

    // Replaces the file with what `ini` holds. Afterwards `ini` is read again from the disk,
    // so a failed save leaves no trace in memory either.
    void Save()
    {
        struct ForgetOnExit {
            State &state;
            ~ForgetOnExit() { state.Forget(); }
        } forget{*this};

        const std::string text = Serialize(ini, comments);
        const QString directory = QFileInfo(fileName).absolutePath();
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(directory).toStdString(), error);
        if (error)
            ThrowSaveFailure(fileName, QString::fromLocal8Bit(error.message()));

        const QByteArray target = TargetPath();
        if (::access(target.constData(), W_OK) != 0 && errno != ENOENT)
            ThrowSaveFailure(fileName, SystemReason(errno));
        // The new content goes to a copy beside the file, which the rename then makes the file
        // at once: a save is all or nothing. One checked sync of the copy before the rename is
        // the one flush a save costs; the folder is not synced after it (a second journal
        // commit, as long as the first), so a power cut right after a save may bring back the
        // previous whole file, never a mix of the two.
        RemoveAbandonedCopies(target);
        QByteArray copy = target + ".XXXXXX";
        const int fd = ::mkostemp(copy.data(), O_CLOEXEC);
        if (fd < 0)
            ThrowSaveFailure(fileName, SystemReason(errno));
        struct CopyGuard {
            int fd;
            const QByteArray &path;
            bool renamed = false;
            ~CopyGuard()
            {
                ::close(fd);
                if (!renamed)
                    ::unlink(path.constData());
            }
        } guard{fd, copy};
        // Held until the copy is renamed: tells a copy being saved from an abandoned one.
        ::flock(fd, LOCK_EX);
        ::fchmod(fd, ModeFor(target));
        if (const int failure = WriteAll(fd, text); failure != 0)
            ThrowSaveFailure(fileName, SystemReason(failure));
        if (::rename(copy.constData(), target.constData()) != 0)
            ThrowSaveFailure(fileName, SystemReason(errno));
        guard.renamed = true;
    }

    // The file a save replaces: a symbolic link's target, so the link stays a link.
    [[nodiscard]] QByteArray TargetPath() const
    {
        const QString canonical = QFileInfo(fileName).canonicalFilePath();
        return QFile::encodeName(canonical.isEmpty() ? fileName : canonical);
    }

    // The permissions of the file being replaced, or those a new file gets.
    [[nodiscard]] static mode_t ModeFor(const QByteArray &target)
    {
        struct stat st = {};
        if (::stat(target.constData(), &st) == 0)
            return st.st_mode & 07777;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }

    // A save killed between making its copy and renaming it leaves the copy behind
    // ("RODARO.INI.XXXXXX"). A copy that no living save holds locked is removed by the next save
    // before it makes its own, so there is never more than one.
    static void RemoveAbandonedCopies(const QByteArray &target)
    {
        const QFileInfo info(QFile::decodeName(target));
        const QDir directory = info.absoluteDir();
        const QString prefix = info.fileName() + QLatin1Char('.');
        constexpr qsizetype RandomPartLength = 6;
        const auto isCopyName = [&](const QString &name) {
            return name.size() == prefix.size() + RandomPartLength && name.startsWith(prefix) &&
                   std::all_of(name.cbegin() + prefix.size(), name.cend(),
                               [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; });
        };
        const QStringList names =
            directory.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString &name : names) {
            if (!isCopyName(name))
                continue;
            const QByteArray path = QFile::encodeName(directory.filePath(name));
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(path.constData());
            ::close(fd);
        }
    }

    // The errno of a failed write or sync, or 0.
    static int WriteAll(int fd, std::string_view text)
    {
        while (!text.empty()) {
            const ssize_t written = ::write(fd, text.data(), text.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            text.remove_prefix(static_cast<size_t>(written));
        }
        return ::fdatasync(fd) == 0 ? 0 : errno;
    }

    const char *Find(std::string_view section, std::string_view key)
    {
        Refresh();
        if (!indexed)
            BuildIndex();
        IndexName(section, key, lookupName);
        const auto found = index.find(std::string_view(lookupName));
        return found == index.end() ? nullptr : found->second;
    }

    // SimpleIni matches names without regard to ASCII case, as this lower-casing does. A key
    // never holds a line break, so "section\nkey" stands for one section and key only.
    static void IndexName(std::string_view section, std::string_view key, std::string &out)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        out.resize(section.size() + 1 + key.size());
        char *end = std::transform(section.begin(), section.end(), out.data(), lower);
        *end++ = '\n';
        std::transform(key.begin(), key.end(), end, lower);
    }

    void BuildIndex()
    {
        index.clear();
        CSimpleIniA::TNamesDepend sections;
        ini.GetAllSections(sections);
        std::string name;
        for (const CSimpleIniA::Entry &section : sections) {
            const CSimpleIniA::TKeyVal *entries = ini.GetSection(section.pItem);
            if (!entries)
                continue;
            for (const auto &[entryKey, value] : *entries) {
                IndexName(section.pItem, entryKey.pItem, name);
                index.emplace(name, value);
            }
        }
        indexed = true;
    }
};

TIniFile::TIniFile(const QString &fileName) : d_(std::make_unique<State>(ResolveFileName(fileName)))
{
}

// Every write is on the disk when WriteString or Commit returns; nothing is left to complete.
TIniFile::~TIniFile() = default;

const QString &TIniFile::FileName() const
{
    return d_->fileName;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue)
{
    const char *text = d_->Find(section, key);
    if (!text)
        return defaultValue;
    return ParseInteger(text).value_or(defaultValue);
}

QString TIniFile::ReadString(std::string_view section, std::string_view key,
                             const QString &defaultValue)
{
    const char *text = d_->Find(section, key);
    if (!text)
        return defaultValue;
    // fromUtf8 drops a byte order mark at the start; here it is the value's first character.
    if (std::string_view(text).starts_with(SI_UTF8_SIGNATURE)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                           QStringConverter::Flag::Stateless);
        return decoder(text);
    }
    return QString::fromUtf8(text);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, const QString &value)
{
    State &d = *d_;
    if (d.batchOpen) {
        try {
            d.CheckWrite(section, key, value);
            d.ThrowIfUnreadable();
            d.Set(section, key, value);
        } catch (const Exception &refusal) {
            d.batchRefusal = refusal.Message();
            throw;
        }
        d.batchChanged = true;
        return;
    }
    d.CheckWrite(section, key, value);
    d.Refresh();
    d.ThrowIfUnreadable();
    d.Set(section, key, value);
    d.Save();
}

TIniFile::ReadSnapshot::ReadSnapshot(TIniFile &file) : file_(file)
{
    ++file_.d_->snapshotDepth;
}

TIniFile::ReadSnapshot::~ReadSnapshot()
{
    if (--file_.d_->snapshotDepth == 0)
        file_.d_->snapshotLooked = false;
}

// Batches do not nest: the file has one set of pending writes.
TIniFile::WriteBatch::WriteBatch(TIniFile &file) : file_(file)
{
    State &d = *file_.d_;
    Q_ASSERT(!d.batchOpen);
    d.Refresh();
    d.batchOpen = true;
    d.batchChanged = false;
    d.batchRefusal.reset();
}

TIniFile::WriteBatch::~WriteBatch()
{
    if (committed_)
        return;
    State &d = *file_.d_;
    d.batchOpen = false;
    if (d.batchChanged)
        d.Forget();
}

void TIniFile::WriteBatch::Commit()
{
    if (committed_)
        return;
    committed_ = true;
    State &d = *file_.d_;
    d.batchOpen = false;
    if (d.batchRefusal) {
        // A refused write ends the batch: writing the others would store half of it.
        d.Forget();
        throw Exception(*d.batchRefusal);
    }
    if (d.batchChanged)
        d.Save();
}
