#include "ui/BillsWindow.h"

#include "bills/PriceBills.h"
#include "model/MyTariffSetting.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "report/Amounts.h"
#include "report/BillsExport.h"
#include "report/ErrorTexts.h"
#include "report/ResultTexts.h"
#include "report/TariffKinds.h"
#include "ui/BillsTableModel.h"
#include "ui/ChartWindow.h"
#include "ui/ColumnChooser.h"
#include "ui/ErrorReport.h"
#include "ui/ExportActions.h"
#include "ui/MyTariff.h"
#include "ui/RememberedColumns.h"
#include "ui/Style.h"
#include "ui/WholeFile.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <fstream>

namespace
{

// The handlers of the export actions, in their order.
constexpr std::array<void (BillsWindow::*)(), ExportActionCount> ActionHandlers = {
    &BillsWindow::CopyBills, &BillsWindow::SaveBillsCsv, &BillsWindow::ShowChart};

// The choice of kinds, in its order.
const std::array<std::optional<TariffKind>, 3> KindChoices = {std::nullopt, TariffKind::Prepaid,
                                                              TariffKind::Contract};

// The least and the most of the screen the window opens with.
constexpr QSize LeastSize(480, 320);
constexpr int ScreenShare = 9; // tenths of the available screen, at most

// The selected rows (where the keyboard is) in a grey of their own: the highlight's colour marks
// the cheapest rows, as in the results window.
void DrawSelectionApart(QTableView &view)
{
    QPalette palette = view.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Mid));
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    view.setPalette(palette);
}

QString CannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Soubor s vyúčtováním „%1“ nelze číst: %2").arg(path, reason);
}

// The widest of some texts.
template <class Texts> int WidestOf(const QFontMetrics &metrics, const Texts &texts)
{
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, WidthOf(metrics, text));
    return widest;
}

// The bill's label that is likely the widest: summed from the advances of its characters, each
// measured once, so that 100 000 labels cost no more than a look-up per character.
std::size_t LikelyWidestLabel(const BillsPrices &prices, const QFontMetrics &metrics)
{
    QHash<char16_t, int> advances;
    std::size_t widest = 0;
    int widestWidth = -1;
    for (std::size_t bill = 0; bill < prices.Count(); ++bill) {
        int width = 0;
        for (const QChar c : prices.Label(bill)) {
            auto known = advances.constFind(c.unicode());
            if (known == advances.cend())
                known = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            width += *known;
        }
        if (width > widestWidth) {
            widestWidth = width;
            widest = bill;
        }
    }
    return widest;
}

// A text at least as wide as the widest price of a bill: the longest price's text (most numbers
// need no text to tell its length) with its digits, sign and separator all made the widest
// digit, for digits, though nearly alike, differ by a fraction of a pixel.
QString WidestPriceText(const BillsPrices &prices, const QFontMetrics &metrics)
{
    double longest = 0;
    std::size_t longestLength = 0;
    for (std::size_t bill = 0; bill < prices.Count(); ++bill) {
        for (std::size_t position = 0; position < TariffCount; ++position) {
            const double price = prices.Price(bill, position);
            if (const std::size_t length = FormatFloatLength(price); length > longestLength) {
                longestLength = length;
                longest = price;
            }
        }
    }
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    }
    QString text = FloatToStr(longest);
    for (QChar &c : text) {
        if (c.isDigit() || c == DecimalSeparator() || c == QLatin1Char('-'))
            c = widestDigit;
    }
    return text;
}

} // namespace

BillsWindow::BillsWindow(TariffModel &model, MyTariff &myTariff, QWidget *parent)
    : QDialog(parent), tariffModel_(model), myTariff_(myTariff), table_(new BillsTable(this)),
      summary_(new QLabel(this)), about_(new QLabel(this)), kind_(new QComboBox(this)),
      leading_(new QTableView(this)), bills_(new QTableView(this)), reading_(new QLabel(this)),
      notes_(new QLabel(this)), columnsSettingsPath_(MyTariffSettingsPath())
{
    setObjectName(QStringLiteral("BillsWindow"));
    setWindowTitle(QStringLiteral("Vyúčtování"));
    setSizeGripEnabled(true);
    if (auto *grip = findChild<QSizeGrip *>()) // else heard as a nameless object
        grip->setAccessibleName(QStringLiteral("Změna velikosti okna"));

    summary_->setObjectName(QStringLiteral("BillsSummary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->setFont(Bold(summary_->font()));
    about_->setObjectName(QStringLiteral("BillsAbout"));
    about_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reading_->setObjectName(QStringLiteral("BillsReading"));
    reading_->setWordWrap(true);
    reading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notes_->setObjectName(QStringLiteral("BillsNotes"));
    notes_->setWordWrap(true);
    notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notes_->hide();

    kind_->setObjectName(QStringLiteral("BillsKind"));
    for (const std::optional<TariffKind> &kind : KindChoices)
        kind_->addItem(KindsShownName(kind));
    auto *kindLabel = new QLabel(QStringLiteral("&Zobrazit:"), this);
    kindLabel->setBuddy(kind_);
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Guarded([&] { ShowKind(KindChoices[static_cast<std::size_t>(index)]); });
    });

    leading_->setObjectName(QStringLiteral("BillsTable"));
    leading_->setAccessibleName(QStringLiteral("Ceny tarifů za vyúčtování"));
    leading_->setModel(table_->Leading());
    bills_->setObjectName(QStringLiteral("BillsMonths"));
    bills_->setAccessibleName(QStringLiteral("Ceny tarifů za jednotlivá vyúčtování"));
    bills_->setModel(table_->Bills());
    DrawSelectionApart(*leading_);
    DrawSelectionApart(*bills_);
    for (QTableView *view : {leading_, bills_}) {
        view->setSortingEnabled(true);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
        view->setWordWrap(false);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }
    ConnectViews();

    auto *top = new QHBoxLayout;
    top->addWidget(about_, 1);
    top->addWidget(kindLabel);
    top->addWidget(kind_);
    auto *tables = new QHBoxLayout;
    tables->setSpacing(0);
    tables->addWidget(leading_);
    tables->addWidget(bills_, 1);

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
    howRead_ = new QPushButton(QStringLiteral("&Jak je soubor přečten…"), this);
    howRead_->setObjectName(QStringLiteral("BillsHowReadButton"));
    howRead_->setAutoDefault(false);
    connect(howRead_, &QPushButton::clicked, this, [this] { Guarded([&] { ShowReading(); }); });
    buttons->insertWidget(0, howRead_);
    auto *close = new QPushButton(QStringLiteral("Zavřít"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addLayout(top);
    layout->addLayout(tables, 1);
    layout->addWidget(reading_);
    layout->addWidget(notes_);
    layout->addLayout(buttons);

    connect(&myTariff_, &MyTariff::Changed, this, [this] {
        table_->SetMyTariff(myTariff_.Get());
        ApplyColumnWidths(); // measured with the file: my tariff's column is ready
        ShowSortIndicator();
        ShowTexts();
    });
}

BillsWindow::~BillsWindow() = default;

// The two views are one table: they scroll together, select the same rows, and a sort by a
// column of either shows its arrow there alone.
void BillsWindow::ConnectViews()
{
    leading_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leading_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leading_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    leading_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    bills_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(leading_->verticalScrollBar(), &QScrollBar::valueChanged, bills_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(bills_->verticalScrollBar(), &QScrollBar::valueChanged, leading_->verticalScrollBar(),
            &QScrollBar::setValue);
    // Rows as high in both: the leading view keeps room for the bills' horizontal scroll bar.
    connect(bills_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) {
                leading_->setHorizontalScrollBarPolicy(maximum > 0 ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
            });

    const auto mirror = [this](QTableView *from, QTableView *to) {
        connect(from->selectionModel(), &QItemSelectionModel::selectionChanged, this, [=] {
            QItemSelection rows;
            const int last = to->model()->columnCount() - 1;
            for (const QModelIndex &row : from->selectionModel()->selectedRows())
                rows.select(to->model()->index(row.row(), 0),
                            to->model()->index(row.row(), std::max(last, 0)));
            const QSignalBlocker quiet(to->selectionModel());
            to->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
            to->viewport()->update();
        });
    };
    mirror(leading_, bills_);
    mirror(bills_, leading_);
    for (QTableView *view : {leading_, bills_}) {
        connect(view->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                [this](int, Qt::SortOrder) { ShowSortIndicator(); });
    }
}

// The arrow on the column the table is sorted by, in whichever view has it.
void BillsWindow::ShowSortIndicator()
{
    const int column = table_->SortColumn();
    const int leadingCount = table_->LeadingCount();
    for (QTableView *view : {leading_, bills_}) {
        QHeaderView *header = view->horizontalHeader();
        const int section = view == leading_ ? column : column - leadingCount;
        const bool here = view == leading_ ? column < leadingCount : column >= leadingCount;
        const QSignalBlocker quiet(header);
        header->setSortIndicator(here ? section : -1, table_->SortOrder());
        header->viewport()->update();
    }
}

void BillsWindow::Open(const QString &path)
{
    OpenFile(path, std::nullopt);
}

// `chosen`: the columns as the user just chose them; otherwise those remembered for the file's
// header, or asked for where the reader cannot place them.
void BillsWindow::OpenFile(const QString &path, std::optional<ColumnChoice> chosen)
{
    // A FIFO or device would block the window or never end: only regular files are read.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        throw Exception(CannotRead(path, info.isDir() ? QStringLiteral("je to složka")
                                                      : QStringLiteral("není to obyčejný soubor")));
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!file)
        throw Exception(CannotRead(path, SystemErrorText(errno)));
    LoadRatesAndTell(tariffModel_, this);
    BillsReading reading;
    BillsPrices prices;
    bool priced = false;
    try {
        try {
            prices = PriceFile(path, std::nullopt, reading);
            priced = true;
        } catch (const ColumnsUnplaced &error) {
            reading.preview = error.Preview();
            if (!chosen)
                chosen = RememberedColumns(columnsSettingsPath_, reading.preview.Key());
            if (!chosen)
                chosen = AskColumns(reading.preview, ErrorText(error));
            if (!chosen)
                throw;
        }
        if (!chosen) {
            std::optional<ColumnChoice> remembered =
                RememberedColumns(columnsSettingsPath_, reading.preview.Key());
            if (remembered && remembered->roles != reading.preview.roles)
                chosen = std::move(remembered);
        }
        // Read again by the choice; the preview stays the file's as the reader found it.
        if (chosen && (!priced || chosen->roles != reading.preview.roles)) {
            SheetPreview preview = reading.preview;
            prices = PriceFile(path, chosen, reading);
            reading.preview = std::move(preview);
        }
    } catch (const BillsError &error) {
        throw Exception(ErrorText(error));
    }
    preview_ = std::move(reading.preview);
    if (chosen) {
        preview_.roles = chosen->roles;
        preview_.roles.resize(static_cast<std::size_t>(preview_.captions.size()), NoRole);
    }
    readingText_ = reading.summary;
    reading_->setText(QStringLiteral("Jak je soubor přečten: ") + reading.summary);
    notes_->setText(reading.notes.join(QLatin1Char('\n')));
    notes_->setVisible(!reading.notes.isEmpty());
    Show(std::move(prices), path);
}

BillsPrices BillsWindow::PriceFile(const QString &path, const std::optional<ColumnChoice> &choice,
                                   BillsReading &reading)
{
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!file)
        throw Exception(CannotRead(path, SystemErrorText(errno)));
    return PriceBills(file, QFileInfo(path).fileName(), tariffModel_.Rates(), choice, reading);
}

// The chooser over the window; the choice remembered for the header, or none when cancelled.
std::optional<ColumnChoice> BillsWindow::AskColumns(const SheetPreview &preview,
                                                    const QString &reading)
{
    ColumnChooser chooser(preview, reading, isVisible() ? this : parentWidget());
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    const ColumnChoice choice = chooser.Choice();
    if (preview.Key().isEmpty())
        return choice; // no header to know the file by again
    if (const QString problem = RememberColumns(columnsSettingsPath_, preview.Key(), choice);
        !problem.isEmpty())
        ShowWarning(this, problem);
    return choice;
}

void BillsWindow::ShowReading()
{
    if (path_.isEmpty())
        return;
    const std::optional<ColumnChoice> choice = AskColumns(preview_, readingText_);
    if (!choice || choice->roles == preview_.roles)
        return;
    OpenFile(path_, choice);
}

void BillsWindow::Show(BillsPrices prices, const QString &path)
{
    table_->SetMyTariff(myTariff_.Get());
    table_->SetBills(std::move(prices));
    path_ = path;
    MeasureColumns();
    ApplyColumnWidths();
    ShowSortIndicator();
    leading_->scrollToTop();
    bills_->scrollTo(bills_->model()->index(0, 0));
    about_->setText(QStringLiteral("%1: %2 vyúčtování")
                        .arg(QFileInfo(path).fileName())
                        .arg(table_->Prices().Count()));
    ShowTexts();
    if (!isVisible())
        FitTable();
    show();
    raise();
    activateWindow();
}

void BillsWindow::ShowKind(std::optional<TariffKind> kind)
{
    const auto choice = std::find(KindChoices.begin(), KindChoices.end(), kind);
    if (kind_->currentIndex() != choice - KindChoices.begin()) {
        kind_->setCurrentIndex(static_cast<int>(choice - KindChoices.begin()));
        return; // the choice's signal comes back here
    }
    table_->SetKind(kind);
    ApplyColumnWidths();
    ShowSortIndicator();
    ShowTexts();
}

// The sentence and the chart follow the table.
void BillsWindow::ShowTexts()
{
    summary_->setText(
        BillsSummaryText(table_->Totals(), table_->Prices(), table_->MyPosition(), table_->Kind()));
    ChartAgain();
}

// Each column as wide as its widest text can be, measured from a few texts picked by their
// values: the money columns from the 30 totals and the greatest difference they allow (for any
// kind shown and any tariff of mine), the bills all alike from the longest price and the
// likely widest label. Measuring every cell would cost a text and a measure per cell.
void BillsWindow::MeasureColumns()
{
    const BillsPrices &prices = table_->Prices();
    if (prices.Count() == 0)
        return;
    // Any row may be bold (the cheapest), and a header is measured bold.
    const QFontMetrics cell(Bold(leading_->font()));
    const QFontMetrics header(Bold(leading_->horizontalHeader()->font()));
    const Summary &totals = table_->Totals();
    QStringList operators, names, sums;
    double low = totals.lines.front().price, high = low;
    for (const TariffLine &line : totals.lines) {
        names << Utf8(line.tariff->name);
        sums << MoneyNumber(line.price);
        low = std::min(low, line.price);
        high = std::max(high, line.price);
    }
    for (const Operator op : DisplayOperators)
        operators << Utf8(InfoOf(op).name);
    const QString spread = MoneyNumber(Difference(high, low));
    // The room a cell's text has around it in a view, as the delegate and the grid take it.
    const QModelIndex sample = leading_->model()->index(0, 0);
    const int margin =
        leading_->sizeHintForIndex(sample).width() -
        WidthOf(QFontMetrics(sample.data(Qt::FontRole).value<QFont>()), sample.data().toString()) +
        (leading_->showGrid() ? 1 : 0);
    const std::array<int, 6> texts = {WidthOf(cell, QString::number(TariffCount)),
                                      WidestOf(cell, operators),
                                      WidestOf(cell, names),
                                      WidestOf(cell, sums),
                                      WidthOf(cell, spread),
                                      WidthOf(cell, QChar(0x2212) + spread)};
    // A header's room around its text and the sort arrow, as the header takes it.
    const int headerMargin = leading_->horizontalHeader()->sectionSizeHint(0) -
                             WidthOf(header, BillsTable::LeadingHeading(0));
    for (std::size_t column = 0; column < texts.size(); ++column)
        leadingWidths_[column] = std::max(
            texts[column] + margin,
            WidthOf(header, BillsTable::LeadingHeading(static_cast<int>(column))) + headerMargin);
    const auto label = static_cast<int>(LikelyWidestLabel(prices, header));
    billWidth_ = std::max(WidthOf(cell, WidestPriceText(prices, cell)) + margin,
                          bills_->horizontalHeader()->sectionSizeHint(label));
}

// The widths measured with the file, again after a change that remade the views' columns.
void BillsWindow::ApplyColumnWidths()
{
    QHeaderView *leading = leading_->horizontalHeader();
    int width = 0;
    for (int column = 0; column < leading->count(); ++column) {
        leading->resizeSection(column, leadingWidths_[static_cast<std::size_t>(column)]);
        width += leadingWidths_[static_cast<std::size_t>(column)];
    }
    leading_->setFixedWidth(width + 2 * leading_->frameWidth());
    // One width for all bills: a header of 100 000 sections takes it in one pass.
    bills_->horizontalHeader()->setDefaultSectionSize(billWidth_);
}

// Wide enough for the leading columns and as many bills as the screen allows, high enough for
// every row, within the screen.
void BillsWindow::FitTable()
{
    const QHeaderView *columns = bills_->horizontalHeader();
    const int frame = 2 * bills_->frameWidth();
    const QSize screen =
        this->screen() ? this->screen()->availableGeometry().size() * ScreenShare / 10 : QSize();
    const QSize around = sizeHint() - QSize(leading_->width(), 0) - bills_->sizeHint();
    const int billsWidth =
        columns->length() + bills_->verticalScrollBar()->sizeHint().width() + frame;
    const int leadingWidth = leading_->width();
    const bool scrolls =
        screen.isValid() && around.width() + leadingWidth + billsWidth > screen.width();
    const int rows = columns->height() + bills_->verticalHeader()->length() + frame +
                     (scrolls ? bills_->horizontalScrollBar()->sizeHint().height() : 0);
    QSize wanted = around + QSize(leadingWidth + billsWidth, rows);
    if (screen.isValid())
        wanted = wanted.boundedTo(screen);
    // The leading columns first: the bills may scroll, the answer may not.
    wanted = wanted.expandedTo(LeastSize).expandedTo(minimumSizeHint());
    resize(wanted);
}

void BillsWindow::CopyBills()
{
    if (table_->Prices().Count() == 0)
        return;
    QGuiApplication::clipboard()->setText(TabSeparatedBills(table_->Prices(), table_->Totals(),
                                                            table_->Order(), table_->MyPosition()));
}

void BillsWindow::SaveBillsCsv()
{
    if (table_->Prices().Count() == 0)
        return;
    const QDate today = QDate::currentDate();
    const QString path = AskSavePath(this, saveDialog_ ? saveDialog_ : PlatformSaveDialog(),
                                     QStringLiteral("Uložit jako CSV"), DefaultBillsCsvName(today),
                                     QStringLiteral("Soubory CSV (*.csv);;Všechny soubory (*)"),
                                     QStringLiteral("csv"));
    if (!path.isEmpty())
        WriteWholeFile(path, CsvBills(table_->Prices(), table_->Totals(), table_->Order(),
                                      table_->MyPosition(), QFileInfo(path_).fileName(), today));
}

QStringList BillsWindow::ChartTitle() const
{
    QStringList title{QStringLiteral("Ceny tarifů v %1 za %2 vyúčtování")
                          .arg(CurrencyName())
                          .arg(table_->Prices().Count()),
                      QStringLiteral("Soubor: ") + QFileInfo(path_).fileName()};
    if (table_->Kind())
        title << KindsShownName(table_->Kind());
    return title;
}

// An open chart shows what the table shows now: another file, another kind.
void BillsWindow::ChartAgain()
{
    if (chart_ && chart_->isVisible())
        chart_->ShowSummary(table_->Totals(), ChartTitle(), ChartAmounts::Sums);
}

void BillsWindow::ShowChart()
{
    if (table_->Prices().Count() == 0)
        return;
    if (!chart_) {
        chart_ = new ChartWindow(saveDialog_ ? saveDialog_ : PlatformSaveDialog(), this);
        chart_->SetMyTariff(&myTariff_);
    }
    chart_->ShowSummary(table_->Totals(), ChartTitle(), ChartAmounts::Sums);
    chart_->Open();
}

void BillsWindow::SetSaveDialog(SaveDialog saveDialog)
{
    saveDialog_ = std::move(saveDialog);
    if (chart_)
        chart_->SetSaveDialog(saveDialog_ ? saveDialog_ : PlatformSaveDialog());
}

// Over a row of the table (by the mouse, or from the keyboard on the current row), the menu
// starts as the results window's does: "Toto je můj tarif" for that row's tariff.
void BillsWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("BillsMenu"));
    const Tariff *const tariff = TariffAt(event);
    if (tariff) {
        QAction *mine = menu.addAction(QStringLiteral("Toto je můj tarif"));
        mine->setObjectName(QStringLiteral("ThisIsMyTariffAction"));
        mine->setCheckable(true);
        mine->setChecked(myTariff_.Get() == tariff);
        connect(mine, &QAction::triggered, this,
                [this, tariff](bool checked) { myTariff_.Set(checked ? tariff : nullptr); });
        menu.addSeparator();
    }
    for (QAction *action : actions_)
        menu.addAction(action);
    menu.addSeparator();
    menu.addMenu(NewMyTariffMenu(myTariff_, &menu));
    const QWidget *const focus = focusWidget();
    menu.exec(event->reason() == QContextMenuEvent::Mouse || !focus
                  ? event->globalPos()
                  : focus->mapToGlobal(focus->rect().center()));
}

const Tariff *BillsWindow::TariffAt(const QContextMenuEvent *event) const
{
    for (const QTableView *view : {leading_, bills_}) {
        QModelIndex index;
        if (event->reason() == QContextMenuEvent::Mouse) {
            const QPoint at = view->viewport()->mapFrom(this, event->pos());
            if (view->viewport()->rect().contains(at))
                index = view->indexAt(at);
        } else if (view == focusWidget()) {
            index = view->currentIndex();
        }
        if (index.isValid() && std::size_t(index.row()) < table_->Order().size())
            return TariffsInDisplayOrder()[table_->Order()[std::size_t(index.row())]];
    }
    return nullptr;
}
