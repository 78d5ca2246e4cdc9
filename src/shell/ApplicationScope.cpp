/*
 * Creates a QApplication only when none exists yet, and deletes only the one it created.
 */
#include "shell/ApplicationScope.h"

#include <QApplication>

namespace kestrova::shell {

ApplicationScope::ApplicationScope()
{
    if (QApplication::instance())
        return;
    m_created = new QApplication(m_argc, m_argv);
}

ApplicationScope::~ApplicationScope()
{
    // Null when an existing application was reused, so nothing is deleted then.
    delete m_created;
}

} // namespace kestrova::shell
