#pragma once

#include "bills/ColumnChoice.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;

// "Jak je soubor přečten": a bills file's first rows with a choice above each column of what it
// holds (Popisek, Eurotel – špička, …, SMS, Nepoužít), filled in with what the reader understood.
// "Použít" takes the choice once every quantity has exactly one column and the label at most
// one; until then a line says what is missing or doubled. Every choice is reached by Tab and
// named for a screen reader by its column's number and caption.
class ColumnChooser : public QDialog
{
    Q_OBJECT
public:
    // `reading`: how the reader read the file ("záhlaví na řádku 1, …"), or why it could not.
    ColumnChooser(const SheetPreview &preview, const QString &reading, QWidget *parent);

    [[nodiscard]] ColumnChoice Choice() const;
    // The choice of column `column` (0-based), for tests and for the keyboard.
    [[nodiscard]] QComboBox *RoleChoice(int column) const;

    void accept() override;

private:
    void ShowFault();
    [[nodiscard]] QString Fault() const;

    std::vector<QComboBox *> roles_;
    QTableWidget *const rows_;
    QLabel *const fault_;
};

// The name of a role in the chooser: "Popisek", "Eurotel – špička", …, "SMS", "Nepoužít".
[[nodiscard]] QString RoleName(int role);
