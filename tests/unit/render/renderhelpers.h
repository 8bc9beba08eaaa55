/*
 * Shared helpers for render tests. They load built-in template 1, prepare it and lay it out, then
 * find drawn items by object name and report their geometry in millimetres. A Found holds a
 * pointer into a DisplayList, so that list must outlive it.
 */
#pragma once

#include "cvfixture.h"

#include "render/displaylist.h"
#include "render/layout.h"
#include "render/length.h"
#include "render/loader.h"
#include "render/preparation.h"

#include <QDir>
#include <QFile>
#include <QVector>
#include <gtest/gtest.h>

namespace rt {

using namespace sorelta::render;

// Millimetre tolerance of position checks.
constexpr double kTol = 0.05;

inline double mm(double px)
{
    return Length::px(px).toMm();
}

// The default sheet -1 and null item mean "not drawn". The accessors dereference item, so check
// item first.
struct Found {
    int sheet = -1;
    const DisplayItem* item = nullptr;
    double x() const { return mm(item->rect.x()); }
    double y() const { return mm(item->rect.y()); }
    double w() const { return mm(item->rect.width()); }
    double h() const { return mm(item->rect.height()); }
    double bottom() const { return mm(item->rect.bottom()); }
};

// Every drawn item of that object, in drawing order over all sheets.
inline QVector<Found> all(const DisplayList& list, const QString& name)
{
    QVector<Found> out;
    // Walks sheets in order, then items in drawing order. The pointers refer to items inside list.
    for (int s = 0; s < list.sheets.size(); ++s)
        for (const DisplayItem& it : list.sheets[s].items)
            if (it.name == name)
                out.append(Found{s, &it});
    return out;
}

inline Found one(const DisplayList& list, const QString& name)
{
    const auto items = all(list, name);
    // Records a failure when the count is not 1 but carries on. value(0) then returns a default
    // Found, with a null item, if nothing was drawn.
    EXPECT_EQ(items.size(), 1) << qPrintable(name);
    return items.value(0);
}

// Template 1 prepared with `options` and laid out for `data`.
inline DisplayList renderT1(const FixtureData& data, CvOptions options = {})
{
    // Loads a new template on each call, so no state from an earlier preparation carries over.
    auto t = loadBuiltinTemplate(1);
    prepareTemplate(*t, 1, options, data);
    return layoutTemplate(*t, data);
}

} // namespace rt
