#include "shell/StartWindow.h"

#include "shell/ClickableLabel.h"
#include "shell/Launcher.h"
#include "shell/PointerTracking.h"
#include "shell/ShellApplication.h"
#include "shell/StartWindowPointer.h"
#include "shell/StartupSequence.h"
#include "shell/WidgetHelpers.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace kestrova::shell {

namespace {

constexpr const char* Description =
    "NT Kestrova finishes the job of uninstalling programs. It finds the files that were modified, added, "
    "deleted or replaced by older versions, cleans the Registry of entries about files that were deleted, and "
    "registers every DLL and OCX file present on your system. For Windows NT 4.0, Windows 2000 and Windows XP.";
constexpr const char* Advice =
    "You should use the Registry Cleaner after uninstalling hardware or software, or once a month to check for "
    "errors.";

// The lower edge of the background picture.
const QColor Dusk(24, 36, 64);

// A twip is a fifteenth of a pixel on a screen of 96 dots per inch.
constexpr int twips(int value)
{
    return value / 15;
}

QLabel* boxedText(const char* name, const char* text, QWidget* parent, QRect geometry, bool bordered)
{
    auto* label = makeNamed<QLabel>(name, QString::fromUtf8(text), parent);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setMargin(6);
    label->setFont(dialogFont(8.25));
    setTextColour(label, Qt::white);
    setBackgroundColour(label, Qt::black);
    if (bordered)
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

} // namespace

StartWindow::StartWindow(ShellApplication& app) : m_app(app)
{
    // No control box: the window is left through Continue or Exit only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(app.caption());
    setFixedSize(480, 340);

    buildTitle();
    m_version = makeNamed<QLabel>("version", this);
    m_version->setGeometry(330, 6, 140, 18);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_version->setFont(dialogFont(8.25, true));
    boxedText("description", Description, this, {30, 76, 420, 100}, true);
    boxedText("advice", Advice, this, {30, 188, 420, 46}, false);
    buildButtons();
    startButtonsOnEnter(this);

    trackPointer(this);
    centreOnScreen(this);
}

void StartWindow::buildTitle()
{
    // The caption drawn five times, a few twips apart, from the farthest shadow to the top.
    const struct {
        QColor colour;
        int offset;
    } layers[] = {
        {QColor(64, 64, 64), twips(75)},
        {QColor(128, 128, 128), twips(60)},
        {QColor(192, 192, 255), twips(45)},
        {QColor(192, 192, 255), twips(30)},
        {QColor(0, 0, 0), 0},
    };
    for (int index = 0; index < 5; ++index) {
        const QByteArray name = "titleLayer(" + QByteArray::number(index) + ")";
        auto* label = makeNamed<QLabel>(name.constData(), toQString(system::AppTitle), this);
        label->setFont(serifFont(26.25, true, true));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(20 + layers[index].offset, 18, 440, 50);
        setTextColour(label, layers[index].colour);
    }
}

void StartWindow::buildButtons()
{
    const auto pictureButton = [this](const char* name, QStyle::StandardPixmap icon, QRect geometry) {
        auto* button = makeNamed<QPushButton>(name, this);
        button->setIcon(style()->standardIcon(icon));
        button->setIconSize({32, 32});
        button->setGeometry(geometry);
        button->hide();
        return button;
    };
    // The white captions stand on the dusk colour of their own, not on whatever lies under them:
    // the button that shows itself around a caption has a light face.
    const auto caption = [this](const char* name, const char* text, QRect geometry) {
        auto* label = makeNamed<ClickableLabel>(name, QString::fromUtf8(text), this);
        label->setFont(dialogFont(12, true));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(geometry);
        setTextColour(label, Qt::white);
        setBackgroundColour(label, Dusk);
        return label;
    };
    m_exitButton = pictureButton("exitButton", QStyle::SP_DialogCloseButton, {50, 256, 140, 64});
    m_continueButton = pictureButton("continueButton", QStyle::SP_ArrowForward, {290, 256, 140, 64});
    // Each caption lies over its button, which shows itself around it.
    auto* exitCaption = caption("exitCaption", "Exit", {80, 300, 80, 20});
    m_continueCaption = caption("continueCaption", "Continue", {310, 300, 100, 20});

    connect(m_exitButton, &QPushButton::clicked, this, m_app.guarded([this] { onExit(); }));
    connect(m_continueButton, &QPushButton::clicked, this, m_app.guarded([this] { onContinue(); }));
    connect(exitCaption, &ClickableLabel::clicked, this, m_app.guarded([this] { onExit(); }));
    // From the keyboard the captions stand for their buttons, which show only under the pointer.
    connect(m_continueCaption, &ClickableLabel::clicked, this, m_app.guarded([this] { onContinue(); }));
}

void StartWindow::setVersionText(const std::string& text)
{
    m_version->setText(QString::fromStdString(text));
}

void StartWindow::onContinue()
{
    if (helpWindowAtStart(m_app.services().settings))
        m_app.showHelpWindow(HelpForm::AtStart);
    else
        m_app.showMainWindow();
    m_app.unloadStartWindow();
}

void StartWindow::onExit()
{
    if (m_app.globals().startedByLauncher)
        static_cast<void>(startLauncher(m_app.services(), "Tollenar"));
    m_app.ui().requestEnd();
}

bool StartWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (const auto control = pointerTarget(this, watched, event)) {
        if (const auto look = startWindowPointerLook(control->toStdString())) {
            m_exitButton->setVisible(look->exitButton);
            m_continueButton->setVisible(look->continueButton);
            m_continueCaption->setVisible(look->continueCaption);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StartWindow::paintEvent(QPaintEvent*)
{
    // The background picture: daylight above, dusk below, where the white captions sit.
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(236, 240, 246));
    sky.setColorAt(0.55, QColor(150, 168, 196));
    sky.setColorAt(1.0, Dusk);
    painter.fillRect(rect(), sky);
}

void StartWindow::closeEvent(QCloseEvent* event)
{
    if (m_app.hasEnded())
        event->accept();
    else
        event->ignore();
}

} // namespace kestrova::shell
