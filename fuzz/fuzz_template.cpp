// libFuzzer target: a template file's bytes through the loader (JSON,
// extends among the built-in templates, every key and length). Anything
// but a TemplateError or a template is a fault.
#include "render/loader.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto t = sorelta::render::loadTemplate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (!t || !t->mainPage())
            __builtin_trap(); // a template comes back whole or not at all
    } catch (const sorelta::render::TemplateError&) {
    }
    return 0;
}
