// The program started by the launcher, straight into its main window, on a machine with the
// registry editor (for the undo file), for the tests of the cleaner's tools in the windows. The
// user is scripted; a safety hides a dialog that waits far too long, so that a fault fails the
// test instead of hanging it.
#pragma once

#include "ShellTestSupport.h"
#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace kestrova::testing {

inline constexpr std::string_view ExceptionListFile = R"(C:\Program Files\NT Kestrova\Badfile.sfc)";
inline constexpr std::string_view SystemFolderPath = R"(C:\windows\system32)";

class CleanerShell : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ensureQtApplication();
        machine.file(R"(C:\windows\regedit.exe)");
    }
    void TearDown() override
    {
        const bool ended = shell && shell->hasEnded();
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ended)
            clearQuitRequest();
    }

    // A program that ended asked the application to quit; with no event loop running, that
    // request would stay and end at once every nested event loop of the later tests. One round of
    // the application's own loop takes it.
    static void clearQuitRequest()
    {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    void start()
    {
        auto machineOpened = platform::Machine::open(machine.folder());
        ASSERT_TRUE(machineOpened.ok()) << machineOpened.error().describe();
        opened = std::move(machineOpened).value();
        shell = std::make_unique<shell::ShellApplication>(*opened, true, "");
        shell->prompter().script();
        shell->start();
        mainWindow = shell->mainWindow();
        ASSERT_NE(mainWindow, nullptr);
    }

    template <class Widget = QWidget> Widget* control(const char* name, const QWidget* window = nullptr)
    {
        auto* found = (window ? window : mainWindow)->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString caption(const char* name, const QWidget* window = nullptr)
    {
        if (auto* label = qobject_cast<QLabel*>(control(name, window)))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control(name, window)))
            return button->text();
        return "<not a label or button>";
    }
    // Texts of the message and input boxes shown, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : shell->prompter().shown)
            texts.push_back(shown.text);
        return texts;
    }
    std::string exceptionList() const { return fileText(machine.hostPath(ExceptionListFile)); }

    // Clicks the control with a dialog's wait broken after ten seconds.
    void clickWithSafety(QWidget* control, QWidget& dialog)
    {
        QTimer safety;
        QObject::connect(&safety, &QTimer::timeout, &dialog, [this, &dialog] {
            stuck = true;
            dialog.hide();
        });
        safety.start(10'000);
        click(control);
        EXPECT_FALSE(stuck) << "a dialog waited without an answer";
    }

    TestMachine machine;
    std::unique_ptr<platform::Machine> opened;
    std::unique_ptr<shell::ShellApplication> shell;
    shell::MainWindow* mainWindow = nullptr;
    bool stuck = false;
};

} // namespace kestrova::testing
