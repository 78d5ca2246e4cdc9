// The program as the launcher starts it, straight into its main window, with the user scripted:
// the opening that the window tests of the main window's tools share.
#pragma once

#include "ShellTestSupport.h"
#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace kestrova::testing {

class LauncherShell : public ::testing::Test {
  protected:
    void SetUp() override { ensureQtApplication(); }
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

    // A control of the window, the main window unless told otherwise.
    template <class Widget = QWidget> Widget* control(const char* name, const QWidget* window = nullptr)
    {
        auto* found = (window ? window : mainWindow)->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Texts of the message and input boxes shown, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : shell->prompter().shown)
            texts.push_back(shown.text);
        return texts;
    }

    TestMachine machine;
    std::unique_ptr<platform::Machine> opened;
    std::unique_ptr<shell::ShellApplication> shell;
    shell::MainWindow* mainWindow = nullptr;
};

} // namespace kestrova::testing
