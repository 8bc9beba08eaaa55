#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace sorelta::app {

// The window font: Segoe UI at a height in pixels, or a sans-serif of
// similar metrics where Segoe UI is not installed.
QFont designFont(int pixelSize = 15, bool bold = false);

// Creates a child widget of type T named `name` at x, y, w, h of `parent`
// (design pixels as logical pixels).
template <class T, class... Args>
T* place(QWidget* parent, const char* name, int x, int y, int w, int h, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)..., parent);
    if (name)
        widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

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
