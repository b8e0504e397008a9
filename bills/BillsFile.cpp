#include "bills/BillsFile.h"

#include "bills/CsvRows.h"

std::unique_ptr<SheetRowSource> OpenBillsRows(std::istream &in, const QString &name)
{
    (void)name;
    return std::make_unique<CsvRows>(in);
}
