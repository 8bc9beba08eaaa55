#pragma once

#include "app/sections.h"
#include "data/datamodule.h"

#include <QAction>
#include <QPointer>
#include <functional>

class QAbstractButton;

namespace sorelta::app {

// A data-set action of the action list: insert, delete or post on the
// dataset of one data source, enabled by the rules of its kind:
//   insert  the dataset is open and can be modified
//   delete  ... and holds a row (a new, unsaved one counts)
//   post    ... and its current row is being edited or inserted
class DataSetAction : public QAction {
    Q_OBJECT
public:
    DataSetAction(const ActionInfo& info, QObject* parent);

    const ActionInfo& info() const { return m_info; }
    ActionKind kind() const { return m_info.kind; }

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return m_source; }
    data::Dataset* dataset() const;

    // True when the action may run now, by the rule of its kind.
    bool computeEnabled() const;
    // Brings the enabled state up to date (idle time).
    void updateState();

    // An execute handler of the action's own replaces the default.
    void setExecuteHandler(std::function<void()> handler) { m_execute = std::move(handler); }
    // Runs the action: its own handler, or insert / delete / post. Errors
    // go to the caller.
    void execute();

private:
    const ActionInfo& m_info;
    QPointer<data::DataSource> m_source;
    std::function<void()> m_execute;
};

// Binds a button to an action: it takes the action's caption, image,
// enabled state and (when `showHint`) its hint from then on. A click runs
// `ownClick` when given, in place of the action's execution. Errors of
// either end in the standard error box.
void bindButton(QAbstractButton* button, DataSetAction* action,
                std::function<void()> ownClick = {}, bool showHint = false);

} // namespace sorelta::app
