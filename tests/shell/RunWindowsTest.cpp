#include "shell/RunWindows.h"

#include "ShellTestSupport.h"
#include "shell/StartWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

using namespace kestrova;

TEST(RunWindowsTest, TheEventLoopEndsWithTheProgramAndTheRegistryIsSaved)
{
    kestrova::testing::ensureQtApplication();
    kestrova::testing::TestMachine machine;
    auto opened = platform::Machine::open(machine.folder());
    ASSERT_TRUE(opened.ok());

    // The user leaves through the start window's Exit as soon as it shows.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<shell::StartWindow*>(window);
            if (!form || !form->isVisible())
                continue;
            kestrova::testing::hover(form->findChild<QWidget*>("exitCaption"));
            kestrova::testing::click(form->findChild<QWidget*>("exitButton"));
        }
    });
    // Only a fault makes this one fire: the test then fails instead of hanging.
    bool stuck = false;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&stuck] {
        stuck = true;
        QCoreApplication::exit(0);
    });
    safety.start(60'000);

    EXPECT_EQ(shell::runWindows(*opened.value(), false, ""), 0);
    EXPECT_FALSE(stuck);
    EXPECT_NE(kestrova::testing::fileText(machine.folder() / "user.reg").find("NT Kestrova"), std::string::npos);
}
