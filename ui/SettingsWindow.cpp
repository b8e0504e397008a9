#include "ui/SettingsWindow.h"

#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "report/Captions.h"
#include "ui/ButtonTabWidget.h"
#include "ui/ErrorReport.h"
#include "ui/Style.h"
#include "ui/TariffLabels.h"
#include "ui/TypedLengthLimit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace
{

constexpr QSize SettingsClientSize{753, 257};
constexpr QRect TabGeometry{0, 0, 657, 249};
constexpr QSize FieldSize{33, 13};
constexpr int GroupCaptionTop = 8;
constexpr int ColumnCaptionTop = 24;
constexpr int FirstRowTop = 40;
constexpr int RateRowPitch = 16;
constexpr int RowLabelLeft = 8;
constexpr int BevelTop = 32;
constexpr int BevelWidth = 9;
constexpr int PageCount = OperatorCount;
constexpr int ColumnsPerGroup = 3;
constexpr int GroupCount = 3;

// The grid's columns in screen order. Label names are those of the pages in screen order
// (Eurotel, Oskar, T-Mobile).
struct ColumnLayout {
    int fieldLeft;
    int captionLeft;
    std::array<const char *, PageCount> captionLabels;
};

constexpr std::array<ColumnLayout, RateColumnCount> ColumnLayouts = {{
    {90, 90, {"Label7", "Label24", "Label11"}},
    {140, 129, {"Label8", "Label31", "Label12"}},
    {190, 197, {"Label9", "Label32", "Label21"}},
    {250, 250, {"Label34", "Label33", "Label49"}},
    {300, 290, {"Label35", "Label64", "Label52"}},
    {350, 356, {"Label36", "Label65", "Label53"}},
    {410, 410, {"Label42", "Label67", "Label57"}},
    {460, 450, {"Label43", "Label68", "Label59"}},
    {510, 516, {"Label44", "Label69", "Label60"}},
    {570, 570, {"Label19", "Label70", "Label61"}},
    {612, 613, {"Label20", "Label71", "Label62"}},
}};

// The captions over the three network groups ("Vlastní síť", "Jiná síť", "Pevná síť").
struct GroupLayout {
    int captionLeft;
    int bevelLeft; // the separator line in front of the group that follows
    std::array<const char *, PageCount> captionLabels;
};

constexpr std::array<GroupLayout, GroupCount> GroupLayouts = {{
    {144, 232, {"Label22", "Label23", "Label10"}},
    {296, 392, {"Label45", "Label66", "Label56"}},
    {448, 552, {"Label47", "Label72", "Label63"}},
}};

struct PageLayout {
    const char *name;
    std::array<const char *, GroupCount> bevels; // by GroupLayouts; nullptr: no line there
    int bevelHeight;
};

// In screen order, one per entry of DisplayOperators.
constexpr std::array<PageLayout, PageCount> PageLayouts = {{
    {"TabSheet1", {"Bevel1", "Bevel2", nullptr}, 177},
    {"TabSheet2", {"Bevel7", "Bevel8", "Bevel9"}, 137},
    {"TabSheet3", {"Bevel4", "Bevel5", "Bevel6"}, 177},
}};

struct ButtonLayout {
    const char *name;
    const char *text; // UTF-8
    int top;
};
constexpr int SettingsButtonLeft = 664;
constexpr QSize SettingsButtonSize{81, 25};

QPushButton *MakeButton(QWidget *window, const ButtonLayout &layout)
{
    auto *button = new QPushButton(QString::fromUtf8(layout.text), window);
    button->setObjectName(QLatin1String(layout.name));
    button->setGeometry(QRect({SettingsButtonLeft, layout.top}, SettingsButtonSize));
    // None of the buttons is the default one: Enter in a field presses nothing.
    button->setAutoDefault(false);
    return button;
}

QTabWidget *MakeTab(QWidget *window)
{
    auto *tab = new ButtonTabWidget(window);
    tab->setObjectName(QStringLiteral("Tab"));
    tab->setGeometry(TabGeometry);
    tab->setDocumentMode(true);
    tab->setUsesScrollButtons(false);
    tab->tabBar()->setDrawBase(false);
    // Named for screen readers, which meet them on the way to every field; the tab bar would
    // take the current tab's name, heard again in the tab itself.
    tab->setAccessibleName(QStringLiteral("Sazby tarifů"));
    tab->tabBar()->setAccessibleName(QStringLiteral("Operátoři"));
    if (auto *pages = tab->findChild<QStackedWidget *>())
        pages->setAccessibleName(QStringLiteral("Stránky operátorů"));
    return tab;
}

void AddLabel(QWidget *page, const char *name, const QString &text, QPoint place)
{
    auto *label = new QLabel(text, page);
    label->setObjectName(QLatin1String(name));
    label->move(place);
    label->adjustSize();
}

void AddBevel(QWidget *page, const char *name, int left, int height)
{
    auto *bevel = new QFrame(page);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(left, BevelTop, BevelWidth, height);
}

void AddHeaders(QWidget *page, int pageIndex)
{
    for (int g = 0; g < GroupCount; ++g) {
        const GroupLayout &group = GroupLayouts[g];
        const RateColumn first = ScreenColumns[g * ColumnsPerGroup];
        AddLabel(page, group.captionLabels[pageIndex], Utf8(NetworkCaption(first)),
                 {group.captionLeft, GroupCaptionTop});
    }
    for (int s = 0; s < RateColumnCount; ++s) {
        const ColumnLayout &column = ColumnLayouts[s];
        AddLabel(page, column.captionLabels[pageIndex], Utf8(BandCaption(ScreenColumns[s])),
                 {column.captionLeft, ColumnCaptionTop});
    }
}

void AddBevels(QWidget *page, const PageLayout &layout)
{
    for (int g = 0; g < GroupCount; ++g)
        if (layout.bevels[g])
            AddBevel(page, layout.bevels[g], GroupLayouts[g].bevelLeft, layout.bevelHeight);
}

// "Relax, vlastní síť, špička"; "Relax, WAP".
QString FieldAccessibleName(const Tariff &tariff, int screenColumn)
{
    return Utf8(tariff.name) + QStringLiteral(", ") +
           ColumnCaptionInSentence(ScreenColumns[screenColumn]);
}

bool IsLetterKey(const QKeyEvent &event)
{
    return event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;
}

// A plain frame drawn as a line (the lines between the groups of columns) is a separator for a
// screen reader, not a nameless frame. Its interface may be made before its shape is set, so
// the role is asked of the shape each time.
class LineAccessible : public QAccessibleWidget
{
public:
    explicit LineAccessible(QFrame *frame) : QAccessibleWidget(frame, QAccessible::Border) {}

    [[nodiscard]] QAccessible::Role role() const override
    {
        const QFrame::Shape shape = static_cast<const QFrame *>(widget())->frameShape();
        return shape == QFrame::VLine || shape == QFrame::HLine ? QAccessible::Separator
                                                                : QAccessible::Border;
    }
};

QAccessibleInterface *LineAccessibleOf(const QString &className, QObject *object)
{
    auto *frame = qobject_cast<QFrame *>(object);
    return className == QLatin1String("QFrame") && frame ? new LineAccessible(frame) : nullptr;
}

} // namespace

TForm4::TForm4(TariffModel &model, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      model_(model), tab_(MakeTab(this)), button1_(MakeButton(this, {"Button1", "Storno", 136})),
      button3_(MakeButton(this, {"Button3", "Obnovit", 176})),
      button2_(MakeButton(this, {"Button2", "Uložit", 216}))
{
    QAccessible::installFactory(LineAccessibleOf); // once: Qt keeps no duplicates
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Nastavení"));
    setFont(ProgramFont());
    setFixedSize(SettingsClientSize);
    BuildPages();
    connect(button1_, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(button2_, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
    connect(button3_, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
    FormCreate();
}

TForm4::~TForm4() = default;

void TForm4::BuildPages()
{
    for (int p = 0; p < PageCount; ++p) {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(PageLayouts[p].name));
        page->setAccessibleName(Utf8(InfoOf(DisplayOperators[p]).name));
        tab_->addTab(page, page->accessibleName());
        pages_[p] = page;
    }
}

// 330 line edits cost as much as the whole rest of the start-up, so the grids wait for the
// first showing; until then the fields' texts wait in shownRates_. The fields are numbered in
// rate-table order, so the numbers jump between pages: Eurotel holds 1-121, T-Mobile 122-242
// and Oskar 243-330, while the pages stand Eurotel, Oskar, T-Mobile.
void TForm4::BuildGrids()
{
    if (gridsBuilt_)
        return;
    gridsBuilt_ = true;
    QFont rowFont = font();
    rowFont.setBold(true);
    for (int p = 0; p < PageCount; ++p) {
        const PageLayout &layout = PageLayouts[p];
        const Operator op = DisplayOperators[p];
        QWidget *page = pages_[p];
        AddHeaders(page, p);
        AddBevels(page, layout);
        int row = 0;
        for (const Tariff &tariff : Tariffs()) {
            if (tariff.op != op)
                continue;
            const int top = FirstRowTop + RateRowPitch * row++;
            auto *name = new QLabel(Utf8(tariff.name), page);
            name->setObjectName(QLatin1String(LabelNamesOf(tariff).name));
            name->setFont(rowFont);
            name->move(RowLabelLeft, top);
            name->adjustSize();
            for (int s = 0; s < RateColumnCount; ++s) {
                const int number = FieldNumber(tariff, s);
                auto *field = new QLineEdit(page);
                field->setObjectName(QStringLiteral("Edit%1").arg(number));
                field->setFrame(false);
                field->setGeometry(QRect({ColumnLayouts[s].fieldLeft, top}, FieldSize));
                field->setAccessibleName(FieldAccessibleName(tariff, s));
                LimitTypedLength(field);
                field->installEventFilter(this);
                fields_[number - 1] = field;
            }
        }
    }
    FillFields();
}

void TForm4::setVisible(bool visible)
{
    if (visible)
        BuildGrids();
    QDialog::setVisible(visible);
}

int TForm4::ShowModal()
{
    return placement_.Exec(*this, parentWidget());
}

void TForm4::FormCreate()
{
    ShowRates();
}

void TForm4::ShowRates()
{
    shownRates_ = model_.Rates();
    if (gridsBuilt_)
        FillFields();
}

void TForm4::FillFields()
{
    const RateTable &rates = shownRates_;
    for (int k = 1; k <= RateCount; ++k)
        fields_[k - 1]->setText(FloatToStr(rates[RateOfField(k).rateIndex()]));
}

const std::array<QLineEdit *, RateCount> &TForm4::Fields()
{
    BuildGrids();
    return fields_;
}

std::array<QString, RateCount> TForm4::FieldTexts()
{
    const auto &fields = Fields();
    std::array<QString, RateCount> texts;
    for (int i = 0; i < RateCount; ++i)
        texts[i] = fields[i]->text();
    return texts;
}

void TForm4::SaveRates()
{
    const auto texts = FieldTexts();
    model_.SaveRates(texts);
}

// "Storno": nothing is saved; the fields keep what the user typed for the next opening.
void TForm4::Button1Click()
{
    close();
}

// "Uložit". A text that is no number is refused here, before anything is written: saved as
// typed it would make the reload throw away every rate and close the window as if the save
// had worked.
void TForm4::Button2Click()
{
    if (const auto bad = TariffModel::FirstNonNumber(FieldTexts())) {
        ShowInputWarning(this);
        ShowField(*bad);
        return;
    }
    SaveRates();
    model_.LoadRates();
    close();
}

// "Obnovit": the model writes the flag, restores the defaults and has this window refilled.
void TForm4::Button3Click()
{
    model_.RestoreDefaults();
}

void TForm4::ShowField(int fieldIndex)
{
    QLineEdit *field = Fields()[fieldIndex];
    tab_->setCurrentWidget(field->parentWidget());
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

bool TForm4::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        return Edit1KeyDown(event);
    return QDialog::eventFilter(watched, event);
}

// Letter keys are refused by key, whatever the modifiers, so Ctrl+V or Alt+Z count too. The
// shortcut override is claimed so that no shortcut acts on the key; the key press that
// follows is swallowed and brings the warning once. No field is refilled: unsaved edits on
// every page, the focus and the cursor stay as they were.
bool TForm4::Edit1KeyDown(QEvent *event)
{
    auto &key = static_cast<QKeyEvent &>(*event);
    if (!IsLetterKey(key))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    Guarded([this] { ShowInputWarning(this); });
    return true;
}

// Esc closes the window as "Storno" does (nothing saved, the typed texts kept); no button is
// made the cancel button, so none is pressed or drawn as such.
void TForm4::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Guarded([this] { Button1Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}
