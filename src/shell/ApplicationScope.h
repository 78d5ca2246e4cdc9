// The program's Qt application, made before the first window: the prefix chooser runs in it, and
// then the windows (runWindows uses an application that exists). Includes nothing of Qt, for the
// command line.
#pragma once

class QApplication;

namespace kestrova::shell {

// Creates the QApplication unless one exists, and ends the one it created.
class ApplicationScope {
  public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

  private:
    // QApplication keeps references to its arguments for its whole life.
    int m_argc = 1;
    char m_programName[9] = "kestrova";
    char* m_argv[2] = {m_programName, nullptr};
    QApplication* m_created = nullptr;
};

} // namespace kestrova::shell
