// The text window that stands in for the system's text editor: it shows a file of the machine,
// lets the user change it and saves it back. Programs start it without waiting for it.
#pragma once

#include "shell/TextFile.h"

#include <QWidget>

#include <filesystem>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace kestrova::shell {

class ShellApplication;

class TextWindow : public QWidget {
    Q_OBJECT
  public:
    // A window on the file at the Windows path, or an untitled one for an empty path. A file
    // that does not exist yet opens empty and is created by the first save. Returns nullptr,
    // after telling the user, when the file cannot be read.
    static TextWindow* open(ShellApplication& app, std::string_view windowsPath);

    // Writes the text to the file, whole or not at all; an untitled window asks for a path first.
    // Returns whether it was saved.
    bool save();
    const std::string& windowsPath() const { return m_windowsPath; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    TextWindow(ShellApplication& app, std::string windowsPath, TextFileContent content);
    bool chooseFile();
    void updateTitle();

    ShellApplication& m_app;
    std::string m_windowsPath;
    std::filesystem::path m_hostPath;
    TextFormat m_format;
    QPlainTextEdit* m_editor = nullptr; // "Text"
};

} // namespace kestrova::shell
