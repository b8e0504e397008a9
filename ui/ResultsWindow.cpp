#include "ui/ResultsWindow.h"

#include "platform/Conversions.h"
#include "report/ResultTexts.h"
#include "report/TariffTable.h"
#include "ui/ChartWindow.h"
#include "ui/ErrorReport.h"
#include "ui/ExportActions.h"
#include "ui/MyTariff.h"
#include "ui/ResultRow.h"
#include "ui/ResultsFileActions.h"
#include "ui/Style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <string_view>
#include <utility>

namespace
{

constexpr QSize ResultsClientSize(358, 366);

struct GroupInfo {
    const char *name;
    Operator op;
    QRect rect;
    std::string_view lineBefore; // the tariff code the group's separator line stands above
    const char *lineName;
};
constexpr int GroupWidth = 161;
constexpr std::array<GroupInfo, OperatorCount> Groups = {{
    {"GroupBox1", Operator::Eurotel, QRect(8, 4, GroupWidth, 201), "Ego", "Bevel1"},
    {"GroupBox2", Operator::Oskar, QRect(8, 209, GroupWidth, 153), "Ooo", "Bevel2"},
    {"GroupBox3", Operator::TMobile, QRect(189, 4, GroupWidth, 201), "Pts", "Bevel3"},
}};

constexpr int ResultRowTop = 18, ResultRowPitch = 16;
constexpr int LineGap = 5;
constexpr QRect BackButtonRect(269, 333, 81, 25);
// In the free space left of "Zpět", below the sentence.
constexpr QRect ChartButtonRect(184, 333, 81, 25);
// The answer in one sentence (the cheapest, and what it saves against my tariff): in the free
// space below "T-Mobile", above "Graf" and "Zpět".
constexpr QRect SavingRect(191, 209, 159, 120);

// The handlers of the export actions, in their order.
constexpr std::array<void (TForm2::*)(), ExportActionCount> ActionHandlers = {
    &TForm2::CopyResults, &TForm2::SaveResultsCsv, &TForm2::ShowChart};

// A label of the results window as a screen reader sees it: a row's price label has the name
// and description the window makes when asked; any other is read as Qt reads a label.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        if (kind == QAccessible::Name || kind == QAccessible::Description) {
            const auto *form = qobject_cast<const TForm2 *>(label->window());
            if (const auto row = form ? form->PriceRowOf(label) : std::nullopt) {
                const QString text = kind == QAccessible::Name
                                         ? form->AccessibleNameOf(*row)
                                         : form->AccessibleDescriptionOf(*row);
                if (!text.isEmpty())
                    return text;
            }
        }
        const QString text = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && text.isEmpty() ? label->text() : text;
    }
};

// The window and its groups as a screen reader sees them: a group's rows are their price
// labels alone, so each tariff is met once; a row's name label, marks, the separator lines and
// the focus frame are drawn for the eye only (the price label's name and description say all
// of it, and a line would be heard as its group's name again).
class ReadAloneAccessible : public QAccessibleWidget
{
public:
    ReadAloneAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role)
    {
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        const QString text = QAccessibleWidget::text(kind);
        const auto *group = qobject_cast<const QGroupBox *>(widget());
        return kind == QAccessible::Name && text.isEmpty() && group ? group->title() : text;
    }
    [[nodiscard]] int childCount() const override { return int(Children().size()); }
    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(Children().indexOf(child->object())) : -1;
    }

private:
    [[nodiscard]] QList<QWidget *> Children() const
    {
        const auto *form = qobject_cast<const TForm2 *>(widget()->window());
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && (!form || form->IsReadAlone(child)))
                children << child;
        }
        return children;
    }
};

// Qt asks for a label's interface as soon as the label gets its first text, before the window
// knows which row it belongs to: every label of the window gets this interface, which asks
// later; so does each group, and the window.
QAccessibleInterface *AccessibleOf(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !qobject_cast<const TForm2 *>(widget->window()))
        return nullptr;
    if (className == QLatin1String("QLabel"))
        return new LabelAccessible(static_cast<QLabel *>(widget));
    if (className == QLatin1String("QGroupBox"))
        return new ReadAloneAccessible(widget, QAccessible::Grouping);
    if (className == QLatin1String("TForm2"))
        return new ReadAloneAccessible(widget, QAccessible::Dialog);
    return nullptr;
}

// The keys that step through the prices, and where they step.
std::optional<std::size_t> Step(std::size_t position, int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return position > 0 ? std::optional(position - 1) : std::nullopt;
    case Qt::Key_Down:
    case Qt::Key_Right:
        return position + 1 < TariffCount ? std::optional(position + 1) : std::nullopt;
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return TariffCount - 1;
    default:
        return std::nullopt;
    }
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      saving_(new QLabel(this))
{
    QAccessible::installFactory(AccessibleOf); // once: Qt keeps no duplicates
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Výpočet"));
    setFont(ProgramFont());
    setFixedSize(ResultsClientSize);

    for (const GroupInfo &groupInfo : Groups) {
        auto *group = new QGroupBox(Utf8(InfoOf(groupInfo.op).name), this);
        group->setObjectName(QString::fromLatin1(groupInfo.name));
        group->setGeometry(groupInfo.rect);
        group->setFocusPolicy(Qt::NoFocus);
        int top = ResultRowTop;
        for (const Tariff *tariff : TariffsInDisplayOrder()) {
            if (tariff->op != groupInfo.op)
                continue;
            if (tariff->code == groupInfo.lineBefore) {
                auto *line = new QFrame(group);
                line->setObjectName(QString::fromLatin1(groupInfo.lineName));
                line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
                line->setGeometry(RowNameLeft, top, group->width() - 2 * RowNameLeft, 2);
                top += LineGap;
            }
            rows_[std::size_t(tariff->index)] = ResultRow(*tariff, group, top);
            rows_[std::size_t(tariff->index)].Price()->installEventFilter(this);
            top += ResultRowPitch;
        }
    }

    auto *back = new QPushButton(QString::fromUtf8("Zpět"), this);
    back->setObjectName(QStringLiteral("Button1"));
    back->setAutoDefault(false);
    back->setGeometry(BackButtonRect);
    back->setFocus(); // the window opens on "Zpět"; the prices come first in the Tab order
    connect(back, &QPushButton::clicked, this,
            [this, back] { Guarded([&] { Button1Click(back); }); });
    focusFrame_ = NewFocusFrame(this);
    saving_->setObjectName(QStringLiteral("SavingLabel"));
    saving_->setGeometry(SavingRect);
    saving_->setWordWrap(true);
    saving_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    saving_->hide();
    CreateActions();
}

void TForm2::CreateActions()
{
    for (std::size_t i = 0; i < ActionHandlers.size(); ++i) {
        actions_[i] = AddExportAction(this, ExportAction(i), [this, handler = ActionHandlers[i]] {
            Guarded([&] { (this->*handler)(); });
        });
        actions_[i]->setEnabled(false);
    }
    auto *openMenu = new QAction(this);
    openMenu->setObjectName(QStringLiteral("MenuAction"));
    openMenu->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(openMenu, &QAction::triggered, this,
            [this] { PopUpMenu(QPoint(), PriceRowOf(focusWidget())); });
    addAction(openMenu);
    // The tooltip of a row, from the keyboard too: for the row the menu was opened over, else
    // for the focused price.
    breakdown_ = new QAction(QStringLiteral("Rozpis ceny"), this);
    breakdown_->setObjectName(QStringLiteral("BreakdownAction"));
    breakdown_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    breakdown_->setShortcutContext(Qt::WindowShortcut);
    connect(breakdown_, &QAction::triggered, this, [this] {
        const auto row = menuRow_ ? menuRow_ : PriceRowOf(focusWidget());
        menuRow_.reset();
        if (row)
            ShowBreakdown(*row);
    });
    addAction(breakdown_);
    // A small button for the chart, beside "Zpět" and before it in the Tab order.
    auto *chart = new QPushButton(ExportActionText(ExportAction::Chart), this);
    chart->setObjectName(QStringLiteral("ChartButton"));
    chart->setAutoDefault(false);
    chart->setGeometry(ChartButtonRect);
    setTabOrder(chart, findChild<QPushButton *>(QStringLiteral("Button1")));
    chart->setEnabled(false);
    connect(actions_.back(), &QAction::changed, chart,
            [chart, action = actions_.back()] { chart->setEnabled(action->isEnabled()); });
    connect(chart, &QPushButton::clicked, actions_.back(), &QAction::trigger);
}

TForm2::~TForm2() = default;

int TForm2::ShowModal()
{
    return placement_.Exec(*this, parentWidget());
}

void TForm2::ShowCalculation(const Calculation &calculation)
{
    summary_ = Summarize(calculation);
    for (std::size_t position = 0; position < calculation.results.size(); ++position) {
        const TariffResult &result = calculation.results[position];
        SetResult(*result.tariff, FloatToStr(result.price));
    }
    calculation_ = calculation;
    ShowMyTariff();
    for (QAction *action : actions_)
        action->setEnabled(true);
    if (chart_)
        chart_->ShowSummary(summary_, CalculationChartTitle(calculation));
}

// The marks of every row, the summary, and a word to screen readers: at each calculation and
// whenever my tariff changes.
void TForm2::ShowMyTariff()
{
    ShowMarks();
    if (calculation_) {
        saving_->setText(ResultsSentence(summary_, MyPosition()));
        // Bold where the eye lands first; regular when many tied make it too long for bold.
        saving_->setFont(Bold(font()));
        if (saving_->heightForWidth(saving_->width()) > saving_->height())
            saving_->setFont(font());
        // What a screen reader says of the window as it opens.
        setAccessibleDescription(saving_->text());
    }
    saving_->setVisible(calculation_.has_value());
    TellScreenReaders();
}

void TForm2::ShowMarks()
{
    const Tariff *const mine = myTariff_ ? myTariff_->Get() : nullptr;
    for (std::size_t position = 0; position < TariffCount; ++position) {
        if (!calculation_) {
            const Tariff &tariff = *TariffsInDisplayOrder()[position];
            rows_[std::size_t(tariff.index)].Mark({.mine = &tariff == mine});
            continue;
        }
        const TariffLine &line = summary_.lines[position];
        rows_[std::size_t(line.tariff->index)].Mark({.cheapest = line.cheapest,
                                                     .ofOperator = line.cheapestOfOperator,
                                                     .mine = line.tariff == mine});
    }
}

// Readers that listen hear that the rows changed; they ask for the texts when they read them.
void TForm2::TellScreenReaders() const
{
    if (!QAccessible::isActive())
        return;
    for (const ResultRow &row : rows_) {
        for (const QAccessible::Event change :
             {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
            QAccessibleEvent event(row.Price(), change);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TForm2::ShowResults(const Calculation &calculation)
{
    ShowCalculation(calculation);
    ShowModal();
}

void TForm2::SetResult(const Tariff &tariff, const QString &text)
{
    QLabel *const label = ResultLabel(tariff);
    label->setText(text);
}

QLabel *TForm2::ResultLabel(const Tariff &tariff) const
{
    return rows_[std::size_t(tariff.index)].Price();
}

void TForm2::Button1Click(QObject *)
{
    reject();
}

void TForm2::CopyResults()
{
    if (calculation_)
        ::CopyResults(summary_);
}

void TForm2::SaveResultsCsv()
{
    if (calculation_)
        SaveResultsAsCsv(this, saveDialog_ ? saveDialog_ : PlatformSaveDialog(), *calculation_,
                         summary_);
}

void TForm2::ShowChart()
{
    if (!calculation_)
        return;
    if (!chart_) {
        chart_ = new ChartWindow(saveDialog_ ? saveDialog_ : PlatformSaveDialog(), this);
        chart_->SetMyTariff(myTariff_);
        chart_->ShowSummary(summary_, CalculationChartTitle(*calculation_));
    }
    chart_->Open();
}

void TForm2::SetSaveDialog(SaveDialog saveDialog)
{
    saveDialog_ = std::move(saveDialog);
    if (chart_)
        chart_->SetSaveDialog(saveDialog_ ? saveDialog_ : PlatformSaveDialog());
}

void TForm2::SetMyTariff(MyTariff &myTariff)
{
    if (myTariff_)
        disconnect(myTariff_, nullptr, this, nullptr);
    myTariff_ = &myTariff;
    if (chart_)
        chart_->SetMyTariff(myTariff_);
    connect(myTariff_, &MyTariff::Changed, this, &TForm2::ShowMyTariff);
    delete std::exchange(menu_, nullptr); // made again at its next opening, for this one
    thisIsMine_ = nullptr;
    ShowMyTariff();
}

std::optional<std::size_t> TForm2::MyPosition() const
{
    const Tariff *const mine = myTariff_ ? myTariff_->Get() : nullptr;
    return calculation_ ? DisplayPosition(mine) : std::nullopt;
}

QString TForm2::ToolTipOf(std::size_t position) const
{
    return calculation_ ? ResultToolTip(*calculation_, summary_, position, MyPosition())
                        : QString();
}

QString TForm2::AccessibleNameOf(std::size_t position) const
{
    return calculation_ ? ResultAccessibleName(summary_.lines[position]) : QString();
}

QString TForm2::AccessibleDescriptionOf(std::size_t position) const
{
    return calculation_
               ? ResultAccessibleDescription(*calculation_, summary_, position, MyPosition())
               : QString();
}

std::optional<std::size_t> TForm2::RowOf(const QWidget *widget) const
{
    for (std::size_t position = 0; position < TariffCount; ++position) {
        if (RowAt(position).Holds(widget))
            return position;
    }
    return std::nullopt;
}

std::optional<std::size_t> TForm2::PriceRowOf(const QWidget *widget) const
{
    const auto row = RowOf(widget);
    return row && RowAt(*row).Price() == widget ? row : std::nullopt;
}

bool TForm2::IsReadAlone(const QWidget *widget) const
{
    const bool line = qobject_cast<const QFrame *>(widget) && !qobject_cast<const QLabel *>(widget);
    return widget != focusFrame_ && !line && (!RowOf(widget) || PriceRowOf(widget));
}

const ResultRow &TForm2::RowAt(std::size_t position) const
{
    return rows_[std::size_t(TariffsInDisplayOrder()[position]->index)];
}

// The arrow keys, Home and End step through the prices in the window's order.
void TForm2::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (const auto row = PriceRowOf(focusWidget())) {
            if (const auto next = Step(*row, event->key())) {
                RowAt(*next).Price()->setFocus(*next < *row ? Qt::BacktabFocusReason
                                                            : Qt::TabFocusReason);
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void TForm2::ShowBreakdown(std::size_t row)
{
    QLabel *const price = RowAt(row).Price();
    QToolTip::showText(price->mapToGlobal(QPoint(0, price->height())), ToolTipOf(row), price);
}

// The focused price: framed, and its tooltip shown when the keyboard brought the focus there.
bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    auto *price = qobject_cast<QLabel *>(watched);
    const auto row = PriceRowOf(price);
    if (!row)
        return false;
    if (event->type() == QEvent::FocusOut) {
        focusFrame_->hide();
        return false;
    }
    RowAt(*row).ShowFocus(focusFrame_);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (calculation_ && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
        ShowBreakdown(*row);
    return false;
}

// The summary is announced as the window opens (readers that take alerts read the window's
// description).
void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (calculation_ && QAccessible::isActive()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

// Tooltips are made when asked for: 30 breakdowns at every calculation would cost more than
// the rest of the run.
bool TForm2::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QDialog::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    QWidget *const under = childAt(help->pos());
    if (const auto position = calculation_ ? RowOf(under) : std::nullopt) {
        QToolTip::showText(help->globalPos(), ToolTipOf(*position), under);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

// Opened by the mouse over a row, or from the keyboard on a focused price, the menu starts with
// what concerns that row: to make its tariff mine, and its breakdown.
void TForm2::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Mouse)
        PopUpMenu(QPoint(), PriceRowOf(focusWidget()));
    else
        PopUpMenu(event->globalPos(), RowOf(childAt(event->pos())));
}

void TForm2::MakeMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ResultsMenu"));
    menu_->setAccessibleName(QStringLiteral("Výsledky"));
    if (myTariff_) {
        thisIsMine_ = new QAction(QStringLiteral("Toto je můj tarif"), menu_);
        thisIsMine_->setObjectName(QStringLiteral("ThisIsMyTariffAction"));
        thisIsMine_->setCheckable(true);
        connect(thisIsMine_, &QAction::triggered, this, [this](bool checked) {
            const Tariff *const tariff =
                TariffsInDisplayOrder()[thisIsMine_->data().value<std::size_t>()];
            myTariff_->Set(checked ? tariff : nullptr);
        });
        menu_->addAction(thisIsMine_);
    }
    // An entry of its own: hiding the window's action would disable its shortcut.
    breakdownEntry_ = menu_->addAction(breakdown_->text() + QLatin1Char('\t') +
                                       breakdown_->shortcut().toString(QKeySequence::NativeText));
    breakdownEntry_->setObjectName(QStringLiteral("BreakdownEntry"));
    connect(breakdownEntry_, &QAction::triggered, breakdown_, &QAction::trigger);
    rowSeparator_ = menu_->addSeparator();
    menu_->addActions({actions_.begin(), actions_.end()});
    if (myTariff_) {
        menu_->addSeparator();
        menu_->addMenu(NewMyTariffMenu(*myTariff_, menu_));
    }
    // The row the menu was opened over is forgotten once it closes: queued, since an entry's
    // action runs after the closing.
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { menuRow_.reset(); }, Qt::QueuedConnection);
    });
}

// From the keyboard (no position given) the menu opens over the focused control.
void TForm2::PopUpMenu(QPoint globalPos, std::optional<std::size_t> row)
{
    if (!menu_) // made at its first use: a menu is a window of its own, not needed at start-up
        MakeMenu();
    row = calculation_ ? row : std::nullopt;
    menuRow_ = row;
    if (thisIsMine_) {
        thisIsMine_->setVisible(row.has_value());
        if (row) {
            thisIsMine_->setData(QVariant::fromValue(*row));
            thisIsMine_->setChecked(myTariff_->Get() == TariffsInDisplayOrder()[*row]);
        }
    }
    breakdownEntry_->setVisible(row.has_value());
    rowSeparator_->setVisible(row.has_value());
    const QWidget *const focus = focusWidget();
    if (globalPos.isNull())
        globalPos =
            focus ? focus->mapToGlobal(focus->rect().center()) : mapToGlobal(rect().center());
    menu_->popup(globalPos);
}
