// libFuzzer target for the RTF lexer alone (built and run by
// bench/fuzz_rtf.sh): no document is built, so it runs many times faster
// than the reader's target and explores the lexing of odd input quickly.
#include "fuzzchecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string failure =
        rtffuzz::checkLexer(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
