/*
 * Builds a dialog that shows a bills file's first rows under one combo box per column. Each combo
 * offers the label role, every quantity and "Nepoužít", and starts at the role the preview gives
 * for its column. Each change of a combo rebuilds Choice(), runs Fault() over it and shows the
 * result in the fault line, so the user sees at once what is missing or doubled. accept() keeps
 * the dialog open while Fault() reports anything. The combos and the table sit in one scrolled
 * sheet with equal column widths, so each choice stays above its column while scrolling.
 */
#include "ui/ColumnChooser.h"

#include "model/Usage.h"
#include "report/Captions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace
{

// The roles in the order the choices offer them: the label, the 14 quantities, none.
std::vector<int> OfferedRoles()
{
    // Each combo gets its items in this order, and the constructor finds a preset role by its item
    // data, not by its index.
    std::vector<int> roles{LabelRole};
    for (int q = 0; q < InputFieldCount; ++q)
        roles.push_back(q);
    roles.push_back(NoRole);
    return roles;
}

} // namespace

// LabelRole is tested before the range check, so it keeps its own name. Every other role outside
// 0..InputFieldCount-1 is named "Nepoužít", whatever its value.
QString RoleName(int role)
{
    if (role == LabelRole)
        return QStringLiteral("Popisek");
    if (role < 0 || role >= InputFieldCount)
        return QStringLiteral("Nepoužít");
    const InputField &field = InputFields[static_cast<std::size_t>(role)];
    const QString line = QString::fromUtf8(Caption(field.line));
    // A field without a band is named by its line alone, except SMS, which gets a fixed "SMS". A
    // banded field joins line and band, with the band lowercased, e.g. "Eurotel" and "Špička" give
    // "Eurotel – špička".
    if (!field.band)
        return field.line == UsageLine::Sms ? QStringLiteral("SMS") : line;
    return line + QStringLiteral(" – ") + QString::fromUtf8(Caption(*field.band)).toLower();
}

// rows_ is created without a parent and is reparented when the sheet layout takes it; fault_
// belongs to the dialog from the start.
ColumnChooser::ColumnChooser(const SheetPreview &preview, const QString &reading, QWidget *parent)
    : QDialog(parent), rows_(new QTableWidget), fault_(new QLabel(this))
{
    setObjectName(QStringLiteral("ColumnChooser"));
    setWindowTitle(QStringLiteral("Jak je soubor přečten"));
    setSizeGripEnabled(true);

    auto *about = new QLabel(reading, this);
    about->setObjectName(QStringLiteral("ColumnChooserReading"));
    about->setWordWrap(true);
    about->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *hint = new QLabel(QStringLiteral("Nad každým sloupcem zvolte, co obsahuje:"), this);

    // The captions decide the number of columns; preview.captions[c] below is read for each of
    // them.
    const int columns = static_cast<int>(preview.captions.size());
    auto *choices = new QWidget;
    auto *grid = new QGridLayout(choices);
    grid->setContentsMargins(0, 0, 0, 0);
    const std::vector<int> offered = OfferedRoles();
    std::vector<QLabel *> labels;
    for (int c = 0; c < columns; ++c) {
        auto *combo = new QComboBox(choices);
        combo->setObjectName(QStringLiteral("ColumnRole%1").arg(c + 1));
        for (const int role : offered)
            combo->addItem(RoleName(role), role);
        // A column past the end of preview.roles starts as NoRole, i.e. "Nepoužít".
        const int role = static_cast<std::size_t>(c) < preview.roles.size()
                             ? preview.roles[static_cast<std::size_t>(c)]
                             : NoRole;
        combo->setCurrentIndex(combo->findData(role));
        // The label names the choice for a screen reader (its buddy), as the header names the
        // column for the eye.
        const QString caption = preview.captions[c];
        auto *label =
            new QLabel(caption.isEmpty() ? QStringLiteral("Sloupec %1").arg(c + 1)
                                         : QStringLiteral("Sloupec %1: %2").arg(c + 1).arg(caption),
                       choices);
        label->setObjectName(QStringLiteral("ColumnLabel%1").arg(c + 1));
        label->setBuddy(combo);
        label->setWordWrap(true);
        // Connected after the preset index is set, so presetting shows nothing; the constructor
        // calls ShowFault once at its end.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { ShowFault(); });
        grid->addWidget(label, 0, c);
        grid->addWidget(combo, 1, c);
        labels.push_back(label);
        roles_.push_back(combo);
    }

    rows_->setObjectName(QStringLiteral("ColumnChooserRows"));
    rows_->setAccessibleName(QStringLiteral("První řádky souboru"));
    rows_->setColumnCount(columns);
    // Cells past a row's texts stay empty, and texts past the column count are dropped.
    rows_->setRowCount(static_cast<int>(preview.rows.size()));
    rows_->setHorizontalHeaderLabels(preview.captions);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->verticalHeader()->setDefaultSectionSize(rows_->fontMetrics().height() + 6);
    rows_->setFocusPolicy(Qt::StrongFocus);
    for (int r = 0; r < rows_->rowCount(); ++r) {
        const QStringList &texts = preview.rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < columns && c < texts.size(); ++c)
            rows_->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    rows_->resizeColumnsToContents();
    // The choices stand over their columns: as wide as them, and at least as wide as a choice.
    for (int c = 0; c < columns; ++c) {
        const int width = std::max(rows_->columnWidth(c),
                                   roles_[static_cast<std::size_t>(c)]->sizeHint().width());
        rows_->setColumnWidth(c, width);
        roles_[static_cast<std::size_t>(c)]->setFixedWidth(width);
        labels[static_cast<std::size_t>(c)]->setFixedWidth(width);
    }
    // With no spacing, the fixed widths add up exactly like the table's columns; any gap would
    // push later choices to the right of their columns.
    grid->setHorizontalSpacing(0);
    // The choices and the rows scroll together, each choice over its column.
    rows_->verticalHeader()->hide();
    // With its own scroll bars off and its size fixed to its whole content, the table never
    // scrolls by itself. Only the scroll area moves it, and the choices move with it. E.g. a frame
    // of 1 and three 80-pixel columns give a width of 242.
    rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int tableWidth = 2 * rows_->frameWidth();
    for (int c = 0; c < columns; ++c)
        tableWidth += rows_->columnWidth(c);
    int tableHeight = 2 * rows_->frameWidth() + rows_->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < rows_->rowCount(); ++r)
        tableHeight += rows_->rowHeight(r);
    rows_->setFixedSize(tableWidth, tableHeight);
    auto *sheet = new QWidget;
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    auto *choicesRow = new QHBoxLayout;
    // The left margin of one frame width lines the first combo up with the first column inside the
    // table's frame.
    choicesRow->setContentsMargins(rows_->frameWidth(), 0, 0, 0);
    choicesRow->addWidget(choices);
    choicesRow->addStretch();
    sheetLayout->addLayout(choicesRow);
    sheetLayout->addWidget(rows_);
    sheetLayout->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ColumnChooserSheet"));
    scroll->setWidget(sheet);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Room for the sheet as far as a usual screen allows; the rest scrolls.
    constexpr QSize MostShown(900, 420);
    const QSize wanted =
        sheet->sizeHint() + QSize(2 * scroll->frameWidth(), 2 * scroll->frameWidth());
    // When the sheet is wider than 900 pixels a horizontal bar will show, so its height is added
    // to keep the last row uncovered. E.g. a sheet of 1200×300 with a frame of 1 and a bar 17 high
    // asks for a minimum of 900×319.
    const int scrollBar =
        wanted.width() > MostShown.width() ? scroll->horizontalScrollBar()->sizeHint().height() : 0;
    scroll->setMinimumSize(std::min(wanted.width(), MostShown.width()),
                           std::min(wanted.height() + scrollBar, MostShown.height()));

    fault_->setObjectName(QStringLiteral("ColumnChooserFault"));
    fault_->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *use = buttons->addButton(QStringLiteral("&Použít"), QDialogButtonBox::AcceptRole);
    use->setObjectName(QStringLiteral("ColumnChooserUse"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("&Zrušit"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ColumnChooserCancel"));
    // Accepted goes to the override below, which checks the choice; rejected closes the dialog at
    // once.
    connect(buttons, &QDialogButtonBox::accepted, this, &ColumnChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(hint);
    // The stretch factor gives the sheet all the room the size grip adds.
    layout->addWidget(scroll, 1);
    layout->addWidget(fault_);
    layout->addWidget(buttons);
    if (!roles_.empty())
        roles_.front()->setFocus();
    ShowFault();
}

QComboBox *ColumnChooser::RoleChoice(int column) const
{
    // at() throws std::out_of_range for a column outside the chooser's columns.
    return roles_.at(static_cast<std::size_t>(column));
}

ColumnChoice ColumnChooser::Choice() const
{
    // One role per column, in column order, read from the item data of each combo's current entry.
    ColumnChoice choice;
    for (const QComboBox *combo : roles_)
        choice.roles.push_back(combo->currentData().toInt());
    return choice;
}

// What keeps the choice from being used: "Chybí: …; víckrát: …", or nothing.
QString ColumnChooser::Fault() const
{
    // Counts each quantity's columns; NoRole is skipped. E.g. two columns set to "Eurotel –
    // špička" give that quantity a count of 2, so it is doubled.
    std::array<int, InputFieldCount> seen{};
    int labels = 0;
    for (const int role : Choice().roles) {
        if (role == LabelRole)
            ++labels;
        else if (role >= 0 && role < InputFieldCount)
            ++seen[static_cast<std::size_t>(role)];
    }
    QStringList missing;
    QStringList doubled;
    // The label may be missing; it is a fault only when more than one column holds it.
    if (labels > 1)
        doubled << RoleName(LabelRole);
    for (int q = 0; q < InputFieldCount; ++q) {
        const int count = seen[static_cast<std::size_t>(q)];
        if (count == 0)
            missing << RoleName(q);
        else if (count > 1)
            doubled << RoleName(q);
    }
    QStringList parts;
    if (!missing.isEmpty())
        parts << QStringLiteral("Chybí: ") + missing.join(QStringLiteral(", "));
    if (!doubled.isEmpty())
        parts << QStringLiteral("Víckrát: ") + doubled.join(QStringLiteral(", "));
    // E.g. "Chybí: SMS. Víckrát: Popisek"; ShowFault adds the closing full stop.
    return parts.join(QStringLiteral(". "));
}

void ColumnChooser::ShowFault()
{
    const QString fault = Fault();
    fault_->setText(fault.isEmpty() ? QString() : fault + QLatin1Char('.'));
    // An empty fault hides the line, so no blank space is left for it.
    fault_->setVisible(!fault.isEmpty());
}

void ColumnChooser::accept()
{
    // Shows the fault again and returns without closing, so a caller of exec() gets Accepted only
    // for a choice without faults.
    if (!Fault().isEmpty()) {
        ShowFault();
        return;
    }
    QDialog::accept();
}
