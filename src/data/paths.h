#pragma once

#include <QString>

namespace sorelta::data {

// Turns a stored relative path (img\12-AYŞE.JPG) into one the file system
// opens here (img/12-AYŞE.JPG).
inline QString localPath(const QString& storedPath)
{
    QString p = storedPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

} // namespace sorelta::data
