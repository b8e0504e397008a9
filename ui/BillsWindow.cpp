#include "ui/BillsWindow.h"

#include "bills/PriceBills.h"
#include "model/TariffModel.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "report/BillsExport.h"
#include "ui/BillsTableModel.h"
#include "ui/ChartWindow.h"
#include "ui/ErrorReport.h"
#include "ui/ExportActions.h"
#include "ui/MyTariff.h"
#include "ui/WholeFile.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace
{

// The handlers of the export actions, in their order.
constexpr std::array<void (BillsWindow::*)(), ExportActionCount> ActionHandlers = {
    &BillsWindow::CopyBills, &BillsWindow::SaveBillsCsv, &BillsWindow::ShowChart};

QString CannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Soubor s vyúčtováním „%1“ nelze číst: %2").arg(path, reason);
}

} // namespace

BillsWindow::BillsWindow(TariffModel &model, MyTariff &myTariff, QWidget *parent)
    : QDialog(parent), tariffModel_(model), myTariff_(myTariff), model_(new BillsTableModel(this)),
      sorted_(new QSortFilterProxyModel(this)), table_(new QTableView(this)),
      about_(new QLabel(this))
{
    setObjectName(QStringLiteral("BillsWindow"));
    setWindowTitle(QStringLiteral("Vyúčtování"));
    setSizeGripEnabled(true);

    sorted_->setSourceModel(model_);
    sorted_->setSortRole(BillsTableModel::SortRole);
    table_->setObjectName(QStringLiteral("BillsTable"));
    table_->setAccessibleName(QStringLiteral("Ceny tarifů za vyúčtování"));
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->setWordWrap(false);
    about_->setObjectName(QStringLiteral("BillsAbout"));
    about_->setWordWrap(true);
    about_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (std::size_t i = 0; i < ActionHandlers.size(); ++i) {
        QAction *const action =
            AddExportAction(this, ExportAction(i), [this, handler = ActionHandlers[i]] {
                Guarded([&] { (this->*handler)(); });
            });
        actions_.push_back(action);
        auto *button = new QPushButton(action->text(), this);
        button->setObjectName(
            action->objectName().replace(QStringLiteral("Action"), QStringLiteral("Button")));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(button);
    }
    auto *close = new QPushButton(QStringLiteral("Zavřít"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    connect(&myTariff_, &MyTariff::Changed, this, [this] {
        model_->SetMyTariff(myTariff_.Get());
        table_->resizeColumnsToContents();
    });
}

BillsWindow::~BillsWindow() = default;

void BillsWindow::Open(const QString &path)
{
    // A FIFO or device would block the window or never end: only regular files are read.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        throw Exception(CannotRead(path, info.isDir() ? QStringLiteral("je to složka")
                                                      : QStringLiteral("není to obyčejný soubor")));
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!file)
        throw Exception(CannotRead(path, SystemErrorText(errno)));
    tariffModel_.LoadRates();
    QStringList notes;
    BillsPrices prices;
    try {
        prices = PriceBills(file, QFileInfo(path).fileName(), tariffModel_.Rates(), notes);
    } catch (const BillsError &error) {
        throw Exception(error.Message());
    }
    path_ = path;
    model_->SetMyTariff(myTariff_.Get());
    model_->SetBills(std::move(prices));
    sorted_->sort(-1); // back to the tariffs' own order before sorting by the totals
    table_->sortByColumn(model_->TotalColumn(), Qt::AscendingOrder);
    table_->resizeColumnsToContents();
    if (!isVisible())
        FitTable();
    about_->setText(
        QStringLiteral("%1: %2 vyúčtování")
            .arg(QFileInfo(path).fileName())
            .arg(model_->Prices().Count()) +
        (notes.isEmpty() ? QString() : QStringLiteral("\n") + notes.join(QLatin1Char('\n'))));
    if (chart_ && chart_->isVisible())
        ShowChart();
    show();
    raise();
    activateWindow();
}

// Wide and high enough for every column and the 30 rows, as far as the screen allows.
void BillsWindow::FitTable()
{
    const QHeaderView *columns = table_->horizontalHeader();
    const int frame = 2 * table_->frameWidth();
    const QSize table(columns->length() + table_->verticalScrollBar()->sizeHint().width() + frame,
                      columns->height() + table_->verticalHeader()->length() + frame);
    QSize wanted = sizeHint() - table_->sizeHint() + table;
    if (const QScreen *screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted.expandedTo(QSize(480, 320)));
}

std::vector<std::size_t> BillsWindow::ShownOrder() const
{
    std::vector<std::size_t> order;
    for (int row = 0; row < sorted_->rowCount(); ++row)
        order.push_back(
            static_cast<std::size_t>(sorted_->mapToSource(sorted_->index(row, 0)).row()));
    return order;
}

void BillsWindow::CopyBills()
{
    if (model_->Prices().Count() == 0)
        return;
    QGuiApplication::clipboard()->setText(
        TabSeparatedBills(model_->Prices(), model_->Totals(), ShownOrder(), model_->MyPosition()));
}

void BillsWindow::SaveBillsCsv()
{
    if (model_->Prices().Count() == 0)
        return;
    const QDate today = QDate::currentDate();
    const QString path = AskSavePath(this, saveDialog_ ? saveDialog_ : PlatformSaveDialog(),
                                     QStringLiteral("Uložit jako CSV"), DefaultBillsCsvName(today),
                                     QStringLiteral("Soubory CSV (*.csv);;Všechny soubory (*)"),
                                     QStringLiteral("csv"));
    if (!path.isEmpty())
        WriteWholeFile(path, CsvBills(model_->Prices(), model_->Totals(), ShownOrder(),
                                      model_->MyPosition(), QFileInfo(path_).fileName(), today));
}

QStringList BillsWindow::ChartTitle() const
{
    return {QStringLiteral("Ceny tarifů v Kč za %1 vyúčtování").arg(model_->Prices().Count()),
            QStringLiteral("Soubor: ") + QFileInfo(path_).fileName()};
}

void BillsWindow::ShowChart()
{
    if (model_->Prices().Count() == 0)
        return;
    if (!chart_) {
        chart_ = new ChartWindow(saveDialog_ ? saveDialog_ : PlatformSaveDialog(), this);
        chart_->SetMyTariff(&myTariff_);
    }
    chart_->ShowSummary(model_->Totals(), ChartTitle());
    chart_->Open();
}

void BillsWindow::SetSaveDialog(SaveDialog saveDialog)
{
    saveDialog_ = std::move(saveDialog);
    if (chart_)
        chart_->SetSaveDialog(saveDialog_ ? saveDialog_ : PlatformSaveDialog());
}

void BillsWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("BillsMenu"));
    for (QAction *action : actions_)
        menu.addAction(action);
    menu.exec(event->globalPos());
}
