#include "ui/ResultsWindow.h"

#include "platform/Conversions.h"
#include "report/ResultTexts.h"
#include "ui/ChartWindow.h"
#include "ui/ErrorReport.h"
#include "ui/ResultsExport.h"
#include "ui/Style.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <string_view>

namespace
{

constexpr QSize ClientSize(358, 366);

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

constexpr int RowTop = 18, RowPitch = 16, RowHeight = 15, NameLeft = 8, ResultLeft = 92;
// A price label reaches to its group's edge, which clips it anyway. Transparent and
// left-aligned, it shows any price just as a label sized to the text would, and no price has to
// be measured, at creation or at each of the 30 prices of a calculation (measuring them was
// half the time of a calculation run).
constexpr int ResultWidth = GroupWidth - ResultLeft;
constexpr int LineGap = 5;
constexpr QRect BackButtonRect(269, 333, 81, 25);
// In the free space below "T-Mobile", above "Zpět".
constexpr QRect ChartButtonRect(269, 302, 81, 25);
// The band behind a marked row reaches past its labels but stays inside the group's frame.
constexpr int MarkerInset = 5;

const QString CheapestDescription = QStringLiteral("Nejlevnější tarif");

struct ActionInfo {
    const char *name;
    const char *text;
    QKeySequence::StandardKey standardShortcut; // UnknownKey: `shortcut` instead
    QKeyCombination shortcut;
    void (TForm2::*handler)();
};
constexpr std::array<ActionInfo, 3> Actions = {{
    {"CopyAction", "Kopírovat", QKeySequence::Copy, {}, &TForm2::CopyResults},
    {"SaveCsvAction", "Uložit jako CSV…", QKeySequence::Save, {}, &TForm2::SaveResultsCsv},
    {"ChartAction", "Graf", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_G, &TForm2::ShowChart},
}};

QKeySequence ShortcutOf(const ActionInfo &info)
{
    return info.standardShortcut == QKeySequence::UnknownKey ? QKeySequence(info.shortcut)
                                                             : QKeySequence(info.standardShortcut);
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Výpočet"));
    setFont(ProgramFont());
    setFixedSize(ClientSize);

    for (const GroupInfo &groupInfo : Groups) {
        auto *group = new QGroupBox(Utf8(InfoOf(groupInfo.op).name), this);
        group->setObjectName(QString::fromLatin1(groupInfo.name));
        group->setGeometry(groupInfo.rect);
        group->setFocusPolicy(Qt::NoFocus);
        int top = RowTop;
        for (const Tariff *tariff : TariffsInDisplayOrder()) {
            if (tariff->op != groupInfo.op)
                continue;
            if (tariff->code == groupInfo.lineBefore) {
                auto *line = new QFrame(group);
                line->setObjectName(QString::fromLatin1(groupInfo.lineName));
                line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
                line->setGeometry(NameLeft, top, group->width() - 2 * NameLeft, 2);
                top += LineGap;
            }
            auto *name = MakeLabel(group, Utf8(tariff->nameLabel), Utf8(tariff->name), true);
            names_[std::size_t(tariff->index)] = name;
            name->setGeometry(NameLeft, top, ResultLeft - NameLeft - 2, RowHeight);
            auto *result =
                MakeLabel(group, Utf8(tariff->resultLabel), QString::fromUtf8("Kč"), false);
            result->setGeometry(ResultLeft, top, ResultWidth, RowHeight);
            results_[std::size_t(tariff->index)] = result;
            top += RowPitch;
        }
    }

    auto *back = new QPushButton(QString::fromUtf8("Zpět"), this);
    back->setObjectName(QStringLiteral("Button1"));
    back->setAutoDefault(false);
    back->setGeometry(BackButtonRect);
    connect(back, &QPushButton::clicked, this,
            [this, back] { Guarded([&] { Button1Click(back); }); });
    CreateActions();
}

void TForm2::CreateActions()
{
    for (std::size_t i = 0; i < Actions.size(); ++i) {
        auto *action = new QAction(QString::fromUtf8(Actions[i].text), this);
        action->setObjectName(QString::fromLatin1(Actions[i].name));
        action->setShortcut(ShortcutOf(Actions[i]));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this,
                [this, handler = Actions[i].handler] { Guarded([&] { (this->*handler)(); }); });
        addAction(action); // the shortcuts work while the window has the focus
        actions_[i] = action;
    }
    auto *openMenu = new QAction(this);
    openMenu->setObjectName(QStringLiteral("MenuAction"));
    openMenu->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(openMenu, &QAction::triggered, this, [this] { PopUpMenu(QPoint()); });
    addAction(openMenu);
    // A small button for the chart; like the rest of the window but "Zpět", it takes no focus:
    // the keyboard reaches it through its shortcut and the context menu.
    auto *chart = new QPushButton(QString::fromUtf8(Actions.back().text), this);
    chart->setObjectName(QStringLiteral("ChartButton"));
    chart->setAutoDefault(false);
    chart->setFocusPolicy(Qt::NoFocus);
    chart->setGeometry(ChartButtonRect);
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
        Mark(std::size_t(result.tariff->index), summary_.lines[position].cheapest);
    }
    calculation_ = calculation;
    for (QAction *action : actions_)
        action->setEnabled(true);
    if (chart_)
        chart_->ShowSummary(summary_, CalculationChartTitle(calculation));
}

// The cheapest row: bold, on the palette's highlight (a band behind its two labels, inside the
// group's frame), and said in the labels' accessible descriptions.
void TForm2::Mark(std::size_t index, bool cheapest)
{
    QLabel *const name = names_[index];
    QLabel *const price = results_[index];
    QWidget *&marker = markers_[index];
    if (marker ? marker->isHidden() != cheapest : !cheapest)
        return; // as it is already
    if (!marker) {
        QWidget *const group = name->parentWidget();
        marker = new QWidget(group);
        marker->setObjectName(QStringLiteral("Marker") + price->objectName());
        marker->setBackgroundRole(QPalette::Highlight);
        marker->setAutoFillBackground(true);
        marker->setGeometry(MarkerInset, name->y() - 1, group->width() - 2 * MarkerInset,
                            RowHeight + 1);
        marker->lower();
    }
    marker->setVisible(cheapest);
    QFont font = price->font();
    font.setBold(cheapest);
    price->setFont(font);
    for (QLabel *label : {name, price}) {
        label->setForegroundRole(cheapest ? QPalette::HighlightedText : QPalette::WindowText);
        label->setAccessibleDescription(cheapest ? CheapestDescription : QString());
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
    return results_[std::size_t(tariff.index)];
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
    myTariff_ = &myTariff;
    if (chart_)
        chart_->SetMyTariff(myTariff_);
}

QString TForm2::ToolTipOf(std::size_t position) const
{
    return calculation_ ? ResultToolTip(*calculation_, summary_, position) : QString();
}

std::optional<std::size_t> TForm2::PositionOf(const QWidget *widget) const
{
    if (!calculation_)
        return std::nullopt;
    for (std::size_t position = 0; position < calculation_->results.size(); ++position) {
        const auto index = std::size_t(calculation_->results[position].tariff->index);
        if (widget == names_[index] || widget == results_[index] || widget == markers_[index])
            return position;
    }
    return std::nullopt;
}

// Tooltips are made when asked for: 30 breakdowns at every calculation would cost more than
// the rest of the run.
bool TForm2::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QDialog::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    QWidget *const under = childAt(help->pos());
    if (const auto position = PositionOf(under)) {
        QToolTip::showText(help->globalPos(), ToolTipOf(*position), under);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void TForm2::contextMenuEvent(QContextMenuEvent *event)
{
    PopUpMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : QPoint());
}

// From the keyboard (no position given) the menu opens over the focused button.
void TForm2::PopUpMenu(QPoint globalPos)
{
    if (!menu_) { // made at its first use: a menu is a window of its own, not needed at start-up
        menu_ = new QMenu(this);
        menu_->setObjectName(QStringLiteral("ResultsMenu"));
        menu_->setAccessibleName(QStringLiteral("Výsledky"));
        menu_->addActions({actions_.begin(), actions_.end()});
    }
    const QWidget *const focus = focusWidget();
    if (globalPos.isNull())
        globalPos =
            focus ? focus->mapToGlobal(focus->rect().center()) : mapToGlobal(rect().center());
    menu_->popup(globalPos);
}
