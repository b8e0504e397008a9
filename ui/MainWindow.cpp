/*
 * Builds the main window at fixed pixel positions: a framed grid of line edits for the usage, a
 * column of buttons, a group of profile radio buttons switched on by a check box, and a bills
 * button. Each handler runs inside Guarded, so an exception ends in the error report instead of
 * reaching Qt. Typing in a field recomputes the minute total. "Spočítat" loads the rates,
 * calculates from all field texts and emits Calculated. Bills are asked for by the button, Ctrl+O
 * or a single dropped file and emitted as BillsRequested; the other buttons emit their requests
 * for the owner to handle.
 */
#include "ui/MainWindow.h"

#include "model/Calculation.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "report/Captions.h"
#include "report/UsageTexts.h"
#include "ui/ErrorReport.h"
#include "ui/Style.h"
#include "ui/TypedLengthLimit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <optional>

namespace
{

// The window is fixed at this size, and every child is placed in absolute coordinates inside it.
constexpr QSize ClientSize(410, 370);

// The input grid: the three time bands across, the lines of UsageLine down; the captions are
// the model's.
constexpr std::array<const char *, 3> ColumnLabels = {"Label2", "Label3", "Label4"};
// Indexed by UsageLine's value, so RowLabels[row] captions UsageLine(row); the names do not follow
// their numbers.
constexpr std::array<const char *, 6> RowLabels = {"Label5", "Label6",  "Label7",
                                                   "Label8", "Label11", "Label9"};
// WAP and SMS have no band; their fields stand in the middle column.
constexpr int BandlessColumn = 1;

struct ButtonInfo {
    const char *name;
    const char *caption; // "&" before the letter that Alt presses it with (drawn underlined)
    // Called through the window with the clicked button as the sender.
    void (TForm1::*handler)(QObject *);
};
// Top to bottom.
constexpr std::array<ButtonInfo, 5> Buttons = {{
    {"Button1", "&Spočítat", &TForm1::Button1Click},
    {"Button4", "&Vynulovat", &TForm1::Button4Click},
    {"Button5", "&Nastavení", &TForm1::Button5Click},
    {"Button2", "&O programu", &TForm1::Button2Click},
    {"Button3", "&Konec", &TForm1::Button3Click},
}};

// Pixel layout at 96 dots per inch.
constexpr QRect PanelRect(8, 8, 305, 265);
// E.g. a field in band column 2 on row 3 stands at x = 80 + 2·72 = 224 and y = 62 + 3·32 = 158.
constexpr int GridLeft = 80, GridColumnPitch = 72, FieldWidth = 60, FieldHeight = 21;
constexpr int HeaderTop = 42, RowTop = 62, RowPitch = 32;
constexpr int ButtonLeft = 321, ButtonTop = 8, ButtonPitch = 33;
constexpr QSize ButtonSize(81, 25);
constexpr QRect ProfileGroupRect(8, 282, 394, 80);
// In the free space below "Konec", level with the bottom of the input panel.
constexpr QRect BillsButtonRect(321, 248, 81, 25);
// Profile i goes to column i / 3 and row i % 3, so profile 4 lands at (200, 24 + 18 = 42).
constexpr int ProfileColumnLeft[] = {16, 200};
constexpr int ProfileTop = 24, ProfilePitch = 18;

QString Text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString FieldName(int number)
{
    return QStringLiteral("Edit%1").arg(number);
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QFont TitleFont(bool bold)
{
    QFont font = ProgramFont();
    font.setPixelSize(13);
    font.setBold(bold);
    return font;
}

} // namespace

// The flags leave out the maximize button, which fits the fixed size set below.
TForm1::TForm1(TariffModel &model, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      model_(model)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sazbomer"));
    setFont(ProgramFont());
    setFixedSize(ClientSize);
    BuildInputPanel();
    BuildButtons();
    BuildProfileGroup();
    BuildBillsButton();
    // Centres the window on the primary screen's free area; without a screen it stays where Qt
    // puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::BuildInputPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // Named for screen readers, which meet it on the way to every field.
    panel->setAccessibleName(Text("Provolané minuty, WAP a SMS"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(PanelRect);

    auto *title = MakeLabel(panel, "Label1", Text("Počet provolaných minut:"));
    title->setFont(TitleFont(true));
    title->adjustSize();
    title->move(12, 12);
    total_ = MakeLabel(panel, "Label12", QStringLiteral("0"));
    total_->setFont(TitleFont(false));
    // The total stands 6 pixels right of the title, at the same height.
    total_->setGeometry(title->geometry().right() + 6, 12, 120, title->height());

    for (std::size_t column = 0; column < ColumnLabels.size(); ++column) {
        auto *header = MakeLabel(panel, ColumnLabels[column], Utf8(Caption(Band(column))));
        header->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        header->setGeometry(GridLeft + int(column) * GridColumnPitch - 3, HeaderTop, FieldWidth + 6,
                            16);
    }
    for (std::size_t row = 0; row < RowLabels.size(); ++row) {
        auto *caption = MakeLabel(panel, RowLabels[row], Utf8(Caption(UsageLine(row))));
        caption->setGeometry(12, RowTop + int(row) * RowPitch, GridLeft + GridColumnPitch - 16,
                             FieldHeight);
    }
    for (std::size_t i = 0; i < InputFields.size(); ++i) {
        const InputField &input = InputFields[i];
        const int row = int(input.line);
        // Fields without a band go into the middle column, level with their line's caption.
        const int column = input.band ? int(*input.band) : BandlessColumn;
        auto *field = new QLineEdit(panel);
        // Named Edit1, Edit2, … in InputFields order. Edit1Change reads the first MinuteFieldCount
        // of them as the minutes.
        field->setObjectName(FieldName(int(i) + 1));
        field->setAccessibleName(FieldCaption(i));
        field->setGeometry(GridLeft + column * GridColumnPitch, RowTop + row * RowPitch, FieldWidth,
                           FieldHeight);
        LimitTypedLength(field);
        // Each text change, typed or set by code, recomputes the total.
        connect(field, &QLineEdit::textChanged, this,
                [this, field] { Guarded([&] { Edit1Change(field); }); });
        inputs_[i] = field;
    }
    // WAP and SMS captions reach into the first column, where they have no field.
    for (const char *name : {"Label11", "Label9"})
        panel->findChild<QLabel *>(QString::fromLatin1(name))
            ->setFixedWidth(GridLeft + GridColumnPitch - 16);
}

void TForm1::BuildButtons()
{
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        auto *button = new QPushButton(Text(Buttons[i].caption), this);
        button->setObjectName(QString::fromLatin1(Buttons[i].name));
        // Without auto-default, Enter in a field presses none of these buttons.
        button->setAutoDefault(false);
        button->setGeometry(
            QRect(QPoint(ButtonLeft, ButtonTop + int(i) * ButtonPitch), ButtonSize));
        const auto handler = Buttons[i].handler;
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
    }
}

void TForm1::BuildProfileGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setAccessibleName(Text("Předdefinované profily"));
    group->setGeometry(ProfileGroupRect);

    // The check box sits on the group's top edge, where a caption would be.
    profilesSwitch_ = new QCheckBox(Text("Použít předdefinované tarify"), group);
    profilesSwitch_->setObjectName(QStringLiteral("CheckBox1"));
    // The filled background hides the group's frame line behind the check box.
    profilesSwitch_->setAutoFillBackground(true);
    profilesSwitch_->adjustSize();
    profilesSwitch_->move(8, 0);
    connect(profilesSwitch_, &QCheckBox::toggled, this,
            [this] { Guarded([this] { CheckBox1Click(profilesSwitch_); }); });

    for (int i = 0; i < ProfileCount; ++i) {
        auto *button = new QRadioButton(ProfileName(i), group);
        button->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        button->adjustSize();
        button->move(ProfileColumnLeft[i / 3], ProfileTop + (i % 3) * ProfilePitch);
        // Disabled until the check box is ticked. The first button is checked before its
        // connection exists, so building the group applies no profile.
        button->setEnabled(false);
        button->setChecked(i == 0);
        // Only a button that becomes the selected one applies its profile.
        connect(button, &QRadioButton::toggled, this, [this, i](bool selected) {
            if (selected)
                Guarded([this, i] { ApplyProfile(i); });
        });
        profileButtons_[std::size_t(i)] = button;
    }
}

// "Vyúčtování…", also Ctrl+O; in the Tab order after "Konec", above which it stands. A bills file
// dropped on the window opens the same way.
void TForm1::BuildBillsButton()
{
    auto *action = new QAction(Text("Vyúčtování…"), this);
    action->setObjectName(QStringLiteral("BillsAction"));
    action->setShortcut(QKeySequence::Open);
    connect(action, &QAction::triggered, this, [this] { Guarded([this] { OpenBills(); }); });
    addAction(action);
    auto *button = new QPushButton(action->text(), this);
    button->setObjectName(QStringLiteral("BillsButton"));
    button->setAutoDefault(false);
    button->setGeometry(BillsButtonRect);
    // The last Buttons entry is "Konec", so Tab reaches this button right after it.
    setTabOrder(findChild<QPushButton *>(QString::fromLatin1(Buttons.back().name)), button);
    button->setToolTip(Text("Spočítat rok vyúčtování ze souboru CSV, .ods nebo .xlsx (Ctrl+O)"));
    // The click triggers the action, so the button and Ctrl+O take one path.
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    setAcceptDrops(true);
}

void TForm1::OpenBills()
{
    // A dialog set in openDialog_ is used instead of the platform's own. An empty path means the
    // user cancelled, and nothing is emitted.
    const QString path = (openDialog_ ? openDialog_ : PlatformOpenDialog())(
        this, Text("Otevřít vyúčtování"), SaveFolder(),
        Text("Vyúčtování (*.csv *.ods *.xlsx *.txt);;Všechny soubory (*)"));
    if (!path.isEmpty())
        emit BillsRequested(path);
}

namespace
{

// The local files a drag carries; none when it carries anything else.
QStringList DroppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        // One non-local URL empties the whole list, so a drag that mixes local files with anything
        // else is refused.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that is not accepted here gets no drop.
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// One bills file opens; of several none does, and the user is told why rather than finding one
// of them open and the others silently left.
void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList paths = DroppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    // Accepted before the count check, so a drop of several files is handled and explained rather
    // than refused silently.
    event->acceptProposedAction();
    Guarded([&] {
        if (paths.size() > 1)
            throw Exception(Text("Najednou lze otevřít jen jeden soubor s vyúčtováním, "
                                 "přetaženo jich bylo %1.")
                                .arg(paths.size()));
        emit BillsRequested(paths.front());
    });
}

std::array<QString, InputFieldCount> TForm1::InputTexts() const
{
    std::array<QString, InputFieldCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = inputs_[i]->text();
    return texts;
}

void TForm1::FormCreate(QObject *)
{
    // Also set as the application's icon, so windows without their own icon show it too.
    const QIcon icon(QStringLiteral(":/ICON.png"));
    setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
}

void TForm1::Button1Click(QObject *)
{
    // Rates are loaded before each calculation. A restore that the tariff file refused only warns,
    // and the calculation goes on.
    LoadRatesAndTell(model_, this);
    std::optional<Calculation> calculation;
    try {
        // Any Exception from the calculation gives the input warning and no Calculated.
        calculation = model_.Calculate(InputTexts());
    } catch (const Exception &) {
        // A text that is no number, or a price beyond the range of numbers.
        ShowInputWarning(this);
        return;
    }
    emit Calculated(*calculation);
}

void TForm1::Button2Click(QObject *)
{
    emit AboutRequested();
}

void TForm1::Button3Click(QObject *)
{
    close();
}

void TForm1::Button4Click(QObject *)
{
    // Each setText fires textChanged, so the total is recomputed from the emptied fields.
    for (QLineEdit *field : inputs_)
        field->setText(QString());
}

void TForm1::Button5Click(QObject *)
{
    emit SettingsRequested();
}

void TForm1::Edit1Change(QObject *)
{
    std::array<QString, MinuteFieldCount> minutes;
    for (std::size_t i = 0; i < minutes.size(); ++i)
        minutes[i] = inputs_[i]->text();
    total_->setText(FloatToStr(MinutesTotal(minutes)));
}

void TForm1::CheckBox1Click(QObject *Sender)
{
    // Ticking enables the radio buttons and applies profile 0, whichever button is selected;
    // unticking only disables them and leaves the fields as they are.
    const bool on = profilesSwitch_->isChecked();
    for (QRadioButton *button : profileButtons_)
        button->setEnabled(on);
    if (on)
        RadioButton1Click(Sender);
}

void TForm1::RadioButton1Click(QObject *)
{
    ApplyProfile(0);
}

void TForm1::ApplyProfile(int index)
{
    // Each field gets its profile text, and each setText recomputes the total through Edit1Change.
    const auto texts = ProfileFieldTexts(UsageProfiles[std::size_t(index)]);
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        inputs_[i]->setText(texts[i]);
}
