/*
 * Builds the window font at a pixel height, with fallback families for where the first is missing.
 */
#include "app/uihelpers.h"

namespace sorelta::app {

QFont designFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace sorelta::app
