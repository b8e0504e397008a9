#pragma once

#include "report/BillsPrices.h"
#include "report/Ranking.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>
#include <vector>

struct Tariff;

// The table of the bills window: the 30 tariffs as rows (display order), each bill as a column,
// then the total, the difference to the cheapest and to my tariff, and the rank. Cells show the
// numbers as the windows do; SortRole holds what a column sorts by (the numbers themselves).
// The cheapest rows, each operator's cheapest and my tariff are marked as in the results window
// and told in the rows' accessible descriptions.
class BillsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole;

    explicit BillsTableModel(QObject *parent = nullptr);

    void SetBills(BillsPrices prices);
    void SetMyTariff(const Tariff *tariff);

    [[nodiscard]] const BillsPrices &Prices() const { return prices_; }
    [[nodiscard]] const Summary &Totals() const { return totals_; }
    [[nodiscard]] std::optional<std::size_t> MyPosition() const { return myPosition_; }
    // The column of the totals, which the window sorts by at first.
    [[nodiscard]] int TotalColumn() const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    void Refresh();
    [[nodiscard]] QVariant SortValue(int row, int column) const;
    [[nodiscard]] QString Marks(int row) const;

    BillsPrices prices_;
    Summary totals_;
    std::optional<std::size_t> myPosition_;
    QStringList header_;
    std::vector<QStringList> rows_; // the texts, made once per change
};
