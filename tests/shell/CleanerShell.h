// The program started by the launcher, straight into its main window, on a machine with the
// registry editor (for the undo file), for the tests of the cleaner's tools in the windows. The
// user is scripted; a safety hides a dialog that waits far too long, so that a fault fails the
// test instead of hanging it.
#pragma once

#include "LauncherShell.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

#include <string>

namespace kestrova::testing {

inline constexpr std::string_view ExceptionListFile = R"(C:\Program Files\NT Kestrova\Badfile.sfc)";
inline constexpr std::string_view SystemFolderPath = R"(C:\windows\system32)";

class CleanerShell : public LauncherShell {
  protected:
    void SetUp() override
    {
        LauncherShell::SetUp();
        machine.file(R"(C:\windows\regedit.exe)");
    }

    QString caption(const char* name, const QWidget* window = nullptr)
    {
        if (auto* label = qobject_cast<QLabel*>(control(name, window)))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control(name, window)))
            return button->text();
        return "<not a label or button>";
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

    bool stuck = false;
};

} // namespace kestrova::testing
