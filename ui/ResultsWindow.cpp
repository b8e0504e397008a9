#include "ui/ResultsWindow.h"

#include "platform/Conversions.h"
#include "ui/ErrorReport.h"
#include "ui/Style.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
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
}

TForm2::~TForm2() = default;

int TForm2::ShowModal()
{
    return placement_.Exec(*this, parentWidget());
}

void TForm2::ShowCalculation(const Calculation &calculation)
{
    for (const TariffResult &result : calculation.results)
        SetResult(*result.tariff, FloatToStr(result.price));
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
