/*
 * Returns Qt's current path with the platform's own separators.
 */
#include "framework/CurrentDirectory.h"

#include <QDir>

QString CurrentDirectory()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}
