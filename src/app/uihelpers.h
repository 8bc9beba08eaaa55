#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace sorelta::app {

// The window font: Segoe UI at a height in pixels, or a sans-serif of
// similar metrics where Segoe UI is not installed.
QFont designFont(int pixelSize = 15, bool bold = false);

// Sets enabled / visible only when it changes, so that the idle refresh
// posts no events when nothing changed.
inline void setEnabledIf(QWidget* w, bool enabled)
{
    if (w && w->testAttribute(Qt::WA_ForceDisabled) == enabled)
        w->setEnabled(enabled);
}

inline void setVisibleIf(QWidget* w, bool visible)
{
    if (w && w->isHidden() == visible)
        w->setVisible(visible);
}

} // namespace sorelta::app
