// libFuzzer target: a settings file (set.cv) as the program reads it: the
// bytes decoded and parsed, then written back and parsed again.
#include "data/inifile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using sorelta::data::IniDocument;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniDocument ini = IniDocument::fromText(sorelta::data::decodeSettingsText(bytes));
    IniDocument::fromText(ini.toText()).toText();
    return 0;
}
