#pragma once

#include "bills/BillsReader.h"

#include <optional>
#include <vector>

// Reads every bill the reader gives into `bills`; the fault that stops it, if any.
inline std::optional<BillsError> ReadAllBills(BillsReader &reader, std::vector<Bill> &bills)
{
    try {
        Bill bill;
        while (reader.Next(bill))
            bills.push_back(bill);
    } catch (const BillsError &error) {
        return error;
    }
    return std::nullopt;
}
