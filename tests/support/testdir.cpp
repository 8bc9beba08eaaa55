/*
 * Switches the working directory to a fresh temporary folder for the object's life, then back.
 */
#include "testdir.h"

#include <QDir>
#include <stdexcept>

TestDir::TestDir()
    : m_previous(QDir::currentPath())
{
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        throw std::runtime_error("cannot create a temporary test folder");
}

TestDir::~TestDir()
{
    QDir::setCurrent(m_previous);
}
