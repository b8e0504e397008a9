#include "ui/AboutWindow.h"

#include "ui/Style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <array>

namespace
{

constexpr QSize AboutClientSize{253, 238};
constexpr QRect BannerRect{0, 0, 256, 63};
constexpr auto BannerResource = ":/BITMAP.bmp";

// The text lines use a bold fixed-pitch face: the title at 16 pixels, the rest at 11.
constexpr int TitlePixelSize = 16;
constexpr int TextPixelSize = 11;

struct TextLine {
    const char *name;
    int left, top, height, pixelSize;
    const char *text; // UTF-8
};

constexpr std::array<TextLine, 6> TextLines = {{
    {"Label1", 79, 73, 18, TitlePixelSize, "Sazbomer"},
    {"Label2", 96, 96, 14, TextPixelSize, "Verze 1.0"},
    {"Label3", 40, 120, 14, TextPixelSize, "© 2003 Rodaro software s.r.o."},
    {"Label4", 80, 152, 14, TextPixelSize, "tel. 541 210 987"},
    {"Label5", 72, 168, 14, TextPixelSize, "info@rodaro-soft.cz"},
    {"Label6", 32, 181, 14, TextPixelSize, "http://www.rodaro-soft.cz"},
}};

QFont TextFont(int pixelSize)
{
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

void AddTextLine(QWidget *window, const TextLine &line)
{
    auto *label = new QLabel(QString::fromUtf8(line.text), window);
    label->setObjectName(QLatin1String(line.name));
    // Plain text: the e-mail and web addresses are no links.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(TextFont(line.pixelSize));
    // The line reaches to the window's right edge instead of being measured: measuring would
    // load the bold fixed-pitch faces at start-up, while a transparent, left-aligned label shows
    // its text just where a label sized to it would.
    label->setGeometry(line.left, line.top, AboutClientSize.width() - line.left, line.height);
}

QPushButton *MakeOkButton(QWidget *window)
{
    auto *button = new QPushButton(QStringLiteral("OK"), window);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(160, 208, 65, 25);
    // Neither the default nor the cancel button of the dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TForm3::TForm3(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      button1_(MakeOkButton(this))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("O programu"));
    setFont(ProgramFont());
    setFixedSize(AboutClientSize);
    for (const TextLine &line : TextLines)
        AddTextLine(this, line);
    button1_->setFont(ProgramFont());
    connect(button1_, &QPushButton::clicked, this, &TForm3::Button1Click);
    button1_->setFocus();
}

TForm3::~TForm3() = default;

int TForm3::ShowModal()
{
    return placement_.Exec(*this, parentWidget());
}

void TForm3::paintEvent(QPaintEvent *)
{
    FormPaint();
}

// The band is painted once, unscaled, from the top left corner; the window is three pixels
// narrower than the picture, so its right edge is cut off.
void TForm3::FormPaint()
{
    bannerBitmap_.load(QLatin1String(BannerResource));
    QPainter painter(this);
    painter.setBrushOrigin(0, 0);
    painter.fillRect(BannerRect, QBrush(bannerBitmap_));
}

void TForm3::Button1Click()
{
    close();
}

// Esc belongs to no button here: it leaves the window open.
void TForm3::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
