// libFuzzer target for the RTF reader (built and run by bench/fuzz_rtf.sh).
// Besides crashes, hangs and runaway memory it checks what
// tests/unit/rtf/fuzzchecks.h describes: the writer's output of any
// document reads back unchanged, and a limited read cuts where it should.
#include "fuzzchecks.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::string failure = rtffuzz::checkReader(bytes);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
