/*
 * Maps picture indexes to SVG files in the compiled-in icon resource and builds icons from them.
 * The add and remove pictures are paired with their grey twins as the disabled look. The resource
 * is registered lazily, on the first path lookup.
 */
#include "app/imagelist.h"

#include <array>

// Q_INIT_RESOURCE has to be used outside any namespace, hence this file-level helper.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace sorelta::app {

namespace {

constexpr std::array<const char*, ImageList::kCount> kFiles = {
    "00-new.svg", "01-delete.svg", "02-save.svg", "03-edit.svg",
    "04-add.svg", "05-add-disabled.svg", "06-remove.svg", "07-remove-disabled.svg",
    "08-switch-on.svg", "09-switch-off.svg", "10-underline.svg", "11-italic.svg",
    "12-bold.svg", "13-bullets.svg", "14-undo.svg", "15-printer.svg",
    "16-gear.svg", "17-person.svg", "18-help.svg", "19-table.svg",
    "20-table-backup.svg", "21-table-restore.svg", "22-table-repair.svg",
};

} // namespace

QString ImageList::path(int index)
{
    // The static's initialiser runs once, on the first call, so the resource is registered before
    // any path is handed out.
    static const bool loaded = (initIconResources(), true);
    Q_UNUSED(loaded);
    if (index < 0 || index >= kCount)
        return {};
    // For example, index 3 gives ":/sorelta/icons/03-edit.svg". An index out of range gives an
    // empty string, and with it an empty icon.
    return QStringLiteral(":/sorelta/icons/") + QLatin1String(kFiles[size_t(index)]);
}

QIcon ImageList::icon(int index)
{
    QIcon icon(path(index));
    // 4 (add) takes 5 and 6 (remove) takes 7 as the picture drawn when the control is disabled.
    if (index == 4 || index == 6) {
        icon.addFile(path(index + 1), QSize(), QIcon::Disabled);
    }
    return icon;
}

} // namespace sorelta::app
