/*
 * Opens a file given by a Windows path, shows it for editing and writes it back in the format it
 * was read in. open resolves the path to a host path, reads the bytes and decodes them before it
 * builds the window. save encodes the editor's text with the stored TextFormat and writes it to
 * the host path. The document's modified flag drives both the asterisk in the title and the
 * question closeEvent asks. The window deletes itself when it closes.
 */
#include "shell/TextWindow.h"

#include "platform/machine/AtomicFile.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <fstream>
#include <optional>
#include <sstream>

namespace kestrova::shell {

namespace fs = std::filesystem;
using system::Answer;
using system::Buttons;

namespace {

// Reads in binary mode so that decodeTextFile sees the CR bytes and the byte-order mark unchanged.
// Returns nullopt when the file will not open or the read goes bad.
std::optional<std::string> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

// Takes the text after the last backslash or slash, so "C:\windows\temp\notes.txt" gives
// "notes.txt"; a path with neither is returned whole.
std::string_view fileNameOf(std::string_view windowsPath)
{
    const auto separator = windowsPath.find_last_of("\\/");
    return separator == std::string_view::npos ? windowsPath : windowsPath.substr(separator + 1);
}

} // namespace

TextWindow* TextWindow::open(ShellApplication& app, std::string_view windowsPath)
{
    // An untitled window starts with empty text and the default format, which is UTF-8 with CR LF.
    if (windowsPath.empty())
        return new TextWindow(app, {}, {});
    const auto host = app.paths().toHostPath(windowsPath);
    if (!host) {
        app.prompter().message("The file " + std::string(windowsPath) +
                                   " cannot be opened: no drive of this machine holds it.",
                               Buttons::Ok);
        return nullptr;
    }
    std::error_code error;
    // A file that does not exist opens empty with the default format, and the first save creates
    // it.
    if (!fs::exists(*host, error))
        return new TextWindow(app, std::string(windowsPath), {});
    // Only regular files: a device or a pipe could block the window thread.
    const auto bytes = fs::is_regular_file(*host, error) ? readBytes(*host) : std::nullopt;
    // Both a file that is not regular and a failed read end up here.
    if (!bytes) {
        app.prompter().message("The file " + std::string(windowsPath) + " cannot be read.", Buttons::Ok);
        return nullptr;
    }
    return new TextWindow(app, std::string(windowsPath), decodeTextFile(*bytes));
}

TextWindow::TextWindow(ShellApplication& app, std::string windowsPath, TextFileContent content)
    : m_app(app), m_windowsPath(std::move(windowsPath)), m_format(content.format)
{
    // open hands back a raw pointer and the window frees itself when it closes; a close that
    // closeEvent ignores keeps it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
    if (!m_windowsPath.empty())
        m_hostPath = app.paths().toHostPath(m_windowsPath).value_or(fs::path());

    m_editor = makeNamed<QPlainTextEdit>("Text", this);
    m_editor->setPlainText(QString::fromStdU16String(content.text));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_editor->setFont(fixed);

    auto* saveButton = makeNamed<QPushButton>("Save", QStringLiteral("&Save"), this);
    auto* closeButton = makeNamed<QPushButton>("Close", QStringLiteral("&Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addLayout(buttons);

    connect(saveButton, &QPushButton::clicked, this, m_app.guarded([this] { save(); }));
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, m_app.guarded([this] { save(); }));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The signal fires whenever the flag flips, including through setModified(false) in save, so
    // the title's asterisk keeps in step with the flag.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, [this] { updateTitle(); });
    updateTitle();
}

bool TextWindow::chooseFile()
{
    const auto path = m_app.prompter().input(
        "Enter the file to save the text in, as a path of the machine.\rEXAMPLE: C:\\windows\\temp\\notes.txt", "");
    // A cancelled prompt or an empty answer leaves the window untitled, and save then returns
    // false without writing anything.
    if (!path || path->empty())
        return false;
    const auto host = m_app.paths().toHostPath(*path);
    if (!host) {
        m_app.prompter().message("The file " + *path + " cannot be written: no drive of this machine holds it.",
                                 Buttons::Ok);
        return false;
    }
    // Both paths are set only once the path has resolved, so a failed choice changes nothing.
    m_windowsPath = *path;
    m_hostPath = *host;
    return true;
}

bool TextWindow::save()
{
    if (m_windowsPath.empty() && !chooseFile())
        return false;
    // The editor's text has LF line ends; with crlf set, "a\nb" is saved as "a\r\nb".
    const std::string bytes = encodeTextFile(m_editor->toPlainText().toStdU16String(), m_format);
    if (const platform::Status saved = platform::writeFileAtomically(m_hostPath, bytes); !saved) {
        // The modified flag stays set after a failure, so the asterisk remains and closing still
        // asks about the changes.
        m_app.prompter().message("The file " + m_windowsPath + " could not be saved.\r" + saved.error().describe(),
                                 Buttons::Ok);
        return false;
    }
    m_editor->document()->setModified(false);
    // This explicit call is needed when an untitled window that was never modified gets its first
    // name: the flag does not change then, so no signal updates the title.
    updateTitle();
    return true;
}

void TextWindow::updateTitle()
{
    // A window with unsaved changes to notes.txt is titled "*notes.txt - Text Editor".
    const std::string name = m_windowsPath.empty() ? "Untitled" : std::string(fileNameOf(m_windowsPath));
    setWindowTitle(QString(m_editor->document()->isModified() ? "*" : "") + QString::fromStdString(name) +
                   " - Text Editor");
}

void TextWindow::closeEvent(QCloseEvent* event)
{
    if (!m_editor->document()->isModified()) {
        event->accept();
        return;
    }
    // The question names the full Windows path, while the title shows only the file name.
    const std::string name = m_windowsPath.empty() ? "Untitled" : m_windowsPath;
    const Answer answer = m_app.prompter().message(
        "The text in " + name + " has changed.\rDo you want to save the changes?", Buttons::YesNo);
    // A save that fails keeps the window, so that the text is not lost with it; at the program's
    // end the window goes whatever happens.
    if (answer == Answer::Yes && !save() && !m_app.hasEnded())
        event->ignore();
    else
        event->accept();
}

} // namespace kestrova::shell
