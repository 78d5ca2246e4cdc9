// What the shell's tests share: a machine opened with its service layer, and the Qt application
// with the pointer and click events the windows' tests send.
#pragma once

#include "platform/Machine.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"
#include "system/SystemServices.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

class QLabel;
class QWidget;

namespace kestrova::testing {

// A test machine, opened the way the program opens it, with the service layer over it.
class OpenedMachine {
  public:
    TestMachine machine;
    ScriptedUserInterface ui;

    platform::Machine& open()
    {
        auto opened = platform::Machine::open(machine.folder());
        if (!opened)
            ADD_FAILURE() << opened.error().describe();
        m_opened = std::move(opened).value();
        m_services.emplace(m_opened->registry(), m_opened->paths(), m_opened->launcher(), ui, m_clock);
        m_services->folders.LoadSystemDir();
        return *m_opened;
    }
    platform::Machine& opened() { return *m_opened; }
    system::SystemServices& services() { return *m_services; }

  private:
    system::SystemClock m_clock;
    std::unique_ptr<platform::Machine> m_opened;
    std::optional<system::SystemServices> m_services;
};

// The settings key of ("Kestrova", section) as a user.reg body line.
inline std::string settingsKeyLine(const char* section)
{
    return std::string("[Software\\\\VB and VBA Program Settings\\\\Kestrova\\\\") + section + "] 1797108728\n";
}

// The version stamp as the program stores it: four bytes, little-endian.
inline std::string stampBody(std::uint32_t stamp)
{
    static const char* digits = "0123456789abcdef";
    std::string body = settingsKeyLine("Content") + "\"Section\"=hex:";
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = (stamp >> (8 * i)) & 0xFF;
        body += (i ? "," : "") + std::string{digits[byte >> 4], digits[byte & 15]};
    }
    return body + "\n";
}

inline std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the one QApplication of the test program (offscreen unless told otherwise), or makes
// the one there ready for the next test when an earlier test ended the program.
void ensureQtApplication();
// The pointer entering the control and moving over its middle.
void hover(QWidget* control);
// The pointer entering a window or control and moving to a point of it, in its own coordinates.
void hoverAt(QWidget* widget, QPointF at);
// A left click in the middle of the control.
void click(QWidget* control);
// A key pressed and let go on the widget, as the keyboard's focus would send it there.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The widgets that Tab reaches in turn in the widget's window, from its focus on round to it.
std::vector<QWidget*> tabChain(QWidget* window);

// The contrast ratio of two colours by their relative luminance: 1 for one colour, 21 at most.
double contrastRatio(const QColor& first, const QColor& second);
// How readable a label's caption is as its window draws it now: the highest contrast between a
// pixel of the window's grab and the same pixel grabbed with the caption taken away, that is
// between the text and whatever lies behind it.
double captionContrast(QWidget* window, QLabel* caption);

// Where a control stands on the screen.
QRect screenRect(const QWidget& control);

} // namespace kestrova::testing
