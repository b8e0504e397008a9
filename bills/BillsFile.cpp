#include "bills/BillsFile.h"

#include "bills/BillsError.h"
#include "bills/CsvRows.h"
#include "bills/Spreadsheet.h"

#include <array>
#include <streambuf>
#include <string>

namespace
{

// The bytes taken from a stream to tell its kind, then the rest of it: a pipe cannot be rewound.
class Rejoined final : public std::streambuf
{
public:
    Rejoined(std::string head, std::streambuf *rest) : head_(std::move(head)), rest_(rest)
    {
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

protected:
    int_type underflow() override
    {
        if (gptr() == egptr()) {
            const std::streamsize n = rest_->sgetn(block_.data(), block_.size());
            if (n <= 0)
                return traits_type::eof();
            setg(block_.data(), block_.data(), block_.data() + n);
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string head_;
    std::streambuf *rest_;
    std::array<char, 64 * 1024> block_{};
};

// A CSV file whose first bytes were taken to tell its kind.
class CsvAfterHead final : public SheetRowSource
{
public:
    CsvAfterHead(std::string head, std::istream &rest)
        : buffer_(std::move(head), rest.rdbuf()), in_(&buffer_), rows_(in_)
    {
    }
    [[nodiscard]] bool Next(SheetRow &row) override { return rows_.Next(row); }
    [[nodiscard]] QString SheetName() const override { return rows_.SheetName(); }
    [[nodiscard]] bool GivesEveryField() const override { return rows_.GivesEveryField(); }

private:
    Rejoined buffer_;
    std::istream in_;
    CsvRows rows_;
};

constexpr qint64 ZipFileLimit = ZipLimits{}.file;
// An OLE2 compound file: Excel 97–2003's .xls, or an .xlsx saved with a password (the package
// encrypted inside such a file). Read as CSV it would be bytes no one could place.
constexpr std::string_view CompoundFileMagic("\xD0\xCF\x11\xE0", 4);

} // namespace

std::unique_ptr<SheetRowSource> OpenBillsRows(std::istream &in, const QString &name)
{
    std::string head(4, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head == CompoundFileMagic)
        throw BillsError(name + QStringLiteral(": soubor je sešit Excelu 97–2003 (.xls) nebo "
                                               "tabulka chráněná heslem: uložte ho jako .xlsx, "
                                               ".ods nebo CSV bez hesla"),
                         0, 0);
    if (!IsZip(head)) {
        in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
        return std::make_unique<CsvAfterHead>(std::move(head), in);
    }
    try {
        return OpenSpreadsheet(ReadZipWhole(in, head, ZipFileLimit));
    } catch (const SheetFault &fault) {
        const QString where =
            fault.line > 0 ? QStringLiteral("%1:%2").arg(name).arg(fault.line) : name;
        throw BillsError(QStringLiteral("%1: %2").arg(where, fault.what), fault.line, fault.column);
    }
}
