/*
 * Lookups on a loaded template: its main page, a page by name, the sheet area inside the margins,
 * and one case-insensitive name search that the typed finders narrow to an object or a band.
 */
#include "render/model.h"

namespace sorelta::render {

const Page* Template::mainPage() const
{
    for (const auto& p : pages)
        if (!p->isDataPage)
            return p.get();
    return nullptr;
}

const Page* Template::page(const QString& name) const
{
    for (const auto& p : pages)
        if (p->name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

QRectF Template::contentRect() const
{
    // For example, paper 794×1123 with 38 px margins gives the rect (38, 38, 718×1047).
    return QRectF(QPointF(0, 0), paperSize).marginsRemoved(margins);
}

Component* Template::findObject(const QString& name)
{
    // On each page, its page-level objects are tried first, then each band before that band's
    // objects; the first match wins.
    for (auto& p : pages) {
        for (auto& o : p->objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
        for (auto& b : p->bands) {
            if (b->name.compare(name, Qt::CaseInsensitive) == 0)
                return b.get();
            for (auto& o : b->objects)
                if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &o;
        }
    }
    return nullptr;
}

const Component* Template::findObject(const QString& name) const
{
    return const_cast<Template*>(this)->findObject(name);
}

ReportObject* Template::findReportObject(const QString& name)
{
    Component* c = findObject(name);
    // Only the first match is looked at: if a band of that name comes first, this returns nullptr
    // even when an object elsewhere shares the name.
    return c && !c->isBand() ? static_cast<ReportObject*>(c) : nullptr;
}

Band* Template::findBand(const QString& name)
{
    Component* c = findObject(name);
    return c && c->isBand() ? static_cast<Band*>(c) : nullptr;
}

} // namespace sorelta::render
