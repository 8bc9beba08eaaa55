#pragma once

#include "editors/messages.h"

#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace sorelta::app {

// Runs a handler; an error it does not catch ends it and is shown in the
// standard error box with the error's own text. The program goes on with
// the state reached so far.
template <class F>
void guarded(QWidget* parent, F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        editors::Messages::error(parent, e);
    } catch (...) {
        editors::Messages::error(parent, QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
}

} // namespace sorelta::app
