// Qt's own texts (the context menu of an input field, the buttons of a message box) follow the
// desktop's language; the program's own texts stay Czech. CTest starts this test under a Czech
// locale (LANG=cs_CZ.UTF-8), so the start-up seen here is the one a Czech desktop gets.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "app/QtTranslations.h"
#include "ui/SettingsWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <memory>

using namespace UiTest;

namespace
{

const QStringList CzechMenu = {"Zpět",   "Znovu",  "Vyjmout",   "Kopírovat",
                               "Vložit", "Smazat", "Vybrat vše"};
const QStringList EnglishMenu = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};

// The texts of a field's context menu as a user reads them: no mnemonic, no shortcut.
QStringList ContextMenuTexts(QLineEdit &field)
{
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return texts;
}

QString CancelButtonText()
{
    QMessageBox box;
    return box.addButton(QMessageBox::Cancel)->text();
}

void RemoveTranslations()
{
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
}

} // namespace

class QtTranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    // First, while the translation start-up installed is still in place.
    void czechDesktopGetsCzechQtTexts()
    {
        if (QLocale::system().language() != QLocale::Czech)
            QSKIP("needs a Czech locale: LANG=cs_CZ.UTF-8, as CTest starts it");
        Windows windows;
        Form4->BuildGrids();
        auto *field = Find<QLineEdit>(Form4, QStringLiteral("Edit1"));
        QCOMPARE(ContextMenuTexts(*field), CzechMenu);
        QCOMPARE(CancelButtonText(), QStringLiteral("Zrušit"));

        // The program's own texts are as they always are: the input warning of a letter key.
        QStringList buttons;
        const int modals =
            RunWithModals([&] { QTest::keyClick(field, Qt::Key_A); },
                          [&](QWidget *modal) {
                              auto *box = qobject_cast<QMessageBox *>(modal);
                              QVERIFY(box);
                              QCOMPARE(box->text(), QStringLiteral("Zadávejte pouze čísla"));
                              QCOMPARE(box->windowTitle(), QStringLiteral("Upozornění"));
                              for (const QAbstractButton *button : box->buttons())
                                  buttons << button->text();
                              box->accept();
                          });
        QCOMPARE(modals, 1);
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(Form4->windowTitle(), QStringLiteral("Nastavení"));
        QCOMPARE(Find<QPushButton>(Form4, QStringLiteral("Button1"))->text(),
                 QStringLiteral("Storno"));
    }

    void qtTextsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Czech") << "cs_CZ" << CzechMenu << "Zrušit";
        QTest::newRow("English") << "en_US" << EnglishMenu << "Cancel";
        QTest::newRow("C: Qt's own English") << "C" << EnglishMenu << "Cancel";
        QTest::newRow("German") << "de_DE"
                                << QStringList{"Rückgängig",     "Wiederherstellen", "Ausschneiden",
                                               "Kopieren",       "Einfügen",         "Löschen",
                                               "Alles auswählen"}
                                << "Abbrechen";
    }

    void qtTextsFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, menu);
        QFETCH(QString, cancel);
        RemoveTranslations();
        InstallQtTranslations(QLocale(locale));
        QLineEdit field;
        QCOMPARE(ContextMenuTexts(field), menu);
        QCOMPARE(CancelButtonText(), cancel);
        RemoveTranslations();
    }
};

SAZBOMER_UI_TEST_MAIN(QtTranslationsTest)
#include "QtTranslationsTest.moc"
