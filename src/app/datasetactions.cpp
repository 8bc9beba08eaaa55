/*
 * Ties the data-set actions to a data source and to buttons. Each action works out whether it is
 * enabled from the bound dataset's state: open, modifiable, empty or editing. When triggered, it
 * runs either a replacement handler or insert, remove or post on that dataset. bindButton copies
 * an action's caption, icon, enabled state and optional hint onto a button whenever the action
 * emits changed. It sends the button's click through the same error guard, so a failure ends in
 * the error box.
 */
#include "app/datasetactions.h"

#include "app/guard.h"
#include "app/imagelist.h"

#include <QAbstractButton>

namespace sorelta::app {

DataSetAction::DataSetAction(const ActionInfo& info, QObject* parent)
    : QAction(parent)
    , m_info(info)
{
    setObjectName(QLatin1String(info.name));
    setText(QString::fromUtf8(info.caption));
    setToolTip(QString::fromUtf8(info.hint));
    setIcon(ImageList::icon(info.image));
    setEnabled(false); // nothing to act on until a data source is bound
    // A trigger from a menu or shortcut runs under guarded with no parent widget, so an exception
    // from execute is shown in the error box and does not escape the slot.
    connect(this, &QAction::triggered, this, [this] { guarded(nullptr, [this] { execute(); }); });
}

void DataSetAction::setDataSource(data::DataSource* source)
{
    m_source = source;
    // The state is worked out again at once, so a newly bound source does not leave the action in
    // its old state until the next idle pass.
    updateState();
}

data::Dataset* DataSetAction::dataset() const
{
    // m_source is a QPointer, so it reads as null once the data source is destroyed; dataset()
    // then returns null and the action computes as disabled.
    return m_source ? m_source->dataset() : nullptr;
}

bool DataSetAction::computeEnabled() const
{
    const data::Dataset* ds = dataset();
    if (!ds || !ds->isOpen() || !ds->canModify())
        return false;
    switch (m_info.kind) {
    case ActionKind::Insert:
        return true;
    case ActionKind::Delete:
        return !ds->isEmpty();
    case ActionKind::Post:
        return ds->isEditing();
    }
    // Reached only for a kind outside the three handled above.
    return false;
}

void DataSetAction::updateState()
{
    const bool enabled = computeEnabled();
    // Comparing first keeps setEnabled, and with it the changed signal, from firing on every idle
    // refresh. Without it, every bound button's sync would run each time the event loop goes idle.
    if (isEnabled() != enabled)
        setEnabled(enabled);
}

void DataSetAction::execute()
{
    // A handler set with setExecuteHandler wins even when no dataset is bound.
    if (m_execute) {
        m_execute();
        return;
    }
    data::Dataset* ds = dataset();
    if (!ds)
        return;
    switch (m_info.kind) {
    case ActionKind::Insert:
        ds->insert();
        break;
    case ActionKind::Delete:
        ds->remove();
        break;
    case ActionKind::Post:
        ds->post();
        break;
    }
}

void bindButton(QAbstractButton* button, DataSetAction* action, std::function<void()> ownClick, bool showHint)
{
    // The comparisons avoid repainting the button on each changed signal when only some other
    // property of the action moved.
    auto sync = [button, action, showHint] {
        if (button->text() != action->text())
            button->setText(action->text());
        button->setToolTip(showHint ? action->toolTip() : QString());
        if (button->isEnabled() != action->isEnabled())
            button->setEnabled(action->isEnabled());
    };
    button->setIcon(action->icon());
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    // ownClick is moved into the click lambda. The inner [&] captures refer to that lambda's own
    // copies, which live as long as the connection.
    QObject::connect(button, &QAbstractButton::clicked, action, [button, action, ownClick = std::move(ownClick)] {
        guarded(button->window(), [&] {
            if (ownClick)
                ownClick();
            else
                action->execute();
        });
    });
}

} // namespace sorelta::app
